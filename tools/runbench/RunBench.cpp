// Times the two waits of a whole run that the player sees around the game:
// from Ludovane.exe's start to the game's process start, and from the
// game's exit to Ludovane.exe's exit. Before each run it times two starts
// of a program that only exits, started from the game folder as the run
// starts the logger and the game, and prints the run's start as a ratio to
// them: most of the start is the system's own process creation (under Wine
// by far), and the ratio tells our share. Beside them it times a start of
// each of our programs with nothing of ours run: copies of Ludovane.exe and
// Scrivane.exe whose entry point only returns, so that the system loads and
// starts every library they import and no more, and a program that only
// makes one hidden window: the least that each of the start's three
// processes (Ludovane, the logger, the game, each with a window) costs.
//
// Each round also runs the level once with its log forced, and reads from
// the two logs where that start went: before the run's log began, our steps
// up to the logger's start (its Logger.bin written), the logger from there
// to its own first line and on to the handshake (and when its sounds began,
// from the handshake: negative when the handshake waited for them),
// our steps from the handshake to the game's launch, and the game's start;
// then the longest waits between two lines of the run's log. Both logs stamp the
// system tick in milliseconds (Logger.bin carries the run's base); the
// bench puts them on the performance counter by the tick it reads after the
// run (on Windows the tick moves in steps of about 16 ms).
//
// Usage: RunBench [runs [other-programs-folder]]   (default 5 runs)
// With a folder of another build's programs (Ludovane.exe, Scrivane.exe,
// GameSim.exe, McfWriter.exe and the rest, as a build's bin folder holds
// them), both builds are timed round by round, taking turns at going first,
// and each prints its figures: a before and an after under one load.
// It builds a game folder under the temporary folder (the stand-in as
// tomb4.exe, script.dat, a language file, media.mcf, a cached video list in
// the store folder), runs Ludovane.exe there with no options as a player's
// double-click does, and reads the game's start and end from the
// stand-in's log: both sides use the performance counter, one clock for
// every process. The game's registry key is given back afterwards. Prints
// each run and min/median/max; exit code 0 when every run played the game.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/SharedState.h"
#include "core/SystemUtils.h"
#include "tests/support/GameFolder.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestRegistry.h"

namespace {

long long Microsecondi() {
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return t.QuadPart / f.QuadPart * 1000000LL + t.QuadPart % f.QuadPart * 1000000LL / f.QuadPart;
}

// The stand-in's "<quando> clock <us> us" line, or -1.
long long Orologio(const std::string& log, const std::string& quando) {
    const std::string chiave = quando + " clock ";
    size_t i = log.rfind(chiave, 0) == 0 ? 0 : log.find("\n" + chiave);
    if (i == std::string::npos) return -1;
    if (log[i] == '\n') ++i;
    return std::strtoll(log.c_str() + i + chiave.size(), nullptr, 10);
}

void Riassunto(const char* nome, std::vector<double> v, const char* unita = "ms") {
    if (v.empty()) {
        std::printf("%-44s no figures\n", nome);
        return;
    }
    std::sort(v.begin(), v.end());
    std::printf("%-44s min %8.2f  median %8.2f  max %8.2f %s\n", nome, v.front(), v[v.size() / 2], v.back(), unita);
}

// Milliseconds from the start of the program to its end, as the run starts
// the logger and the game; -1 when it did not start.
double AvvioNudo(const std::string& exe) {
    InfoProcesso info;
    const long long t0 = Microsecondi();
    if (!AvviaProcessoInfo(exe, "", false, info, false)) return -1;
    WaitForSingleObject(static_cast<HANDLE>(info.hProcess), INFINITE);
    const long long t1 = Microsecondi();
    CloseHandle(static_cast<HANDLE>(info.hThread));
    CloseHandle(static_cast<HANDLE>(info.hProcess));
    return (t1 - t0) / 1000.0;
}

template <typename T>
bool Leggi(const std::string& b, size_t i, T& v) {
    if (i + sizeof(T) > b.size()) return false;
    std::memcpy(&v, b.data() + i, sizeof(T));
    return true;
}

// A copy of the program <origine> whose entry point is a return found in
// its own code: the loader maps it and starts every library it imports,
// then the program ends before any of its own code has run. The count of
// the libraries it imports goes to <librerie>. Empty text when it worked.
std::string CopiaSenzaCodice(const std::string& origine, const std::string& copia, int& librerie) {
    std::string b = LeggiFileProva(origine);
    uint32_t pe = 0, firma = 0;
    if (!Leggi(b, 0x3C, pe) || !Leggi(b, pe, firma) || firma != 0x4550) return "not a PE file";
    uint16_t sezioni = 0, opzionale = 0;
    Leggi(b, pe + 6, sezioni);
    Leggi(b, pe + 20, opzionale);
    const size_t ingresso = pe + 24 + 16;
    uint32_t rvaImport = 0;
    Leggi(b, pe + 24 + 96 + 8, rvaImport);
    const size_t tabella = pe + 24 + opzionale;
    auto offsetDi = [&](uint32_t rva) -> size_t {
        for (uint16_t k = 0; k < sezioni; ++k) {
            uint32_t vsize = 0, va = 0, rsize = 0, raw = 0;
            Leggi(b, tabella + 40 * k + 8, vsize);
            Leggi(b, tabella + 40 * k + 12, va);
            Leggi(b, tabella + 40 * k + 16, rsize);
            Leggi(b, tabella + 40 * k + 20, raw);
            if (rva >= va && rva < va + std::max(vsize, rsize)) return raw + (rva - va);
        }
        return std::string::npos;
    };
    librerie = 0;
    for (size_t d = offsetDi(rvaImport); d != std::string::npos; d += 20) {
        uint32_t nome = 0;
        if (!Leggi(b, d + 12, nome) || nome == 0) break;
        ++librerie;
    }
    uint32_t ritorno = 0;
    for (uint16_t k = 0; k < sezioni && !ritorno; ++k) {
        uint32_t va = 0, rsize = 0, raw = 0, caratteri = 0;
        Leggi(b, tabella + 40 * k + 12, va);
        Leggi(b, tabella + 40 * k + 16, rsize);
        Leggi(b, tabella + 40 * k + 20, raw);
        Leggi(b, tabella + 40 * k + 36, caratteri);
        if (!(caratteri & IMAGE_SCN_MEM_EXECUTE)) continue;
        for (uint32_t o = 0; o < rsize && raw + o < b.size(); ++o)
            if (static_cast<unsigned char>(b[raw + o]) == 0xC3) {
                ritorno = va + o;
                break;
            }
    }
    if (!ritorno) return "no return in its code";
    std::memcpy(b.data() + ingresso, &ritorno, sizeof ritorno);
    if (!ScriviFileProva(copia, b)) return "cannot write " + copia;
    return {};
}

// The stamp in milliseconds of the first line of the run's log holding
// <testo>, or -1. The log stamps seconds with the system's decimal sign.
long long StampaMedia(const std::string& log, const std::string& testo) {
    const size_t i = log.find(testo);
    if (i == std::string::npos) return -1;
    const size_t riga = log.rfind('\n', i) == std::string::npos ? 0 : log.rfind('\n', i) + 1;
    const char* p = log.c_str() + riga;
    while (*p == ' ') ++p;
    char* fine = nullptr;
    const long long secondi = std::strtoll(p, &fine, 10);
    if (fine == p || (*fine != ',' && *fine != '.')) return -1;
    return secondi * 1000 + std::strtoll(fine + 1, nullptr, 10);
}

// The stamp of the first line of the logger's log holding <testo>, or -1:
// a tick less the run's base, the plain tick before the logger read it.
bool StampaLogger(const std::string& log, const std::string& testo, long long& stampa) {
    const size_t i = log.find(testo);
    if (i == std::string::npos) return false;
    const size_t riga = log.rfind('\n', i) == std::string::npos ? 0 : log.rfind('\n', i) + 1;
    const char* p = log.c_str() + riga;
    while (*p == ' ' || *p == '\t') ++p;
    char* fine = nullptr;
    stampa = std::strtoll(p, &fine, 10);
    return fine != p && *fine == ':';
}

// The <quante> longest waits between two lines of the run's log, each with
// the line that ended it: the step that took the time runs just before it.
std::vector<std::pair<long long, std::string>> AttesePiuLunghe(const std::string& log, size_t quante) {
    std::vector<std::pair<long long, std::string>> attese;
    long long prima = -1;
    size_t i = 0;
    while (i < log.size()) {
        size_t fine = log.find('\n', i);
        if (fine == std::string::npos) fine = log.size();
        std::string riga = log.substr(i, fine - i);
        if (!riga.empty() && riga.back() == '\r') riga.pop_back();
        i = fine + 1;
        const long long stampa = StampaMedia(riga, ":");
        if (stampa < 0 || riga.find(":  ") == std::string::npos) continue;
        if (prima >= 0) attese.emplace_back(stampa - prima, riga);
        prima = stampa;
    }
    std::stable_sort(attese.begin(), attese.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (attese.size() > quante) attese.resize(quante);
    return attese;
}

struct Tappe {
    double primaRiga, finoAlLogger, avvioLogger, loggerFinoHandshake, dopoHandshake, avvioGioco, totale,
        inizioSuoni;
};

struct Esito {
    bool giocato = false;
    std::string perche;
    double avvio = 0, fine = 0;
    bool tappe = false;
    Tappe t{};
    std::vector<std::pair<long long, std::string>> attese;
};

// One run of Ludovane.exe in <cartella>; with its log forced, also where
// its start went.
Esito Giro(const std::string& cartella, bool conLog) {
    Esito e;
    const std::string store = cartella + "\\store";
    DeleteFileA((cartella + "\\gamesim_log.txt").c_str());
    const std::string exe = cartella + "\\Ludovane.exe";
    std::string riga = "\"" + exe + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const long long t0 = Microsecondi();
    if (!CreateProcessA(exe.c_str(), riga.data(), nullptr, nullptr, FALSE, 0, nullptr, cartella.c_str(), &si, &pi)) {
        e.perche = "cannot start " + exe;
        return e;
    }
    const bool finito = WaitForSingleObject(pi.hProcess, 120000) == WAIT_OBJECT_0;
    const long long t1 = Microsecondi();
    // The tick in microseconds of the performance counter: both read the
    // system's one monotonic clock.
    const long long zeroTick = Microsecondi() - static_cast<long long>(GetTickCount()) * 1000;
    if (!finito) TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);

    const std::string log = LeggiFileProva(cartella + "\\gamesim_log.txt");
    const long long inizioGioco = Orologio(log, "start");
    const long long fineGioco = Orologio(log, "end");
    if (!finito || inizioGioco < 0 || fineGioco < 0) {
        e.perche = !finito ? "Ludovane.exe did not end within 120 s" : "the game did not start";
        return e;
    }
    e.giocato = true;
    e.avvio = (inizioGioco - t0) / 1000.0;
    e.fine = (t1 - fineGioco) / 1000.0;
    if (!conLog) return e;

    const std::string bin = LeggiFileProva(store + "\\Logger.bin");
    const std::string media = LeggiFileProva(store + "\\media_log.txt");
    const std::string logger = LeggiFileProva(store + "\\tomb4_log.txt");
    uint32_t base = 0;
    long long loggerInizio = 0, suoni = 0, handshake = 0;
    const long long avvioScrivane = StampaMedia(media, "Creating file for Scrivane in: ");
    const long long lancioGioco = StampaMedia(media, "Start Tomb Raider program");
    if (!Leggi(bin, 4, base) || avvioScrivane < 0 || lancioGioco < 0 ||
        !StampaLogger(logger, "Get view of map file for media", loggerInizio) ||
        !StampaLogger(logger, "Load sound effects", suoni) ||
        !StampaLogger(logger, "Received message WM_USER:1 ", handshake))
        return e;
    // Every stamp in ms from Ludovane's start.
    const double inizio = t0 / 1000.0;
    auto daTick = [&](long long tick) { return (zeroTick + tick * 1000) / 1000.0 - inizio; };
    const double l0 = daTick(base);
    const double s = l0 + avvioScrivane, li = daTick(loggerInizio), ls = l0 + suoni, h = l0 + handshake,
                 g = l0 + lancioGioco;
    e.tappe = true;
    e.attese = AttesePiuLunghe(media.substr(0, media.find("Start Tomb Raider program")), 8);
    e.t = {l0, s - l0, li - s, h - li, g - h, e.avvio - g, e.avvio, ls - h};
    return e;
}

// One build's game folders and figures.
struct Build {
    std::string nome, programmi;
    std::unique_ptr<CartellaProva> trle, trleLog;
    std::string ludovaneNudo, scrivaneNudo;
    int libLudovane = 0, libScrivane = 0;
    std::vector<double> avvio, fine, nudi, rapporti, importLudovane, importScrivane, rapportiImport, finestre,
        rapportiFinestre;
    std::vector<double> tappe[8];
    std::vector<std::pair<long long, std::string>> attese;
};

// The game folders of the build in <programmi>; empty text when made.
std::string Prepara(Build& b) {
    b.trle = std::make_unique<CartellaProva>("runbench");
    b.trleLog = std::make_unique<CartellaProva>("runbenchlog");
    OpzioniCartellaGioco opzioni;
    opzioni.scriptGioco = "boot 1024 768\nload title.tr4 50\ncd 97\nquit\n";
    std::string errore;
    if (!CostruisciCartellaGioco(b.trle->Percorso(), b.programmi, opzioni, errore)) return errore;
    // The configuration's ForceLogFile option.
    opzioni.altreOpzioni = 0x8;
    if (!CostruisciCartellaGioco(b.trleLog->Percorso(), b.programmi, opzioni, errore)) return errore;
    for (const char* nudo : {"BareProcess.exe", "BareWindow.exe"})
        if (!CopyFileA((CartellaProgrammi() + "\\" + nudo).c_str(), (*b.trle / nudo).c_str(), FALSE))
            return std::string("cannot copy ") + nudo;
    // Beside the programs, so that they find the same libraries.
    b.ludovaneNudo = *b.trle / "LudovaneImports.exe";
    b.scrivaneNudo = *b.trle / "store\\ScrivaneImports.exe";
    for (const auto& [origine, copia, librerie] :
         {std::tuple{*b.trle / "Ludovane.exe", b.ludovaneNudo, &b.libLudovane},
          std::tuple{*b.trle / "store\\Scrivane.exe", b.scrivaneNudo, &b.libScrivane}}) {
        errore = CopiaSenzaCodice(origine, copia, *librerie);
        if (!errore.empty()) return origine + ": " + errore;
    }
    return {};
}

// One round of <b>: the bare starts, a run, a run with its log. False when
// a run did not play the game.
bool Giro(Build& b, int giro) {
    const std::string nudo = *b.trle / "BareProcess.exe";
    const double primo = AvvioNudo(nudo), secondo = AvvioNudo(nudo);
    const double ludovane = AvvioNudo(b.ludovaneNudo), scrivane = AvvioNudo(b.scrivaneNudo);
    const double finestra = AvvioNudo(*b.trle / "BareWindow.exe");
    if (primo < 0 || secondo < 0 || ludovane < 0 || scrivane < 0 || finestra < 0) {
        std::printf("%s run %d: cannot start a bare program\n", b.nome.c_str(), giro);
        return false;
    }
    const double coppia = primo + secondo;
    const Esito e = Giro(b.trle->Percorso(), false);
    if (!e.giocato) {
        std::printf("%s run %d: %s\n", b.nome.c_str(), giro, e.perche.c_str());
        return false;
    }
    b.avvio.push_back(e.avvio);
    b.fine.push_back(e.fine);
    b.nudi.push_back(coppia);
    b.rapporti.push_back(e.avvio / coppia);
    b.importLudovane.push_back(ludovane);
    b.importScrivane.push_back(scrivane);
    b.rapportiImport.push_back(e.avvio / (ludovane + scrivane));
    b.finestre.push_back(finestra);
    b.rapportiFinestre.push_back(3 * finestra / coppia);
    std::printf("%s run %d: start to game %8.1f ms, game end to end %8.1f ms, two bare starts %8.1f ms, "
                "start ratio %5.2f; bare starts with our imports: Ludovane %6.1f ms, Scrivane %6.1f ms; "
                "bare start with a window %6.1f ms\n",
                b.nome.c_str(), giro, e.avvio, e.fine, coppia, b.rapporti.back(), ludovane, scrivane, finestra);

    const Esito l = Giro(b.trleLog->Percorso(), true);
    if (!l.giocato || !l.tappe) {
        std::printf("%s run %d with its log: %s\n", b.nome.c_str(), giro,
                    l.giocato ? "a stamp is missing from the logs" : l.perche.c_str());
        return false;
    }
    const double v[8] = {l.t.primaRiga,     l.t.finoAlLogger, l.t.avvioLogger, l.t.loggerFinoHandshake,
                         l.t.dopoHandshake, l.t.avvioGioco,   l.t.totale,      l.t.inizioSuoni};
    for (int k = 0; k < 8; ++k) b.tappe[k].push_back(v[k]);
    b.attese = l.attese;
    std::printf("%s run %d with its log: log begins %6.1f, ours to the logger %6.1f, logger start %6.1f, logger to "
                "handshake %6.1f, ours to the game %6.1f, game start %6.1f, whole %7.1f ms; the logger's sounds "
                "began %6.1f ms after the handshake\n",
                b.nome.c_str(), giro, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    return true;
}

void Stampa(const Build& b) {
    std::printf("%s (%s):\n", b.nome.c_str(), b.programmi.c_str());
    Riassunto("Ludovane start -> game start", b.avvio);
    Riassunto("game exit -> Ludovane exit", b.fine);
    Riassunto("two bare process starts", b.nudi);
    Riassunto("start / two bare starts", b.rapporti, "");
    Riassunto("bare start, Ludovane's imports", b.importLudovane);
    Riassunto("bare start, Scrivane's imports", b.importScrivane);
    Riassunto("start / (both bare starts with imports)", b.rapportiImport, "");
    Riassunto("bare start with one hidden window", b.finestre);
    Riassunto("three such starts / two bare starts", b.rapportiFinestre, "");
    std::printf("where the start goes, runs with the log forced:\n");
    const char* nomi[8] = {"  Ludovane start -> its log begins",   "  our steps -> logger started",
                           "  logger started -> its first line",   "  logger first line -> handshake",
                           "  our steps handshake -> game launch", "  game launch -> game start",
                           "  whole start (log forced)",           "  (handshake -> logger sounds begin)"};
    for (int k = 0; k < 8; ++k) Riassunto(nomi[k], b.tappe[k]);
    std::printf("the longest waits between two lines of the last such run's log, up to the game's launch:\n");
    for (const auto& [ms, riga] : b.attese) std::printf("  %5lld ms before %s\n", ms, riga.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const int giri = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    ChiaveGiocoSalvata chiave;
    ScriviRegistroDelGioco(ChiaveGiocoRegistro);

    // This build, and another one's programs to time beside it round by
    // round, so that both meet the same load of the machine.
    std::vector<Build> build(argc > 2 ? 2 : 1);
    build[0].nome = "this build";
    build[0].programmi = CartellaProgrammi();
    if (argc > 2) {
        build[1].nome = "other build";
        build[1].programmi = argv[2];
    }
    for (Build& b : build) {
        const std::string errore = Prepara(b);
        if (!errore.empty()) {
            std::fprintf(stderr, "RunBench: %s: %s\n", b.nome.c_str(), errore.c_str());
            return 2;
        }
        std::printf("%s: game folder %s, %d runs; Ludovane.exe imports %d libraries, Scrivane.exe %d\n",
                    b.nome.c_str(), b.trle->Percorso().c_str(), giri, b.libLudovane, b.libScrivane);
    }
    bool tutti = true;
    for (int giro = 1; giro <= giri; ++giro)
        for (size_t k = 0; k < build.size(); ++k) {
            // The two builds take turns at going first.
            Build& b = build[(k + static_cast<size_t>(giro)) % build.size()];
            tutti = Giro(b, giro) && tutti;
        }
    for (const Build& b : build) Stampa(b);
    return tutti ? 0 : 1;
}
