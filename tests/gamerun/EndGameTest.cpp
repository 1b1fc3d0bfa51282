// The end of a run: what is given back, what is reported and what is kept,
// on a registry key of the test's own under Wine.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/LevelVariables.h"
#include "core/MediaConfig.h"
#include "core/MediaTrigger.h"
#include "core/SystemUtils.h"
#include "platform/Clock.h"
#include "runservices/Desktop.h"
#include "core/ModuleInit.h"
#include "runservices/KeyboardHook.h"
#include "savegames/EquipmentMedia.h"
#include "gamerun/EndGame.h"
#include "media/AlertMedia.h"
#include "media/EmailMedia.h"
#include "media/MovieChecks.h"
#include "runservices/LoggerClient.h"
#include "gamerun/Principale.h"
#include "gamerun/TimerTick.h"
#include "runservices/TombSettings.h"
#include "patcher/GamePatcher.h"
#include "patcher/PatchEngine.h"
#include "patcher/PatchFiles.h"
#include "tests/gamerun/PrincipaleProva.h"
#include "tests/gamerun/RunFixture.h"
#include "tests/savegames/SavegameBytes.h"
#include "tests/support/SchermoFinto.h"
#include "tests/support/SyntheticExe.h"
#include "tests/support/TestProcesses.h"
#include "tests/support/TestRegistry.h"

namespace {

class FineRun : public ProvaRun {
protected:
    void SetUp() override {
        ProvaRun::SetUp();
        SchermoReale();
        radice = "Software\\LudovaneTest\\" + std::to_string(GetCurrentProcessId()) + "_end" +
                 std::to_string(++contatore);
        ChiaveRegistroTomb = radice + "\\";
        ListaMedia.assign(1, MediaTrigger{});
        ImpostazioniDaOldSettings = false;
        OldSettingsDiQuestaRun = false;
        FineGiocoSegnalata = false;
        AvviatoConOpzioneS = false;
        StatoSequenza = 0;
        PatchUtente.clear();
        NumPatchUtente = 0;
        hWndLogger = nullptr;
        ViewLogger = nullptr;
        hMapLogger = nullptr;
        ImpostazioniTombSalvate = ImpostazioniTomb{};
    }
    void TearDown() override {
        if (ProcessoGioco.hProcess && ProcessoGioco.hProcess != reinterpret_cast<void*>(1)) {
            TerminateProcess(ProcessoGioco.hProcess, 0);
            CloseHandle(ProcessoGioco.hProcess);
        }
        AccodaFileLog = AccodaNormale;
        CancellaAlberoRegistro(HKEY_CURRENT_USER, radice);
        ChiaveRegistroTomb = "Software\\Core Design\\Tomb Raider Level Editor\\";
        HeaderMcf = MediaConfigHeader{};
        ListaMedia.assign(1, MediaTrigger{});
        ModificheAvvio = 0;
        StatoGioco = 0;
        ImpostazioniDaOldSettings = false;
        OldSettingsDiQuestaRun = false;
        ProvaRun::TearDown();
    }

    // The settings of a run: the saved copy, and in the registry what the
    // run (or a crashed one) left there.
    void ImpostazioniDiProva(ImpostazioniTomb& salvate, ImpostazioniTomb& cambiate) {
        salvate = ImpostazioniTomb{};
        salvate.MusicVolume = 33;
        salvate.WindowX = 12;
        salvate.Window = 0;
        cambiate = salvate;
        cambiate.MusicVolume = 80;
        cambiate.Window = 1;
        cambiate.VMode = 4;
        ASSERT_TRUE(ScriviSettingsTomb(cambiate, false));
        ImpostazioniTombSalvate = salvate;
        ASSERT_TRUE(ScriviFileProva(store / "Old_Settings.trg", BytesOldSettings(salvate)));
    }
    static ImpostazioniTomb NelRegistro() {
        EXPECT_TRUE(ReadTombSettings());
        return ImpostazioniTombCorrenti;
    }

    // How many times the log holds <testo>, a line or, when it has line
    // ends, the run of lines it is written as.
    static int VolteTesto(const std::string& testo) {
        std::string tutte = "\r\n";
        for (const std::string& r : RigheLog()) tutte += r + "\r\n";
        const std::string cercato = "\r\n" + testo + "\r\n";
        int n = 0;
        for (size_t p = tutte.find(cercato); p != std::string::npos; p = tutte.find(cercato, p + 1)) ++n;
        return n;
    }

    static int Conta(const std::string& testo) {
        int n = 0;
        for (const std::string& r : RigheLog())
            if (r == testo) ++n;
        return n;
    }

    // A long-lived process in the logger's place, its handle (a copy of
    // <pi>'s) in hProcessLogger.
    void AvviaLogger(PROCESS_INFORMATION& pi) {
        ASSERT_TRUE(CopyFileA((CartellaProgrammi() + "\\wizmo.exe").c_str(), (store / "logger.exe").c_str(), FALSE));
        STARTUPINFOA si{};
        si.cb = sizeof si;
        std::string riga = "logger.exe quiet monoff";
        ASSERT_TRUE(CreateProcessA((store / "logger.exe").c_str(), riga.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   store.Percorso().c_str(), &si, &pi));
        CloseHandle(pi.hThread);
        HANDLE copia = nullptr;
        ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), pi.hProcess, GetCurrentProcess(), &copia, 0, FALSE,
                                    DUPLICATE_SAME_ACCESS));
        hProcessLogger = copia;
    }

    std::string radice;
    static inline int contatore = 0;
    static inline int64_t (*const AccodaNormale)(const std::string&, const std::string&) = AccodaFileLog;
};

bool Uguali(const ImpostazioniTomb& a, const ImpostazioniTomb& b) { return BytesOldSettings(a) == BytesOldSettings(b); }

TEST_F(FineRun, EndReportedByTheGameGivesNoAbnormalLineNorBoxes) {
    Osservatore osservatore(store.Percorso(), "OK", 2, GetCurrentProcessId());
    ImpostaBit(ModificheAvvio, MediaTriggerAttivi | GiocoConfigurato | FlagSuoniLogger);
    ImpostaBit(StatoGioco, AbortSuErrore | CambioVideoAltEnter);
    FineGiocoSegnalata = true;
    EXPECT_TRUE(EndGameConfig());
    EXPECT_TRUE(osservatore.Boxes().empty());
    EXPECT_FALSE(HaRiga("WARNING: Tomb raider aborted (abnormal termination)"));
    // The logger is flushed and closed all the same.
    EXPECT_TRUE(HaRiga("Send message to get flush of log buffer of Scrivane"));
    EXPECT_TRUE(HaRiga("Send message to close Scrivane"));
    EXPECT_FALSE(HaBit(ModificheAvvio, FlagSuoniLogger | GiocoConfigurato));
    EXPECT_TRUE(FuoriGioco);
    EXPECT_FALSE(TimerAbilitato);
}

TEST_F(FineRun, GameClosedWithoutItsEndEventIsReportedAndItsBoxesFollowTheirBits) {
    struct Caso {
        int32_t stato;
        bool soloS;
        std::vector<std::string> boxes;
    };
    const std::string abort = "Tomb Raider game has been terminated because a special effect has been disturbed by user";
    const std::string altEnter =
        "Tomb Raider program has been terminated because you changed video mode using keys: ALT+ENTER";
    const std::string catture = "Remember that screenshots (captured game images) have been saved in folder: " +
                                CartellaTrle + "\\Captured_Images\r\n\r\n(You can capture game screen using PRINT key)";
    const std::vector<Caso> casi = {
        {0, false, {}},
        {AbortSuErrore, false, {abort}},
        {CambioVideoAltEnter, false, {altEnter}},
        {AbortSuErrore | CambioVideoAltEnter | ScreenshotCatturati, false, {abort, altEnter, catture}},
        {ScreenshotCatturati, true, {}},
    };
    std::vector<std::string> attesi;
    for (const Caso& c : casi) attesi.insert(attesi.end(), c.boxes.begin(), c.boxes.end());
    // Two more than expected: an extra box is seen, not left waiting.
    Osservatore osservatore(store.Percorso(), "OK", static_cast<int>(attesi.size()) + 2, GetCurrentProcessId());
    LogAbilitato = false;
    InitMediaLog();
    for (const Caso& c : casi) {
        ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato | FlagSuoniLogger;
        StatoGioco = c.stato;
        AvviatoConOpzioneS = c.soloS;
        EndGameConfig();
        EXPECT_FALSE(HaBit(StatoGioco, ScreenshotCatturati));
    }
    std::vector<std::string> visti;
    for (const BoxRegistrato& b : osservatore.Boxes()) visti.push_back(b.testo);
    EXPECT_EQ(visti, attesi);
    // The warning is an ordinary line: it reaches the log only while it is on.
    LogAbilitato = true;
    ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato | FlagSuoniLogger;
    StatoGioco = 0;
    EndGameConfig();
    EXPECT_TRUE(HaRiga("WARNING: Tomb raider aborted (abnormal termination)"));
}

TEST_F(FineRun, StartFailedBeforeTheTriggersClosesTheGameAndRestoresNothing) {
    AvviaGioco();
    ASSERT_TRUE(ScriviFileProva(store / "Old_Settings.trg", BytesOldSettings(ImpostazioniTomb{})));
    ImpostaBit(StatoGioco, ScreenshotCatturati);
    Osservatore osservatore(store.Percorso(), "OK", 3, GetCurrentProcessId());
    HANDLE gioco = nullptr;
    DuplicateHandle(GetCurrentProcess(), ProcessoGioco.hProcess, GetCurrentProcess(), &gioco, SYNCHRONIZE, FALSE, 0);
    EXPECT_TRUE(EndGameConfig());
    const std::vector<BoxRegistrato> boxes = osservatore.Boxes();
    EXPECT_EQ(WaitForSingleObject(gioco, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(gioco);
    EXPECT_TRUE(HaRiga("Close tomb raider program"));
    EXPECT_EQ(ProcessoGioco.hThread, nullptr);
    EXPECT_EQ(ProcessoGioco.dwProcessId, 0u);
    EXPECT_EQ(ProcessoGioco.dwThreadId, 0u);
    EXPECT_FALSE(HaRiga("Verify for Send Email trigger"));
    EXPECT_FALSE(HaRiga("Deleting Old_Settings.trg"));
    // A copy this run never read belongs to a crash before it.
    EXPECT_TRUE(EsisteFileProva(store / "Old_Settings.trg"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].testo.rfind("Remember that screenshots", 0), 0u);
    // The log was on: its numbered copy is made.
    EXPECT_TRUE(EsisteFileProva(store / "media_log1.txt"));
}

// The system ends the session: it asks, its answer comes back to it, then
// it ends it. Both are queued before the end of the run pumps, so they come
// inside the first wait of its steps that answers.
struct SessioneCheFinisce {
    HWND finestra = nullptr;
    HANDLE accodate = nullptr;
    bool finisce = true;
    bool risposto = false;
    LRESULT risposta = -1;
};

void CALLBACK RispostaAllaDomanda(HWND, UINT, ULONG_PTR dati, LRESULT risposta) {
    auto& s = *reinterpret_cast<SessioneCheFinisce*>(dati);
    s.risposta = risposta;
    s.risposto = true;
}

DWORD WINAPI FiniscoLaSessione(void* dati) {
    auto& s = *static_cast<SessioneCheFinisce*>(dati);
    SendMessageCallbackA(s.finestra, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, RispostaAllaDomanda,
                         reinterpret_cast<ULONG_PTR>(&s));
    SendNotifyMessageA(s.finestra, WM_ENDSESSION, s.finisce ? TRUE : FALSE, ENDSESSION_LOGOFF);
    SetEvent(s.accodate);
    // The answer comes back through this thread's own queue.
    const DWORD inizio = GetTickCount();
    while (!s.risposto && GetTickCount() - inizio < 60000) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    return 0;
}

// The session ends while the end of the run runs, inside the wait of one of
// its steps: the log-off is not refused, and before the process ends (as
// soon as the session's message returns) the display, the settings and
// everything else are given back. The step cut short runs again when it only
// gives back; a box is not shown again. A session's end called off leaves
// the end to run on as it would.
TEST_F(FineRun, TheSessionsEndInsideTheEndOfTheRunFinishesItBeforeTheProcessEnds) {
    struct Caso {
        const char* nome;
        bool finisce;
        bool loggerMuto;
        int32_t modifiche;
        int32_t stato;
        const char* rigaDelPasso;  // the step the session's end comes into
        int volteDelPasso;
        size_t boxes;
    };
    const Caso casi[] = {
        {"in the display mode's restore", true, false, RisoluzioneCambiata | AnimazioniDisattivate, 0,
         "Restore previous screen resolution", 2, 0},
        // Before EndMediaMcf has begun: it runs whole, whatever an end
        // before left.
        {"in the wait for a logger that never answered", true, true, 0, 0,
         "WARNING: Scrivane never answered: terminate its process", 1, 0},
        {"in the box of an abnormal end", true, false, 0, AbortSuErrore, nullptr, 0, 1},
        // The box the end had shown before the session's end came is the
        // only one: neither the rest of its step nor a later step shows one.
        {"in the box of an abnormal end, then Alt+Enter's and the screenshots'", true, false, 0,
         AbortSuErrore | CambioVideoAltEnter | ScreenshotCatturati, nullptr, 0, 1},
        {"called off, in the display mode's restore", false, false, RisoluzioneCambiata | AnimazioniDisattivate, 0,
         "Restore previous screen resolution", 1, 0},
    };
    const ModoFinto desktop{1024, 768, 32}, delLivello{800, 600, 32};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraLog();
        // The session's end of a case before would have ended the process.
        NessunBox = false;
        ImpostazioniTomb salvate, cambiate;
        ASSERT_NO_FATAL_FAILURE(ImpostazioniDiProva(salvate, cambiate));
        OldSettingsDiQuestaRun = true;
        StatoSchermoFinto schermo;
        schermo.registro = desktop;
        schermo.corrente = HaBit(c.modifiche, RisoluzioneCambiata) ? delLivello : desktop;
        schermo.offerti = {delLivello, desktop};
        schermo.animazioni = HaBit(c.modifiche, AnimazioniDisattivate) ? 0 : 1;
        UsaSchermoFinto(schermo);
        AnimazioniSalvate = ANIMATIONINFO{sizeof(ANIMATIONINFO), 1};
        ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato | ImpostazioniCambiate | c.modifiche;
        StatoGioco = c.stato;
        PROCESS_INFORMATION logger{};
        if (c.loggerMuto) {
            ASSERT_NO_FATAL_FAILURE(AvviaLogger(logger));
        }
        PrincipaleSenzaAvvio principale;
        ASSERT_TRUE(principale.Load());

        // What the process leaves when it ends.
        bool restituito = false, impostazioni = false, oldSettings = true, modo = false;
        int volte = 0;
        UscitaRegistrata uscita;
        uscita.alUscita = [&] {
            if (c.rigaDelPasso) volte = Conta(c.rigaDelPasso);
            restituito = !FineRunInSospeso();
            impostazioni = Uguali(NelRegistro(), salvate);
            oldSettings = EsisteFileProva(store / "Old_Settings.trg");
            modo = SchermoFinto.corrente == desktop && SchermoFinto.animazioni == 1;
        };
        Osservatore osservatore(store.Percorso(), "OK", 4, GetCurrentProcessId());
        SessioneCheFinisce sessione;
        sessione.finestra = principale.hWnd();
        sessione.finisce = c.finisce;
        sessione.accodate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        HANDLE sistema = CreateThread(nullptr, 0, FiniscoLaSessione, &sessione, 0, nullptr);
        ASSERT_NE(sistema, nullptr);
        EXPECT_EQ(WaitForSingleObject(sessione.accodate, 60000), WAIT_OBJECT_0);
        EndGameConfig();
        EXPECT_EQ(WaitForSingleObject(sistema, 60000), WAIT_OBJECT_0);
        CloseHandle(sistema);
        CloseHandle(sessione.accodate);
        const std::vector<BoxRegistrato> boxes = osservatore.Boxes();
        UsaSchermoDiSistema();

        EXPECT_TRUE(sessione.risposto);
        EXPECT_EQ(sessione.risposta, TRUE) << "the log-off is refused";
        if (c.finisce) {
            ASSERT_EQ(uscita.chiamate, 1) << "the process goes on after the session's end";
            EXPECT_EQ(uscita.codice, 0u);
            EXPECT_TRUE(restituito);
            EXPECT_TRUE(impostazioni);
            EXPECT_FALSE(oldSettings);
            EXPECT_TRUE(modo);
        } else {
            EXPECT_EQ(uscita.chiamate, 0);
            EXPECT_FALSE(FineRunInSospeso());
            EXPECT_TRUE(Uguali(NelRegistro(), salvate));
        }
        EXPECT_EQ(Conta("WARNING: Windows session ends while the end of the run runs: finish it now"),
                  c.finisce ? 1 : 0);
        if (c.rigaDelPasso) {
            EXPECT_EQ(c.finisce ? volte : Conta(c.rigaDelPasso), c.volteDelPasso);
        }
        EXPECT_EQ(boxes.size(), c.boxes);
        EXPECT_FALSE(FineRunInCorso());
        EXPECT_TRUE(principale.Unload());
        if (logger.hProcess) {
            EXPECT_EQ(WaitForSingleObject(logger.hProcess, 0), WAIT_OBJECT_0);
            TerminateProcess(logger.hProcess, 0);
            WaitForSingleObject(logger.hProcess, 10000);
            CloseHandle(logger.hProcess);
        }
    }
}

// The end of the run removes the keyboard hook, whose thread is slow to
// end: the system's log-off comes inside that wait. It is answered there,
// the session's end finishes the end of the run (its removal of the hook
// too, which returns only once the hook's thread has ended), and the end cut
// short closes nothing twice when it goes on.
namespace finehook {
HANDLE dentro = nullptr;
HANDLE via = nullptr;
std::atomic<bool> tenuto{false};
bool Passo(bool avvio) {
    if (!avvio && tenuto.exchange(false)) {
        SetEvent(dentro);
        WaitForSingleObject(via, INFINITE);
    }
    return true;
}
// The hook's thread held at its end while a test lasts, on an NT system.
struct Tenuta {
    bool nt = SistemaNT;
    Tenuta() {
        SistemaNT = true;
        dentro = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        via = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ProvaPassoThreadHook = Passo;
    }
    ~Tenuta() {
        ProvaPassoThreadHook = nullptr;
        CloseHandle(dentro);
        CloseHandle(via);
        SistemaNT = nt;
    }
    Tenuta(const Tenuta&) = delete;
    Tenuta& operator=(const Tenuta&) = delete;
};
struct Sistema {
    HWND finestra = nullptr;
    bool domandaRisposta = false;
    LRESULT risposta = 0;
};
DWORD WINAPI Sessione(void* dati) {
    auto& s = *static_cast<Sistema*>(dati);
    if (WaitForSingleObject(dentro, 60000) == WAIT_OBJECT_0) {
        DWORD_PTR r = 0;
        s.domandaRisposta =
            SendMessageTimeoutA(s.finestra, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000, &r) != 0;
        s.risposta = static_cast<LRESULT>(r);
        SendNotifyMessageA(s.finestra, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        // Answered after the session's end, inside whatever it waits for.
        SendMessageTimeoutA(s.finestra, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &r);
    }
    SetEvent(via);
    return 0;
}
}  // namespace finehook

TEST_F(FineRun, TheSessionsEndInsideTheWaitForTheHooksThreadToEndFinishesTheEnd) {
    finehook::Tenuta tenuta;
    ImpostaBit(ModificheAvvio, GiocoConfigurato);
    StatoGioco = GuardiaDozy;
    ASSERT_TRUE(InstallaHookTastiera());
    PrincipaleSenzaAvvio principale;
    ASSERT_TRUE(principale.Load());
    bool hookAllUscita = true, agganciatoAllUscita = true;
    UscitaRegistrata uscita;
    uscita.alUscita = [&] {
        hookAllUscita = HandleHookTastiera != nullptr;
        agganciatoAllUscita = HaBit(StatoGioco, HookTastieraAttivo);
    };
    finehook::Sistema sistema{principale.hWnd()};
    finehook::tenuto = true;
    HANDLE thread = CreateThread(nullptr, 0, finehook::Sessione, &sistema, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EndGameConfig();
    EXPECT_EQ(WaitForSingleObject(thread, 60000), WAIT_OBJECT_0);
    CloseHandle(thread);
    EXPECT_TRUE(sistema.domandaRisposta) << "the log-off waited for the hook's thread";
    EXPECT_EQ(sistema.risposta, TRUE);
    ASSERT_EQ(uscita.chiamate, 1);
    EXPECT_EQ(Conta("WARNING: Windows session ends while the end of the run runs: finish it now"), 1);
    EXPECT_FALSE(hookAllUscita);
    EXPECT_FALSE(agganciatoAllUscita);
    // The step cut short runs again, as every step that only gives back;
    // the hook already counts as removed there, so it is told once.
    int rimossi = 0;
    for (const std::string& r : RigheLog()) rimossi += r.find("Removed keyboard hook") != std::string::npos;
    EXPECT_EQ(rimossi, 1);
    EXPECT_EQ(HandleHookTastiera, nullptr);
    EXPECT_FALSE(FineRunInCorso());
    EXPECT_TRUE(principale.Unload());
}

// Another program's message answered inside the end's removal of the
// hook, whose thread is slow to end, runs an install (as the guardian's
// watch does): no hook is left after the run, and none comes before a new
// run.
namespace finehook {
constexpr UINT Installa = WM_APP + 9;
bool installato = true;
bool dentroLaFine = false;
LRESULT CALLBACK Finestra(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m != Installa) return DefWindowProcA(h, m, w, l);
    dentroLaFine = FineRunInCorso();
    installato = InstallaHookTastiera();
    return 1;
}
DWORD WINAPI Programma(void* dati) {
    auto& s = *static_cast<Sistema*>(dati);
    if (WaitForSingleObject(dentro, 60000) == WAIT_OBJECT_0) {
        DWORD_PTR r = 0;
        s.domandaRisposta = SendMessageTimeoutA(s.finestra, Installa, 0, 0, SMTO_NORMAL, 5000, &r) != 0;
    }
    SetEvent(via);
    return 0;
}
}  // namespace finehook

TEST_F(FineRun, AnInstallAnsweredInsideTheEndsRemovalOfTheHookLeavesNoHookAfterTheRun) {
    finehook::Tenuta tenuta;
    WNDCLASSA wc{};
    wc.lpfnWndProc = finehook::Finestra;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "FineHookProva";
    RegisterClassA(&wc);
    HWND finestra = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance,
                                    nullptr);
    ASSERT_NE(finestra, nullptr);
    ImpostaBit(ModificheAvvio, GiocoConfigurato);
    StatoGioco = GuardiaDozy;
    ASSERT_TRUE(InstallaHookTastiera());
    finehook::Sistema programma{finestra};
    finehook::tenuto = true;
    HANDLE thread = CreateThread(nullptr, 0, finehook::Programma, &programma, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EndGameConfig();
    EXPECT_EQ(WaitForSingleObject(thread, 60000), WAIT_OBJECT_0);
    CloseHandle(thread);
    DestroyWindow(finestra);
    EXPECT_TRUE(programma.domandaRisposta) << "the program waited for the hook's thread";
    EXPECT_TRUE(finehook::dentroLaFine);
    EXPECT_FALSE(finehook::installato);
    EXPECT_EQ(HandleHookTastiera, nullptr);
    EXPECT_FALSE(HaBit(StatoGioco, HookTastieraAttivo | HookSospeso));
    // Nor does a later install, until a new run.
    StatoGioco = GuardiaDozy;
    EXPECT_FALSE(InstallaHookTastiera());
    EXPECT_EQ(HandleHookTastiera, nullptr);
    AzzeraStatoRun();
    EXPECT_TRUE(InstallaHookTastiera());
    EXPECT_NE(HandleHookTastiera, nullptr);
    RimuoviHookTastiera();
}

std::vector<std::string> EmailAperte;

// The e-mail kept during the run is written and opened at its end; a file
// that cannot be written is reported and nothing is opened.
TEST_F(FineRun, TheKeptEmailIsLeftForThePlayerOrItsFailureReported) {
    bool (*const apri)(const std::string&) = ApriFileEmail;
    ApriFileEmail = [](const std::string& percorso) {
        EmailAperte.push_back(percorso);
        return true;
    };
    MediaTrigger m;
    m.TypeFlags = BitEmail;
    m.MediaCode = 6;
    m.Syntax = "<SEND_EMAIL>#SENDTO#me@level.it#\r\n<END_SEND_EMAIL>";
    const std::string file = store / "email_data.txt";
    for (const bool scrivibile : {true, false}) {
        SCOPED_TRACE(scrivibile);
        EmailAperte.clear();
        HeaderMcf.TriggerCount = 1;
        ListaMedia = {m, MediaTrigger{}};
        IndiceEmailFinale = 0;
        ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato;
        if (!scrivibile) {
            // No box at the end for the error line: the log is off.
            LogAbilitato = false;
            ASSERT_TRUE(ScriviFileProva(file, "earlier run"));
            SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY);
        }
        AzzeraLog();
        EXPECT_TRUE(EndGameConfig());
        EXPECT_EQ(IndiceEmailFinale, -1);
        EXPECT_EQ(EmailAperte, scrivibile ? std::vector<std::string>{file} : std::vector<std::string>{});
        EXPECT_EQ(LeggiFileProva(file).rfind(scrivibile ? "You should send an email to: me@level.it\r\n" : "earlier run", 0),
                  0u);
        EXPECT_EQ(HaRiga("ERROR creating email for <SEND EMAIL> trigger: unable to write file " + file), !scrivibile);
        SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    ApriFileEmail = apri;
}

TEST_F(FineRun, NumberedCopyAndErrorBoxFollowTheLogAndItsErrors) {
    struct Caso {
        bool log, errore, copia, box;
    };
    int copie = 0;
    for (const Caso& c : {Caso{true, false, true, false}, Caso{true, true, true, true}, Caso{false, false, false, false},
                          Caso{false, true, true, false}}) {
        LogAbilitato = c.log;
        InitMediaLog();
        Osservatore osservatore(store.Percorso(), "OK", 2, GetCurrentProcessId());
        StampaLog("Start log file");
        if (c.errore) StampaLog("ERROR: something went wrong", true);
        EndGameConfig();
        const std::vector<BoxRegistrato> boxes = osservatore.Boxes();
        const std::string copia = store / ("media_log" + std::to_string(copie + 1) + ".txt");
        EXPECT_EQ(EsisteFileProva(copia), c.copia) << c.log << c.errore;
        if (c.copia) ++copie;
        if (c.copia && c.errore) {
            EXPECT_NE(LeggiFileProva(copia).find("ERROR: something went wrong"), std::string::npos);
        }
        ASSERT_EQ(boxes.size(), c.box ? 1u : 0u) << c.log << c.errore;
        if (c.box) {
            EXPECT_EQ(boxes[0].testo, "WARNING: There are 1 errors in log file: " + copia);
        }
        // The log afterwards is the one the run asked for.
        EXPECT_EQ(LogAbilitato, c.log);
    }
}

TEST_F(FineRun, OnlyAConfigurationOfThisVersionWithTriggersIsSavedBack) {
    struct Caso {
        const char* versione;
        int32_t triggers;
        bool salvata;
    };
    for (const Caso& c : {Caso{"VER1.4", 1, false}, Caso{"VER1.5", 0, false}, Caso{"VER1.5", 1, true}}) {
        DeleteFileA((store / "media.mcf").c_str());
        HeaderMcf = MediaConfigHeader{};
        HeaderMcf.Version = c.versione;
        HeaderMcf.CartellaMcf = store.Percorso();
        HeaderMcf.TriggerCount = c.triggers;
        MediaTrigger m;
        m.TypeFlags = 0x80;
        m.TriggerCd = 5;
        m.MediaCode = 41;
        m.Level = -1;
        m.Options = AlreadyShown;
        ListaMedia = {m, MediaTrigger{}};
        ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato;
        AzzeraLog();
        EXPECT_TRUE(EndGameConfig()) << c.versione;
        EXPECT_EQ(EsisteFileProva(store / "media.mcf"), c.salvata) << c.versione << c.triggers;
        EXPECT_EQ(HaRiga("Save media configuration file in: " + store / "media.mcf"), c.salvata);
        EXPECT_EQ(HaRiga("Save variable values"), c.triggers > 0);
        if (c.salvata) {
            EXPECT_TRUE(HaRiga("Remove 'Already_Showed' flag from media code = 41"));
            ASSERT_TRUE(CaricaMediaMcf(store / "media.mcf"));
            EXPECT_EQ(ListaMedia[0].Options & AlreadyShown, 0);
            EXPECT_EQ(ListaMedia[0].MediaCode, 41);
        }
    }
}

// A movie disabled for good by VideoCodec.bin stays so in the saved
// configuration too, for a later run whose store lost the table.
TEST_F(FineRun, AMovieDisabledForGoodByTheCodecCheckIsSavedDisabled) {
    std::string bin = "\x01" + std::string(3, '\0') + "intro.wmv" + std::string(71, ' ') + "\x02" + std::string(3, '\0');
    ASSERT_TRUE(ScriviFileProva(store / "VideoCodec.bin", bin));
    HeaderMcf.Version = "VER1.5";
    HeaderMcf.CartellaMcf = store.Percorso();
    HeaderMcf.TriggerCount = 1;
    MediaTrigger m;
    m.TypeFlags = BitMovie;
    m.MediaFile = "fmv\\intro.wmv";
    m.Options = HasCodec;
    ListaMedia = {m, MediaTrigger{}};
    ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato;
    ASSERT_TRUE(VerificaCodecFilmati());
    EXPECT_EQ(ListaMedia[0].Options, HasCodec | Disabled);
    EXPECT_TRUE(EndGameConfig());
    ASSERT_TRUE(CaricaMediaMcf(store / "media.mcf"));
    EXPECT_EQ(ListaMedia[0].Options, HasCodec | Disabled);
}

// An alert's time kept for a resume never reaches the next run.
TEST_F(FineRun, ASuspendedAlertIsSavedAsTheAuthorMadeIt) {
    HeaderMcf.Version = "VER1.5";
    HeaderMcf.CartellaMcf = store.Percorso();
    HeaderMcf.TriggerCount = 2;
    MediaTrigger m;
    m.TypeFlags = BitAlert;
    m.TriggerCd = 5;
    m.Options = WhileCdSounds;
    m.Syntax = "<ALERT>\r\n#DURATION#=30\r\n<END_ALERT>\r\n";
    m.MediaCode = 7;
    MediaTrigger altro = m;
    altro.MediaCode = 8;
    ListaMedia = {m, altro, MediaTrigger{}};
    ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato;
    ASSERT_TRUE(ScriviElapsedSospeso(7, 4321));
    ASSERT_TRUE(ScriviElapsedSospeso(8, 99));
    EXPECT_TRUE(EndGameConfig());
    ASSERT_TRUE(CaricaMediaMcf(store / "media.mcf"));
    for (size_t i : {0u, 1u}) {
        EXPECT_EQ(ListaMedia[i].Syntax, m.Syntax);
        EXPECT_EQ(ListaMedia[i].Options, WhileCdSounds);
    }
}

// The media code and Options word of every record of a saved media.mcf,
// walked from the file's own bytes.
std::vector<std::pair<int32_t, uint32_t>> OpzioniNelFile(const std::string& percorso) {
    const std::string b = LeggiFileProva(percorso);
    std::vector<std::pair<int32_t, uint32_t>> record;
    size_t p = 0;
    bool fuori = false;
    const auto i32 = [&b, &fuori](size_t at) -> uint32_t {
        uint32_t v = 0;
        if (at + 4 > b.size()) {
            fuori = true;
        } else {
            std::memcpy(&v, b.data() + at, 4);
        }
        return v;
    };
    const auto stringa = [&p, &i32] { p += 4 + i32(p); };
    const uint32_t conteggio = i32(6);
    p = 42;
    stringa();  // the header's text
    const uint32_t nomi = i32(p);
    p += 4;
    for (uint32_t i = 0; i < nomi && !fuori; ++i) {
        stringa();
        p += 4;
    }
    for (uint32_t i = 0; i < conteggio && !fuori; ++i) {
        const uint32_t opzioni = i32(p + 4);
        p += 8;
        stringa();  // MediaFile
        stringa();  // SoundFile
        p += 52;    // the text format
        stringa();  // Text
        stringa();  // Syntax
        record.emplace_back(static_cast<int32_t>(i32(p + 36)), opzioni);
        p += 44;
    }
    EXPECT_FALSE(fuori);
    EXPECT_EQ(p, b.size());
    return record;
}

// The end saves the alerts and sensory media idle; a keyboard media a switch
// or its trigger made working stays so for the next run, as a switch's
// Disabled does. Read back from the file's own bytes and by our reader.
TEST_F(FineRun, AlertsAndSensoryMediaAreSavedIdleAKeyboardMediaWorking) {
    struct Tipo {
        const char* nome;
        int32_t typeFlags;
        int32_t cd;
        const char* syntax;
        bool resta;  // the mark is saved
    };
    const Tipo tipi[] = {
        {"alert", BitAlert, 5, "<ALERT>\r\n#DURATION#=30\r\n<END_ALERT>\r\n", false},
        {"image", FixedText, 5, "", true},
        {"keyboard", BitKeyboard, TriggerCdNessuno, "<KEYBOARD>\r\n#HOTKEY#=F7\r\n<END_KEYBOARD>\r\n", true},
        {"sensory", BitSensory, TriggerCdNessuno, "<SENSORY>\r\n#DISTANCE#=500\r\n<END_SENSORY>\r\n", false},
    };
    ListaMedia.clear();
    std::vector<std::string> nomi;
    std::vector<bool> resta;
    for (const Tipo& t : tipi) {
        for (bool working : {false, true}) {
            MediaTrigger m;
            m.TypeFlags = t.typeFlags;
            m.TriggerCd = t.cd;
            m.Options = EscapeBreaks | (working ? Working : 0);
            m.MediaFile = std::string(t.nome) + ".jpg";
            m.Syntax = t.syntax;
            m.MediaCode = 10 + static_cast<int32_t>(ListaMedia.size());
            m.Level = -1;
            ListaMedia.push_back(m);
            nomi.push_back(std::string(t.nome) + (working ? " working" : " idle"));
            resta.push_back(working && t.resta);
        }
    }
    ListaMedia.push_back(MediaTrigger{});
    HeaderMcf.Version = "VER1.5";
    HeaderMcf.CartellaMcf = store.Percorso();
    HeaderMcf.TriggerCount = static_cast<int32_t>(nomi.size());
    ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato;
    EXPECT_TRUE(EndGameConfig());

    const std::vector<std::pair<int32_t, uint32_t>> nelFile = OpzioniNelFile(store / "media.mcf");
    ASSERT_EQ(nelFile.size(), nomi.size());
    ASSERT_TRUE(CaricaMediaMcf(store / "media.mcf"));
    for (size_t i = 0; i < nomi.size(); ++i) {
        SCOPED_TRACE(nomi[i]);
        const int32_t codice = 10 + static_cast<int32_t>(i);
        EXPECT_EQ(nelFile[i].first, codice);
        const int32_t atteso = EscapeBreaks | (resta[i] ? Working : 0);
        EXPECT_EQ(nelFile[i].second, static_cast<uint32_t>(atteso));
        EXPECT_EQ(ListaMedia[i].MediaCode, codice);
        EXPECT_EQ(ListaMedia[i].Options, atteso);
        EXPECT_EQ(Conta("Removing Working flag for media code = " + std::to_string(codice)),
                  i % 2 && !resta[i] ? 1 : 0);
    }
}

TEST_F(FineRun, AFailedSaveOfTheConfigurationIsTheResult) {
    HeaderMcf.CartellaMcf = store / "missing_folder";
    HeaderMcf.TriggerCount = 1;
    ListaMedia = {MediaTrigger{}, MediaTrigger{}};
    ListaMedia[0].TypeFlags = 0x80;
    ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato;
    Osservatore osservatore(store.Percorso(), "OK", 1, GetCurrentProcessId());
    EXPECT_FALSE(EndGameConfig());
    const std::vector<BoxRegistrato> boxes = osservatore.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].testo.rfind("WARNING: There are 2 errors in log file: ", 0), 0u) << boxes[0].testo;
    EXPECT_TRUE(HaRiga("ERROR saving media configuration file in: " + store / "missing_folder\\media.mcf"));
    // The steps after it still ran.
    EXPECT_TRUE(HaRiga("Save variable values"));
}

// The last applied first: a later patch may lie over bytes of an earlier one.
TEST_F(FineRun, EveryUserPatchIsTakenOutLastAppliedFirst) {
    PatchUtente = {store / "first.ptc", "C:\\other\\second.ptc", "third.ptc"};
    NumPatchUtente = 3;
    ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato;
    // None of them can come out: three error lines, and their count's box.
    Osservatore osservatore(store.Percorso(), "OK", 1, GetCurrentProcessId());
    EXPECT_TRUE(EndGameConfig());
    EXPECT_EQ(osservatore.Boxes().size(), 1u);
    for (const char* nome : {"first.ptc", "second.ptc", "third.ptc"})
        EXPECT_TRUE(HaRiga(std::string("ERROR: Cann't remove user patch: ") + nome)) << nome;
    std::vector<std::string> rimosse;
    for (const std::string& r : RigheLog())
        if (r.rfind("Remove user patch: ", 0) == 0) rimosse.push_back(r);
    EXPECT_EQ(rimosse, (std::vector<std::string>{"Remove user patch: third.ptc", "Remove user patch: second.ptc",
                                                 "Remove user patch: first.ptc"}));
    // Each was asked to come out of the game folder's executable.
    ASSERT_EQ(avvisiPatch.size(), 3u);
    EXPECT_EQ(avvisiPatch[0], "ERROR: cann't find patch file: third.ptc");
    EXPECT_EQ(avvisiPatch[2], "ERROR: cann't find patch file: " + store / "first.ptc");
    EXPECT_EQ(NumPatchUtente, 0);
    EXPECT_TRUE(PatchUtente.empty());
}

// A user patch bound to the executable's signature comes out under the
// signature it went in with, though the built-in fixes changed the file's
// since; one that cannot come out is an error line.
TEST_F(FineRun, AUserPatchComesOutUnderTheSignatureItWentInWith) {
    const std::string gioco = store / "tomb4.exe";
    std::string dati = EseguibileSintetico({});
    ASSERT_TRUE(ScriviFileProva(gioco, dati));
    const std::string firma = FirmaEseguibile(gioco);
    ASSERT_EQ(ApplicaFastPatchUE(gioco, false), Applicata);
    ASSERT_NE(FirmaEseguibile(gioco), firma);
    constexpr int32_t Offset = 0x1000;
    FilePatch legata;
    legata.FlagPatch = VerificaFirma;
    legata.FirmaTarget = firma;
    legata.Record = {RecordPatch{Offset, 4, std::string(4, '\0'), "ABCD"}};
    legata.NumRecord = 1;
    FilePatch altrove = legata;
    altrove.FlagPatch = 0;
    altrove.Record = {RecordPatch{Offset + 16, 4, "WXYZ", "wxyz"}};
    ASSERT_TRUE(ScriviFileProva(store / "bound.ptc", ScriviFilePatch(legata)));
    ASSERT_TRUE(ScriviFileProva(store / "gone.ptc", ScriviFilePatch(altrove)));
    dati = LeggiFileProva(gioco);
    Poni(dati, Offset, "ABCD");
    ASSERT_TRUE(ScriviFileProva(gioco, dati));
    PatchUtente = {store / "bound.ptc", store / "gone.ptc"};
    FirmaPatchUtente = {firma, firma};
    NumPatchUtente = 2;
    ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato;
    Osservatore osservatore(store.Percorso(), "OK", 1, GetCurrentProcessId());
    EXPECT_TRUE(EndGameConfig());
    EXPECT_EQ(osservatore.Boxes().size(), 1u);
    EXPECT_EQ(LeggiFileProva(gioco).substr(Offset, 4), std::string(4, '\0'));
    EXPECT_TRUE(HaRiga("Remove user patch: bound.ptc"));
    EXPECT_FALSE(HaRiga("ERROR: Cann't remove user patch: bound.ptc"));
    EXPECT_TRUE(HaRiga("ERROR: Cann't remove user patch: gone.ptc"));
    EXPECT_TRUE(PatchUtente.empty());
    EXPECT_TRUE(FirmaPatchUtente.empty());
}

TEST_F(FineRun, SavedSettingsGoBackWheneverTheRegistryMayDiffer) {
    struct Caso {
        const char* nome;
        int32_t bit;
        bool daOldSettings;
        bool riscritte;
    };
    for (const Caso& c : {Caso{"changed by the run", ImpostazioniCambiate, false, true},
                          Caso{"taken from a crashed run", 0, true, true},
                          Caso{"never changed", 0, false, false}}) {
        ImpostazioniTomb salvate, cambiate;
        ImpostazioniDiProva(salvate, cambiate);
        ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato | c.bit;
        ImpostazioniDaOldSettings = c.daOldSettings;
        OldSettingsDiQuestaRun = true;
        AzzeraLog();
        EXPECT_TRUE(EndGameConfig()) << c.nome;
        EXPECT_TRUE(Uguali(NelRegistro(), c.riscritte ? salvate : cambiate)) << c.nome;
        EXPECT_EQ(HaRiga("Restore previous tomb raider level editor settings"), c.riscritte) << c.nome;
        // This run's own copy goes in every case.
        EXPECT_FALSE(EsisteFileProva(store / "Old_Settings.trg")) << c.nome;
        EXPECT_FALSE(ImpostazioniDaOldSettings);
        EXPECT_FALSE(OldSettingsDiQuestaRun);
    }
}

// A start that stopped after it read a crash's copy and before it wrote its
// own: the crash's settings go back, and its copy stays for the next run.
TEST_F(FineRun, ACrashCopyOutlivesAStartThatStoppedBeforeItsOwn) {
    ImpostazioniTomb salvate, cambiate;
    ImpostazioniDiProva(salvate, cambiate);
    ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato;
    ImpostazioniDaOldSettings = true;
    OldSettingsDiQuestaRun = false;
    EXPECT_TRUE(EndGameConfig());
    EXPECT_TRUE(Uguali(NelRegistro(), salvate));
    EXPECT_FALSE(HaRiga("Deleting Old_Settings.trg"));
    EXPECT_EQ(LeggiFileProva(store / "Old_Settings.trg"), BytesOldSettings(salvate));
}

TEST_F(FineRun, AFailedWriteBackKeepsOldSettingsForTheNextRun) {
    ImpostazioniTomb salvate, cambiate;
    ImpostazioniDiProva(salvate, cambiate);
    // The restore on a key that cannot be written.
    ChiaveRegistroTomb = radice + "\\" + std::string(300, 'k') + "\\";
    ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato | ImpostazioniCambiate;
    OldSettingsDiQuestaRun = true;
    Osservatore osservatore(store.Percorso(), "OK", 1, GetCurrentProcessId());
    EXPECT_TRUE(EndGameConfig());
    EXPECT_EQ(osservatore.Boxes().size(), 1u);
    EXPECT_TRUE(HaRiga("ERROR restoring previous tomb raider settings in windows registry"));
    EXPECT_FALSE(HaRiga("Deleting Old_Settings.trg"));
    EXPECT_EQ(LeggiFileProva(store / "Old_Settings.trg"), BytesOldSettings(salvate));
    // Tried once: the unload of the main window does not end the run again.
    EXPECT_FALSE(FineRunInSospeso());
    // The next run takes them from the file and gives them back.
    ChiaveRegistroTomb = radice + "\\";
    ImpostazioniTomb letta;
    ASSERT_TRUE(LeggiOldSettings(letta));
    EXPECT_TRUE(ImpostazioniDaOldSettings);
    EXPECT_TRUE(Uguali(letta, salvate));
}

// A logger window that records the commands it is sent.
std::vector<WPARAM> ComandiRicevuti;
LRESULT CALLBACK LoggerFinto(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == MessaggioComando) {
        ComandiRicevuti.push_back(wp);
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

TEST_F(FineRun, TheLoggerIsFlushedBeforeItIsClosedAndItsMappingIsReleased) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = LoggerFinto;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "LoggerFintoFine";
    RegisterClassA(&wc);
    HWND finestra = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance,
                                    nullptr);
    ASSERT_TRUE(finestra);
    ComandiRicevuti.clear();
    hWndLogger = finestra;
    hMapLogger = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 65536, nullptr);
    ASSERT_TRUE(hMapLogger);
    ViewLogger = static_cast<SwapMediaView*>(MapViewOfFile(hMapLogger, FILE_MAP_ALL_ACCESS, 0, 0, 65536));
    ASSERT_TRUE(ViewLogger);
    char indirizzo[24];
    snprintf(indirizzo, sizeof indirizzo, "%lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(ViewLogger)));
    ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato | FlagSuoniLogger;
    FineGiocoSegnalata = true;
    EXPECT_TRUE(EndGameConfig());
    DestroyWindow(finestra);
    EXPECT_EQ(ComandiRicevuti, (std::vector<WPARAM>{CmdWriteLog, CmdCloseLogger}));
    EXPECT_TRUE(HaRiga(std::string("Unmap view of map file 0x") + indirizzo));
    EXPECT_TRUE(HaRiga("UnmapViewOfFile(): destroyed 1 views of media map file"));
    EXPECT_TRUE(HaRiga("Close map file"));
    EXPECT_FALSE(HaRiga("WARNING: error calling CloseHandle() with handle of map file"));
    EXPECT_EQ(ViewLogger, nullptr);
    EXPECT_EQ(hMapLogger, nullptr);
    EXPECT_FALSE(HaBit(ModificheAvvio, FlagSuoniLogger));
}

// A log writer that cannot write until the buffer holds <RigaCheFallisce>,
// then fails once with a run-time error, then keeps what it is given.
const char* const RigaCheFallisce = "Enable windows animations";
bool Fallito = false;
std::string Scritto;
int64_t AccodaCheFallisce(const std::string&, const std::string& dati) {
    if (!Fallito) {
        if (dati.find(RigaCheFallisce) == std::string::npos) return 0;
        Fallito = true;
        throw std::runtime_error("Disk not ready");
    }
    Scritto += dati;
    return static_cast<int64_t>(dati.size());
}

TEST_F(FineRun, AStepThatFailsLeavesTheLaterStepsToRun) {
    Fallito = false;
    Scritto.clear();
    AccodaFileLog = AccodaCheFallisce;
    // Past the write interval: every line tries the writer.
    ClockAdvance(10000);
    HeaderMcf.TriggerCount = 1;
    ListaMedia = {MediaTrigger{}, MediaTrigger{}};
    ListaMedia[0].TypeFlags = 0x80;
    PatchUtente = {"one.ptc"};
    NumPatchUtente = 1;
    ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato | AnimazioniDisattivate;
    const int32_t tab = LivelloTab;
    EXPECT_FALSE(EndMediaMcf());
    ScriviBufferLog(true);
    EXPECT_TRUE(Fallito);
    EXPECT_EQ(LivelloTab, tab);
    const std::vector<std::string> righe = TestiRigheLog(Scritto);
    auto posizione = [&righe](const std::string& testo) {
        for (size_t i = 0; i < righe.size(); ++i)
            if (righe[i] == testo) return static_cast<int>(i);
        return -1;
    };
    const int errore = posizione("ERROR in EndMediaMcf() : Disk not ready");
    ASSERT_GE(errore, 0) << Scritto;
    EXPECT_EQ(posizione(RigaCheFallisce), errore - 1);
    for (const char* dopo : {"Verify for Send Email trigger", "Save media configuration file in: " , "Remove user patch: one.ptc",
                             "Save variable values"}) {
        int trovata = -1;
        for (size_t i = 0; i < righe.size(); ++i)
            if (righe[i].rfind(dopo, 0) == 0) trovata = static_cast<int>(i);
        EXPECT_GT(trovata, errore) << dopo;
    }
    EXPECT_TRUE(EsisteFileProva(store / "media.mcf"));
}

TEST_F(FineRun, AHookSuspendedWhenTheRunEndsIsRemovedAndNotRestoredLater) {
    SistemaNT = true;
    ImpostaBit(StatoGioco, GuardiaDozy);
    ASSERT_TRUE(InstallaHookTastiera());
    // The game ended while an alert held the hook off.
    SospendiHookTastiera();
    EndMediaMcf();
    EXPECT_FALSE(HaBit(StatoGioco, HookSospeso | HookTastieraAttivo));
    // The alert's end, later, finds nothing to restore.
    RipristinaHookTastiera();
    EXPECT_EQ(HandleHookTastiera, nullptr);
    EXPECT_FALSE(HaBit(StatoGioco, HookTastieraAttivo));
}

// The main window closed from outside while the start pumps events, before
// the run is configured: what the start already changed is given back.
class PrincipaleInAvvio : public Principale {
protected:
    void Form_Load() override {
        DisabilitaAnimazioni();
        ImpostaBit(ModificheAvvio, AnimazioniDisattivate);
        NascondiTaskBar();
        ImpostaBit(ModificheAvvio, TaskBarNascosta);
        // As the task manager closes a hidden window.
        PostMessageA(hWnd(), WM_CLOSE, 0, 0);
        DoEvents();
    }
};

TEST_F(FineRun, ACloseDuringTheStartGivesTheDesktopBack) {
    std::unique_ptr<TaskBarFinta> finta;
    HWND barra = FindWindowA("Shell_traywnd", "");
    if (!barra) {
        finta = std::make_unique<TaskBarFinta>();
        barra = finta->h;
    }
    ShowWindow(barra, SW_SHOW);
    ModificheAvvio = 0;
    {
        PrincipaleInAvvio principale;
        ASSERT_TRUE(principale.Load());
        EXPECT_FALSE(principale.Loaded());
    }
    EXPECT_TRUE(IsWindowVisible(barra));
    EXPECT_TRUE(HaRiga("Required to close program from task manager"));
    EXPECT_TRUE(HaRiga("WARNING: abnormal termination"));
    EXPECT_TRUE(HaRiga("Show Task Bar"));
    EXPECT_TRUE(HaRiga("Enable windows animations"));
    EXPECT_EQ(ModificheAvvio & ModificheDaRipristinare, 0);
    // Given back once: nothing is left for a later end.
    EXPECT_FALSE(FineRunInSospeso());
    EndGameConfig();
    EXPECT_EQ(Conta("Show Task Bar"), 1);
}

// A log-off's query to the main window is answered with no box: the
// system waits for the answer, and a box would hold the log-off until the
// player answered it. Before the run is configured (a start still running,
// or stopped after changing the desktop) the query unloads the window,
// whose unload gives back what the start changed inside it: what a box of
// that end would have said reaches the log. In a configured run it only
// asks for the end, and a log that cannot be written, once the game is
// closed, says so at the next chance, not inside the query.
struct DomandaDelSistema {
    HWND finestra = nullptr;
    // The log-off called off after the query.
    bool annullata = false;
    bool risposto = false;
    DWORD_PTR risposta = 0;
};
DWORD WINAPI ChiediFineSessione(void* dati) {
    auto& d = *static_cast<DomandaDelSistema*>(dati);
    d.risposto =
        SendMessageTimeoutA(d.finestra, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 60000, &d.risposta) != 0;
    if (d.annullata) SendMessageTimeoutA(d.finestra, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF, SMTO_NORMAL, 60000, nullptr);
    return 0;
}
int64_t NonScrive(const std::string&, const std::string&) { return -1; }

TEST_F(FineRun, ALogOffsQueryIsAnsweredWithNoBox) {
    struct Caso {
        const char* nome;
        int32_t modifiche;
        bool logNonScrivibile;
        const char* detto;  // what the box would have said, in the log
    };
    const Caso casi[] = {
        {"before the run is configured", MediaTriggerAttivi | ImpostazioniCambiate, false,
         "Tomb Raider game has been terminated because a special effect has been disturbed by user"},
        {"a configured run whose log cannot be written", MediaTriggerAttivi | GiocoConfigurato | ImpostazioniCambiate,
         true, nullptr},
        {"before the run is configured, its log cannot be written", MediaTriggerAttivi | ImpostazioniCambiate, true,
         "Tomb Raider game has been terminated because a special effect has been disturbed by user"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraLog();
        NessunBox = false;
        AvvisoLogNonScrivibile = false;
        FineRunRichiesta = false;
        ImpostazioniTomb salvate, cambiate;
        ASSERT_NO_FATAL_FAILURE(ImpostazioniDiProva(salvate, cambiate));
        OldSettingsDiQuestaRun = true;
        ProcessoGioco.hProcess = nullptr;
        ModificheAvvio = c.modifiche;
        // A box the end shows whenever nothing keeps it from showing.
        StatoGioco = AbortSuErrore;
        if (c.logNonScrivibile) {
            AccodaFileLog = NonScrive;
            // Past the write interval: the query's own lines try the writer.
            ClockAdvance(10000);
        }
        PrincipaleSenzaAvvio principale;
        ASSERT_TRUE(principale.Load());
        Osservatore osservatore(store.Percorso(), "OK", 2, GetCurrentProcessId());
        DomandaDelSistema domanda;
        domanda.finestra = principale.hWnd();
        HANDLE sistema = CreateThread(nullptr, 0, ChiediFineSessione, &domanda, 0, nullptr);
        ASSERT_NE(sistema, nullptr);
        // Answers what the thread sends while it waits for it.
        EXPECT_TRUE(ClockAttendiOggetto(sistema, 90000));
        CloseHandle(sistema);
        std::vector<std::string> mostrati;
        for (const BoxRegistrato& b : osservatore.Boxes()) mostrati.push_back(b.testo);

        EXPECT_TRUE(domanda.risposto);
        EXPECT_EQ(domanda.risposta, static_cast<DWORD_PTR>(TRUE)) << "the log-off is refused";
        EXPECT_EQ(mostrati, std::vector<std::string>{});
        if (c.detto) {
            EXPECT_EQ(VolteTesto(c.detto), 1);
            EXPECT_FALSE(principale.Loaded());
            EXPECT_FALSE(FineRunInSospeso());
            EXPECT_TRUE(Uguali(NelRegistro(), salvate));
        } else {
            // The session may still go on: the run ends as the tick finds it,
            // and the next line that cannot be written tells the player.
            EXPECT_FALSE(NessunBox);
            EXPECT_TRUE(FineRunRichiesta);
            EXPECT_TRUE(principale.Loaded());
            Osservatore dopo(store.Percorso(), "OK", 2, GetCurrentProcessId());
            ClockAdvance(10000);
            StampaLog("a line after the query");
            mostrati.clear();
            for (const BoxRegistrato& b : dopo.Boxes()) mostrati.push_back(b.testo);
            EXPECT_EQ(mostrati, std::vector<std::string>{"The log file cannot be written: " + PercorsoFileLog});
        }
        AccodaFileLog = AccodaNormale;
        NessunBox = false;
        AvvisoLogNonScrivibile = false;
        FineRunRichiesta = false;
        BoxErroriSospesi = false;
        ModificheAvvio = 0;
        StatoGioco = 0;
    }
}

// A log-off's query that reaches another window of ours before the run is
// configured unloads that window only: the program goes on when the log-off
// is called off or the query reached that window alone, and its boxes show
// again. The query itself still shows none.
TEST_F(FineRun, ALogOffsQueryToAnotherWindowBeforeTheRunIsConfiguredLeavesLaterBoxesShown) {
    struct Caso {
        const char* nome;
        Form& finestra;
        bool annullata;  // the log-off is called off (WM_ENDSESSION with FALSE)
        bool logNonScrivibile;
    };
    const Caso casi[] = {
        {"the back screen alone", DialogBlank(), false, false},
        {"the cover, the log-off called off", DialogCover(), true, false},
        {"the back screen, its log cannot be written", DialogBlank(), false, true},
        {"the cover alone, its log cannot be written, called off", DialogCover(), true, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraLog();
        NessunBox = false;
        AvvisoLogNonScrivibile = false;
        FineRunRichiesta = false;
        ProcessoGioco.hProcess = nullptr;
        ModificheAvvio = MediaTriggerAttivi | ImpostazioniCambiate;
        PrincipaleSenzaAvvio principale;
        ASSERT_TRUE(principale.Load());
        // Loaded first: the back screen's load logs, and no one would answer
        // a box of that line.
        ASSERT_TRUE(c.finestra.Load());
        if (c.logNonScrivibile) {
            AccodaFileLog = NonScrive;
            ClockAdvance(10000);
        }
        std::vector<std::string> mostrati;
        {
            Osservatore osservatore(store.Percorso(), "OK", 2, GetCurrentProcessId());
            DomandaDelSistema domanda;
            domanda.finestra = c.finestra.hWnd();
            domanda.annullata = c.annullata;
            HANDLE sistema = CreateThread(nullptr, 0, ChiediFineSessione, &domanda, 0, nullptr);
            ASSERT_NE(sistema, nullptr);
            EXPECT_TRUE(ClockAttendiOggetto(sistema, 90000));
            CloseHandle(sistema);
            for (const BoxRegistrato& b : osservatore.Boxes()) mostrati.push_back(b.testo);
            EXPECT_TRUE(domanda.risposto);
            EXPECT_EQ(domanda.risposta, static_cast<DWORD_PTR>(TRUE)) << "the log-off is refused";
        }
        EXPECT_EQ(mostrati, std::vector<std::string>{}) << "a box inside the query";
        EXPECT_FALSE(c.finestra.Loaded());
        EXPECT_TRUE(principale.Loaded());
        EXPECT_TRUE(FineRunInSospeso());
        EXPECT_FALSE(NessunBox);

        // The program goes on: the next line that cannot be written and the
        // next box are the player's to see.
        std::vector<std::string> attesi;
        if (c.logNonScrivibile) attesi.push_back("The log file cannot be written: " + PercorsoFileLog);
        attesi.push_back("a box after the query");
        mostrati.clear();
        {
            Osservatore dopo(store.Percorso(), "OK", static_cast<int>(attesi.size()), GetCurrentProcessId());
            ClockAdvance(10000);
            StampaLog("a line after the query");
            Messaggio("a box after the query", MB_OK);
            for (const BoxRegistrato& b : dopo.Boxes()) mostrati.push_back(b.testo);
        }
        EXPECT_EQ(mostrati, attesi);
        AccodaFileLog = AccodaNormale;
        NessunBox = false;
        AvvisoLogNonScrivibile = false;
        FineRunRichiesta = false;
        BoxErroriSospesi = false;
        ModificheAvvio = 0;
        c.finestra.Unload();
    }
}

// The end of a run pumps events; a close of the main window that comes
// meanwhile must not start the end again inside itself.
class PrincipaleInEsecuzione : public Principale {
protected:
    void Form_Load() override {}
};

TEST_F(FineRun, ACloseWhileTheEndPumpsEventsEndsTheRunOnce) {
    std::unique_ptr<TaskBarFinta> finta;
    HWND barra = FindWindowA("Shell_traywnd", "");
    if (!barra) {
        finta = std::make_unique<TaskBarFinta>();
        barra = finta->h;
    }
    PrincipaleInEsecuzione principale;
    ASSERT_TRUE(principale.Load());
    NascondiTaskBar();
    ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato | TaskBarNascosta;
    // As the task manager closes the hidden window while the end shows the task bar.
    PostMessageA(principale.hWnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(EndGameConfig());
    EXPECT_TRUE(HaRiga("Required to close program from task manager"));
    EXPECT_EQ(Conta("Show Task Bar"), 1);
    EXPECT_FALSE(HaRiga("WARNING: abnormal termination"));
    EXPECT_TRUE(IsWindowVisible(barra));
    // The window waits for the end, which unloads it as the tick does.
    EXPECT_TRUE(principale.Loaded());
    EXPECT_FALSE(FineRunInSospeso());
    EXPECT_TRUE(principale.Unload());
    EXPECT_EQ(Conta("Show Task Bar"), 1);
}

// Another thread stands for the system: once the media waits for the slot,
// it sends the main window a close (as the task manager's, without waiting
// for its answer) and, after two more of the media's sleeps, lets the slot
// go.
struct ChiusuraDaFuori {
    HWND finestra = nullptr;
    HANDLE tenuto = INVALID_HANDLE_VALUE;
    uint32_t base = 0;
};

DWORD WINAPI ChiudiDuranteLaScrittura(void* dati) {
    ChiusuraDaFuori& c = *static_cast<ChiusuraDaFuori*>(dati);
    // The bounds only keep a media that never waits from hanging the test.
    const DWORD inizio = GetTickCount();
    while (ClockAttese() - c.base < 1 && GetTickCount() - inizio < 20000) Sleep(1);
    SendNotifyMessageA(c.finestra, WM_CLOSE, 0, 0);
    const uint32_t inviata = ClockAttese();
    while (ClockAttese() - inviata < 2 && GetTickCount() - inizio < 20000) Sleep(1);
    CloseHandle(c.tenuto);
    return 0;
}

// With the guardian's hook installed, a close sent to the main window while
// an equipment media waits for a savegame the game holds runs the end of
// the run only once the media has returned and the run pumps again, not
// inside the media's wait.
TEST_F(FineRun, ACloseSentWhileAMediaWaitsForAHeldSavegameWaitsForTheMedia) {
    ClockUseManual(false);
    SistemaNT = true;
    ImpostaTabelleLingueCampi();
    FuoriGioco = false;
    const std::string slot = store / "savegame.2";
    ASSERT_TRUE(ScriviFileProva(slot, mano::SavegameGioco("Level 5", 5, 1, 105)));
    MediaCorrente = MediaTrigger{};
    MediaCorrente.MediaCode = 40;
    MediaCorrente.Syntax =
        "<EQUIPMENT>\r\n#FLAGS#=16\r\n#MEDIA_TRUE#=-1\r\n#MEDIA_FALSE#=-1\r\n#TOT_RECORDS#=1\r\n<RECORD1>\r\n"
        "#PREVIOUS_OPERATOR#=0\r\n#COMMAND_TYPE#=0\r\n#OFFSET#=361\r\n#OFFSET_SIZE#=1\r\n#OPERATION#=7\r\n"
        "#VALUE#=2\r\n<END_RECORD1>\r\n<END_EQUIPMENT>\r\n";
    ImpostaBit(StatoGioco, GuardiaDozy);
    ASSERT_TRUE(InstallaHookTastiera());
    PrincipaleInEsecuzione principale;
    ASSERT_TRUE(principale.Load());
    ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato;

    ChiusuraDaFuori c;
    c.finestra = principale.hWnd();
    c.tenuto = CreateFileA(slot.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(c.tenuto, INVALID_HANDLE_VALUE);
    c.base = ClockAttese();
    HANDLE sistema = CreateThread(nullptr, 0, ChiudiDuranteLaScrittura, &c, 0, nullptr);
    ASSERT_NE(sistema, nullptr);
    const bool scritto = EseguiEquipmentMedia();
    const bool fineDurante = HaRiga("Required unload for Principale") || FineRunInCorso() || !principale.Loaded();
    WaitForSingleObject(sistema, 20000);
    CloseHandle(sistema);
    EXPECT_TRUE(scritto);
    EXPECT_FALSE(fineDurante);
    const std::string scritta = LeggiFileProva(slot);
    ASSERT_GT(scritta.size(), 361u);
    EXPECT_EQ(scritta[361], 2);
    // The close was answered inside the wait, only as a request: the next
    // tick ends the run.
    EXPECT_TRUE(HaRiga("Required to close program from task manager"));
    EXPECT_TRUE(HaBit(StatoGioco, HookTastieraAttivo));
    AbilitaTimerPrincipale();
    EXPECT_TRUE(ControllaFineGioco());
    EXPECT_FALSE(HaBit(StatoGioco, HookTastieraAttivo));
    RimuoviHookTastiera();
    MediaCorrente = MediaTrigger{};
}

// A logger started but never connected holds no handle of the program: the
// end of the run ends it; one that answered ends by itself.
// A restore the game refused (it held a slot past the wait) is done once the
// game is closed at the end of the run: the slot the sequence left changed
// gets the backup's savegame back, a save the player made since stays, and
// a box tells what was kept where.
TEST_F(FineRun, ARestoreTheGameRefusedIsDoneOnceTheGameIsClosed) {
    const auto slot = [this](int n) { return store / ("savegame." + std::to_string(n)); };
    const auto gioco = [](int numero) { return mano::SavegameGioco("Level", numero, 1, 100 + numero); };
    const std::string giocatore = mano::SavegameGioco("Player", 20, 1, 7);
    const std::string marca = store / "Old_Savegames\\Normalized.txt";
    ASSERT_TRUE(ScriviFileProva(slot(0), gioco(2)));
    ASSERT_TRUE(ScriviFileProva(slot(1), gioco(3)));
    BackupSavegames();
    ASSERT_TRUE(ScriviFileProva(slot(1), gioco(5)));
    HANDLE tenuto = CreateFileA(slot(1).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(tenuto, INVALID_HANDLE_VALUE);
    RipristinaSavegames();
    CloseHandle(tenuto);
    TogliBit(StatoSequenza, RipristinaBackupSavegame);
    ASSERT_EQ(mano::Differenza(LeggiFileProva(slot(1)), gioco(5)), -1);
    ASSERT_TRUE(ScritturaDopo(slot(1), marca, -60));
    ASSERT_TRUE(ScriviFileProva(slot(0), giocatore));

    Osservatore osservatore(store.Percorso(), "OK", 2, GetCurrentProcessId());
    EndGameConfig();
    const std::vector<BoxRegistrato> boxes = osservatore.Boxes();
    EXPECT_EQ(mano::Differenza(LeggiFileProva(slot(1)), gioco(3)), -1);
    EXPECT_EQ(mano::Differenza(LeggiFileProva(slot(0)), giocatore), -1);
    EXPECT_EQ(mano::Differenza(LeggiFileProva(store / "Old_Savegames\\savegame.0.1"), gioco(2)), -1);
    EXPECT_EQ(mano::Differenza(LeggiFileProva(store / "Old_Savegames\\savegame.1.1"), gioco(5)), -1);
    EXPECT_FALSE(EsisteFileProva(marca));
    bool detto = false;
    for (const BoxRegistrato& b : boxes)
        detto = detto || b.testo.find("savegame.0.1: the savegame savegame.0 held before; savegame.0 stays as you "
                                      "saved it") != std::string::npos;
    EXPECT_TRUE(detto);
}

// The session's end resumes the end of the run while its restore waits for
// a slot another program holds (as WM_ENDSESSION does): the resumed end does
// the restore again and tells once what both passes kept, in the log: the
// session's end shows no box.
struct RipresaNelRipristino {
    HANDLE tenuto = INVALID_HANDLE_VALUE;
    std::string primoTenuto;  // what the first pass keeps before it waits
    bool nelRipristino = false;
    int volte = 0;
};
RipresaNelRipristino Ripresa;

LRESULT CALLBACK RiprendeLaFine(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_APP) return DefWindowProcA(h, msg, wp, lp);
    ++Ripresa.volte;
    Ripresa.nelRipristino = FineRunInCorso() && EsisteFileProva(Ripresa.primoTenuto);
    CloseHandle(Ripresa.tenuto);
    RiprendiFineRun();
    return 0;
}

TEST_F(FineRun, AnEndResumedWhileItsRestoreWaitsTellsOnceWhatEveryPassKeptInTheLogNotInABox) {
    const auto slot = [this](int n) { return store / ("savegame." + std::to_string(n)); };
    const auto gioco = [](int numero) { return mano::SavegameGioco("Level", numero, 1, 100 + numero); };
    const std::string giocatore = mano::SavegameGioco("Player", 20, 1, 7);
    ASSERT_TRUE(ScriviFileProva(slot(0), gioco(2)));
    ASSERT_TRUE(ScriviFileProva(slot(1), gioco(3)));
    BackupSavegames();
    ASSERT_TRUE(ScriviFileProva(slot(1), gioco(5)));
    HANDLE gioca = CreateFileA(slot(1).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(gioca, INVALID_HANDLE_VALUE);
    RipristinaSavegames();
    CloseHandle(gioca);
    TogliBit(StatoSequenza, RipristinaBackupSavegame);
    ASSERT_TRUE(ScritturaDopo(slot(1), store / "Old_Savegames\\Normalized.txt", -60));
    ASSERT_TRUE(ScriviFileProva(slot(0), giocatore));

    // Another program holds slot 1 when the end begins; the session's end
    // is already sent.
    Ripresa = RipresaNelRipristino{};
    Ripresa.primoTenuto = store / "Old_Savegames\\savegame.0.1";
    Ripresa.tenuto = CreateFileA(slot(1).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(Ripresa.tenuto, INVALID_HANDLE_VALUE);
    HWND finestra = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(finestra, nullptr);
    SetWindowLongPtrA(finestra, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RiprendeLaFine));
    std::thread([finestra] { SendNotifyMessageA(finestra, WM_APP, 0, 0); }).join();

    Osservatore osservatore(store.Percorso(), "OK", 3, GetCurrentProcessId());
    EndGameConfig();
    const std::vector<BoxRegistrato> boxes = osservatore.Boxes();
    DestroyWindow(finestra);
    EXPECT_EQ(Ripresa.volte, 1);
    EXPECT_TRUE(Ripresa.nelRipristino) << "the end was not resumed inside the restore's wait";
    EXPECT_FALSE(FineRunInCorso());
    EXPECT_EQ(mano::Differenza(LeggiFileProva(slot(0)), giocatore), -1);
    EXPECT_EQ(mano::Differenza(LeggiFileProva(slot(1)), gioco(3)), -1);
    std::vector<std::string> mostrati;
    for (const BoxRegistrato& b : boxes) mostrati.push_back(b.testo);
    EXPECT_EQ(mostrati, std::vector<std::string>{});
    EXPECT_EQ(VolteTesto("The savegames that media changed were put back. Kept in " + store / "Old_Savegames" +
                         ":\r\nsavegame.0.1: the savegame savegame.0 held before; savegame.0 stays as you saved "
                         "it\r\nsavegame.1.1: what savegame.1 held"),
              1);
}

// The session ends and the end runs inside its message: an error of the
// end (a slot another program holds through the restore) is logged, never
// shown in a box that would hold the end the log-off waits for.
TEST_F(FineRun, TheSessionsEndShowsNoBoxForAnErrorOfTheEnd) {
    const auto slot = store / "savegame.0";
    ASSERT_TRUE(ScriviFileProva(slot, mano::SavegameGioco("Level", 2, 1, 102)));
    BackupSavegames();
    ASSERT_TRUE(ScriviFileProva(slot, mano::SavegameGioco("Level", 5, 1, 105)));
    HANDLE tenuto = CreateFileA(slot.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(tenuto, INVALID_HANDLE_VALUE);
    ProcessoGioco.hProcess = nullptr;
    ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato;
    Osservatore osservatore(store.Percorso(), "OK", 6, GetCurrentProcessId());
    EndGameConfig(true);
    const std::vector<BoxRegistrato> boxes = osservatore.Boxes();
    CloseHandle(tenuto);
    std::vector<std::string> errori;
    for (const BoxRegistrato& b : boxes)
        if (b.testo.rfind("ERROR", 0) == 0) errori.push_back(b.testo);
    EXPECT_TRUE(HaRiga("ERROR: the savegames of the backup are not all back: they go back when the game is closed, "
                       "and the saves made from now on stay"));
    EXPECT_EQ(errori, std::vector<std::string>{});
}

// The session ends and the end runs inside its message: none of the end's
// boxes is shown either (nobody reads them, and each would hold the end the
// log-off waits for); what each would have said reaches the log as it
// stands, also with the log off.
TEST_F(FineRun, TheSessionsEndShowsNoBoxOfAnyKindAndLogsWhatEachWouldHaveSaid) {
    struct Caso {
        const char* nome;
        int32_t stato;
        bool conservati;  // a restore the game refused, done by the end
        bool errore;      // an error line of the run before the end
        bool logAcceso;
    };
    const Caso casi[] = {
        {"an abnormal end by the player and by Alt+Enter", AbortSuErrore | CambioVideoAltEnter, false, false, true},
        {"screenshots kept", ScreenshotCatturati, false, false, true},
        {"errors in the log", 0, false, true, true},
        {"savegames kept by the restore", 0, true, false, true},
        {"an abnormal end, the log off", AbortSuErrore, false, false, false},
        {"savegames kept by the restore, the log off", 0, true, false, false},
        {"nothing to tell, the log off", 0, false, false, false},
    };
    int numero = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        AzzeraStatoRun();
        CartellaProva cartella("end" + std::to_string(++numero));
        PercorsoStore = CartellaTrle = HeaderMcf.CartellaMcf = cartella.Percorso();
        CacheSavegame = SavegameCache{};
        SavegameCacheBackup = SavegameCache{};
        AggiornaCacheRichiesto = true;
        ProcessoGioco.hProcess = reinterpret_cast<void*>(1);
        LogAbilitato = true;
        InitMediaLog();
        std::vector<std::string> detti;
        if (c.conservati) {
            // As ARestoreTheGameRefusedIsDoneOnceTheGameIsClosed: the game
            // held the slot through the sequence's restore.
            const std::string slot = cartella / "savegame.0";
            ASSERT_TRUE(ScriviFileProva(slot, mano::SavegameGioco("Level", 2, 1, 102)));
            BackupSavegames();
            ASSERT_TRUE(ScriviFileProva(slot, mano::SavegameGioco("Level", 5, 1, 105)));
            HANDLE tenuto = CreateFileA(slot.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(tenuto, INVALID_HANDLE_VALUE);
            RipristinaSavegames();
            CloseHandle(tenuto);
            TogliBit(StatoSequenza, RipristinaBackupSavegame);
            ASSERT_TRUE(ScritturaDopo(slot, cartella / "Old_Savegames\\Normalized.txt", -60));
            detti.push_back("The savegames that media changed were put back. Kept in " + cartella / "Old_Savegames" +
                            ":\r\nsavegame.0.1: what savegame.0 held");
        }
        if (c.errore) StampaLog("ERROR: of a media of the run", true);
        ProcessoGioco.hProcess = nullptr;
        StatoGioco = c.stato;
        if (HaBit(c.stato, AbortSuErrore))
            detti.push_back("Tomb Raider game has been terminated because a special effect has been disturbed by user");
        if (HaBit(c.stato, CambioVideoAltEnter))
            detti.push_back(
                "Tomb Raider program has been terminated because you changed video mode using keys: ALT+ENTER");
        if (HaBit(c.stato, ScreenshotCatturati))
            detti.push_back("Remember that screenshots (captured game images) have been saved in folder: " +
                            cartella.Percorso() +
                            "\\Captured_Images\r\n\r\n(You can capture game screen using PRINT key)");
        ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato;
        LogAbilitato = LogFileRichiesto = c.logAcceso;
        Osservatore osservatore(cartella.Percorso(), "OK", 4, GetCurrentProcessId());
        EndGameConfig(true);
        const std::vector<BoxRegistrato> boxes = osservatore.Boxes();
        if (c.errore) detti.push_back("WARNING: There are 1 errors in log file: " + PercorsoCopiaLog);
        std::vector<std::string> mostrati;
        for (const BoxRegistrato& b : boxes) mostrati.push_back(b.testo);
        EXPECT_EQ(mostrati, std::vector<std::string>{});
        EXPECT_FALSE(FineRunInSospeso());
        for (const std::string& testo : detti) EXPECT_EQ(VolteTesto(testo), 1) << testo;
        // The log is given back at the next start: what the player was not
        // shown stays in the numbered copy, the log on or off; an end with
        // the log off and nothing to tell keeps none.
        const bool copiato = PercorsoCopiaLog.rfind(cartella.Percorso(), 0) == 0;
        if (detti.empty() && !c.logAcceso) {
            EXPECT_FALSE(copiato) << PercorsoCopiaLog;
            continue;
        }
        EXPECT_TRUE(copiato) << "no numbered copy of the log";
        if (!copiato) continue;
        const std::string copia = LeggiFileProva(PercorsoCopiaLog);
        for (const std::string& testo : detti) {
            if (testo.rfind("WARNING: There are", 0) != 0) {  // it names the copy, written after it
                EXPECT_NE(copia.find(testo.substr(0, testo.find('\r'))), std::string::npos) << testo;
            }
        }
    }
    AzzeraStatoRun();
    LogAbilitato = true;
    PercorsoStore = CartellaTrle = HeaderMcf.CartellaMcf = store.Percorso();
    InitMediaLog();
}

TEST_F(FineRun, ALoggerThatNeverAnsweredIsEndedWithTheRun) {
    for (bool risposto : {false, true}) {
        SCOPED_TRACE(risposto ? "answered" : "never answered");
        AzzeraLog();
        PROCESS_INFORMATION pi{};
        ASSERT_NO_FATAL_FAILURE(AvviaLogger(pi));
        LoggerHaRisposto = risposto;
        ModificheAvvio = MediaTriggerAttivi | GiocoConfigurato;
        EXPECT_TRUE(EndGameConfig());
        EXPECT_EQ(hProcessLogger, nullptr);
        EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0, !risposto);
        EXPECT_EQ(HaRiga("WARNING: Scrivane never answered: terminate its process"), !risposto);
        TerminateProcess(pi.hProcess, 0);
        WaitForSingleObject(pi.hProcess, 10000);
        CloseHandle(pi.hProcess);
    }
    LoggerHaRisposto = false;
}

}  // namespace
