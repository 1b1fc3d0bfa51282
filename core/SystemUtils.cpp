/*
 * Wraps the Windows calls the core needs: starting programs and documents, timed waits, listing a
 * thread's windows, key and joystick reads, platform and locale queries, folders, memory device
 * contexts, file dialogs and message boxes. Every starter goes through CreaProcesso, which builds
 * the quoted short-path command line and the working folder; the starters differ only in
 * environment, suspension and which handles they keep. Key reads go through StatoTasto, which,
 * while a shared pass is active, stores each virtual key's state under a stamp so that one pass
 * sees one answer. Messaggio sends its text to the log instead of a box while NessunBox is set.
 */
#include "core/SystemUtils.h"

#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include "core/FileUtils.h"
#include "core/MediaLog.h"
#include "core/PassaggioCondiviso.h"
#include "core/TextUtils.h"
#include "platform/Clock.h"

const char* const TitoloProgramma = "Vorn Media Module";

// Grows as needed and never shrinks: only the first NumFinestreThread entries belong to the latest
// listing, and later ones are left over from earlier listings.
std::vector<FinestraThread> FinestreThread;
int32_t NumFinestreThread = 0;
bool (*TastiAzioneGioco)(int16_t& tasto, int16_t& predefinito) = nullptr;
int16_t (*ControlloGiocoPremuto)(int16_t tasto, int16_t predefinito) = nullptr;

namespace {

// The one way every starter calls the system.
bool CreaProcesso(const std::string& programma, const std::string& argomenti, bool nascosto, DWORD flag,
                  bool ambienteVuoto, PROCESS_INFORMATION& pi) {
    // The same short path is the application name and, quoted, the command line's first word.
    const std::string corto = PercorsoCorto(programma);
    // Quoted: where the system keeps no short name the path may hold blanks,
    // which would split it into the program's first arguments.
    std::string riga = "\"" + corto + "\" " + argomenti;
    const std::string cartella = CartellaDaPercorso(programma);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    // Without STARTF_USESHOWWINDOW the system ignores wShowWindow, so a visible start leaves the
    // child's first window to its own default.
    if (nascosto) {
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = SW_HIDE;
    }
    // An ANSI environment block with no variable: two zero characters.
    static char ambiente[2] = {0, 0};
    // Cleared first, so a failed start leaves the caller zero handles and ids, never stale ones.
    pi = PROCESS_INFORMATION{};
    // Handles are inheritable (TRUE), the static block outlives the call, and an empty folder
    // falls back to this process's current folder.
    return CreateProcessA(corto.c_str(), riga.data(), nullptr, nullptr, TRUE, flag,
                          ambienteVuoto ? ambiente : nullptr, cartella.empty() ? nullptr : cartella.c_str(), &si,
                          &pi) != 0;
}

// Example: AttendiDecimi(3, false) gives 3 × 100 = 300 ms spun on the tick; a count of zero or
// below returns at once without touching the clock.
void Attendi(int32_t conteggio, int32_t unita, bool dormi) {
    if (conteggio <= 0) return;
    const uint32_t durata = static_cast<uint32_t>(conteggio) * static_cast<uint32_t>(unita);
    // A manual clock only moves when told, so a busy wait there is a jump.
    if (dormi || ClockIsManual()) {
        ClockSleep(durata);
        return;
    }
    // The unsigned difference stays right across a wrap of the tick counter: from 0xFFFFFF00 to
    // 0x000000C8 it reads 0x1C8, that is 456 ms.
    const uint32_t inizio = ClockTick();
    while (ClockTick() - inizio < durata) {
    }
}

// valore is the LPARAM given to EnumThreadWindows: 0 keeps only titled windows, a positive value
// keeps untitled ones too. Each match fills slot NumFinestreThread, and returning TRUE lets the
// enumeration reach the thread's last window.
BOOL CALLBACK EnumFinestreThreadProc(HWND hWnd, LPARAM valore) {
    const std::string titolo = TitoloFinestra(hWnd);
    if (!titolo.empty() || valore > 0) {
        if (FinestreThread.size() < static_cast<size_t>(NumFinestreThread) + 1)
            FinestreThread.resize(static_cast<size_t>(NumFinestreThread) + 1);
        FinestreThread[NumFinestreThread].hWnd = hWnd;
        FinestreThread[NumFinestreThread].Titolo = titolo;
        ++NumFinestreThread;
    }
    return TRUE;
}

}  // namespace

// Blocks until the child ends through the clock's wait, then releases both handles; the child's
// exit code is not read.
bool EseguiEAttendi(const std::string& programma, const std::string& argomenti, bool nascosto) {
    PROCESS_INFORMATION pi;
    if (!CreaProcesso(programma, argomenti, nascosto, 0, true, pi)) return false;
    ClockAttendiOggetto(pi.hProcess, INFINITE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

int32_t AvviaProcesso(const std::string& programma, const std::string& argomenti, void*& handleProcesso,
                      bool nascosto) {
    // Preset to -1 so that a failed start leaves the caller a value it can test, not whatever it
    // held before.
    handleProcesso = reinterpret_cast<void*>(static_cast<intptr_t>(-1));
    PROCESS_INFORMATION pi;
    if (!CreaProcesso(programma, argomenti, nascosto, 0, false, pi)) return -1;
    // The thread handle is closed at once; only the process handle reaches the caller.
    CloseHandle(pi.hThread);
    handleProcesso = pi.hProcess;
    return static_cast<int32_t>(pi.dwThreadId);
}

void* AvviaProcessoInfo(const std::string& programma, const std::string& argomenti, bool nascosto,
                        InfoProcesso& info, bool sospeso) {
    PROCESS_INFORMATION pi;
    // With sospeso the child is created suspended and runs only once the caller resumes
    // info.hThread.
    if (!CreaProcesso(programma, argomenti, nascosto, sospeso ? CREATE_SUSPENDED : 0, true, pi)) return nullptr;
    info.hProcess = pi.hProcess;
    info.hThread = pi.hThread;
    info.dwProcessId = pi.dwProcessId;
    info.dwThreadId = pi.dwThreadId;
    return pi.hProcess;
}

bool ApriDocumento(const std::string& file, const std::string& parametri, bool nascosto, const std::string& cartella) {
    const std::string dove = cartella.empty() ? CartellaDaPercorso(file) : cartella;
    const HINSTANCE r = ShellExecuteA(GetDesktopWindow(), "open", file.c_str(),
                                      parametri.empty() ? nullptr : parametri.c_str(),
                                      dove.empty() ? nullptr : dove.c_str(), nascosto ? SW_HIDE : SW_SHOW);
    // ShellExecuteA reports success with a value above 32; 32 and below are error codes.
    return reinterpret_cast<intptr_t>(r) > 32;
}

void AttendiSecondi(int32_t conteggio, bool dormi) { Attendi(conteggio, 1000, dormi); }
void AttendiMs(int32_t conteggio, bool dormi) { Attendi(conteggio, 1, dormi); }
void AttendiDecimi(int32_t conteggio, bool dormi) { Attendi(conteggio, 100, dormi); }

void ElencaFinestreThread(uint32_t idThread) {
    // The count is reset before the enumeration, so the list holds only this thread's windows; the
    // 0 passed on keeps titled ones only.
    NumFinestreThread = 0;
    EnumThreadWindows(idThread, EnumFinestreThreadProc, 0);
}

std::string TitoloFinestra(void* hWnd) {
    char buffer[256];
    // Passing 255 leaves room for the terminator in the 256-byte buffer, so longer titles come
    // back cut to 254 characters; no title or a failure gives "".
    const int n = GetWindowTextA(static_cast<HWND>(hWnd), buffer, 255);
    if (n <= 0) return std::string();
    return std::string(buffer, static_cast<size_t>(n < 255 ? n : 255));
}

namespace {
// The keys read in a pass of the tick, by virtual key: every working media
// of the pass and every look at the game ask for the same few.
struct TastoLetto {
    TimbroCondiviso timbro;
    bool giu = false;
};
TastoLetto TastiLetti[256];

// Without sharing every call reads the key anew. With it, the first read in a pass fills the slot
// and stamps it, and later calls return the stored state while CondivisoValido accepts the stamp.
// vk must lie in 1 to 255, which TastiPremuti checks first.
bool StatoTasto(int32_t vk) {
    if (!CondivisioneAttiva()) return (GetAsyncKeyState(vk) & 0x8000) != 0;
    TastoLetto& letto = TastiLetti[vk];
    if (!CondivisoValido(letto.timbro)) {
        letto.giu = (GetAsyncKeyState(vk) & 0x8000) != 0;
        letto.timbro = TimbraCondiviso();
    }
    return letto.giu;
}
}  // namespace

// Example: TastiPremuti(VK_CONTROL, 'S') tests 0x11, then 0x53, and stops at the first 0. A 0 in
// the first place, any key outside 1 to 255, or any key found up gives False.
bool TastiPremuti(int32_t k1, int32_t k2, int32_t k3, int32_t k4) {
    const int32_t tasti[4] = {k1, k2, k3, k4};
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && tasti[i] == 0) break;
        if (tasti[i] <= 0 || tasti[i] > 255) return false;
        if (!StatoTasto(tasti[i])) return false;
    }
    return true;
}

// The game's bound Action key wins when both seams are set and its test reports non-zero;
// otherwise Enter held yields -1 and nothing held yields 0.
int16_t TastoAzioneAttivo() {
    int16_t tasto = 0, predefinito = 0;
    if (TastiAzioneGioco && ControlloGiocoPremuto && TastiAzioneGioco(tasto, predefinito)) {
        const int16_t r = ControlloGiocoPremuto(tasto, predefinito);
        if (r != 0) return r;
    }
    return TastiPremuti(VK_RETURN) ? -1 : 0;
}

// 9x releases below minor 10 map to 1 and the rest of that family to 4; NT 5.x maps to 5, any
// other NT to 6, any other platform to 0. Example: version 4.10 on the 9x platform gives 4.
int32_t PiattaformaDaVersione(uint32_t piattaforma, uint32_t maggiore, uint32_t minore) {
    if (piattaforma == VER_PLATFORM_WIN32_WINDOWS) return minore < 10 ? 1 : 4;
    if (piattaforma == VER_PLATFORM_WIN32_NT) return maggiore == 5 ? 5 : 6;
    return 0;
}

int32_t PiattaformaWindows() {
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    if (!GetVersionExA(&v)) return 0;
    return PiattaformaDaVersione(v.dwPlatformId, v.dwMajorVersion, v.dwMinorVersion);
}

bool IsWindowsNT() { return PiattaformaWindows() >= 5; }

// Each return assigns the name and yields the code through the comma operator. Platform 1 is the
// 9x family and 2 the NT family; 9x minors other than 0, 10 and 90, NT majors below 3, and
// platforms 0 or above 9 fall through to the error text and code 0.
int32_t NomeVersioneWindows(uint32_t piattaforma, uint32_t maggiore, uint32_t minore, std::string& nome) {
    if (piattaforma == 1) {
        if (minore == 0) return nome = "Windows 95", 1;
        if (minore == 10) return nome = "Windows 98", 2;
        if (minore == 90) return nome = "Windows ME", 3;
    } else if (piattaforma == 2) {
        if (maggiore == 3 || maggiore == 4) return nome = "Windows NT", 6;
        if (maggiore == 5 && minore == 0) return nome = "Windows 2000", 5;
        if (maggiore == 5 && minore == 1) return nome = "Windows Xp", 4;
        // Every later NT version (2003, Vista and on) is of the NT family.
        if (maggiore >= 5) return nome = "Windows NT", 7;
    } else if (piattaforma >= 3 && piattaforma <= 9) {
        return nome = "Windows NT", 7;
    }
    nome = "ERROR finding windows version";
    return 0;
}

int32_t VersioneWindows(std::string& nome) {
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    if (!GetVersionExA(&v)) {
        nome = "ERROR finding windows version";
        return 0;
    }
    return NomeVersioneWindows(v.dwPlatformId, v.dwMajorVersion, v.dwMinorVersion, nome);
}

// The locale gives the language id as four hex digits whose low byte is the primary language:
// "0410" reads as 0x410, and 0x410 & 0xFF = 16. A failed query, or empty or non-hex text, gives 0.
int32_t LinguaSistema() {
    char buffer[16] = {};
    const int n = GetLocaleInfoA(0, LOCALE_ILANGUAGE, buffer, sizeof buffer - 1);
    if (n <= 0) return 0;
    std::string cifre(buffer, strnlen(buffer, sizeof buffer));
    if (cifre.size() > 4) cifre.resize(4);
    if (cifre.empty() || !IsEsadecimale(cifre) || cifre[0] == '-') return 0;
    return static_cast<int32_t>(std::stoul(cifre, nullptr, 16) & 0xFF);
}

// A result of 0 is a failure and one above 256 is the size the path would need, so both give ""
// rather than a cut path.
std::string CartellaTemp() {
    char buffer[257];
    const DWORD n = GetTempPathA(256, buffer);
    if (n == 0 || n > 256) return std::string();
    return std::string(buffer, n);
}

// -1 asks for the temporary folder, stripped of its trailing backslash to match the shell folders,
// which come without one.
std::string CartellaSpeciale(int32_t numero) {
    if (numero == -1) {
        std::string t = CartellaTemp();
        if (!t.empty() && t.back() == '\\') t.pop_back();
        return t;
    }
    char buffer[MAX_PATH + 1] = {};
    // The current user's folders: no token, no owner window.
    if (SHGetFolderPathA(nullptr, numero, nullptr, 0, buffer) != S_OK) return std::string();
    return PulisciStringa(std::string(buffer, strnlen(buffer, MAX_PATH)));
}

bool LeggiJoystick(PosizioneJoystick& lettura, uint32_t porta) { return InterrogaJoystick(porta, lettura); }

void NascondiCursore() { ShowCursor(FALSE); }
void MostraCursore() { ShowCursor(TRUE); }

// The bitmap has the window's client size and is compatible with the given DC; the caller keeps
// oggettoPrecedente to hand to DistruggiDCMemoria.
void* CreaDCMemoria(void* hWnd, void* hdc, void*& oggettoPrecedente) {
    RECT r{};
    GetClientRect(static_cast<HWND>(hWnd), &r);
    HDC memoria = CreateCompatibleDC(static_cast<HDC>(hdc));
    HBITMAP bitmap = CreateCompatibleBitmap(static_cast<HDC>(hdc), r.right - r.left, r.bottom - r.top);
    oggettoPrecedente = SelectObject(memoria, bitmap);
    return memoria;
}

void DistruggiDCMemoria(void* dcMemoria, void* oggettoPrecedente) {
    // Selecting the previous object back returns the bitmap, which can be deleted only once it is
    // no longer selected; the DC goes last.
    HGDIOBJ bitmap = SelectObject(static_cast<HDC>(dcMemoria), static_cast<HGDIOBJ>(oggettoPrecedente));
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(static_cast<HDC>(dcMemoria));
}

std::string DialogoFile(const std::string& titolo, const std::string& filtro, const std::string& cartellaIniziale,
                        bool salva) {
    // The '|' marks become NULs and two more are appended, since the dialog reads NUL-ended pairs
    // closed by an empty string: "Text|*.txt" becomes "Text\0*.txt\0\0\0".
    std::string filtroDoppio = filtro;
    for (char& c : filtroDoppio)
        if (c == '|') c = '\0';
    filtroDoppio.append(2, '\0');
    char file[MAX_PATH + 1] = {};
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = filtroDoppio.c_str();
    ofn.lpstrFile = file;
    // The limit is MAX_PATH on a buffer of MAX_PATH + 1, leaving a spare byte; a cancel or an
    // error gives "".
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = cartellaIniziale.empty() ? nullptr : cartellaIniziale.c_str();
    ofn.lpstrTitle = titolo.c_str();
    ofn.Flags = OFN_HIDEREADONLY;
    const BOOL ok = salva ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    if (!ok) return std::string();
    return std::string(file, strnlen(file, MAX_PATH));
}

// With NessunBox the text is kept by StampaLogSempre and 0 is returned with no box; otherwise
// MB_SETFOREGROUND is added so that the box comes to the front.
int32_t Messaggio(const std::string& testo, uint32_t stile, std::string titolo) {
    if (NessunBox) {
        StampaLogSempre(testo);
        return 0;
    }
    if (titolo.empty()) titolo = TitoloProgramma;
    return MessageBoxA(nullptr, testo.c_str(), titolo.c_str(), stile | MB_SETFOREGROUND);
}

// The first character of the user's decimal separator; '.' when the query fails or gives nothing.
char SeparatoreDecimale() {
    char buffer[8] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, sizeof buffer) > 0 && buffer[0] != '\0')
        return buffer[0];
    return '.';
}

bool Extra_InitGameConfig(bool) { return true; }
void ProceduraVuota() {}
