/*
 * Starts and ends the programs under test, and drives the separate DialogWatcher.exe that answers
 * their message boxes. ProcessoProva owns one process handle and ends a process still running when
 * it goes; AvviaProva fills it in. Osservatore starts the watcher with a log file and a named
 * event, signals the event once the code under test is done, then parses the log into titles and
 * texts.
 */
#include "tests/support/TestProcesses.h"

#include <tlhelp32.h>

// The tools that start programs as the tests do build without the test
// framework: they are told on their error output.
#if __has_include(<gtest/gtest.h>)
#include <gtest/gtest.h>
// Inside a gtest run a late box becomes a non-fatal failure of the current test.
#define BOX_TARDO(testo) ADD_FAILURE() << (testo)
#else
#include <cstdio>
#define BOX_TARDO(testo) std::fprintf(stderr, "%s\n", std::string(testo).c_str())
#endif

#include <cstdlib>

#include "tests/support/TestFolders.h"

int ProcessoProva::Attendi(DWORD ms) {
    if (!handle) return -1;
    // A null handle and a wait that ends before the process both give -1.
    if (WaitForSingleObject(handle, ms) != WAIT_OBJECT_0) return -1;
    DWORD codice = 0;
    GetExitCodeProcess(handle, &codice);
    return static_cast<int>(codice);
}

void ProcessoProva::Termina() {
    if (handle && WaitForSingleObject(handle, 0) == WAIT_TIMEOUT) {
        TerminateProcess(handle, 99);
        // Waits up to 5 s so that the process is gone before the caller goes on.
        WaitForSingleObject(handle, 5000);
    }
}

ProcessoProva::~ProcessoProva() {
    Termina();
    if (handle) CloseHandle(handle);
}

bool AvviaProva(ProcessoProva& p, const std::string& programma, const std::string& argomenti,
                const std::string& cartella) {
    std::string riga = "\"" + programma + "\"";
    if (!argomenti.empty()) riga += " " + argomenti;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(programma.c_str(), riga.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        cartella.empty() ? nullptr : cartella.c_str(), &si, &pi))
        return false;
    // Only the process handle is kept; the ProcessoProva now owns it and closes it in its
    // destructor.
    CloseHandle(pi.hThread);
    p.handle = pi.hProcess;
    p.pid = pi.dwProcessId;
    return true;
}

void TerminaProcessiDi(const std::string& nome) {
    HANDLE istantanea = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (istantanea == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32 voce{};
    voce.dwSize = sizeof voce;
    for (BOOL c = Process32First(istantanea, &voce); c; c = Process32Next(istantanea, &voce)) {
        // Names compare without regard to case; a process that cannot be opened is left running.
        if (lstrcmpiA(voce.szExeFile, nome.c_str()) != 0) continue;
        if (HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, voce.th32ProcessID)) {
            TerminateProcess(h, 99);
            WaitForSingleObject(h, 30000);
            CloseHandle(h);
        }
    }
    CloseHandle(istantanea);
}

void TerminaGiocoELogger() {
    TerminaProcessiDi("tomb4.exe");
    // Polls every 50 ms for up to 10 s, returning once the logger's window is gone; after 5 s its
    // owning process is ended on each pass.
    for (DWORD inizio = GetTickCount(); GetTickCount() - inizio < 10000; Sleep(50)) {
        HWND logger = FindWindowA("DBLogWindowClass", "DBLog Server");
        if (!logger) return;
        if (GetTickCount() - inizio > 5000) {
            DWORD pid = 0;
            GetWindowThreadProcessId(logger, &pid);
            if (HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
                TerminateProcess(h, 99);
                WaitForSingleObject(h, 5000);
                CloseHandle(h);
            }
        }
    }
}

std::vector<DWORD> FigliInVita(const std::string& nome) {
    std::vector<DWORD> figli;
    HANDLE istantanea = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (istantanea == INVALID_HANDLE_VALUE) return figli;
    PROCESSENTRY32 voce{};
    voce.dwSize = sizeof voce;
    for (BOOL c = Process32First(istantanea, &voce); c; c = Process32Next(istantanea, &voce)) {
        if (voce.th32ParentProcessID != GetCurrentProcessId() || lstrcmpiA(voce.szExeFile, nome.c_str()) != 0) continue;
        // One that has ended may still be listed while a handle holds it.
        if (HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, voce.th32ProcessID)) {
            if (WaitForSingleObject(h, 0) == WAIT_TIMEOUT) figli.push_back(voce.th32ProcessID);
            CloseHandle(h);
        }
    }
    CloseHandle(istantanea);
    return figli;
}

Osservatore::Osservatore(const std::string& cartella, const std::string& pulsante, int quanti, DWORD pid,
                         DWORD limiteMs)
    : registro_(cartella + "\\dialogs.txt"), inProcesso_(pid == GetCurrentProcessId()) {
    // A log left by an earlier watcher would otherwise be read as this one's boxes.
    DeleteFileA(registro_.c_str());
    static unsigned contatore = 0;
    // The name joins the process id and a per-process counter, so two watchers of one test do not
    // share an event; the watcher gets it by name on its command line.
    const std::string evento =
        "LvWatcherEnd" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++contatore);
    fine_ = CreateEventA(nullptr, TRUE, FALSE, evento.c_str());
    AvviaProva(processo_, CartellaProgrammi() + "\\DialogWatcher.exe",
               "\"" + registro_ + "\" " + pulsante + " " + std::to_string(quanti) + " " + std::to_string(limiteMs) +
                   " " + std::to_string(pid) + " " + evento,
               cartella);
}

Osservatore::~Osservatore() {
    Interrompi();
    // A box answered late fails also a test that did not look at them.
    if (!letti_) Boxes(0);
    if (fine_) CloseHandle(fine_);
}

void Osservatore::Interrompi() {
    if (fine_) SetEvent(fine_);
    // Its last look is short; a watcher that is stuck is ended all the same.
    if (processo_.Attendi(30000) == -1) processo_.Termina();
}

std::vector<BoxRegistrato> Osservatore::Boxes(DWORD ms) {
    letti_ = true;
    // The test's own code under test has returned by now.
    if (inProcesso_ && fine_) SetEvent(fine_);
    processo_.Attendi(ms);
    std::vector<BoxRegistrato> boxes;
    const std::string s = LeggiFileProva(registro_);
    size_t i = 0;
    // Boxes answered after the watcher's bound: without the answer the code
    // under test would have hung the test until its time-out.
    bool tardi = false;
    while (i < s.size()) {
        // A BOUND line marks the watcher's bound passing; every box after it is reported late.
        if (s.compare(i, 6, "BOUND\n") == 0) {
            tardi = true;
            i += 6;
            continue;
        }
        const size_t finetitolo = s.find('\n', i);
        // A record is a CAPTION line with the title, then a line whose number after its first five
        // characters is the text's length in bytes, then the text and one separator; a truncated
        // record ends the parse with the boxes read so far.
        if (s.compare(i, 8, "CAPTION ") != 0 || finetitolo == std::string::npos) break;
        BoxRegistrato b;
        b.titolo = s.substr(i + 8, finetitolo - i - 8);
        const size_t finelung = s.find('\n', finetitolo + 1);
        if (finelung == std::string::npos) break;
        const size_t n = std::strtoul(s.c_str() + finetitolo + 6, nullptr, 10);
        if (finelung + 1 + n > s.size()) break;
        b.testo = s.substr(finelung + 1, n);
        if (tardi) BOX_TARDO("a box came after the dialog watcher's bound: " + b.titolo + ": " + b.testo);
        boxes.push_back(b);
        // Example: title line ending at 20, length line ending at 30, length 5: the text is bytes
        // 31 to 35 and the next record starts at 37.
        i = finelung + 1 + n + 1;
    }
    return boxes;
}
