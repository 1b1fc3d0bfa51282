// Scrivane as it ships, but with a sound device of its own: opening it
// waits until the named event "ScrivaneSuono_<process id>" is set (at most
// a minute), so that a test sees what of the logger waits on the device; it
// then plays nothing and appends one line to suono_log.txt in the current
// folder for each opening ("open") and each buffer played ("play <bytes>").
// Wine's virtual display has no audio device to hear.
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cstdio>
#include <string>
#include <vector>

#include "eventlogger/LoggerProgram.h"
#include "eventlogger/SoundEffects.h"

namespace {

void Annota(const std::string& riga) {
    FILE* f = std::fopen("suono_log.txt", "ab");
    if (!f) return;
    std::fprintf(f, "%s\n", riga.c_str());
    std::fclose(f);
}

class BufferFinto : public IDirectSoundBuffer {
public:
    explicit BufferFinto(DWORD dimensione) : Dati(dimensione) {}
    STDMETHOD(QueryInterface)(REFIID, void**) override { return E_NOINTERFACE; }
    STDMETHOD_(ULONG, AddRef)() override { return ++Riferimenti; }
    STDMETHOD_(ULONG, Release)() override {
        const ULONG n = --Riferimenti;
        if (n == 0) delete this;
        return n;
    }
    STDMETHOD(GetCaps)(LPDSBCAPS) override { return E_NOTIMPL; }
    STDMETHOD(GetCurrentPosition)(LPDWORD, LPDWORD) override { return E_NOTIMPL; }
    STDMETHOD(GetFormat)(LPWAVEFORMATEX, DWORD, LPDWORD) override { return E_NOTIMPL; }
    STDMETHOD(GetVolume)(LPLONG) override { return E_NOTIMPL; }
    STDMETHOD(GetPan)(LPLONG) override { return E_NOTIMPL; }
    STDMETHOD(GetFrequency)(LPDWORD) override { return E_NOTIMPL; }
    // A sound ends at once: every request plays.
    STDMETHOD(GetStatus)(LPDWORD stato) override {
        *stato = 0;
        return DS_OK;
    }
    STDMETHOD(Initialize)(LPDIRECTSOUND, LPCDSBUFFERDESC) override { return DSERR_ALREADYINITIALIZED; }
    STDMETHOD(Lock)(DWORD, DWORD, LPVOID* p1, LPDWORD n1, LPVOID* p2, LPDWORD n2, DWORD) override {
        *p1 = Dati.data();
        *n1 = static_cast<DWORD>(Dati.size());
        if (p2) *p2 = nullptr;
        if (n2) *n2 = 0;
        return DS_OK;
    }
    STDMETHOD(Play)(DWORD, DWORD, DWORD) override {
        Annota("play " + std::to_string(Dati.size()));
        return DS_OK;
    }
    STDMETHOD(SetCurrentPosition)(DWORD) override { return DS_OK; }
    STDMETHOD(SetFormat)(LPCWAVEFORMATEX) override { return E_NOTIMPL; }
    STDMETHOD(SetVolume)(LONG) override { return E_NOTIMPL; }
    STDMETHOD(SetPan)(LONG) override { return E_NOTIMPL; }
    STDMETHOD(SetFrequency)(DWORD) override { return E_NOTIMPL; }
    STDMETHOD(Stop)() override { return DS_OK; }
    STDMETHOD(Unlock)(LPVOID, DWORD, LPVOID, DWORD) override { return DS_OK; }
    STDMETHOD(Restore)() override { return DS_OK; }

private:
    std::vector<uint8_t> Dati;
    ULONG Riferimenti = 1;
};

class DispositivoFinto : public IDirectSound {
public:
    STDMETHOD(QueryInterface)(REFIID, void**) override { return E_NOINTERFACE; }
    STDMETHOD_(ULONG, AddRef)() override { return ++Riferimenti; }
    STDMETHOD_(ULONG, Release)() override {
        const ULONG n = --Riferimenti;
        if (n == 0) delete this;
        return n;
    }
    STDMETHOD(CreateSoundBuffer)(LPCDSBUFFERDESC desc, LPLPDIRECTSOUNDBUFFER buffer, IUnknown*) override {
        *buffer = new BufferFinto(desc->dwBufferBytes);
        return DS_OK;
    }
    STDMETHOD(GetCaps)(LPDSCAPS) override { return E_NOTIMPL; }
    STDMETHOD(DuplicateSoundBuffer)(LPDIRECTSOUNDBUFFER, LPLPDIRECTSOUNDBUFFER) override { return E_NOTIMPL; }
    STDMETHOD(SetCooperativeLevel)(HWND, DWORD) override { return DS_OK; }
    STDMETHOD(Compact)() override { return DS_OK; }
    STDMETHOD(GetSpeakerConfig)(LPDWORD) override { return E_NOTIMPL; }
    STDMETHOD(SetSpeakerConfig)(DWORD) override { return E_NOTIMPL; }
    STDMETHOD(Initialize)(LPCGUID) override { return DSERR_ALREADYINITIALIZED; }

private:
    ULONG Riferimenti = 1;
};

HRESULT WINAPI ApriDispositivoLento(LPCGUID, IDirectSound** ds, IUnknown*) {
    const std::string nome = "ScrivaneSuono_" + std::to_string(GetCurrentProcessId());
    HANDLE evento = CreateEventA(nullptr, TRUE, FALSE, nome.c_str());
    if (evento) {
        WaitForSingleObject(evento, 60000);
        CloseHandle(evento);
    }
    Annota("open");
    *ds = new DispositivoFinto;
    return DS_OK;
}

}  // namespace

int WINAPI WinMain(HINSTANCE istanza, HINSTANCE, LPSTR rigaComando, int) {
    ApriDispositivoSuono = ApriDispositivoLento;
    return LoggerWinMain(istanza, rigaComando);
}
