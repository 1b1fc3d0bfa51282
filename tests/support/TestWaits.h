#pragma once
// Waiting for a state the test needs where nothing signals it (a picture on
// the screen, a line in a child's file): the state is looked at again every
// few ms, so the wait ends as soon as it holds, however slowly a busy or
// emulated machine brings it; the bound is only for a state that never comes.
#include <windows.h>

#include <functional>

// True once <stato> holds, false when <limiteMs> passed first.
bool AttendiStato(const std::function<bool()>& stato, DWORD limiteMs = 60000);

#include <string>

// The names that come and go in a folder (and its subfolders when asked),
// watched from construction on, so that no change made after it is missed:
// a test acts, then waits here for the file event that shows the product's
// step, instead of guessing its time.
class CambiCartella {
public:
    explicit CambiCartella(const std::string& cartella, bool sottocartelle = false);
    ~CambiCartella();
    CambiCartella(const CambiCartella&) = delete;
    CambiCartella& operator=(const CambiCartella&) = delete;
    bool Pronta() const { return pronta_; }
    // Waits for the next change for which <scelta>(action, name relative to
    // the folder) holds: true then, false when <altro> (a process, or
    // nullptr) ended first or <limiteMs> passed. Changes before the one
    // chosen are passed over; with no time left, only those already come
    // are looked at.
    bool Attendi(const std::function<bool(DWORD, const std::string&)>& scelta, HANDLE altro = nullptr,
                 DWORD limiteMs = 60000);

private:
    bool Osserva();
    HANDLE cartella_ = INVALID_HANDLE_VALUE;
    OVERLAPPED attesa_{};
    bool sottocartelle_ = false;
    bool pronta_ = false;
    alignas(DWORD) char cambi_[64 * 1024];
    // Changes read but not yet handed to a wait.
    std::string resto_;
};
