#pragma once
// Runs one session case for real: a game folder with Ludovane.exe, the
// logger and the game stand-in, on the real clock, the game's script
// stopping at a checkpoint after each step. At each checkpoint the runner
// waits for what the program must do for that step (the game's own save and
// load lines, the slots it writes), compares the slots with the model and
// lets the game go on; after the run it compares the slots, the backup
// folder, the variable files, the registry, the log's error lines and the
// message boxes with what the model allows.
#include <string>

#include "tools/sessionfuzz/SessionCase.h"

struct OpzioniSessione {
    std::string Programmi;   // the folder of the built programs
    std::string Cartella;    // where the case's game folder is made
    bool Conserva = false;   // keep the game folder after a failure
};

// "" when the case passed, else the report of its first fault.
std::string EseguiCasoSessione(const CasoSessione& caso, const OpzioniSessione& opzioni);
