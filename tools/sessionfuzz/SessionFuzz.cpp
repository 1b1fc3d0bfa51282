// Runs random whole game sessions (Ludovane.exe, the logger and the game
// stand-in on the real clock) beside a model of the player's data, until
// the count is done or the minutes are up; each fault's report names the
// seed and the case, which the same arguments make again, and keeps the
// case's game folder.
//
// Usage: SessionFuzz <seed> <count> [first case [minutes]]   (run it with
// sessionfuzz.sh). Exit code 0 when every case passed, 1 at a fault, 2 when
// it cannot start.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/sessionfuzz/SessionCase.h"
#include "tools/sessionfuzz/SessionRun.h"

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 3) {
        std::fprintf(stderr, "usage: SessionFuzz <seed> <count> [first case [minutes]]\n");
        return 2;
    }
    const uint32_t seme = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const uint32_t numero = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const uint32_t primo = argc > 3 ? static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 0;
    const unsigned long minuti = argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 0;

    char percorso[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, percorso, MAX_PATH);
    std::string programmi = percorso;
    programmi = programmi.substr(0, programmi.find_last_of('\\'));
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    OpzioniSessione opzioni;
    opzioni.Programmi = programmi;
    // A folder of its own: those of earlier runs may keep a fault's case.
    opzioni.Cartella = std::string(temp) + "sessionfuzz" + std::to_string(GetTickCount());
    opzioni.Conserva = true;
    if (!CreateDirectoryA(opzioni.Cartella.c_str(), nullptr)) {
        std::fprintf(stderr, "SessionFuzz cannot make %s\n", opzioni.Cartella.c_str());
        return 2;
    }

    const DWORD inizio = GetTickCount();
    int esito = 0;
    uint32_t fatti = 0, guasti = 0;
    for (uint32_t i = primo; i < primo + numero; ++i) {
        if (minuti && GetTickCount() - inizio > minuti * 60000) break;
        const CasoSessione caso = GeneraCasoSessione(seme, i);
        std::printf("seed %u case %u: %u steps, %u media\n", seme, i, static_cast<unsigned>(caso.Passi.size()),
                    static_cast<unsigned>(caso.Media.size()));
        const DWORD inizioCaso = GetTickCount();
        const std::string guasto = EseguiCasoSessione(caso, opzioni);
        std::printf("  %lu ms\n", static_cast<unsigned long>(GetTickCount() - inizioCaso));
        ++fatti;
        if (!guasto.empty()) {
            std::fprintf(stderr, "%s\n", guasto.c_str());
            esito = 1;
            ++guasti;
        }
    }
    RemoveDirectoryA(opzioni.Cartella.c_str());
    std::printf("SessionFuzz seed %u: %u cases, %u faults after %lu s\n", seme, fatti, guasti,
                static_cast<unsigned long>((GetTickCount() - inizio) / 1000));
    return esito;
}
