// Random configurations of every media kind performed through the
// dispatcher in preview, a short run of a fixed seed (tools/mediafuzz runs
// longer ones), and the faults the run must catch, played by stand-in
// performers.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/MediaLog.h"
#include "gamerun/MediaDispatcher.h"
#include "media/SwitchMedia.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "runservices/GameWindow.h"
#include "runservices/KeyboardHook.h"
#include "runservices/RunHooks.h"
#include "runservices/RunState.h"
#include "runservices/Sounds.h"
#include "tests/support/ProcessThreads.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestProcesses.h"
#include "tools/mediafuzz/FuzzConfig.h"
#include "tools/mediafuzz/FuzzRun.h"

namespace {

constexpr uint32_t SemeFisso = 20261212;
constexpr uint32_t CasiBrevi = 12;

std::string Programmi(const char* nome) { return CartellaProgrammi() + "\\" + nome; }

// A case of one switch, code 1, whose performer the test sets.
CasoFuzz UnoSwitch(uint32_t seme, uint32_t indice) {
    CasoFuzz caso;
    caso.Seme = seme;
    caso.Indice = indice;
    MediaTrigger m;
    m.MediaCode = 1;
    m.TypeFlags = BitSwitch;
    m.TriggerCd = TriggerCdNessuno;
    m.Level = QualsiasiLivello;
    m.Syntax = "<SWITCH>\r\n#FLAGS#=abc\r\n<END_SWITCH>\r\n";
    caso.Media = {m};
    caso.Ordine = {1};
    return caso;
}

// Case <indice> of the fixed seed run by the tool in a process of its own:
// its exit code.
DWORD EseguiDaSolo(uint32_t indice) {
    const std::string programma = Programmi("MediaFuzz.exe");
    std::string riga = "\"" + programma + "\" " + std::to_string(SemeFisso) + " 1 " + std::to_string(indice) + " - alone";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(programma.c_str(), riga.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 2;
    WaitForSingleObject(pi.hProcess, 20 * 60 * 1000);
    DWORD codice = 2;
    GetExitCodeProcess(pi.hProcess, &codice);
    TerminateProcess(pi.hProcess, 4);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return codice;
}

TEST(MediaFuzz, AShortRunOfAFixedSeedPassesEveryCase) {
    // The player steps in sooner than in a long run, which the media that
    // wait for him (menus, input boxes) would otherwise spend.
    LimitiFuzz limiti;
    limiti.TempoGiocatore = 60 * 1000;
    limiti.RealeGiocatore = 5 * 1000;
    CartellaProva cartella("mf");
    ASSERT_EQ(PreparaFuzz(cartella.Percorso(), Programmi("GameSim.exe"), Programmi("TestChild.exe"), limiti), "");
    for (uint32_t i = 0; i < CasiBrevi; ++i) {
        const CasoFuzz caso = GeneraCasoFuzz(SemeFisso, i);
        // A session's end ends the process: the tool runs such a case alone.
        if (CasoInProcessoProprio(caso)) {
            EXPECT_EQ(EseguiDaSolo(i), 0u) << "case " << i;
            continue;
        }
        const std::string guasto = EseguiCasoFuzz(caso);
        EXPECT_EQ(guasto, "");
        if (!guasto.empty()) break;
    }
    ChiudiFuzz();
}

TEST(MediaFuzz, ACaseIsMadeAgainFromItsSeedAndIndex) {
    const CasoFuzz a = GeneraCasoFuzz(7, 3), b = GeneraCasoFuzz(7, 3), c = GeneraCasoFuzz(7, 4);
    ASSERT_EQ(a.Media.size(), b.Media.size());
    for (size_t i = 0; i < a.Media.size(); ++i) EXPECT_EQ(DescriviMedia(a.Media[i]), DescriviMedia(b.Media[i]));
    EXPECT_EQ(a.Ordine, b.Ordine);
    EXPECT_EQ(a.Hook, b.Hook);
    EXPECT_EQ(a.OrologioReale, b.OrologioReale);
    EXPECT_EQ(a.Pacchetto, b.Pacchetto);
    std::string tuttiA, tuttiC;
    for (const MediaTrigger& m : a.Media) tuttiA += DescriviMedia(m);
    for (const MediaTrigger& m : c.Media) tuttiC += DescriviMedia(m);
    EXPECT_NE(tuttiA, tuttiC);
}

TEST(MediaFuzz, OnTheManualClockAMovieThatPlaysIsPlayedAFewTimes) {
    // Its plays take real time with no wait on the clock; seed 640271 case
    // 153 once drew 16777215 of them.
    const auto controlla = [](const CasoFuzz& caso) {
        if (caso.OrologioReale) return;
        for (const MediaTrigger& m : caso.Media)
            if (m.MediaFile == "film.avi") EXPECT_LE(m.Repeat, 3) << caso.Seme << " " << caso.Indice;
    };
    controlla(GeneraCasoFuzz(640271, 153));
    for (uint32_t i = 0; i < 300; ++i) controlla(GeneraCasoFuzz(11, i));
}

TEST(MediaFuzz, TheGeneratorReachesTheEdgesCyclesAndEveryWayOfRunning) {
    bool bordo32 = false, bordo16 = false, negativo = false, ciclo = false, seStesso = false;
    bool hook = false, reale = false, pacchetto = false;
    // Align of the record and of the display tag, beyond the bits that
    // place the text; splashes whose texts or operation wait for animations
    // there are none of.
    bool allineamentoNegativo = false, allineamentoEllissi = false, tagAllineamento = false;
    bool splashSenzaAnimazioni = false;
    // Follow-ups of a media that end it at once into itself or the next
    // one round: an alert interrupted at its first look (its track silent,
    // its break track playing), with no time left, a cover that ignores the
    // game; a check's branches.
    bool tracciaMuta = false, tracciaInterruzione = false, senzaTempo = false, coperturaCieca = false;
    bool ramoCheck = false;
    // Values the draws once never reached.
    bool filmato = false, savegame = false, disabilitato = false, inizialmenteDisabilitato = false;
    bool antiTrigger = false, senzaCattura = false, cattura = false, operazioniAlte = false, jpeg = false;
    bool gif = false;
    // What other programs and the system do meanwhile: the game ending
    // under an exec media's wait, a scanner, the hook's thread quitting, a
    // close or a session's end at the main window or the cover; stalls
    // before a macro's keys.
    std::set<std::string> interventi;
    bool stallo = false;
    // The media itself or another of the case, which may lead back.
    const auto nomina = [](const MediaTrigger& m, const char* tag, int32_t totale) {
        for (int32_t c = 1; c <= totale; ++c)
            if (m.Syntax.find(tag + std::to_string(c) + "\r\n") != std::string::npos) return true;
        return false;
    };
    for (uint32_t i = 0; i < 300; ++i) {
        const CasoFuzz caso = GeneraCasoFuzz(11, i);
        hook |= caso.Hook;
        reale |= caso.OrologioReale;
        pacchetto |= caso.Pacchetto;
        savegame |= caso.Savegame > 0;
        stallo |= caso.StalloMacro > 0 && TipoMediaDaFlags(caso.Media.back().TypeFlags) == TipoCommand;
        using D = CasoFuzz::Disturbo;
        if (caso.Intervento == D::GiocoFinisce && (caso.Media.back().Options & WaitProgramEnd) &&
            TipoMediaDaFlags(caso.Media.back().TypeFlags) == TipoExec && caso.Ordine.back() == caso.Media.back().MediaCode)
            interventi.insert("game ends");
        if (caso.Intervento == D::Scanner && caso.Savegame > 0 && caso.Presa > 0 &&
            TipoMediaDaFlags(caso.Media.back().TypeFlags) == TipoEquipment)
            interventi.insert(caso.Presa > 2000 ? "scanner, long" : "scanner");
        if (caso.Intervento == D::FineThreadHook && caso.Hook) interventi.insert("hook thread");
        if (caso.Intervento == D::Chiusura)
            interventi.insert(std::string(caso.Messaggio == WM_CLOSE ? "close" : "session end") +
                              (caso.AllaCover ? ", cover" : ", main window"));
        if (caso.Intervento == D::FineSessione && caso.Savegame > 0 && CasoInProcessoProprio(caso))
            interventi.insert(std::string("session ended") +
                              (caso.AllaCover ? ", cover" : caso.AllaFinestraMedia ? ", media window" : ", main window") +
                              (caso.RitardoFine > 0 ? ", later" : ""));
        const int32_t totale = static_cast<int32_t>(caso.Media.size());
        for (const MediaTrigger& m : caso.Media) {
            if (TipoMediaDaFlags(m.TypeFlags) == TipoAlert) {
                tracciaMuta |= (m.Options & WhileCdSounds) && m.TriggerCd > TracciaSuonata &&
                               nomina(m, "#STOP_PERFORM#=", totale);
                tracciaInterruzione |= m.Syntax.find("#CD_BREAK#=" + std::to_string(TracciaSuonata) + "\r\n") !=
                                           std::string::npos &&
                                       nomina(m, "#STOP_PERFORM#=", totale);
                senzaTempo |= m.Duration == 0 && nomina(m, "#END_PERFORM#=", totale);
                coperturaCieca |= caso.Indice % 2 == 0 && m.Syntax.find("<ALERT>\r\n#REFRESH#=") != std::string::npos &&
                                  m.Syntax.find("#FLAGS#=128\r\n") != std::string::npos &&
                                  m.Syntax.find("#END_PERFORM#=" + std::to_string(m.MediaCode) + "\r\n") !=
                                      std::string::npos;
            }
            if (TipoMediaDaFlags(m.TypeFlags) == TipoCheck)
                ramoCheck |= nomina(m, "#MEDIA_TRUE#=", totale) && nomina(m, "#MEDIA_FALSE#=", totale);
            filmato |= m.MediaFile == "film.avi";
            disabilitato |= (m.Options & Disabled) != 0;
            inizialmenteDisabilitato |= (m.Options & InitiallyDisabled) != 0;
            antiTrigger |= (m.Options & AntiTrigger) != 0;
            senzaCattura |= (m.Options & NoScreenCapture) != 0;
            cattura |= (m.TypeFlags & ScreenCapture) != 0;
            for (const char* op : {"#OPERATION#=11\r\n", "#OPERATION#=12\r\n", "#OPERATION#=13\r\n"})
                operazioniAlte |= m.Syntax.find(op) != std::string::npos;
            jpeg |= m.MediaFile == "rosso.jpg" || m.Syntax.find("rosso.jpg") != std::string::npos;
            gif |= m.MediaFile == "verde.gif" || m.Syntax.find("verde.gif") != std::string::npos;
            for (const int32_t v : {m.EndWait, m.Repeat, m.FadeTime, m.DelaySeconds, m.SoundCd, m.BackColor}) {
                bordo32 |= v == INT32_MIN || v == 2147483647 || v == -2147483647;
                bordo16 |= v == 32767 || v == 32768 || v == -32768 || v == 65535 || v == 65536;
                negativo |= v < -2;
            }
            allineamentoNegativo |= m.Formato.Align < -256;
            // Drawn aligned with an ellipsis: measured only, the text would
            // draw nothing.
            const int32_t a = m.Formato.Align;
            allineamentoEllissi |= (a & (DT_CENTER | DT_RIGHT)) && (a & (DT_WORD_ELLIPSIS | DT_END_ELLIPSIS)) &&
                                   !(a & DT_CALCRECT);
            const size_t tag = m.Text.find("#ALIGN#=");
            tagAllineamento |= tag != std::string::npos && std::strtoll(m.Text.c_str() + tag + 8, nullptr, 10) > 0xFFFF;
            if (m.Syntax.find("#TOT_ANIMATIONS#=0\r\n") != std::string::npos) {
                const size_t flags = m.Syntax.find("#FLAGS#=");
                const long long f = flags == std::string::npos ? 0 : std::strtoll(m.Syntax.c_str() + flags + 8, nullptr, 10);
                splashSenzaAnimazioni |= (f & 0x10006) == 0x10006;
            }
            // A code naming the trigger itself or one before it.
            for (const char* tag : {"#MEDIA_CODE#=", "#END_PERFORM#=", "#STOP_PERFORM#=", "#FAILURE_MEDIA#=",
                                    "#CODE#=", "#MEDIA#=", "#MEDIA_TRUE#=", "#MEDIA_FALSE#="})
                for (int32_t c = 1; c <= m.MediaCode; ++c)
                    if (m.Syntax.find(tag + std::to_string(c) + "\r\n") != std::string::npos)
                        (c == m.MediaCode ? seStesso : ciclo) = true;
        }
    }
    EXPECT_EQ(interventi, (std::set<std::string>{"game ends", "scanner", "scanner, long", "hook thread",
                                                  "close, cover", "close, main window", "session end, cover",
                                                  "session end, main window", "session ended, cover",
                                                  "session ended, cover, later", "session ended, media window",
                                                  "session ended, media window, later", "session ended, main window",
                                                  "session ended, main window, later"}));
    EXPECT_TRUE(stallo);
    EXPECT_TRUE(bordo32);
    EXPECT_TRUE(bordo16);
    EXPECT_TRUE(negativo);
    EXPECT_TRUE(ciclo);
    EXPECT_TRUE(seStesso);
    EXPECT_TRUE(hook);
    EXPECT_TRUE(reale);
    EXPECT_TRUE(pacchetto);
    EXPECT_TRUE(allineamentoNegativo);
    EXPECT_TRUE(allineamentoEllissi);
    EXPECT_TRUE(tagAllineamento);
    EXPECT_TRUE(splashSenzaAnimazioni);
    EXPECT_TRUE(tracciaMuta);
    EXPECT_TRUE(tracciaInterruzione);
    EXPECT_TRUE(senzaTempo);
    EXPECT_TRUE(coperturaCieca);
    EXPECT_TRUE(ramoCheck);
    EXPECT_TRUE(filmato);
    EXPECT_TRUE(savegame);
    EXPECT_TRUE(disabilitato);
    EXPECT_TRUE(inizialmenteDisabilitato);
    EXPECT_TRUE(antiTrigger);
    EXPECT_TRUE(senzaCattura);
    EXPECT_TRUE(cattura);
    EXPECT_TRUE(operazioniAlte);
    EXPECT_TRUE(jpeg);
    EXPECT_TRUE(gif);
}

// The session's end names the main window, the cover or a media window,
// and comes at a media's first rest or at a later one, in its middle: over
// a seed's cases every pair is drawn, each in a case that runs alone.
TEST(MediaFuzz, TheSessionsEndIsDrawnAtEachWindowAtTheStartAndInTheMiddleOfAMedia) {
    std::set<std::string> disegnati;
    for (uint32_t i = 0; i < 300; ++i) {
        const CasoFuzz caso = GeneraCasoFuzz(11, i);
        if (caso.Intervento != CasoFuzz::Disturbo::FineSessione || !CasoInProcessoProprio(caso)) continue;
        EXPECT_GE(caso.RiposoFine, 1u) << i;
        disegnati.insert(std::string(caso.AllaCover ? "cover" : caso.AllaFinestraMedia ? "media window" : "main window") +
                         (caso.RiposoFine > 1 ? ", later rest" : ", first rest"));
    }
    EXPECT_EQ(disegnati, (std::set<std::string>{"cover, first rest", "cover, later rest", "media window, first rest",
                                                 "media window, later rest", "main window, first rest",
                                                 "main window, later rest"}));
}

// Case <indice> of <seme> run by the tool in a process of its own: what
// it printed, and its exit code.
std::string UscitaDaSolo(uint32_t seme, uint32_t indice, DWORD& codice) {
    codice = 2;
    CartellaProva cartella("mfs");
    const std::string file = cartella.Percorso() + "\\uscita.txt";
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE uscita = CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, CREATE_ALWAYS, 0,
                                nullptr);
    if (uscita == INVALID_HANDLE_VALUE) return "cannot create " + file;
    const std::string programma = Programmi("MediaFuzz.exe");
    std::string riga = "\"" + programma + "\" " + std::to_string(seme) + " 1 " + std::to_string(indice) + " - alone";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = uscita;
    si.hStdError = uscita;
    PROCESS_INFORMATION pi{};
    const bool avviato =
        CreateProcessA(programma.c_str(), riga.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    CloseHandle(uscita);
    if (!avviato) return "cannot start " + programma;
    WaitForSingleObject(pi.hProcess, 20 * 60 * 1000);
    TerminateProcess(pi.hProcess, 4);
    GetExitCodeProcess(pi.hProcess, &codice);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return LeggiFileProva(file);
}

// A cover or a media window is often shown only after a media's first
// rests, some only after thousands of them (a menu over a windowed game):
// the session's end waits for the window it names and reaches it while the
// media still run.
TEST(MediaFuzz, TheSessionsEndReachesTheWindowItNamesWhileTheMediaRun) {
    struct Caso {
        uint32_t seme, indice;
        bool cover;  // else a media window
        const char* atteso;
    };
    const Caso casi[] = {
        {11, 78, true, "through the cover during the media"},  // a menu's cover
        {11, 242, false, "through the media's window during the media"},  // a movie
        {11, 4, false, "through the media's window during the media"},  // a fixed text
        // A movie that plays with no rest of the clock, past the drawn one.
        {50023, 16, false, "through the media's window during the media"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::to_string(c.seme) + " case " + std::to_string(c.indice));
        const CasoFuzz caso = GeneraCasoFuzz(c.seme, c.indice);
        ASSERT_TRUE(caso.Intervento == CasoFuzz::Disturbo::FineSessione && caso.AllaCover == c.cover &&
                    caso.AllaFinestraMedia == !c.cover)
            << "the case no longer names that window: pick another";
        DWORD codice = 2;
        const std::string uscita = UscitaDaSolo(c.seme, c.indice, codice);
        EXPECT_EQ(codice, 0u) << uscita;
        EXPECT_NE(uscita.find(c.atteso), std::string::npos) << uscita;
    }
}

// Performers standing in for faulty ones, in the switch's place.
HGDIOBJ Perduto = nullptr;
bool Sano(bool&) {
    ClockSleep(100);
    return true;
}
bool PerdeOggettoGdi(bool&) {
    Perduto = CreateSolidBrush(RGB(1, 2, 3));
    ClockSleep(100);
    return true;
}
bool PerdeHandle(bool&) {
    CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ClockSleep(100);
    return true;
}
bool GiraSenzaAttendere(bool&) {
    while (!FuzzFermato()) Sleep(5);
    return false;
}
bool NonFinisceMai(bool&) {
    while (!FuzzFermato()) ClockSleep(100);
    return false;
}

// A window of the program that outlives every media, with a timer.
class Restante : public Form {
public:
    Restante() : Form("LudovaneFuzzRestante", ""), Orologio(*this, 60000, false, [] {}) {}
    Timer Orologio;
};
Restante* Finestra = nullptr;
std::vector<HWND> Perse;

bool LasciaTimer(bool&) {
    Finestra->Orologio.SetEnabled(true);
    ClockSleep(100);
    return true;
}
bool LasciaFinestraFiglia(bool&) {
    Perse.push_back(
        CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 4, 4, Finestra->hWnd(), nullptr, nullptr, nullptr));
    ClockSleep(100);
    return true;
}
bool LasciaFinestraMessaggi(bool&) {
    Perse.push_back(CreateWindowExA(0, "STATIC", "", 0, 0, 0, 4, 4, HWND_MESSAGE, nullptr, nullptr, nullptr));
    ClockSleep(100);
    return true;
}
// A service of the system that comes in parts over three performances (the
// sound's at a first tone): one kind more each time, a different one.
bool ArrivaAPezzi(bool&) {
    static int pezzo = 0;
    switch (pezzo++ % 3) {
    case 0: Perduto = CreateSolidBrush(RGB(3, 2, 1)); break;
    case 1: CreateEventA(nullptr, TRUE, FALSE, nullptr); break;
    default: Perse.push_back(CreateWindowExA(0, "STATIC", "", 0, 0, 0, 4, 4, HWND_MESSAGE, nullptr, nullptr, nullptr));
    }
    ClockSleep(100);
    return true;
}
bool SospendeIlHook(bool&) {
    SospendiHookTastiera();
    ClockSleep(100);
    return true;
}
bool TogliIlHook(bool&) {
    RimuoviHookTastiera();
    ClockSleep(100);
    return true;
}
bool InstallaIlHook(bool&) {
    InstallaHookTastiera();
    ClockSleep(100);
    return true;
}
bool SospendeERipristina(bool&) {
    SospendiHookTastiera();
    ClockSleep(100);
    RipristinaHookTastiera();
    return true;
}
// A splash around a media of its own, which gives the guardian's hook back
// as though the splash's hold were none of its business.
bool RidaIlHookNelloSplash(bool& errore) {
    if (HaBit(ModificheAvvio, SplashAttivo)) {
        const int32_t tenute = SospensioniHook;
        SospensioniHook = 0;
        RipristinaHookTastiera();
        SospensioniHook = tenute;
        return true;
    }
    SospendiHookTastiera();
    ImpostaBit(ModificheAvvio, SplashAttivo);
    Ganci.EseguiMediaCode(1, errore);
    TogliBit(ModificheAvvio, SplashAttivo);
    RipristinaHookTastiera();
    return true;
}
// On the real clock: each pass rests, but far less than it works.
bool LavoraPiuCheRiposa(bool&) {
    while (!FuzzFermato()) {
        const DWORD inizio = GetTickCount();
        while (GetTickCount() - inizio < 200 && !FuzzFermato()) {
        }
        ClockSleep(1);
    }
    return false;
}
// The processor time of the calling thread, in ms.
uint64_t ProcessoreFilo() {
    FILETIME creato, finito, nucleo, utente;
    if (!GetThreadTimes(GetCurrentThread(), &creato, &finito, &nucleo, &utente)) return 0;
    return ((uint64_t{nucleo.dwHighDateTime} << 32 | nucleo.dwLowDateTime) +
            (uint64_t{utente.dwHighDateTime} << 32 | utente.dwLowDateTime)) / 10000;
}
// The same on a machine whose other work leaves it about a quarter of a
// core: each pass works 50 ms of the processor, however long the machine
// takes to give them (a spin timed on the tick works less the more the
// machine is loaded, and would hide the fault on the machine that runs it).
bool LavoraACondivisione(bool&) {
    while (!FuzzFermato()) {
        const uint64_t inizio = ProcessoreFilo();
        while (ProcessoreFilo() - inizio < 50 && !FuzzFermato()) {
        }
        Sleep(100);
        ClockSleep(1);
    }
    return false;
}
// Straight steps of a slow, loaded machine (the log lines of the end of a
// sequence, a macro): each works long and pauses once, each pause asked
// from a place of its own, working much more than they rest but less than
// half the time. No loop: nothing to find.
void LavoraPer(uint64_t ms) {
    const uint64_t inizio = ProcessoreFilo();
    while (ProcessoreFilo() - inizio < ms && !FuzzFermato()) {
    }
}
bool PassiDiFila(bool&) {
    LavoraPer(250);
    Sleep(350);
    ClockSleep(30);
    LavoraPer(250);
    Sleep(350);
    ClockSleep(30);
    LavoraPer(250);
    Sleep(350);
    ClockSleep(30);
    LavoraPer(250);
    Sleep(350);
    ClockSleep(30);
    LavoraPer(250);
    Sleep(350);
    ClockSleep(30);
    LavoraPer(250);
    Sleep(350);
    ClockSleep(30);
    LavoraPer(250);
    return true;
}
// The same steps pausing through one routine they share, called at one
// depth: the pauses differ only in the frames above it. Still no loop. And
// a loop that pauses through that routine, which is one.
__attribute__((noinline)) void PausaComune() {
    ClockSleep(30);
    asm volatile("");
}
bool PassiDiFilaPerUnaPausa(bool&) {
    LavoraPer(250);
    Sleep(350);
    PausaComune();
    LavoraPer(250);
    Sleep(350);
    PausaComune();
    LavoraPer(250);
    Sleep(350);
    PausaComune();
    LavoraPer(250);
    Sleep(350);
    PausaComune();
    LavoraPer(250);
    Sleep(350);
    PausaComune();
    LavoraPer(250);
    Sleep(350);
    PausaComune();
    LavoraPer(250);
    return true;
}
bool LoopPerUnaPausa(bool&) {
    while (!FuzzFermato()) {
        LavoraPer(250);
        Sleep(350);
        PausaComune();
    }
    return false;
}
// Waits in steps, its window answering nothing meanwhile (the clock's own
// sleeps answer).
bool FinestraMuta(bool&) {
    HWND h = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr);
    while (!FuzzFermato()) Sleep(100);
    DestroyWindow(h);
    return false;
}
// A thread started and left waiting for ever, its handle closed.
HANDLE MaiSegnalato = nullptr;
DWORD WINAPI AttendeSempre(void*) { return WaitForSingleObject(MaiSegnalato, INFINITE); }
bool LasciaThread(bool&) {
    if (!MaiSegnalato) MaiSegnalato = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE t = CreateThread(nullptr, 0, AttendeSempre, nullptr, 0, nullptr);
    if (t) CloseHandle(t);
    ClockSleep(100);
    return true;
}
// The level stops watching for the flying word, and its hook goes, with no
// guardian asking.
bool LasciaLaGuardia(bool&) {
    TogliBit(StatoGioco, GuardiaDozy);
    RimuoviHookTastiera();
    ClockSleep(100);
    return true;
}
// Chains of follow-ups no player drives, asked through the hook table: one
// that never rests between rounds, one that rests but never ends, and one
// that rests and ends after a few rounds through the dispatcher's own loop.
bool SegueSenzaRiposo(bool& errore) {
    while (!FuzzFermato() && Ganci.RichiediSeguito(1, errore)) {
    }
    return false;
}
bool RamoSenzaRiposo(bool& errore) {
    while (!FuzzFermato() && Ganci.RichiediRamo(1, false, errore)) {
    }
    return false;
}
bool SegueSenzaFine(bool& errore) {
    do ClockSleep(17);
    while (!FuzzFermato() && Ganci.RichiediSeguito(1, errore));
    return false;
}
int Giri = 0;
bool SegueEFinisce(bool& errore) {
    ClockSleep(20);
    if (++Giri < 10) return Ganci.RichiediSeguito(1, errore);
    return true;
}
bool RiposaAlClock(bool&) {
    for (int i = 0; i < 20; ++i) ClockSleep(100);
    return true;
}

std::vector<std::string> Fermi;

TEST(MediaFuzz, TheRunCatchesLeaksSpinsAndMediaThatNeverEnd) {
    struct Caso {
        const char* nome;
        bool (*esecutore)(bool&);
        const char* atteso;  // in the report; nullptr: no fault
        bool hook = false;
        bool reale = false;
        // The error line the run itself writes as it mends the fault.
        const char* riga = nullptr;
    };
    const char* const SospensionePersa =
        "ERROR: 1 suspension(s) of the keyboard hook left at the end of the media sequence: dropped";
    const Caso casi[] = {
        {"sound performer", Sano, nullptr},
        {"GDI object lost", PerdeOggettoGdi, "resources left behind"},
        {"handle lost", PerdeHandle, "resources left behind"},
        {"a service that comes in parts, one kind each time", ArrivaAPezzi, nullptr},
        {"spins without waiting", GiraSenzaAttendere, "without one wait on the clock"},
        {"never ends", NonFinisceMai, "did not end within its bound"},
        {"timer left running", LasciaTimer, "timers left running"},
        {"child window lost", LasciaFinestraFiglia, "resources left behind"},
        {"message-only window lost", LasciaFinestraMessaggi, "resources left behind"},
        {"sound performer with the hook", SospendeERipristina, nullptr, true},
        // The end of the sequence gives the hook back before the run looks,
        // with its error line, which the run takes for the fault.
        {"hook left suspended", SospendeIlHook, "left its suspension of the keyboard hook", true, false,
         SospensionePersa},
        {"hook removed", TogliIlHook, "the keyboard hook was removed", true},
        {"hook installed and left", InstallaIlHook, "in a level that does not watch", false},
        {"hook given back inside a splash", RidaIlHookNelloSplash, "came back after media code 1", true},
        {"hook installed where there is none", SospendeERipristina, nullptr},
        {"sound performer on the real clock", RiposaAlClock, nullptr, false, true},
        {"works more than it rests", LavoraPiuCheRiposa, "kept the processor busy", false, true},
        {"works more than it rests on a loaded machine", LavoraACondivisione, "kept the processor busy", false, true},
        {"straight steps that each pause", PassiDiFila, nullptr, false, true},
        {"straight steps that pause through one routine", PassiDiFilaPerUnaPausa, nullptr, false, true},
        {"a loop that pauses through that routine", LoopPerUnaPausa, "a loop of the media", false, true},
        {"window that does not answer", FinestraMuta, "did not answer for", false, true},
        {"thread left waiting", LasciaThread, "resources left behind"},
        {"watch dropped with its hook", LasciaLaGuardia, "watch for the flying word is off", true},
        {"chain that never rests", SegueSenzaRiposo, "came without a rest"},
        {"branches that never rest", RamoSenzaRiposo, "came without a rest"},
        {"chain that never ends", SegueSenzaFine, "went on past 64 rounds"},
        {"chain that rests and ends", SegueEFinisce, nullptr},
    };
    LimitiFuzz limiti;
    limiti.TempoGiocatore = 60 * 1000;
    limiti.TempoDopo = 10 * 1000;
    limiti.RealeGiocatore = 60 * 1000;
    limiti.RealeDopo = 60 * 1000;
    limiti.RealeSenzaAttesa = 3000;
    limiti.RealeSenzaRisposta = 3000;
    // The window silent for good is the watchdog's rule's to catch; the
    // answer probe still times every other row.
    limiti.RispostaMassima = 10 * 1000;
    // A core shared with other work gives a spinning loop less than all of
    // it: the spin still takes most.
    limiti.PercentualeOccupato = 50;
    limiti.FinestraOccupato = 3000;
    CartellaProva cartella("mf");
    Restante restante;
    ASSERT_TRUE(restante.Load());
    Finestra = &restante;
    ASSERT_EQ(PreparaFuzz(cartella.Percorso(), Programmi("GameSim.exe"), Programmi("TestChild.exe"), limiti), "");
    auto* const fermo = FermoFuzz;
    FermoFuzz = [](const std::string& rapporto) { Fermi.push_back(rapporto); };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        EsecutoreSwitch = c.esecutore;
        CasoFuzz caso = UnoSwitch(5, 9);
        caso.Hook = c.hook;
        caso.OrologioReale = c.reale;
        Fermi.clear();
        Giri = 0;
        RigheErroreLog.clear();
        const std::string guasto = EseguiCasoFuzz(caso);
        restante.Orologio.SetEnabled(false);
        for (HWND h : Perse) DestroyWindow(h);
        Perse.clear();
        if (c.riga) {
            EXPECT_NE(std::find(RigheErroreLog.begin(), RigheErroreLog.end(), c.riga), RigheErroreLog.end());
        }
        if (!c.atteso) {
            EXPECT_EQ(guasto, "");
            continue;
        }
        EXPECT_NE(guasto.find(c.atteso), std::string::npos) << guasto;
        // The report makes the case again and shows its section.
        EXPECT_NE(guasto.find("seed 5 case 9"), std::string::npos) << guasto;
        EXPECT_NE(guasto.find("#FLAGS#=abc"), std::string::npos) << guasto;
        // And tells the chain: its rounds, rests and the tick's turns.
        EXPECT_NE(guasto.find("follow-up rounds no player drove"), std::string::npos) << guasto;
        EXPECT_NE(guasto.find("the tick's turns"), std::string::npos) << guasto;
    }
    // The run looks at the chain of every rest of the main thread, which
    // may come a thousand times a second: what that costs it, in the
    // thread's own processor time, which a loaded machine does not stretch.
    const auto processore = [] {
        FILETIME creato, finito, kernel, utente;
        GetThreadTimes(GetCurrentThread(), &creato, &finito, &kernel, &utente);
        const auto u = [](const FILETIME& f) { return (uint64_t{f.dwHighDateTime} << 32) | f.dwLowDateTime; };
        return u(kernel) + u(utente);
    };
    ClockUseManual(true, 1000);
    const uint64_t prima = processore();
    for (int i = 0; i < 1000; ++i) PausaComune();
    const uint64_t dopo = processore();
    ClockUseManual(false);
    // Hundreds of nanoseconds over a thousand rests.
    const double microPerRiposo = static_cast<double>(dopo - prima) / 10000.0;
    std::printf("the run's look at a rest costs %.1f us of processor time\n", microPerRiposo);
    EXPECT_LT(microPerRiposo, 500.0);
    if (Perduto) DeleteObject(Perduto);
    if (MaiSegnalato) SetEvent(MaiSegnalato);
    EsecutoreSwitch = EseguiSwitchMedia;
    FermoFuzz = fermo;
    ChiudiFuzz();
}

// Waits of the main thread while its window is shown, on the real clock:
// one that answers nothing for about 5 s (far too short for the rule of a
// window silent for 20 s), the same wait answering what is sent, and a
// plain one of a second; and 4 s of work answering nothing, as a slow
// machine's long passes do, which is no wait.
bool AttendeConFinestra(void (*attesa)()) {
    HWND h = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr);
    ClockSleep(100);
    attesa();
    ClockSleep(100);
    DestroyWindow(h);
    return true;
}
bool AttendeMuto(bool&) {
    return AttendeConFinestra([] { Sleep(5000); });
}
bool AttendeRispondendo(bool&) {
    return AttendeConFinestra([] {
        HANDLE mai = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ClockAttendiOggetto(mai, 5000);
        CloseHandle(mai);
    });
}
bool AttendePoco(bool&) {
    return AttendeConFinestra([] { Sleep(1000); });
}
bool LavoraMuto(bool&) {
    return AttendeConFinestra([] { LavoraPer(4000); });
}

TEST(MediaFuzz, TheAnswerProbeCatchesAWaitThatAnswersNothingForSeconds) {
    struct Caso {
        const char* nome;
        bool (*esecutore)(bool&);
        bool sonda;
        const char* atteso;  // in the report; nullptr: no fault
    };
    const Caso casi[] = {
        {"a plain wait of 5 s", AttendeMuto, true, "did not answer another program's message for "},
        {"the same without the probe", AttendeMuto, false, nullptr},
        {"a wait of 5 s that answers", AttendeRispondendo, true, nullptr},
        {"a plain wait of 1 s", AttendePoco, true, nullptr},
        {"work of 4 s", LavoraMuto, true, nullptr},
    };
    auto* const fermo = FermoFuzz;
    FermoFuzz = [](const std::string& rapporto) { Fermi.push_back(rapporto); };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        LimitiFuzz limiti;
        if (!c.sonda) limiti.RispostaMassima = 0;
        CartellaProva cartella("mfs");
        ASSERT_EQ(PreparaFuzz(cartella.Percorso(), Programmi("GameSim.exe"), Programmi("TestChild.exe"), limiti), "");
        EsecutoreSwitch = c.esecutore;
        CasoFuzz caso = UnoSwitch(5, 9);
        caso.OrologioReale = true;
        Fermi.clear();
        const DWORD inizio = GetTickCount();
        const std::string guasto = EseguiCasoFuzz(caso);
        std::printf("%s: %lu ms, %s\n", c.nome, static_cast<unsigned long>(GetTickCount() - inizio),
                    RiepilogoCasoFuzz().c_str());
        ChiudiFuzz();
        if (!c.atteso) {
            EXPECT_EQ(guasto, "");
            continue;
        }
        EXPECT_NE(guasto.find(c.atteso), std::string::npos) << guasto;
        // The window that kept the message waiting, and the case again.
        std::string minuscolo = guasto;
        for (char& x : minuscolo) x = static_cast<char>(std::tolower(static_cast<unsigned char>(x)));
        EXPECT_NE(minuscolo.find("window (static)"), std::string::npos) << guasto;
        EXPECT_NE(guasto.find("seed 5 case 9"), std::string::npos) << guasto;
    }
    EsecutoreSwitch = EseguiSwitchMedia;
    FermoFuzz = fermo;
}

// The test <nome> of this program (a disabled one) in a process of its
// own, its output on this one's: its exit code.
DWORD ProvaInProcessoProprio(const std::string& nome) {
    char programma[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, programma, MAX_PATH);
    std::string riga = std::string("\"") + programma + "\" --gtest_also_run_disabled_tests --gtest_filter=" + nome;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(programma, riga.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) return 2;
    WaitForSingleObject(pi.hProcess, 5 * 60 * 1000);
    TerminateProcess(pi.hProcess, 4);
    DWORD codice = 2;
    GetExitCodeProcess(pi.hProcess, &codice);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return codice;
}

// The run's own holds of the main thread, longer than the probe's bound:
// between two performances, after the watchdog's stop while the stopped
// media is let go, and from the session's end on (the session's end's
// wait for its query to leave, then the end of the run the system waits
// for). The probe looks away from each; the same hold inside a
// performance is a wait that answers nothing.
constexpr DWORD Tenuta = 6000;
std::string PassoTrattenuto;
void TrattieneNelPasso(const std::string& passo) {
    if (passo != PassoTrattenuto) return;
    PassoTrattenuto.clear();
    Sleep(Tenuta);
}
bool TrattieneNellaPerformance(bool&) {
    Sleep(Tenuta);
    return true;
}
bool TrattieneDopoIlFermo(bool&) {
    while (!FuzzFermato()) ClockSleep(100);
    Sleep(Tenuta);
    return false;
}

TEST(MediaFuzz, TheAnswerProbeLooksAwayWhileTheRunHoldsTheThread) {
    struct Caso {
        const char* nome;
        bool (*esecutore)(bool&);
        const char* passo;   // the step between the performances that holds; "" none
        const char* atteso;  // in the report; nullptr: no fault
    };
    const Caso casi[] = {
        {"the run holds the thread between two performances", Sano,
         "looking at the keyboard hook after the performance", nullptr},
        {"the same hold inside a performance", TrattieneNellaPerformance, "",
         "did not answer another program's message for "},
        {"the stopped media holds the thread after the stop", TrattieneDopoIlFermo, "",
         "did not end within its bound"},
    };
    LimitiFuzz limiti;
    limiti.TempoGiocatore = 60 * 1000;
    limiti.TempoDopo = 10 * 1000;
    CartellaProva cartella("mfp");
    ASSERT_EQ(PreparaFuzz(cartella.Percorso(), Programmi("GameSim.exe"), Programmi("TestChild.exe"), limiti), "");
    auto* const fermo = FermoFuzz;
    FermoFuzz = [](const std::string& rapporto) { Fermi.push_back(rapporto); };
    PassoTraEsecuzioni = TrattieneNelPasso;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        EsecutoreSwitch = c.esecutore;
        PassoTrattenuto = c.passo;
        CasoFuzz caso = UnoSwitch(5, 9);
        // Two performances, so that the first one's end is a step between them.
        caso.Ordine = {1, 1};
        Fermi.clear();
        const std::string guasto = EseguiCasoFuzz(caso);
        std::printf("%s: %s\n", c.nome, RiepilogoCasoFuzz().c_str());
        // The step's hold came, in the row that asks for one.
        EXPECT_EQ(PassoTrattenuto, "");
        if (!c.atteso) {
            EXPECT_EQ(guasto, "");
            EXPECT_EQ(Fermi.size(), 0u);
            continue;
        }
        // One report, the first fault's.
        EXPECT_EQ(Fermi.size(), 1u);
        EXPECT_NE(guasto.find(c.atteso), std::string::npos) << guasto;
        EXPECT_NE(guasto.find("seed 5 case 9"), std::string::npos) << guasto;
        if (c.esecutore == TrattieneDopoIlFermo)
            EXPECT_EQ(guasto.find("another program's message"), std::string::npos) << guasto;
    }
    PassoTraEsecuzioni = nullptr;
    EsecutoreSwitch = EseguiSwitchMedia;
    FermoFuzz = fermo;
    ChiudiFuzz();
}

// The session's end ends its process: each row in a process of this
// program of its own, told by MEDIAFUZZ_TENUTA. "query": the run holds the
// main thread in the media's rest that found the media's window until the
// query has left; "fine": the main thread is held once the end is on its
// way (the media's thread stands for the end of the run, which the system
// waits for, doing long work). Either passes: the process ends with 0 once
// the end of the run finished.
HANDLE FineInViaggio = nullptr;
HANDLE TenutaIniziata = nullptr;
void TrattieneLaPartenza() { Sleep(Tenuta); }
// The end waits until the hold has begun: a rest of the media would take
// it, and the end of the run would end the process there.
void SegnaLaFine() {
    SetEvent(FineInViaggio);
    WaitForSingleObject(TenutaIniziata, 30 * 1000);
}
bool AttendeLaQuery(bool&) {
    Form finestra;
    finestra.Show();
    // Rests far more often than the session's end's thread looks: a rest
    // finds the window first.
    while (!FineRunRichiesta && !FuzzFermato()) ClockRiposaRispondendo(1);
    finestra.Unload();
    return true;
}
bool TrattieneAllaFine(bool&) {
    Form finestra;
    finestra.Show();
    while (WaitForSingleObject(FineInViaggio, 0) == WAIT_TIMEOUT && !FuzzFermato()) ClockRiposaRispondendo(1);
    SetEvent(TenutaIniziata);
    Sleep(Tenuta);
    finestra.Unload();
    return true;
}

TEST(MediaFuzz, DISABLED_TheAnswerProbeLooksAwayFromTheSessionsEndOn) {
    char riga[16] = {};
    ASSERT_NE(GetEnvironmentVariableA("MEDIAFUZZ_TENUTA", riga, sizeof riga), 0u);
    const bool allaQuery = std::string(riga) == "query";
    CartellaProva cartella("mft");
    ASSERT_EQ(PreparaFuzz(cartella.Percorso(), Programmi("GameSim.exe"), Programmi("TestChild.exe")), "");
    FineInViaggio = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    TenutaIniziata = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    CasoFuzz caso = UnoSwitch(5, 11);
    caso.Intervento = CasoFuzz::Disturbo::FineSessione;
    caso.DoveIntervento = 0;
    caso.RiposoFine = 1;
    if (allaQuery) {
        PrimaDellaQuery = TrattieneLaPartenza;
        EsecutoreSwitch = AttendeLaQuery;
        caso.AllaFinestraMedia = true;
        // The hold takes real time: the media's bound on the clock too.
        caso.OrologioReale = true;
        caso.RiposoFine = 50;
    } else {
        PrimaDellaFine = SegnaLaFine;
        EsecutoreSwitch = TrattieneAllaFine;
    }
    // The process ends inside: with 0 once the end of the run finished, with
    // 3 at the watchdog's report.
    EXPECT_EQ(EseguiCasoFuzz(caso), "");
    ChiudiFuzz();
}

TEST(MediaFuzz, TheAnswerProbeLooksAwayFromTheSessionsEndOn) {
    for (const char* riga : {"query", "fine"}) {
        SCOPED_TRACE(riga);
        SetEnvironmentVariableA("MEDIAFUZZ_TENUTA", riga);
        EXPECT_EQ(ProvaInProcessoProprio("MediaFuzz.DISABLED_TheAnswerProbeLooksAwayFromTheSessionsEndOn"), 0u);
    }
    SetEnvironmentVariableA("MEDIAFUZZ_TENUTA", nullptr);
}

// A run's first instants, before the watchdog's first look: a media that
// works from its first instant on, the probe sending again as soon as an
// answer came. Work, not a wait. In a process of its own, a run that
// begins there.
bool LavoraDaSubito(bool&) {
    MSG m;
    // Answers what is sent; the next send comes within the work.
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
    LavoraPer(4000);
    return true;
}

TEST(MediaFuzz, DISABLED_TheAnswerProbeTellsWorkFromAWaitFromTheRunsFirstInstant) {
    LimitiFuzz limiti;
    limiti.PassoSonda = 1;
    CartellaProva cartella("mfi");
    ASSERT_EQ(PreparaFuzz(cartella.Percorso(), Programmi("GameSim.exe"), Programmi("TestChild.exe"), limiti), "");
    FermoFuzz = [](const std::string& rapporto) { Fermi.push_back(rapporto); };
    EsecutoreSwitch = LavoraDaSubito;
    CasoFuzz caso = UnoSwitch(5, 12);
    caso.OrologioReale = true;
    EXPECT_EQ(EseguiCasoFuzz(caso), "");
    std::printf("%s\n", RiepilogoCasoFuzz().c_str());
    EXPECT_EQ(Fermi.size(), 0u);
    ChiudiFuzz();
}

TEST(MediaFuzz, TheAnswerProbeTellsWorkFromAWaitFromTheRunsFirstInstant) {
    EXPECT_EQ(ProvaInProcessoProprio("MediaFuzz.DISABLED_TheAnswerProbeTellsWorkFromAWaitFromTheRunsFirstInstant"),
              0u);
}

// The session's end says whether the query came while the media ran or
// after: as the main thread took it, not as the sending thread looked just
// before the send. Its thread, having found the window as the media rested,
// is held until the performance has returned: the query is taken in the
// run's wait after it. The session's end ends its process: a process of
// this program of its own, which writes the label to a file.
HANDLE PerformanceTornata = nullptr;
void SegnaIlRitorno(const std::string& passo) {
    if (passo == "ending what another program did during the performance") SetEvent(PerformanceTornata);
}
void TrattieneLaQuery() { WaitForSingleObject(PerformanceTornata, 60 * 1000); }

TEST(MediaFuzz, DISABLED_TheSessionsEndTakenAfterTheMediaIsLabelledAfter) {
    char file[MAX_PATH] = {};
    ASSERT_NE(GetEnvironmentVariableA("MEDIAFUZZ_BERSAGLI", file, MAX_PATH), 0u);
    RiportaBersagliIn(file);
    CartellaProva cartella("mfe");
    ASSERT_EQ(PreparaFuzz(cartella.Percorso(), Programmi("GameSim.exe"), Programmi("TestChild.exe")), "");
    PerformanceTornata = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    PassoTraEsecuzioni = SegnaIlRitorno;
    PrimaDellaQuery = TrattieneLaQuery;
    EsecutoreSwitch = Sano;
    CasoFuzz caso = UnoSwitch(5, 9);
    caso.Intervento = CasoFuzz::Disturbo::FineSessione;
    caso.DoveIntervento = 0;
    caso.RiposoFine = 1;
    // The process ends inside, with 0 when the end of the run finished.
    EXPECT_EQ(EseguiCasoFuzz(caso), "");
    ChiudiFuzz();
}

TEST(MediaFuzz, TheSessionsEndTakenAfterTheMediaIsLabelledAfter) {
    CartellaProva cartella("mfl");
    const std::string file = cartella.Percorso() + "\\bersagli.txt";
    SetEnvironmentVariableA("MEDIAFUZZ_BERSAGLI", file.c_str());
    EXPECT_EQ(ProvaInProcessoProprio("MediaFuzz.DISABLED_TheSessionsEndTakenAfterTheMediaIsLabelledAfter"), 0u);
    SetEnvironmentVariableA("MEDIAFUZZ_BERSAGLI", nullptr);
    EXPECT_EQ(LeggiFileProva(file), "main window\nmain window\nafter\n");
}

// A media window that took the log-off's query goes as its media stops,
// before the end reaches it: the system sends the end to the windows that
// are left, the main window among them, whose end of the run ends the
// process. The window goes while the end's thread is about to send it.
HANDLE FineInArrivo = nullptr;
HANDLE FinestraAndata = nullptr;
bool SeNeVaAllaQuery(bool&) {
    Form finestra;
    finestra.Show();
    while (!FineRunRichiesta && !FuzzFermato()) ClockRiposaRispondendo(20);
    WaitForSingleObject(FineInArrivo, 30 * 1000);
    finestra.Unload();
    SetEvent(FinestraAndata);
    return true;
}
void TogliLaFinestra() {
    SetEvent(FineInArrivo);
    WaitForSingleObject(FinestraAndata, 30 * 1000);
}

TEST(MediaFuzz, DISABLED_TheSessionsEndReachesTheMainWindowWhenTheMediasWindowWent) {
    CartellaProva cartella("mfa");
    ASSERT_EQ(PreparaFuzz(cartella.Percorso(), Programmi("GameSim.exe"), Programmi("TestChild.exe")), "");
    FineInArrivo = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    FinestraAndata = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    PrimaDellaFine = TogliLaFinestra;
    EsecutoreSwitch = SeNeVaAllaQuery;
    CasoFuzz caso = UnoSwitch(5, 10);
    caso.Intervento = CasoFuzz::Disturbo::FineSessione;
    caso.AllaFinestraMedia = true;
    caso.DoveIntervento = 0;
    caso.RiposoFine = 1;
    // The process ends inside, with 0 when the end of the run finished.
    EXPECT_EQ(EseguiCasoFuzz(caso), "");
    ChiudiFuzz();
}

TEST(MediaFuzz, TheSessionsEndReachesTheMainWindowWhenTheMediasWindowWent) {
    EXPECT_EQ(ProvaInProcessoProprio("MediaFuzz.DISABLED_TheSessionsEndReachesTheMainWindowWhenTheMediasWindowWent"),
              0u);
}

// The run's own steps between two performances, where no media's bound
// holds it: one that hangs is stopped by the watchdog with a report naming
// the step, not left to the test's time-out. The hang lasts until the
// watchdog's stop (a minute at most, so that a run without the watch fails
// here rather than hangs).
HANDLE FermoVisto = nullptr;
std::string PassoAppeso;
void AppendeNelPasso(const std::string& passo) {
    if (passo == PassoAppeso) WaitForSingleObject(FermoVisto, 60 * 1000);
}

TEST(MediaFuzz, TheRunCatchesAHangBetweenTwoPerformances) {
    struct Caso {
        const char* passo;  // where the run hangs; "" nowhere
        const char* dopo;   // what the report says came before it
    };
    const Caso casi[] = {
        {"", nullptr},
        {"making the game ready", "before the case's first performance"},
        {"counting the resources before the performance", "before the case's first performance"},
        {"looking at the keyboard hook after the performance", "after the performance of code 1"},
        {"the case's end", "after the performance of code 1"},
    };
    LimitiFuzz limiti;
    // Long beside the steps' own time on a loaded machine (the no-hang row).
    limiti.RealeTraEsecuzioni = 10 * 1000;
    CartellaProva cartella("mf");
    ASSERT_EQ(PreparaFuzz(cartella.Percorso(), Programmi("GameSim.exe"), Programmi("TestChild.exe"), limiti), "");
    FermoVisto = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    auto* const fermo = FermoFuzz;
    FermoFuzz = [](const std::string& rapporto) {
        Fermi.push_back(rapporto);
        SetEvent(FermoVisto);
    };
    PassoTraEsecuzioni = AppendeNelPasso;
    EsecutoreSwitch = Sano;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.passo);
        ResetEvent(FermoVisto);
        PassoAppeso = c.passo;
        Fermi.clear();
        CasoFuzz caso = UnoSwitch(5, 9);
        // Two performances, so that the first one's end is a step between them.
        caso.Ordine = {1, 1};
        caso.Hook = true;
        const std::string guasto = EseguiCasoFuzz(caso);
        if (!c.dopo) {
            EXPECT_EQ(guasto, "");
            EXPECT_EQ(Fermi.size(), 0u);
            continue;
        }
        EXPECT_EQ(Fermi.size(), 1u);
        EXPECT_NE(guasto.find("the run hung between two performances: its step \"" + std::string(c.passo) + "\" " +
                              c.dopo),
                  std::string::npos)
            << guasto;
        EXPECT_NE(guasto.find("seed 5 case 9"), std::string::npos) << guasto;
    }
    PassoTraEsecuzioni = nullptr;
    EsecutoreSwitch = EseguiSwitchMedia;
    FermoFuzz = fermo;
    CloseHandle(FermoVisto);
    ChiudiFuzz();
}

// A media that closes the game, the hook's thread told to quit at its
// first rest: after it the run collects the hook's letters as the tick
// does, in the game run the next performance finds, where an error line
// raises no box. Out of one the box waited for a player between two
// performances, where nothing watches the run.
bool ChiudeIlGioco(bool&) {
    ClockSleep(100);
    ChiudiGioco();
    ClockSleep(100);
    return true;
}

TEST(MediaFuzz, TheHookThreadsEndAfterAMediaThatClosedTheGameRaisesNoBox) {
    LimitiFuzz limiti;
    limiti.RealeGiocatore = 60 * 1000;
    CartellaProva cartella("mf");
    ASSERT_EQ(PreparaFuzz(cartella.Percorso(), Programmi("GameSim.exe"), Programmi("TestChild.exe"), limiti), "");
    EsecutoreSwitch = ChiudeIlGioco;
    CasoFuzz caso = UnoSwitch(5, 9);
    caso.Hook = true;
    // Its rests take real time, which the quit comes in.
    caso.OrologioReale = true;
    caso.Intervento = CasoFuzz::Disturbo::FineThreadHook;
    caso.DoveIntervento = 0;
    Osservatore osservatore(cartella.Percorso(), "OK", 2, GetCurrentProcessId());
    const std::string guasto = EseguiCasoFuzz(caso);
    std::vector<std::string> mostrati;
    for (const BoxRegistrato& b : osservatore.Boxes()) mostrati.push_back(b.testo);
    EXPECT_EQ(mostrati, std::vector<std::string>{});
    EXPECT_EQ(guasto, "");
    EXPECT_NE(RiepilogoCasoFuzz().find("from outside: reached"), std::string::npos) << RiepilogoCasoFuzz();
    EsecutoreSwitch = EseguiSwitchMedia;
    ChiudiFuzz();
}

// Another game stand-in's window on the same display (as the run's own
// beside a case it runs alone): the media read the game's screen through
// the window of their own game's process, not the other one's.
DWORD ProcessoDellaFinestraGioco = 0;
bool GuardaLaFinestraGioco(bool&) {
    GetWindowThreadProcessId(static_cast<HWND>(FinestraGioco), &ProcessoDellaFinestraGioco);
    ClockSleep(100);
    return true;
}

TEST(MediaFuzz, TheGameWindowIsTheOneOfTheRunsOwnGame) {
    WNDCLASSA classe{};
    classe.lpfnWndProc = DefWindowProcA;
    classe.hInstance = GetModuleHandleA(nullptr);
    classe.lpszClassName = "TombSimWindow";
    RegisterClassA(&classe);
    HWND altro = CreateWindowExA(0, "TombSimWindow", "", WS_POPUP, 0, 0, 40, 40, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(altro, nullptr);
    CartellaProva cartella("mf");
    ASSERT_EQ(PreparaFuzz(cartella.Percorso(), Programmi("GameSim.exe"), Programmi("TestChild.exe")), "");
    EsecutoreSwitch = GuardaLaFinestraGioco;
    CasoFuzz caso = UnoSwitch(5, 9);
    ProcessoDellaFinestraGioco = 0;
    EXPECT_EQ(EseguiCasoFuzz(caso), "");
    EXPECT_NE(ProcessoDellaFinestraGioco, GetCurrentProcessId());
    EXPECT_NE(ProcessoDellaFinestraGioco, 0u);
    EsecutoreSwitch = EseguiSwitchMedia;
    ChiudiFuzz();
    DestroyWindow(altro);
    UnregisterClassA("TombSimWindow", GetModuleHandleA(nullptr));
}

}  // namespace
