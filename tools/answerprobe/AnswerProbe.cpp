// Times the answers of one thread's windows to messages sent from another
// program, for the media fuzz run: every <pace> ms it sends WM_NULL to each
// window of the thread (the visible ones, else one hidden one: any window
// of a thread answers as the thread does), waiting at most <bound> ms, and
// writes each send's start, end and answer to the run's page. It ends when
// the run asks or its process ends.
//
// Usage: AnswerProbe <run's pid> <run's main thread id> <page name> <bound ms> <pace ms>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/answerprobe/PaginaSonda.h"

namespace {

struct Finestre {
    std::vector<HWND> visibili;
    HWND nascosta = nullptr;
};

BOOL CALLBACK Raccogli(HWND h, LPARAM dati) {
    auto& f = *reinterpret_cast<Finestre*>(dati);
    if (IsWindowVisible(h))
        f.visibili.push_back(h);
    else if (!f.nascosta)
        f.nascosta = h;
    return TRUE;
}

// One send, recorded as it goes; true when it was answered within the bound.
bool Sonda(PaginaSonda& p, HWND h, UINT limite) {
    const uint32_t n = p.scritte.load();
    PaginaSonda::Misura& m = p.misure[n % PaginaSonda::Posti];
    m.stato = PaginaSonda::Vuoto;
    std::memset(m.classe, 0, sizeof m.classe);
    GetClassNameA(h, m.classe, sizeof m.classe - 1);
    p.scritte = n + 1;
    m.inizio = GetTickCount();
    m.stato = PaginaSonda::InViaggio;
    DWORD_PTR r = 0;
    const bool risposto = SendMessageTimeoutA(h, WM_NULL, 0, 0, SMTO_NORMAL, limite, &r) != 0;
    m.fine = GetTickCount();
    // A window that went meanwhile kept nobody waiting for long.
    m.risposto = risposto || !IsWindow(h);
    m.stato = PaginaSonda::Finito;
    return m.risposto;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 6) return 2;
    const DWORD pid = std::strtoul(__argv[1], nullptr, 10);
    const DWORD thread = std::strtoul(__argv[2], nullptr, 10);
    const UINT limite = std::strtoul(__argv[4], nullptr, 10);
    const DWORD passo = std::strtoul(__argv[5], nullptr, 10);
    HANDLE run = OpenProcess(SYNCHRONIZE, FALSE, pid);
    HANDLE mappa = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, __argv[3]);
    if (!run || !mappa) return 2;
    auto* p = static_cast<PaginaSonda*>(MapViewOfFile(mappa, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(PaginaSonda)));
    if (!p) return 2;
    p->pronta = 1;
    // The run's end, or its process's, ends the probe.
    while (!p->basta && WaitForSingleObject(run, passo) == WAIT_TIMEOUT) {
        Finestre f;
        EnumThreadWindows(thread, Raccogli, reinterpret_cast<LPARAM>(&f));
        if (f.visibili.empty() && f.nascosta) f.visibili.push_back(f.nascosta);
        // The thread is held: its other windows would only wait as long.
        for (HWND h : f.visibili)
            if (p->basta || !Sonda(*p, h, limite)) break;
    }
    UnmapViewOfFile(p);
    CloseHandle(mappa);
    CloseHandle(run);
    return 0;
}
