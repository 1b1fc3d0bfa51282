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
