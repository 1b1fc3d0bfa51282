#include "platform/ImportazioniDifferite.h"

#include <windows.h>
#include <commdlg.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <dsound.h>
#include <msacm.h>
#include <objbase.h>
#include <olectl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <wininet.h>

#include <type_traits>

namespace {

// From the system folder only: by the first call the program may have
// changed its current folder, which an old system searches first.
HMODULE CaricaDiSistema(const char* libreria) {
    char percorso[MAX_PATH + 32] = {};
    const UINT n = GetSystemDirectoryA(percorso, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return nullptr;
    lstrcatA(percorso, "\\");
    lstrcatA(percorso, libreria);
    return LoadLibraryA(percorso);
}

template <typename F>
struct Differita;

// The first call through a slot: binds the function, leaves it in the slot
// for every later call, and makes this call.
template <typename R, typename... A>
struct Differita<R(WINAPI*)(A...)> {
    using Funzione = R(WINAPI*)(A...);
    template <Funzione* slot, const char* libreria, const char* nome, auto fallimento>
    static R WINAPI Prima(A... argomenti) {
        HMODULE modulo = CaricaDiSistema(libreria);
        const auto funzione = modulo ? reinterpret_cast<Funzione>(reinterpret_cast<void*>(GetProcAddress(modulo, nome))) : nullptr;
        if (!funzione) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R(fallimento);
        }
        *slot = funzione;
        return funzione(argomenti...);
    }
};

}  // namespace

// Each slot carries the name the compiler gives the import of <nome> (its
// stack bytes after '@'), so that the callers' calls read it; a header that
// declares the function without import calls it by its plain name, which
// jumps through the slot as an import library's own stub does.
#define DIFFERITA(libreria, nome, byte, fallimento)                                                            \
    namespace {                                                                                                \
    constexpr char Libreria_##nome[] = libreria;                                                               \
    constexpr char Nome_##nome[] = #nome;                                                                      \
    }                                                                                                          \
    extern decltype(&nome) Slot_##nome asm("__imp__" #nome "@" #byte);                                         \
    decltype(&nome) Slot_##nome =                                                                              \
        &Differita<decltype(&nome)>::Prima<&Slot_##nome, Libreria_##nome, Nome_##nome, fallimento>;             \
    asm(".text\n.globl _" #nome "@" #byte "\n_" #nome "@" #byte ":\n\tjmp *__imp__" #nome "@" #byte "\n");

DIFFERITA("ole32.dll", CoInitialize, 4, E_FAIL)
DIFFERITA("ole32.dll", CoUninitialize, 0, 0)
DIFFERITA("ole32.dll", CreateStreamOnHGlobal, 12, E_FAIL)
DIFFERITA("oleaut32.dll", OleLoadPicture, 20, E_FAIL)
DIFFERITA("shell32.dll", SHAppBarMessage, 8, 0)
DIFFERITA("shell32.dll", SHGetFolderPathA, 20, E_FAIL)
DIFFERITA("shell32.dll", ShellExecuteA, 24, nullptr)
DIFFERITA("comdlg32.dll", GetOpenFileNameA, 4, FALSE)
DIFFERITA("comdlg32.dll", GetSaveFileNameA, 4, FALSE)
DIFFERITA("wininet.dll", InternetAutodial, 8, FALSE)
DIFFERITA("msimg32.dll", TransparentBlt, 44, FALSE)
DIFFERITA("msacm32.dll", acmFormatSuggest, 20, MMSYSERR_ERROR)
DIFFERITA("msacm32.dll", acmStreamClose, 8, MMSYSERR_ERROR)
DIFFERITA("msacm32.dll", acmStreamConvert, 12, MMSYSERR_ERROR)
DIFFERITA("msacm32.dll", acmStreamOpen, 32, MMSYSERR_ERROR)
DIFFERITA("msacm32.dll", acmStreamPrepareHeader, 12, MMSYSERR_ERROR)
DIFFERITA("msacm32.dll", acmStreamSize, 16, MMSYSERR_ERROR)
DIFFERITA("msacm32.dll", acmStreamUnprepareHeader, 12, MMSYSERR_ERROR)
DIFFERITA("dsound.dll", DirectSoundCreate, 12, DSERR_GENERIC)
DIFFERITA("winmm.dll", joyGetPosEx, 8, MMSYSERR_NODRIVER)
DIFFERITA("winmm.dll", mciGetErrorStringA, 12, FALSE)
DIFFERITA("winmm.dll", mciSendStringA, 16, MCIERR_CANNOT_LOAD_DRIVER)
DIFFERITA("winmm.dll", waveOutClose, 4, MMSYSERR_NODRIVER)
DIFFERITA("winmm.dll", waveOutGetNumDevs, 0, 0)
DIFFERITA("winmm.dll", waveOutOpen, 24, MMSYSERR_NODRIVER)
DIFFERITA("winmm.dll", waveOutPause, 4, MMSYSERR_NODRIVER)
DIFFERITA("winmm.dll", waveOutPrepareHeader, 12, MMSYSERR_NODRIVER)
DIFFERITA("winmm.dll", waveOutReset, 4, MMSYSERR_NODRIVER)
DIFFERITA("winmm.dll", waveOutRestart, 4, MMSYSERR_NODRIVER)
DIFFERITA("winmm.dll", waveOutSetVolume, 8, MMSYSERR_NODRIVER)
DIFFERITA("winmm.dll", waveOutUnprepareHeader, 12, MMSYSERR_NODRIVER)
DIFFERITA("winmm.dll", waveOutWrite, 12, MMSYSERR_NODRIVER)
