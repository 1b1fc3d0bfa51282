// The clock's sleep answers what other programs send to the sleeping
// thread's windows, and only there: a thread without windows (the keyboard
// hook's) takes no hook call inside the one it runs.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/Clock.h"
#include "tests/support/SentDuringRest.h"

namespace {

TEST(SonnoRispondente, AWindowOfTheSleepingThreadAnswersAndTheRestCountsWhatWasAsked) {
    const struct {
        const char* nome;
        bool manuale;
        bool passoTimer;
    } casi[] = {
        {"test clock", true, false},
        {"real clock", false, false},
        {"real clock in timer steps", false, true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        ClockUseManual(c.manuale, 1000);
        ClockPassoTimer(c.passoTimer);
        const uint32_t attese = ClockAttese(), riposo = ClockRiposo();
        {
            InvioNelRiposo invio(500);
            ClockSleep(500);
            ASSERT_TRUE(invio.Inviato());
            EXPECT_TRUE(invio.RispostoNelRiposo());
        }
        // The rest is counted as asked, once, whatever was answered in it.
        EXPECT_EQ(ClockAttese() - attese, 1u);
        EXPECT_EQ(ClockRiposo() - riposo, 500u);
    }
    ClockPassoTimer(false);
    ClockUseManual(false);
}

// A second program sends while the input rest goes on, and the player then
// presses a key.
std::atomic<bool> SecondaRisposta{false};
std::atomic<uint32_t> TickSecondaRisposta{0};
constexpr UINT SecondoMessaggio = WM_APP + 48;

LRESULT CALLBACK FinestraInput(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == SecondoMessaggio) {
        TickSecondaRisposta = ClockTick();
        SecondaRisposta = true;
        return 1;
    }
    return DefWindowProcA(h, m, w, l);
}

// A key no program here binds, down and up, as the keyboard sends it.
void PremiTasto() {
    for (const bool giu : {true, false}) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = VK_F23;
        i.ki.dwFlags = giu ? 0 : KEYEVENTF_KEYUP;
        SendInput(1, &i, sizeof i);
    }
}

// A small top-most window of the test's thread, for keys and sends.
HWND FinestraInCima(const char* classe, WNDPROC procedura) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = procedura;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = classe;
    RegisterClassA(&wc);
    return CreateWindowExA(WS_EX_TOPMOST, classe, "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                           wc.hInstance, nullptr);
}

// The graph menu's rest between its steps: what other programs send is
// answered, the rest goes on for its time after each answer, and only a
// key of the player's ends it early.
TEST(SonnoRispondente, TheInputRestAnswersWhatIsSentRestsOnAndEndsOnlyOnAKey) {
    const struct {
        const char* nome;
        bool manuale;
        bool passoTimer;
        bool tasto;
        uint32_t ms;
    } casi[] = {
        {"test clock", true, false, false, 500},
        {"real clock", false, false, false, 1000},
        {"real clock in timer steps", false, true, false, 1000},
        {"real clock, a key after the sends", false, false, true, 5000},
    };
    HWND finestra = FinestraInCima("RiposoInputProva", FinestraInput);
    ASSERT_NE(finestra, nullptr);
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        ClockUseManual(c.manuale, 1000);
        ClockPassoTimer(c.passoTimer);
        SetForegroundWindow(finestra);
        SetFocus(finestra);
        if (c.tasto) {
            ASSERT_EQ(GetForegroundWindow(), finestra);
        }
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        SecondaRisposta = false;
        std::atomic<bool> secondoRisposto{false};
        const uint32_t attese = ClockAttese(), riposo = ClockRiposo();
        uint32_t inizio = 0, riposato = 0;
        {
            InvioNelRiposo invio(c.ms);
            std::thread altro;
            // The test clock's rest takes no time for a second send to come in.
            if (!c.manuale)
                altro = std::thread([&] {
                    WaitForSingleObject(invio.InvioFinito(), INFINITE);
                    DWORD_PTR r = 0;
                    secondoRisposto =
                        SendMessageTimeoutA(finestra, SecondoMessaggio, 0, 0, SMTO_NORMAL, 2000, &r) != 0;
                    if (!c.tasto) return;
                    PremiTasto();
                });
            inizio = ClockTick();
            ClockAttendiInput(c.ms);
            riposato = ClockTick() - inizio;
            EXPECT_TRUE(invio.Inviato());
            EXPECT_TRUE(invio.RispostoNelRiposo());
            if (altro.joinable()) altro.join();
        }
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        EXPECT_EQ(ClockAttese() - attese, 1u);
        if (c.manuale) {
            EXPECT_EQ(ClockRiposo() - riposo, c.ms);
            continue;
        }
        EXPECT_TRUE(secondoRisposto);
        EXPECT_TRUE(SecondaRisposta && static_cast<int32_t>(TickSecondaRisposta - inizio) <= static_cast<int32_t>(riposato))
            << "answered after the rest";
        if (c.tasto) {
            EXPECT_LT(riposato, c.ms / 2) << "the key did not end the rest";
        } else {
            // Whatever was answered, the rest lasted (a timer step's read
            // of the tick aside).
            EXPECT_GE(riposato + 16, c.ms);
            EXPECT_GE(ClockRiposo() - riposo + 16, c.ms);
        }
    }
    ClockPassoTimer(false);
    ClockUseManual(false);
    DestroyWindow(finestra);
}

// The hook's callback sleeps on the clock while a second key comes: that
// key's call waits for the first to end instead of running inside it.
std::atomic<int> Profondita{0}, ProfonditaMassima{0}, Chiamate{0};
HANDLE Entrata = nullptr;

LRESULT CALLBACK Aggancio(int codice, WPARAM w, LPARAM l) {
    if (codice == HC_ACTION && reinterpret_cast<KBDLLHOOKSTRUCT*>(l)->vkCode == VK_F24) {
        const int p = ++Profondita;
        if (p > ProfonditaMassima) ProfonditaMassima = p;
        ++Chiamate;
        SetEvent(Entrata);
        ClockSleep(300);
        --Profondita;
    }
    return CallNextHookEx(nullptr, codice, w, l);
}

void Premi(WORD tasto, bool su) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = tasto;
    i.ki.dwFlags = su ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &i, sizeof i);
}

// A key that came before the rest, once the queue was looked at, wakes no
// wait of the system's: the rest still ends on it at once.
TEST(SonnoRispondente, AKeyAlreadyWaitingWhenTheInputRestBeginsEndsItAtOnce) {
    HWND finestra = FinestraInCima("RiposoInputTastoInCoda", DefWindowProcA);
    ASSERT_NE(finestra, nullptr);
    ClockUseManual(false);
    SetForegroundWindow(finestra);
    SetFocus(finestra);
    ASSERT_EQ(GetForegroundWindow(), finestra);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    PremiTasto();
    ASSERT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000, QS_KEY), WAIT_OBJECT_0) << "the key never came";
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    const uint32_t inizio = ClockTick();
    ClockAttendiInput(3000);
    EXPECT_LT(ClockTick() - inizio, 1000u) << "the key waiting did not end the rest";
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    DestroyWindow(finestra);
}

TEST(SonnoRispondente, AThreadWithoutWindowsTakesNoHookCallInsideTheOneItRuns) {
    ClockUseManual(false);
    Profondita = ProfonditaMassima = Chiamate = 0;
    Entrata = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE pronto = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> idHook{0};
    bool installato = false;
    std::thread hook([&] {
        MSG m;
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
        HHOOK h = SetWindowsHookExA(WH_KEYBOARD_LL, Aggancio, GetModuleHandleA(nullptr), 0);
        installato = h != nullptr;
        idHook = GetCurrentThreadId();
        SetEvent(pronto);
        while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
        if (h) UnhookWindowsHookEx(h);
    });
    WaitForSingleObject(pronto, INFINITE);
    if (installato) {
        std::thread primo([] { Premi(VK_F24, false); });
        // The second key comes while the first one's call sleeps.
        EXPECT_EQ(WaitForSingleObject(Entrata, 10000), WAIT_OBJECT_0);
        std::thread secondo([] { Premi(VK_F24, true); });
        primo.join();
        secondo.join();
    }
    PostThreadMessageA(idHook, WM_QUIT, 0, 0);
    hook.join();
    CloseHandle(pronto);
    CloseHandle(Entrata);
    ASSERT_TRUE(installato);
    EXPECT_EQ(Chiamate, 2);
    EXPECT_EQ(ProfonditaMassima, 1);
}

}  // namespace
