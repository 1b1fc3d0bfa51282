// The cost of an alert while the game plays, on the real clock:
// - in the cover window over a windowed game (a countdown, then a life bar,
//   each for the given seconds, 300 by default: 10 minutes in all): the
//   processor time of this process against the wall time (target under 5%
//   of one core), the passes a second against the 2 of its half-second pace,
//   and the GDI objects before and after (target: none more);
// - straight on the screen over a full-screen game, for 10 s each, side by
//   side: the alert at its refresh of 80 (the redraws a second against 80,
//   or the display's own refresh where that is slower) and the same alert
//   at a refresh of 5000, which must cost at most 1.5 times the processor
//   of the one at 80.
// The alerts run in this process as the dispatcher runs them in a game run;
// the game's progress is a stand-in that reports nothing, so that only the
// alert's own work is counted. The figures are printed; exit code 0 when
// every one met its target.
//
// Usage: AlertBench [--timer-steps] [seconds]
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/MediaConfig.h"
#include "core/MediaLog.h"
#include "core/MediaTrigger.h"
#include "core/ModuleInit.h"
#include "core/SharedState.h"
#include "gamerun/Startup.h"
#include "media/AlertDrawing.h"
#include "media/AlertMedia.h"
#include "runservices/Desktop.h"
#include "runservices/RunHooks.h"
#include "runservices/RunState.h"
#include "tests/support/GdiObjects.h"
#include "tools/benchsupport/BenchScreen.h"
#include "tools/benchsupport/BenchTimerSteps.h"

namespace {

long Passi = 0;

int32_t GiocoFermo(bool& abort, int32_t, bool) {
    abort = false;
    ++Passi;
    return 0;
}

bool NessunSeguito(int32_t, bool& errore) {
    errore = false;
    return true;
}

double SecondiProcessore() {
    FILETIME creato, finito, kernel, utente;
    GetProcessTimes(GetCurrentProcess(), &creato, &finito, &kernel, &utente);
    auto valore = [](const FILETIME& f) {
        return static_cast<double>((static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 1e7;
    };
    return valore(kernel) + valore(utente);
}

struct Misura {
    double processore = 0;  // percent of one core
    double passi = 0;       // a second
    double secondi = 0;
};

Misura Esegui(const std::string& sintassi, const std::string& testo, int32_t durata) {
    MediaTrigger m;
    m.TypeFlags = BitAlert;
    m.MediaCode = 5;
    m.TriggerCd = TriggerCdNessuno;
    m.Duration = durata;
    m.Text = testo;
    m.Syntax = sintassi;
    m.Formato.Color = static_cast<int32_t>(RGB(255, 255, 255));
    m.Formato.CharRow = 29;
    m.Formato.BoundRect = Rettangolo{100, 100, 900, 500};
    ListaMedia = {m};
    HeaderMcf.TriggerCount = 1;
    MediaCorrente = m;
    Passi = 0;
    const double cpu0 = SecondiProcessore();
    const DWORD t0 = GetTickCount();
    bool errore = false;
    EseguiAlertMedia(errore);
    Misura r;
    r.secondi = (GetTickCount() - t0) / 1000.0;
    r.processore = r.secondi > 0 ? 100.0 * (SecondiProcessore() - cpu0) / r.secondi : 0;
    r.passi = r.secondi > 0 ? Passi / r.secondi : 0;
    return r;
}

std::string AlertRefresh(int32_t refresh, int32_t flag) {
    return "<ALERT>\r\n#REFRESH#=" + std::to_string(refresh) + "\r\n#FLAGS#=" + std::to_string(flag) +
           "\r\n#BACK_COLOR#=16711680\r\n#STOP_PERFORM#=-1\r\n#END_PERFORM#=-1\r\n<END_ALERT>\r\n";
}

std::string Alert(int32_t flag) { return AlertRefresh(80, flag); }

bool Stampa(const char* nome, const Misura& m) {
    const bool buono = m.processore < 5.0 && std::fabs(m.passi - 2.0) <= 0.1;
    std::printf("  %-9s %7.1f s  processor %5.2f%% of one core  %4.2f passes/s (pace 2)  %s\n", nome, m.secondi,
                m.processore, m.passi, buono ? "ok" : "MISSED");
    return buono;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    banco::PassiTimerDaArgomenti(argc, argv);
    const int32_t secondi = argc > 1 ? std::max(5, std::atoi(argv[1])) : 300;
    CollegaServiziRun();
    Ganci.AnalisiGameProgress = GiocoFermo;
    Ganci.EseguiMediaCode = NessunSeguito;
    LogAbilitato = false;
    FuoriGioco = false;
    ProcessoGioco.hProcess = reinterpret_cast<void*>(1);
    NomiFont = {"Arial"};
    SchermoX = GetSystemMetrics(SM_CXSCREEN);
    SchermoY = GetSystemMetrics(SM_CYSCREEN);
    TombSchermoX = 1024;
    TombSchermoY = 768;
    HeaderMcf.HeaderOptions = ParolaOpzioni(OpzioneHeader::SharedMode);

    HWND gioco = banco::FinestraGiocoProva("AlertBenchGame", 800, 600);
    FinestraGioco = gioco;
    MostraCoverTopMost();

    // The first showing makes the cover's own objects.
    Esegui(Alert(0x20), "<TEXT>warm-up<END_TEXT>", 1);
    const int32_t gdiPrima = OggettiGdi();
    std::printf("Cover window road, %d s each:\n", secondi);
    const Misura contatore =
        Esegui(Alert(0x2) + "<COUNTDOWN>\r\n#START_COUNTER#=" + std::to_string(secondi) +
                   "\r\n#END_COUNTER#=0\r\n#FLAGS#=8\r\n<END_COUNTDOWN>\r\n",
               "<TEXT>Time left: #COUNTER#<END_TEXT>", secondi);
    bool ok = Stampa("countdown", contatore);
    const Misura barra = Esegui(Alert(0x8) + "<LIFE_BAR>\r\n#BAR-COLOR#=200\r\n#D-TIME#=" + std::to_string(secondi) +
                                    "\r\n#FLAGS#=6409\r\n#PERC-BLINK#=10\r\n#PERC-REDUCTION#=0\r\n<END_LIFE_BAR>\r\n",
                                "", 0);
    ok = Stampa("life bar", barra) && ok;
    const int32_t gdiDopo = OggettiGdi();
    std::printf("  GDI objects before %d, after %d  %s\n", gdiPrima, gdiDopo, gdiPrima == gdiDopo ? "ok" : "MISSED");
    ok = ok && gdiPrima == gdiDopo;

    HeaderMcf.HeaderOptions = 0;
    // The redraws a second the display allows: 80 only where it refreshes
    // at 80 or more; 5000 redraws no quicker than the display either.
    HDC schermoDc = GetDC(nullptr);
    const int32_t frequenza = FrequenzaVerticaleSchermo(schermoDc);
    const PassoFrazione passo80 = IntervalloAlertSchermo(80, frequenza);
    const PassoFrazione passo5000 = IntervalloAlertSchermo(5000, frequenza);
    const double intervallo80 = static_cast<double>(passo80.ms) / passo80.parti;
    const double intervallo5000 = static_cast<double>(passo5000.ms) / passo5000.parti;
    ReleaseDC(nullptr, schermoDc);
    std::printf("Full-screen road, 10 s each, display refresh %d (%s):\n", frequenza,
                frequenza > 1 ? "told by the system" : "not told: 60 a second");
    const Misura schermo = Esegui(Alert(0), "<TEXT>Full screen<END_TEXT>", 10);
    const Misura veloce = Esegui(AlertRefresh(5000, 0), "<TEXT>Full screen<END_TEXT>", 10);
    // Each pass sleeps its interval after its drawing: the redraws come a
    // little slower than the sleeps alone allow, never quicker than the
    // display.
    const double attesi80 = 1000.0 / intervallo80;
    const double schermoMassimo = frequenza > 1 ? frequenza : 60;
    const bool buono = schermo.passi <= schermoMassimo * 1.02 && schermo.passi >= attesi80 * 0.75;
    std::printf("  refresh 80:   processor %5.2f%% of one core  %5.1f redraws/s (%.2f ms pace: at most %.1f a second, "
                "target at least 75%% of it and no more than the display)  %s\n",
                schermo.processore, schermo.passi, intervallo80, attesi80, buono ? "ok" : "MISSED");
    const double rapporto = schermo.processore > 0 ? veloce.processore / schermo.processore : 0;
    const bool buonoVeloce = veloce.secondi < 11.5 && rapporto <= 1.5 && veloce.passi <= schermoMassimo * 1.02;
    std::printf("  refresh 5000: processor %5.2f%% of one core  %5.1f redraws/s (%.2f ms pace); %.2f times the "
                "processor at 80 (target at most 1.5)  %s\n",
                veloce.processore, veloce.passi, intervallo5000, rapporto, buonoVeloce ? "ok" : "MISSED");
    ok = ok && buono && buonoVeloce;
    DestroyWindow(gioco);
    return ok ? 0 : 1;
}
