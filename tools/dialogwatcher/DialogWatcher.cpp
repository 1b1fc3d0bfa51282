// DialogWatcher <record file> <button> [count] [timeout ms] [process id] [event]
//
// Finds the dialog boxes shown on the desktop (only those of the given
// process when one is named, so that tests running side by side never
// answer each other's boxes), appends each one's caption and
// text to the record file and presses the button asked for (OK, YES, NO,
// CANCEL or a control id; a list such as OK,YES,NO answers the boxes in
// their order, its last button the boxes after; a button written ?YES
// waits for a box that has it, pressing OK on those before it, so that a
// box the code under test may or may not show first takes no answer). Ends after <count> boxes,
// or once the named process has ended or the named event is set (the code
// under test has returned, so that no box of it can still come): a last
// look answers what is still up. The timeout (default 60000 ms) is only a
// distant bound: the record then says BOUND, and a box that comes after it
// is still answered, so that the code under test is not left hanging on
// it, for the test to fail on. Record of a box:
//   CAPTION <caption>\n
//   TEXT <length>\n<text>\n
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

std::set<HWND> gestiti;
std::vector<HWND> trovati;
DWORD processo = 0;

std::string Testo(HWND h) {
    const int n = GetWindowTextLengthA(h);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    const int letti = GetWindowTextA(h, s.data(), n + 1);
    s.resize(static_cast<size_t>(letti > 0 ? letti : 0));
    return s;
}

std::string Classe(HWND h) {
    char nome[64] = {};
    GetClassNameA(h, nome, sizeof nome);
    return nome;
}

BOOL CALLBACK SuFinestra(HWND h, LPARAM) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (processo != 0 && pid != processo) return TRUE;
    if (IsWindowVisible(h) && Classe(h) == "#32770" && !gestiti.count(h)) trovati.push_back(h);
    return TRUE;
}

BOOL CALLBACK SuFiglio(HWND h, LPARAM param) {
    auto* testi = reinterpret_cast<std::string*>(param);
    if (_stricmp(Classe(h).c_str(), "Static") == 0) {
        const std::string t = Testo(h);
        if (!t.empty()) {
            if (!testi->empty()) *testi += "\n";
            *testi += t;
        }
    }
    return TRUE;
}

int IdPulsante(const std::string& nome) {
    if (_stricmp(nome.c_str(), "OK") == 0) return IDOK;
    if (_stricmp(nome.c_str(), "CANCEL") == 0) return IDCANCEL;
    if (_stricmp(nome.c_str(), "YES") == 0) return IDYES;
    if (_stricmp(nome.c_str(), "NO") == 0) return IDNO;
    return std::atoi(nome.c_str());
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 3) return 2;
    const std::string registro = __argv[1];
    std::vector<int> pulsanti;
    std::vector<bool> attendono;
    for (std::string elenco = __argv[2];;) {
        const size_t virgola = elenco.find(',');
        std::string nome = elenco.substr(0, virgola);
        attendono.push_back(!nome.empty() && nome[0] == '?');
        if (attendono.back()) nome.erase(0, 1);
        pulsanti.push_back(IdPulsante(nome));
        if (virgola == std::string::npos) break;
        elenco.erase(0, virgola + 1);
    }
    const int quanti = __argc > 3 ? std::atoi(__argv[3]) : 1;
    const DWORD attesa = __argc > 4 ? static_cast<DWORD>(std::atol(__argv[4])) : 60000;
    processo = __argc > 5 ? static_cast<DWORD>(std::strtoul(__argv[5], nullptr, 10)) : 0;
    HANDLE fini[2];
    DWORD nFini = 0;
    if (HANDLE h = processo ? OpenProcess(SYNCHRONIZE, FALSE, processo) : nullptr) fini[nFini++] = h;
    if (HANDLE h = __argc > 6 ? OpenEventA(SYNCHRONIZE, FALSE, __argv[6]) : nullptr) fini[nFini++] = h;

    const DWORD inizio = GetTickCount();
    int fatti = 0;
    size_t risposta = 0;
    bool ultima = false;
    // Past the timeout it watches on until the code under test is done;
    // with nothing to say so, or for a test that died, it stops.
    const DWORD oltre = 900000;
    bool tardi = false;
    while (fatti < quanti && !ultima) {
        const DWORD passati = GetTickCount() - inizio;
        if (passati >= attesa && (!nFini || passati - attesa >= oltre)) break;
        if (passati >= attesa && !tardi) {
            tardi = true;
            if (FILE* f = std::fopen(registro.c_str(), "ab")) {
                std::fputs("BOUND\n", f);
                std::fclose(f);
            }
        }
        // Come before this look: whatever the look finds is the last.
        ultima = nFini && WaitForMultipleObjects(nFini, fini, FALSE, 0) < WAIT_OBJECT_0 + nFini;
        trovati.clear();
        EnumWindows(SuFinestra, 0);
        for (HWND h : trovati) {
            Sleep(100);  // let the box finish drawing its texts
            std::string testo;
            EnumChildWindows(h, SuFiglio, reinterpret_cast<LPARAM>(&testo));
            const std::string titolo = Testo(h);
            if (FILE* f = std::fopen(registro.c_str(), "ab")) {
                std::fprintf(f, "CAPTION %s\nTEXT %u\n", titolo.c_str(), static_cast<unsigned>(testo.size()));
                std::fwrite(testo.data(), 1, testo.size(), f);
                std::fputs("\n", f);
                std::fclose(f);
            }
            gestiti.insert(h);
            const size_t i = std::min(risposta, pulsanti.size() - 1);
            int pulsante = pulsanti[i];
            HWND bottone = GetDlgItem(h, pulsante);
            if (attendono[i] && !bottone) {
                pulsante = IDOK;
                bottone = GetDlgItem(h, pulsante);
            } else {
                ++risposta;
            }
            PostMessageA(h, WM_COMMAND, MAKEWPARAM(pulsante, BN_CLICKED), reinterpret_cast<LPARAM>(bottone));
            if (++fatti >= quanti) break;
        }
        if (!ultima && nFini) WaitForMultipleObjects(nFini, fini, FALSE, 50);
        else if (!ultima) Sleep(50);
    }
    for (DWORD i = 0; i < nFini; ++i) CloseHandle(fini[i]);
    return fatti >= quanti || ultima ? 0 : 1;
}
