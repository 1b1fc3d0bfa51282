/*
 * Gives tests throw-away folders and file helpers: CartellaProva makes a uniquely named folder
 * under the temporary path, and RimuoviAlbero clears it when the object goes. The read, wait and
 * check helpers let a test follow what a child process writes there. They open with wide sharing
 * or look only at attributes, so they still work while another process holds the files.
 */
#include "tests/support/TestFolders.h"

#include <windows.h>

#include <cstdio>

CartellaProva::CartellaProva(const std::string& prefisso) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // Shared by every CartellaProva of the process, so together with the process id it yields
    // names such as lv1234_1, lv1234_2; a name already taken fails CreateDirectoryA and the loop
    // tries the next number.
    static unsigned contatore = 0;
    for (;;) {
        char nome[MAX_PATH];
        std::snprintf(nome, sizeof nome, "%s%s%lu_%u", temp, prefisso.c_str(), GetCurrentProcessId(), ++contatore);
        if (CreateDirectoryA(nome, nullptr)) {
            percorso_ = nome;
            break;
        }
    }
}

CartellaProva::~CartellaProva() { RimuoviAlbero(percorso_); }

void RimuoviAlbero(const std::string& percorso) {
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA((percorso + "\\*").c_str(), &d);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::string nome = d.cFileName;
            // The search also lists the folder itself and its parent; following those would climb
            // out of the tree.
            if (nome == "." || nome == "..") continue;
            const std::string figlio = percorso + "\\" + nome;
            if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RimuoviAlbero(figlio);
            } else {
                // A read-only file refuses DeleteFileA, so its attributes are cleared first.
                SetFileAttributesA(figlio.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(figlio.c_str());
            }
        } while (FindNextFileA(h, &d));
        FindClose(h);
    }
    // Comes after the children are gone, since RemoveDirectoryA refuses a folder that is not
    // empty.
    RemoveDirectoryA(percorso.c_str());
}

std::string LeggiFileProva(const std::string& percorso) {
    std::string s;
    // A writer that renames its finished file into place still holds it for
    // the rename a moment after the name appears: a reader that does not
    // share deletion would be refused in that moment.
    HANDLE f = CreateFileA(percorso.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A missing or refused file reads as an empty string, the same as an empty file.
    if (f == INVALID_HANDLE_VALUE) return s;
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(f, buf, sizeof buf, &n, nullptr) && n > 0) s.append(buf, n);
    CloseHandle(f);
    return s;
}

bool ScriviFileProva(const std::string& percorso, const std::string& contenuto) {
    FILE* f = std::fopen(percorso.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(contenuto.data(), 1, contenuto.size(), f) == contenuto.size();
    // Closing flushes the buffer, so a failed close counts as a failed write.
    return std::fclose(f) == 0 && ok;
}

bool EsisteFileProva(const std::string& percorso) {
    return GetFileAttributesA(percorso.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool ScrittoreHaChiuso(const std::string& percorso) {
    // Sharing no write, the open fails while a writer holds the file.
    HANDLE h = CreateFileA(percorso.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

bool ScritturaDopo(const std::string& percorso, const std::string& riferimento, int secondi) {
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!GetFileAttributesExA(riferimento.c_str(), GetFileExInfoStandard, &info)) return false;
    ULARGE_INTEGER t;
    t.LowPart = info.ftLastWriteTime.dwLowDateTime;
    t.HighPart = info.ftLastWriteTime.dwHighDateTime;
    // File times count 100 ns units, 10,000,000 per second: secondi 2 adds 20,000,000, and a
    // negative count wraps through the unsigned cast and so subtracts.
    t.QuadPart += static_cast<ULONGLONG>(static_cast<LONGLONG>(secondi) * 10000000LL);
    FILETIME ft{t.LowPart, t.HighPart};
    HANDLE h = CreateFileA(percorso.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    // Null creation and access times leave those two unchanged.
    const bool ok = SetFileTime(h, nullptr, nullptr, &ft) != FALSE;
    CloseHandle(h);
    return ok;
}

bool AttendiFileProva(const std::string& percorso) {
    const std::string cartella = percorso.substr(0, percorso.find_last_of('\\'));
    // Watched before the first look, so that no arrival falls between the two.
    HANDLE cambio = FindFirstChangeNotificationA(cartella.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
    if (cambio == INVALID_HANDLE_VALUE) return false;
    bool arrivato = false;
    // Each wake checks the file itself again, since any name change in the folder signals;
    // FindNextChangeNotification re-arms the handle for the next change.
    while (!(arrivato = EsisteFileProva(percorso)) && WaitForSingleObject(cambio, INFINITE) == WAIT_OBJECT_0)
        FindNextChangeNotification(cambio);
    FindCloseChangeNotification(cambio);
    return arrivato;
}

std::string CartellaTest() {
    char p[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, p, MAX_PATH);
    std::string s = p;
    // Drops the program's own file name after the last backslash, leaving its folder.
    return s.substr(0, s.find_last_of('\\'));
}

std::string CartellaProgrammi() { return CartellaTest(); }
