/*
 * Lifts game controls the player still holds and blocks the key driver while the program drives
 * the game, then unblocks it on request. SospendiInputUtente sets InputUtenteSospeso in StatoGioco
 * before the block, and AbilitaInputUtente clears it after unblocking. No count is kept, so any
 * number of suspensions needs only one enable. The same routines wait on the game's loading mode
 * and on the logger's level, and gather the guardian letters held down.
 */
#include "input/KeyboardRoutines.h"

#include <windows.h>

#include <cstdio>

#include "core/FileUtils.h"
#include "core/MediaLog.h"
#include "core/PathNames.h"
#include "core/SharedState.h"
#include "core/TextUtils.h"
#include "runservices/GameWindow.h"
#include "runservices/LoggerClient.h"
#include "runservices/RunState.h"
#include "runservices/ScriptDat.h"
#include "runservices/TombSettings.h"
#include "runservices/CheatCapture.h"
#include "runservices/KeyboardHook.h"
#include "input/KeyMacros.h"
#include "runservices/GameControls.h"
#include "runservices/LoadingState.h"
#include "runservices/RunHooks.h"
#include "platform/Clock.h"
#include "platform/KeyDriver.h"

namespace {

// A key counts as held when bit 0x8000 of the driver's state for that virtual key is set.
bool Giu(int32_t vk) { return (DriverTasti.StatoTasto(vk) & 0x8000) != 0; }

// The bound key unless it stands for the default, then the default when it
// differs; the key handled last.
int32_t RilasciaControllo(TastoGioco controllo) {
    const size_t k = static_cast<size_t>(controllo);
    const int32_t tasto = ImpostazioniTombCorrenti.Tasti[k];
    const int32_t predefinito = ImpostazioniTombCorrenti.TastiDefault[k];
    int32_t ultimo = tasto;
    // A binding flagged TastoUsaDefault holds no key of its own, so only the default is released
    // for it.
    if (!(tasto & TastoUsaDefault)) RilasciaTastiGiu(tasto);
    // The default is released only when it differs, so one key is never sent twice; callers read
    // the returned key's low seven bits.
    if (predefinito != tasto) {
        RilasciaTastiGiu(predefinito);
        ultimo = predefinito;
    }
    return ultimo;
}

}  // namespace

void BloccaInput(bool blocca) { DriverTasti.BloccaInput(blocca ? TRUE : FALSE); }

void SospendiInputUtente() {
    // On a system that is not NT the bit is never set, so AbilitaInputUtente does nothing there
    // either.
    if (HaBit(StatoGioco, InputUtenteSospeso) || !SistemaNT) return;
    ImpostaBit(StatoGioco, InputUtenteSospeso);
    StampaLog("Suspend user input");
    BloccaInput(true);
    StampaLog("Remove down keys");
    CambiaTabulatoreLog(1);
    for (TastoGioco c : {TastoGioco::Up, TastoGioco::Down, TastoGioco::Left, TastoGioco::Right}) RilasciaControllo(c);
    // Only one Alt is released, and the right one gets the 224 prefix that RilasciaTastiGiu also
    // sends before extended keys.
    if (Giu(VK_LMENU)) {
        StampaLog("Found left ALT key: send key up left alt key");
        InviaCodici(false, {{184, 50}});
    } else if (Giu(VK_RMENU)) {
        StampaLog("Found right ALT key: send key up right alt key");
        InviaCodici(false, {{224, 10}, {184, 50}});
    }
    // Scan 28 is released here unless the Action control's last handled key already had scan 28
    // and was just released.
    if ((RilasciaControllo(TastoGioco::Action) & 127) != 28) RilasciaTastiGiu(28);
    RilasciaControllo(static_cast<TastoGioco>(13));
    // Every other control the player may hold: the block would keep it down
    // in the game until the player pressed it again.
    for (int32_t k = 0; k < NumeroTastiGioco; ++k)
        if (k > 3 && k != 8 && k != 13) RilasciaControllo(static_cast<TastoGioco>(k));
    CambiaTabulatoreLog(-1);
}

void AbilitaInputUtente() {
    if (!HaBit(StatoGioco, InputUtenteSospeso)) return;
    StampaLog("Enable user input");
    BloccaInput(false);
    TogliBit(StatoGioco, InputUtenteSospeso);
}

void RilasciaTastiGiu(int32_t tasto) {
    const int32_t vk = ScanCodeDaTasto(tasto);
    // A zero code or a key not held sends nothing, so calling this for keys that are up is
    // harmless.
    if (!vk || !Giu(vk)) return;
    StampaLog("Found down key with Vk_Code=0x" + Esadecimale(vk) + " and Scan_code=0x" + Esadecimale(tasto));
    // Only the low seven bits are the scan code, and the release adds 128: tasto 0x9D gives scan
    // 29 and code 157.
    const int32_t scan = tasto & 127;
    if (IsTastoEsteso(scan))
        InviaCodici(false, {{224, 10}, {scan + 128, 200}});
    else
        InviaCodici(false, {{scan + 128, 200}});
    // With scan 29 the release goes out twice, alone and then after the 224 prefix, as the log
    // says, for the right key.
    if (scan == 29) {
        StampaLog("Found CTRL key down: send also key up for Right Ctrl key");
        InviaCodici(false, {{224, 10}, {157, 200}});
    }
}

// Returns false once loading mode is seen, after the CD check, and true if the time runs out
// first. A zero or negative time gives a single check, since the elapsed time is at once at least
// zero.
bool SorvegliaCaricamento(int32_t millisecondi) {
    const uint32_t inizio = ClockTick();
    SegnaTempo();
    while (!IsLoadingMode()) {
        if (millisecondi > 0) AttendiDaSegno(100);
        if (ClockTick() - inizio >= static_cast<uint32_t>(millisecondi < 0 ? 0 : millisecondi)) return true;
        SegnaTempo();
    }
    Ganci.ControllaStartCd();
    return false;
}

void AttendiCaricamentoLivello() {
    if (LoggerAttivo() && StrutturaLogger.Livello == -1) {
        StampaLog("Wait to discover what level is loading");
        // A logger that never names the level must not hold the tick for ever.
        const uint32_t inizio = ClockTick();
        while (StrutturaLogger.Livello == -1 && LoggerAttivo() && RichiestaAbort()) {
            SegnaTempo();
            LeggiLogger();
            if (StrutturaLogger.Livello != -1) break;
            if (ClockTick() - inizio >= AttesaLivelloDalLogger) break;
            AttendiDaSegno(100);
        }
        // With no level known, the end of the load is not waited for and TickFineCaricamento keeps
        // its old value.
        if (StrutturaLogger.Livello == -1) {
            if (LogAbilitato) StampaLog("WARNING: not found what level is loading after preloading phase");
            return;
        }
    }
    StampaLog("Wait for end loading of level: " + NomeFileDaPercorso(PercorsoFileTr4(LivelloCorrente)));
    // A load may last, and the wait logs nothing: what it waits for is
    // written out now.
    if (LogAbilitato) ScriviBufferLog(true);
    while (RichiestaAbort() && IsLoadingMode()) {
        SegnaTempo();
        AttendiDaSegno(100);
    }
    StampaLog("Detected end loading of level: " + PercorsoFileTr4(LivelloCorrente));
    TickFineCaricamento = ClockTick();
}

void CatturaTastiGuardian() {
    if (HaBit(StatoGioco, NoInheritCheat)) return;
    // The hook's letters came first.
    RaccogliTastiHook();
    auto parola = [](int32_t bit, const char* lettere) {
        if (!HaBit(StatoGioco, bit)) return;
        for (const char* c = lettere; *c; ++c) {
            // Each letter is passed as its own virtual-key code, which the uppercase letters
            // share. A held S is added twice when both GuardiaGuns and GuardiaWeapons are set.
            if (!Giu(*c)) continue;
            std::string lettera(1, *c);
            AggiungiTastoCatturato(lettera);
        }
    };
    parola(GuardiaGuns, "GUNS");
    parola(GuardiaHelp, "HELP");
    parola(GuardiaWeapons, "WEAPONS");
}
