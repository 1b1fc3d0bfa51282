#pragma once
// Random whole game sessions for the session fuzz run: the savegames and
// level variables a player has before the run, the media of the level that
// touch them, and the game's script, one step at a time. One case is one
// seed and an index, so that a case is made again alone from the two
// numbers. Only values and texts: no Windows header.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A small generator of our own (xorshift): the same numbers from the same
// state with every standard library. Each generator of a case mixes its
// own state from the seed and the index, so that what one draws leaves the
// values of the others as they are.
class NumeriSessione {
public:
    explicit NumeriSessione(uint32_t stato) : stato_(stato ? stato : 0x1234567u) {
        for (int i = 0; i < 8; ++i) Prossimo();
    }
    uint32_t Prossimo() {
        stato_ ^= stato_ << 13;
        stato_ ^= stato_ >> 17;
        stato_ ^= stato_ << 5;
        return stato_;
    }
    int Tra(int minimo, int massimo) {
        return minimo + static_cast<int>(Prossimo() % static_cast<uint32_t>(massimo - minimo + 1));
    }
    bool Moneta(int percento) { return Tra(1, 100) <= percento; }

private:
    uint32_t stato_;
};

// One savegame as the player sees it: who wrote it and where it leads.
struct Salvataggio {
    uint32_t Numero = 0;
    std::string Titolo;
    int Livello = 0;
    int Cd = 0;
    bool operator==(const Salvataggio&) const = default;
};

// A record of an equipment media's command list on a level variable:
// 763 Var_D to 766 Var_A, 767 Last Input; operators 7 set, 8 add,
// 9 divide, 10 multiply, 11 set bit, 12 clear bit, 13 assign (the value
// names the variable that takes this one's value).
struct RecordVariabile {
    int32_t Codice = 766;
    int32_t Operazione = 7;
    int32_t Valore = 0;
};

struct MediaEquipaggiamento {
    int32_t Codice = 0;
    int32_t Cd = 0;
    int32_t Livello = -1;  // -1 any level
    int32_t Flags = 0x10;  // EQUIPMENT #FLAGS#, with StoreResults
    std::vector<RecordVariabile> Record;
    // A record writing one byte of the last savegame (offset < 721), or none.
    std::optional<std::pair<int32_t, int32_t>> Byte;
    int32_t Options = 0;  // 0x1000 Disabled, 0x8000 InitiallyDisabled
    // Records after those (SessionEquipment.h): the used-CD clear of one
    // track index (-1 all), and the fly cheat's command, 7 set or 8 clear
    // (0 none), last.
    std::optional<int32_t> PulisciCd;
    int32_t Volo = 0;
    // The newest savegame copied whole to store\BackS<n>, or put back whole
    // from it (SessionFileBackup.h), alone in their media.
    std::optional<int32_t> CopiaFile;
    std::optional<int32_t> RipristinoFile;
};

// A condition of a check media on a level variable (763 Var_D to 766
// Var_A): operators 1 greater, 2 less, 3 equal, 4 different, 5 bit set,
// 6 bit clear; joined to those before by 0 none, 1 AND, 2 OR, 3 AND NOT.
struct CondizioneVariabile {
    int32_t Precedente = 0;
    int32_t Codice = 766;
    int32_t Operazione = 3;
    int32_t Valore = 0;
    // Command type: 0 the variable <Codice>; 3 whether media <Valore> is
    // enabled; 13 whether LastInput is <Testo>, case aside.
    int32_t Tipo = 0;
    std::string Testo;
};

// A check media: its conditions choose the media it performs by code,
// an equipment media that no track of the session fires.
struct MediaControllo {
    int32_t Codice = 0;
    int32_t Cd = 0;
    int32_t Livello = -1;
    int32_t Flags = 0;  // EQUIPMENT #FLAGS#: 0x10 StoreResults, 0x80 ContinueAlways, the rest requirements
    std::vector<CondizioneVariabile> Condizioni;
    int32_t MediaVero = -1;
    int32_t MediaFalso = -1;
    int32_t Options = 0;
};

// A switch media: its #FLAGS# (none written when absent) and its #CODES#
// text as the author wrote it, blanks and all.
struct MediaSwitch {
    int32_t Codice = 0;
    int32_t Cd = 0;
    int32_t Livello = -1;
    std::optional<int32_t> Flags;
    std::string Codici;
    int32_t Options = 0;
};

// A guardian media: not fired by a track; while it is enabled and of the
// level being played its #FLAGS# are in force (0x10 with 0x4: the fly
// cheat DOZY closes the game, after its #CODE# media when not -1; with
// 0x20, 0x40, 0x80 the inventory's GUNS, HELP, WEAPONS do).
struct MediaGuardiano {
    int32_t Codice = 50;
    int32_t Livello = -1;
    std::optional<int32_t> Flags;
    int32_t CodiceNotifica = -1;
    int32_t Options = 0;
};

// A guardian that forbids saving: in its level all along (#FLAGS# 0x2),
// or while its own track sounds (0x2 with 0x8, fired by that track); its
// #CODE# media, when not -1, is performed on each save it undoes.
struct MediaZona {
    int32_t Codice = 51;
    int32_t Cd = 999;
    int32_t Livello = -1;
    int32_t Flags = 0x2;
    int32_t CodiceNotifica = -1;
    int32_t Options = 0;
    bool NuovoSlot = false;  // on its track the player saves into a free slot
};

// An alert that lasts while its track sounds (WhileCdSounds) for its
// duration, drawn in the cover over a windowed game or over the full
// screen; the player saves while it shows and loads that save.
struct MediaAvviso {
    int32_t Codice = 60;
    int32_t Cd = 0;
    int32_t Durata = 12;    // seconds
    int32_t Flags = 0;      // ALERT #FLAGS#
    bool Finestra = false;  // the run in shared (windowed) video mode
    int AttesaSalva = 3000;  // ms the alert shows before the player saves
    int AttesaCarica = 1500; // ms between the save and the load
};

// A movie media: whether its file plays or no codec opens it, what
// VideoCodec.bin says of it before the run (0 no record, 1 verified, 2
// disabled for good, 3 not yet verified), and the player's answer when the
// run asks whether to disable it for good.
struct MediaFilmato {
    int32_t Codice = 61;
    int32_t Cd = 0;
    int32_t Livello = -1;
    int32_t Options = 0x800;  // EscapeBreaks (no watchdog), maybe AbortGameOnFailure 0x400000
    bool Giocabile = true;
    int32_t StatoCodec = 0;
    bool RispostaSi = false;
    // The player presses Escape while it plays (SessionMovie.h).
    bool Escape = false;
};

// A splash screen on a track of its own, with the operation it performs on
// the running game: 1 save, 2 load the newest savegame, 16 back to the
// titles through the newest savegame, 32 save, perform media <Media>, load.
// #FLAGS# bits used: 0x800 back the savegames up first, 0x200000 save into
// a new slot.
struct MediaSplash {
    int32_t Codice = 70;
    int32_t Cd = 0;
    int32_t Livello = -1;
    int32_t Modo = 1;
    int32_t Flags = 0;
    int32_t Media = -1;
    int32_t Options = 0;
    // Modes 4 (wait for the track <CdSuono>) and 8 (wait <Durata> s), met by
    // the player in a SplashGiocatore step: <TimeOut> s (-1 none); whether
    // the game plays the awaited track; what the player does while the
    // cover shows: -1 nothing, 0 saves into the newest slot, 1 into a free
    // one; Escape pressed then; Ludovane.exe killed on the backup's mark
    // (1), the player's save (3) or the restore's end (4), 0 never.
    int32_t Durata = 1;
    int32_t TimeOut = 120;
    int32_t CdSuono = -1;
    bool SuonaTraccia = false;
    int Azione = -1;
    bool Escape = false;
    int Uccidi = 0;
    // Kill 6 (inside the splash's restore): as a held backup's.
    bool SlotGiocatore = false;
    // Mode 64, an input box: the keys the player types (letters, digits,
    // spaces) before Enter, or before Escape when <Escape>; the longest
    // text it takes.
    std::string Digitato;
    int32_t MaxCaratteri = 12;
};

// A check media that backs the savegames up and saves, both of whose
// branches perform an alert of <Durata> s that no track fires: the
// sequence holds the backup until the alert ends, the game going on
// meanwhile (SessionBackup.h). The player acts <Attesa> ms after the
// game is let go: 0 saves into the newest slot, 1 into a free slot, 2
// loads the newest savegame. <Uccidi> kills Ludovane.exe on one of the
// sequence's file events: 0 never, 1 the backup's mark written, 2 the
// sequence's save, 3 the player's save, 4 the restore's end, 6 inside the
// restore: the runner holds one slot open, so that the restore's write of
// it waits, and kills at its first try. <SlotGiocatore> holds the player's
// slot when the backup has it, else the first slot the restore writes.
struct MediaBackupTrattenuto {
    int32_t Codice = 27;
    int32_t CodiceAvviso = 64;
    int32_t Cd = 0;
    int32_t CdAvviso = 0;
    int32_t Livello = -1;
    int32_t Durata = 10;
    int Azione = 0;
    int Attesa = 1500;
    int Uccidi = 0;
    bool SlotGiocatore = false;
};

// A check media that backs the savegames up, saves and performs an alert
// with follow-ups (SessionAlerts.h): a countdown, a life bar, beeps, a
// break track; #END_PERFORM# when its time is complete, #STOP_PERFORM#
// when the break track stops it, none when the player's load aborts it.
// The follow-ups are equipment media of the case on tracks never played.
// <Azione>: 0 the player saves into the newest slot, 1 into a free slot,
// 2 loads the newest savegame, 3 does nothing. <Uccidi>: as
// MediaBackupTrattenuto, and 5 the stamp before the follow-up's load.
struct MediaAvvisoSeguito {
    int32_t Codice = 100;
    int32_t CodiceAvviso = 101;
    int32_t Cd = 0;
    int32_t CdAvviso = 0;
    int32_t Livello = -1;
    int32_t Durata = 8;             // seconds
    int32_t Flags = 0;              // ALERT #FLAGS#: 0x1 beeps, 0x2 countdown, 0x8 life bar, 0x200 break track
    int32_t ContatoreInizio = 0, ContatoreFine = 0, FlagsContatore = 0;
    int32_t DurataBarra = 0, FlagsBarra = 6409;
    int32_t CdInterruzione = -1;    // the break track, played while the alert runs
    int32_t MediaFine = -1;         // #END_PERFORM#
    int32_t MediaInterruzione = -1; // #STOP_PERFORM#
    bool Finestra = false;          // the run in shared (windowed) video mode
    int Azione = 0;
    int Attesa = 1500;
    int Uccidi = 0;
    // Kill 6 (inside the restore): the slot held open is the player's when
    // backed up, else the first the restore writes or deletes.
    bool SlotGiocatore = false;
};

// A check media whose branch fails, and an equipment media after it on
// the same track (SessionContinue.h): with ContinueAlways the check still
// reports success and the one after it runs, unless the branch failed with
// an error; without, the list ends.
struct MediaContinua {
    int32_t Codice = 110;          // the check
    int32_t CodiceRamo = 111;      // its branch, which fails
    int32_t CodiceSeguente = 112;  // the equipment media after the check
    int32_t CodiceAzione = 113;    // the branch's own branch, an action media
    int32_t Cd = 0;
    int32_t CdRamo = 0;            // tracks the session never plays
    int32_t CdAzione = 0;
    int32_t Livello = -1;
    bool ContinuaSempre = false;
    // The branch: an equipment media whose test is False, which fails with
    // the error flag; or else a check media that performs the action media
    // and so reports False, without it.
    bool RamoConErrore = false;
    // The record of the media after it: <Variabile> (763..766) += <Valore>.
    int32_t Variabile = 766;
    int32_t Valore = 0;
};

// An author's loop (SessionLoop.h): an alert on a track of its own whose
// #END_PERFORM# names itself, which no player drives; while it runs the
// player plays another track, whose equipment media <MediaNuovo> the tick
// is to perform once the loop has ended.
enum class ModoAnello {
    Traccia,     // the new track ends the loop
    Inventario,  // the inventory ends it, the new track comes after it
    // The alert is a guardian's media for GUNS, which the player types in
    // the inventory: the loop runs inside the inventory watch, not ended
    // while he stays there; the new track he plays after leaving ends it,
    // and the guardian then closes the game.
    Trucco,
    // The player holds the hot key of a keyboard media that works at any
    // level (MediaTastiera), whose track played before: the loop ends for
    // it, the tick performs that media's, then the new track comes.
    TastoCaldo,
    // The run ignores the title track (the header's IgnoreStartCd): the
    // player plays it while the alert loops, which ends nothing, then the
    // new track. A media on the title track never runs.
    Titoli,
    // The loop is a check that follows itself, and before it, in the same
    // list, a switch of the loop's track enables (or initialises) a
    // disabled media bound to that track, an alert of one round. With an
    // alert lasting while the track sounds bound to it, every pass chooses
    // the track's triggers again: the loop ends at its first look for that
    // media, which the tick then performs. Without one the loop runs to
    // the dispatcher's bound, and the media never runs. The new track
    // comes after either.
    Abilitato,
};

struct MediaAnelloAvviso {
    int32_t Codice = 120;
    int32_t Cd = 0;
    int32_t Durata = 3;     // seconds a round
    int32_t Flags = 0;      // ALERT #FLAGS#: 0x1 beeps, 0x80 ignores the game (in the cover)
    bool Finestra = false;  // the run in shared (windowed) video mode
    int32_t CdNuovo = 0;
    int32_t MediaNuovo = 121;
    ModoAnello Modo = ModoAnello::Traccia;
    int32_t Tastiera = -1;  // TastoCaldo: the keyboard media's code
    // Abilitato: the switch (#FLAGS# 4 enable, 2 initialise), the media it
    // names with the Options it starts with, and whether a disabled alert
    // lasting while the track sounds is bound to the track.
    int32_t CodiceSwitch = 122;
    int32_t FlagsSwitch = 4;
    int32_t CodiceAbilitato = 123;
    int32_t OpzioniAbilitato = 0x1000;
    int32_t CodiceAvvisoTraccia = 124;
    bool AvvisoTraccia = false;
};

// A keyboard working media (SessionKeyboard.h): its track makes it work,
// at any level or at level 1 only, for the rest of the run or, bound to the
// track (WhileCdSounds), while that track sounds; while it works and the
// player holds its hot key the tick performs the media of its #CODE#, an
// equipment media on a track never played that saves first.
struct MediaTastiera {
    int32_t Codice = 130;
    int32_t Cd = 0;
    int32_t Livello = -1;
    bool ConTraccia = false;     // WhileCdSounds
    int32_t Flags = 0;           // #FLAGS#: 0x1 a sound as the key is hit
    std::string Tasto = "F9";    // #HOTKEY# as the author wrote it
    int32_t MediaCodice = 131;   // #CODE#
    // The player presses the hot key before its track, and (bound to the
    // track) after that track has ended: the media is not working then.
    bool Prima = false;
    bool Dopo = false;
};

// Letters the player types in a level, one key at a time, in the
// inventory or out of it: whole cheat words, a few of their letters, other
// words; each pause before a letter is short, or longer than the 2 s after
// which the guardian forgets what it has captured.
struct ParolaDigitata {
    std::string Lettere;     // capital letters
    std::vector<int> Pause;  // ms before each letter after the first
    bool Inventario = false;
};

enum class Passo {
    Titoli,          // boot, the title level and its CD
    NuovaPartita,    // the first level from the title
    CaricaDaiTitoli, // the player loads the newest savegame from the title
    Salva,           // the player saves into the newest slot
    SalvaNuovoSlot,  // the player saves into a free slot
    Carica,          // the player loads the newest savegame in a level
    Cd,              // a CD track starts
    Inventario,      // the inventory opened and closed
    CambiaLivello,   // the game goes on to another level
    Trucco,          // the player types the fly cheat DOZY
    TracciaLunga,    // a track whose media lasts while it sounds (a no-saving zone, an alert); the player saves meanwhile
    NuovaPartitaDaiTitoli,  // a new game from the titles a splash led to, a while after them
    Digita,          // the player types letters (Digitate[Valore])
    TracciaBackup,   // a track whose check media holds a backup while its alert shows; the player acts meanwhile
    TracciaAvviso,   // a track whose check media holds a backup while its alert with follow-ups runs; the player acts meanwhile
    SplashGiocatore, // a track whose splash waits (a track, some seconds) while the player saves or presses Escape, or takes his typed word
    TracciaAnello,   // a track whose alert follows itself; the player plays another track while it loops (or first opens the inventory)
    TracciaTastiera, // a keyboard media's track; the player holds its hot key (and presses it while it is not working)
    RiscriviSlot,    // the savegame SlotTracciaRimasta written again without its traces, behind the game's back
};

struct PassoSessione {
    Passo Tipo = Passo::Titoli;
    int Valore = 0;  // the CD track, or the level
};

constexpr int NumLivelliSessione = 3;  // title, level 1, level 2
constexpr int CdTitoliSessione = 97;
// The witness: a track the game plays after each track that has media,
// whose trigger captures the game's screen into the store folder before
// it does nothing. The tracks are handed to the program one at a time in
// the order they started, so the capture's file, once new, says that the
// media of the track before have been performed.
constexpr int CdTestimoneSessione = 44;
// Played just before it: a savegame made while the witness's track played
// resumes it as its level's start track, whose media do not fire until
// another track has played.
constexpr int CdPrimaTestimoneSessione = 43;
constexpr int CodiceTestimoneSessione = 90;
// The track a level starts with, which no media uses.
constexpr int CdAvvioLivello(int livello) { return livello; }

// A file a write of the savegames left when the run before was killed
// inside it: beside the slots or in Old_Savegames (SessionStart.h).
enum class EsitoResto { Conservato, Tolto, Lasciato };
struct RestoIniziale {
    std::string Nome;     // its name, in the game folder or Old_Savegames
    bool InOld = false;
    int Slot = 0;         // the slot its name stands for
    std::string Dati;
    EsitoResto Esito = EsitoResto::Tolto;  // what the start makes of it
    // Another program holds it through the start, which cannot read it.
    bool Tenuto = false;
};

struct CasoSessione {
    uint32_t Seme = 0;
    uint32_t Indice = 0;
    std::map<int, Salvataggio> Slot;         // the player's savegames before the run
    std::map<int, std::array<int32_t, 6>> VarSlot;  // their private variables (A..D, code, time)
    std::array<std::string, 5> Var;          // Var_A..Var_D, LastInput; "" no file
    std::vector<MediaEquipaggiamento> Media;
    std::vector<MediaControllo> Controlli;
    std::vector<MediaSwitch> Switch;
    std::vector<MediaGuardiano> Guardiani;
    std::vector<MediaZona> Zone;
    std::vector<MediaAvviso> Avvisi;
    std::vector<MediaFilmato> Filmati;
    std::vector<MediaSplash> Splash;
    std::vector<ParolaDigitata> Digitate;
    std::vector<MediaBackupTrattenuto> BackupTrattenuti;
    std::vector<MediaAvvisoSeguito> AvvisiConSeguito;
    std::vector<MediaContinua> Continue;
    std::vector<MediaAnelloAvviso> AnelliAvviso;
    std::vector<MediaTastiera> Tastiere;
    std::vector<PassoSessione> Passi;
    bool Crash = false;  // the game dies at the end instead of closing
    // Ludovane.exe killed: while the game waits after this step, or, with
    // the count of steps, that many ms after the game's end; -1 never.
    int Uccidi = -1;
    int RitardoUccisione = 0;
    // The player's save of step PassoTraccia (-1 none) carries the cheats'
    // traces Tracce (SessionTraces.h).
    int PassoTraccia = -1;
    int32_t Tracce = 0;
    // Ludovane.exe killed the moment the program has stamped what a
    // sequence's media set into the savegame its load is to read, when
    // that comes before the kill of Uccidi.
    bool UccidiAllaStampa = false;
    // Slot files that are no savegame of this level, in slots the player's
    // leave free: their bytes (SessionStart.h).
    std::map<int, std::string> SlotGuasti;
    // Old_Savegames\Normalized.txt left by an earlier run: "" none, "1" or
    // "2"; the copies it left there, and with "2" the slots written after it.
    std::string Marca;
    std::map<int, Salvataggio> Copie;
    std::map<int, std::array<int32_t, 6>> VarCopie;
    std::set<int> DopoLaMarca;
    // No mark, but every one of the 15 slots holds the newest of the
    // copies, as a normalisation cut short leaves them.
    bool Normalizzati = false;
    // store\Old_Settings.trg left by a run that crashed, holding the game's
    // settings of before it; the registry then holds that run's own.
    bool OldSettings = false;
    // That copy cannot be read: 1 a file of a wrong size, 2 held by
    // another program through the whole run (SessionStart.h).
    int OldSettingsGuasto = 0;
    // Variable files another run left: those of Var (the order of Var)
    // that are missing, and leftover files beside them (a cut rewrite's
    // backup or temporary) that no run reads: name in store -> text.
    std::array<bool, 5> SenzaFileVar{};
    std::map<std::string, std::string> AvanziVar;
    // The header's IgnoreStartCd (ModoAnello::Titoli), and the media on the
    // title track then (-1 none).
    bool IgnoraCdTitoli = false;
    int32_t MediaTitoli = -1;
    // A savegame of the start, the oldest, carries the cheats' traces
    // TracceRimaste, which the savegame cache holds while the file is
    // saved again clean (a RiscriviSlot step); then a switch enables a
    // guardian that checks the savegames, whose check leaves it for good
    // (SessionTraces.h), before an author's loop.
    int SlotTracciaRimasta = -1;
    int32_t TracceRimaste = 0;
    // What killed writes left beside the slots and in Old_Savegames.
    std::vector<RestoIniziale> RestiIniziali;
};

CasoSessione GeneraCasoSessione(uint32_t seme, uint32_t indice);

// The draws the generators share, so that each media of a kind is drawn
// alike wherever it comes from. A track from 10 to 40 that no media of the
// case uses yet, taken into <cdUsati>.
int CdLibero(NumeriSessione& n, std::set<int>& cdUsati);
// The tracks the media of the case use so far.
std::set<int> CdUsati(const CasoSessione& c);
// The first place from <dove> on that is not between a splash's way back to
// the titles and the new game the player starts there: the titles fire no
// media, and only the stand-in saves there.
int FuoriDaiTitoli(const CasoSessione& c, int dove);
// An equipment media's #FLAGS#: StoreResults and some of its other bits.
int32_t FlagsCasuali(NumeriSessione& n);
// One to three records on the level's variables, any operator.
std::vector<RecordVariabile> RecordCasuali(NumeriSessione& n);

// The media a guardian tells the player by, as <codice>: it changes one
// variable, on a track of its own that the session never plays. Drawn from
// the guardian's numbers (any generator with Tra), so that each kind of
// guardian keeps its own.
template <class Numeri>
int32_t AggiungiMediaNotifica(CasoSessione& c, int32_t codice, Numeri& n, std::set<int>& cdUsati) {
    MediaEquipaggiamento e;
    e.Codice = codice;
    do e.Cd = n.Tra(10, 40);
    while (cdUsati.count(e.Cd));
    cdUsati.insert(e.Cd);
    e.Flags = 0x15;
    RecordVariabile v;
    v.Codice = n.Tra(763, 767);
    v.Operazione = v.Codice == 767 ? 7 : 8;
    v.Valore = n.Tra(1, 500);
    e.Record.push_back(v);
    c.Media.push_back(e);
    return e.Codice;
}

// The byte image of a savegame as the game writes it, with its private
// variables, its checksum closed.
std::string ImmagineSalvataggio(const Salvataggio& s, const std::array<int32_t, 6>& variabili);
// Number, title and level of an image; nullopt when it is no savegame.
std::optional<Salvataggio> LeggiSalvataggio(const std::string& immagine);
// Whether an image's checksum closes, as the game checks it at a load.
bool SommaSalvataggioValida(const std::string& immagine);
// The private variables of an image (A..D, code, time).
std::array<int32_t, 6> VariabiliImmagine(const std::string& immagine);

// The McfWriter description of the case's triggers (the header is the
// game folder's); <opzioni> gives the Options of the media codes it names
// in place of those the case starts with.
std::string DescrizioneMcfSessione(const CasoSessione& caso, const std::map<int32_t, int32_t>& opzioni = {});
// Whether a track fires some media of the case: the game plays the
// witness's track after it.
bool TracciaConMedia(const CasoSessione& caso, int cd);
// The game stand-in's script: each step ends on "checkpoint <prefisso><n>".
std::string ScriptGiocoSessione(const CasoSessione& caso, const std::string& prefisso);
// What the case is, for a report.
std::string DescriviCasoSessione(const CasoSessione& caso);
std::string NomePasso(const PassoSessione& p);
