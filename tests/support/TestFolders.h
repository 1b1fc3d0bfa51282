#pragma once
// Temporary folders and files for tests.
#include <string>

// A new empty folder under the system's temporary folder, removed with
// everything in it when the object goes.
class CartellaProva {
public:
    explicit CartellaProva(const std::string& prefisso = "lv");
    ~CartellaProva();
    CartellaProva(const CartellaProva&) = delete;
    CartellaProva& operator=(const CartellaProva&) = delete;
    const std::string& Percorso() const { return percorso_; }
    std::string operator/(const std::string& nome) const { return percorso_ + "\\" + nome; }

private:
    std::string percorso_;
};

std::string LeggiFileProva(const std::string& percorso);
bool ScriviFileProva(const std::string& percorso, const std::string& contenuto);
bool EsisteFileProva(const std::string& percorso);
// Whether the file is there and no writer holds it any longer. The look
// shares the file's removal: a program that takes its file away at that
// instant would otherwise be refused, and its file stay behind.
bool ScrittoreHaChiuso(const std::string& percorso);
// Gives the file a last write <secondi> seconds after (before, when
// negative) that of <riferimento>: file times follow the system's coarse
// tick, so two writes in a row may share one.
bool ScritturaDopo(const std::string& percorso, const std::string& riferimento, int secondi);
// Waits until the file is in its folder, woken by the folder's own changes:
// a child's start has no time it keeps on a busy machine, so only the test's
// time-out bounds it. False only where the folder cannot be watched.
bool AttendiFileProva(const std::string& percorso);
void RimuoviAlbero(const std::string& percorso);
// The folder of the running test program.
std::string CartellaTest();
// The folder of the programs built with the tests (the tests' own).
std::string CartellaProgrammi();
