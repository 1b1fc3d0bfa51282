#pragma once
// The stops of the game stand-in's script, let on by what the test sees.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestFolders.h"

// True while a window of the class <classe> is shown.
inline bool FinestraMostrata(const char* classe) {
    HWND h = FindWindowA(classe, nullptr);
    return h && IsWindowVisible(h);
}

// The stops of the game's script: before it waits on the event <name>, the
// stand-in writes "checkpoint <name>" to its own log, which reaches the file
// at once. For each stop the test names the state that lets the game on; a
// thread looks at that state only while the game stands there, so that a
// state that came and went before (the window of an earlier media, a
// picture of an earlier phase) cannot let it on early. The names carry the
// test's process id, so that runs side by side never share an event.
class TappeGioco {
public:
    struct Tappa {
        std::string nome;
        // Looked at every few ms while the game stands at the stop; a state
        // that remembers what it saw serves one stop of one script.
        std::function<bool()> stato;
    };
    TappeGioco(std::string logGioco, std::vector<Tappa> tappe)
        : log_(std::move(logGioco)), tappe_(std::move(tappe)), fatte_(tappe_.size()), quando_(tappe_.size()) {
        for (const Tappa& t : tappe_) eventi_.push_back(CreateEventA(nullptr, FALSE, FALSE, Evento(t.nome).c_str()));
        filo_ = std::thread([this] { Segui(); });
    }
    ~TappeGioco() {
        Ferma();
        for (HANDLE e : eventi_)
            if (e) CloseHandle(e);
    }
    TappeGioco(const TappeGioco&) = delete;
    TappeGioco& operator=(const TappeGioco&) = delete;
    void Ferma() {
        finito_ = true;
        if (filo_.joinable()) filo_.join();
    }
    // The script line of the stop; its bound only keeps a run whose state
    // never comes from hanging, and the test then fails on its checks.
    static std::string Attendi(const std::string& nome) { return "checkpoint " + Evento(nome) + " 60000\n"; }
    // The script line that makes the next load from the game's load screen
    // hold its level file at the stop <nome>, as Attendi's.
    static std::string AttendiNelCaricamento(const std::string& nome) {
        return "loadstop " + Evento(nome) + " 60000\n";
    }
    // The times the game was let on from the stop <nome>.
    int Passate(const std::string& nome) const {
        for (size_t i = 0; i < tappe_.size(); ++i)
            if (tappe_[i].nome == nome) return fatte_[i];
        return 0;
    }
    // The tick at which the game was last let on from the stop <nome>, so
    // that a test can time a step between two stops on the real clock; 0
    // when never.
    DWORD Quando(const std::string& nome) const {
        for (size_t i = 0; i < tappe_.size(); ++i)
            if (tappe_[i].nome == nome) return quando_[i];
        return 0;
    }

private:
    static std::string Evento(const std::string& nome) { return nome + std::to_string(GetCurrentProcessId()); }
    void Segui() {
        std::vector<int> arrivi(tappe_.size(), 0);
        ULONGLONG misura = ~0ull;
        while (!finito_) {
            WIN32_FILE_ATTRIBUTE_DATA a{};
            if (GetFileAttributesExA(log_.c_str(), GetFileExInfoStandard, &a)) {
                const ULONGLONG ora = (ULONGLONG(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
                if (ora != misura) {
                    misura = ora;
                    // The stand-in ends its lines with a bare "\n".
                    const std::string testo = "\n" + LeggiFileProva(log_);
                    for (size_t i = 0; i < tappe_.size(); ++i) {
                        const std::string riga = "\ncheckpoint " + Evento(tappe_[i].nome) + "\n";
                        arrivi[i] = 0;
                        for (size_t da = testo.find(riga); da != std::string::npos; da = testo.find(riga, da + 1))
                            ++arrivi[i];
                    }
                }
            }
            for (size_t i = 0; i < tappe_.size(); ++i)
                if (arrivi[i] > fatte_[i] && tappe_[i].stato()) {
                    quando_[i] = GetTickCount();
                    ++fatte_[i];
                    SetEvent(eventi_[i]);
                }
            Sleep(20);
        }
    }
    std::string log_;
    std::vector<Tappa> tappe_;
    std::vector<HANDLE> eventi_;
    std::vector<std::atomic<int>> fatte_;
    std::vector<std::atomic<DWORD>> quando_;
    std::atomic<bool> finito_{false};
    std::thread filo_;
};

// A state for a stop: a window of the class <classe> shown and gone again
// since the game stood there.
inline std::function<bool()> FinestraVenutaEAndata(const char* classe) {
    return [classe, vista = false]() mutable {
        const bool ora = FinestraMostrata(classe);
        if (ora) vista = true;
        return vista && !ora;
    };
}
