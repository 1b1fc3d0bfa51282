/*
 * Redirects a loaded module's calls to one imported function by rewriting the module's import
 * address slots, so that a test can intercept a system call the module makes. It walks the PE
 * import directory from the DOS and NT headers. For every descriptor whose DLL name matches
 * without regard to case, it pairs each name entry with its address slot, skips ordinal imports,
 * and swaps the matching slot under temporarily writable protection.
 */
#include "ImportPatch.h"

#include <cstring>

bool SostituisciImport(HMODULE modulo, const char* dll, const char* funzione, void* nuova, void** vera) {
    auto* base = reinterpret_cast<BYTE*>(modulo);
    const auto* nt =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& tabella = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // A module with no import directory has nothing to rewrite.
    if (!tabella.VirtualAddress) return false;
    bool sostituito = false;
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + tabella.VirtualAddress); d->Name; ++d) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
        // OriginalFirstThunk keeps the names after the loader has filled FirstThunk with
        // addresses; FirstThunk is read only when there is no separate name table.
        const auto* nomi = reinterpret_cast<const IMAGE_THUNK_DATA*>(
            base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
        auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; nomi->u1.AddressOfData; ++nomi, ++slot) {
            if (IMAGE_SNAP_BY_ORDINAL(nomi->u1.Ordinal)) continue;
            const auto* nome = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + nomi->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(nome->Name), funzione) != 0) continue;
            // A slot already aimed at <nuova> is passed over, so <*vera> can never capture <nuova>
            // itself.
            if (reinterpret_cast<void*>(slot->u1.Function) == nuova) continue;
            DWORD prima = 0;
            if (!VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &prima)) continue;
            // Only a null <*vera> is filled, so the caller must clear it first; later originals
            // are not recorded.
            if (!*vera) *vera = reinterpret_cast<void*>(slot->u1.Function);
            slot->u1.Function = reinterpret_cast<decltype(slot->u1.Function)>(nuova);
            VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, prima, &prima);
            sostituito = true;
        }
    }
    // True if at least one slot in any matching descriptor was rewritten.
    return sostituito;
}
