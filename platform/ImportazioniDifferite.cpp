#include "platform/ImportazioniDifferite.h"

#include <windows.h>
#include <commdlg.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>
#include <objbase.h>
#include <olectl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <wininet.h>

#include <type_traits>

namespace {

// What a call returns when its function cannot be reached: each function
// bound here reports a failure with it.
template <typename R>
R Fallimento() {
    if constexpr (std::is_void_v<R>) {
        return;
    } else if constexpr (std::is_same_v<R, HRESULT>) {
        return E_FAIL;
    } else if constexpr (std::is_same_v<R, MMRESULT>) {
        return MMSYSERR_ERROR;
    } else {
        return R{};
    }
}

template <typename F>
struct Differita;

// The first call through a slot: binds the function, leaves it in the slot
// for every later call, and makes this call.
template <typename R, typename... A>
struct Differita<R(WINAPI*)(A...)> {
    using Funzione = R(WINAPI*)(A...);
    template <Funzione* slot, const char* libreria, const char* nome>
    static R WINAPI Prima(A... argomenti) {
        HMODULE modulo = LoadLibraryA(libreria);
        const auto funzione = modulo ? reinterpret_cast<Funzione>(reinterpret_cast<void*>(GetProcAddress(modulo, nome))) : nullptr;
        if (!funzione) return Fallimento<R>();
        *slot = funzione;
        return funzione(argomenti...);
    }
};

}  // namespace

// Each slot carries the name the compiler gives the import of <nome> (its
// stack bytes after '@'), so that the callers' calls read it; a header that
// declares the function without import calls it by its plain name, which
// jumps through the slot as an import library's own stub does.
#define DIFFERITA(libreria, nome, byte)                                                                        \
    namespace {                                                                                                \
    constexpr char Libreria_##nome[] = libreria;                                                               \
    constexpr char Nome_##nome[] = #nome;                                                                      \
    }                                                                                                          \
    extern decltype(&nome) Slot_##nome asm("__imp__" #nome "@" #byte);                                         \
    decltype(&nome) Slot_##nome = &Differita<decltype(&nome)>::Prima<&Slot_##nome, Libreria_##nome, Nome_##nome>; \
    asm(".text\n.globl _" #nome "@" #byte "\n_" #nome "@" #byte ":\n\tjmp *__imp__" #nome "@" #byte "\n");

DIFFERITA("ole32.dll", CoInitialize, 4)
DIFFERITA("ole32.dll", CoUninitialize, 0)
DIFFERITA("ole32.dll", CreateStreamOnHGlobal, 12)
DIFFERITA("oleaut32.dll", OleLoadPicture, 20)
DIFFERITA("shell32.dll", SHAppBarMessage, 8)
DIFFERITA("shell32.dll", SHGetFolderPathA, 20)
DIFFERITA("shell32.dll", ShellExecuteA, 24)
DIFFERITA("comdlg32.dll", GetOpenFileNameA, 4)
DIFFERITA("comdlg32.dll", GetSaveFileNameA, 4)
DIFFERITA("wininet.dll", InternetAutodial, 8)
DIFFERITA("msimg32.dll", TransparentBlt, 44)
DIFFERITA("msacm32.dll", acmFormatSuggest, 20)
DIFFERITA("msacm32.dll", acmStreamClose, 8)
DIFFERITA("msacm32.dll", acmStreamConvert, 12)
DIFFERITA("msacm32.dll", acmStreamOpen, 32)
DIFFERITA("msacm32.dll", acmStreamPrepareHeader, 12)
DIFFERITA("msacm32.dll", acmStreamSize, 16)
DIFFERITA("msacm32.dll", acmStreamUnprepareHeader, 12)
