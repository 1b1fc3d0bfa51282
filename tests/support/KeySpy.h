#pragma once
// The player's keys through the system's input, and a low-level hook of the
// test's own that counts each key once the hooks installed after it (the
// guardian's) have passed it on. The spy and the sender have threads of
// their own, so that the test's thread may wait, sleep or run a media as
// the run's does meanwhile.
#include <windows.h>

#include <atomic>
#include <string>

#include "tests/media/KeyPresses.h"

class SpiaTasti {
public:
    // Installs the spy; Pronta() tells whether it is in place.
    SpiaTasti() {
        raggiunto_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        fine_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        HANDLE pronta = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        avvio_ = pronta;
        Attiva() = this;
        thread_ = CreateThread(nullptr, 0, Corsa, this, 0, nullptr);
        if (thread_) WaitForSingleObject(pronta, 20000);
        CloseHandle(pronta);
    }
    ~SpiaTasti() {
        SetEvent(fine_);
        if (thread_) {
            WaitForSingleObject(thread_, 20000);
            CloseHandle(thread_);
        }
        if (mittente_) {
            WaitForSingleObject(mittente_, 20000);
            CloseHandle(mittente_);
        }
        CloseHandle(raggiunto_);
        CloseHandle(fine_);
        Attiva() = nullptr;
    }
    SpiaTasti(const SpiaTasti&) = delete;
    SpiaTasti& operator=(const SpiaTasti&) = delete;

    bool Pronta() const { return hook_ != nullptr; }

    using Invio = void (*)(WORD vk, bool giu);
    static void DelGiocatore(WORD vk, bool giu) { tasti::Tasto(vk, giu); }

    // Down and up of each letter, sent by a thread of its own as the
    // player's keys come from elsewhere; returns at once.
    void Invia(const std::string& lettere, Invio invio = DelGiocatore) {
        if (mittente_) {
            WaitForSingleObject(mittente_, 20000);
            CloseHandle(mittente_);
        }
        ResetEvent(raggiunto_);
        obiettivo_ = visti_ + 2 * static_cast<int>(lettere.size());
        lettere_ = lettere;
        invio_ = invio;
        mittente_ = CreateThread(nullptr, 0, Manda, this, 0, nullptr);
    }
    // Waits until the chain has seen the keys of the last Invia; the bound
    // only keeps a broken hook from hanging the test.
    bool Attendi() { return WaitForSingleObject(raggiunto_, 20000) == WAIT_OBJECT_0; }
    int Visti() const { return visti_; }

private:
    static SpiaTasti*& Attiva() {
        static SpiaTasti* attiva = nullptr;
        return attiva;
    }
    static LRESULT CALLBACK Spia(int codice, WPARAM wp, LPARAM lp) {
        const LRESULT r = CallNextHookEx(nullptr, codice, wp, lp);
        SpiaTasti* s = Attiva();
        if (codice == HC_ACTION && s && ++s->visti_ == s->obiettivo_) SetEvent(s->raggiunto_);
        return r;
    }
    static DWORD WINAPI Corsa(void* dati) {
        SpiaTasti& s = *static_cast<SpiaTasti*>(dati);
        MSG m;
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
        s.hook_ = SetWindowsHookExA(WH_KEYBOARD_LL, Spia, GetModuleHandleA(nullptr), 0);
        SetEvent(s.avvio_);
        if (!s.hook_) return 0;
        while (MsgWaitForMultipleObjects(1, &s.fine_, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        UnhookWindowsHookEx(s.hook_);
        return 0;
    }
    static DWORD WINAPI Manda(void* dati) {
        SpiaTasti& s = *static_cast<SpiaTasti*>(dati);
        for (char c : s.lettere_) {
            s.invio_(static_cast<WORD>(c), true);
            s.invio_(static_cast<WORD>(c), false);
        }
        return 0;
    }

    HANDLE thread_ = nullptr, mittente_ = nullptr, raggiunto_ = nullptr, fine_ = nullptr, avvio_ = nullptr;
    HHOOK hook_ = nullptr;
    std::atomic<int> visti_{0};
    std::atomic<int> obiettivo_{0};
    std::string lettere_;
    Invio invio_ = DelGiocatore;
};
