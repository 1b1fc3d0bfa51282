#pragma once
// Starting the programs under test and answering their message boxes.
#include <windows.h>

#include <string>
#include <vector>

struct ProcessoProva {
    HANDLE handle = nullptr;
    DWORD pid = 0;
    // Exit code, or -1 when it did not end within the wait.
    int Attendi(DWORD ms);
    void Termina();
    ~ProcessoProva();
};

// Starts <programma> with <argomenti> in <cartella>; false when it could not start.
bool AvviaProva(ProcessoProva& p, const std::string& programma, const std::string& argomenti,
                const std::string& cartella);

// Ends every process of the test's Wine prefix whose program is <nome>
// (a file name such as "tomb4.exe"), and waits for each to be gone.
void TerminaProcessiDi(const std::string& nome);

// The game stand-in and the logger that a killed run leaves: the game is
// found by its program (one launched just before the kill may not have
// named itself yet), the logger by its window, given 5 s to follow its
// program's end before it is ended too.
void TerminaGiocoELogger();

// The processes of program <nome> that this process started and that still
// run: what a call that starts a child has started by the time it returns.
std::vector<DWORD> FigliInVita(const std::string& nome);

struct BoxRegistrato {
    std::string titolo;
    std::string testo;
};

// The dialog watcher answering <quanti> boxes of process <pid> with <pulsante>
// (one button, or a list such as "OK,YES" for the boxes in their order).
// It watches until the code under test is done: another process <pid> has
// ended, or, for the test's own process, the test has called Boxes or
// Interrompi once that code returned. <limiteMs> only bounds a test that
// never gets there: a box that comes after it is still answered, and fails
// the test.
class Osservatore {
public:
    Osservatore(const std::string& cartella, const std::string& pulsante, int quanti, DWORD pid,
                DWORD limiteMs = 120000);
    ~Osservatore();
    Osservatore(const Osservatore&) = delete;
    Osservatore& operator=(const Osservatore&) = delete;
    // Waits for the watcher to end (up to ms), then reads what it recorded.
    std::vector<BoxRegistrato> Boxes(DWORD ms = 60000);
    // Ends the watcher now, after a last look: for a program still running.
    void Interrompi();

private:
    ProcessoProva processo_;
    std::string registro_;
    HANDLE fine_ = nullptr;
    bool inProcesso_ = false;
    bool letti_ = false;
};
