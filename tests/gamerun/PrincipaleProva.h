#pragma once
// The main window of a run's unit test, and the end of the process that the
// session's end calls, recorded in place of ending the test.
#include <windows.h>

#include <cstdint>
#include <functional>

#include "gamerun/Principale.h"

// The main window with no start in its load: the test has set up the run.
class PrincipaleSenzaAvvio : public Principale {
protected:
    void Form_Load() override {}
};

// While it lives, the end of the process is counted, its code kept, and
// <alUscita> looks at what the program left at that moment.
class UscitaRegistrata {
public:
    UscitaRegistrata() : vera_(FinisciProcesso) {
        attiva_ = this;
        FinisciProcesso = Registra;
    }
    ~UscitaRegistrata() {
        FinisciProcesso = vera_;
        attiva_ = nullptr;
    }
    UscitaRegistrata(const UscitaRegistrata&) = delete;
    UscitaRegistrata& operator=(const UscitaRegistrata&) = delete;

    int chiamate = 0;
    uint32_t codice = 99;
    std::function<void()> alUscita;

private:
    static void Registra(uint32_t codice) {
        ++attiva_->chiamate;
        attiva_->codice = codice;
        if (attiva_->alUscita) attiva_->alUscita();
    }
    void (*const vera_)(uint32_t);
    static inline UscitaRegistrata* attiva_ = nullptr;
};
