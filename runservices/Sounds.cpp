/*
 * Turns the media's sound requests into logger commands when the logger can play them, and into
 * beep patterns through EmettiTono otherwise. SuonaEffetto, unless forced, and the patterns
 * BeepSuono1, 2 and 9 obey the sound flag of the text format being performed. For a background
 * .wav, the path is written into the logger's shared view before the play command is sent.
 * ComandiSuonoSfondo and SuonoCorrente record each play and stop, so callers can tell that a sound
 * was cut or may still be running.
 */
#include "runservices/Sounds.h"

#include <windows.h>

#include <cmath>
#include <cstring>

#include "core/FileUtils.h"
#include "core/MediaExtraction.h"
#include "core/MediaConfig.h"
#include "core/MediaLog.h"
#include "core/MediaTrigger.h"
#include "core/TextUtils.h"
#include "core/Utf8Text.h"
#include "eventlogger/LoggerProtocol.h"
#include "runservices/LoggerClient.h"
#include "runservices/RunState.h"
#include "platform/Clock.h"
#include "platform/WaveChunks.h"

namespace {

// While the entry point is not found, each call tries LoadLibraryA again, and with no library or
// no export the tone is skipped. Once the entry point is found, the pointer is cached and the
// module stays loaded.
void TonoDaLibreria(int32_t frequenza, int32_t durata) {
    using Funzione = void(__stdcall*)(long, long);
    // Looked for again until found: the library may be installed after the
    // first beep was asked for.
    static Funzione tono = nullptr;
    if (!tono) {
        if (HMODULE libreria = LoadLibraryA("Tonvell.dll"))
            tono = reinterpret_cast<Funzione>(reinterpret_cast<void*>(GetProcAddress(libreria, "Tonvell")));
    }
    if (tono) tono(frequenza, durata);
}

// The sound flag of the text format being performed.
bool FlagSuonoFormato() { return (FormatoTestoCorrente.Flags & 0x1) != 0; }

// The wait that follows an effect sent to the logger, indexed by effect number; an entry of 0
// (effects 4 and 11) means no wait.
constexpr int32_t AttesaDopoComando[NumeroEffettiSonori] = {200, 4, 500, 30, 0, 20, 50, 50, 100, 110, 210, 0};

void SetteBeep() {
    for (int32_t f : {1300, 1270, 1210, 1120, 1000, 850, 670}) SuonaBeep(f, 30);
}

}  // namespace

void (*EmettiTono)(int32_t frequenza, int32_t durata) = TonoDaLibreria;

// On SistemaNT durations shrink to two thirds, rounded: 30 gives 20, 200 gives 133, and both 1 and
// 2 give 1.
void SuonaBeep(int32_t frequenza, int32_t durata) {
    if (IsVersione14()) return;
    if (SistemaNT) durata = static_cast<int32_t>(std::nearbyint(durata * 2.0 / 3.0));
    EmettiTono(frequenza, durata);
}

void BeepSuono1() {
    if (!FlagSuonoFormato()) return;
    SuonaBeep(100, 2);
    SuonaBeep(500, 1);
    SuonaBeep(300, 1);
}

void BeepSuono2() {
    if (FlagSuonoFormato())
        SetteBeep();
    else
        ClockSleep(210);
}

void BeepSuono9() {
    if (!FlagSuonoFormato()) {
        ClockSleep(110);
        return;
    }
    // Eleven beeps of 10, falling from 1200. The first is 1200-5=1195; the next is 1190.5, which
    // rounds to 1190 because the default mode sends halves to even; the last is 1170. The pause of
    // 110 above lasts as long as the eleven beeps.
    double f = 1200;
    for (int i = 10; i >= 0; --i) {
        f = std::nearbyint(f - i / 2.0);
        SuonaBeep(static_cast<int32_t>(f), 10);
    }
}

void BeepSuono10() { SetteBeep(); }

// Through the logger any number is sent, but a wait follows only for an in-range number with a
// positive entry. Played locally, numbers 4, 11 and any out-of-range number produce no sound.
void SuonaEffetto(int32_t numero, bool forza, bool attendi) {
    if (!forza && !FlagSuonoFormato()) return;
    if (SuoniLoggerUsabili()) {
        InviaComandoLogger(CmdPlayEffect, numero);
        if (attendi && numero >= 0 && numero < NumeroEffettiSonori && AttesaDopoComando[numero] > 0)
            ClockSleep(static_cast<uint32_t>(AttesaDopoComando[numero]));
        return;
    }
    switch (numero) {
        case 0: SuonaBeep(200, 200); break;
        case 1: BeepSuono1(); break;
        case 2: BeepSuono2(); break;
        case 3: SuonaBeep(600, 30); break;
        case 5: SuonaBeep(400, 20); break;
        case 6: SuonaBeep(150, 50); break;
        case 7: SuonaBeep(300, 50); break;
        case 8: SuonaBeep(200, 100); break;
        case 9: BeepSuono9(); break;
        case 10: BeepSuono10(); break;
        default: break;
    }
}

namespace {
uint32_t ComandiSuonoSfondo = 0;

// The background sound last asked for: whether it can still be playing.
struct {
    bool chiesto = false;
    bool finisce = false;  // not looped, and its length is known
    uint32_t inizio = 0;
    uint32_t durata = 0;
} SuonoCorrente;

// A length the samples' format gives, read only for a sound that can end
// and is short enough to read at once (a jingle): a larger one counts as
// still playing, which at worst plays it again.
bool DurataSuono(const std::string& file, uint32_t& durata) {
    std::string immagine;
    if (!LeggiFileIntero(file, immagine, 2 * 1024 * 1024)) return false;
    FormatoWav formato;
    const uint8_t* dati = nullptr;
    uint32_t dimensione = 0;
    if (!ParseWaveChunks(reinterpret_cast<const uint8_t*>(immagine.data()), immagine.size(), formato, dati,
                         dimensione) ||
        formato.AvgBytesPerSec == 0)
        return false;
    durata = DurataWavMs(formato, dimensione);
    return true;
}
}  // namespace

uint32_t CambiSuonoSfondo() { return ComandiSuonoSfondo; }

// A looped sound, or one whose length could not be read, counts as playing until FermaSuono or the
// next SuonoSfondo.
bool SuonoSfondoInCorso() {
    if (!SuonoCorrente.chiesto) return false;
    return !SuonoCorrente.finisce || ClockTick() - SuonoCorrente.inizio < SuonoCorrente.durata;
}

void FermaSuono() {
    if (!LoggerAttivo()) return;
    ++ComandiSuonoSfondo;
    SuonoCorrente.chiesto = false;
    InviaComandoLogger(CmdStopSounds, 0);
}

void SuonoSfondo(const std::string& percorso, bool ciclo) {
    if (!LoggerAttivo()) return;
    bool temporaneo = false;
    const std::string trovato = EstraiFileMedia(percorso, temporaneo, true, false);
    // Each rejection logs and returns before the counter or SuonoCorrente changes; a missing
    // ViewLogger returns silently at the same point.
    if (trovato.empty()) {
        StampaLog("ERROR: not found file for background sound: " + AnsiDaUtf8(NomeFileDaPercorso(percorso)), true);
        return;
    }
    if (!UgualeSenzaCaso(EstensioneFile(trovato), ".wav")) {
        StampaLog("ERROR: file for background sound is not in wave format: " + trovato, true);
        return;
    }
    // The field holds 255 bytes: a longer path would name another file.
    if (trovato.size() > DimensioneSpecialSound - 2) {
        StampaLog("ERROR: path of background sound too long: " + trovato, true);
        return;
    }
    if (!ViewLogger) return;
    char campo[DimensioneSpecialSound - 1];
    // Spaces fill the field, then the path with its NUL is copied over its start, so the
    // terminator follows the path and spaces fill the rest.
    std::memset(campo, ' ', sizeof campo);
    std::memcpy(campo, trovato.c_str(), trovato.size() + 1);
    std::memcpy(ViewLogger->SpecialSoundPath, campo, sizeof campo);
    ++ComandiSuonoSfondo;
    SuonoCorrente.chiesto = true;
    SuonoCorrente.finisce = !ciclo && DurataSuono(trovato, SuonoCorrente.durata);
    SuonoCorrente.inizio = ClockTick();
    InviaComandoLogger(CmdPlaySpecialSound, ciclo ? 1 : 0);
}
