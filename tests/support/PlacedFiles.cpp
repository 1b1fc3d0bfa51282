/*
 * Places test files where a check looks for them and undoes every placement. Liberi only checks
 * whether paths are free. Poni makes a missing parent folder, then copies a built file without
 * overwriting or creates a new file, recording what it made. Togli, also run by the destructor,
 * deletes the recorded files and then the recorded folders.
 */
#include "tests/support/PlacedFiles.h"

#include <windows.h>

#include "tests/support/TestFolders.h"

bool FilePosati::Liberi(const std::vector<std::string>& percorsi) {
    for (const std::string& p : percorsi)
        if (EsisteFileProva(p)) return false;
    return true;
}

bool FilePosati::Poni(const std::string& posto, const std::string& sorgente) {
    const std::string cartella = posto.substr(0, posto.find_last_of('\\'));
    // Only one level is made, and only a folder this call created is recorded, so Togli never
    // removes a folder that was already there.
    if (!EsisteFileProva(cartella) && CreateDirectoryA(cartella.c_str(), nullptr)) cartelle_.push_back(cartella);
    if (!sorgente.empty()) {
        // TRUE makes the copy fail when the target exists.
        if (!CopyFileA((CartellaProgrammi() + "\\" + sorgente).c_str(), posto.c_str(), TRUE)) return false;
        posti_.push_back(posto);
        return true;
    }
    // Made new, so that a file of the prefix is never written over.
    HANDLE h = CreateFileA(posto.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    // Recorded before writing, so Togli removes the file even when the write fails.
    posti_.push_back(posto);
    static const char testo[] = "MZ no resource";
    DWORD scritti = 0;
    const bool fatto = WriteFile(h, testo, sizeof testo - 1, &scritti, nullptr) && scritti == sizeof testo - 1;
    CloseHandle(h);
    return fatto;
}

void FilePosati::Togli() {
    for (const std::string& f : posti_) DeleteFileA(f.c_str());
    // Folders are removed newest first, because RemoveDirectoryA fails on a folder that is not
    // empty.
    for (auto c = cartelle_.rbegin(); c != cartelle_.rend(); ++c) RemoveDirectoryA(c->c_str());
    posti_.clear();
    cartelle_.clear();
}
