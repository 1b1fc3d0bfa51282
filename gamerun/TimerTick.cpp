#include "gamerun/TimerTick.h"

#include <windows.h>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "core/MediaConfig.h"
#include "core/MediaLog.h"
#include "core/MediaTrigger.h"
#include "core/PassaggioCondiviso.h"
#include "core/PathNames.h"
#include "core/FileUtils.h"
#include "core/LevelVariables.h"
#include "core/SystemUtils.h"
#include "eventlogger/LoggerProtocol.h"
#include "gamerun/CdTracking.h"
#include "runservices/DisplayModes.h"
#include "gamerun/EndGame.h"
#include "runservices/GameWindow.h"
#include "runservices/LoadingState.h"
#include "runservices/LoggerClient.h"
#include "gamerun/MediaDispatcher.h"
#include "gamerun/MediaPreparation.h"
#include "runservices/RunState.h"
#include "gamerun/Screenshots.h"
#include "runservices/Sounds.h"
#include "input/Guardian.h"
#include "media/MovieChecks.h"
#include "media/WorkingMedia.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "input/KeyboardRoutines.h"
#include "input/MediaSequence.h"
#include "savegames/SavegameCache.h"
#include "savegames/SavegameFile.h"

namespace {

constexpr uint32_t RitardoMassimoTimer = 1001;
constexpr int32_t CicloTitoli = 100;
constexpr uint32_t LimiteSchermoNero = 1000;
constexpr int32_t EsitoTitoli = 2;

const char* VeroFalso(bool valore) { return valore ? "True" : "False"; }

// The file name of a level's file; "" for a level not in script.dat.
std::string NomeLivello(int32_t livello) {
    if (livello < 0 || livello >= NumLivelli || static_cast<size_t>(livello) >= FileLivelli.size()) return "";
    return NomeFileDaPercorso(FileLivelli[static_cast<size_t>(livello)]);
}

// First loading: until it has ended the pass goes no further. True when
// the pass goes on.
bool PrimoCaricamento() {
    if (FinestraGioco == nullptr) {
        if (LoggerAttivo() && !HaFase(StrutturaLogger.Fasi, LoggerFase::CreatedWindow)) return false;
        if (!CercaFinestraGioco()) return false;
    }
    if (LivelloCorrente < 0) {
        StampaLog("Check for start loading");
        IsLoadingMode();
        return false;
    }
    if (IsLoadingMode()) return false;
    StampaLog("Detected End loading");
    LeggiClientRectTomb();
    StampaLog("Client Rect: " + std::to_string(RettClientGioco.Left) + "," + std::to_string(RettClientGioco.Top) +
              " - " + std::to_string(RettClientGioco.Right) + "," + std::to_string(RettClientGioco.Bottom));
    if (IsModoFinestra()) {
        AllineaFinestraTomb(false);
        StampaLog("Restore swap task between cover and tomb");
        TogliBit(ModificheAvvio, SwapTaskBloccato);
    }
    AttesaCaricamentoIniziale = false;
    if (!LogFileRichiesto) StampaLog("Log file is not enabled. Break now log file");
    BufferLogCaricamento = BufferLog;
    ScriviBufferLog(true);
    LogAbilitato = LogFileRichiesto;
    if (!LogAbilitato) BufferLog.clear();
    TickFineCaricamento = ClockTick();
    return true;
}

// The title screen without the logger: wait for the next level's load.
void AttesaFaseTitoli() {
    StampaLog("Detected Title phase. Wait for start loading next level");
    CambiaTabulatoreLog(1);
    RipristinaPrioritaGioco(true);
    bool neroSegnato = false;
    uint32_t inizioNero = 0;
    do {
        SegnaTempo();
        AbilitaLogDaTastiera();
        if (IsLoadingMode()) {
            RiduciPrioritaGioco(true);
            ControllaStartCd();
        } else {
            VerificaRisoluzioneGioco();
            if (IsHdcValido()) {
                StampaLog("Black screen");
                if (!IsCdTitoliInCorso()) {
                    StampaLog("No title cd sound");
                    if (!neroSegnato) {
                        neroSegnato = true;
                        inizioNero = ClockTick();
                    } else if (ClockTick() - inizioNero >= LimiteSchermoNero) {
                        StampaLog("WARNING: time-out, too time with black screen and no cd title sound");
                        break;
                    }
                }
            }
        }
        StampaLog("Waiting ...");
        AttendiDaSegno(CicloTitoli);
        DoEvents();
        if (!RichiestaAbort()) break;
    } while (LivelloCorrente == 0);
    CambiaTabulatoreLog(-1);
    StampaLog("End waiting for loading");
}

// The CD track playing now without the logger: the one still held open, or
// the first of the configuration's tracks that is.
int32_t CdInCorsoSenzaLogger() {
    if (CdCorrente != -1 && IsFileOccupato(CdCorrente, FileTracciaCd, false)) return CdCorrente;
    for (int32_t i = 0; i < NumCdSuoni && static_cast<size_t>(i) < ListaCdSuoni.size(); ++i)
        if (IsFileOccupato(ListaCdSuoni[static_cast<size_t>(i)], FileTracciaCd, false))
            return ListaCdSuoni[static_cast<size_t>(i)];
    return -1;
}

// A title level whose title track is silent: the player is in a level the
// program missed; take the one played before.
void LivelloDaTitoloMuto() {
    StampaLog("WARNING: apparently we are in TITLE phase but the title cd is not playing");
    if (LivelloPrecedente < 1) {
        int32_t numero = 0;
        std::string descrizione;
        const std::string ultimo = UltimoSavegame(numero, descrizione);
        SavegameBin dati;
        if (!ultimo.empty() && LeggiSavegameCache(ultimo, dati)) {
            LivelloPrecedente = LeggiValore(dati, OffsetLivelloSavegame, 1);
            StampaLog("WARNING: missing 'previous_level'. Use as previous_level the level used in last savegame: " +
                      VerificaFileSavegame(ultimo));
        } else {
            StampaLog("WARNING: missing 'previous_level' and missing savegames in trle folder: set as current level "
                      "the first level: " + NomeLivello(1));
            LivelloPrecedente = 1;
        }
    }
    StampaLog("Force as current level the previous level: " + NomeLivello(LivelloPrecedente));
    LivelloCorrente = LivelloPrecedente;
}

// The disabled records whose anti-trigger track plays now, in table order.
std::vector<size_t> AntiTriggerSuonanti() {
    std::vector<size_t> indici;
    if (HaBit(ModificheAvvio, NoAntiTrigger)) return indici;
    // The first record not bound to a track is visited too.
    const size_t fine = std::min(NumTriggerCd() + 1, NumTriggerCaricati());
    for (size_t i = 0; i < fine; ++i) {
        const MediaTrigger& media = ListaMedia[i];
        if (HaBit(media.Options, Disabled) && HaBit(media.Options, AntiTrigger) &&
            IsFileOccupato(media.AntiTriggerCd, FileTracciaCd, false))
            indici.push_back(i);
    }
    return indici;
}

void AbilitaAntiTrigger() {
    for (size_t i : AntiTriggerSuonanti()) {
        MediaTrigger& media = ListaMedia[i];
        TogliBit(media.Options, Disabled);
        TogliBit(media.Options, AlreadyShown);
        StampaLog("Detected anti-trigger for media code " + std::to_string(media.MediaCode) + ":  Enabled media");
        TrattieniMovieSenzaCodec(i);
    }
}

// The triggers of the track and the current level, in table order, each
// record's marks given by <opzioni>(i).
template <class Opzioni>
std::vector<int32_t> SelezioneTrigger(int32_t cd, int16_t azione, Opzioni opzioni) {
    std::vector<int32_t> scelti;
    const size_t fine = NumTriggerCd();
    for (size_t i = 0; i < fine; ++i) {
        const MediaTrigger& media = ListaMedia[i];
        const int32_t segni = opzioni(i);
        if (HaBit(segni, Disabled) || HaBit(segni, AlreadyShown)) continue;
        if (media.TriggerCd != cd) continue;
        if (media.Level != QualsiasiLivello && media.Level != LivelloCorrente) continue;
        if (HaBit(segni, RequiresAction) && !azione) continue;
        scelti.push_back(static_cast<int32_t>(i));
    }
    return scelti;
}

int32_t OpzioniInTabella(size_t i) { return ListaMedia[i].Options; }

// A record's marks as the tick's passes will leave them, for a look that
// only looks.
struct Segni {
    int32_t TriggerCd;
    int32_t Options;
    int32_t MediaCode;
};

// The track the game plays now: the tick takes the logger's next one.
int32_t CdDelGioco() {
    if (!LoggerAttivo()) return CdInCorsoSenzaLogger();
    return GetActiveCDFromBuffer();
}

// The tracks the tick's next passes will take, in order, left in the buffer:
// the logger's whole list, one a pass. The logger puts the track playing in
// again whenever the list is empty, so a new track may wait behind it.
std::vector<int32_t> CdInArrivo() {
    if (!LoggerAttivo()) return {CdInCorsoSenzaLogger()};
    LeggiLogger();
    if (TotCdBuffer == 0 || BufferCd.empty()) return {StrutturaLogger.CdTrack};
    return BufferCd;
}

int16_t AzioneDelGioco() { return TastoAzioneAttivo() ? -1 : 0; }

// The level the tick sets right: the logger names another, or the title
// level goes on with a track that is not the titles'.
bool LivelloDaCorreggere(int32_t cd) {
    if (LoggerAttivo()) return StrutturaLogger.Livello != -1 && StrutturaLogger.Livello != LivelloCorrente;
    return LivelloCorrente == 0 && cd != -1 && cd != CdTitoli;
}

// The guardian's no-saving zone is checked at a change to that track.
bool StopSalvataggioDovuto(int32_t cd) {
    return !HaBit(StatoGioco, NoInheritSave) && NumCdGuardian > 0 && MediaStopSave != -1 && MediaStopSave != cd;
}

// A track an alert media of this level is bound to: every pass chooses its
// triggers again, as if the track had just begun.
bool CdDiAlert(int32_t cd) {
    for (int32_t i = 0; i < NumCdAlert && static_cast<size_t>(i) < ListaCdAlert.size(); ++i) {
        const CdLivello& alert = ListaCdAlert[static_cast<size_t>(i)];
        if (alert.Cd == cd && (alert.Livello == QualsiasiLivello || alert.Livello == LivelloCorrente)) return true;
    }
    return false;
}

bool MediaTriggerInUso() { return HeaderMcf.TriggerCount != 0 && HaBit(ModificheAvvio, MediaTriggerAttivi); }

// The tick's list being performed: a look between a loop's rounds counts
// its media as the list leaves them, shown, and leaves out those never
// marked unless another track comes first, since cutting the loop would
// only start its own list again. (The logger's list never holds one track
// twice in a row, so "another" is never the game's own track repeated.)
std::vector<int32_t> ListaDelPassaggio;

void EseguiTriggerScelti(const std::vector<int32_t>& scelti) {
    std::string codici;
    bool conAzione = false;
    for (int32_t indice : scelti) {
        const MediaTrigger& media = ListaMedia[static_cast<size_t>(indice)];
        if (!codici.empty()) codici += ", ";
        codici += std::to_string(media.MediaCode);
        conAzione = conAzione || HaBit(media.Options, RequiresAction);
    }
    StampaLog("EseguiListMedia() for media codes: " + codici);
    if (conAzione) {
        StampaLog("Sound for media with action");
        SuonaEffetto(0, false, false);
        StampaLog("Media required action: Wait silent keyboard");
        AttendiTastieraSilenziosa();
        StampaLog("Keyboard is silent");
    }
    CambiaTabulatoreLog(1);
    InitGlobalSequence();
    bool TestError = false;
    ListaDelPassaggio = scelti;
    struct Fine {
        ~Fine() { ListaDelPassaggio.clear(); }
    } fine;
    const bool esito = EseguiListaMedia(scelti, static_cast<int32_t>(scelti.size()), TestError);
    StampaLog(std::string("Exit from EseguiListaMedia() with value = ") + VeroFalso(esito) +
              "  TestError=" + VeroFalso(TestError));
    CambiaTabulatoreLog(-1);
}

// The working records the pass polls: none in stand-by.
std::vector<int32_t> WorkingDelPassaggio() {
    std::vector<int32_t> indici;
    if (HaBit(StatoSequenza, StandByAttivo)) return indici;
    for (int32_t i = 0; i < NumMediaWorking && static_cast<size_t>(i) < ListaMediaWorking.size(); ++i) {
        const int32_t indice = ListaMediaWorking[static_cast<size_t>(i)];
        if (indice >= 0 && static_cast<size_t>(indice) < ListaMedia.size()) indici.push_back(indice);
    }
    return indici;
}

// A working record keeps its mark while enabled and, when bound to its
// track's sound, while the game plays that track.
bool WorkingValido(const MediaTrigger& media, int32_t cd) {
    return !HaBit(media.Options, Disabled) && !(HaBit(media.Options, WhileCdSounds) && cd != media.TriggerCd);
}

// The working record the pass is polling: a look between the rounds of a
// loop it performs leaves it out.
int32_t WorkingInCorso = -1;

void MediaWorking() {
    for (int32_t indice : WorkingDelPassaggio()) {
        MediaTrigger& media = ListaMedia[static_cast<size_t>(indice)];
        if (!WorkingValido(media, CdCorrente)) {
            if (HaBit(media.Options, Working))
                StampaLog("Disabled Working flag for media code =" + std::to_string(media.MediaCode) +
                          " (Active mode: only WHILE cd track is sounding)");
            TogliBit(media.Options, Working);
        }
        if (HaBit(media.Options, Working)) {
            CambiaTabulatoreLog(1);
            bool BreakEscape = false;
            struct InCorso {
                int32_t prima = WorkingInCorso;
                ~InCorso() { WorkingInCorso = prima; }
            } inCorso;
            WorkingInCorso = indice;
            EseguiWorkingMedia(indice, BreakEscape);
            CambiaTabulatoreLog(-1);
        }
    }
}

void Passaggio() {
    DisabilitaTimerPrincipale();
    RiduciPrioritaGioco(false);
    const uint32_t adesso = ClockTick();
    if (TickUltimoTimer > 0 && adesso - static_cast<uint32_t>(TickUltimoTimer) >= RitardoMassimoTimer)
        StampaLog("WARNING: too high delay between timer calls: " +
                  std::to_string(adesso - static_cast<uint32_t>(TickUltimoTimer)) + " m.s.");
    LeggiLogger();

    if (AttesaCaricamentoIniziale && !PrimoCaricamento()) return;

    ControllaModoVideo();

    if (LoggerChiuso && RichiestaAbort()) {
        StampaLog("WARNING: Scrivane has been terminated. Close tomb raider");
        ChiudiGioco();
        return;
    }

    if (!MediaTriggerInUso()) return;
    bool interrotto = false;
    if (AnalisiGameProgress(interrotto, -1, false) == EsitoTitoli) {
        if (LoggerAttivo()) return;
        AttesaFaseTitoli();
    }

    std::string nessuno;
    CatturaImageClipboard(nessuno);
    LeggiLogger();

    TastoAzionePrecedente = TastoAzioneCorrente;
    TastoAzioneCorrente = AzioneDelGioco();
    CdPrecedente = CdCorrente;
    CdCorrente = CdDelGioco();
    bool cambiato = (TastoAzioneCorrente != 0) != (TastoAzionePrecedente != 0) || CdCorrente != CdPrecedente;
    if (cambiato && LogAbilitato)
        StampaLog("Current_Cd=" + std::to_string(CdCorrente) + " Current_Action=" + VeroFalso(TastoAzioneCorrente) +
                  "  Previous_Cd=" + std::to_string(CdPrecedente) +
                  "  Previous_Action=" + VeroFalso(TastoAzionePrecedente) +
                  "  Current_Level=" + NomeLivello(LivelloCorrente) +
                  "  Previous_Level=" + NomeLivello(LivelloPrecedente));
    if (LivelloDaCorreggere(CdCorrente)) {
        if (LoggerAttivo()) {
            StampaLog("WARNING: level was wrong");
            LivelloInCaricamento(StrutturaLogger.Livello);
        } else {
            LivelloDaTitoloMuto();
            cambiato = true;
        }
    }

    if (CdCorrente == CdTitoli) {
        StampaLog("Title phase");
        return;
    }
    if (!cambiato && CdDiAlert(CdCorrente)) {
        cambiato = true;
        StampaLog("Enable check media trigger because current cd is used for alert media");
    }
    AbilitaLogDaTastiera();
    if (cambiato && StopSalvataggioDovuto(CdCorrente)) ControllaStopSalvataggio();
    AbilitaAntiTrigger();
    if (cambiato) {
        FineTriggerCd(CdCorrente);
        if (CdCorrente != -1) {
            const std::vector<int32_t> scelti = SelezioneTrigger(CdCorrente, TastoAzioneCorrente, OpzioniInTabella);
            if (!scelti.empty()) EseguiTriggerScelti(scelti);
        }
    }
    MediaWorking();
}

void FinePassaggio() {
    AbilitaTimerPrincipale();
    RipristinaPrioritaGioco(false);
    TickUltimoTimer = static_cast<int32_t>(ClockTick());
}

}  // namespace

void GestioneTriggerCD() {
    try {
        Passaggio();
    } catch (const std::exception& e) {
        StampaLog(std::string("ERROR in GestioneTriggerCD() abort game: ") + e.what(), true);
        ChiudiGioco();
    } catch (...) {
        StampaLog("ERROR in GestioneTriggerCD() abort game: unknown error", true);
        ChiudiGioco();
    }
    FinePassaggio();
}

std::string PassaggioTraSeguiti() {
    if (IsPreviewMode() || AttesaCaricamentoIniziale) return "";
    LeggiLogger();
    if (!RichiestaAbort()) return "the game has ended";
    if (LoggerChiuso) return "Scrivane has been terminated";
    if (!MediaTriggerInUso()) return "";
    std::string lavoro = GiocoDaSeguire();
    if (!lavoro.empty()) return lavoro;
    // Nothing the tick compares is moved: its next passes see the changes,
    // each track as they will take it. A change that asks the tick for
    // nothing waits for it (an alert leaves the track at -1, so that its
    // own track counts as a new start).
    const int16_t azione = AzioneDelGioco();
    const std::vector<int32_t> arrivo = CdInArrivo();
    // Each pass of a new track makes the shown media of the others ready
    // again before it chooses: a track shown before may come back due.
    std::vector<Segni> segni;
    segni.reserve(ListaMedia.size());
    for (const MediaTrigger& media : ListaMedia) segni.push_back({media.TriggerCd, media.Options, media.MediaCode});
    // A media whose show is under way, and every media of the pass's list,
    // is marked shown before the next pass: only a pass of another track
    // makes it ready again.
    const auto nellaLista = [](size_t i) {
        return std::find(ListaDelPassaggio.begin(), ListaDelPassaggio.end(), static_cast<int32_t>(i)) !=
               ListaDelPassaggio.end();
    };
    for (size_t i = 0; i < segni.size(); ++i)
        if (MostraInCorso(i) || (nellaLista(i) && SegnaComeMostrato(ListaMedia[i])))
            ImpostaBit(segni[i].Options, AlreadyShown);
    int32_t prima = CdCorrente;
    bool altraPrima = false;
    for (const int32_t cd : arrivo) {
        if (LivelloDaCorreggere(cd)) return "the level changed";
        const bool uguale = cd == prima && (azione != 0) == (TastoAzioneCorrente != 0) && !CdDiAlert(cd);
        prima = cd;
        const bool dopoAltra = altraPrima;
        altraPrima = altraPrima || cd != CdCorrente;
        // The title track's media wait for a level, as the pass does.
        if (uguale || cd == CdTitoli) continue;
        FineTriggerCdSu(segni, cd, [](const std::string&) {});
        std::vector<int32_t> dovuti =
            SelezioneTrigger(cd, azione, [&segni](size_t i) { return segni[i].Options; });
        // One never marked, chosen again with no other track between, would
        // only start its own list again.
        std::erase_if(dovuti, [&nellaLista, dopoAltra](int32_t i) {
            const size_t indice = static_cast<size_t>(i);
            return !dopoAltra && nellaLista(indice) && !SegnaComeMostrato(ListaMedia[indice]);
        });
        if (cd != -1 && !dovuti.empty()) return "media of CD track " + std::to_string(cd) + " are due";
        if (StopSalvataggioDovuto(cd)) return "the no-saving zone is to be checked at CD track " + std::to_string(cd);
    }
    // Each pass does these, whatever changed, on its own track, which also
    // decides whether a working media bound to a track keeps its mark. The
    // one due to do them is the pass the loop runs in (once it has ended,
    // on the track it has read or is about to read) or the next one: either
    // track counts. The titles' pass does neither. A movie held for its
    // missing codec stays off when its anti-trigger enables it.
    const int32_t prossimo = arrivo.empty() ? CdCorrente : arrivo.front();
    if (CdCorrente == CdTitoli && prossimo == CdTitoli) return "";
    for (size_t i : AntiTriggerSuonanti()) {
        const MediaTrigger& media = ListaMedia[i];
        if (!MovieSenzaCodecNellaRun(media.MediaCode))
            return "the anti-trigger track " + std::to_string(media.AntiTriggerCd) + " plays";
    }
    for (int32_t indice : WorkingDelPassaggio()) {
        const MediaTrigger& media = ListaMedia[static_cast<size_t>(indice)];
        if (indice == WorkingInCorso || !HaBit(media.Options, Working) ||
            !(WorkingValido(media, CdCorrente) || WorkingValido(media, prossimo)))
            continue;
        if (TastoCaldoGiu(indice)) return "the hot key of media code " + std::to_string(media.MediaCode) + " is held";
        if (MovimentiVisti(indice))
            return "the movements of media code " + std::to_string(media.MediaCode) + " are seen";
    }
    return "";
}

bool ControllaFineGioco() {
    if (!TimerAbilitato) return false;
    {
        // The end of the run below shares nothing.
        PassaggioCondiviso passaggio;
        if (RichiestaAbort()) {
            GestioneTriggerCD();
            return false;
        }
    }
    StampaLog("Tomb Raider program is terminated");
    StampaLog("EndGameConfig()");
    CambiaTabulatoreLog(1);
    EndGameConfig();
    CambiaTabulatoreLog(-1);
    return true;
}

