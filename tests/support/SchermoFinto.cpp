/*
 * Fakes the desktop display for tests. A global state holds the current mode, the registry mode,
 * the offered modes, scripted answers and the animation value. UsaSchermoFinto copies a state in
 * and points SchermoDesktop at fakes that read and change it, logging each call in memory and,
 * when a file is set, appending it there. SchermoFintoDellaCartella builds a state from a folder's
 * description and replays the calls logged there earlier, so a new process continues from the
 * state a previous one left. UsaSchermoDiSistema restores the real calls.
 */
#include "tests/support/SchermoFinto.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/ImpostazioniSchermo.h"
#include "tests/support/TestFolders.h"

// The single state that every fake reads and writes; UsaSchermoFinto overwrites it.
StatoSchermoFinto SchermoFinto;

namespace {

// Zero flags add nothing: "mode 800x600x32" versus "mode 800x600x32 flags 1", the form
// RiapplicaChiamate parses back.
std::string RigaFlags(DWORD flags) { return flags ? " flags " + std::to_string(flags) : ""; }

void Registra(const std::string& riga) {
    SchermoFinto.chiamate.push_back(riga);
    // The file is reopened for each line, so every line is written out before the next call.
    if (SchermoFinto.fileChiamate.empty()) return;
    if (FILE* f = std::fopen(SchermoFinto.fileChiamate.c_str(), "ab")) {
        std::fputs((riga + "\r\n").c_str(), f);
        std::fclose(f);
    }
}

void Riempi(const ModoFinto& m, DEVMODEA* modo) {
    // The caller's dmSize survives the reset; a zero size becomes sizeof(DEVMODEA).
    const WORD dimensione = modo->dmSize ? modo->dmSize : static_cast<WORD>(sizeof(DEVMODEA));
    *modo = DEVMODEA{};
    modo->dmSize = dimensione;
    modo->dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    modo->dmPelsWidth = m.larghezza;
    modo->dmPelsHeight = m.altezza;
    modo->dmBitsPerPel = m.bits;
}

BOOL LeggiModo(DWORD indice, DEVMODEA* modo) {
    if (!modo) return FALSE;
    if (indice == ENUM_CURRENT_SETTINGS) {
        Riempi(SchermoFinto.corrente, modo);
        return TRUE;
    }
    // An index past the offered list returns FALSE, which ends an enumeration loop.
    if (indice >= SchermoFinto.offerti.size()) return FALSE;
    Riempi(SchermoFinto.offerti[indice], modo);
    return TRUE;
}

// What a change does to <stato>, and its answer.
LONG Applica(StatoSchermoFinto& stato, const ModoFinto* m, DWORD flags) {
    // A null mode restores the registry mode and always succeeds.
    if (!m) {
        stato.corrente = stato.registro;
        return DISP_CHANGE_SUCCESSFUL;
    }
    const auto risposta = stato.risposte.find(*m);
    // A scripted failure wins over the offered check and leaves the state unchanged.
    if (risposta != stato.risposte.end() && risposta->second != DISP_CHANGE_SUCCESSFUL) return risposta->second;
    bool offerto = false;
    for (const ModoFinto& o : stato.offerti) offerto = offerto || o == *m;
    if (!offerto) return DISP_CHANGE_BADMODE;
    stato.corrente = *m;
    // Only a change with CDS_UPDATEREGISTRY also becomes the mode restored by a null change.
    if (flags & CDS_UPDATEREGISTRY) stato.registro = *m;
    return DISP_CHANGE_SUCCESSFUL;
}

LONG CambiaModo(DEVMODEA* modo, DWORD flags) {
    if (!modo) {
        Registra(RigaModoRegistro + RigaFlags(flags));
        return Applica(SchermoFinto, nullptr, flags);
    }
    // Only width, height and depth are read; dmFields is not checked.
    const ModoFinto m{modo->dmPelsWidth, modo->dmPelsHeight, modo->dmBitsPerPel};
    Registra(RigaModo(m, flags));
    return Applica(SchermoFinto, &m, flags);
}

BOOL LeggiAnimazioni(ANIMATIONINFO* a) {
    // Logged before validation, so a refused read still appears.
    Registra(RigaLetturaAnimazioni);
    if (!a || a->cbSize != sizeof(ANIMATIONINFO)) return FALSE;
    a->iMinAnimate = SchermoFinto.animazioni;
    return TRUE;
}

BOOL ScriviAnimazioni(ANIMATIONINFO* a) {
    // A bad size is logged as its own line and changes nothing; replay matches no pattern for it
    // and ignores it.
    if (!a || a->cbSize != sizeof(ANIMATIONINFO)) {
        Registra("animations set with a wrong size");
        return FALSE;
    }
    Registra(RigaAnimazioni(a->iMinAnimate));
    SchermoFinto.animazioni = a->iMinAnimate;
    return TRUE;
}

}  // namespace

std::string RigaModo(const ModoFinto& m, DWORD flags) {
    return "mode " + std::to_string(m.larghezza) + "x" + std::to_string(m.altezza) + "x" + std::to_string(m.bits) +
           RigaFlags(flags);
}

std::string RigaAnimazioni(int valore) { return "animations set " + std::to_string(valore); }

void UsaSchermoFinto(const StatoSchermoFinto& stato) {
    SchermoFinto = stato;
    SchermoDesktop = {.LeggiModo = LeggiModo,
                      .CambiaModo = CambiaModo,
                      .LeggiAnimazioni = LeggiAnimazioni,
                      .ScriviAnimazioni = ScriviAnimazioni};
}

void UsaSchermoDiSistema() { SchermoDesktop = ChiamateSchermoDiSistema(); }

bool LeggiSchermoFinto(const std::string& testo, StatoSchermoFinto& stato) {
    std::istringstream righe(testo);
    std::string riga;
    while (std::getline(righe, riga)) {
        if (!riga.empty() && riga.back() == '\r') riga.pop_back();
        if (riga.empty()) continue;
        std::istringstream campi(riga);
        std::string comando;
        campi >> comando;
        if (comando == "animations") {
            if (!(campi >> stato.animazioni)) return false;
            continue;
        }
        ModoFinto m;
        if (!(campi >> m.larghezza >> m.altezza >> m.bits)) return false;
        if (comando == "registry") {
            // A registry line sets both the current and the registry mode.
            stato.registro = stato.corrente = m;
        } else if (comando == "mode") {
            stato.offerti.push_back(m);
            LONG risposta = DISP_CHANGE_SUCCESSFUL;
            // An optional fourth number is the answer a change to that mode returns; without one
            // the mode has no entry in risposte.
            if (campi >> risposta) stato.risposte[m] = risposta;
        } else {
            return false;
        }
    }
    return true;
}

void RiapplicaChiamate(StatoSchermoFinto& stato, const std::vector<std::string>& chiamate) {
    for (const std::string& riga : chiamate) {
        stato.chiamate.push_back(riga);
        ModoFinto m;
        int valore = 0;
        const size_t inizioFlags = riga.find(" flags ");
        const DWORD flags =
            inizioFlags == std::string::npos ? 0 : std::strtoul(riga.c_str() + inizioFlags + 7, nullptr, 10);
        // Without flags, substr(0, npos) compares the whole line.
        if (riga.substr(0, inizioFlags) == RigaModoRegistro) {
            Applica(stato, nullptr, flags);
        } else if (std::sscanf(riga.c_str(), "mode %ux%ux%u", &m.larghezza, &m.altezza, &m.bits) == 3) {
            Applica(stato, &m, flags);
        } else if (std::sscanf(riga.c_str(), "animations set %d", &valore) == 1) {
            stato.animazioni = valore;
        }
    }
}

std::vector<std::string> RigheRegistrate(const std::string& testo) {
    std::vector<std::string> righe;
    for (size_t i = 0; i < testo.size();) {
        size_t fine = testo.find("\r\n", i);
        if (fine == std::string::npos) fine = testo.size();
        righe.push_back(testo.substr(i, fine - i));
        // The same CRLF splitting as RigheLogDatate, with no empty line after a trailing CRLF.
        i = fine + 2;
    }
    return righe;
}

bool SchermoFintoDellaCartella(const std::string& cartella, StatoSchermoFinto& stato) {
    stato = StatoSchermoFinto{};
    if (!LeggiSchermoFinto(LeggiFileProva(cartella + "\\schermo.txt"), stato)) return false;
    stato.fileChiamate = cartella + "\\schermo_log.txt";
    // The file name is set before replay, but replay only pushes to chiamate and writes nothing to
    // the file.
    RiapplicaChiamate(stato, RigheRegistrate(LeggiFileProva(stato.fileChiamate)));
    // Cleared so that chiamate holds only calls made after loading, while the file keeps the full
    // history.
    stato.chiamate.clear();
    return true;
}
