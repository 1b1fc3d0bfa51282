#pragma once
// What the player's data must be during and after a whole session, told
// from the rules of the savegames, the private variables, the equipment
// media and the media sequence, not from the program's code. The runner
// feeds it what the game did (its saves and loads, as the game's log names
// them) and asks it what the slots, the variables and the backup folder
// must hold. Only values: no Windows header.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/sessionfuzz/SessionBytes.h"
#include "tools/sessionfuzz/SessionCase.h"
#include "tools/sessionfuzz/SessionMovie.h"

using SlotModello = std::array<std::optional<Salvataggio>, 15>;

// What a media sequence makes the game do, in this order.
struct SequenzaAttesa {
    int32_t Codice = -1;    // the media its track fires, -1 none
    int32_t Ramo = -1;      // the equipment media whose records run (a check media's choice), -1 none
    bool Salva = false;     // the game saved first
    bool Backup = false;    // the savegames backed up before that save, put back at the end
    bool Carica = false;    // the newest savegame loaded at the end
    int32_t Switch = -1;    // the switch media whose changes are made, -1 none
    int32_t Splash = -1;    // the splash media whose operation runs, -1 none
};

class ModelloSessione {
public:
    explicit ModelloSessione(const CasoSessione& caso);

    // The slot the game saves into and the number it gives; -1 when a new
    // slot is asked and none is free (the game then uses the newest).
    std::pair<int, uint32_t> PrevediSalvataggio(bool nuovoSlot) const;
    // The slot the game loads (the newest), -1 when there is none.
    int SlotPiuRecente() const;

    // The game saved: "" or what differs from the prediction.
    std::string Salvato(int slot, uint32_t numero, bool nuovoSlot);
    // A level load: from the title (a new game or a savegame loaded from
    // its menu) or within the game.
    void LivelloCaricato(int livello);
    // The game loaded a savegame; <variabili> what that savegame held when
    // the game read it. "" or the fault.
    std::string SavegameCaricato(int slot, int livello, const std::array<int32_t, 6>& variabili, bool delProgramma);
    // A CD track starts; the first after a level load is the level's start
    // track, whose triggers do not fire.
    void Cd(int cd);

    // The player typed DOZY: true when a guardian watches the fly cheat
    // now, so that the program closes the game after its notify media
    // <notifica> (EseguiNotifica).
    bool Trucco(int32_t& notifica);

    // The media a CD track fires now, and what its sequence does.
    SequenzaAttesa MediaDelCd(int cd) const;
    // The sequence of the equipment media <codice> performed by its code (a
    // hot key's), in a level.
    SequenzaAttesa MediaDelCodice(int32_t codice) const;
    // Before the game saves for the sequence.
    void InizioSequenza(const SequenzaAttesa& s);
    // The save the sequence forced went into <slot>.
    void SalvataggioDellaSequenza(int slot);
    // After the save: the media's records.
    void EseguiMedia(const SequenzaAttesa& s);
    // Whether the running sequence's equipment media failed: its load at
    // the end is then left out.
    bool MediaFallito() const { return mediaFallito_; }
    // After the load: the backup goes back.
    void FineSequenza(const SequenzaAttesa& s);

    // Splash screens (SessionSplash.cpp). The splash a track fires now:
    // false when none.
    bool SplashDelCd(int cd, SequenzaAttesa& s) const;
    // Whether the sequence's save goes into a new slot.
    bool NuovoSlot(const SequenzaAttesa& s) const;
    // Before the sequence's load: what the program makes of the savegame
    // the game is to load.
    void PrimaDelCaricamento(const SequenzaAttesa& s);
    // A check media that holds a backup while its alert shows
    // (SessionBackup.cpp): false when the track fires none.
    bool BackupDelCd(int cd, SequenzaAttesa& s) const;
    // A check media that holds a backup through an alert with follow-ups
    // (SessionAlerts.cpp): false when the track fires none.
    bool AvvisoConSeguitoDelCd(int cd, SequenzaAttesa& s) const;
    // A check media whose branch fails, and the media after it on its
    // track (SessionContinue.cpp): false when the track fires none.
    bool ContinuaDelCd(int cd, SequenzaAttesa& s) const;
    // A media's record writing one byte of the newest savegame.
    void ByteSalvataggio(int32_t offset, int32_t valore);
    // What the savegames those bytes changed were before: a run killed
    // before the edit reached the slot leaves them so.
    const std::vector<Salvataggio>& PrimaDeiByte() const { return primaDeiByte_; }
    // Equipment commands beyond a variable or a byte (SessionEquipment.cpp):
    // a check's record on a media's state or on LastInput; the used-CD
    // clear in the newest savegame <recente>; the fly cheat's command.
    bool CondizioneSpeciale(const CondizioneVariabile& v) const;
    void PulisciCdUsati(const MediaEquipaggiamento& m, int recente);
    void ComandoVolo(const MediaEquipaggiamento& m);
    // The list after a check whose branch failed: the media after it runs
    // only where the check has ContinueAlways.
    void EseguiContinua(const SequenzaAttesa& s);
    // The whole newest savegame <recente> copied to a file, and put back
    // from it (SessionFileBackup.cpp): false when there is no copy.
    void CopiaFile(const MediaEquipaggiamento& m, int recente);
    bool RipristinoFile(const MediaEquipaggiamento& m, int recente);
    // The savegame a file copy was made of, for one a media put back from
    // it (through copies of copies); <s> itself for any other.
    Salvataggio OrigineRipristino(const Salvataggio& s) const;

    const SlotModello& Slot() const { return slot_; }
    const std::array<int32_t, 4>& Variabili() const { return var_; }
    const std::string& LastInput() const { return lastInput_; }
    // The player ended a splash's input box with Enter on <testo>.
    void InputDigitato(const std::string& testo) {
        lastInput_ = testo;
        Annota("input box: LastInput=\"" + testo + "\"");
    }
    int Livello() const { return livello_; }
    // Savegames the program took from their slots: each must be kept in
    // Old_Savegames (or stand in a slot).
    const std::vector<Salvataggio>& DaConservare() const { return daConservare_; }
    // The values the variables had at any moment: what a stamp may hold.
    const std::set<std::array<int32_t, 4>>& Storia() const { return storia_; }
    // What changed the variables last, for a report.
    const std::vector<std::string>& Diario() const { return diario_; }
    // Beginnings of the error lines the media may write.
    const std::vector<std::string>& ErroriAttesi() const { return erroriAttesi_; }
    // The Options each media code's record must have in media.mcf after
    // the run: as authored, with the switches' changes.
    const std::map<int32_t, int32_t>& Opzioni() const { return opzioni_; }
    // What the start of the run does with the case's movie.
    const VerificaFilmato& Filmato() const { return filmato_; }
    // How many times the movie was performed.
    int FilmatiEseguiti() const { return filmatiEseguiti_; }
    // Whether a media code is the case's movie.
    bool IsFilmato(int32_t codice) const;
    // The Options media.mcf must hold after the run: the player's bits, and
    // a movie disabled for good.
    std::map<int32_t, int32_t> OpzioniMcf() const;
    // The bytes the media wrote into each slot's savegame.
    const ByteSlotModello& Byte() const { return byte_; }
    // From now on a media's byte may also be missing (the game's end may
    // keep it from running).
    void ByteIncerti() { byteIncerti_ = true; }

    // No-saving zones (SessionZones.cpp). Whether saving is forbidden now,
    // and how many times it has been forbidden since the start.
    bool ZonaInVigore() const { return bloccati_.has_value(); }
    // Whether the running sequence's media set a variable A..D.
    bool Impostate() const { return impostate_; }
    int AvviiZona() const { return avviiZona_; }
    // The guardians read again (the start, a level change, a switch, the
    // zone's track ending): the zone begins, freezing the slots, or ends.
    void ControllaZone();
    // A track that fires a zone of its own.
    void TracciaZona(int cd);
    // The player saved while saving is forbidden: the save is undone to
    // the frozen slots and the guardian's media performed. "" or what
    // differs from the prediction.
    std::string SalvataggioVietato(int slot, uint32_t numero, bool nuovoSlot);

    // Cheat words (SessionCheats.cpp). What the guardian makes of one
    // letter the player types.
    struct LetteraCatturata {
        bool Passata = false;    // it reaches the capture (its time is the last letter's)
        bool Catturata = false;  // added: the program logs the captured letters
        std::string Tasti;       // the captured letters after it
        std::string Trucco;      // the word detected, "" none
        std::string Messaggio;   // the line that tells of it
        int32_t Notifica = -1;   // its guardian's media
    };
    // <dimentica>: more than 2 s since the last letter that reached the
    // capture. The preview changes nothing; Lettera takes the letter; on a
    // cheat the game is closed after the guardian's media (EseguiNotifica).
    LetteraCatturata AnteprimaLettera(char lettera, bool inventario, bool dimentica) const;
    LetteraCatturata Lettera(char lettera, bool inventario, bool dimentica);
    // The words the guardians watch now, each with its media.
    std::map<std::string, int32_t> ParoleSorvegliate() const;

    // Savegames' traces (SessionTraces.cpp). The guardian reads its
    // triggers again (the start, a level, a switch): the watch the title
    // keeps is the one of the level before.
    void ImpostaGuardia();
    // The game's save into <slot> carries <tracce>.
    void TracceSalvataggio(int slot, int32_t tracce);
    // The slot's file written again without its traces.
    void TracceTolte(int slot);
    struct TracceRilevate {
        std::vector<std::string> Righe;  // each hit: its line after "Detected " and the savegame
        std::vector<Salvataggio> Rimossi;
        int32_t Notifica = -1;
    };
    // The guardian's check of the savegames now: the slots it removes go;
    // the game is then closed after its media (EseguiNotifica), or without
    // it while an alert runs.
    TracceRilevate RilevaTracce();
    void EseguiNotifica(int32_t codice);
    // The traces slot <n> holds.
    int32_t TracceDelloSlot(int n) const;

private:
    void Annota(const std::string& riga);
    // The result of a check media's list on the variables as they are.
    // <scrive>, when given, tells whether the walk ran a record of a
    // variable A..D that stores its result: the only write a check makes.
    bool Condizione(const MediaControllo& m, bool* scrive = nullptr) const;
    // A switch's changes to the triggers and the variables.
    void CambiaTrigger(const MediaSwitch& m);
    bool Disabilitato(int32_t codice) const { return opzioni_.count(codice) && (opzioni_.at(codice) & 0x1000); }
    struct Trigger {
        int32_t Codice, Cd, Livello;
    };
    std::vector<Trigger> trigger_;  // in the order of media.mcf
    std::map<int32_t, int32_t> opzioni_;
    std::vector<std::string> erroriAttesi_;
    const CasoSessione& caso_;
    SlotModello slot_;
    std::optional<SlotModello> backup_;
    std::optional<Salvataggio> salvataggioForzato_;
    std::array<int32_t, 4> var_{};
    std::string lastInput_;
    int livello_ = 0;
    int cdCorrente_ = -1;
    bool attesaCdAvvio_ = false;
    bool impostate_ = false;  // the running sequence's media set a variable A..D
    std::set<int32_t> mostrati_;
    std::vector<Salvataggio> daConservare_;
    std::set<std::array<int32_t, 4>> storia_;
    std::vector<std::string> diario_;
    std::optional<SlotModello> bloccati_;  // the frozen slots while a zone is in force
    std::optional<ByteSlotModello> byteBloccati_;  // the media's bytes in those frozen slots
    int cdZona_ = -1;                      // the track whose zone is in force, -1 none
    int avviiZona_ = 0;
    VerificaFilmato filmato_;
    int filmatiEseguiti_ = 0;
    ByteSlotModello byte_;
    std::optional<ByteSlotModello> byteBackup_;
    bool byteIncerti_ = false;
    bool mediaFallito_ = false;
    std::vector<Salvataggio> primaDeiByte_;
    // What each store\BackS<n> holds: a savegame and its bytes.
    std::map<int32_t, std::pair<Salvataggio, ByteSlot>> copieFile_;
    // Each savegame put back from a copy, and the one the copy was made of.
    std::vector<std::pair<Salvataggio, Salvataggio>> ripristinati_;
    std::string tasti_;  // the letters the guardian has captured
    int32_t statoGuardia_ = 0;  // the watch bits of the guardian's last reading
    std::array<int32_t, 4> codiciGuardia_{-1, -1, -1, -1};  // media of DOZY, GUNS, HELP, WEAPONS
};
