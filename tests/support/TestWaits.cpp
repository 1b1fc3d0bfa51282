/*
 * Waits for states a test needs. AttendiStato checks a condition every 5 ms until a time bound.
 * CambiCartella opens a folder and keeps one overlapped ReadDirectoryChangesW read pending from
 * construction, so changes made after it are queued in its buffer. Attendi first hands out the
 * entries kept in resto_, then waits on the read's event, copies the finished buffer into resto_
 * and starts the next read.
 */
#include "tests/support/TestWaits.h"

bool AttendiStato(const std::function<bool()>& stato, DWORD limiteMs) {
    const DWORD inizio = GetTickCount();
    for (;;) {
        if (stato()) return true;
        // Past the bound the state is checked once more, so one that came during the last sleep
        // still counts.
        if (GetTickCount() - inizio >= limiteMs) return stato();
        Sleep(5);
    }
}

CambiCartella::CambiCartella(const std::string& cartella, bool sottocartelle) : sottocartelle_(sottocartelle) {
    cartella_ = CreateFileA(cartella.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    attesa_.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // If the folder, the event or the first read fails, pronta_ stays false and Attendi returns
    // false at once.
    pronta_ = cartella_ != INVALID_HANDLE_VALUE && attesa_.hEvent && Osserva();
}

CambiCartella::~CambiCartella() {
    if (cartella_ != INVALID_HANDLE_VALUE) {
        CancelIo(cartella_);
        CloseHandle(cartella_);
    }
    if (attesa_.hEvent) CloseHandle(attesa_.hEvent);
}

bool CambiCartella::Osserva() {
    // The event is manual-reset, so it is cleared before each read; otherwise one finished read
    // would be seen twice.
    ResetEvent(attesa_.hEvent);
    return ReadDirectoryChangesW(cartella_, cambi_, sizeof cambi_, sottocartelle_,
                                 FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME,
                                 nullptr, &attesa_, nullptr) != FALSE;
}

bool CambiCartella::Attendi(const std::function<bool(DWORD, const std::string&)>& scelta, HANDLE altro,
                            DWORD limiteMs) {
    if (!pronta_) return false;
    const DWORD inizio = GetTickCount();
    for (;;) {
        // What was read before is looked at first, one change at a time.
        while (!resto_.empty()) {
            const auto* c = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(resto_.data());
            const std::wstring largo(c->FileName, c->FileNameLength / sizeof(WCHAR));
            std::string nome;
            for (wchar_t w : largo) nome.push_back(w < 128 ? static_cast<char>(w) : '?');
            const DWORD azione = c->Action;
            // A NextEntryOffset of 0 marks the last entry, which clears the rest.
            resto_.erase(0, c->NextEntryOffset ? c->NextEntryOffset : resto_.size());
            if (scelta(azione, nome)) return true;
        }
        // Out of time, the changes already come are still read.
        const DWORD passati = GetTickCount() - inizio;
        HANDLE eventi[] = {attesa_.hEvent, altro};
        const DWORD esito =
            WaitForMultipleObjects(altro ? 2 : 1, eventi, FALSE, passati >= limiteMs ? 0 : limiteMs - passati);
        // If altro is signalled, the time runs out or the wait fails, the result is false.
        if (esito != WAIT_OBJECT_0) return false;
        DWORD n = 0;
        if (!GetOverlappedResult(cartella_, &attesa_, &n, FALSE)) return false;
        // Entries are DWORD-aligned from the buffer's start: kept whole.
        resto_.assign(cambi_, n);
        if (!Osserva()) pronta_ = false;
        // A read of 0 bytes brings no entries, so the loop waits again.
        if (n == 0) continue;
    }
}
