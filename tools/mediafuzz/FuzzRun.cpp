#include "tools/mediafuzz/FuzzRun.h"

#include <windows.h>
#include <objidl.h>
#include <propidl.h>
#include <gdiplus.h>

#include <unwind.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <mutex>
#include <thread>

#include "core/FileUtils.h"
#include "core/MediaConfig.h"
#include "core/MediaExtraction.h"
#include "core/MediaLog.h"
#include "core/MediaPacket.h"
#include "core/MediaSyntax.h"
#include "core/MediaTrigger.h"
#include "core/ModuleInit.h"
#include "core/SharedState.h"
#include "gamerun/EndGame.h"
#include "gamerun/MediaDispatcher.h"
#include "gamerun/Principale.h"
#include "gamerun/Startup.h"
#include "gamerun/TimerTick.h"
#include "input/GameOperation.h"
#include "input/Guardian.h"
#include "input/KeyMacros.h"
#include "input/MediaSequence.h"
#include "media/WorkingMedia.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/KeyDriver.h"
#include "runservices/Desktop.h"
#include "runservices/DisplayModes.h"
#include "runservices/GameFocus.h"
#include "runservices/GameWindow.h"
#include "runservices/KeyboardHook.h"
#include "runservices/RunHooks.h"
#include "runservices/RunState.h"
#include "runservices/Sounds.h"
#include "runservices/TombSettings.h"
#include "runservices/TombSettingsRecord.h"
#include "savegames/SavegameBackup.h"
#include "savegames/SavegameCache.h"
#include "tests/media/KeyPresses.h"
#include "tests/support/GdiObjects.h"
#include "tests/support/ProcessThreads.h"
#include "tests/support/SchermoFinto.h"
#include "tests/support/TestRegistry.h"
#include "tools/answerprobe/PaginaSonda.h"
#include "tools/benchsupport/BenchScreen.h"

void (*FermoFuzz)(const std::string& rapporto) = [](const std::string& rapporto) {
    std::fprintf(stderr, "%s\n", rapporto.c_str());
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
};
void (*PassoTraEsecuzioni)(const std::string& passo) = nullptr;
void (*PrimaDellaQuery)() = nullptr;
void (*PrimaDellaFine)() = nullptr;

namespace {

std::string Cartella;
// The cases whose files lie in a packet: its folder, and the store the
// performers extract into.
std::string CartellaPacchetto;
std::string CartellaStore;
std::string ComandoGioco;
LimitiFuzz Limiti;
PROCESS_INFORMATION Gioco{};
HWND FinestraStandIn = nullptr;
DWORD ThreadPrincipale = 0;
HANDLE HandleThreadPrincipale = nullptr;

// What the watchdog watches: the media in progress and its start.
std::mutex Guardia;
std::string Descrizione;
std::atomic<bool> InCorso{false};
std::atomic<bool> Fermato{false};
std::atomic<bool> EscapeTenuto{false};
std::atomic<bool> FineSorveglianza{false};
std::atomic<uint32_t> Generazione{0};
std::atomic<uint32_t> TickInizio{0};
std::atomic<DWORD> RealeInizio{0};
// The case runs on the real clock: the watchdog weighs the main thread's
// processor time against the real time.
std::atomic<bool> SuOrologioReale{false};
// The chain of media one performance leads to: its nested depth now and
// deepest, and how many media it started.
std::atomic<int32_t> Profondita{0};
std::atomic<int32_t> ProfonditaMassima{0};
std::atomic<int32_t> AnnidamentoMassimo{0};
std::atomic<int32_t> MediaAvviati{0};
// The follow-ups no player drives (an alert's, a check's branch), asked
// through the hook table: each chain by the list depth it runs at, with the
// code it named last, its rounds in a row and the rests made by then.
struct CatenaSeguiti {
    int32_t codice = 0;
    int32_t round = 0;
    uint32_t attese = 0;
};
std::map<int32_t, CatenaSeguiti> Catene;
std::atomic<int32_t> RoundTotali{0};
std::atomic<int32_t> RoundMassimi{0};
std::atomic<uint32_t> AtteseInizio{0};
std::atomic<uint32_t> RiposoInizio{0};
// The same as the performance returned: the run's own waits after it are
// none of its rests.
std::atomic<uint32_t> AtteseFine{0};
std::atomic<uint32_t> RiposoFine{0};
// The performances of the case that returned, each a turn of the tick.
std::atomic<int32_t> TurniTick{0};
// A chain that did not rest, ran past its bound or ran away; the run
// lets it go no further.
std::string GuastoCatena;
// A new round of a chain: the watchdog times it as a media of its own.
std::atomic<uint32_t> Round{0};
// The guardian's watch for the flying word as the case and its media asked.
bool AttesoHook = false;
// The first media after whose end the guardian's hook was back while a
// media around it (a splash, a command, a stand-by) still held it off.
std::string HookTornato;
std::string RapportoFermo;
// The run between two performances of a case, where no media's bound holds
// it: since when (the case's start or the last performance's end), after
// what, and the step it is in (both under Guardia).
std::atomic<bool> NelCaso{false};
std::atomic<DWORD> RealeTra{0};
std::string DopoCosa;
std::string PassoTra;
std::thread Sorvegliante;
// The session's end: from WM_ENDSESSION on no box may appear, but those the
// run's end had shown before it went out.
std::atomic<bool> SessioneInFine{false};
std::string ComeFineSessione;
std::set<HWND> BoxPrimaDellaFine;  // under Guardia
std::string FileBersagli;
std::atomic<bool> TenutaInCorso{false};

// The answer probe: a program of its own that sends to the main thread's
// windows (a thread of this process that sent would open a handle of its
// own, which the counts took for the media's), its page, and the times the
// media ran, against which its records are judged: each performance, but
// the run's own hold of the thread, what follows a stop and the session's
// end, whose end of the run the system waits for.
HANDLE MappaSonda = nullptr;
PaginaSonda* Pagina = nullptr;
HANDLE ProcessoSonda = nullptr;
uint32_t PagineFatte = 0;
struct Fascia {
    DWORD inizio = 0;
    DWORD fine = 0;
    bool aperta = true;
};
std::mutex GuardiaSonda;
// Under GuardiaSonda: the case's times, the records judged for good, the
// longest wait within those times, and whether the case has its verdict.
std::vector<Fascia> Fasce;
// The main thread's processor time, sampled by the watchdog: a thread that
// works through a send (a slow machine's passes) does not wait.
struct CampioneProcessore {
    DWORD reale;
    uint64_t processore;
};
std::deque<CampioneProcessore> Processore;
uint32_t Lette = 0;
uint32_t RispostaPiuLenta = 0;
bool RispostaGiudicata = false;

void ApriFascia() {
    std::lock_guard<std::mutex> blocco(GuardiaSonda);
    if (!InCorso || Fermato || TenutaInCorso || SessioneInFine) return;
    if (Fasce.empty() || !Fasce.back().aperta) Fasce.push_back({GetTickCount(), 0, true});
}

void ChiudiFascia() {
    std::lock_guard<std::mutex> blocco(GuardiaSonda);
    if (!Fasce.empty() && Fasce.back().aperta) {
        Fasce.back().fine = GetTickCount();
        Fasce.back().aperta = false;
    }
}

uint64_t TempoProcessore();
bool Dopo(DWORD a, DWORD b) { return static_cast<int32_t>(a - b) > 0; }

// The longest part of a send from <inizio> to <fine> within one time a
// media ran, from <da> to <a> (under GuardiaSonda).
struct Attesa {
    DWORD da = 0, a = 0;
    uint32_t Durata() const { return a - da; }
};
Attesa AttesaNelleFasce(DWORD inizio, DWORD fine) {
    Attesa massima;
    for (const Fascia& f : Fasce) {
        const DWORD da = Dopo(f.inizio, inizio) ? f.inizio : inizio;
        const DWORD a = f.aperta || Dopo(f.fine, fine) ? fine : f.fine;
        if (Dopo(a, da) && a - da > massima.Durata()) massima = {da, a};
    }
    return massima;
}

// The main thread's processor time from <da> to <a>, at least: from the
// last sample before it to the first after (under GuardiaSonda).
uint64_t LavoroTra(DWORD da, DWORD a) {
    uint64_t primo = 0, ultimo = TempoProcessore();
    bool trovato = false;
    for (const CampioneProcessore& c : Processore) {
        if (!Dopo(c.reale, da)) {
            primo = c.processore;
            trovato = true;
        }
        if (!Dopo(a, c.reale)) {
            ultimo = c.processore;
            break;
        }
    }
    return trovato && ultimo > primo ? ultimo - primo : 0;
}

// The probe's records read so far, the one in flight timed up to
// <adesso>: the report of a window that kept a message waiting up to the
// bound while a media ran, once a case; "" when none.
std::string RispostaLenta(DWORD adesso) {
    std::lock_guard<std::mutex> blocco(GuardiaSonda);
    if (!Pagina) return {};
    const uint32_t scritte = Pagina->scritte.load();
    // Never while the run reads at its pace.
    if (scritte - Lette > PaginaSonda::Posti) Lette = scritte - PaginaSonda::Posti;
    for (uint32_t n = Lette; n != scritte; ++n) {
        const PaginaSonda::Misura& m = Pagina->misure[n % PaginaSonda::Posti];
        const uint32_t stato = m.stato.load();
        if (stato == PaginaSonda::Vuoto) break;
        const bool finita = stato == PaginaSonda::Finito;
        const Attesa parte = AttesaNelleFasce(m.inizio, finita ? m.fine : adesso);
        const uint32_t attesa = parte.Durata();
        RispostaPiuLenta = std::max(RispostaPiuLenta, attesa);
        // A send whose bound ran out within one time counts whatever the
        // tick's rounding made of it.
        const bool scaduta = finita && !m.risposto && attesa == m.fine - m.inizio && attesa > 0;
        if (finita && n == Lette) ++Lette;
        if (RispostaGiudicata || Fermato || (attesa < Limiti.RispostaMassima && !scaduta)) continue;
        // A thread that worked a tenth of that time or more (a slow
        // machine's long passes, on a machine loaded by other work that
        // gives it a share of a core) did not wait: its work is the busy
        // rules' to judge. A wait works next to nothing.
        const uint64_t lavoro = LavoroTra(parte.da, parte.a);
        if (lavoro * 10 >= attesa) continue;
        RispostaGiudicata = true;
        return "the media's window (" + std::string(m.classe) + ") did not answer another program's message for " +
               std::to_string(attesa) + " ms of real time, working " + std::to_string(lavoro) +
               " ms of it: its thread waited without answering";
    }
    return {};
}

// The probe, started once a run beside the game stand-in; "" when it runs.
std::string AvviaSonda(const std::string& programma) {
    if (!Limiti.RispostaMassima) return {};
    const std::string nome =
        "LudovaneFuzzSonda" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++PagineFatte);
    MappaSonda = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(PaginaSonda), nome.c_str());
    if (!MappaSonda) return "cannot make the answer probe's page";
    Pagina = static_cast<PaginaSonda*>(MapViewOfFile(MappaSonda, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(PaginaSonda)));
    if (!Pagina) return "cannot map the answer probe's page";
    {
        std::lock_guard<std::mutex> blocco(GuardiaSonda);
        Lette = 0;
    }
    std::string riga = "\"" + programma + "\" " + std::to_string(GetCurrentProcessId()) + " " +
                       std::to_string(ThreadPrincipale) + " " + nome + " " + std::to_string(Limiti.RispostaMassima) +
                       " " + std::to_string(Limiti.PassoSonda);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(programma.c_str(), riga.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return "cannot start the answer probe " + programma;
    CloseHandle(pi.hThread);
    ProcessoSonda = pi.hProcess;
    // Probing before the first case.
    const DWORD inizio = GetTickCount();
    while (!Pagina->pronta) {
        if (WaitForSingleObject(ProcessoSonda, 10) == WAIT_OBJECT_0) return "the answer probe ended as it started";
        if (GetTickCount() - inizio > 60 * 1000) return "the answer probe did not start within a minute";
    }
    return {};
}

void FermaSonda() {
    if (Pagina) Pagina->basta = 1;
    if (ProcessoSonda) {
        if (WaitForSingleObject(ProcessoSonda, 30 * 1000) != WAIT_OBJECT_0) TerminateProcess(ProcessoSonda, 1);
        CloseHandle(ProcessoSonda);
    }
    ProcessoSonda = nullptr;
    std::lock_guard<std::mutex> blocco(GuardiaSonda);
    if (Pagina) UnmapViewOfFile(Pagina);
    Pagina = nullptr;
    if (MappaSonda) CloseHandle(MappaSonda);
    MappaSonda = nullptr;
}

// The same for kernel handles, which Wine does not count either.
int32_t Handle() {
    DWORD n = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &n) && n > 0) return static_cast<int32_t>(n);
    // Its handles take the lowest free slots: a long run of empty ones ends
    // the table. Each look is a call to the server, which the whole range
    // would make slow.
    int32_t vivi = 0, vuoti = 0;
    for (uintptr_t i = 4; i < 0x40000 && vuoti < 1024; i += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(i), &flags)) {
            ++vivi;
            vuoti = 0;
        } else {
            ++vuoti;
        }
    }
    return vivi;
}

// The process's threads: a hook installed or restored starts one, which
// its removal or suspension must end.
int32_t Thread() { return static_cast<int32_t>(ThreadsProcesso().size()); }

struct Risorse {
    int32_t gdi = 0;
    int32_t handle = 0;
    int32_t thread = 0;
    int32_t finestre = 0;   // top-level
    int32_t figlie = 0;     // child windows of any window of the program
    int32_t messaggio = 0;  // message-only windows
    int32_t timer = 0;
    bool operator>(const Risorse& r) const { return Cresciute(r) != 0; }
    // One bit for each kind there is more of than in <r>.
    uint32_t Cresciute(const Risorse& r) const {
        const int32_t mie[] = {gdi, handle, thread, finestre, figlie, messaggio, timer};
        const int32_t sue[] = {r.gdi, r.handle, r.thread, r.finestre, r.figlie, r.messaggio, r.timer};
        uint32_t bit = 0;
        for (size_t i = 0; i < std::size(mie); ++i)
            if (mie[i] > sue[i]) bit |= 1u << i;
        return bit;
    }
    std::string Testo() const {
        return std::to_string(gdi) + " GDI objects, " + std::to_string(handle) + " handles, " +
               std::to_string(thread) + " threads, " +
               std::to_string(finestre) + " windows, " + std::to_string(figlie) + " child windows, " +
               std::to_string(messaggio) + " message-only windows, " + std::to_string(timer) + " timers";
    }
};

bool DelProgramma(HWND h) {
    DWORD processo = 0;
    GetWindowThreadProcessId(h, &processo);
    return processo == GetCurrentProcessId();
}

BOOL CALLBACK ContaFiglia(HWND, LPARAM conto) {
    ++*reinterpret_cast<int32_t*>(conto);
    return TRUE;
}

BOOL CALLBACK ContaFinestra(HWND h, LPARAM risorse) {
    if (!DelProgramma(h)) return TRUE;
    Risorse& r = *reinterpret_cast<Risorse*>(risorse);
    ++r.finestre;
    EnumChildWindows(h, ContaFiglia, reinterpret_cast<LPARAM>(&r.figlie));
    return TRUE;
}

Risorse Conta() {
    Risorse r;
    r.gdi = OggettiGdi();
    r.handle = Handle();
    r.thread = Thread();
    EnumWindows(ContaFinestra, reinterpret_cast<LPARAM>(&r));
    for (HWND h = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); h;
         h = FindWindowExA(HWND_MESSAGE, h, nullptr, nullptr)) {
        if (!DelProgramma(h)) continue;
        ++r.messaggio;
        EnumChildWindows(h, ContaFiglia, reinterpret_cast<LPARAM>(&r.figlie));
    }
    r.timer = Timer::Attivi();
    return r;
}

// The guardian's hook as the media asked: installed while the level
// watches for the flying word (which the case sets, or a guardian media
// changes when a switch or another media sets the guardians again),
// whatever a media suspended meanwhile; "" when so.
std::string StatoHook() {
    const bool atteso = AttesoHook;
    const bool attivo = HandleHookTastiera != nullptr && HaBit(StatoGioco, HookTastieraAttivo);
    if (!HookTornato.empty())
        return "the keyboard hook came back after media code " + HookTornato +
               " while the media around it still held it off";
    if (HaBit(StatoGioco, HookSospeso) || SospensioniHook != 0 || HookSospesoStandBy)
        return "the keyboard hook is still suspended after the media";
    if (HaBit(StatoGioco, GuardiaDozy) != atteso)
        return std::string("the level's watch for the flying word is ") +
               (atteso ? "off" : "on") + " after the media, though its guardians ask for it " + (atteso ? "on" : "off");
    if (atteso && !attivo) return "the keyboard hook was removed by the media while the level watches for the word";
    if (!atteso && (attivo || HandleHookTastiera))
        return "the keyboard hook is installed after the media in a level that does not watch for the word";
    return {};
}

using tasti::Tasto;

// The windows of a media that wait for the player, which the player closes.
BOOL CALLBACK ChiudiFinestraMedia(HWND h, LPARAM) {
    char classe[64] = {};
    GetClassNameA(h, classe, sizeof classe);
    const std::string c = classe;
    if (c == "LudovaneTitoli" || c == "LudovaneMovie" || c == "LudovaneForm" || c == "LudovaneLinkDownload")
        PostMessageA(h, WM_CLOSE, 0, 0);
    return TRUE;
}

// A message box that holds the run, named in the report.
BOOL CALLBACK TrovaDialogo(HWND h, LPARAM testo) {
    char classe[16] = {};
    GetClassNameA(h, classe, sizeof classe);
    if (std::string(classe) == "#32770" && IsWindowVisible(h)) {
        char titolo[256] = {};
        GetWindowTextA(h, titolo, sizeof titolo);
        // Its message: the box's static text (0xFFFF is the id a message box gives it).
        char messaggio[1024] = {};
        GetDlgItemTextA(h, 0xFFFF, messaggio, sizeof messaggio);
        *reinterpret_cast<std::string*>(testo) +=
            std::string(" (a dialog is open: \"") + titolo + "\", saying \"" + messaggio + "\")";
    }
    return TRUE;
}

BOOL CALLBACK RaccogliDialoghi(HWND h, LPARAM insieme) {
    char classe[16] = {};
    GetClassNameA(h, classe, sizeof classe);
    if (std::string(classe) == "#32770" && IsWindowVisible(h)) reinterpret_cast<std::set<HWND>*>(insieme)->insert(h);
    return TRUE;
}

// A visible window of a media, which takes the session's end as the main
// window does.
BOOL CALLBACK TrovaFinestraMedia(HWND h, LPARAM trovata) {
    char classe[64] = {};
    GetClassNameA(h, classe, sizeof classe);
    const std::string c = classe;
    if (IsWindowVisible(h) &&
        (c == "LudovaneTitoli" || c == "LudovaneMovie" || c == "LudovaneForm" || c == "LudovaneLinkDownload")) {
        *reinterpret_cast<HWND*>(trovata) = h;
        return FALSE;
    }
    return TRUE;
}

// The last lines of a log text.
std::string CodaDi(const std::string& log) {
    size_t inizio = log.size();
    for (int righe = 0; righe < 30 && inizio > 0; ++righe) {
        inizio = log.rfind('\n', inizio - 1);
        if (inizio == std::string::npos) {
            inizio = 0;
            break;
        }
    }
    return log.substr(inizio);
}

std::string PercorsoLog;
std::string LeggiLogScritto() {
    std::string testo;
    HANDLE f = CreateFileA(PercorsoLog.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return testo;
    testo.resize(GetFileSize(f, nullptr));
    DWORD letti = 0;
    ReadFile(f, testo.data(), static_cast<DWORD>(testo.size()), &letti, nullptr);
    CloseHandle(f);
    testo.resize(letti);
    return testo;
}

// The end of a sequence gives back a suspension of the hook that a media
// left, with an error line: the hook is right again, but the media that left
// it is at fault.
const char* const SospensioneRiparata = "suspension(s) of the keyboard hook left at the end of the media sequence";
size_t SospensioniRiparate() {
    const std::string log = LeggiLogScritto() + BufferLog;
    size_t n = 0;
    for (size_t p = log.find(SospensioneRiparata); p != std::string::npos; p = log.find(SospensioneRiparata, p + 1)) ++n;
    return n;
}

// The performance's rests so far, or all of them once it has returned.
uint32_t AtteseCaso() { return (InCorso ? ClockAttese() : AtteseFine.load()) - AtteseInizio; }
uint32_t RiposoCaso() { return (InCorso ? ClockRiposo() : RiposoFine.load()) - RiposoInizio; }

// What the report says of the chain of media.
std::string Catena() {
    return "chain of media: " + std::to_string(MediaAvviati.load()) + " started, nested " +
           std::to_string(ProfonditaMassima.load()) + " deep through the performers, list depth " +
           std::to_string(AnnidamentoMassimo.load()) + " at most; " + std::to_string(RoundTotali.load()) +
           " follow-up rounds no player drove, at most " + std::to_string(RoundMassimi.load()) +
           " in a row; " + std::to_string(AtteseCaso()) + " rests of " + std::to_string(RiposoCaso()) +
           " ms; the tick's turns " +
           std::to_string(TurniTick.load()) + " (performances of the case that returned)";
}

void Ferma(const std::string& motivo) {
    ChiudiFascia();
    std::string rapporto;
    {
        std::lock_guard<std::mutex> blocco(Guardia);
        rapporto = "MEDIA FUZZ FAULT: " + motivo + "\r\n  " + Catena() + "\r\n" + Descrizione;
    }
    EnumThreadWindows(ThreadPrincipale, TrovaDialogo, reinterpret_cast<LPARAM>(&rapporto));
    // What the log has written so far: the buffer is the main thread's.
    rapporto += "\r\n  log written so far:\r\n" + CodaDi(LeggiLogScritto());
    {
        std::lock_guard<std::mutex> blocco(Guardia);
        RapportoFermo = rapporto;
    }
    Fermato = true;
    FermoFuzz(rapporto);
}

// A step of the run's own between two performances begins; False once the
// watchdog has stopped the run, in this step or one before it.
bool Passo(const std::string& nome) {
    if (Fermato) return false;
    {
        std::lock_guard<std::mutex> blocco(Guardia);
        PassoTra = nome;
    }
    if (PassoTraEsecuzioni) PassoTraEsecuzioni(nome);
    return !Fermato;
}

std::string RapportoDelFermo() {
    std::lock_guard<std::mutex> blocco(Guardia);
    return RapportoFermo;
}

uint64_t TempoProcessore() {
    FILETIME creato, finito, kernel, utente;
    if (!GetThreadTimes(HandleThreadPrincipale, &creato, &finito, &kernel, &utente)) return 0;
    const auto u = [](const FILETIME& f) { return (uint64_t{f.dwHighDateTime} << 32) | f.dwLowDateTime; };
    return (u(kernel) + u(utente)) / 10000;
}

// Where a rest was asked from: the first return addresses of its call
// chain, from the caller of the clock's routine on. The same for every pass
// of one loop; straight steps that rest through one shared routine differ
// in the frames above it, and so do two loops through it.
constexpr size_t FrameDelPercorso = 8;
using Percorso = std::array<const void*, FrameDelPercorso>;

struct RaccoltaPercorso {
    const void* chiamante;
    Percorso percorso{};
    size_t frame = 0;
};

_Unwind_Reason_Code RaccogliFrame(_Unwind_Context* contesto, void* dati) {
    auto* r = static_cast<RaccoltaPercorso*>(dati);
    const void* ip = reinterpret_cast<const void*>(_Unwind_GetIP(contesto));
    // The observer's and the clock's own frames come first.
    if (r->frame == 0 && ip != r->chiamante) return _URC_NO_REASON;
    r->percorso[r->frame++] = ip;
    return r->frame < FrameDelPercorso ? _URC_NO_REASON : _URC_END_OF_STACK;
}

// The chain stops at a frame with no unwind tables (a system library's):
// what was collected up to it is the chain.
Percorso PercorsoDa(const void* chiamante) {
    RaccoltaPercorso r{chiamante};
    _Unwind_Backtrace(RaccogliFrame, &r);
    // A chain that never reached the caller is known by the caller alone.
    if (r.frame == 0) r.percorso[0] = chiamante;
    return r.percorso;
}

std::string TestoPercorso(const Percorso& p) {
    std::string testo;
    for (size_t i = 0; i < 4 && i < p.size() && p[i]; ++i) {
        char indirizzo[24];
        std::snprintf(indirizzo, sizeof indirizzo, "%s%p", i ? " < " : "", p[i]);
        testo += indirizzo;
    }
    return testo;
}

// The main thread's rests, each with where it was asked from and the
// processor time and rest count as it began, so that every loop is judged
// over its own passes.
struct RiposoVisto {
    Percorso percorso{};
    DWORD reale = 0;
    uint64_t processore = 0;
    uint32_t riposo = 0;
};
std::mutex GuardiaRiposi;
std::deque<RiposoVisto> Riposi;

// The window a session's end waits for: from the drawn rest on, each rest
// of the main thread looks for it, so that one shown only between two looks
// of the sending thread is still found; the sending thread is woken with it.
enum class Bersaglio { Nessuno, Principale, Cover, FinestraMedia };
std::atomic<Bersaglio> BersaglioCercato{Bersaglio::Nessuno};
std::atomic<uint32_t> AtteseBersaglio{0};
uint32_t RiposoBersaglio = 1;
std::atomic<HWND> BersaglioVisto{nullptr};
std::atomic<HWND> PrincipaleCercata{nullptr};
HANDLE BersaglioTrovato = nullptr;
// A cover or a media window may go as soon as the rest that found it ends:
// that rest holds the main thread until the sending thread has queued its
// query (or given up on it). The main window outlives the run and holds
// nothing. A hold that runs out is the run's own fault: it runs out before
// the watchdog would call the held window one that no longer answers.
HANDLE QueryInViaggio = nullptr;
constexpr DWORD AttesaQueryMassima = 15 * 1000;
std::atomic<bool> QueryMaiPartita{false};
std::string QueryNonPartita() {
    return "a rest of the media found the window the session's end names, and the query was not on its way " +
           std::to_string(AttesaQueryMassima / 1000) + " s later";
}

// Whether the main thread took the session's end's query while a
// performance ran or after it had returned, told by the main thread as it
// takes the query: a look of the sending thread before the send can be
// stale by the time the query is taken.
enum class Momento { Nessuno, Durante, Dopo };
std::atomic<Momento> MomentoQuery{Momento::Nessuno};
HHOOK GuardaQuery = nullptr;

LRESULT CALLBACK VediQuery(int codice, WPARAM wp, LPARAM lp) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (codice == HC_ACTION && m->message == WM_QUERYENDSESSION && MomentoQuery == Momento::Nessuno)
        MomentoQuery = InCorso ? Momento::Durante : Momento::Dopo;
    return CallNextHookEx(nullptr, codice, wp, lp);
}

HWND CercaBersaglio(Bersaglio chi) {
    HWND trovata = nullptr;
    if (chi == Bersaglio::Principale) {
        trovata = PrincipaleCercata;
    } else if (chi == Bersaglio::Cover) {
        HWND cover = DialogCover().hWnd();
        if (cover && IsWindowVisible(cover)) trovata = cover;
    } else if (chi == Bersaglio::FinestraMedia) {
        EnumThreadWindows(ThreadPrincipale, TrovaFinestraMedia, reinterpret_cast<LPARAM>(&trovata));
    }
    return trovata;
}

void OsservaRiposo(const void* chi, uint32_t) {
    if (GetCurrentThreadId() != ThreadPrincipale) return;
    // This rest is not counted yet.
    const Bersaglio cercato = BersaglioCercato;
    if (cercato != Bersaglio::Nessuno && !BersaglioVisto && ClockAttese() + 1 - AtteseBersaglio >= RiposoBersaglio) {
        if (HWND h = CercaBersaglio(cercato)) {
            BersaglioVisto = h;
            SetEvent(BersaglioTrovato);
            // The query is sent without waiting on this thread: it only has
            // to be queued before this wait ends.
            if (cercato != Bersaglio::Principale) {
                // The run holds the thread, not the media: the watchdog's
                // rules look away meanwhile, this hold's own bound judges it.
                TenutaInCorso = true;
                ChiudiFascia();
                const bool partita = WaitForSingleObject(QueryInViaggio, AttesaQueryMassima) == WAIT_OBJECT_0;
                TenutaInCorso = false;
                ApriFascia();
                if (!partita) {
                    QueryMaiPartita = true;
                    Ferma(QueryNonPartita());
                }
            }
        }
    }
    const RiposoVisto r{PercorsoDa(chi), GetTickCount(), TempoProcessore(), ClockRiposo()};
    std::lock_guard<std::mutex> blocco(GuardiaRiposi);
    Riposi.push_back(r);
    while (Riposi.size() > 1 && r.reale - Riposi.front().reale > 2 * Limiti.FinestraOccupato) Riposi.pop_front();
}

// A loop whose passes, from one of its rests to its next, worked more than
// four times all they rested, over two passes or more and a tenth of the
// window; "" when none. Straight steps, each with a pause of its own, are
// no loop: their rests are asked through different call chains.
std::string LoopCheRiposaPoco(DWORD adesso) {
    std::vector<RiposoVisto> visti;
    {
        std::lock_guard<std::mutex> blocco(GuardiaRiposi);
        for (const RiposoVisto& r : Riposi)
            if (adesso - r.reale <= Limiti.FinestraOccupato) visti.push_back(r);
    }
    std::map<Percorso, std::vector<size_t>> passi;
    for (size_t i = 0; i < visti.size(); ++i) passi[visti[i].percorso].push_back(i);
    for (const auto& [dove, indici] : passi) {
        if (indici.size() < 3) continue;
        const RiposoVisto& primo = visti[indici.front()];
        const RiposoVisto& ultimo = visti[indici.back()];
        const uint64_t lavoro = ultimo.processore - primo.processore;
        const uint32_t riposo = ultimo.riposo - primo.riposo;
        if (lavoro * 10 < Limiti.FinestraOccupato || lavoro <= uint64_t{riposo} * 4) continue;
        return "a loop of the media (its rests asked through " + TestoPercorso(dove) + ") kept the processor busy " +
               std::to_string(lavoro) + " ms in its last " + std::to_string(indici.size() - 1) + " passes over " +
               std::to_string(ultimo.reale - primo.reale) + " ms of real time, resting " + std::to_string(riposo) +
               " ms in them: its passes rest less than they work";
    }
    return {};
}

// A visible window of the program that has not answered for long: its
// thread waits without handling its events.
BOOL CALLBACK CercaMuta(HWND h, LPARAM muta) {
    if (!DelProgramma(h) || !IsWindowVisible(h)) return TRUE;
    DWORD_PTR r = 0;
    if (!SendMessageTimeoutA(h, WM_NULL, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG, 200, &r)) {
        *reinterpret_cast<HWND*>(muta) = h;
        return FALSE;
    }
    return TRUE;
}

void Sorveglia() {
    // Real time and processor time of the main thread, for a window of
    // the last seconds.
    const DWORD FinestraOccupato = Limiti.FinestraOccupato;
    struct Campione {
        DWORD Reale;
        uint64_t Processore;
        uint32_t Riposo;
        uint32_t Attese;
    };
    std::deque<Campione> campioni;
    DWORD mutaDa = 0, ultimoControlloMuta = 0;
    uint32_t attese = 0;
    DWORD ultimaAttesa = GetTickCount();
    bool intervenuto = false;
    uint32_t tickIntervento = 0;
    DWORD realeIntervento = 0, ultimoInvio = 0;
    uint32_t generazione = 0, round = 0;
    while (!FineSorveglianza) {
        Sleep(50);
        const DWORD adesso = GetTickCount();
        if (SessioneInFine && !Fermato) {
            std::set<HWND> aperti;
            EnumThreadWindows(ThreadPrincipale, RaccogliDialoghi, reinterpret_cast<LPARAM>(&aperti));
            bool nuovo = false;
            {
                std::lock_guard<std::mutex> blocco(Guardia);
                for (HWND h : aperti) nuovo = nuovo || !BoxPrimaDellaFine.count(h);
            }
            if (nuovo) {
                Ferma("a box appeared while the session ends: nobody reads it, and it holds the end of the run the "
                      "log-off waits for");
                continue;
            }
        }
        // A verdict on the times the media ran, also once the last has ended.
        {
            std::lock_guard<std::mutex> blocco(GuardiaSonda);
            Processore.push_back({adesso, TempoProcessore()});
            while (Processore.size() > 1 && adesso - Processore.front().reale > 60 * 1000) Processore.pop_front();
        }
        if (!Fermato) {
            const std::string lenta = RispostaLenta(adesso);
            if (!lenta.empty()) {
                Ferma(lenta);
                continue;
            }
        }
        // Between performances, then the mark, then the time: a mark the run
        // sets after an earlier reading of the time would look ages old, one
        // read before the run went between would count a performance. The
        // run sets the mark before it changes the state.
        const bool tra = NelCaso && !InCorso && !Fermato;
        const DWORD segnoTra = RealeTra;
        const DWORD oraTra = GetTickCount();
        if (tra && NelCaso && !InCorso && !Fermato && oraTra - segnoTra > Limiti.RealeTraEsecuzioni) {
            std::string passo, dopoCosa;
            {
                std::lock_guard<std::mutex> blocco(Guardia);
                passo = PassoTra;
                dopoCosa = DopoCosa;
            }
            Ferma("the run hung between two performances: its step \"" + passo + "\" " + dopoCosa +
                  " had not reached the next performance or the case's end after " +
                  std::to_string(oraTra - segnoTra) + " ms of real time");
            continue;
        }
        if (!InCorso) continue;
        if (Generazione != generazione) {
            generazione = Generazione;
            round = Round;
            intervenuto = false;
            attese = ClockAttese();
            ultimaAttesa = adesso;
            campioni.clear();
            {
                std::lock_guard<std::mutex> blocco(GuardiaRiposi);
                Riposi.clear();
            }
            mutaDa = 0;
        }
        // Each round of a chain and each media a performer starts has its
        // own time; the chain's rests and length are the run's to judge.
        if (Round != round) {
            round = Round;
            intervenuto = false;
        }
        if (Fermato) continue;
        if (TenutaInCorso) {
            // Held by the run itself: no time of the media's passes.
            ultimaAttesa = adesso;
            mutaDa = 0;
            continue;
        }
        const uint32_t ora = ClockAttese();
        if (ora != attese) {
            attese = ora;
            ultimaAttesa = adesso;
        }
        const uint32_t tick = ClockTick();
        if (SuOrologioReale) {
            // A pass that works longer than it rests keeps a core busy. On a
            // machine loaded by other work a spin gets only a share of a core,
            // so a loop resting on the clock is also held to its own rests.
            campioni.push_back({adesso, TempoProcessore(), ClockRiposo(), ClockAttese()});
            while (campioni.size() > 2 && adesso - campioni[1].Reale >= FinestraOccupato) campioni.pop_front();
            const DWORD reale = adesso - campioni.front().Reale;
            const uint64_t occupato = campioni.back().Processore - campioni.front().Processore;
            const uint32_t riposo = campioni.back().Riposo - campioni.front().Riposo;
            const bool occupa = occupato * 100 >= uint64_t{reale} * Limiti.PercentualeOccupato;
            const uint32_t pause = campioni.back().Attese - campioni.front().Attese;
            if (reale >= FinestraOccupato && occupa) {
                Ferma("the media kept the processor busy " + std::to_string(occupato) + " ms of " +
                      std::to_string(reale) + " ms of real time, resting " + std::to_string(riposo) + " ms in " +
                      std::to_string(pause) + " rests: its passes rest less than they work");
                continue;
            }
            // Each loop over its own passes: a pass longer than the window
            // on a slow, loaded machine still shows over a few of them.
            if (reale >= FinestraOccupato) {
                const std::string loop = LoopCheRiposaPoco(adesso);
                if (!loop.empty()) {
                    Ferma(loop);
                    continue;
                }
            }
        }
        if (adesso - ultimoControlloMuta >= 1000) {
            ultimoControlloMuta = adesso;
            HWND muta = nullptr;
            EnumWindows(CercaMuta, reinterpret_cast<LPARAM>(&muta));
            if (!muta) {
                mutaDa = 0;
            } else if (!mutaDa) {
                mutaDa = adesso;
            } else if (adesso - mutaDa > Limiti.RealeSenzaRisposta) {
                char classe[64] = {};
                GetClassNameA(muta, classe, sizeof classe);
                Ferma("the media's window (" + std::string(classe) + ") did not answer for " +
                      std::to_string(adesso - mutaDa) + " ms of real time");
                continue;
            }
        }
        // On the real clock a window's own loop waits for its timer's
        // messages, no sleep of the clock: there the processor time tells.
        if (!SuOrologioReale && adesso - ultimaAttesa > Limiti.RealeSenzaAttesa) {
            Ferma("the media ran " + std::to_string(adesso - ultimaAttesa) +
                  " ms of real time without one wait on the clock");
            continue;
        }
        if (!intervenuto && (tick - TickInizio > Limiti.TempoGiocatore || adesso - RealeInizio > Limiti.RealeGiocatore)) {
            // The player gives up waiting: Escape held, the media's window
            // closed, Enter for an input box.
            intervenuto = true;
            tickIntervento = tick;
            realeIntervento = ultimoInvio = adesso;
            Tasto(VK_ESCAPE, true);
            EscapeTenuto = true;
            EnumThreadWindows(ThreadPrincipale, ChiudiFinestraMedia, 0);
            continue;
        }
        if (intervenuto) {
            // A media on the manual clock runs minutes in a moment: the
            // player's keys and messages get a little real time to arrive.
            const DWORD dopo = adesso - realeIntervento;
            if ((tick - tickIntervento > Limiti.TempoDopo && dopo > 3000) || dopo > Limiti.RealeDopo) {
                Ferma("the media did not end within its bound: " + std::to_string(tick - TickInizio) +
                      " ms on the clock, " + std::to_string(adesso - RealeInizio) +
                      " ms of real time, the last part with Escape held and its window closed");
                continue;
            }
            if (adesso - ultimoInvio > 500) {
                ultimoInvio = adesso;
                Tasto(VK_RETURN, true);
                Tasto(VK_RETURN, false);
                EnumThreadWindows(ThreadPrincipale, ChiudiFinestraMedia, 0);
            }
        }
    }
}

bool AvviaGioco(std::string& errore) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    std::string riga = "tomb4.exe";
    if (!CreateProcessA(ComandoGioco.c_str(), riga.data(), nullptr, nullptr, FALSE, 0, nullptr, Cartella.c_str(), &si,
                        &Gioco)) {
        errore = "cannot start the game stand-in " + ComandoGioco;
        return false;
    }
    // Its own window: the stand-in of the process that runs a case alone
    // shares the display with this one's.
    for (int i = 0; i < 600 && !FinestraStandIn; ++i) {
        for (HWND h = FindWindowExA(nullptr, nullptr, "TombSimWindow", nullptr); h && !FinestraStandIn;
             h = FindWindowExA(nullptr, h, "TombSimWindow", nullptr)) {
            DWORD processo = 0;
            GetWindowThreadProcessId(h, &processo);
            if (processo == Gioco.dwProcessId) FinestraStandIn = h;
        }
        if (!FinestraStandIn) Sleep(50);
    }
    if (!FinestraStandIn) {
        errore = "the game stand-in shows no window";
        return false;
    }
    return true;
}

void FermaGioco() {
    if (Gioco.hProcess) {
        TerminateProcess(Gioco.hProcess, 0);
        WaitForSingleObject(Gioco.hProcess, 10000);
        CloseHandle(Gioco.hProcess);
        CloseHandle(Gioco.hThread);
    }
    Gioco = PROCESS_INFORMATION{};
    FinestraStandIn = nullptr;
}

// The performers start the media they name through these: counted, and
// stopped as a fault once a performance runs away.
bool (*EseguiMediaCodeVero)(int32_t, bool&) = nullptr;
bool (*EseguiListaMediaVera)(const std::vector<int32_t>&, int32_t, bool&) = nullptr;

// A media the performers start has its own time: a switch that names
// itself shows a window on each of its 64 levels, which the player closes
// one by one.
void NuovoTempo() {
    RealeInizio = GetTickCount();
    TickInizio = ClockTick();
    ++Round;
}

struct InCatena {
    InCatena() {
        ProfonditaMassima = std::max(ProfonditaMassima.load(), ++Profondita);
        ++MediaAvviati;
        NuovoTempo();
        // The chains of the list about to start are its own.
        Catene.erase(Catene.upper_bound(LivelloAnnidamento), Catene.end());
    }
    ~InCatena() {
        --Profondita;
        AnnidamentoMassimo = std::max(AnnidamentoMassimo.load(), LivelloAnnidamento);
    }
};

// False, with the fault kept, once the performance has gone on past any
// bound of the chains and the nesting: the run stops it there.
bool Fermata(bool& TestError) {
    AnnidamentoMassimo = std::max(AnnidamentoMassimo.load(), LivelloAnnidamento);
    if (GuastoCatena.empty() && RoundTotali + MediaAvviati > Limiti.LimiteFuga)
        GuastoCatena = "the performance ran away: " + std::to_string(MediaAvviati.load()) + " media started and " +
                       std::to_string(RoundTotali.load()) + " follow-up rounds, past every bound of chains and nesting";
    if (GuastoCatena.empty()) return false;
    TestError = true;
    return true;
}

// A media that sends keys or lets them pass holds the hook off until its
// own end, whatever the media it performs inside do.
bool TrattieneHook() {
    return HaBit(StatoGioco, ComandoInCorso) || HaBit(ModificheAvvio, SplashAttivo | GiocoInStandBy);
}

void GuardaHookDopo(int32_t codice, bool trattenuto) {
    if (trattenuto && HandleHookTastiera && HookTornato.empty()) HookTornato = std::to_string(codice);
}

bool EseguiMediaCodeContato(int32_t codice, bool& TestError) {
    if (Fermata(TestError)) return false;
    InCatena c;
    const bool trattenuto = TrattieneHook();
    const bool risultato = EseguiMediaCodeVero(codice, TestError);
    GuardaHookDopo(codice, trattenuto);
    return risultato;
}

// An alert's follow-up or a check's branch, which runs after its media at
// its depth, a round of a chain no player drives (a menu's choice asks
// for its own directly): each round must come after a rest, and the chain
// must end within its bound. A round names the media the one before named,
// else it starts a chain of its own at that depth. False, with the fault
// kept, when the round must not run.
bool RoundContato(int32_t codice, bool& TestError) {
    ++RoundTotali;
    if (Fermata(TestError)) return false;
    const uint32_t attese = ClockAttese();
    CatenaSeguiti& c = Catene[LivelloAnnidamento];
    const int32_t chi = MediaCorrente.MediaCode;
    if (c.round > 0 && chi == c.codice) {
        if (attese == c.attese) {
            GuastoCatena = "round " + std::to_string(c.round + 1) + " of a chain of follow-ups no player drives (media code " +
                           std::to_string(chi) + " naming " + std::to_string(codice) + ", list depth " +
                           std::to_string(LivelloAnnidamento) + ") came without a rest since the round before";
            TestError = true;
            return false;
        }
        ++c.round;
    } else {
        c.round = 1;
    }
    RoundMassimi = std::max(RoundMassimi.load(), c.round);
    if (c.round > Limiti.RoundSenzaGiocatore + Limiti.MargineRound) {
        GuastoCatena = "a chain of follow-ups no player drives went on past " +
                       std::to_string(Limiti.RoundSenzaGiocatore) + " rounds in a row (media code " + std::to_string(chi) +
                       " naming " + std::to_string(codice) + " in round " + std::to_string(c.round) + ", list depth " +
                       std::to_string(LivelloAnnidamento) + ")";
        TestError = true;
        return false;
    }
    c.codice = codice;
    c.attese = attese;
    NuovoTempo();
    return true;
}

bool (*RichiediSeguitoVero)(int32_t, bool&) = nullptr;
bool RichiediSeguitoContato(int32_t codice, bool& TestError) {
    return RoundContato(codice, TestError) && RichiediSeguitoVero(codice, TestError);
}
bool (*RichiediRamoVero)(int32_t, bool, bool&) = nullptr;
bool RichiediRamoContato(int32_t codice, bool continuaSempre, bool& TestError) {
    return RoundContato(codice, TestError) && RichiediRamoVero(codice, continuaSempre, TestError);
}

bool EseguiListaMediaContata(const std::vector<int32_t>& indici, int32_t conteggio, bool& TestError) {
    if (Fermata(TestError)) return false;
    InCatena c;
    return EseguiListaMediaVera(indici, conteggio, TestError);
}

// The guardians set again (by a switch, or a media that changes them): the
// watch for the flying word is what they ask, read from the guardian media
// of the list as the level stands, not from what the program made of it.
void (*ImpostaGuardianVero)() = nullptr;
void ImpostaGuardianGuardato() {
    if (LivelloCorrente != 0 && !HaBit(StatoGioco, NoInheritCheat)) {
        const int32_t flag = FlagGuardian, codice = CodiceGuardian;
        bool dozy = false;
        for (size_t i = 0; i < NumTriggerCaricati() && i < ListaMedia.size(); ++i) {
            const MediaTrigger& t = ListaMedia[i];
            if (!HaBit(t.TypeFlags, BitGuardian) || HaBit(t.Options, Disabled)) continue;
            if (t.Level != QualsiasiLivello && t.Level != LivelloCorrente) continue;
            LeggiCodiceGuardian(EstraiSezione(t.Syntax, "GUARDIAN"), t.MediaCode);
            dozy = dozy || (HaBit(FlagGuardian, GuardianEreditaTrucchi) && HaBit(FlagGuardian, 0x4));
        }
        FlagGuardian = flag;
        CodiceGuardian = codice;
        AttesoHook = dozy;
    }
    ImpostaGuardianVero();
}

std::string LeggiFile(const std::string& percorso) {
    std::string byte;
    HANDLE f = CreateFileA(percorso.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return byte;
    DWORD letti = 0;
    byte.resize(GetFileSize(f, nullptr));
    ReadFile(f, byte.data(), static_cast<DWORD>(byte.size()), &letti, nullptr);
    CloseHandle(f);
    byte.resize(letti);
    return byte;
}

// A red picture as a JPEG, encoded by the platform: "" when it cannot.
std::string Jpeg(const std::string& percorso) {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return {};
    {
        const int larghezza = 32, altezza = 24;
        std::string righe;
        for (int i = 0; i < larghezza * altezza; ++i) righe += std::string{'\0', '\0', static_cast<char>(200)};
        Gdiplus::Bitmap bitmap(larghezza, altezza, larghezza * 3, PixelFormat24bppRGB,
                               reinterpret_cast<BYTE*>(righe.data()));
        const CLSID jpeg = {0x557CF401, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
        const std::wstring largo(percorso.begin(), percorso.end());
        bitmap.Save(largo.c_str(), &jpeg, nullptr);
    }
    Gdiplus::GdiplusShutdown(token);
    return LeggiFile(percorso);
}

// The level's files packed in media.mpf, in a folder of their own, which
// the performers extract into a store of their own.
std::string PreparaPacchetto(const std::vector<FileFuzz>& file) {
    CartellaPacchetto = Cartella + "\\pacchetto";
    CartellaStore = Cartella + "\\store";
    CreateDirectoryA(CartellaPacchetto.c_str(), nullptr);
    CreateDirectoryA(CartellaStore.c_str(), nullptr);
    const std::string pacchetto = CartellaPacchetto + "\\media.mpf";
    MediaPacketHeader h;
    if (!GestionePacchettoMedia(pacchetto, CreaPacchetto, "", "", h, false)) return "cannot create " + pacchetto;
    for (const FileFuzz& f : file)
        if (!GestionePacchettoMedia(pacchetto, AggiungiFile, Cartella + "\\" + f.Nome, "", h, false))
            return "cannot pack " + f.Nome;
    return {};
}

// The system starts its sound service (Wine: winmm's and the audio
// devices' threads, a message-only window, their handles) at the program's
// first tone and keeps it for the process's life; on a loaded machine its
// parts come in over several performances' counts, which took it for what
// the media left. Started here, before any count: one tone, then more until
// one leaves nothing new.
void AvviaSuonoDelSistema() {
    for (int volta = 0; volta < 4; ++volta) {
        const Risorse prima = Conta();
        EmettiTono(20000, 1);
        if (!(Conta() > prima)) return;
    }
}

// The run's state as a preview of the case finds it.
void StatoIniziale(const CasoFuzz& caso) {
    ClockUseManual(!caso.OrologioReale, 1000);
    SuOrologioReale = caso.OrologioReale;
    ClockLavoroPerLettura(caso.Lento);
    AzzeraStatoRun();
    FuoriGioco = true;
    SistemaNT = true;
    // The macros' keys as the run's start makes them: virtual keys, which
    // the game and the guardian's hook see.
    InitSendKeys();
    TaskBarAutoNascosta = false;
    PercorsoStore = CartellaTrle = Cartella;
    HeaderMcf = MediaConfigHeader{};
    HeaderMcf.CartellaMcf = Cartella;
    if (caso.Pacchetto) {
        CartellaTrle = HeaderMcf.CartellaMcf = CartellaPacchetto;
        PercorsoStore = CartellaStore;
    }
    // Half the cases over a windowed game, half over a full-screen one.
    if (caso.Indice % 2 == 0) HeaderMcf.HeaderOptions = ParolaOpzioni(OpzioneHeader::SharedMode);
    CacheSavegame = SavegameCache{};
    SavegameCacheBackup = SavegameCache{};
    AggiornaCacheRichiesto = true;
    LogAbilitato = true;
    InitMediaLog();
    PercorsoLog = PercorsoFileLog;
    NomiFont = {"Courier New", "Arial"};
    SchermoX = SchermoOrigX = GetSystemMetrics(SM_CXSCREEN);
    SchermoY = SchermoOrigY = GetSystemMetrics(SM_CYSCREEN);
    RiferimentoX = SchermoX * TwipsPerPixel();
    RiferimentoY = SchermoY * TwipsPerPixel();
    TombSchermoX = 1024;
    TombSchermoY = 768;
    FlagGuardian = 1;
    IndiceEmailFinale = -1;
    SalvataggioPartita = [] { return true; };
    ListaMedia = caso.Media;
    HeaderMcf.TriggerCount = static_cast<int32_t>(ListaMedia.size());
    AttesoHook = caso.Hook;
    TurniTick = 0;
    // The savegames in the trle folder, for the media that need one.
    for (int32_t n = 0; n < 2; ++n) {
        const std::string percorso = CartellaTrle + "\\savegame." + std::to_string(n);
        DeleteFileA(percorso.c_str());
        if (n < caso.Savegame) banco::Scrivi(percorso, SavegameFuzz(n));
    }
    if (caso.Hook) {
        // A level that guards against the flying cheat.
        ImpostaBit(StatoGioco, GuardiaDozy);
        InstallaHookTastiera();
    }
}

// "" when the hook is gone after the end of the case.
std::string StatoFinale() {
    std::string guasto;
    void* const hook = HandleHookTastiera;
    RimuoviHookTastiera();
    if (HandleHookTastiera || HaBit(StatoGioco, HookTastieraAttivo | HookSospeso))
        guasto = "the keyboard hook is still marked installed after its removal";
    else if (hook && UnhookWindowsHookEx(static_cast<HHOOK>(hook)))
        guasto = "the keyboard hook was still installed after its removal";
    FuoriGioco = true;
    NascondiBackCover();
    ChiudiCover();
    RettCover = RettangoloDim{};
    ListaMedia.clear();
    HeaderMcf = MediaConfigHeader{};
    ModificheAvvio = 0;
    StatoGioco = 0;
    StatoSequenza = 0;
    RequisitiSequenza = 0;
    LivelloAnnidamento = 0;
    FlagGuardian = 1;
    if (ProcessoGioco.hProcess) CloseHandle(static_cast<HANDLE>(ProcessoGioco.hProcess));
    if (ProcessoGioco.hThread) CloseHandle(static_cast<HANDLE>(ProcessoGioco.hThread));
    ProcessoGioco = InfoProcesso{};
    FinestraGioco = nullptr;
    SalvataggioPartita = EseguiSalvataggioPartita;
    BufferLog.clear();
    LogAbilitato = false;
    ClockLavoroPerLettura(0);
    ClockUseManual(false);
    SuOrologioReale = false;
    return guasto;
}

// The game as a media finds it: running, and its handles in ProcessoGioco
// (copies, which a media that closes the game closes). Out of a game run
// an error line would stop at a message box.
std::string PreparaGioco() {
    std::string errore;
    if (Gioco.hProcess && WaitForSingleObject(Gioco.hProcess, 0) == WAIT_OBJECT_0) {
        FermaGioco();
        if (!AvviaGioco(errore)) return errore;
    }
    if (ProcessoGioco.hProcess) return errore;
    HANDLE processo = nullptr, thread = nullptr;
    DuplicateHandle(GetCurrentProcess(), Gioco.hProcess, GetCurrentProcess(), &processo, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    DuplicateHandle(GetCurrentProcess(), Gioco.hThread, GetCurrentProcess(), &thread, 0, FALSE, DUPLICATE_SAME_ACCESS);
    ProcessoGioco.hProcess = processo;
    ProcessoGioco.hThread = thread;
    ProcessoGioco.dwProcessId = Gioco.dwProcessId;
    ProcessoGioco.dwThreadId = Gioco.dwThreadId;
    FinestraGioco = FinestraStandIn;
    return errore;
}

// What the case's performances did, for its line in the run's output.
struct Sommario {
    int32_t media = 0, round = 0, roundMassimi = 0, turni = 0;
    uint32_t attese = 0, riposo = 0;
    int32_t threadPrima = 0, threadDopo = 0;
    std::string intervento;
};
Sommario Riepilogo;
void Somma() {
    Riepilogo.media += MediaAvviati;
    Riepilogo.round += RoundTotali;
    Riepilogo.roundMassimi = std::max(Riepilogo.roundMassimi, RoundMassimi.load());
    Riepilogo.attese += AtteseCaso();
    Riepilogo.riposo += RiposoCaso();
    Riepilogo.turni = TurniTick;
}

// How many times the log holds <riga>, written and buffered.
size_t VolteNelLog(const std::string& riga) {
    const std::string log = LeggiLogScritto() + BufferLog;
    size_t n = 0;
    for (size_t p = log.find(riga); p != std::string::npos; p = log.find(riga, p + 1)) ++n;
    return n;
}

// The macros' keys as they reach the system, on the clock: a release that
// follows its press by less than a frame is a key the game may never see.
// A drawn stall holds the run's thread before some presses, as a slow
// machine's does, so that a tap's press goes out after its own time.
UINT (*InviaInputVero)(const INPUT&) = nullptr;
std::map<std::pair<WORD, DWORD>, uint32_t> TastiPremuti;
std::string TastoTroppoBreve;
uint32_t StalloMacro = 0;
uint32_t PressioniMacro = 0;
uint32_t StalliMacro = 0;
UINT InviaInputGuardato(const INPUT& in) {
    const std::pair<WORD, DWORD> chiave{in.ki.wVk, in.ki.dwFlags & KEYEVENTF_EXTENDEDKEY};
    const bool su = (in.ki.dwFlags & KEYEVENTF_KEYUP) != 0;
    if (!su && in.ki.wVk && StalloMacro && ++PressioniMacro % 3 == 1) {
        ++StalliMacro;
        if (ClockIsManual())
            ClockAdvance(StalloMacro);
        else
            Sleep(StalloMacro);
    }
    const uint32_t tick = ClockTick();
    const UINT r = InviaInputVero(in);
    if (!r || !in.ki.wVk) return r;
    if (!su) {
        TastiPremuti[chiave] = tick;
    } else if (const auto p = TastiPremuti.find(chiave); p != TastiPremuti.end()) {
        if (tick - p->second < 17 && TastoTroppoBreve.empty())
            TastoTroppoBreve = "the macro released the key " + std::to_string(in.ki.wVk) + " " +
                               std::to_string(tick - p->second) + " ms after its press, less than a display frame";
        TastiPremuti.erase(p);
    }
    return r;
}

// The run's hidden main window, as a configured run has it, which takes a
// close from outside; its start never runs.
class PrincipaleFuzz : public Principale {
protected:
    void Form_Load() override {}
};
PrincipaleFuzz* FinestraPrincipale = nullptr;

// The hook's thread: the one its install starts. The letters it took so
// far go with it, which a case's start has none of.
DWORD ThreadDelHook() {
    if (!HandleHookTastiera || SospensioniHook != 0) return 0;
    RimuoviHookTastiera();
    const std::set<DWORD> prima = ThreadsProcesso();
    InstallaHookTastiera();
    for (const DWORD id : ThreadsProcesso())
        if (!prima.count(id)) return id;
    return 0;
}

// The folders the exec media's program may start in.
std::vector<std::string> CartelleProgramma() { return {Cartella, CartellaPacchetto, CartellaStore}; }
bool InUnaCartella(const std::string& nome) {
    for (const std::string& c : CartelleProgramma())
        if (GetFileAttributesA((c + "\\" + nome).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    return false;
}
void TogliDaCartelle(const std::vector<std::string>& nomi) {
    for (const std::string& c : CartelleProgramma())
        for (const std::string& n : nomi) DeleteFileA((c + "\\" + n).c_str());
}

// What another program or the system did during one performance, and what
// the run must then show.
struct Intervento {
    CasoFuzz::Disturbo tipo = CasoFuzz::Disturbo::Nessuno;
    uint32_t presa = 0;
    UINT messaggio = 0;
    bool allaCover = false;
    bool allaFinestraMedia = false;
    uint32_t ritardoFine = 0;
    uint32_t riposoFine = 1;
    std::thread thread;
    HANDLE finito = nullptr;  // set once the performance returned
    HANDLE pronto = nullptr;  // set once the scanner holds its files
    int32_t savegame = 0;
    bool bersaglio = false;
    // What it did.
    std::atomic<bool> fatto{false};
    std::atomic<uint32_t> prese{0};
    DWORD threadHook = 0;
    bool cover = false;
    bool finestraMedia = false;
    bool risposto = false;
    bool dopo = false;
    HANDLE tornato = nullptr;  // set once the thread is done
    LRESULT risposta = -1;
    uint32_t mediaAllaChiusura = 0;
    // The window the session's end reached, and when.
    std::string arrivo;
    std::string nota;
};

// The scanner holds a file of each savegame's write as the performance
// starts, sharing nothing, for <presa> ms: the first temporary name (as an
// earlier write left it) and, with <bersaglio>, the savegame itself.
void Scansiona(Intervento& i) {
    std::vector<HANDLE> tenuti;
    for (int32_t n = 0; n < i.savegame; ++n) {
        const std::string nome = "savegame." + std::to_string(n);
        HANDLE t = CreateFileA((CartellaTrle + "\\_tem0_" + nome).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, 0, nullptr);
        if (t != INVALID_HANDLE_VALUE) tenuti.push_back(t);
        if (!i.bersaglio) continue;
        HANDLE f = CreateFileA((CartellaTrle + "\\" + nome).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (f != INVALID_HANDLE_VALUE) tenuti.push_back(f);
    }
    i.prese = static_cast<uint32_t>(tenuti.size());
    SetEvent(i.pronto);
    WaitForSingleObject(i.finito, i.presa);
    for (HANDLE t : tenuti) CloseHandle(t);
}

// The session's end's query to <h>: queued, the rest held for it let go,
// then answered within a minute (false if not). Queued without waiting, so
// that the main thread, held in that rest, need not answer it first.
struct RispostaQuery {
    bool arrivata = false;
    LRESULT valore = 0;
};
VOID CALLBACK RicordaRisposta(HWND, UINT, ULONG_PTR dati, LRESULT valore) {
    auto* r = reinterpret_cast<RispostaQuery*>(dati);
    r->arrivata = true;
    r->valore = valore;
}
bool InviaQuery(HWND h, DWORD_PTR& risposta) {
    // An answer later than the bound lands in this thread's later sends.
    static RispostaQuery r;
    r = RispostaQuery{};
    const bool inviata = SendMessageCallbackA(h, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, RicordaRisposta,
                                              reinterpret_cast<ULONG_PTR>(&r)) != FALSE;
    SetEvent(QueryInViaggio);
    if (!inviata) return false;
    const DWORD inizio = GetTickCount();
    while (!r.arrivata) {
        const DWORD passati = GetTickCount() - inizio;
        if (passati >= 60000) return false;
        MsgWaitForMultipleObjectsEx(0, nullptr, 60000 - passati, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    risposta = static_cast<DWORD_PTR>(r.valore);
    return true;
}

void Disturba(Intervento& i) {
    using D = CasoFuzz::Disturbo;
    const DWORD inizio = GetTickCount();
    if (i.tipo == D::Scanner) {
        Scansiona(i);
        return;
    }
    if (i.tipo == D::GiocoFinisce) {
        // Once the program runs, the game ends; the program lives on until
        // the media has returned, or a while.
        while (!InUnaCartella("child_record.txt") && WaitForSingleObject(i.finito, 20) == WAIT_TIMEOUT) {
        }
        if (WaitForSingleObject(i.finito, 0) == WAIT_OBJECT_0) return;
        TerminateProcess(Gioco.hProcess, 0);
        WaitForSingleObject(Gioco.hProcess, 10000);
        i.fatto = true;
        WaitForSingleObject(i.finito, 30000);
        for (const std::string& c : CartelleProgramma()) banco::Scrivi(c + "\\go.txt", "go");
        return;
    }
    if (i.tipo == D::FineSessione) {
        // At the media's drawn rest; for the cover or a media window, at the
        // first look from that rest on that finds one shown. A performance
        // that returns without one leaves the main window: the session ends
        // all the same.
        const Bersaglio cercato = i.allaCover           ? Bersaglio::Cover
                                  : i.allaFinestraMedia ? Bersaglio::FinestraMedia
                                                        : Bersaglio::Principale;
        const bool cerca = cercato != Bersaglio::Principale;
        const uint32_t attese = AtteseBersaglio;
        HWND h = nullptr;
        uint32_t riposi = 0, viste = 0, riposiPrima = 0;
        const HANDLE eventi[] = {i.finito, BersaglioTrovato};
        for (;;) {
            const bool tornata = WaitForSingleObject(i.finito, 0) == WAIT_OBJECT_0;
            riposi = ClockAttese() - attese;
            // A rest of the main thread from the drawn one on found the
            // window (the main window at once): the query goes now, while
            // that rest holds.
            if (HWND trovata = BersaglioVisto.load()) {
                h = cerca ? trovata : nullptr;
                i.dopo = tornata;
                break;
            }
            // A media window's own loop (a movie's) may wait for its messages
            // with no rest of the clock: while no rest comes, this thread's
            // looks that find the window count as its rests.
            HWND vista = cerca ? CercaBersaglio(cercato) : nullptr;
            if (vista && riposi == riposiPrima) ++viste;
            riposiPrima = riposi;
            if (tornata || riposi >= i.riposoFine || viste >= i.riposoFine) {
                h = vista;
                i.dopo = tornata;
                if (!cerca || h || tornata) break;
            }
            WaitForMultipleObjects(2, eventi, FALSE, 5);
        }
        BersaglioCercato = Bersaglio::Nessuno;
        const char* const chiesto = i.allaCover ? "cover" : i.allaFinestraMedia ? "media's window" : "main window";
        i.mediaAllaChiusura = static_cast<uint32_t>(MediaAvviati.load());
        i.fatto = true;
        DWORD_PTR r = 0;
        // What the loop saw as it stopped looking: why no window it named
        // was found.
        const bool tornataAlloSguardo = i.dopo;
        if (PrimaDellaQuery) PrimaDellaQuery();
        if (h) {
            MomentoQuery = Momento::Nessuno;
            i.risposto = InviaQuery(h, r);
            // Gone before the query reached it (a send queued to a window
            // that then went may still come back answered): the main window
            // takes it.
            if (!IsWindow(h) && (!i.risposto || MomentoQuery == Momento::Nessuno)) h = nullptr;
        }
        // Whatever was found last, a held rest goes on.
        SetEvent(QueryInViaggio);
        if (h) {
            i.cover = i.allaCover;
            i.finestraMedia = i.allaFinestraMedia;
        } else {
            h = FinestraPrincipale->hWnd();
            MomentoQuery = Momento::Nessuno;
            i.risposto = SendMessageTimeoutA(h, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 60000, &r) != 0;
        }
        i.risposta = static_cast<LRESULT>(r);
        // The media ran or had returned as the main thread took the query;
        // a query never taken keeps the look before the send.
        if (MomentoQuery != Momento::Nessuno) i.dopo = MomentoQuery == Momento::Dopo;
        const char* const raggiunto = i.cover ? "cover" : i.finestraMedia ? "media's window" : "main window";
        i.arrivo = std::string(raggiunto) + (i.dopo ? " after the media" : " during the media");
        if (cerca && !i.cover && !i.finestraMedia)
            i.arrivo += std::string(" (no ") + chiesto + " was shown" +
                           (tornataAlloSguardo ? " before the performance returned"
                                               : ", or it went before the query reached it") +
                           ")";
        if (!FileBersagli.empty())
            banco::Scrivi(FileBersagli, std::string(chiesto) + "\n" + raggiunto + "\n" + (i.dopo ? "after" : "during") + "\n");
        if (i.ritardoFine) Sleep(i.ritardoFine);
        {
            std::lock_guard<std::mutex> blocco(Guardia);
            BoxPrimaDellaFine.clear();
            EnumThreadWindows(ThreadPrincipale, RaccogliDialoghi, reinterpret_cast<LPARAM>(&BoxPrimaDellaFine));
        }
        ComeFineSessione = "through the " + i.arrivo + ", at rest " + std::to_string(riposi) + " of " +
                           std::to_string(i.riposoFine) + " drawn (" + std::to_string(viste) +
                           " looks found the window), " + std::to_string(GetTickCount() - inizio) +
                           " ms after the performance began, its query answered " +
                           (i.risposto ? std::to_string(i.risposta) : "never");
        SessioneInFine = true;
        ChiudiFascia();
        if (PrimaDellaFine) PrimaDellaFine();
        // The process ends inside it; its answer means the process went on.
        SendMessageTimeoutA(h, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 300000, &r);
        // The system sends the end to every window left: a window that
        // went after its answer, before the end or with the end on its way,
        // leaves the main window, whose end ends the process.
        const HWND principale = FinestraPrincipale->hWnd();
        if (h != principale && !IsWindow(h)) {
            ComeFineSessione += ", the end through the main window (the " + std::string(raggiunto) + " had gone)";
            SendMessageTimeoutA(principale, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 300000, &r);
        }
        i.nota = ComeFineSessione;
        return;
    }
    // The others come once the media rest.
    const uint32_t attese = ClockAttese();
    while (ClockAttese() == attese && WaitForSingleObject(i.finito, 5) == WAIT_TIMEOUT) {
    }
    if (WaitForSingleObject(i.finito, 0) == WAIT_OBJECT_0) return;
    if (i.tipo == D::FineThreadHook) {
        if (!HandleHookTastiera || !i.threadHook) {
            i.nota = std::string("no hook thread to end (") + (HandleHookTastiera ? "installed" : "not installed") +
                     ", " + std::to_string(SospensioniHook) + " suspensions)";
            return;
        }
        i.fatto = PostThreadMessageA(i.threadHook, WM_QUIT, 0, 0) != FALSE;
        if (!i.fatto) i.nota = "the hook's thread had already gone";
        return;
    }
    if (i.tipo == D::Chiusura) {
        HWND cover = DialogCover().hWnd();
        i.cover = i.allaCover && cover && IsWindowVisible(cover);
        HWND h = i.cover ? cover : FinestraPrincipale->hWnd();
        i.mediaAllaChiusura = static_cast<uint32_t>(MediaAvviati.load());
        DWORD_PTR r = 0;
        i.fatto = true;
        i.risposto = SendMessageTimeoutA(h, i.messaggio, 0, i.messaggio == WM_QUERYENDSESSION ? ENDSESSION_LOGOFF : 0,
                                         SMTO_NORMAL, 60000, &r) != 0;
        i.risposta = static_cast<LRESULT>(r);
        // Answered by the run's own wait after the performance returned: it
        // came too late to be one sent during the media.
        i.dopo = WaitForSingleObject(i.finito, 0) == WAIT_OBJECT_0;
        i.nota = "answered after " + std::to_string(GetTickCount() - inizio) + " ms" +
                 (i.dopo ? ", once the media had returned" : "");
    }
}

// The last lines of the log, for the report.
std::string CodaLog() { return CodaDi(LeggiLogScritto() + BufferLog); }

// One performance of the trigger with that code, watched; its keyboard or
// sensory media polled a few times after it.
void Esegui(int32_t codice) {
    Profondita = 0;
    ProfonditaMassima = 0;
    AnnidamentoMassimo = 0;
    MediaAvviati = 0;
    Catene.clear();
    RoundTotali = 0;
    RoundMassimi = 0;
    AtteseInizio = ClockAttese();
    RiposoInizio = ClockRiposo();
    GuastoCatena.clear();
    HookTornato.clear();
    RealeInizio = GetTickCount();
    TickInizio = ClockTick();
    Fermato = false;
    ++Generazione;
    InCorso = true;
    ApriFascia();
    bool errore = false;
    {
        InCatena c;
        EseguiMediaCode(codice, errore);
    }
    const int32_t indice = IndiceMediaDaCodice(codice);
    if (indice >= 0) {
        const int32_t tipo = TipoMediaDaFlags(ListaMedia[static_cast<size_t>(indice)].TypeFlags);
        if (tipo == TipoKeyboard || tipo == TipoSensory)
            for (int i = 0; i < 3 && (ListaMedia[static_cast<size_t>(indice)].Options & Working); ++i) {
                bool escape = false;
                EseguiWorkingMedia(indice, escape);
                ClockSleep(200);
            }
    }
    AtteseFine = ClockAttese();
    RiposoFine = ClockRiposo();
    {
        std::lock_guard<std::mutex> blocco(Guardia);
        DopoCosa = "after the performance of code " + std::to_string(codice);
    }
    RealeTra = GetTickCount();
    InCorso = false;
    ChiudiFascia();
    // The probe's verdict on the performance is whole now: a send still in
    // flight waits on the run, not on the media.
    if (!Fermato) {
        const std::string lenta = RispostaLenta(GetTickCount());
        if (!lenta.empty()) Ferma(lenta);
    }
    ++TurniTick;
    if (EscapeTenuto.exchange(false)) Tasto(VK_ESCAPE, false);
}

std::string Intestazione(const CasoFuzz& caso) {
    return "seed " + std::to_string(caso.Seme) + " case " + std::to_string(caso.Indice) +
           " (replay: tools/mediafuzz/mediafuzz.sh " + std::to_string(caso.Seme) + " 1 " +
           std::to_string(caso.Indice) + " show)";
}

std::string DescriviCaso(const CasoFuzz& caso, int32_t codice) {
    std::string testo =
        Intestazione(caso) + ", performing code " + std::to_string(codice) + " (" + DescriviModo(caso) + ")\r\n";
    for (const MediaTrigger& m : caso.Media) testo += "- " + DescriviMedia(m) + "\r\n";
    return testo;
}

std::string GuastoDiCatena(const CasoFuzz& caso, int32_t codice) {
    return "MEDIA FUZZ FAULT: " + GuastoCatena + "\r\n  " + Catena() + "\r\n" + DescriviCaso(caso, codice) +
           "  log:\r\n" + CodaLog();
}

// The run's state for the intervention of the performance, and its thread.
struct PrimaIntervento {
    size_t finiAttesa = 0, finiProgramma = 0, chiusure = 0, fini = 0, finiThread = 0, creati = 0, equipaggiamenti = 0;
    int32_t modifiche = 0;
};

// What the session's end must have given back by the time the process
// ends: the player's settings on a registry key of the case's own, the
// desktop's display mode and animations, and (when the end restored them)
// the savegames of the backup.
struct FineAttesa {
    ImpostazioniTomb salvate;
    ModoFinto desktop{1024, 768, 32};
    std::string chiave;
};
FineAttesa Attesa;

std::string GuastoFineSessione() {
    if (QueryMaiPartita) return QueryNonPartita();
    if (FineRunInCorso() || FineRunInSospeso()) return "the process ends before the end of the run has finished";
    if (!ReadTombSettings() || BytesOldSettings(ImpostazioniTombCorrenti) != BytesOldSettings(Attesa.salvate))
        return "the player's settings are not back in the registry as the process ends";
    if (GetFileAttributesA(PercorsoOldSettings().c_str()) != INVALID_FILE_ATTRIBUTES)
        return "Old_Settings.trg is still there as the process ends";
    if (SchermoFinto.corrente != Attesa.desktop) return "the display mode is not the desktop's as the process ends";
    if (SchermoFinto.animazioni != 1) return "the window animations are not back as the process ends";
    const std::string log = LeggiLogScritto() + BufferLog;
    const size_t fine = log.rfind("EndGameConfig()");
    const bool ripristinati = fine != std::string::npos &&
                              (log.find("Restore previous savegames backup", fine) != std::string::npos ||
                               log.find("Put back the savegames of the backup", fine) != std::string::npos);
    for (int32_t k = 0; ripristinati && k < SavegameCacheBackup.Count; ++k) {
        const SavegameCacheEntry& e = SavegameCacheBackup.Entries[static_cast<size_t>(k)];
        if (LeggiFile(e.Path) != e.Bytes)
            return e.Path + " does not hold the backup's savegame as the process ends: a write landed after the "
                            "end of the run restored it";
    }
    return {};
}

// In place of the process's end: the verdict, then the end for real.
void FineProcessoFuzz(uint32_t) {
    const std::string guasto = GuastoFineSessione();
    std::string descrizione;
    {
        std::lock_guard<std::mutex> blocco(Guardia);
        descrizione = Descrizione;
    }
    if (guasto.empty())
        std::printf("  the session's end (%s) finished the end of the run before the process ended: settings, "
                    "display and savegames given back, no box\n",
                    ComeFineSessione.c_str());
    else
        std::fprintf(stderr, "MEDIA FUZZ FAULT: %s\r\n  %s\r\n%s  log:\r\n%s\n", guasto.c_str(), Catena().c_str(),
                     descrizione.c_str(), CodaLog().c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    CancellaAlberoRegistro(HKEY_CURRENT_USER, Attesa.chiave);
    FermaGioco();
    TerminateProcess(GetCurrentProcess(), guasto.empty() ? 0 : 1);
}

// A game run that has changed the player's settings, the display mode and
// the window animations, and backed up the savegames as a sequence does.
void PreparaFineSessione() {
    FuoriGioco = false;
    Attesa = FineAttesa{};
    Attesa.chiave = "Software\\LudovaneFuzz\\" + std::to_string(GetCurrentProcessId());
    ChiaveRegistroTomb = Attesa.chiave + "\\";
    Attesa.salvate.MusicVolume = 33;
    Attesa.salvate.WindowX = 12;
    ImpostazioniTomb cambiate = Attesa.salvate;
    cambiate.MusicVolume = 80;
    cambiate.Window = 1;
    cambiate.VMode = 4;
    ScriviSettingsTomb(cambiate, false);
    ImpostazioniTombSalvate = Attesa.salvate;
    banco::Scrivi(PercorsoOldSettings(), BytesOldSettings(Attesa.salvate));
    OldSettingsDiQuestaRun = true;
    StatoSchermoFinto schermo;
    schermo.registro = Attesa.desktop;
    schermo.corrente = ModoFinto{800, 600, 32};
    schermo.offerti = {schermo.corrente, Attesa.desktop};
    schermo.animazioni = 0;
    UsaSchermoFinto(schermo);
    AnimazioniSalvate = ANIMATIONINFO{sizeof(ANIMATIONINFO), 1};
    ImpostaBit(ModificheAvvio, GiocoConfigurato | ImpostazioniCambiate | RisoluzioneCambiata | AnimazioniDisattivate);
    BackupSavegames();
    FinisciProcesso = FineProcessoFuzz;
}

void AvviaIntervento(Intervento& i, const CasoFuzz& caso, PrimaIntervento& p) {
    using D = CasoFuzz::Disturbo;
    i.tipo = caso.Intervento;
    i.presa = caso.Presa;
    i.messaggio = caso.Messaggio;
    i.allaCover = caso.AllaCover;
    i.allaFinestraMedia = caso.AllaFinestraMedia;
    i.ritardoFine = caso.RitardoFine;
    i.riposoFine = std::max(caso.RiposoFine, 1u);
    if (i.tipo == D::FineSessione) {
        if (!BersaglioTrovato) BersaglioTrovato = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ResetEvent(BersaglioTrovato);
        if (!QueryInViaggio) QueryInViaggio = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ResetEvent(QueryInViaggio);
        QueryMaiPartita = false;
        BersaglioVisto = nullptr;
        PrincipaleCercata = FinestraPrincipale->hWnd();
        RiposoBersaglio = i.riposoFine;
        AtteseBersaglio = ClockAttese();
        BersaglioCercato = caso.AllaCover ? Bersaglio::Cover
                           : caso.AllaFinestraMedia ? Bersaglio::FinestraMedia
                                                    : Bersaglio::Principale;
        MomentoQuery = Momento::Nessuno;
        if (!GuardaQuery) GuardaQuery = SetWindowsHookExA(WH_CALLWNDPROC, VediQuery, nullptr, GetCurrentThreadId());
    }
    i.finito = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    i.pronto = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    i.tornato = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    i.savegame = caso.Savegame;
    i.bersaglio = caso.Bersaglio;
    p.equipaggiamenti = VolteNelLog("Perform Equipment media");
    p.finiAttesa = VolteNelLog("Tomb raider program is terminated: stop waiting for the program");
    p.finiProgramma = VolteNelLog("Program end");
    p.chiusure = VolteNelLog("Required to close program");
    p.fini = VolteNelLog("EndGameConfig()");
    p.finiThread = VolteNelLog("ERROR: keyboard hook thread ended: install it again");
    p.modifiche = ModificheAvvio;
    if (i.tipo == D::GiocoFinisce) {
        // A program that lives until it is let go, in a game run, where the
        // game's end stops every media.
        TogliDaCartelle({"go.txt", "child_record.txt", "child_end.txt"});
        for (const std::string& c : CartelleProgramma()) banco::Scrivi(c + "\\child_args.txt", "waitfor=go.txt endmark");
        FuoriGioco = false;
    }
    if (i.tipo == D::Chiusura) ImpostaBit(ModificheAvvio, GiocoConfigurato);
    if (i.tipo == D::FineSessione) PreparaFineSessione();
    if (i.tipo == D::FineThreadHook) i.threadHook = ThreadDelHook();
    p.creati = VolteNelLog("Created keyboard hook");
    i.thread = std::thread([&i] {
        Disturba(i);
        SetEvent(i.tornato);
    });
    if (i.tipo == D::Scanner) WaitForSingleObject(i.pronto, 10000);
}

// "" when the run shows what the intervention asks of it; <fine> when the
// case goes no further (the run ends).
std::string ChiudiIntervento(Intervento& i, const CasoFuzz& caso, const PrimaIntervento& p, bool& fine) {
    using D = CasoFuzz::Disturbo;
    std::string guasto;
    if (i.tipo == D::FineSessione) {
        SetEvent(i.finito);
        // The tick ends the run once the list has unwound, as the program's
        // does, while the session's end may come.
        while (!ClockAttendiOggetto(i.tornato, 50)) {
            if (FineRunRichiesta && !FineRunInCorso()) {
                AbilitaTimerPrincipale();
                ControllaFineGioco();
            }
        }
        i.thread.join();
        if (GuardaQuery) UnhookWindowsHookEx(GuardaQuery);
        GuardaQuery = nullptr;
        // The end of the run had finished before the session's end, which
        // finds nothing left and leaves the process to the system.
        if (!FineRunInSospeso() && !FineRunInCorso()) FineProcessoFuzz(0);
        fine = true;
        return std::string("the process went on after the session's end (") +
               (i.risposto ? "its query answered " + std::to_string(i.risposta) : "its query never answered") +
               "), with the end of the run " + (FineRunInCorso() ? "running" : "not run");
    }
    // Looked at as the performance returns, before the thread lets go.
    const bool programmaFinito = InUnaCartella("child_end.txt");
    const bool fineRun = FineRunInSospeso() && !RichiestaAbort();
    const bool principaleCaricata = FinestraPrincipale->Loaded();
    SetEvent(i.finito);
    // A message the thread sends to a window of the run is answered
    // meanwhile.
    ClockAttendiOggetto(i.tornato, INFINITE);
    i.thread.join();
    CloseHandle(i.tornato);
    CloseHandle(i.finito);
    CloseHandle(i.pronto);
    if (i.tipo == D::GiocoFinisce) {
        FuoriGioco = true;
        if (i.fatto) {
            if (programmaFinito)
                guasto = "the exec media waited for its program after the game had ended";
            else if (VolteNelLog("Tomb raider program is terminated: stop waiting for the program") == p.finiAttesa)
                guasto = "the exec media whose game ended did not say it stopped waiting for the program";
            else if (VolteNelLog("Program end") != p.finiProgramma)
                guasto = "the exec media said its program ended while it still ran";
        } else {
            for (const std::string& c : CartelleProgramma()) banco::Scrivi(c + "\\go.txt", "go");
            i.nota = "the program never started";
        }
        for (int n = 0; n < 300 && InUnaCartella("child_record.txt") && !InUnaCartella("child_end.txt"); ++n) Sleep(50);
        TogliDaCartelle({"child_args.txt", "go.txt", "child_record.txt", "child_end.txt"});
        if (ProcessoGioco.hProcess) CloseHandle(static_cast<HANDLE>(ProcessoGioco.hProcess));
        if (ProcessoGioco.hThread) CloseHandle(static_cast<HANDLE>(ProcessoGioco.hThread));
        ProcessoGioco = InfoProcesso{};
    }
    if (i.tipo == D::Scanner) {
        // No savegame lost or cut; every temporary name of the write's own
        // tries gone (the one the scanner made is an earlier write's, which
        // the next write removes).
        int32_t n = 0;
        std::vector<std::string> rimasti = ElencoFile(CartellaTrle, "_tem*", n);
        rimasti.erase(std::remove_if(rimasti.begin(), rimasti.end(),
                                     [](const std::string& r) { return NomeFileDaPercorso(r).rfind("_tem0_", 0) == 0; }),
                      rimasti.end());
        if (!rimasti.empty()) guasto = "a write left the temporary file " + rimasti.front() + " behind";
        uint32_t cambiati = 0;
        for (int32_t k = 0; k < caso.Savegame && guasto.empty(); ++k) {
            const std::string nome = CartellaTrle + "\\savegame." + std::to_string(k);
            const std::string atteso = SavegameFuzz(k);
            const std::string trovato = LeggiFile(nome);
            if (trovato.size() != atteso.size())
                guasto = "savegame." + std::to_string(k) + " holds " + std::to_string(trovato.size()) +
                         " bytes after the write, not " + std::to_string(atteso.size());
            cambiati += trovato != atteso;
            DeleteFileA((CartellaTrle + "\\_tem0_savegame." + std::to_string(k)).c_str());
        }
        i.fatto = i.prese > 0 && VolteNelLog("Perform Equipment media") > p.equipaggiamenti;
        i.nota = std::to_string(i.prese.load()) + " files held, " + std::to_string(cambiati) + " savegames changed";
    }
    if (i.tipo == D::FineThreadHook && i.fatto) {
        // The tick collects the letters again and again: each collection
        // may notice a thread that ended since the one before.
        HANDLE t = OpenThread(SYNCHRONIZE, FALSE, i.threadHook);
        if (t) {
            WaitForSingleObject(t, 5000);
            CloseHandle(t);
        }
        // In the game run the next performance finds: a media that closed
        // the game left none, where an error line waits in a box for a
        // player between two performances.
        guasto = PreparaGioco();
        if (guasto.empty()) {
            RaccogliTastiHook();
            // A hook marked installed after its thread ended was installed
            // again since, by the collection or by a restore.
            if (HandleHookTastiera && VolteNelLog("Created keyboard hook") == p.creati)
                guasto = "the keyboard hook is marked installed after its thread ended, and was never installed again";
            else if (AttesoHook && !HandleHookTastiera)
                guasto = "the keyboard hook whose thread ended was not installed again";
        }
        i.nota = std::to_string(VolteNelLog("ERROR: keyboard hook thread ended: install it again") - p.finiThread) +
                 " lines of the hook thread's end";
    }
    if (i.tipo == D::Chiusura && i.fatto && i.dopo) {
        i.fatto = false;
        FineRunRichiesta = false;
        BoxErroriSospesi = false;
        ModificheAvvio = p.modifiche;
    } else if (i.tipo == D::Chiusura && i.fatto) {
        const LRESULT attesa = i.messaggio == WM_CLOSE ? 0 : TRUE;
        if (!i.risposto)
            guasto = "the close sent to the " + std::string(i.cover ? "cover" : "main window") + " was never answered";
        else if (i.risposta != attesa)
            guasto = "the close was answered " + std::to_string(i.risposta) + ", not " + std::to_string(attesa);
        else if (VolteNelLog("Required to close program") == p.chiusure)
            guasto = "the close sent during the media left no line of the end it asks for";
        else if (VolteNelLog("EndGameConfig()") != p.fini || !principaleCaricata)
            guasto = "the end of the run ran inside the media";
        else if (!fineRun)
            guasto = "the run goes on after the close: nothing asks for its end";
        // The end of the run is the tick's, which the run does not play:
        // the case ends here.
        fine = true;
        FineRunRichiesta = false;
        BoxErroriSospesi = false;
        ModificheAvvio = p.modifiche;
    } else if (i.tipo == D::Chiusura) {
        ModificheAvvio = p.modifiche;
    }
    return guasto;
}

}  // namespace

bool FuzzFermato() { return Fermato; }

void RiportaBersagliIn(const std::string& file) { FileBersagli = file; }

bool CasoInProcessoProprio(const CasoFuzz& caso) { return caso.Intervento == CasoFuzz::Disturbo::FineSessione; }

std::string RiepilogoCasoFuzz() {
    const Sommario& r = Riepilogo;
    std::string testo = std::to_string(r.media) + " media, " + std::to_string(r.round) +
                        " follow-up rounds no player drove (at most " + std::to_string(r.roundMassimi) +
                        " in a row), " + std::to_string(r.attese) + " rests of " + std::to_string(r.riposo) +
                        " ms, the tick's turns " + std::to_string(r.turni) + ", threads " +
                        std::to_string(r.threadPrima) + " before and " + std::to_string(r.threadDopo) + " after";
    if (Pagina) {
        std::lock_guard<std::mutex> blocco(GuardiaSonda);
        testo += ", the slowest answer to another program " + std::to_string(RispostaPiuLenta) + " ms";
    }
    if (StalliMacro) testo += ", " + std::to_string(StalliMacro) + " stalls in macros";
    if (!r.intervento.empty()) testo += "; from outside: " + r.intervento;
    return testo;
}

std::string PreparaFuzz(const std::string& cartella, const std::string& gioco, const std::string& programma,
                        const LimitiFuzz& limiti) {
    Cartella = cartella;
    Limiti = limiti;
    ThreadPrincipale = GetCurrentThreadId();
    if (!HandleThreadPrincipale)
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &HandleThreadPrincipale, 0,
                        FALSE, DUPLICATE_SAME_ACCESS);
    CollegaServiziRun();
    EseguiMediaCodeVero = Ganci.EseguiMediaCode;
    EseguiListaMediaVera = Ganci.EseguiListaMedia;
    Ganci.EseguiMediaCode = EseguiMediaCodeContato;
    Ganci.EseguiListaMedia = EseguiListaMediaContata;
    RichiediSeguitoVero = Ganci.RichiediSeguito;
    Ganci.RichiediSeguito = RichiediSeguitoContato;
    RichiediRamoVero = Ganci.RichiediRamo;
    Ganci.RichiediRamo = RichiediRamoContato;
    ImpostaGuardianVero = Ganci.ImpostaGuardian;
    Ganci.ImpostaGuardian = ImpostaGuardianGuardato;
    InviaInputVero = DriverTasti.InviaInput;
    DriverTasti.InviaInput = InviaInputGuardato;
    FinestraPrincipale = new PrincipaleFuzz;
    if (!FinestraPrincipale->Load()) return "cannot load the main window";
    CreateDirectoryA(Cartella.c_str(), nullptr);
    const std::string eseguibile = LeggiFile(programma);
    if (eseguibile.empty()) return "cannot read " + programma;
    std::vector<FileFuzz> fileCasi = FileDeiCasi(eseguibile);
    const std::string jpeg = Jpeg(Cartella + "\\rosso.jpg");
    if (jpeg.substr(0, 2) != "\xFF\xD8") return "cannot encode rosso.jpg";
    fileCasi.push_back({"rosso.jpg", jpeg});
    for (const FileFuzz& file : fileCasi)
        if (!banco::Scrivi(Cartella + "\\" + file.Nome, file.Byte)) return "cannot write " + file.Nome;
    const std::string pacchetto = PreparaPacchetto(fileCasi);
    if (!pacchetto.empty()) return pacchetto;
    // The CD track the game plays all along, where the run looks for it with
    // the files loose or packed.
    for (const std::string& audio : {Cartella + "\\audio", CartellaPacchetto + "\\audio"}) {
        CreateDirectoryA(audio.c_str(), nullptr);
        if (!banco::Scrivi(audio + "\\" + NomeWavNumero(TracciaSuonata), Silenzio()))
            return "cannot write the track in " + audio;
    }
    // A level in colour: a black or grey top row is what the run takes for
    // the game's loading or inventory screen, which stops an alert's time.
    const std::string copione = "title Tomb Raider\r\nfill 40 90 160\r\nplay " + std::to_string(TracciaSuonata) +
                                "\r\nopen pacchetto\\audio\\" + NomeWavNumero(TracciaSuonata) +
                                "\r\nwait 86400000\r\n";
    if (!banco::Scrivi(Cartella + "\\gamesim.txt", copione)) return "cannot write the game's script";
    ComandoGioco = Cartella + "\\tomb4.exe";
    if (!CopyFileA(gioco.c_str(), ComandoGioco.c_str(), FALSE)) return "cannot copy " + gioco;
    std::string errore;
    if (!AvviaGioco(errore)) return errore;
    AvviaSuonoDelSistema();
    const std::string sonda = AvviaSonda(gioco.substr(0, gioco.find_last_of('\\') + 1) + "AnswerProbe.exe");
    if (!sonda.empty()) return sonda;
    {
        // The work rule's samples are this run's, one before its first
        // performance: the watchdog's first comes 50 ms or more after its
        // start, and a send with none before it would be judged on no work.
        std::lock_guard<std::mutex> blocco(GuardiaSonda);
        Processore.clear();
        Processore.push_back({GetTickCount(), TempoProcessore()});
    }
    FineSorveglianza = false;
    Fermato = false;
    ClockOsservaRiposi(OsservaRiposo);
    Sorvegliante = std::thread(Sorveglia);
    return {};
}

void ChiudiFuzz() {
    FineSorveglianza = true;
    if (Sorvegliante.joinable()) Sorvegliante.join();
    FermaSonda();
    ClockOsservaRiposi(nullptr);
    if (InviaInputVero) DriverTasti.InviaInput = InviaInputVero;
    InviaInputVero = nullptr;
    if (FinestraPrincipale) {
        ModificheAvvio = 0;
        FinestraPrincipale->Unload();
        delete FinestraPrincipale;
        FinestraPrincipale = nullptr;
    }
    FermaGioco();
    if (EseguiMediaCodeVero) Ganci.EseguiMediaCode = EseguiMediaCodeVero;
    if (EseguiListaMediaVera) Ganci.EseguiListaMedia = EseguiListaMediaVera;
    if (RichiediSeguitoVero) Ganci.RichiediSeguito = RichiediSeguitoVero;
    if (RichiediRamoVero) Ganci.RichiediRamo = RichiediRamoVero;
    RichiediRamoVero = nullptr;
    if (ImpostaGuardianVero) Ganci.ImpostaGuardian = ImpostaGuardianVero;
    ImpostaGuardianVero = nullptr;
    RichiediSeguitoVero = nullptr;
    EseguiMediaCodeVero = nullptr;
    EseguiListaMediaVera = nullptr;
}

// The watchdog's look between the performances of a case, from its start
// to its return.
struct TraEsecuzioni {
    explicit TraEsecuzioni(const CasoFuzz& caso) {
        {
            std::lock_guard<std::mutex> blocco(Guardia);
            Descrizione = DescriviCaso(caso, caso.Ordine.empty() ? 0 : caso.Ordine.front());
            DopoCosa = "before the case's first performance";
            PassoTra = "the case's start";
        }
        Fermato = false;
        {
            std::lock_guard<std::mutex> blocco(GuardiaSonda);
            Fasce.clear();
            RispostaPiuLenta = 0;
            RispostaGiudicata = false;
        }
        RealeTra = GetTickCount();
        NelCaso = true;
    }
    ~TraEsecuzioni() { NelCaso = false; }
};

std::string EseguiCasoFuzz(const CasoFuzz& caso) {
    std::string guasto;
    TraEsecuzioni sorvegliato(caso);
    const int32_t threadPrima = Thread();
    StatoIniziale(caso);
    StalloMacro = caso.StalloMacro;
    StalliMacro = 0;
    Riepilogo = Sommario{};
    Riepilogo.threadPrima = threadPrima;
    for (size_t k = 0; k < caso.Ordine.size(); ++k) {
        const int32_t codice = caso.Ordine[k];
        {
            std::lock_guard<std::mutex> blocco(Guardia);
            Descrizione = DescriviCaso(caso, codice);
        }
        if (!Passo("making the game ready")) break;
        guasto = PreparaGioco();
        if (!guasto.empty()) break;
        if (!Passo("counting the resources before the performance")) break;
        const Risorse prima = Conta();
        const size_t riparatePrima = SospensioniRiparate();
        const bool disturbata = caso.Intervento != CasoFuzz::Disturbo::Nessuno && k == caso.DoveIntervento;
        Intervento intervento;
        PrimaIntervento primaIntervento;
        if (disturbata && !Passo("starting what another program does during the performance")) break;
        if (disturbata) AvviaIntervento(intervento, caso, primaIntervento);
        TastiPremuti.clear();
        TastoTroppoBreve.clear();
        Esegui(codice);
        Somma();
        bool fineCaso = false;
        if (disturbata) {
            Passo("ending what another program did during the performance");
            const std::string esito = ChiudiIntervento(intervento, caso, primaIntervento, fineCaso);
            Riepilogo.intervento = std::string(intervento.fatto ? "reached" : "not reached") +
                                   (intervento.nota.empty() ? "" : ", " + intervento.nota);
            if (!esito.empty() && !Fermato && GuastoCatena.empty()) {
                guasto = "MEDIA FUZZ FAULT: " + esito + "\r\n  " + Catena() + "\r\n" + DescriviCaso(caso, codice) +
                         "  log:\r\n" + CodaLog();
                break;
            }
        }
        if (Fermato) {
            std::lock_guard<std::mutex> blocco(Guardia);
            guasto = RapportoFermo;
            break;
        }
        if (!GuastoCatena.empty()) {
            guasto = GuastoDiCatena(caso, codice);
            break;
        }
        if (!TastoTroppoBreve.empty()) {
            guasto = "MEDIA FUZZ FAULT: " + TastoTroppoBreve + "\r\n  " + Catena() + "\r\n" + DescriviCaso(caso, codice) +
                     "  log:\r\n" + CodaLog();
            break;
        }
        if (!Passo("looking at the keyboard hook after the performance")) break;
        std::string hook = StatoHook();
        if (hook.empty() && SospensioniRiparate() > riparatePrima)
            hook = "a media left its suspension of the keyboard hook, which the end of the sequence gave back";
        if (!hook.empty()) {
            guasto = "MEDIA FUZZ FAULT: " + hook + "\r\n  " + Catena() + "\r\n" + DescriviCaso(caso, codice) +
                     "  log:\r\n" + CodaLog();
            break;
        }
        if (!Passo("counting the resources after the performance")) break;
        const Risorse dopo = Conta();
        // A timer left running fires for as long as its window lives,
        // however few they are.
        if (dopo.timer > prima.timer) {
            guasto = "MEDIA FUZZ FAULT: timers left running: " + prima.Testo() + " before, " + dopo.Testo() +
                     " after\r\n  " + Catena() + "\r\n" + DescriviCaso(caso, codice) + "  log:\r\n" + CodaLog();
            break;
        }
        // After a close the run ends: the case's other media would not run.
        if (fineCaso || !(dopo > prima)) {
            if (fineCaso) break;
            continue;
        }
        // What a performer keeps for the next media grows once or twice;
        // what it loses grows again each time, the same kind: a service of
        // the system that comes in parts (the sound's threads, handles and
        // window at a first tone) grows one kind and then another.
        std::string crescita = prima.Testo() + " before, " + dopo.Testo() + " after";
        uint32_t cresciute = dopo.Cresciute(prima);
        bool cresce = true;
        for (int volta = 0; volta < 2 && cresce && guasto.empty(); ++volta) {
            ListaMedia = caso.Media;
            if (!Passo("making the game ready for the performance once more")) break;
            guasto = PreparaGioco();
            if (!guasto.empty()) break;
            if (!Passo("counting the resources before the performance once more")) break;
            const Risorse ancoraPrima = Conta();
            Esegui(codice);
            if (Fermato) {
                std::lock_guard<std::mutex> blocco(Guardia);
                guasto = RapportoFermo;
                break;
            }
            if (!GuastoCatena.empty()) {
                guasto = GuastoDiCatena(caso, codice);
                break;
            }
            if (!Passo("counting the resources after the performance once more")) break;
            const Risorse ancora = Conta();
            cresciute &= ancora.Cresciute(ancoraPrima);
            cresce = cresciute != 0;
            crescita += "; once more " + ancoraPrima.Testo() + " before, " + ancora.Testo() + " after";
        }
        if (!guasto.empty() || Fermato) break;
        if (cresce) {
            guasto = "MEDIA FUZZ FAULT: resources left behind: " + crescita + "\r\n  " + Catena() + "\r\n" +
                     DescriviCaso(caso, codice) + "  log:\r\n" + CodaLog();
            break;
        }
    }
    // A step the watchdog stopped: its report.
    if (guasto.empty() && Fermato) guasto = RapportoDelFermo();
    Passo("the case's end");
    Riepilogo.threadDopo = Thread();
    const std::string fine = StatoFinale();
    if (guasto.empty() && !fine.empty())
        guasto = "MEDIA FUZZ FAULT: " + fine + "\r\n" + Intestazione(caso) + " (" + DescriviModo(caso) + ")";
    // The hook's thread ends with its removal: a thread more after the case
    // is one the hook left if each further install and removal leaves one.
    if (guasto.empty() && caso.Hook && Thread() > threadPrima) {
        std::string conti = std::to_string(threadPrima) + " threads before the case, " + std::to_string(Thread()) +
                            " after";
        bool cresce = true;
        for (int volta = 0; volta < 2 && cresce && Passo("installing and removing the keyboard hook again"); ++volta) {
            const int32_t prima = Thread();
            // As a new run would: the case's end of the run has closed it.
            HookTastieraChiuso = false;
            ImpostaBit(StatoGioco, GuardiaDozy);
            InstallaHookTastiera();
            RimuoviHookTastiera();
            StatoGioco = 0;
            cresce = Thread() > prima;
            conti += "; installed and removed again: " + std::to_string(prima) + " before, " +
                     std::to_string(Thread()) + " after";
        }
        if (cresce && !Fermato)
            guasto = "MEDIA FUZZ FAULT: the keyboard hook left a thread behind: " + conti + "\r\n" +
                     Intestazione(caso) + " (" + DescriviModo(caso) + ")";
    }
    if (guasto.empty() && Fermato) guasto = RapportoDelFermo();
    return guasto;
}
