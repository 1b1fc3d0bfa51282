#pragma once
// A test sees a system call a module makes by taking that module's import
// slot: the module calls through the slot whatever loaded it.
#include <windows.h>

// Points each import of <funzione> from <dll> in <modulo> at <nuova>; the
// first original met goes to <*vera> (a slot already taken is skipped, so a
// second module or a second call never makes <nuova> call itself). True
// when a slot was taken.
bool SostituisciImport(HMODULE modulo, const char* dll, const char* funzione, void* nuova, void** vera);
