#pragma once
// The threads of this process, for tests and runs that must leave none
// behind or end one of their own.
#include <windows.h>
#include <tlhelp32.h>

#include <set>

inline std::set<DWORD> ThreadsProcesso() {
    std::set<DWORD> ids;
    HANDLE foto = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (foto == INVALID_HANDLE_VALUE) return ids;
    THREADENTRY32 t{};
    t.dwSize = sizeof t;
    for (BOOL ok = Thread32First(foto, &t); ok; ok = Thread32Next(foto, &t))
        if (t.th32OwnerProcessID == GetCurrentProcessId()) ids.insert(t.th32ThreadID);
    CloseHandle(foto);
    return ids;
}
