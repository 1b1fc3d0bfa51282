/*
 * Runs the logger as its own process: a small window whose procedure takes commands from the media
 * module as WM_USER messages (command in wParam, argument in lParam) and game notices as WM_NULL.
 * LoggerWinMain loads the caption and class names, registers the class and reads "-L" for the
 * extended log. InitLogger then records the desktop mode and the current folder and opens two
 * named mappings: a read-write one shared with the media module, whose counts go through volatile
 * references, and a read-only one from which game messages are read. After the window is made and
 * the sounds are prepared, the message loop runs until WM_QUIT, and QuitLogger sends a final
 * ABORT_LOG structure and releases the mappings, the log and the sounds.
 */
#include "eventlogger/LoggerProgram.h"

#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "eventlogger/LoggerLog.h"
#include "eventlogger/LoggerProtocol.h"
#include "eventlogger/LoggerState.h"
#include "eventlogger/SoundEffects.h"
#include "platform/ImpostazioniSchermo.h"

// Held by the logger once received: a new one closes the old, and RestoreDesktop closes it.
HANDLE MediaModuleHandle = nullptr;
HANDLE TombProcessHandle = nullptr;
// Set only by WM_CLOSE; QuitLogger then reports ReceivedWMClose instead of a plain event.
bool ClosedByWmClose = false;

namespace {

constexpr UINT IdIconaGrande = 107;
constexpr UINT IdIconaPiccola = 108;
constexpr UINT IdTitolo = 103;
constexpr UINT IdClasse = 109;
// The class name's string and the menu share 109 because they are looked up in different resource
// tables.
constexpr UINT IdMenu = 109;
constexpr UINT ComandoApriLog = 33;
constexpr UINT ComandoEsci = 105;
// Posted to itself: the sounds load when nothing of the start waits on them.
constexpr UINT MessaggioCaricaSuoni = WM_APP + 1;
// True only after the load message was posted; reset at each start before PreparaSuoni.
bool CaricamentoSuoniChiesto = false;

char Titolo[101] = "DBLog Server";
char Classe[101] = "DBLogWindowClass";
std::string Cartella;

HANDLE hMappaMedia = nullptr;
HANDLE hMappaTomb = nullptr;
const char* VistaTomb = nullptr;
HWND FinestraLogger = nullptr;
// The desktop size at start; 0 × 0 when it could not be read, which makes any mode read at the end
// count as changed.
DWORD LarghezzaIniziale = 0, AltezzaIniziale = 0;

// One value into a printf-style format; a line longer than 199 characters is cut.
std::string Formato(const char* formato, unsigned long valore) {
    char riga[200];
    std::snprintf(riga, sizeof riga, formato, valore);
    return riga;
}

void PostaUscita() { PostQuitMessage(0); }

// The main program hands over its process handle as the last step of its
// start of the logger, after the handshake; the game's first message comes
// only once the game runs. Either way the start no longer waits, and the
// first sound, which follows a game event, finds them loaded.
void ChiediCaricamentoSuoni() {
    // The flag is set only when the post succeeds, so a failed post is tried again at the next
    // handle or game message; once the sounds are loaded no more posts follow.
    if (CaricamentoSuoniChiesto || SuoniCaricati()) return;
    CaricamentoSuoniChiesto = PostMessageA(FinestraLogger, MessaggioCaricaSuoni, 0, 0) != 0;
}

// The desktop's mode through the run's own seam, so that a test desktop sees
// the logger's restore as it sees the main program's.
bool LeggiModoCorrente(DWORD& larghezza, DWORD& altezza) {
    DEVMODEA modo{};
    modo.dmSize = sizeof modo;
    if (!SchermoDesktop.LeggiModo(ENUM_CURRENT_SETTINGS, &modo)) return false;
    larghezza = modo.dmPelsWidth;
    altezza = modo.dmPelsHeight;
    return true;
}

// A named mapping backed by the paging file; when creation fails, an existing mapping of that name
// is opened instead.
HANDLE CreaOApriMappa(const char* nome, DWORD dimensione) {
    HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE | SEC_COMMIT | SEC_NOCACHE, 0,
                                  dimensione, nome);
    if (!h) h = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, nome);
    return h;
}

// Called from WM_NULL once the media module's process has ended: the line goes straight to the
// file, the desktop is put back and the buffer written, and destroying the window leads through
// WM_DESTROY to the loop's end and QuitLogger.
void ChiudiPerMorteModulo() {
    AppendToLogFile("\t:LOGGER: WARNING: media module had abnormal termination: restore windows settings\r\n");
    RestoreDesktop();
    FlushLogBuffer();
    DestroyWindow(FinestraLogger);
}

void EseguiComando(WPARAM comando, LPARAM argomento) {
    switch (comando) {
        case CmdSendCache:
            // Logged only when the cache holds structures; the send and the check that follow run
            // in any case.
            if (Cache.Count > 0)
                LogWrite(Formato("Received message WM_USER:0 Send %lu structures from cache",
                                 static_cast<unsigned long>(Cache.Count)));
            SendStructures();
            VerificaUscitaPendente();
            break;
        case CmdSendReceived:
            LogWrite("Received message WM_USER:1 Send 'received' code");
            // Each such command adds one to the shared ReceivedCount.
            SetReceivedCount(GetReceivedCount() + 1);
            break;
        case CmdSetPhase:
            LogWrite(Formato("Received message WM_USER:2 Set new phase value with 0x%2X value",
                             static_cast<unsigned long>(argomento & 0xFF)));
            // Only the low byte counts: an argument of 0x1A3 sets the phases to 0xA3.
            StatoCorrente.Fasi = static_cast<LoggerFase>(argomento & 0xFF);
            break;
        case CmdExtendedLog:
            // Turns the log on as well, so the extended lines are written even if logging was off.
            ExtendedLog = true;
            LogEnabled = true;
            LogWrite("Received message WM_USER:3 Enable extended log [L+G]");
            break;
        case CmdWriteLog:
            // Written straight to the file, ahead of the buffer it announces.
            AppendToLogFile("\tLOGGER: Received message WM_USER:4 write buffer log on disk\r\n");
            FlushLogBuffer();
            break;
        case CmdMediaModuleHandle:
            // The handle value comes in lParam; one already held is closed first, so only one is
            // ever kept.
            if (MediaModuleHandle) CloseHandle(MediaModuleHandle);
            MediaModuleHandle = reinterpret_cast<HANDLE>(argomento);
            LogWrite(Formato("Received process handle of media module=0x%X", static_cast<unsigned long>(argomento)));
            ChiediCaricamentoSuoni();
            break;
        case CmdTombProcessHandle:
            if (TombProcessHandle) CloseHandle(TombProcessHandle);
            TombProcessHandle = reinterpret_cast<HANDLE>(argomento);
            LogWrite("Received process handle of tomb raider");
            break;
        case CmdClearMapping:
            LogWrite("Received message WM_USER:7 Clear media mapping file and write cached structures");
            // The shared count is zeroed first, then the cached structures go out.
            SetStructureCount(0);
            SendStructures();
            VerificaUscitaPendente();
            break;
        case CmdCloseLogger:
            LogWrite("Received message to close Scrivane");
            DestroyWindow(FinestraLogger);
            break;
        case CmdPlayEffect:
            ComandoEffetto(static_cast<int32_t>(argomento));
            break;
        case CmdStopSounds:
            ComandoFermaSuoni();
            break;
        case CmdPlaySpecialSound: {
            std::string percorso;
            if (VistaMedia) {
                // The path in the shared view need not end in a zero: at most
                // DimensioneSpecialSound characters are copied, up to the first zero, and without
                // a view the path is empty. A non-zero argument is passed on as the flag.
                const char* p = VistaMedia->SpecialSoundPath;
                size_t n = 0;
                while (n < DimensioneSpecialSound && p[n] != 0) ++n;
                percorso.assign(p, n);
            }
            ComandoSuonoSpeciale(percorso, argomento != 0);
            break;
        }
        default:
            break;
    }
}

}  // namespace

// The counts live in memory another process also changes, so every access goes through a volatile
// reference; without a view a set does nothing and a get gives 0.
void SetStructureCount(uint32_t valore) {
    if (VistaMedia) static_cast<volatile uint32_t&>(VistaMedia->StructureCount) = valore;
}
uint32_t GetStructureCount() { return VistaMedia ? static_cast<volatile uint32_t&>(VistaMedia->StructureCount) : 0; }
void SetReceivedCount(uint32_t valore) {
    if (VistaMedia) static_cast<volatile uint32_t&>(VistaMedia->ReceivedCount) = valore;
}
uint32_t GetReceivedCount() { return VistaMedia ? static_cast<volatile uint32_t&>(VistaMedia->ReceivedCount) : 0; }

// A null handle counts as alive; only a signalled handle, an ended process, gives False, so a
// failed wait also counts as alive.
bool IsProcessAlive(HANDLE processo) {
    if (!processo) return true;
    return WaitForSingleObject(processo, 0) != WAIT_OBJECT_0;
}

bool InitLogger() {
    // Unknown, any mode found at the end is given back.
    if (!LeggiModoCorrente(LarghezzaIniziale, AltezzaIniziale)) LarghezzaIniziale = AltezzaIniziale = 0;
    ClosedByWmClose = false;
    char cartella[255] = {};
    const DWORD n = GetCurrentDirectoryA(sizeof cartella, cartella);
    // A failed or too long query falls back to "."; a trailing backslash is dropped except on a
    // root such as "C:\", whose three characters stay.
    Cartella = (n > 0 && n < sizeof cartella) ? std::string(cartella, n) : std::string(".");
    if (Cartella.size() > 3 && Cartella.back() == '\\') Cartella.pop_back();
    // The flag read from the command line is put back after InitLoggerLog, so whatever that call
    // does to it, "-L" stays in force.
    const bool esteso = ExtendedLog;
    InitLoggerLog(Cartella);
    ExtendedLog = esteso;
    if (ExtendedLog) LogWrite("Found command line option: -L. Enable extended log");
    QuitPending = false;
    LastOffset = 0;
    WindowedModePending = false;

    hMappaMedia = CreaOApriMappa(NomeMappaSwap, DimensioneSwapMedia);
    if (!hMappaMedia) {
        LogWrite("ERROR: cann't create or open media mapping file");
        return false;
    }
    // Mapped for writing, since the logger sets the shared counts.
    VistaMedia = static_cast<SwapMediaView*>(MapViewOfFile(hMappaMedia, FILE_MAP_WRITE, 0, 0, DimensioneSwapMedia));
    if (!VistaMedia) {
        LogWrite("ERROR: cann't open a view on media mapping file");
        return false;
    }
    LogWrite(Formato("Get view of map file for media: 0x%X", reinterpret_cast<uintptr_t>(VistaMedia)));
    // Both counts start at 0 whether the mapping was created or opened.
    SetStructureCount(0);
    SetReceivedCount(0);

    hMappaTomb = CreaOApriMappa(NomeMappaTomb, DimensioneMappaTomb);
    if (!hMappaTomb) {
        LogWrite("ERROR: cann't create or open tomb raider mapping file");
        return false;
    }
    // A read-only view; at most DimensioneMappaTomb bytes of it reach LeggiMessaggiTomb.
    VistaTomb = static_cast<const char*>(MapViewOfFile(hMappaTomb, FILE_MAP_READ, 0, 0, DimensioneMappaTomb));
    if (!VistaTomb) {
        LogWrite("ERROR: cann't open view of tomb raider mapping file");
        return false;
    }
    if (!LeggiFileLivelli(Cartella)) return false;
    InitLoggerState();
    // Stays set until QuitLogger clears it.
    RichiediUscita = PostaUscita;
    return true;
}

bool RegisterLoggerClass(HINSTANCE istanza) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = LoggerWndProc;
    wc.hInstance = istanza;
    wc.hIcon = LoadIconA(istanza, MAKEINTRESOURCEA(IdIconaGrande));
    wc.hIconSm = LoadIconA(istanza, MAKEINTRESOURCEA(IdIconaPiccola));
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszMenuName = MAKEINTRESOURCEA(IdMenu);
    wc.lpszClassName = Classe;
    return RegisterClassExA(&wc) != 0;
}

// A fixed 500 × 150 window with caption, system menu and minimize box, neither sizable nor
// maximizable; the handle is kept for the commands that destroy it.
HWND CreateLoggerWindow(HINSTANCE istanza) {
    FinestraLogger = CreateWindowExA(0, Classe, Titolo, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                     CW_USEDEFAULT, CW_USEDEFAULT, 500, 150, nullptr, nullptr, istanza, nullptr);
    return FinestraLogger;
}

LRESULT CALLBACK LoggerWndProc(HWND finestra, UINT messaggio, WPARAM wp, LPARAM lp) {
    switch (messaggio) {
        case WM_NULL:
            // Each game notice first checks the module: if its process has ended the desktop is
            // restored and nothing more is read. Otherwise lParam goes to LeggiMessaggiTomb with
            // the view, or with size 0 when there is none.
            if (MediaModuleHandle && !IsProcessAlive(MediaModuleHandle)) {
                ChiudiPerMorteModulo();
                return 0;
            }
            LeggiMessaggiTomb(VistaTomb, VistaTomb ? DimensioneMappaTomb : 0, static_cast<uint32_t>(lp));
            ChiediCaricamentoSuoni();
            return 0;
        // Posted by ChiediCaricamentoSuoni, so the load runs here, between other messages.
        case MessaggioCaricaSuoni:
            CaricaSuoniSeServe();
            return 0;
        case WM_CLOSE:
            LogWrite("Received message WM_CLOSE: destroywindow");
            // Recorded before the window is destroyed, so that QuitLogger's final structure
            // reports the close.
            ClosedByWmClose = true;
            DestroyWindow(finestra);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_PAINT:
            // Validating without drawing stops the system from sending WM_PAINT again for the same
            // area.
            ValidateRect(finestra, nullptr);
            return 0;
        case WM_COMMAND:
            // Menu ids other than these two go on to DefWindowProcA.
            if (LOWORD(wp) == ComandoApriLog) {
                ShellExecuteA(finestra, "open", LogPath.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
                return 0;
            }
            if (LOWORD(wp) == ComandoEsci) {
                DestroyWindow(finestra);
                return 0;
            }
            break;
        case WM_USER:
            EseguiComando(wp, lp);
            return 0;
        default:
            break;
    }
    return DefWindowProcA(finestra, messaggio, wp, lp);
}

void RestoreDesktop() {
    if (MediaModuleHandle) CloseHandle(MediaModuleHandle);
    MediaModuleHandle = nullptr;
    LogWrite("WARNING: reset all");
    if (TombProcessHandle) {
        LogWrite("Terminate tomb raider process");
        TerminateProcess(TombProcessHandle, 0);
        CloseHandle(TombProcessHandle);
        TombProcessHandle = nullptr;
    }
    DWORD larghezza = 0, altezza = 0;
    // The mode is restored only when it differs from the one read at start; when this read fails
    // nothing is changed.
    if (LeggiModoCorrente(larghezza, altezza) && (larghezza != LarghezzaIniziale || altezza != AltezzaIniziale)) {
        LogWrite("Restore windows resolution");
        SchermoDesktop.CambiaModo(nullptr, 0);
    }
    // The taskbar is shown again whenever it is found, whether or not it was hidden.
    if (HWND barra = FindWindowA("Shell_traywnd", ""); barra) {
        LogWrite("Restore task bar");
        ShowWindow(barra, SW_SHOW);
    }
}

void QuitLogger(bool errore) {
    // The final structure: current tick, no track or level, phase ABORT_LOG; the code is
    // ErrorEvent on error, else ReceivedWMClose after a WM_CLOSE, else EventoNullo.
    StatoCorrente.TickEvento = GetTickCount();
    StatoCorrente.CdTrack = NessunValore;
    StatoCorrente.Livello = NessunValore;
    StatoCorrente.Fasi = LoggerFase::ABORT_LOG;
    StatoCorrente.Codice = errore ? ErrorEvent : (ClosedByWmClose ? ReceivedWMClose : EventoNullo);
    LogWrite(errore ? "Error in logger: send ABORT_LOG structure to media module"
                    : "Logger quits: send ABORT_LOG structure to media module");
    // Cleared before the last push, so from here on no quit can be requested through it.
    RichiediUscita = nullptr;
    PushStructure();

    // Each view is unmapped before its mapping handle is closed; failures go straight to the file,
    // since the buffer is flushed only at the end.
    if (VistaMedia && !UnmapViewOfFile(VistaMedia))
        AppendToLogFile("ERROR  calling UnmapViewOfFile for media mapping file\r\n");
    VistaMedia = nullptr;
    if (hMappaMedia && !CloseHandle(hMappaMedia))
        AppendToLogFile("ERROR calling CloseHandle() to close map file for media\r\n");
    hMappaMedia = nullptr;
    if (VistaTomb) {
        unsigned long rilasciate = 0;
        while (UnmapViewOfFile(VistaTomb)) ++rilasciate;
        VistaTomb = nullptr;
        LogWrite(Formato("Released %lu views of tomb map file", rilasciate));
    }
    if (hMappaTomb && !CloseHandle(hMappaTomb))
        AppendToLogFile("ERROR calling CloseHandle() to close map file for tomb\r\n");
    hMappaTomb = nullptr;
    NomiLivelli.clear();
    CachePronta = false;
    // Flushed before FreeLoggerLog releases the log, and before the sounds are freed.
    FlushLogBuffer();
    FreeLoggerLog();
    FreeAllSounds();
}

int LoggerWinMain(HINSTANCE istanza, const char* rigaComando) {
    LoadStringA(istanza, IdTitolo, Titolo, sizeof Titolo);
    LoadStringA(istanza, IdClasse, Classe, sizeof Classe);
    RegisterLoggerClass(istanza);
    // "-L" anywhere in the command line turns the extended log on; InitLogger keeps it across the
    // log's start.
    ExtendedLog = rigaComando && std::strstr(rigaComando, "-L") != nullptr;
    // A failed start still sends the final ABORT_LOG with the error code and releases what was
    // opened, then exits with 0.
    if (!InitLogger()) {
        QuitLogger(true);
        return 0;
    }
    if (!CreateLoggerWindow(istanza)) return 0;
    // Reset before PreparaSuoni so that the first handle or game message posts the load once.
    CaricamentoSuoniChiesto = false;
    PreparaSuoni(FinestraLogger, Cartella);
    MSG msg;
    // GetMessageA gives 0 on WM_QUIT and -1 on error, and either ends the loop; the exit code is
    // the last message's wParam, 0 from the PostQuitMessage calls here.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    QuitLogger(false);
    return static_cast<int>(msg.wParam);
}
