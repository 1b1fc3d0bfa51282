// Times the player's keys from the keyboard to the game's window, with and
// without the guardian's low-level keyboard hook installed in this process
// (on its own thread), in one run: while this thread waits for messages as
// the main window does, and while it performs an equipment media whose
// savegame the game holds open, so that its write waits for the file.
//
// Usage: HookBench [presses]   (per configuration; default 120, at least 40)
// The game stand-in runs in a folder of its own with its window in front and
// writes a clock line on each key-down ("keyclock on"). A second thread
// stands for the player: it sends a letter as the keyboard does and waits
// for the game's line. In the write configurations the savegame is held
// open, as the game holds a slot it has just loaded, from before the media
// starts until the player's key has reached the game; the media's write
// then goes through. The configurations alternate in blocks of 10 presses,
// so that a slow stretch of the machine weighs on all of them. Both clocks
// are the performance counter, one for every process.
// It prints the median and the maximum latency of each configuration in ms
// and the delay the hook adds to the median, idle and during the write.
// Exit code 0 when every press reached the game, the hook saw the letters of
// its blocks, every media wrote its savegame and the hook adds less than
// 1 ms to the median both idle and during the write.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/MediaLog.h"
#include "core/MediaTrigger.h"
#include "core/ModuleInit.h"
#include "core/SharedState.h"
#include "gamerun/Startup.h"
#include "runservices/CheatCapture.h"
#include "runservices/KeyboardHook.h"
#include "runservices/RunState.h"
#include "savegames/EquipmentMedia.h"
#include "savegames/SavegameCache.h"
#include "tests/media/KeyPresses.h"
#include "tests/savegames/SavegameBytes.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestProcesses.h"
#include "tools/benchsupport/BenchScreen.h"

namespace {

constexpr int Blocco = 10;
constexpr DWORD AttesaTasto = 5000;
constexpr double MassimoAggiuntoMs = 1.0;
// Letters that form no watched word in any order.
constexpr WORD Lettere[] = {'B', 'C', 'F'};

void Pompa(DWORD ms) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// Reads the stand-in's log from where the last read stopped.
class LogGioco {
public:
    explicit LogGioco(std::string percorso) : percorso_(std::move(percorso)) {}
    // The clock of the next key-down of <vk>, -1 while there is none. The
    // clock line comes before its key's line.
    long long ProssimoTasto(int vk) {
        const std::string testo = LeggiFileProva(percorso_);
        const std::string tasto = "key down vk " + std::to_string(vk) + " ";
        long long orologio = -1;
        for (size_t i = da_; i < testo.size();) {
            const size_t fine = testo.find('\n', i);
            if (fine == std::string::npos) return -1;
            const std::string riga = testo.substr(i, fine - i);
            if (riga.rfind("key clock ", 0) == 0) orologio = std::strtoll(riga.c_str() + 10, nullptr, 10);
            if (riga.rfind(tasto, 0) == 0 && orologio >= 0) {
                da_ = fine + 1;
                return orologio;
            }
            i = fine + 1;
        }
        return -1;
    }
    void Salta() { da_ = LeggiFileProva(percorso_).size(); }

private:
    std::string percorso_;
    size_t da_ = 0;
};

// The player's keys carry no mark: the hook must take them.
void TastoGiocatore(WORD vk, bool giu) { tasti::Tasto(vk, giu); }

// One press of the player's thread, handed over by the main thread.
struct Pressione {
    WORD vk = 0;
    HANDLE tenuto = INVALID_HANDLE_VALUE;  // the savegame held until the key arrived
    double ms = -1;                        // the latency, -1 when lost
};

struct Giocatore {
    LogGioco* log = nullptr;
    HANDLE via = nullptr, fatto = nullptr;
    Pressione p;
    bool fine = false;
};

DWORD WINAPI CorsaGiocatore(void* dati) {
    Giocatore& g = *static_cast<Giocatore*>(dati);
    for (;;) {
        WaitForSingleObject(g.via, INFINITE);
        if (g.fine) return 0;
        // The main thread is in its media, or in its wait for messages.
        Sleep(20);
        const long long inviato = banco::Microsecondi();
        TastoGiocatore(g.p.vk, true);
        long long ricevuto = -1;
        for (DWORD t0 = GetTickCount(); ricevuto < 0 && GetTickCount() - t0 < AttesaTasto;) {
            ricevuto = g.log->ProssimoTasto(g.p.vk);
            if (ricevuto < 0) Sleep(1);
        }
        TastoGiocatore(g.p.vk, false);
        if (ricevuto < 0)
            g.log->Salta();
        else
            g.p.ms = static_cast<double>(ricevuto - inviato) / 1000.0;
        if (g.p.tenuto != INVALID_HANDLE_VALUE) CloseHandle(g.p.tenuto);
        g.p.tenuto = INVALID_HANDLE_VALUE;
        SetEvent(g.fatto);
    }
}

struct Misure {
    std::vector<double> ms;
    int persi = 0;
    int blocchiMuti = 0;
    int mediaFalliti = 0;
};

double Mediana(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Stampa(const char* nome, const Misure& m) {
    if (m.ms.empty()) {
        std::printf("%-34s no press reached the game (%d lost)\n", nome, m.persi);
        return;
    }
    std::printf("%-34s presses %3zu  median %7.2f ms  max %7.2f ms  lost %d\n", nome, m.ms.size(), Mediana(m.ms),
                *std::max_element(m.ms.begin(), m.ms.end()), m.persi);
}

// One command on a byte of the newest savegame, written back.
std::string ListaEquipment() {
    return "<EQUIPMENT>\r\n#FLAGS#=16\r\n#MEDIA_TRUE#=-1\r\n#MEDIA_FALSE#=-1\r\n#TOT_RECORDS#=1\r\n<RECORD1>\r\n"
           "#PREVIOUS_OPERATOR#=0\r\n#COMMAND_TYPE#=0\r\n#OFFSET#=361\r\n#OFFSET_SIZE#=1\r\n#OPERATION#=1\r\n"
           "#VALUE#=1\r\n<END_RECORD1>\r\n<END_EQUIPMENT>\r\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    int presse = argc > 1 ? std::atoi(argv[1]) : 120;
    if (presse < 40) presse = 40;
    presse = (presse + Blocco - 1) / Blocco * Blocco;

    SistemaNT = true;
    CollegaServiziRun();
    ImpostaTabelleLingueCampi();
    LogAbilitato = false;
    FuoriGioco = false;
    // A running game keeps an error line from raising a box that nobody
    // answers; a failed media is counted instead.
    ProcessoGioco.hProcess = reinterpret_cast<void*>(1);
    NumLivelli = 5;
    CartellaProva trle{"hbt"};
    CartellaTrle = " " + trle.Percorso() + " ";
    PercorsoStore = trle.Percorso();
    const std::string savegame = trle / "savegame.2";
    if (!ScriviFileProva(savegame, mano::SavegameGioco("Level 5", 5, 1, 105))) {
        std::fprintf(stderr, "cannot write the savegame\n");
        return 2;
    }
    MediaCorrente = MediaTrigger{};
    MediaCorrente.MediaCode = 40;
    MediaCorrente.Syntax = ListaEquipment();

    CartellaProva cartella("hb");
    const std::string gioco = cartella / "tomb4.exe";
    if (!CopyFileA((CartellaProgrammi() + "\\GameSim.exe").c_str(), gioco.c_str(), FALSE) ||
        !ScriviFileProva(cartella / "gamesim.txt", "title HookBench\nkeyclock on\nwait 3600000\n")) {
        std::fprintf(stderr, "cannot build the game folder\n");
        return 2;
    }
    ProcessoProva processo;
    if (!AvviaProva(processo, gioco, "", cartella.Percorso())) {
        std::fprintf(stderr, "cannot start the game stand-in\n");
        return 2;
    }
    HWND finestra = nullptr;
    for (DWORD t0 = GetTickCount(); !finestra && GetTickCount() - t0 < 20000; Sleep(50))
        finestra = FindWindowA("TombSimWindow", nullptr);
    if (!finestra) {
        std::fprintf(stderr, "the stand-in's window did not come\n");
        return 2;
    }
    SetForegroundWindow(finestra);
    for (DWORD t0 = GetTickCount(); GetForegroundWindow() != finestra && GetTickCount() - t0 < 5000; Sleep(50))
        SetForegroundWindow(finestra);

    LogGioco log(cartella / "gamesim_log.txt");
    for (DWORD t0 = GetTickCount(); LeggiFileProva(cartella / "gamesim_log.txt").find("keyclock on") ==
                                        std::string::npos &&
                                    GetTickCount() - t0 < 10000;)
        Pompa(20);
    log.Salta();

    Giocatore giocatore;
    giocatore.log = &log;
    giocatore.via = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    giocatore.fatto = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, CorsaGiocatore, &giocatore, 0, nullptr);
    if (!thread) {
        std::fprintf(stderr, "cannot start the player's thread\n");
        return 2;
    }

    // The guardian's state while the fly cheat is watched.
    StatoGioco = GuardiaDozy;
    // Without and with the hook, idle and during the write.
    Misure misure[4];
    int lettera = 0;
    for (int blocco = 0; blocco < 4 * presse / Blocco; ++blocco) {
        const bool agganciato = blocco % 2 == 1;
        const bool scrittura = blocco / 2 % 2 == 1;
        Misure& m = misure[(scrittura ? 2 : 0) + (agganciato ? 1 : 0)];
        if (agganciato && !InstallaHookTastiera()) {
            std::fprintf(stderr, "cannot install the keyboard hook\n");
            return 2;
        }
        for (int i = 0; i < Blocco; ++i) {
            // A rest between presses, so that the game idles when the key comes.
            for (int k = 0; k < 4; ++k) Pompa(10);
            giocatore.p = Pressione{};
            giocatore.p.vk = Lettere[lettera++ % 3];
            if (scrittura) {
                giocatore.p.tenuto = CreateFileA(savegame.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                if (giocatore.p.tenuto == INVALID_HANDLE_VALUE) {
                    std::fprintf(stderr, "cannot hold the savegame open\n");
                    return 2;
                }
            }
            SetEvent(giocatore.via);
            if (scrittura) {
                AggiornaCacheRichiesto = true;
                if (!EseguiEquipmentMedia()) ++m.mediaFalliti;
            }
            while (MsgWaitForMultipleObjects(1, &giocatore.fatto, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
                Pompa(0);
            if (giocatore.p.ms < 0)
                ++m.persi;
            else
                m.ms.push_back(giocatore.p.ms);
        }
        // The hook must have seen the letters, or nothing was measured.
        if (agganciato) {
            RaccogliTastiHook();
            if (TastiCatturati.empty()) ++m.blocchiMuti;
            RimuoviHookTastiera();
        }
    }
    giocatore.fine = true;
    SetEvent(giocatore.via);
    WaitForSingleObject(thread, 10000);
    ProcessoGioco.hProcess = nullptr;
    PostMessageA(finestra, WM_CLOSE, 0, 0);
    processo.Attendi(10000);

    std::printf("Key-to-game latency of the player's keys (key down), %d presses each:\n", presse);
    Stampa("idle, without the hook", misure[0]);
    Stampa("idle, with the guardian hook", misure[1]);
    Stampa("savegame write, without the hook", misure[2]);
    Stampa("savegame write, with the guardian hook", misure[3]);
    const double aggiuntoQuieto = Mediana(misure[1].ms) - Mediana(misure[0].ms);
    const double aggiuntoScrittura = Mediana(misure[3].ms) - Mediana(misure[2].ms);
    std::printf("Added by the hook to the median: idle %.2f ms, during the savegame write %.2f ms\n", aggiuntoQuieto,
                aggiuntoScrittura);
    bool ok = true;
    for (const Misure& m : misure) {
        ok = ok && m.persi == 0 && m.blocchiMuti == 0 && m.mediaFalliti == 0 && !m.ms.empty();
        if (m.blocchiMuti) std::printf("the hook captured no letter in %d blocks\n", m.blocchiMuti);
    }
    if (misure[2].mediaFalliti + misure[3].mediaFalliti)
        std::printf("the equipment media failed to write %d times\n", misure[2].mediaFalliti + misure[3].mediaFalliti);
    // The hook answers from its own thread: neither the idle loop nor the
    // write's waits may hold the player's keys.
    ok = ok && aggiuntoQuieto < MassimoAggiuntoMs && aggiuntoScrittura < MassimoAggiuntoMs;
    std::printf("Target: the hook adds under %.0f ms to the median, idle and during the write  %s\n",
                MassimoAggiuntoMs, ok ? "ok" : "MISSED");
    return ok ? 0 : 1;
}
