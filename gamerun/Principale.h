#pragma once
// The hidden main window: first and last window of every process; its timer
// drives the game run.
#include "platform/Forms.h"

class Principale : public Form {
public:
    Principale();
    ~Principale() override;
    Timer Timer1;

protected:
    void Form_Load() override;
    void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) override;
    void Form_Unload(int16_t& Cancel) override;

private:
    void Timer1_Timer();
};

Principale& FormPrincipale();

// The whole program: loads the main window, runs the message loop until it
// ends, closes what is left; the exit code.
int EseguiProgramma();

// Ends the process when the session ends under the run (ExitProcess); tests
// take its place.
extern void (*FinisciProcesso)(uint32_t codice);
