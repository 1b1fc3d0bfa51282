#include "gamerun/Principale.h"

#include <windows.h>

#include "core/MediaLog.h"
#include "gamerun/EndGame.h"
#include "runservices/Desktop.h"
#include "runservices/GameWindow.h"
#include "runservices/RunState.h"
#include "gamerun/Startup.h"
#include "gamerun/TimerTick.h"

namespace {
// The start runs inside the load event; a close from outside while it pumps
// events unloads the window under it.
bool AvvioInCorso = false;
bool ChiusoDaFuori = false;
// The unload is a log-off's query, whose answer the system waits for.
bool ChiusoDallaSessione = false;

// A close or the session's end may reach any window of ours from inside any
// wait of the run, media included: during the run it only asks for the end,
// which the tick runs once the media have returned. The run's own windows
// stay; a media window still ends its media, as Escape does. Before the run
// is configured, and while its end runs, each window unloads as asked; but a
// log-off is never refused while the end runs: the session's end finishes
// it (FineSessione).
bool ChiusuraDaFuori(Form& form, int16_t modo) {
    // The system waits for a log-off's answer: a box shown before it (a log
    // that cannot be written) would hold the log-off until the player
    // answered it.
    struct SenzaBox {
        const bool prima = NessunBox;
        bool tieni = false;
        explicit SenzaBox(bool attiva) { NessunBox = prima || attiva; }
        ~SenzaBox() {
            if (!tieni) NessunBox = prima;
        }
    } senzaBox(modo == UnloadDaWindows);
    if (FineRunInCorso() && modo == UnloadDaWindows) {
        StampaLog("Required to close program: Windows session ends");
        return true;
    }
    if (!HaBit(ModificheAvvio, GiocoConfigurato) || AvvioInCorso || FineRunInCorso()) {
        if (modo != UnloadDaWindows) return false;
        // The window unloads inside the query, so here under the guard. Only
        // the main window's unload ends the run, and the process with it: no
        // box from here on. Another window's leaves the program running (the
        // log-off may still be called off, or reached that window alone),
        // and its boxes are the player's again.
        // A window that refuses answers through its own road.
        if (!form.Unload(modo)) return false;
        senzaBox.tieni = dynamic_cast<Principale*>(&form) != nullptr;
        return true;
    }
    RichiediFineRun(modo == UnloadDaWindows ? "Required to close program: Windows session ends"
                                            : "Required to close program from task manager");
    // The session may still go on: nothing closes before it really ends.
    if (modo == UnloadDaWindows) return true;
    return dynamic_cast<Principale*>(&form) || dynamic_cast<Dialog_Cover*>(&form) ||
           dynamic_cast<Dialog_Blank*>(&form);
}

// The process may be ended as soon as this returns, inside whatever media
// or step of the end runs: the player gets back settings, slots and display
// now, and nothing left on the stack runs on to write after them.
void FineSessione() {
    // Windows is ending: no box of the end is read, and one would hold it.
    NessunBox = true;
    if (FineRunInCorso()) {
        StampaLog("WARNING: Windows session ends while the end of the run runs: finish it now");
        RiprendiFineRun();
    } else {
        if (!FineRunInSospeso()) return;
        StampaLog("WARNING: Windows session ends while the run runs: end it now");
        StampaLog("EndGameConfig()");
        CambiaTabulatoreLog(1);
        EndGameConfig(true);
        CambiaTabulatoreLog(-1);
    }
    ScriviBufferLog(true);
    FinisciProcesso(0);
}

void UscitaDiSistema(uint32_t codice) { ExitProcess(codice); }
}  // namespace

void (*FinisciProcesso)(uint32_t codice) = UscitaDiSistema;

Principale::Principale()
    : Form("LudovaneMain", "Ludovane"), Timer1(*this, 200, true, [this] { Timer1_Timer(); }) {
    ImpostaGestoriChiusura({ChiusuraDaFuori, FineSessione});
}

Principale::~Principale() { ImpostaGestoriChiusura({}); }

int EseguiProgramma() {
    FormPrincipale().Load();
    const int codice = EseguiApplicazione();
    // A quit posted to the thread ends the loop with the main window still
    // there, and perhaps the run: it closes as the program closes it.
    FormPrincipale().Unload();
    // The last lines of any road reach the file, even when the log is off
    // and they are error lines.
    ScriviBufferLog(true);
    return codice;
}

Principale& FormPrincipale() {
    static Principale principale;
    return principale;
}

void Principale::Form_Load() {
    if (IstanzaPrecedente()) {
        Unload();
        return;
    }
    AvvioInCorso = true;
    AvvioProgramma();
    AvvioInCorso = false;
}

void Principale::Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) {
    StampaLog("Required unload for Principale");
    if (UnloadMode != UnloadDaCodice) ChiusoDaFuori = true;
    ChiusoDallaSessione = UnloadMode == UnloadDaWindows;
    if (UnloadMode == UnloadDaTaskManager) {
        StampaLog("Required to close program from task manager");
        if (HaBit(ModificheAvvio, GiocoConfigurato)) ChiudiGioco();
        Cancel = 0;
    }
}

void Principale::Form_Unload(int16_t& Cancel) {
    // The end already runs under this close: it unloads the window itself
    // once everything is given back.
    if (FineRunInCorso()) {
        Cancel = 1;
        return;
    }
    // Also a start closed before it was configured has changed the desktop.
    if (FineRunInSospeso()) {
        StampaLog("WARNING: abnormal termination");
        StampaLog("EndGameConfig()");
        CambiaTabulatoreLog(1);
        // Inside a log-off's query a box would hold the log-off until the
        // player answers it: what it says goes to the log instead.
        EndGameConfig(ChiusoDallaSessione);
        CambiaTabulatoreLog(-1);
    }
    for (Form* f : FormsAperti())
        if (f != this) f->Unload();
    // Closed while the start pumps events: the start must not go on to
    // change again what was just given back, nor launch the game.
    if (AvvioInCorso && ChiusoDaFuori) {
        ScriviBufferLog(true);
        ExitProcess(0);
    }
}

void Principale::Timer1_Timer() {
    if (ControllaFineGioco()) Unload();
}
