#pragma once
// Another program that sends to a window of ours, with 200 ms of patience,
// as a rest of ours begins: a settings broadcast or a browser's DDE start
// meets our waits so.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>

#include "platform/Clock.h"

class InvioNelRiposo {
public:
    // The first rest of <minimo> ms or more of this thread gets the send;
    // with <quando>, the first one that begins while it holds.
    explicit InvioNelRiposo(uint32_t minimo, std::function<bool()> quando = {})
        : minimo_(minimo), quando_(std::move(quando)), thread_(GetCurrentThreadId()) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Procedura;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "InvioNelRiposoProva";
        RegisterClassA(&wc);
        finestra_ = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance,
                                    nullptr);
        avvio_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        finito_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        istanza_ = this;
        mittente_ = std::thread([this] {
            WaitForSingleObject(avvio_, INFINITE);
            if (!chiudi_) {
                DWORD_PTR r = 0;
                risposto_ = SendMessageTimeoutA(finestra_, Messaggio, 0, 0, SMTO_NORMAL, 200, &r) != 0;
            }
            SetEvent(finito_);
        });
        ClockOsservaRiposi(Osserva);
    }
    ~InvioNelRiposo() {
        ClockOsservaRiposi(nullptr);
        chiudi_ = true;
        SetEvent(avvio_);
        // A send still waiting is answered here.
        while (MsgWaitForMultipleObjects(1, &finito_, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
            MSG m;
            PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
        mittente_.join();
        istanza_ = nullptr;
        DestroyWindow(finestra_);
        CloseHandle(avvio_);
        CloseHandle(finito_);
    }
    InvioNelRiposo(const InvioNelRiposo&) = delete;
    InvioNelRiposo& operator=(const InvioNelRiposo&) = delete;

    bool Inviato() const { return inviato_; }
    // Set once the sender's send has returned, answered or given up.
    HANDLE InvioFinito() const { return finito_; }
    uint32_t DurataRiposo() const { return durata_; }
    // The window answered within the sender's patience, while the rest
    // still lasted by the clock.
    bool RispostoNelRiposo() const {
        // The sender's own word comes once its send has returned.
        if (inviato_) WaitForSingleObject(finito_, INFINITE);
        return risposto_ && rispostaVista_ && static_cast<int32_t>(rispostaTick_ - inizio_) < static_cast<int32_t>(durata_);
    }

private:
    static constexpr UINT Messaggio = WM_APP + 47;

    static LRESULT CALLBACK Procedura(HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == Messaggio && istanza_) {
            istanza_->rispostaTick_ = ClockTick();
            istanza_->rispostaVista_ = true;
            return 1;
        }
        return DefWindowProcA(h, m, w, l);
    }

    static void Osserva(const void*, uint32_t ms) {
        InvioNelRiposo* i = istanza_;
        if (!i || GetCurrentThreadId() != i->thread_ || ms < i->minimo_ || i->inviato_) return;
        if (i->quando_ && !i->quando_()) return;
        i->inviato_ = true;
        i->inizio_ = ClockTick();
        i->durata_ = ms;
        // What others sent already is answered here, and the queue's news
        // read, so that the next sent message seen is ours.
        MSG m;
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        GetQueueStatus(QS_SENDMESSAGE);
        SetEvent(i->avvio_);
        // The rest begins once the message waits in our queue (or the
        // sender gave up), so that it is sent during the rest whatever the
        // clock.
        while (!(LOWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE))
            if (WaitForSingleObject(i->finito_, 1) == WAIT_OBJECT_0) break;
    }

    static inline InvioNelRiposo* istanza_ = nullptr;
    const uint32_t minimo_;
    const std::function<bool()> quando_;
    const DWORD thread_;
    HWND finestra_ = nullptr;
    HANDLE avvio_ = nullptr;
    HANDLE finito_ = nullptr;
    std::thread mittente_;
    std::atomic<bool> chiudi_{false};
    std::atomic<bool> risposto_{false};
    bool inviato_ = false;
    uint32_t inizio_ = 0;
    uint32_t durata_ = 0;
    uint32_t rispostaTick_ = 0;
    bool rispostaVista_ = false;
};
