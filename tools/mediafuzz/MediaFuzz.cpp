// Performs random media configurations through the dispatcher in preview
// beside the game stand-in (some cases on the real clock, with the
// guardian's hook installed or with the files in a media.mpf), until a
// media crashes, spins, freezes its window, outlives its bound, loses the
// hook, leaves GDI objects, handles, threads, windows or timers behind, or
// leads into a chain of follow-ups that does not rest or end; the
// fault's report names the seed and the case, which the same arguments
// make again. A long run: several seeds never used before, one process
// each, at most two at once on a shared machine.
//
// Usage: MediaFuzz <seed> <count> [first case [show]]   (run it with
// mediafuzz.sh); "show" prints each case's triggers before performing it.
// A case that ends the process (the session's end) runs in a process of
// its own: MediaFuzz <seed> 1 <case> <show|-> alone [file], which writes to
// <file> the window its session's end asked for, the one it reached and
// whether the media still ran; the run counts them.
// Exit code 0 when every case passed, 1 at a fault, 2 when it cannot start.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "tools/mediafuzz/FuzzConfig.h"
#include "tools/mediafuzz/FuzzRun.h"

namespace {
// The case in a process of its own, which prints its lines to the same
// output: its exit code, 2 when it could not start.
DWORD EseguiDaSolo(uint32_t seme, uint32_t indice, bool mostra, const std::string& bersagli) {
    char percorso[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, percorso, MAX_PATH);
    std::string riga = "\"" + std::string(percorso) + "\" " + std::to_string(seme) + " 1 " + std::to_string(indice) +
                       (mostra ? " show" : " -") + " alone \"" + bersagli + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(percorso, riga.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) return 2;
    // Its own watchdog bounds it; this only keeps a run from hanging for good.
    if (WaitForSingleObject(pi.hProcess, 60 * 60 * 1000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 4);
    DWORD codice = 2;
    GetExitCodeProcess(pi.hProcess, &codice);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return codice;
}
// The windows the session's ends of a run asked for and reached.
struct ContoBersagli {
    uint32_t casi = 0;
    uint32_t durante = 0;  // reached while the media ran
    std::map<std::string, uint32_t> chiesti, raggiunti, ripiegati;

    void Aggiungi(const std::string& file) {
        std::ifstream f(file);
        std::string chiesto, raggiunto, quando;
        if (!std::getline(f, chiesto) || !std::getline(f, raggiunto) || !std::getline(f, quando)) return;
        ++casi;
        ++chiesti[chiesto];
        if (raggiunto == chiesto)
            ++raggiunti[raggiunto];
        else
            ++ripiegati[chiesto];
        if (quando == "during") ++durante;
    }
    std::string Testo() const {
        std::string t = std::to_string(casi) + " session's ends, " + std::to_string(durante) +
                        " of them while the media ran;";
        for (const auto& [chi, n] : chiesti) {
            const auto r = raggiunti.find(chi);
            const auto p = ripiegati.find(chi);
            t += " " + chi + ": " + std::to_string(n) + " asked, " + std::to_string(r == raggiunti.end() ? 0 : r->second) +
                 " reached";
            if (p != ripiegati.end()) t += ", " + std::to_string(p->second) + " through the main window instead";
            t += ";";
        }
        return t;
    }
};
}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 3) {
        std::fprintf(stderr, "usage: MediaFuzz <seed> <count> [first case [show]]\n");
        return 2;
    }
    const uint32_t seme = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const uint32_t numero = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const uint32_t primo = argc > 3 ? static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 0;
    const bool mostra = argc > 4 && std::string(argv[4]) == "show";
    const bool daSolo = argc > 5 && std::string(argv[5]) == "alone";
    if (daSolo && argc > 6) RiportaBersagliIn(argv[6]);

    char percorso[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, percorso, MAX_PATH);
    std::string programmi = percorso;
    programmi = programmi.substr(0, programmi.find_last_of('\\'));
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string cartella = std::string(temp) + "mediafuzz" + std::to_string(GetCurrentProcessId());

    const std::string errore = PreparaFuzz(cartella, programmi + "\\GameSim.exe", programmi + "\\TestChild.exe");
    if (!errore.empty()) {
        std::fprintf(stderr, "MediaFuzz cannot start: %s\n", errore.c_str());
        ChiudiFuzz();
        return 2;
    }
    const DWORD inizio = GetTickCount();
    int esito = 0;
    ContoBersagli bersagli;
    const std::string fileBersagli = cartella + "\\bersagli.txt";
    for (uint32_t i = primo; i < primo + numero; ++i) {
        const CasoFuzz caso = GeneraCasoFuzz(seme, i);
        if (!daSolo && CasoInProcessoProprio(caso)) {
            DeleteFileA(fileBersagli.c_str());
            const DWORD codice = EseguiDaSolo(seme, i, mostra, fileBersagli);
            bersagli.Aggiungi(fileBersagli);
            DeleteFileA(fileBersagli.c_str());
            if (codice != 0) {
                std::fprintf(stderr, "seed %u case %u failed in its own process (exit code %lu)\n", seme, i,
                             static_cast<unsigned long>(codice));
                esito = 1;
                break;
            }
            continue;
        }
        std::printf("seed %u case %u: %u media, %s\n", seme, i, static_cast<unsigned>(caso.Media.size()),
                    DescriviModo(caso).c_str());
        if (mostra)
            for (const MediaTrigger& m : caso.Media) std::printf("- %s\n", DescriviMedia(m).c_str());
        const DWORD inizioCaso = GetTickCount();
        const std::string guasto = EseguiCasoFuzz(caso);
        std::printf("  %lu ms: %s\n", static_cast<unsigned long>(GetTickCount() - inizioCaso),
                    RiepilogoCasoFuzz().c_str());
        if (!guasto.empty()) {
            std::fprintf(stderr, "%s\n", guasto.c_str());
            esito = 1;
            break;
        }
    }
    ChiudiFuzz();
    if (bersagli.casi) std::printf("MediaFuzz seed %u: %s\n", seme, bersagli.Testo().c_str());
    std::printf("MediaFuzz seed %u: %s after %lu s\n", seme, esito ? "FAULT" : "all cases passed",
                static_cast<unsigned long>((GetTickCount() - inizio) / 1000));
    return esito;
}
