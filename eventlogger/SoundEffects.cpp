/*
 * Plays the logger's sound effects through DirectSound. Each OggettoSuono keeps its loaded .wav
 * image and one or more static buffers filled from it. GetFreeSoundBuffer picks among those
 * buffers in turn and refills a lost buffer from the kept samples. Loading is lazy: PreparaSuoni
 * records the window and the folder, and the first command that calls CaricaSuoniSeServe opens the
 * device and loads effect0.wav to effect11.wav. The special sound is one object, replaced only
 * when a different path is asked for, and FreeAllSounds releases everything together with the
 * device.
 */
#include "eventlogger/SoundEffects.h"

#include <mmsystem.h>
#include <dsound.h>

#include <cstdio>
#include <cstring>

#include "eventlogger/LoggerLog.h"

IDirectSound* OggettoDirectSound = nullptr;
OggettoSuono* Effetti[NumeroEffetti] = {};
OggettoSuono* SuonoSpeciale = nullptr;
std::string UltimoPercorsoSpeciale;
// LoadSoundEffects calls it with a null device GUID and no outer object, so it opens the default
// device.
HRESULT(WINAPI* ApriDispositivoSuono)(LPCGUID, IDirectSound**, IUnknown*) = DirectSoundCreate;

namespace {
// Set before loading starts, so a load that fails is not tried again on the next command; only
// PreparaSuoni clears it.
bool Caricati = false;
HWND FinestraSuoni = nullptr;
std::string CartellaSuoni;
// Fills the one %s of formato with testo; the 200 spare bytes hold the rest of the line, and
// snprintf cuts off anything beyond them.
std::string Formato(const char* formato, const std::string& testo) {
    std::vector<char> riga(testo.size() + 200);
    std::snprintf(riga.data(), riga.size(), formato, testo.c_str());
    return riga.data();
}
}  // namespace

bool FillSoundBuffer(IDirectSoundBuffer* buffer, const uint8_t* dati, uint32_t dimensione) {
    if (!buffer || !dati) return false;
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // Locks exactly dimensione bytes from offset 0, and each region's copy is clamped so at most
    // dimensione bytes are read from dati. For 1000 bytes with regions of 800 and 300, it copies
    // 800 and then 200.
    if (FAILED(buffer->Lock(0, dimensione, &p1, &n1, &p2, &n2, 0))) return false;
    if (n1 > dimensione) n1 = dimensione;
    std::memcpy(p1, dati, n1);
    if (p2 && n2 > dimensione - n1) n2 = dimensione - n1;
    if (p2) std::memcpy(p2, dati + n1, n2);
    buffer->Unlock(p1, n1, p2, n2);
    return true;
}

IDirectSoundBuffer* CreateSoundBuffer(IDirectSound* ds, const std::string& percorso) {
    std::vector<uint8_t> immagine;
    FormatoWav formato;
    const uint8_t* dati = nullptr;
    uint32_t dimensione = 0;
    // A file with no samples gives no buffer.
    if (!ds || !LoadWavFile(percorso, immagine, formato, dati, dimensione) || dimensione == 0) return nullptr;
    WAVEFORMATEX wf{};
    wf.wFormatTag = formato.FormatTag;
    wf.nChannels = formato.Channels;
    wf.nSamplesPerSec = formato.SamplesPerSec;
    wf.nAvgBytesPerSec = formato.AvgBytesPerSec;
    wf.nBlockAlign = formato.BlockAlign;
    wf.wBitsPerSample = formato.BitsPerSample;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
    desc.dwBufferBytes = dimensione;
    desc.lpwfxFormat = &wf;
    IDirectSoundBuffer* buffer = nullptr;
    if (FAILED(ds->CreateSoundBuffer(&desc, &buffer, nullptr)) || !buffer) return nullptr;
    // A buffer that cannot be filled is released here, so the caller gets either a filled buffer
    // or nullptr.
    if (!FillSoundBuffer(buffer, dati, dimensione)) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

bool ReloadSoundBuffer(IDirectSoundBuffer* buffer, const std::string& percorso) {
    std::vector<uint8_t> immagine;
    FormatoWav formato;
    const uint8_t* dati = nullptr;
    uint32_t dimensione = 0;
    if (!buffer || !LoadWavFile(percorso, immagine, formato, dati, dimensione)) return false;
    // Restore only gets back a lost buffer's memory; its samples must then be written again.
    if (FAILED(buffer->Restore())) return false;
    return FillSoundBuffer(buffer, dati, dimensione);
}

void FreeSoundObject(OggettoSuono* suono) {
    if (!suono) return;
    for (IDirectSoundBuffer* b : suono->Buffer)
        if (b) b->Release();
    delete suono;
}

OggettoSuono* CreateSound(IDirectSound* ds, const std::string& percorso, int quantiBuffer) {
    if (!ds) return nullptr;
    auto* suono = new OggettoSuono;
    FormatoWav formato;
    // The image stays in the object because Dati points into it and GetFreeSoundBuffer refills
    // lost buffers from it. CreateSoundBuffer below reads the file once more for the first buffer.
    if (!LoadWavFile(percorso, suono->Immagine, formato, suono->Dati, suono->Dimensione)) {
        delete suono;
        return nullptr;
    }
    // Zero or negative counts become one buffer.
    suono->NumeroBuffer = quantiBuffer < 1 ? 1 : quantiBuffer;
    IDirectSoundBuffer* primo = CreateSoundBuffer(ds, percorso);
    if (!primo) {
        delete suono;
        return nullptr;
    }
    suono->Buffer.push_back(primo);
    for (int i = 1; i < suono->NumeroBuffer; ++i) {
        IDirectSoundBuffer* copia = nullptr;
        // If duplication fails, a separately loaded buffer takes the copy's place; if both fail,
        // everything created so far is freed.
        if (FAILED(ds->DuplicateSoundBuffer(primo, &copia)) || !copia) copia = CreateSoundBuffer(ds, percorso);
        if (!copia) {
            FreeSoundObject(suono);
            return nullptr;
        }
        suono->Buffer.push_back(copia);
    }
    return suono;
}

IDirectSoundBuffer* GetFreeSoundBuffer(OggettoSuono* suono) {
    if (!suono || suono->Buffer.empty()) return nullptr;
    // Corrente is the buffer handed out last, so the next one is the least recently used. If that
    // one is also playing, it is stopped and rewound, and the oldest playback is cut off rather
    // than the new one refused.
    IDirectSoundBuffer* buffer = suono->Buffer[suono->Corrente];
    DWORD stato = 0;
    buffer->GetStatus(&stato);
    if (stato & DSBSTATUS_PLAYING) {
        // A lone buffer that is still playing is never interrupted: the request is dropped and
        // PlaySoundObject returns false.
        if (suono->NumeroBuffer == 1) return nullptr;
        suono->Corrente = (suono->Corrente + 1) % suono->NumeroBuffer;
        buffer = suono->Buffer[suono->Corrente];
        buffer->GetStatus(&stato);
        if (stato & DSBSTATUS_PLAYING) {
            buffer->Stop();
            buffer->SetCurrentPosition(0);
        }
    }
    // stato belongs to whichever buffer was chosen, so a lost buffer is restored and refilled from
    // Dati before it plays.
    if (stato & DSBSTATUS_BUFFERLOST) {
        if (FAILED(buffer->Restore()) || !FillSoundBuffer(buffer, suono->Dati, suono->Dimensione)) return nullptr;
    }
    return buffer;
}

bool PlaySoundObject(OggettoSuono* suono, uint32_t flag) {
    if (!suono) return false;
    // Looping plays only on objects with one buffer; any other object returns false without
    // playing.
    if ((flag & DSBPLAY_LOOPING) && suono->NumeroBuffer > 1) return false;
    IDirectSoundBuffer* buffer = GetFreeSoundBuffer(suono);
    if (!buffer) return false;
    buffer->SetCurrentPosition(0);
    return SUCCEEDED(buffer->Play(0, 0, flag));
}

bool StopSoundObject(OggettoSuono* suono) {
    if (!suono) return false;
    for (IDirectSoundBuffer* b : suono->Buffer) {
        b->Stop();
        b->SetCurrentPosition(0);
    }
    return true;
}

void PreparaSuoni(HWND finestra, const std::string& cartella) {
    FinestraSuoni = finestra;
    CartellaSuoni = cartella;
    // Only marks the sounds as unloaded; sounds already loaded are not freed here.
    Caricati = false;
}

bool SuoniCaricati() { return Caricati; }

void CaricaSuoniSeServe() {
    // Does nothing before PreparaSuoni has given a window, and nothing after FreeAllSounds has
    // cleared it.
    if (Caricati || !FinestraSuoni) return;
    Caricati = true;
    LoadSoundEffects(FinestraSuoni, CartellaSuoni);
}

bool LoadSoundEffects(HWND finestra, const std::string& cartella) {
    // Forgetting the last path makes the next special-sound command load its file anew.
    SuonoSpeciale = nullptr;
    UltimoPercorsoSpeciale.clear();
    LogWrite("Load sound effects");
    if (FAILED(ApriDispositivoSuono(nullptr, &OggettoDirectSound, nullptr)) || !OggettoDirectSound) {
        OggettoDirectSound = nullptr;
        LogWrite("ERROR truing to create DirectSound object");
        return false;
    }
    // On failure the device is released and left null, so CreateSound refuses every later load.
    if (FAILED(OggettoDirectSound->SetCooperativeLevel(finestra, DSSCL_NORMAL))) {
        LogWrite("ERROR trying to set coperative level for direct sound object");
        OggettoDirectSound->Release();
        OggettoDirectSound = nullptr;
        return false;
    }
    for (int i = 0; i < NumeroEffetti; ++i) {
        const std::string percorso = cartella + "\\effect" + std::to_string(i) + ".wav";
        // One buffer each, so an effect still playing is not restarted by another command. A
        // missing file leaves its slot null, and commands for that slot play nothing.
        Effetti[i] = CreateSound(OggettoDirectSound, percorso, 1);
        if (!Effetti[i]) LogWrite(Formato("Error loading sound: %s", percorso));
    }
    // Returns true once the device is open, even when some effects failed to load.
    return true;
}

void FreeAllSounds() {
    for (OggettoSuono*& e : Effetti) {
        FreeSoundObject(e);
        e = nullptr;
    }
    FreeSoundObject(SuonoSpeciale);
    SuonoSpeciale = nullptr;
    if (OggettoDirectSound) OggettoDirectSound->Release();
    OggettoDirectSound = nullptr;
    // With no window, CaricaSuoniSeServe does not reopen the device until PreparaSuoni is called
    // again.
    FinestraSuoni = nullptr;
}

void ComandoEffetto(int32_t numero) {
    CaricaSuoniSeServe();
    // Effects are numbered 0 to 11; a number such as 12 or -1 is only logged.
    if (numero < 0 || numero >= NumeroEffetti) {
        char riga[100];
        std::snprintf(riga, sizeof riga, "ERROR: sound effect number to play out of range: %ld",
                      static_cast<long>(numero));
        LogWrite(riga);
        return;
    }
    PlaySoundObject(Effetti[numero], 0);
}

void ComandoFermaSuoni() {
    for (OggettoSuono* e : Effetti) StopSoundObject(e);
    StopSoundObject(SuonoSpeciale);
}

void ComandoSuonoSpeciale(const std::string& percorso, bool ciclo) {
    CaricaSuoniSeServe();
    LogWrite(Formato("Play special sound:%s", percorso));
    // The same path reuses the loaded object even when its load failed, so a missing file is not
    // tried again until another path comes in between.
    if (percorso != UltimoPercorsoSpeciale) {
        StopSoundObject(SuonoSpeciale);
        FreeSoundObject(SuonoSpeciale);
        // One buffer, so the looping flag below is accepted.
        SuonoSpeciale = CreateSound(OggettoDirectSound, percorso, 1);
        UltimoPercorsoSpeciale = percorso;
    } else {
        LogWrite("Already loaded!");
    }
    if (SuonoSpeciale)
        PlaySoundObject(SuonoSpeciale, ciclo ? DSBPLAY_LOOPING : 0);
    else
        LogWrite("Error trying to load special sound");
}
