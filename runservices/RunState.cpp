/*
 * Holds the globals that only the game run uses, and the switches of the main tick's timer.
 * AzzeraStatoRun puts both these and the shared globals of core/SharedState.h back to where a new
 * run starts, key capture included.
 */
#include "runservices/RunState.h"

#include "core/MediaLog.h"
#include "runservices/CheatCapture.h"
#include "runservices/GameFocus.h"
#include "runservices/KeyboardHook.h"

bool TimerAbilitato = false;
bool FineRunRichiesta = false;
bool AggiornaCacheRichiesto = true;
bool AttesaCaricamentoIniziale = false;
int32_t TickAvvioGioco = 0;
uint32_t TickFineCaricamento = 0;

int32_t CdAvvioAlert = -1;
uint32_t TickInizioInventario = 0;
int32_t CodeAlertCorrente = -1;
int32_t TimeAlertCorrente = 0;
int32_t CodeAlertCaricato = -1;
int32_t TimeAlertCaricato = 0;

void* FinestraGioco = nullptr;
Rettangolo RettClientGioco;
int32_t OpzioniGioco = 0;
int32_t TombSchermoX = 0, TombSchermoY = 0;
bool TaskBarAutoNascosta = false;

void AbilitaTimerPrincipale() { TimerAbilitato = true; }

void DisabilitaTimerPrincipale() { TimerAbilitato = false; }

bool IsPreviewMode() { return FuoriGioco; }

// Resets only the globals listed here. The alert codes and times, CdAvvioAlert,
// TickFineCaricamento, AggiornaCacheRichiesto and the requested screen size keep their values from
// one run to the next.
void AzzeraStatoRun() {
    BoxErroriSospesi = false;
    NessunBox = false;
    CdCorrente = -1;
    CdPrecedente = -1;
    TastoAzioneCorrente = 0;
    TastoAzionePrecedente = 0;
    FuoriGioco = false;
    FinestraSplash = -1;
    FinestraMediaTitoli = -1;
    CdTitoli = -1;
    LivelloCorrente = -2;
    LivelloPrecedente = 0;
    ModificheAvvio = 0;
    StatoGioco = 0;
    FineRunRichiesta = false;
    OpzioniGioco = 0;
    ProcessoGioco = InfoProcesso{};
    FinestraGioco = nullptr;
    TickUltimoTimer = 0;
    IndiceEmailFinale = -1;
    // The suspensions of the hook belong to the media of a run.
    SospensioniHook = 0;
    HookSospesoStandBy = false;
    HookTastieraChiuso = false;
    AzzeraCatturaTasti();
}

int32_t LarghezzaRichiesta = 0, AltezzaRichiesta = 0;
