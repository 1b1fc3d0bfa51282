#pragma once
// Whether a process holds a file open, read from that process's own handles.
// The look opens the file for its attributes only, an open that takes no part
// in any other open's sharing: whatever the holder's sharing, its opens can
// never fail because a look was under way. (A look that opened the file for
// its data with no sharing would see the holder, and would also make the
// holder's own open fail at that instant: sharing conflicts either way.)
#include <cstdint>
#include <string>

// True while the process <pid> holds <percorso> open. <processo> is a handle
// of that process with the right to duplicate its handles; for this process
// its own handles are looked at, the look's own excepted. False for a
// missing file, no process, or a system that cannot list the handles.
bool FileTenutoDaProcesso(const std::string& percorso, uint32_t pid, void* processo);

// While one lives, the looks of this thread read one listing of the
// process's files, taken at the first look: a pass that asks of many files
// at once lists the handles once.
class VistaFileTenuti {
public:
    VistaFileTenuti();
    ~VistaFileTenuti();
    VistaFileTenuti(const VistaFileTenuti&) = delete;
    VistaFileTenuti& operator=(const VistaFileTenuti&) = delete;
};
