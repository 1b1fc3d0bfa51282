#include "tools/sessionfuzz/SessionRun.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "tests/support/GameFolder.h"
#include "tests/media/MovieFiles.h"
#include "tests/support/LogText.h"
#include "tests/support/PlacedFiles.h"
#include "tests/support/TaskBarFinta.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestProcesses.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/TestWaits.h"
#include "tools/sessionfuzz/SessionAlerts.h"
#include "tools/sessionfuzz/SessionBackup.h"
#include "tools/sessionfuzz/SessionCheats.h"
#include "tools/sessionfuzz/SessionKeyboard.h"
#include "tools/sessionfuzz/SessionLoop.h"
#include "tools/sessionfuzz/SessionModel.h"
#include "tools/sessionfuzz/SessionMovie.h"
#include "tools/sessionfuzz/SessionSplash.h"
#include "tools/sessionfuzz/SessionStart.h"
#include "tools/sessionfuzz/SessionZones.h"

namespace {

// How long the program may take over what one step asks of it: far beyond
// an emulated run on a loaded machine, so that only a program that never
// does it fails.
constexpr DWORD AttesaPasso = 120000;
// The program's longest wait for Escape's release after a splash.
constexpr long AttesaRilascioEscape = 10000;
constexpr DWORD AttesaFine = 180000;


std::vector<std::string> Righe(const std::string& testo) {
    std::vector<std::string> righe;
    size_t i = 0;
    while (i < testo.size()) {
        size_t fine = testo.find('\n', i);
        if (fine == std::string::npos) fine = testo.size();
        std::string r = testo.substr(i, fine - i);
        if (!r.empty() && r.back() == '\r') r.pop_back();
        righe.push_back(r);
        i = fine + 1;
    }
    return righe;
}

// Whether a 24-bit bitmap shows only black on its middle row and middle
// column, as the program judges its capture; true too for anything else.
bool BmpNera(const std::string& b) {
    auto u32 = [&b](size_t o) {
        uint32_t v = 0;
        if (o + 4 <= b.size()) std::memcpy(&v, b.data() + o, 4);
        return v;
    };
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || (u32(28) & 0xFFFF) != 24) return true;
    const size_t dati = u32(10);
    const auto w = static_cast<int32_t>(u32(18)), alto = static_cast<int32_t>(u32(22));
    const int32_t h = alto < 0 ? -alto : alto;
    const size_t passo = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
    if (w <= 0 || h <= 0 || dati + passo * static_cast<size_t>(h) > b.size()) return true;
    // y from the top; a positive height stores the rows from the bottom.
    auto acceso = [&](int32_t x, int32_t y) {
        const char* p = b.data() + dati + passo * static_cast<size_t>(alto > 0 ? h - 1 - y : y) + static_cast<size_t>(x) * 3;
        return p[0] != 0 || p[1] != 0 || p[2] != 0;
    };
    for (int32_t x = 0; x < w; ++x)
        if (acceso(x, h / 2)) return false;
    for (int32_t y = 0; y < h; ++y)
        if (acceso(w / 2, y)) return false;
    return true;
}

std::string SenzaFineRiga(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
}

std::string Descrivi(const std::optional<Salvataggio>& s) {
    if (!s) return "none";
    return "[" + std::to_string(s->Numero) + " \"" + s->Titolo + "\" level " + std::to_string(s->Livello) + " cd " +
           std::to_string(s->Cd) + "]";
}

// Waits until <condizione> holds, woken by the changes of <cartella> (and
// a look every quarter second, for a change a notification misses), at
// most <ms>; the end of <processo> gives the condition one last look.
bool AttendiCondizione(const std::string& cartella, HANDLE processo, DWORD ms, const std::function<bool()>& condizione,
                       bool sottocartelle = false) {
    HANDLE cambio = FindFirstChangeNotificationA(
        cartella.c_str(), sottocartelle, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
    const DWORD inizio = GetTickCount();
    bool esito = false;
    for (;;) {
        if ((esito = condizione())) break;
        const DWORD passati = GetTickCount() - inizio;
        if (passati >= ms) break;
        HANDLE attese[2];
        DWORD n = 0;
        if (cambio != INVALID_HANDLE_VALUE) attese[n++] = cambio;
        if (processo) attese[n++] = processo;
        const DWORD resto = ms - passati < 250 ? ms - passati : 250;
        const DWORD r = n ? WaitForMultipleObjects(n, attese, FALSE, resto) : (Sleep(resto), WAIT_TIMEOUT);
        if (r == WAIT_OBJECT_0 && cambio != INVALID_HANDLE_VALUE) {
            FindNextChangeNotification(cambio);
        } else if (r != WAIT_TIMEOUT && attese[r - WAIT_OBJECT_0] == processo) {
            esito = condizione();
            break;
        }
    }
    if (cambio != INVALID_HANDLE_VALUE) FindCloseChangeNotification(cambio);
    return esito;
}

// Gives a file a last write <minuti> minutes ago.
bool Retrodata(const std::string& percorso, int minuti) {
    HANDLE h = CreateFileA(percorso.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    FILETIME ora;
    GetSystemTimeAsFileTime(&ora);
    ULARGE_INTEGER u;
    u.LowPart = ora.dwLowDateTime;
    u.HighPart = ora.dwHighDateTime;
    u.QuadPart -= static_cast<ULONGLONG>(minuti) * 60ULL * 10000000ULL;
    FILETIME t{u.LowPart, u.HighPart};
    const bool ok = SetFileTime(h, nullptr, nullptr, &t) != 0;
    CloseHandle(h);
    return ok;
}

// A named auto-reset event the game's "hold" waits on, set once (or at
// the end of its scope, so that the game never holds a key for long).
class EventoNominato {
public:
    explicit EventoNominato(const std::string& nome)
        : h_(nome.empty() ? nullptr : CreateEventA(nullptr, FALSE, FALSE, nome.c_str())) {}
    ~EventoNominato() {
        Imposta();
        if (h_) CloseHandle(h_);
    }
    void Imposta() {
        if (h_ && !impostato_) SetEvent(h_);
        impostato_ = true;
    }

private:
    HANDLE h_;
    bool impostato_ = false;
};

class Sessione {
public:
    Sessione(const CasoSessione& caso, const OpzioniSessione& opzioni)
        : caso_(caso), opzioni_(opzioni), modello_(caso),
          trle_(opzioni.Cartella + "\\sess" + std::to_string(caso.Seme) + "_" + std::to_string(caso.Indice)),
          prefisso_("SessionFuzz" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(caso.Indice) + "_") {}

    std::string Esegui();
    const std::string& Cartella() const { return trle_; }
    std::string Diario() const {
        std::string d;
        for (const std::string& r : modello_.Diario()) d += "  " + r + "\n";
        return d;
    }

private:
    std::string Prepara();
    std::string Passo(size_t k);
    // The sequence of the media cd <cd> fires, or of <data> (a media
    // performed by its code); the game's lines are looked at from <dopo> on
    // ("" from where it went on after the step before).
    std::string SequenzaMedia(size_t k, int cd, const SequenzaAttesa* data = nullptr, const std::string& dopo = "");
    std::string PassoTracciaLunga(size_t k);
    std::string PassoDigita(size_t k);
    std::string PassoBackupTrattenuto(size_t k);
    std::string PassoSplashGiocatore(size_t k);
    std::string PassoSplashInput(size_t k, const MediaSplash& m);
    // The player's Escape under the splash <m> of step <k>, pressed with its
    // track's event and held (<escape>) until the program's own line that
    // the splash saw it, let go at once after. "" or the fault.
    std::string EscapeSottoSplash(size_t k, const MediaSplash& m, EventoNominato& escape);
    // The lines of the program's log on a splash that saw the player's
    // Escape.
    int EscapeVistiDaSplash();
    std::string PassoAvvisoConSeguito(size_t k);
    std::string PassoAnelloAvviso(size_t k);
    // The loop of a guardian's media the player's cheat performs inside the
    // inventory watch (ModoAnello::Trucco).
    std::string PassoAnelloTrucco(size_t k, const MediaAnelloAvviso& m);
    // The program's lines of the loop of a TracciaAnello step, once its log
    // is whole; "" or the faults.
    std::string ControllaAnello() const;
    int passoAnello_ = -1;
    DWORD durataAnello_ = 0;
    // A keyboard media's step; the hot key held from the game's line
    // <dopo> on, up to <limite> ms for the game's save for its media.
    std::string PassoTastiera(size_t k);
    std::string TastoCaldoTenuto(size_t k, const MediaTastiera& m, const std::string& dopo, DWORD limite);
    // The program's lines on the keyboard media and the title track's media
    // in the whole run; "" or the faults.
    std::string ControllaTastiere() const;
    int tastiAttesi_ = 0;             // the hot key's media performed
    bool tastieraVista_ = false;      // the keyboard media's step done
    std::map<size_t, HANDLE> eventiDopo_;  // the game's stop before a press while the media is off
    // Ludovane.exe killed on the event <evento> of the sequence of step <k>.
    std::string UccidiNellaSequenza(size_t k, int evento);
    // Ludovane.exe killed inside the restore of the backup of step <k>,
    // whose sequence is <s>: <backup> the slots it holds, <giocatore> the
    // slot the player saved into, held open when <slotGiocatore> and backed
    // up; the restore's first try awaited up to <attesa> ms. "" or the fault.
    std::string UccidiNelRipristino(size_t k, bool slotGiocatore, DWORD attesa, const SequenzaAttesa& s,
                                    const SlotModello& backup, int giocatore);
    // After such a kill and the next start: every slot as the model has it,
    // the mark gone, the start's box naming a copy of each save it took out
    // of the slots. "" or the faults, one a line.
    std::string DopoRipristinoInterrotto(const std::vector<BoxRegistrato>& boxes) const;
    bool uccisoNelRipristino_ = false;
    std::vector<Salvataggio> nominatiAllAvvio_;
    // "" when the program's log tells of the cheat <messaggio> detected.
    std::string ControllaDettoTrucco(const std::string& messaggio, const std::string& lettera) const;
    // The game closed on the cheat <e> that <lettera> made, and the program's
    // word for it.
    std::string ChiusoDalTrucco(const ModelloSessione::LetteraCatturata& e, const std::string& lettera);
    // The game closed on the traces of the save of step <k>, the guardian's
    // lines and the savegames it removed gone for good.
    std::string ChiusoDallaTraccia(size_t k, const ModelloSessione::TracceRilevate& t);
    // The guardian's media <codice> of a detection, performed by the program
    // and then by the model, or left out while an alert runs; "" or the fault.
    std::string NotificaDelGuardiano(int32_t codice);
    // The guardian's lines on traces in the whole run against the model's.
    std::string ControllaTracceFine() const;
    // The letters the guardian captured in the whole run against the model's.
    std::string ControllaCatture() const;
    // The player's save of the game's line <i>, told to the model; "" or the fault.
    std::string SalvataggioGiocatore(const std::vector<std::string>& righe, long i, bool nuovoSlot);
    // The player's load among the game's lines from <da> to <fine> (-1 to
    // the end), told to the model; "" or the fault. <nessuno>: the game
    // found no savegame, left to the caller.
    std::string CaricamentoGiocatore(const std::vector<std::string>& righe, long da, long fine, const std::string& quando,
                                     bool& nessuno);
    std::string ControllaSlot(const std::string& quando);
    std::string ConfrontaSlot() const;
    std::string ControllaFine();
    std::string ProssimaRun(const std::map<std::string, ValoreGrezzo>& registroPrima);
    std::string PreparaFilmato();
    std::string ControllaFilmato(const std::vector<BoxRegistrato>& boxes);
    std::string ProssimaRunFilmato();
    // The program's run on the title alone, after the session's, its boxes
    // answered with <risposte>: "" with its exit code and boxes, or why it
    // did not run (<quando> says which run).
    std::string RunDelTitolo(const std::string& risposte, const std::string& quando, int& codice,
                             std::vector<BoxRegistrato>& boxes);
    // Those of <attesi> that neither a slot nor a copy the program kept holds.
    std::vector<Salvataggio> Persi(const std::vector<Salvataggio>& attesi) const;
    // "" when every save the restore of <media> took from a slot is found.
    std::string PersiAlRestore(const std::string& media) const;
    // The bytes of every file of the game folder and of Old_Savegames.
    std::vector<std::string> FileConservati() const;
    // What the start of the run took out of the slots and is found nowhere.
    std::string ConservatiAllAvvio() const;
    // The files a write cut short left beside the slots or the copies of
    // Old_Savegames, by name under the game folder: their bytes.
    std::map<std::string, std::string> RestiDiScrittura() const;
    // Each such file gone after the start, no savegame of them lost, and
    // each line of the start's box naming a copy that is there.
    std::string DopoResti(const std::map<std::string, std::string>& resti, const std::vector<BoxRegistrato>& boxes) const;
    // Writes the starting state of the folder (SessionStart.h).
    bool PreparaCartellaIniziale();
    // What killed writes left: laid before the run, one maybe held open
    // until the start is over; what the start made of each, and the lines
    // of its box that name the kept ones.
    bool PreparaRestiIniziali();
    std::string ControllaRestiIniziali();
    std::string ControllaBoxResti(const std::vector<BoxRegistrato>& boxes) const;
    // The one the start could not read stays until a write of its slot by
    // the program, which keeps it first as a numbered copy and says where.
    std::string ControllaRestoTenuto() const;
    HANDLE restoTenuto_ = INVALID_HANDLE_VALUE;
    void FineProcessi();

    std::string File(const std::string& nome) const { return trle_ + "\\" + nome; }
    // The time of the witness's capture of the screen, 0 when there is none.
    ULONGLONG TempoCattura() const {
        WIN32_FILE_ATTRIBUTE_DATA a{};
        if (!GetFileAttributesExA(File("store\\tr_capture_screen.bmp").c_str(), GetFileExInfoStandard, &a)) return 0;
        return (ULONGLONG(a.ftLastWriteTime.dwHighDateTime) << 32) | a.ftLastWriteTime.dwLowDateTime;
    }
    // Whether the capture's writer has let its file go: a capture is
    // written over a while, and each write moves its time.
    bool CatturaChiusa() const { return ScrittoreHaChiuso(File("store\\tr_capture_screen.bmp")); }
    // From here on the witness's next capture is looked for: the names that
    // come and go in the store are watched from this moment.
    void SegnaCattura() {
        catturaPrima_ = TempoCattura();
        cambiStore_ = std::make_unique<CambiCartella>(File("store"));
        catturaNuova_ = catturaTolta_ = false;
    }
    // The witness's capture made since the mark, and over. Each media list
    // takes the last capture away as it starts, so the witness's makes its
    // file anew; the program tries again on a black picture, and takes the
    // file away after a second one (over a windowed game a starved game may
    // show no picture yet, and its error line is expected): the capture is
    // over once its file is closed with a picture that is not black, or taken
    // away after it was made.
    bool CatturaFatta() {
        if (!cambiStore_ || !cambiStore_->Pronta()) {
            const ULONGLONG ora = TempoCattura();
            return ora != 0 && ora != catturaPrima_ && CatturaChiusa();
        }
        cambiStore_->Attendi(
            [this](DWORD azione, const std::string& nome) {
                if (lstrcmpiA(nome.c_str(), "tr_capture_screen.bmp") != 0) return false;
                if (azione == FILE_ACTION_ADDED || azione == FILE_ACTION_RENAMED_NEW_NAME) {
                    catturaNuova_ = true;
                    catturaTolta_ = false;
                } else if (azione == FILE_ACTION_REMOVED || azione == FILE_ACTION_RENAMED_OLD_NAME) {
                    catturaTolta_ = catturaNuova_;
                }
                return false;
            },
            nullptr, 0);
        if (!catturaNuova_) return false;
        return catturaTolta_ ||
               (CatturaChiusa() && !BmpNera(LeggiFileProva(File("store\\tr_capture_screen.bmp"))));
    }
    // The index of the game's line <riga>, -1 when not yet.
    static long IndiceRiga(const std::vector<std::string>& righe, const std::string& riga) {
        for (size_t i = 0; i < righe.size(); ++i)
            if (righe[i] == riga) return static_cast<long>(i);
        return -1;
    }
    // Where the game went on after step <k>'s checkpoint, -1 when not yet.
    long IndiceRipresa(const std::vector<std::string>& righe, size_t k) const {
        return IndiceRiga(righe, "event " + prefisso_ + std::to_string(k));
    }
    std::vector<std::string> LogGioco() const { return Righe(LeggiFileProva(File("gamesim_log.txt"))); }
    // The index of the game's line "checkpoint <prefisso><k>", -1 when not yet.
    long IndiceCheckpoint(const std::vector<std::string>& righe, size_t k) const {
        const std::string cercata = "checkpoint " + prefisso_ + std::to_string(k);
        for (size_t i = 0; i < righe.size(); ++i)
            if (righe[i] == cercata) return static_cast<long>(i);
        return -1;
    }
    // The first line from <da> starting with <inizio>, -1 when none.
    static long Cerca(const std::vector<std::string>& righe, long da, const std::string& inizio) {
        for (size_t i = static_cast<size_t>(da < 0 ? 0 : da); i < righe.size(); ++i)
            if (righe[i].rfind(inizio, 0) == 0) return static_cast<long>(i);
        return -1;
    }

    const CasoSessione& caso_;
    const OpzioniSessione& opzioni_;
    ModelloSessione modello_;
    std::string trle_;
    std::string prefisso_;
    std::vector<HANDLE> eventi_;
    std::vector<HANDLE> eventiTraccia_;  // the game's stop after a track with media
    std::vector<HANDLE> eventiZona_;     // the game's stop after a save on a lasting track
    std::map<size_t, std::vector<HANDLE>> eventiLettere_;  // the release of each letter a step types
    std::map<size_t, HANDLE> eventiInventario_;  // the game's stop in the inventory a loop's step opened
    std::vector<std::string> cattureAttese_;  // the captured letters the program logs, one line per letter
    bool giocoChiuso_ = false;           // the program closed the game on a cheat
    bool uccisoNellaSequenza_ = false;   // Ludovane.exe killed on a file event of a sequence
    std::vector<std::string> righeTracce_;  // the guardian's lines on the traces it found
    ULONGLONG catturaPrima_ = 0;         // the witness's capture as the step began
    std::unique_ptr<CambiCartella> cambiStore_;  // the store's names since the mark (SegnaCattura)
    bool catturaNuova_ = false;          // a capture's file made since the mark
    bool catturaTolta_ = false;          // and taken away after it
    OpzioniCartellaGioco cartellaGioco_;
    ProcessoProva ludovane_;
    // The beginnings of the error lines the model expects, each with the
    // step whose work may write it (-1 any time of the run).
    struct ErroreAtteso {
        std::string Inizio;
        int Passo = -1;
    };
    std::vector<ErroreAtteso> erroriAttesi_;
    void AttendiErrore(const std::string& inizio, int passo) { erroriAttesi_.push_back({inizio, passo}); }
    // Whether the error line <r>, written at <ms> of the program's log, is
    // one the model expects then.
    bool ErroreSpiegato(const std::string& r, long ms) const;
    // When each step began and ended (GetTickCount), the program's start,
    // and how far at most its log's clock is behind the run's.
    DWORD avvio_ = 0;
    std::vector<DWORD> inizioPasso_, finePasso_;
    long ritardoLog_ = 60000;
    void MisuraRitardoLog();
    // The variables and LastInput before a media of the last step, which the
    // game's end may keep from running; empty when none.
    std::vector<int32_t> varSenzaUltimo_;
    std::string lastInputSenzaUltimo_;
    // The media's Options in media.mcf before it.
    std::optional<std::map<int32_t, int32_t>> opzioniSenzaUltimo_;
    std::vector<std::string> boxAttesi_;
    std::string mcfPrima_;
    int escapeAttesi_ = 0;          // the media the player's Escape ended
    std::string oldSettingsPrima_;  // store\\Old_Settings.trg before the run
    // The next run, once the copy the run could not read is free: it gives
    // the settings of before the crash back; "" or the fault.
    std::string ProssimaRunOldSettings(const std::map<std::string, ValoreGrezzo>& registroPrima);
    FilePosati componentiFilmati_;  // the media player and codec files a movie asks for
    bool filmatoChiude_ = false;    // the movie's failure closed the game
};

std::string Sessione::Prepara() {
    RimuoviAlbero(trle_);
    if (!CreateDirectoryA(trle_.c_str(), nullptr)) return "cannot make " + trle_;
    OpzioniCartellaGioco& o = cartellaGioco_;
    o.scriptGioco = ScriptGiocoSessione(caso_, prefisso_);
    o.trigger = DescrizioneMcfSessione(caso_);
    // A splash drives the game's own screens only beside the game's window.
    o.condiviso = SessioneInFinestra(caso_);
    if (caso_.IgnoraCdTitoli) o.altreOpzioni |= 0x1;
    // Beside a windowed game a capture of the screen may find it black; the
    // witness sees it made and taken away all the same (CatturaFatta).
    if (o.condiviso) AttendiErrore("ERROR: Failed game screen capture", -1);
    for (int cd = 1; cd <= 40; ++cd)
        if (cd != 3) o.tracce.push_back(cd);
    o.tracce.push_back(CdPrimaTestimoneSessione);
    o.tracce.push_back(CdTestimoneSessione);
    std::string errore;
    if (!CostruisciCartellaGioco(trle_, opzioni_.Programmi, o, errore)) return errore;
    mcfPrima_ = LeggiFileProva(File("media.mcf"));
    bool ok = ScriviFileProva(File("script.dat"), ScriptDatAMano({"data\\title", "data\\level1", "data\\level2"},
                                                                 static_cast<uint8_t>(CdTitoliSessione)));
    ok = ok && ScriviFileProva(File("data\\level2.tr4"), "level two");
    ok = ok && PreparaCartellaIniziale();
    if (caso_.SlotTracciaRimasta >= 0) modello_.TracceSalvataggio(caso_.SlotTracciaRimasta, caso_.TracceRimaste);
    const char* const nomi[] = {"Var_A.txt", "Var_B.txt", "Var_C.txt", "Var_D.txt", "LastInput.txt"};
    for (size_t i = 0; i < 5; ++i)
        if (!caso_.SenzaFileVar[i]) ok = ok && ScriviFileProva(File(std::string("store\\") + nomi[i]), caso_.Var[i] + "\r\n");
    for (const auto& [nome, testo] : caso_.AvanziVar) ok = ok && ScriviFileProva(File("store\\" + nome), testo + "\r\n");
    // The monitor utility, for the media that hide the screen.
    CopyFileA((opzioni_.Programmi + "\\wizmo.exe").c_str(), File("wizmo.exe").c_str(), FALSE);
    if (!ok) return "cannot write the files of " + trle_;
    const std::string filmato = PreparaFilmato();
    if (!filmato.empty()) return filmato;
    for (size_t k = 0; k < caso_.Passi.size(); ++k) {
        HANDLE e = CreateEventA(nullptr, FALSE, FALSE, (prefisso_ + std::to_string(k)).c_str());
        HANDLE t = CreateEventA(nullptr, FALSE, FALSE, (prefisso_ + "t" + std::to_string(k)).c_str());
        HANDLE z = CreateEventA(nullptr, FALSE, FALSE, (prefisso_ + "z" + std::to_string(k)).c_str());
        if (e) eventi_.push_back(e);
        if (t) eventiTraccia_.push_back(t);
        if (z) eventiZona_.push_back(z);
        if (!e || !t || !z) return "cannot make the game's events";
        if (caso_.Passi[k].Tipo == Passo::TracciaAnello) {
            HANDLE y = CreateEventA(nullptr, FALSE, FALSE, (prefisso_ + "y" + std::to_string(k)).c_str());
            if (!y) return "cannot make the game's events";
            eventiInventario_[k] = y;
            const MediaAnelloAvviso* m = AnelloDelCd(caso_, caso_.Passi[k].Valore);
            if (m && m->Modo == ModoAnello::Trucco)
                for (size_t j = 0; j < std::size(LettereAnelloTrucco); ++j) {
                    HANDLE l = CreateEventA(nullptr, FALSE, FALSE, NomeEventoLettera(prefisso_, k, j).c_str());
                    if (!l) return "cannot make the game's events";
                    eventiLettere_[k].push_back(l);
                }
        }
        if (caso_.Passi[k].Tipo == Passo::TracciaTastiera) {
            HANDLE y = CreateEventA(nullptr, FALSE, FALSE, (prefisso_ + "y" + std::to_string(k)).c_str());
            HANDLE w = CreateEventA(nullptr, FALSE, FALSE, (prefisso_ + "w" + std::to_string(k)).c_str());
            if (y) eventiInventario_[k] = y;
            if (w) eventiDopo_[k] = w;
            if (!y || !w) return "cannot make the game's events";
        }
        if (caso_.Passi[k].Tipo != Passo::Digita) continue;
        const ParolaDigitata& p = caso_.Digitate[static_cast<size_t>(caso_.Passi[k].Valore)];
        for (size_t j = 0; j < p.Lettere.size(); ++j) {
            HANDLE l = CreateEventA(nullptr, FALSE, FALSE, NomeEventoLettera(prefisso_, k, j).c_str());
            if (!l) return "cannot make the game's events";
            eventiLettere_[k].push_back(l);
        }
    }
    return "";
}

bool Sessione::PreparaCartellaIniziale() {
    bool ok = true;
    for (const auto& [slot, dati] : FileSlotIniziali(caso_)) {
        ok = ok && ScriviFileProva(File("savegame." + std::to_string(slot)), dati);
        // The title of a file too short to hold one cannot be read: an
        // error line, which the start shows in a box too.
        if (dati.size() >= 77) continue;
        const std::string riga = "ERROR: savegame file savegame." + std::to_string(slot) + " is corrupted";
        AttendiErrore(riga, 0);
        boxAttesi_.push_back("\r\n" + riga);
    }
    if (AvvioPrevisto(caso_).Avviso) boxAttesi_.push_back(InizioAvvisoConservati);
    if (caso_.OldSettings) {
        ok = ok && ScriviFileProva(File("store\\Old_Settings.trg"), OldSettingsIniziale(caso_, OldSettingsDelRegistroDelGioco()));
        oldSettingsPrima_ = LeggiFileProva(File("store\\Old_Settings.trg"));
        bool errore = false;
        const std::string riga = RigaOldSettings(caso_, errore);
        // An error line at the start, before the game, is shown in a box too.
        if (errore) {
            AttendiErrore(riga, 0);
            boxAttesi_.push_back(riga);
        }
    }
    ok = ok && PreparaRestiIniziali();
    if (caso_.Marca.empty() && !caso_.Normalizzati) return ok;
    ok = ok && CreateDirectoryA(File("Old_Savegames").c_str(), nullptr);
    for (const auto& [slot, dati] : FileCopieIniziali(caso_))
        ok = ok && ScriviFileProva(File("Old_Savegames\\savegame." + std::to_string(slot)), dati);
    if (caso_.Marca.empty()) return ok;
    // The mark an hour old; the slots written before it two hours old, the
    // others now.
    ok = ok && ScriviFileProva(File("Old_Savegames\\Normalized.txt"), caso_.Marca) &&
         Retrodata(File("Old_Savegames\\Normalized.txt"), 60);
    for (const auto& [slot, dati] : FileSlotIniziali(caso_))
        if (!caso_.DopoLaMarca.count(slot)) ok = ok && Retrodata(File("savegame." + std::to_string(slot)), 120);
    return ok;
}

bool Sessione::PreparaRestiIniziali() {
    bool ok = true;
    for (const RestoIniziale& r : caso_.RestiIniziali) {
        if (r.InOld && !CreateDirectoryA(File("Old_Savegames").c_str(), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
        const std::string f = File((r.InOld ? "Old_Savegames\\" : "") + r.Nome);
        ok = ok && ScriviFileProva(f, r.Dati);
        if (!r.Tenuto || !ok) continue;
        // Shared with nobody: the start's read of it fails.
        restoTenuto_ = CreateFileA(f.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ok = restoTenuto_ != INVALID_HANDLE_VALUE;
    }
    if (!RestiConservati(caso_).empty()) boxAttesi_.push_back(InizioAvvisoResti);
    return ok;
}

std::string Sessione::ControllaRestiIniziali() {
    if (restoTenuto_ != INVALID_HANDLE_VALUE) CloseHandle(restoTenuto_);
    restoTenuto_ = INVALID_HANDLE_VALUE;
    std::string guasti;
    for (const RestoIniziale& r : caso_.RestiIniziali) {
        const std::string nome = (r.InOld ? "Old_Savegames\\" : "") + r.Nome;
        const bool presente = EsisteFileProva(File(nome));
        if (r.Esito == EsitoResto::Lasciato) {
            if (!presente || LeggiFileProva(File(nome)) != r.Dati) guasti += "  " + nome + " is not left as it was\n";
            continue;
        }
        if (presente) guasti += "  " + nome + " is left\n";
        if (r.Esito == EsitoResto::Tolto) continue;
        // Kept under a numbered name of its slot's.
        bool trovato = false;
        WIN32_FIND_DATAA dati;
        HANDLE h = FindFirstFileA(File("Old_Savegames\\savegame." + std::to_string(r.Slot) + ".*").c_str(), &dati);
        if (h != INVALID_HANDLE_VALUE) {
            do trovato = trovato || LeggiFileProva(File(std::string("Old_Savegames\\") + dati.cFileName)) == r.Dati;
            while (FindNextFileA(h, &dati));
            FindClose(h);
        }
        if (!trovato) guasti += "  no numbered copy of savegame." + std::to_string(r.Slot) + " holds what " + nome + " held\n";
    }
    return guasti.empty() ? "" : "after the start, what killed writes left:\n" + guasti;
}

std::string Sessione::ControllaBoxResti(const std::vector<BoxRegistrato>& boxes) const {
    const std::vector<const RestoIniziale*> conservati = RestiConservati(caso_);
    std::string testo;
    int quanti = 0;
    for (const BoxRegistrato& b : boxes)
        if (b.testo.rfind(InizioAvvisoResti, 0) == 0) {
            testo = b.testo;
            ++quanti;
        }
    if (quanti != (conservati.empty() ? 0 : 1))
        return "  the start showed " + std::to_string(quanti) + " boxes of what killed writes left, kept " +
               std::to_string(conservati.size()) + "\n";
    std::string guasti;
    for (const RestoIniziale* r : conservati) {
        // "<copy>: what <file> held", the copy holding its bytes.
        const size_t fine = testo.find(": what " + r->Nome + " held");
        const size_t inizio = fine == std::string::npos ? fine : testo.rfind("\r\n", fine);
        if (inizio == std::string::npos) {
            guasti += "  the start's box names no copy of " + r->Nome + "\n";
            continue;
        }
        const std::string copia = testo.substr(inizio + 2, fine - inizio - 2);
        if (LeggiFileProva(File("Old_Savegames\\" + copia)) != r->Dati)
            guasti += "  the start's box names " + copia + " for " + r->Nome + ", which holds something else\n";
    }
    return guasti;
}

std::string Sessione::ControllaRestoTenuto() const {
    std::string guasti;
    const std::string log = LeggiFileProva(File("store\\media_log.txt"));
    for (const RestoIniziale& r : caso_.RestiIniziali) {
        if (!r.Tenuto) continue;
        if (EsisteFileProva(File(r.Nome))) {
            if (LeggiFileProva(File(r.Nome)) != r.Dati) guasti += "  " + r.Nome + " holds something else\n";
            continue;
        }
        const std::string chiave = "\\" + r.Nome + " as ";
        const size_t i = log.find(chiave);
        if (i == std::string::npos || log.rfind("Kept ", i) == std::string::npos ||
            log.find('\n', log.rfind("Kept ", i)) < i) {
            guasti += "  " + r.Nome + " is gone with no line that kept it\n";
            continue;
        }
        const size_t da = i + chiave.size();
        std::string copia = log.substr(da, log.find_first_of("\r\n", da) - da);
        copia = copia.substr(copia.find_last_of('\\') + 1);
        if (LeggiFileProva(File("Old_Savegames\\" + copia)) != r.Dati)
            guasti += "  " + r.Nome + " was kept as " + copia + ", which Old_Savegames does not hold as it was\n";
    }
    return guasti;
}

std::vector<std::string> Sessione::FileConservati() const {
    std::vector<std::string> copie;
    WIN32_FIND_DATAA dati;
    for (const std::string& cartella : {trle_, File("Old_Savegames")}) {
        HANDLE h = FindFirstFileA((cartella + "\\*").c_str(), &dati);
        if (h == INVALID_HANDLE_VALUE) continue;
        do
            if (!(dati.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                copie.push_back(LeggiFileProva(cartella + "\\" + dati.cFileName));
        while (FindNextFileA(h, &dati));
        FindClose(h);
    }
    return copie;
}

std::string Sessione::ConservatiAllAvvio() const {
    const std::vector<std::string> copie = FileConservati();
    std::string persi;
    for (const std::string& d : AvvioPrevisto(caso_).DaConservare) {
        bool trovato = false;
        for (const std::string& c : copie) trovato = trovato || c == d;
        if (trovato) continue;
        const std::optional<Salvataggio> s = LeggiSalvataggio(d);
        persi += "  " + (s ? Descrivi(s) : std::to_string(d.size()) + " bytes") +
                 ", which the start of the run took out of the slots, is nowhere\n";
    }
    return persi;
}

std::map<std::string, std::string> Sessione::RestiDiScrittura() const {
    std::map<std::string, std::string> resti;
    WIN32_FIND_DATAA dati;
    for (const std::string cartella : {std::string(), std::string("Old_Savegames\\")}) {
        HANDLE h = FindFirstFileA(File(cartella + "*_savegame.*").c_str(), &dati);
        if (h == INVALID_HANDLE_VALUE) continue;
        do {
            const std::string nome = dati.cFileName;
            const size_t dopo = nome.find("_savegame.");
            const bool nostro = nome.rfind("backup_savegame.", 0) == 0 ||
                                (nome.rfind("_tem", 0) == 0 && nome.find_first_not_of("0123456789", 4) == dopo);
            if (nostro && !(dati.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                resti[cartella + nome] = LeggiFileProva(File(cartella + nome));
        } while (FindNextFileA(h, &dati));
        FindClose(h);
    }
    return resti;
}

std::string Sessione::DopoResti(const std::map<std::string, std::string>& resti,
                                const std::vector<BoxRegistrato>& boxes) const {
    std::string guasti;
    for (const auto& [nome, dati] : RestiDiScrittura())
        guasti += "  " + nome + " is beside the savegames after the start" +
                  (resti.count(nome) ? ", where the killed run left it\n" : "\n");
    const std::vector<std::string> copie = FileConservati();
    for (const auto& [nome, dati] : resti) {
        bool trovato = dati.size() != 15954;
        for (const std::string& c : copie) trovato = trovato || c == dati;
        if (!trovato) guasti += "  the savegame " + nome + " held, which the killed run left, is nowhere\n";
    }
    for (const BoxRegistrato& b : boxes) {
        if (b.testo.rfind(InizioAvvisoResti, 0) != 0 && b.testo.rfind(InizioAvvisoConservati, 0) != 0) continue;
        for (size_t i = b.testo.find("\r\n"); i != std::string::npos; i = b.testo.find("\r\n", i + 2)) {
            const size_t fine = b.testo.find(": ", i + 2);
            const std::string copia = fine == std::string::npos ? std::string() : b.testo.substr(i + 2, fine - i - 2);
            if (!EsisteFileProva(File("Old_Savegames\\" + copia)))
                guasti += "  the start's box names " + copia + ", which Old_Savegames lacks\n";
        }
    }
    return guasti;
}

std::string Sessione::ConfrontaSlot() const {
    std::string diversi;
    for (int n = 0; n < 15; ++n) {
        const std::string dati = LeggiFileProva(File("savegame." + std::to_string(n)));
        const bool presente = EsisteFileProva(File("savegame." + std::to_string(n)));
        const std::optional<Salvataggio> letto = presente ? LeggiSalvataggio(dati) : std::nullopt;
        const std::optional<Salvataggio>& atteso = modello_.Slot()[static_cast<size_t>(n)];
        if (presente && !letto) {
            diversi += "  savegame." + std::to_string(n) + " is no savegame (" + std::to_string(dati.size()) +
                       " bytes), the model has " + Descrivi(atteso) + "\n";
        } else if (letto != atteso) {
            diversi += "  savegame." + std::to_string(n) + " holds " + Descrivi(letto) + ", the model has " +
                       Descrivi(atteso) + "\n";
        } else if (letto && !SommaSalvataggioValida(dati)) {
            diversi += "  savegame." + std::to_string(n) + " " + Descrivi(letto) + " has a checksum that does not close\n";
        } else if (letto) {
            // The level's variables stamped in it, where the model knows them.
            const auto& stampa = modello_.Byte()[static_cast<size_t>(n)].Stampa;
            const std::array<int32_t, 6> v = VariabiliImmagine(dati);
            if (stampa && std::array<int32_t, 4>{v[0], v[1], v[2], v[3]} != *stampa)
                diversi += "  savegame." + std::to_string(n) + " " + Descrivi(letto) + " is stamped A=" + std::to_string(v[0]) +
                           " B=" + std::to_string(v[1]) + " C=" + std::to_string(v[2]) + " D=" + std::to_string(v[3]) +
                           ", the model has A=" + std::to_string((*stampa)[0]) + " B=" + std::to_string((*stampa)[1]) +
                           " C=" + std::to_string((*stampa)[2]) + " D=" + std::to_string((*stampa)[3]) + "\n";
        }
    }
    if (!diversi.empty()) return diversi;
    return ConfrontaByteSlot(caso_, modello_.Byte(), [&](int n) {
        const std::string f = File("savegame." + std::to_string(n));
        return EsisteFileProva(f) ? LeggiFileProva(f) : std::string();
    });
}

std::string Sessione::ControllaSlot(const std::string& quando) {
    std::string diversi;
    // The program writes after the game's step: its writes are waited for.
    AttendiCondizione(trle_, ludovane_.handle, AttesaPasso / 4, [&] { return (diversi = ConfrontaSlot()).empty(); });
    if (diversi.empty()) return "";
    return "the slots differ from the model " + quando + ":\n" + diversi;
}

std::string Sessione::SequenzaMedia(size_t k, int cd, const SequenzaAttesa* data, const std::string& dopo) {
    const SequenzaAttesa s = data ? *data : modello_.MediaDelCd(cd);
    if (s.Codice < 0) return "";
    modello_.InizioSequenza(s);
    const std::string media = "media " + std::to_string(s.Codice) + " on cd " + std::to_string(cd);
    std::vector<std::string> righe;
    long da = -1;
    const auto attendiRiga = [&](const std::string& inizio) {
        long trovata = -1;
        AttendiCondizione(trle_, ludovane_.handle, AttesaPasso, [&] {
            righe = LogGioco();
            // The program acts from the track's start on, while the game plays it.
            if (da < 0) da = !dopo.empty() ? IndiceRiga(righe, dopo) : k == 0 ? 0 : IndiceRipresa(righe, k - 1);
            return da >= 0 && (trovata = Cerca(righe, da, inizio)) >= 0;
        });
        return trovata;
    };
    if (s.Salva) {
        const long i = attendiRiga("savegame savegame.");
        if (i < 0) return "the " + media + " did not have the game save";
        int slot = -1, livello = -1;
        unsigned numero = 0;
        std::sscanf(righe[static_cast<size_t>(i)].c_str(), "savegame savegame.%d number %u level %d", &slot, &numero, &livello);
        const std::string guasto = modello_.Salvato(slot, numero, modello_.NuovoSlot(s));
        if (!guasto.empty()) return "in the " + media + ": " + guasto;
        modello_.SalvataggioDellaSequenza(slot);
        da = i + 1;
    }
    if (k + 1 == caso_.Passi.size()) {
        // The game ends after the last step: when it goes before the program
        // has seen the save of this sequence, the save fails and the media
        // never runs.
        AttendiErrore("ERROR: failed forcing save the game", static_cast<int>(k));
        varSenzaUltimo_.assign(modello_.Variabili().begin(), modello_.Variabili().end());
        varSenzaUltimo_.push_back(0);
        lastInputSenzaUltimo_ = modello_.LastInput();
        opzioniSenzaUltimo_ = modello_.OpzioniMcf();
        modello_.ByteIncerti();
    }
    modello_.EseguiMedia(s);
    if (modello_.IsFilmato(s.Codice)) {
        for (const MediaFilmato& f : caso_.Filmati) {
            if (f.Giocabile) continue;
            // Verified once, now opened by no codec: the media fails, and
            // closes the game where it asks for that.
            AttendiErrore(std::string("ERROR: loading movie: ") + NomeFilmatoSessione, static_cast<int>(k));
            filmatoChiude_ = (f.Options & 0x400000) != 0;
            // The end of such a run tells the player why the game was closed.
            if (filmatoChiude_)
                boxAttesi_.push_back("Tomb Raider game has been terminated because a special effect has been disturbed by user");
        }
        return "";
    }
    // A media that failed leaves the savegame as the game saved it: no load.
    const bool carica = s.Carica && !modello_.MediaFallito();
    if (carica && modello_.SlotPiuRecente() < 0) {
        // No savegame to load: the sequence says so and goes on.
        AttendiErrore("ERROR not found level.tr4 used by last savegame", static_cast<int>(k));
        AttendiErrore("ERROR: forcing load last savegame failed", static_cast<int>(k));
        AttendiErrore("ERROR: No savegame in trle folder", static_cast<int>(k));
    } else if (carica) {
        modello_.PrimaDelCaricamento(s);
        if (caso_.UccidiAllaStampa && modello_.Impostate()) {
            // Killed once the program has stamped what its media set into
            // the savegame the game is to load.
            const int recente = modello_.SlotPiuRecente();
            const std::string file = File("savegame." + std::to_string(recente));
            const std::array<int32_t, 4> attese = modello_.Variabili();
            if (!AttendiCondizione(trle_, ludovane_.handle, AttesaPasso, [&] {
                    const std::array<int32_t, 6> v = VariabiliImmagine(LeggiFileProva(file));
                    return std::array<int32_t, 4>{v[0], v[1], v[2], v[3]} == attese;
                }))
                return "the " + media + " never stamped what its media set into savegame." + std::to_string(recente) +
                       " before its load";
            return UccidiNellaSequenza(k, 5);
        }
        const long i = attendiRiga("loadgame");
        if (i < 0) return "the " + media + " did not have the game load its last savegame";
        if (righe[static_cast<size_t>(i)] == "loadgame-failed") return "the " + media + " had the game load with no savegame";
        int slot = -1, livello = -1;
        std::sscanf(righe[static_cast<size_t>(i)].c_str(), "loadgame savegame.%d level %d", &slot, &livello);
        da = i + 1;
        if (attendiRiga("loaded data\\") < 0) return "the game's load for the " + media + " did not end";
        // Read once the load has ended: the game writes its two lines one
        // after the other, and a read between them has only the first.
        std::array<int32_t, 6> v{};
        const long vars = Cerca(righe, i, "loadgame vars ");
        if (vars < 0) return "the game's load for the " + media + " named no variables";
        std::sscanf(righe[static_cast<size_t>(vars)].c_str(), "loadgame vars %d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3],
                    &v[4], &v[5]);
        const std::string guasto = modello_.SavegameCaricato(slot, livello, v, true);
        if (!guasto.empty()) return "in the " + media + ": " + guasto;
        // The game ends after the last step: when it goes before the program
        // has read the end of its load, the load fails, as the game's end
        // stops its check.
        if (k + 1 == caso_.Passi.size()) AttendiErrore("ERROR: forcing load last savegame failed", static_cast<int>(k));
    }
    modello_.FineSequenza(s);
    return "";
}

std::string Sessione::Passo(size_t k) {
    const PassoSessione& p = caso_.Passi[k];
    // A track with media stops the game once before the witness's track;
    // the cheat once after it.
    const bool testimone = (p.Tipo == Passo::Cd && TracciaConMedia(caso_, p.Valore)) || p.Tipo == Passo::Trucco ||
                           p.Tipo == Passo::TracciaLunga || p.Tipo == Passo::Digita || p.Tipo == Passo::TracciaBackup ||
                           p.Tipo == Passo::TracciaAvviso || p.Tipo == Passo::SplashGiocatore ||
                           p.Tipo == Passo::TracciaAnello || p.Tipo == Passo::TracciaTastiera ||
                           p.Tipo == Passo::RiscriviSlot;
    const std::string checkpoint = "checkpoint " + prefisso_ + (testimone ? "t" : "") + std::to_string(k);
    std::vector<std::string> righe;
    long fine = -1;
    // A traced save may close the game before it reaches the end of its step.
    const bool traccia = static_cast<int>(k) == caso_.PassoTraccia;
    const bool arrivato = AttendiCondizione(trle_, ludovane_.handle, AttesaPasso, [&] {
        righe = LogGioco();
        if ((fine = IndiceRiga(righe, checkpoint)) >= 0) return true;
        if (!traccia || ludovane_.Attendi(0) == -1) return false;
        fine = static_cast<long>(righe.size());
        return true;
    });
    if (!arrivato) {
        if (ludovane_.Attendi(0) != -1) return "Ludovane.exe ended before the step";
        return "the game did not reach the end of the step";
    }
    // What the game itself did in this step: from its going on after the
    // last checkpoint (what the program made it do there is that step's).
    std::string guasto;
    const long inizio = k == 0 ? 0 : IndiceRipresa(righe, k - 1);
    switch (p.Tipo) {
        case Passo::Titoli:
            modello_.Cd(CdTitoliSessione);
            modello_.LivelloCaricato(0);
            // The start is over once the game runs.
            if (k == 0) guasto = ControllaRestiIniziali();
            break;
        case Passo::NuovaPartita:
        case Passo::CambiaLivello:
        case Passo::NuovaPartitaDaiTitoli:
            modello_.LivelloCaricato(p.Valore);
            modello_.Cd(CdAvvioLivello(p.Valore));
            break;
        case Passo::Salva:
        case Passo::SalvaNuovoSlot: {
            const long i = Cerca(righe, inizio, "savegame savegame.");
            if (i < 0 || i > fine) return "the game did not save on the player's keys";
            int slot = -1, livello = -1;
            unsigned numero = 0;
            std::sscanf(righe[static_cast<size_t>(i)].c_str(), "savegame savegame.%d number %u level %d", &slot, &numero,
                        &livello);
            // Where saving is forbidden the guardian undoes it: the slots
            // after the step say whether it did.
            if (modello_.ZonaInVigore()) {
                guasto = modello_.SalvataggioVietato(slot, numero, p.Tipo == Passo::SalvaNuovoSlot);
                break;
            }
            guasto = modello_.Salvato(slot, numero, p.Tipo == Passo::SalvaNuovoSlot);
            if (guasto.empty() && traccia) {
                modello_.TracceSalvataggio(slot, caso_.Tracce);
                const ModelloSessione::TracceRilevate t = modello_.RilevaTracce();
                if (!t.Rimossi.empty()) return ChiusoDallaTraccia(k, t);
            }
            // The program stamps the level's variables into the player's save
            // once the game has told of it, which a load reads back: the game
            // goes on only then, or its load could read the slot unstamped.
            const std::string file = File("savegame." + std::to_string(slot));
            if (guasto.empty() &&
                !AttendiCondizione(trle_, ludovane_.handle, AttesaPasso / 4,
                                   [&] { return VariabiliImmagine(LeggiFileProva(file))[4] != 0; }))
                guasto = "the program did not stamp the level's variables into the player's savegame." +
                         std::to_string(slot);
            break;
        }
        case Passo::CaricaDaiTitoli:
        case Passo::Carica: {
            bool nessuno = false;
            guasto = CaricamentoGiocatore(righe, inizio, fine, "", nessuno);
            if (nessuno && modello_.SlotPiuRecente() >= 0) guasto = "the game found no savegame to load";
            break;
        }
        case Passo::Cd: {
            modello_.Cd(p.Valore);
            const int filmati = modello_.FilmatiEseguiti();
            // The player's Escape is held until the runner lets it go.
            EventoNominato escape(FilmatoConEscape(caso_, p.Valore) ? prefisso_ + "e" + std::to_string(k) : "");
            guasto = SequenzaMedia(k, p.Valore);
            // The player's Escape comes once the movie shows.
            if (guasto.empty() && modello_.FilmatiEseguiti() > filmati && FilmatoConEscape(caso_, p.Valore) &&
                !modello_.Filmato().SenzaCodec &&
                !AttendiCondizione(trle_, ludovane_.handle, AttesaPasso, [] {
                    HWND h = FindWindowA("LudovaneMovie", nullptr);
                    return h && IsWindowVisible(h);
                }))
                return "the movie on cd " + std::to_string(p.Valore) + " never showed its window";
            bool marcato = false;
            if (modello_.FilmatiEseguiti() > filmati && FilmatoConEscape(caso_, p.Valore) && !modello_.Filmato().SenzaCodec) {
                ++escapeAttesi_;
                // Let go once the movie has gone; the witness's capture
                // comes only after.
                SegnaCattura();
                marcato = true;
                SetEvent(eventiTraccia_[k]);
                AttendiCondizione(trle_, ludovane_.handle, AttesaPasso, [] {
                    HWND h = FindWindowA("LudovaneMovie", nullptr);
                    return !h || !IsWindowVisible(h);
                });
            }
            escape.Imposta();
            if (uccisoNellaSequenza_) return guasto;
            if (guasto.empty() && filmatoChiude_) {
                // The program closes the game and ends its run.
                SetEvent(eventiTraccia_[k]);
                if (!AttendiCondizione(trle_, ludovane_.handle, AttesaFine, [&] { return ludovane_.Attendi(0) != -1; }))
                    return "the game was not closed on the failed movie, which asks for that";
                giocoChiuso_ = true;
                return "";
            }
            if (!guasto.empty() || !testimone) break;
            // The witness: the program reaches the next track only once it
            // has done with this one, and its capture then is new.
            if (!marcato) SegnaCattura();
            SetEvent(eventiTraccia_[k]);
            const bool visto = AttendiCondizione(
                trle_, ludovane_.handle, AttesaPasso,
                [&] { return IndiceCheckpoint(LogGioco(), k) >= 0 && CatturaFatta(); }, true);
            if (!visto)
                return "the program never reached the witness's track after cd " + std::to_string(p.Valore) +
                       " (no new capture of the screen)";
            modello_.Cd(CdPrimaTestimoneSessione);
            modello_.Cd(CdTestimoneSessione);
            break;
        }
        case Passo::Inventario:
            break;
        case Passo::Trucco: {
            // The witness's capture, newer than the one of the step before:
            // the program has read the game's leaving any screen.
            if (!AttendiCondizione(
                    trle_, ludovane_.handle, AttesaPasso,
                    [&] { return CatturaFatta(); }, true))
                return "the program never reached the witness's track before the cheat (no new capture of the screen)";
            modello_.Cd(CdPrimaTestimoneSessione);
            modello_.Cd(CdTestimoneSessione);
            SetEvent(eventiTraccia_[k]);
            // The end of the step, or the end of the game the program closed.
            if (!AttendiCondizione(trle_, ludovane_.handle, AttesaPasso, [&] {
                    righe = LogGioco();
                    return IndiceCheckpoint(righe, k) >= 0 || Cerca(righe, inizio, "exit ") >= 0 ||
                           ludovane_.Attendi(0) != -1;
                }))
                return "the game did not reach the end of the step";
            int32_t notificaDozy = -1;
            if (!modello_.Trucco(notificaDozy)) {
                if (Cerca(righe, inizio, "exit ") >= 0 || ludovane_.Attendi(0) != -1)
                    return "the game was closed though no guardian watches DOZY";
                break;
            }
            // The hook, installed with the watch, captured the letters one by one.
            for (const char* t : {"D", "DO", "DOZ", "DOZY"}) cattureAttese_.push_back(t);
            // The program closes the game (ending its process, maybe before
            // the game has written its end) and then ends its run.
            if (!AttendiCondizione(trle_, ludovane_.handle, AttesaFine,
                                   [&] { return ludovane_.Attendi(0) != -1; }))
                return "the game was not closed on DOZY, which a guardian watches";
            giocoChiuso_ = true;
            {
                const std::string notifica = NotificaDelGuardiano(notificaDozy);
                if (!notifica.empty()) return "the game closed on DOZY:\n" + notifica;
            }
            return "";
        }
        case Passo::TracciaLunga:
            guasto = PassoTracciaLunga(k);
            break;
        case Passo::Digita:
            guasto = PassoDigita(k);
            if (giocoChiuso_) return guasto;
            break;
        case Passo::TracciaBackup:
            guasto = PassoBackupTrattenuto(k);
            if (uccisoNellaSequenza_) return guasto;
            break;
        case Passo::TracciaAvviso:
            guasto = PassoAvvisoConSeguito(k);
            if (uccisoNellaSequenza_) return guasto;
            break;
        case Passo::SplashGiocatore:
            guasto = PassoSplashGiocatore(k);
            if (uccisoNellaSequenza_) return guasto;
            break;
        case Passo::TracciaAnello:
            guasto = PassoAnelloAvviso(k);
            if (giocoChiuso_) return guasto;
            break;
        case Passo::TracciaTastiera:
            guasto = PassoTastiera(k);
            break;
        case Passo::RiscriviSlot: {
            // Once the program has read the savegames again for all the
            // game did before (the witness's capture, newer than the step
            // before's), behind the game's back: no save of the game's has
            // the cache read the slot again.
            if (!AttendiCondizione(trle_, ludovane_.handle, AttesaPasso, [&] { return CatturaFatta(); }, true))
                return "the program never reached the witness's track before the savegame was written again (no new "
                       "capture of the screen)";
            modello_.Cd(CdPrimaTestimoneSessione);
            modello_.Cd(CdTestimoneSessione);
            const auto s = caso_.Slot.find(p.Valore);
            if (s == caso_.Slot.end() ||
                !ScriviFileProva(File("savegame." + std::to_string(p.Valore)),
                                 ImmagineSalvataggio(s->second, caso_.VarSlot.at(p.Valore))))
                return "cannot write savegame." + std::to_string(p.Valore) + " again";
            modello_.TracceTolte(p.Valore);
            SetEvent(eventiTraccia_[k]);
            break;
        }
    }
    if (!guasto.empty()) return guasto;
    return ControllaSlot("after the step");
}

std::string Sessione::SalvataggioGiocatore(const std::vector<std::string>& righe, long i, bool nuovoSlot) {
    int slot = -1, livello = -1;
    unsigned numero = 0;
    std::sscanf(righe[static_cast<size_t>(i)].c_str(), "savegame savegame.%d number %u level %d", &slot, &numero, &livello);
    if (modello_.ZonaInVigore()) return modello_.SalvataggioVietato(slot, numero, nuovoSlot);
    std::string guasto = modello_.Salvato(slot, numero, nuovoSlot);
    // Stamped with the level's variables before the game goes on (a load
    // reads them back).
    const std::string file = File("savegame." + std::to_string(slot));
    if (guasto.empty() && !AttendiCondizione(trle_, ludovane_.handle, AttesaPasso / 4,
                                             [&] { return VariabiliImmagine(LeggiFileProva(file))[4] != 0; }))
        guasto = "the program did not stamp the level's variables into the player's savegame." + std::to_string(slot);
    return guasto;
}

std::string Sessione::CaricamentoGiocatore(const std::vector<std::string>& righe, long da, long fine,
                                           const std::string& quando, bool& nessuno) {
    nessuno = false;
    const long i = Cerca(righe, da, "loadgame");
    if (i < 0 || (fine >= 0 && i > fine)) return "the game did not load on the player's keys" + quando;
    if (righe[static_cast<size_t>(i)] == "loadgame-failed") {
        nessuno = true;
        return "";
    }
    int slot = -1, livello = -1;
    std::sscanf(righe[static_cast<size_t>(i)].c_str(), "loadgame savegame.%d level %d", &slot, &livello);
    std::array<int32_t, 6> v{};
    const long vars = Cerca(righe, i, "loadgame vars ");
    if (vars < 0 || (fine >= 0 && vars > fine)) return "the game's load on the player's keys" + quando + " named no variables";
    std::sscanf(righe[static_cast<size_t>(vars)].c_str(), "loadgame vars %d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3],
                &v[4], &v[5]);
    return modello_.SavegameCaricato(slot, livello, v, false);
}

// A track whose media lasts while it sounds. A zone's: the track fires the
// guardian, which forbids saving until another track starts; the player
// saves meanwhile, and the witness's track ends the zone. An alert's: the
// player saves while it shows and loads that save, which resumes the
// alert's track and the alert; the witness's track after the wait ends it.
std::string Sessione::PassoTracciaLunga(size_t k) {
    const int cd = caso_.Passi[k].Valore;
    const MediaZona* zona = ZonaDellaTraccia(caso_, cd);
    const std::string ripresa = "event " + prefisso_ + "t" + std::to_string(k);
    std::vector<std::string> righe;
    modello_.Cd(cd);
    if (zona) {
        modello_.TracciaZona(cd);
        if (modello_.ZonaInVigore()) {
            // The program's log says the zone has begun before the player saves.
            const auto avvii = [&] {
                int n = 0;
                for (const std::string& r : TestiRigheLog(LeggiFileProva(File("store\\media_log.txt"))))
                    if (r == "ChangeStopSave=True") ++n;
                return n;
            };
            if (!AttendiCondizione(File("store"), ludovane_.handle, AttesaPasso,
                                   [&] { return avvii() >= modello_.AvviiZona(); }))
                return "the program did not forbid saving while the zone's track sounds (its log has " +
                       std::to_string(avvii()) + " \"ChangeStopSave=True\", the model " +
                       std::to_string(modello_.AvviiZona()) + ")";
        }
        SetEvent(eventiTraccia_[k]);
        const std::string fermata = "checkpoint " + prefisso_ + "z" + std::to_string(k);
        if (!AttendiCondizione(trle_, ludovane_.handle, AttesaPasso,
                               [&] { return IndiceRiga(righe = LogGioco(), fermata) >= 0; }))
            return "the game did not reach the end of its save on the zone's track";
        const long i = Cerca(righe, IndiceRiga(righe, ripresa), "savegame savegame.");
        if (i < 0 || i > IndiceRiga(righe, fermata)) return "the game did not save on the player's keys";
        std::string guasto = SalvataggioGiocatore(righe, i, zona->NuovoSlot);
        if (guasto.empty()) guasto = ControllaSlot("after the save on the zone's track");
        if (!guasto.empty()) return guasto;
        SegnaCattura();
        SetEvent(eventiZona_[k]);
    } else {
        // The save while the alert shows.
        righe = LogGioco();
        const long i = Cerca(righe, k == 0 ? 0 : IndiceRipresa(righe, k - 1), "savegame savegame.");
        if (i < 0 || i > IndiceRiga(righe, "checkpoint " + prefisso_ + "t" + std::to_string(k)))
            return "the game did not save on the player's keys while the alert showed";
        std::string guasto = SalvataggioGiocatore(righe, i, false);
        if (guasto.empty()) guasto = ControllaSlot("after the save while the alert showed");
        if (!guasto.empty()) return guasto;
        SetEvent(eventiTraccia_[k]);
    }
    // The witness's capture, newer than the one before: the program is done
    // with the track's media.
    if (!AttendiCondizione(
            trle_, ludovane_.handle, AttesaPasso + 60000,
            [&] { return IndiceCheckpoint(righe = LogGioco(), k) >= 0 && CatturaFatta(); }, true))
        return "the program never reached the witness's track after the lasting cd " + std::to_string(cd) +
               " (no new capture of the screen)";
    if (!zona) {
        // The player's load of that save.
        bool nessuno = false;
        const std::string guasto = CaricamentoGiocatore(righe, IndiceRiga(righe, ripresa), -1, " after the alert", nessuno);
        if (nessuno) return "the game found no savegame to load after the alert";
        if (!guasto.empty()) return guasto;
    }
    modello_.Cd(CdPrimaTestimoneSessione);
    modello_.Cd(CdTestimoneSessione);
    return "";
}

std::string Sessione::UccidiNellaSequenza(size_t k, int evento) {
    ludovane_.Termina();
    uccisoNellaSequenza_ = true;
    (void)k;
    (void)evento;
    return "";
}

std::string Sessione::UccidiNelRipristino(size_t k, bool slotGiocatore, DWORD attesa, const SequenzaAttesa& s,
                                          const SlotModello& backup, int giocatore) {
    const auto presente = [](const SlotModello& slot, int n) { return n >= 0 && n < 15 && slot[static_cast<size_t>(n)]; };
    // The restore writes the backup's slots in their order, then deletes
    // the others, each kept first in Old_Savegames.
    int tenuto = slotGiocatore && presente(backup, giocatore) ? giocatore : -1;
    for (int n = 0; n < 15 && tenuto < 0; ++n)
        if (presente(backup, n)) tenuto = n;
    const bool scritto = tenuto >= 0;
    for (int n = 0; n < 15 && tenuto < 0; ++n)
        if (presente(modello_.Slot(), n)) tenuto = n;
    if (tenuto < 0) return "the backup's restore has no slot to write or delete";
    const std::string nome = "savegame." + std::to_string(tenuto);
    const std::string prima = LeggiFileProva(File(nome));
    CambiCartella cambi(trle_, true);
    // Held as the game holds a slot it has just read: the restore may read
    // it, but neither replace nor delete it until it lets go.
    HANDLE h = CreateFileA(File(nome).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE || !cambi.Pronta()) {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        return "cannot hold " + nome + " for the kill inside the restore";
    }
    SetEvent(eventiZona_[k]);
    // The first try: the new file beside the slot, or the copy kept before
    // the slot is deleted, which takes its numbered name.
    const std::string temporaneo = "_tem_" + nome, copie = "Old_Savegames\\" + nome + ".";
    const bool visto = cambi.Attendi(
        [&](DWORD azione, const std::string& f) {
            if (scritto) return azione == FILE_ACTION_ADDED && lstrcmpiA(f.c_str(), temporaneo.c_str()) == 0;
            return azione == FILE_ACTION_RENAMED_NEW_NAME && f.size() > copie.size() &&
                   CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, f.c_str(), static_cast<int>(copie.size()),
                                  copie.c_str(), static_cast<int>(copie.size())) == CSTR_EQUAL;
        },
        ludovane_.handle, attesa);
    ludovane_.Termina();
    uccisoNellaSequenza_ = true;
    const std::string marca = SenzaFineRiga(LeggiFileProva(File("Old_Savegames\\Normalized.txt")));
    const std::string dopo = LeggiFileProva(File(nome));
    CloseHandle(h);
    const std::string dove = std::string("the restore's ") + (scritto ? "write" : "deletion") + " of the held " + nome;
    if (!visto) return dove + " never began";
    // Inside the restore: begun, its mark as the backup wrote it, the held
    // slot as it was (the restore gives a held slot up after its bound).
    if (marca != "1") return "killed in " + dove + ", the mark holds \"" + marca + "\": the kill came after the restore";
    if (dopo != prima) return "killed in " + dove + ", which had changed it: the kill came after the restore's try";
    // The next start puts the backup back as the restore was to, and keeps
    // what the player saved meanwhile.
    const size_t conservati = modello_.DaConservare().size();
    modello_.FineSequenza(s);
    nominatiAllAvvio_.assign(modello_.DaConservare().begin() + static_cast<long>(conservati), modello_.DaConservare().end());
    uccisoNelRipristino_ = true;
    return "";
}

std::string Sessione::DopoRipristinoInterrotto(const std::vector<BoxRegistrato>& boxes) const {
    std::string guasti;
    const std::string slot = ConfrontaSlot();
    if (!slot.empty()) guasti += "  the slots differ from the model after the start:\n" + slot;
    if (EsisteFileProva(File("Old_Savegames\\Normalized.txt"))) guasti += "  Old_Savegames\\Normalized.txt is left\n";
    // Each line of the start's box after the first names a file of
    // Old_Savegames, before ": ".
    std::vector<std::string> nominati;
    for (const BoxRegistrato& b : boxes) {
        if (b.testo.rfind(InizioAvvisoConservati, 0) != 0) continue;
        for (size_t i = b.testo.find("\r\n"); i != std::string::npos; i = b.testo.find("\r\n", i + 2)) {
            const size_t fine = b.testo.find(": ", i + 2);
            if (fine != std::string::npos)
                nominati.push_back(LeggiFileProva(File("Old_Savegames\\" + b.testo.substr(i + 2, fine - i - 2))));
        }
    }
    for (const Salvataggio& s : nominatiAllAvvio_) {
        bool nominato = false;
        for (const std::string& d : nominati) nominato = nominato || LeggiSalvataggio(d) == s;
        if (!nominato) guasti += "  the start's box names no copy of " + Descrivi(s) + ", which it took out of its slot\n";
    }
    return guasti;
}

// A check media that backs the savegames up, saves and performs an alert:
// the game is let go while the alert shows and the backup is held, the
// player saves or loads, and the restore at the alert's end keeps his
// save in its slot or as a copy. A kill on one of the sequence's file
// events leaves the next run to find every savegame.
std::string Sessione::PassoBackupTrattenuto(size_t k) {
    const int cd = caso_.Passi[k].Valore;
    const MediaBackupTrattenuto* m = nullptr;
    for (const MediaBackupTrattenuto& b : caso_.BackupTrattenuti)
        if (b.Cd == cd) m = &b;
    if (!m) return "the case has no held backup on cd " + std::to_string(cd);
    const std::string media = "check media " + std::to_string(m->Codice) + " on cd " + std::to_string(cd);
    const std::string marca = File("Old_Savegames\\Normalized.txt");
    std::vector<std::string> righe = LogGioco();
    const long inizio = k == 0 ? 0 : IndiceRipresa(righe, k - 1);
    const auto leggiSalvataggio = [&](long i, int& slot, unsigned& numero) {
        int livello = -1;
        std::sscanf(righe[static_cast<size_t>(i)].c_str(), "savegame savegame.%d number %u level %d", &slot, &numero,
                    &livello);
    };
    modello_.Cd(cd);
    const SequenzaAttesa s = modello_.MediaDelCd(cd);
    // What the backup holds.
    const SlotModello backup = modello_.Slot();
    if (s.Codice >= 0) {
        modello_.InizioSequenza(s);
        if (m->Uccidi == 1) {
            if (!AttendiCondizione(trle_, ludovane_.handle, AttesaPasso, [&] { return EsisteFileProva(marca); }, true))
                return "the " + media + " wrote no backup mark";
            return UccidiNellaSequenza(k, 1);
        }
        long i = -1;
        if (!AttendiCondizione(trle_, ludovane_.handle, AttesaPasso,
                               [&] { return (i = Cerca(righe = LogGioco(), inizio, "savegame savegame.")) >= 0; }))
            return "the " + media + " did not have the game save";
        int slot = -1;
        unsigned numero = 0;
        leggiSalvataggio(i, slot, numero);
        std::string guasto = modello_.Salvato(slot, numero, false);
        if (!guasto.empty()) return "in the " + media + ": " + guasto;
        modello_.SalvataggioDellaSequenza(slot);
        if (m->Uccidi == 2) return UccidiNellaSequenza(k, 2);
        guasto = ControllaSlot("after the " + media + "'s save");
        if (!guasto.empty()) return guasto;
    }
    // The player acts while the alert shows.
    SetEvent(eventiTraccia_[k]);
    const std::string ripresa = "event " + prefisso_ + "t" + std::to_string(k);
    const std::string fermata = "checkpoint " + prefisso_ + "z" + std::to_string(k);
    if (!AttendiCondizione(trle_, ludovane_.handle, AttesaPasso, [&] { return IndiceRiga(righe = LogGioco(), fermata) >= 0; }))
        return "the game did not reach the end of the player's act while the " + media + " held its backup";
    const long fine = IndiceRiga(righe, fermata);
    std::string guasto;
    int slotGiocatore = -1;
    if (m->Azione == 2) {
        bool nessuno = false;
        guasto = CaricamentoGiocatore(righe, IndiceRiga(righe, ripresa), fine, " while the backup was held", nessuno);
        if (nessuno) return "the game found no savegame to load while the backup was held";
        // The load aborts the alert and with it the sequence, whose end
        // puts the backup back.
        modello_.FineSequenza(s);
    } else {
        const long i = Cerca(righe, IndiceRiga(righe, ripresa), "savegame savegame.");
        if (i < 0 || i > fine) return "the game did not save on the player's keys while the backup was held";
        int slot = -1;
        unsigned numero = 0;
        leggiSalvataggio(i, slot, numero);
        guasto = modello_.Salvato(slot, numero, m->Azione == 1);
        slotGiocatore = slot;
        if (guasto.empty() && s.Codice >= 0 && m->Uccidi == 3) return UccidiNellaSequenza(k, 3);
    }
    if (guasto.empty()) guasto = ControllaSlot("after the player's act while the backup was held");
    if (!guasto.empty()) return guasto;
    if (s.Codice >= 0 && m->Uccidi == 6)
        return UccidiNelRipristino(k, m->SlotGiocatore, AttesaPasso + static_cast<DWORD>(m->Durata) * 1000, s, backup,
                                   slotGiocatore);
    SegnaCattura();
    SetEvent(eventiZona_[k]);
    if (s.Codice >= 0 && m->Uccidi == 4) {
        if (!AttendiCondizione(File("Old_Savegames"), ludovane_.handle, AttesaPasso + m->Durata * 1000,
                               [&] { return !EsisteFileProva(marca); }))
            return "the " + media + " never put its backup back (its mark stays)";
        modello_.FineSequenza(s);
        return UccidiNellaSequenza(k, 4);
    }
    // The witness's capture, newer than the one before: the program is done
    // with the sequence, its alert and its restore.
    if (!AttendiCondizione(
            trle_, ludovane_.handle, AttesaPasso + m->Durata * 1000,
            [&] { return IndiceCheckpoint(LogGioco(), k) >= 0 && CatturaFatta(); }, true))
        return "the program never reached the witness's track after the " + media +
               " (no new capture of the screen)";
    modello_.FineSequenza(s);
    modello_.Cd(CdPrimaTestimoneSessione);
    modello_.Cd(CdTestimoneSessione);
    return PersiAlRestore(media);
}

// A check media that backs the savegames up, saves and performs an alert
// with follow-ups: the player acts while it runs; its end performs the
// follow-up its reason names, which may change the variables and have the
// game load the newest savegame, and the sequence's end puts the backup
// back, keeping the player's save. A kill on one of the sequence's file
// events leaves the next run to find every savegame.
std::string Sessione::PassoAvvisoConSeguito(size_t k) {
    const int cd = caso_.Passi[k].Valore;
    const MediaAvvisoSeguito* m = AvvisoConSeguitoDelCd(caso_, cd);
    if (!m) return "the case has no alert with follow-ups on cd " + std::to_string(cd);
    const std::string media = "check media " + std::to_string(m->Codice) + " on cd " + std::to_string(cd);
    const std::string marca = File("Old_Savegames\\Normalized.txt");
    const std::string richiesta = "Required to perform media code=";
    const auto seguitiEseguiti = [&] {
        std::vector<std::string> r;
        for (const std::string& t : TestiRigheLog(LeggiFileProva(File("store\\media_log.txt"))))
            if (t.rfind(richiesta, 0) == 0) r.push_back(t.substr(richiesta.size()));
        return r;
    };
    // The follow-ups of the run so far: this step's come after them.
    const size_t seguitiPrima = seguitiEseguiti().size();
    std::vector<std::string> righe = LogGioco();
    const long inizio = k == 0 ? 0 : IndiceRipresa(righe, k - 1);
    const auto leggiSalvataggio = [&](long i, int& slot, unsigned& numero) {
        int livello = -1;
        std::sscanf(righe[static_cast<size_t>(i)].c_str(), "savegame savegame.%d number %u level %d", &slot, &numero,
                    &livello);
    };
    const auto restoreFinito = [&](DWORD ms) {
        return AttendiCondizione(trle_, ludovane_.handle, ms, [&] { return !EsisteFileProva(marca); }, true);
    };
    modello_.Cd(cd);
    const SequenzaAttesa s = modello_.MediaDelCd(cd);
    const FineAvvisoSeguito fine = FineDellAvviso(*m);
    const DWORD durata = static_cast<DWORD>(DurataDellAvviso(*m)) * 1000;
    bool sequenzaFinita = s.Codice < 0;
    std::string guasto;
    // What the backup holds.
    const SlotModello backup = modello_.Slot();
    if (s.Codice >= 0) {
        modello_.InizioSequenza(s);
        if (m->Uccidi == 1) {
            if (!AttendiCondizione(trle_, ludovane_.handle, AttesaPasso, [&] { return EsisteFileProva(marca); }, true))
                return "the " + media + " wrote no backup mark";
            return UccidiNellaSequenza(k, 1);
        }
        long i = -1;
        if (!AttendiCondizione(trle_, ludovane_.handle, AttesaPasso,
                               [&] { return (i = Cerca(righe = LogGioco(), inizio, "savegame savegame.")) >= 0; }))
            return "the " + media + " did not have the game save";
        int slot = -1;
        unsigned numero = 0;
        leggiSalvataggio(i, slot, numero);
        guasto = modello_.Salvato(slot, numero, false);
        if (!guasto.empty()) return "in the " + media + ": " + guasto;
        modello_.SalvataggioDellaSequenza(slot);
        if (m->Uccidi == 2) return UccidiNellaSequenza(k, 2);
        guasto = ControllaSlot("after the " + media + "'s save");
        if (!guasto.empty()) return guasto;
        if (fine == FineAvvisoSeguito::Rifiutato) {
            // Refused at once: the sequence ends and puts its backup back
            // before the game goes on.
            AttendiErrore(RigaBarraRifiutata, static_cast<int>(k));
            if (!restoreFinito(AttesaPasso)) return "the " + media + " never put its backup back after its alert was refused";
            modello_.FineSequenza(s);
            sequenzaFinita = true;
            if (m->Uccidi == 4) return UccidiNellaSequenza(k, 4);
            guasto = ControllaSlot("after the " + media + "'s restore, its alert refused");
            if (!guasto.empty()) return guasto;
        }
    }
    // The player acts while the alert runs.
    SetEvent(eventiTraccia_[k]);
    const std::string ripresa = "event " + prefisso_ + "t" + std::to_string(k);
    const std::string fermata = "checkpoint " + prefisso_ + "z" + std::to_string(k);
    if (!AttendiCondizione(trle_, ludovane_.handle, AttesaPasso, [&] { return IndiceRiga(righe = LogGioco(), fermata) >= 0; }))
        return "the game did not reach the end of the player's act while the " + media + "'s alert ran";
    const long fineAtto = IndiceRiga(righe, fermata);
    int slotGiocatore = -1;
    if (m->Azione == 2) {
        bool nessuno = false;
        guasto = CaricamentoGiocatore(righe, IndiceRiga(righe, ripresa), fineAtto, " while the alert ran", nessuno);
        if (nessuno && modello_.SlotPiuRecente() >= 0) return "the game found no savegame to load while the alert ran";
        // The load aborts the alert, which performs no follow-up, and with
        // it the sequence, whose end puts the backup back.
        if (!sequenzaFinita) modello_.FineSequenza(s);
        sequenzaFinita = true;
    } else if (m->Azione != 3) {
        const long i = Cerca(righe, IndiceRiga(righe, ripresa), "savegame savegame.");
        if (i < 0 || i > fineAtto) return "the game did not save on the player's keys while the alert ran";
        int slot = -1;
        unsigned numero = 0;
        leggiSalvataggio(i, slot, numero);
        guasto = modello_.Salvato(slot, numero, m->Azione == 1);
        slotGiocatore = slot;
        if (guasto.empty() && !sequenzaFinita && m->Uccidi == 3) return UccidiNellaSequenza(k, 3);
    }
    if (guasto.empty()) guasto = ControllaSlot("after the player's act while the alert ran");
    if (!guasto.empty()) return guasto;
    // The alert's end (its time, or the break track the game plays once let
    // go) performs no follow-up here: the restore comes next.
    if (!sequenzaFinita && m->Uccidi == 6) {
        if (m->Flags & 0x200) modello_.Cd(m->CdInterruzione);
        return UccidiNelRipristino(k, m->SlotGiocatore, AttesaPasso + durata, s, backup, slotGiocatore);
    }
    SegnaCattura();
    SetEvent(eventiZona_[k]);
    if (m->Flags & 0x200) modello_.Cd(m->CdInterruzione);

    // The follow-up its end performs.
    const int32_t seguito = sequenzaFinita ? -1 : SeguitoDellAvviso(*m);
    bool carica = false;
    if (seguito >= 0) {
        SequenzaAttesa f;
        f.Codice = f.Ramo = seguito;
        modello_.EseguiMedia(f);
        carica = SeguitoCarica(caso_, seguito);
    }
    const std::string nomeSeguito = "the follow-up " + std::to_string(seguito) + " of the " + media;
    if (carica && modello_.Impostate() && m->Uccidi == 5) {
        // Killed once the program has stamped what the follow-up set into
        // the savegame the game is to load.
        const int recente = modello_.SlotPiuRecente();
        const std::string file = File("savegame." + std::to_string(recente));
        const std::array<int32_t, 4> attese = modello_.Variabili();
        if (!AttendiCondizione(trle_, ludovane_.handle, AttesaPasso + durata, [&] {
                const std::array<int32_t, 6> v = VariabiliImmagine(LeggiFileProva(file));
                return std::array<int32_t, 4>{v[0], v[1], v[2], v[3]} == attese;
            }))
            return nomeSeguito + " never stamped what it set into savegame." + std::to_string(recente) + " before its load";
        return UccidiNellaSequenza(k, 5);
    }
    // The load at the end of the sequence, after the alert's end and before its restore.
    const auto caricamentoDelSeguito = [&]() -> std::string {
        long i = -1, vars = -1;
        const bool finito = AttendiCondizione(trle_, ludovane_.handle, AttesaPasso, [&] {
            righe = LogGioco();
            i = Cerca(righe, IndiceRiga(righe, "event " + prefisso_ + "z" + std::to_string(k)), "loadgame");
            if (i < 0) return false;
            if (righe[static_cast<size_t>(i)] == "loadgame-failed") return true;
            vars = Cerca(righe, i, "loadgame vars ");
            return vars >= 0 && Cerca(righe, i, "loaded data\\") >= 0;
        });
        if (!finito) return nomeSeguito + " did not have the game load the newest savegame";
        if (righe[static_cast<size_t>(i)] == "loadgame-failed") return nomeSeguito + " had the game load with no savegame";
        int slot = -1, livello = -1;
        std::sscanf(righe[static_cast<size_t>(i)].c_str(), "loadgame savegame.%d level %d", &slot, &livello);
        std::array<int32_t, 6> v{};
        std::sscanf(righe[static_cast<size_t>(vars)].c_str(), "loadgame vars %d %d %d %d %d %d", &v[0], &v[1], &v[2],
                    &v[3], &v[4], &v[5]);
        const std::string g = modello_.SavegameCaricato(slot, livello, v, true);
        return g.empty() ? "" : "in " + nomeSeguito + "'s load: " + g;
    };
    if (!sequenzaFinita && m->Uccidi == 4) {
        if (!restoreFinito(AttesaPasso + durata)) return "the " + media + " never put its backup back (its mark stays)";
        if (carica && !(guasto = caricamentoDelSeguito()).empty()) return guasto;
        modello_.FineSequenza(s);
        return UccidiNellaSequenza(k, 4);
    }
    // The witness's capture, newer than the one before: the program is done
    // with the sequence, its alert, its follow-up and its restore.
    if (!AttendiCondizione(
            trle_, ludovane_.handle, AttesaPasso + durata,
            [&] { return IndiceCheckpoint(LogGioco(), k) >= 0 && CatturaFatta(); }, true))
        return "the program never reached the witness's track after the " + media + " (no new capture of the screen)";
    if (carica && !(guasto = caricamentoDelSeguito()).empty()) return guasto;
    if (!sequenzaFinita) modello_.FineSequenza(s);
    modello_.Cd(CdPrimaTestimoneSessione);
    modello_.Cd(CdTestimoneSessione);
    // The follow-up the program asked for, as the alert's end names it.
    std::vector<std::string> eseguiti;
    AttendiCondizione(File("store"), ludovane_.handle, seguito >= 0 ? AttesaPasso / 4 : 0, [&] {
        eseguiti = seguitiEseguiti();
        return eseguiti.size() > seguitiPrima;
    });
    eseguiti.erase(eseguiti.begin(), eseguiti.begin() + static_cast<long>(std::min(seguitiPrima, eseguiti.size())));
    const std::vector<std::string> attesi =
        seguito >= 0 ? std::vector<std::string>{std::to_string(seguito)} : std::vector<std::string>{};
    if (eseguiti != attesi) {
        std::string d;
        for (const std::string& e : eseguiti) d += " " + e;
        return "the alert of the " + media + " had the program perform media" + (d.empty() ? " none" : d) +
               " at its end, the model " + (seguito >= 0 ? std::to_string(seguito) : std::string("none"));
    }
    return PersiAlRestore(media);
}

// An author's loop: an alert whose end media is itself. The player plays
// another track once the loop has begun; the loop ends at the round in
// progress with its warning, not 64 rounds later, and the tick then
// performs that track's media as the model has them. Or the player opens
// the inventory first, where the loop ends and the tick's watch takes over,
// and plays the track once he has left it.
std::string Sessione::PassoAnelloAvviso(size_t k) {
    const int cd = caso_.Passi[k].Valore;
    const MediaAnelloAvviso* m = AnelloDelCd(caso_, cd);
    if (!m) return "the case has no looping alert on cd " + std::to_string(cd);
    const std::string media = (m->Modo == ModoAnello::Abilitato ? "check " : "alert ") + std::to_string(m->Codice) +
                              " on cd " + std::to_string(cd);
    const std::string giro = "Perform media with code = " + std::to_string(m->Codice);
    std::vector<std::string> log;
    const auto conta = [&](const std::string& riga) {
        long n = 0;
        for (const std::string& r : log) n += r == riga;
        return n;
    };
    if (m->Modo == ModoAnello::Trucco) return PassoAnelloTrucco(k, *m);
    modello_.Cd(cd);
    const bool sullaTraccia = AnelloFinisceSullaTraccia(*m);
    // A check's loop that nothing ends runs to the dispatcher's bound in
    // about a second, and then the program writes no line that would bring
    // its buffered ones to the file: the player plays the new track at
    // once, which the logger hands over after the loop's track. Either the
    // look ends the loop for it or the bound came first (ControllaAnello).
    const bool subito = m->Modo == ModoAnello::Abilitato && !sullaTraccia;
    if (subito) AttendiErrore(RigaLimiteAnello(*m), static_cast<int>(k));
    // Its first round has begun: the line of its start, or of a later round.
    if (!subito && !AttendiCondizione(File("store"), ludovane_.handle, AttesaPasso, [&] {
            log = TestiRigheLog(LeggiFileProva(File("store\\media_log.txt")));
            return conta("ShowMedia() for media code = " + std::to_string(m->Codice)) + conta(giro) > 0;
        }))
        return "the " + media + " never started";
    if (m->Modo != ModoAnello::Abilitato)
        for (const std::string& r : log)
            if (r.rfind(InizioFineAnello, 0) == 0)
                return "the loop of the " + media + " ended before the player played another track: " + r;
    // The player plays the new track while it loops. The round in progress
    // ends within its time, and the tick's next pass has the game save for
    // the new track's media: three rounds and a margin. A loop nobody cuts
    // runs 64 rounds.
    const DWORD limite = static_cast<DWORD>(m->Durata) * 3000 + 20000;
    if (sullaTraccia) {
        // The switch enabled an alert of the loop's track before the loop
        // began, and an alert lasting while it sounds is bound to that
        // track: every pass chooses its triggers again (and says so, which
        // brings the log to the file), so the look before the check's second
        // round ends the loop for that alert, and the tick's next pass shows
        // it. Only then does the player play the new track.
        const DWORD inizio = GetTickCount();
        long fine = -1;
        AttendiCondizione(File("store"), ludovane_.handle, AttesaPasso, [&] {
            log = TestiRigheLog(LeggiFileProva(File("store\\media_log.txt")));
            for (size_t i = 0; i < log.size() && fine < 0; ++i)
                if (log[i].rfind(InizioFineAnello, 0) == 0 || log[i] == RigaLimiteAnello(*m)) fine = static_cast<long>(i);
            return fine >= 0;
        });
        const std::string abilitato = "alert " + std::to_string(m->CodiceAbilitato) + " of its track";
        if (fine < 0)
            return "the loop of the " + media + " went on: no \"" + RigaFineAnello(*m) + "\" within " +
                   std::to_string(AttesaPasso / 1000) + " s (" + std::to_string(conta(giro)) + " rounds in the log so far)";
        const std::string riga = log[static_cast<size_t>(fine)];
        if (riga != RigaFineAnello(*m))
            return "the loop of the " + media + " after the switch " + std::to_string(m->CodiceSwitch) + " enabled the " +
                   abilitato + ", which an alert lasting while it sounds is bound to, ended with \"" + riga + "\", not \"" +
                   RigaFineAnello(*m) + "\" (" + std::to_string(conta(giro)) + " rounds)";
        durataAnello_ = GetTickCount() - inizio;
        const std::string mostra = "ShowMedia() for media code = " + std::to_string(m->CodiceAbilitato);
        if (!AttendiCondizione(File("store"), ludovane_.handle, AttesaPasso, [&] {
                log = TestiRigheLog(LeggiFileProva(File("store\\media_log.txt")));
                for (size_t i = static_cast<size_t>(fine) + 1; i < log.size(); ++i)
                    if (log[i] == mostra) return true;
                return false;
            }))
            return "the tick never showed the " + abilitato + " after the loop of the " + media + " ended for it (no \"" +
                   mostra + "\" after \"" + riga + "\")";
    }
    DWORD nuovo = GetTickCount();
    SetEvent(eventiTraccia_[k]);
    std::string ripresa = "event " + prefisso_ + "t" + std::to_string(k);
    if (m->Modo == ModoAnello::Inventario) {
        // The player opens the inventory first: the round in progress, which
        // ignores the game, ends within its time, and the look after it
        // ends the loop; the tick's watch then holds the inventory, its
        // lines written every pass. One round and a margin.
        const DWORD limiteInventario = static_cast<DWORD>(m->Durata) * 1000 + 20000;
        long fine = -1;
        AttendiCondizione(File("store"), ludovane_.handle, limiteInventario, [&] {
            log = TestiRigheLog(LeggiFileProva(File("store\\media_log.txt")));
            for (size_t i = 0; i < log.size() && fine < 0; ++i)
                if (log[i].rfind(InizioFineAnello, 0) == 0) fine = static_cast<long>(i);
            return fine >= 0;
        });
        if (fine < 0)
            return "the loop of the " + media + " went on while the player was in the inventory: no \"" +
                   RigaFineAnello(*m) + "\" within " + std::to_string(limiteInventario / 1000) + " s (" +
                   std::to_string(conta(giro)) + " rounds after the first in the log so far; a loop the tick does not look at runs 64)";
        const std::string riga = log[static_cast<size_t>(fine)];
        if (riga != RigaFineAnello(*m))
            return "the loop of the " + media + " ended for another reason while the player was in the inventory: " + riga;
        durataAnello_ = GetTickCount() - nuovo;
        if (!AttendiCondizione(File("store"), ludovane_.handle, AttesaPasso, [&] {
                log = TestiRigheLog(LeggiFileProva(File("store\\media_log.txt")));
                for (size_t i = static_cast<size_t>(fine) + 1; i < log.size(); ++i)
                    if (log[i] == "Inventory phase") return true;
                return false;
            }))
            return "the tick's inventory watch never ran after the loop of the " + media +
                   " ended in the inventory (no \"Inventory phase\" after \"" + riga + "\")";
        // Left: the new track plays, whose media the tick performs now.
        nuovo = GetTickCount();
        SetEvent(eventiInventario_[k]);
        ripresa = "event " + prefisso_ + "y" + std::to_string(k);
    }
    if (m->Modo == ModoAnello::TastoCaldo) {
        // The player holds the hot key of a working keyboard media: the
        // round in progress ends within its time, and the look after it
        // ends the loop; the pass then polls its working media, whose hot
        // key has the game save for its media. One round and a margin. The
        // program's log, written out only with later lines, may hold the
        // loop's end until long after: ControllaAnello reads it at the end.
        const MediaTastiera* t = TastieraDiCodice(caso_, m->Tastiera);
        if (!t) return "the case has no keyboard media " + std::to_string(m->Tastiera) + " for the loop of the " + media;
        const DWORD limiteTasto = static_cast<DWORD>(m->Durata) * 1000 + 20000;
        const std::string guasto = TastoCaldoTenuto(k, *t, ripresa, limiteTasto);
        if (!guasto.empty()) {
            log = TestiRigheLog(LeggiFileProva(File("store\\media_log.txt")));
            return "while the loop of the " + media + " ran " + guasto + " (" + std::to_string(conta(giro)) +
                   " rounds after the first in the log so far; a loop the tick does not look at runs 64)";
        }
        durataAnello_ = GetTickCount() - nuovo;
        // Let go: the new track plays.
        nuovo = GetTickCount();
        ripresa = "event " + prefisso_ + "y" + std::to_string(k);
    }
    if (m->Modo == ModoAnello::Titoli) {
        // The game plays the title track, which the header has the run
        // ignore, and stops: the loop goes on, two rounds more at least.
        modello_.Cd(CdTitoliSessione);
        log = TestiRigheLog(LeggiFileProva(File("store\\media_log.txt")));
        const long prima = conta(giro);
        const DWORD limiteTitoli = static_cast<DWORD>(m->Durata) * 3000 + 20000;
        const DWORD titoli = GetTickCount();
        long fine = -1;
        AttendiCondizione(File("store"), ludovane_.handle, limiteTitoli, [&] {
            log = TestiRigheLog(LeggiFileProva(File("store\\media_log.txt")));
            for (size_t i = 0; i < log.size() && fine < 0; ++i)
                if (log[i].rfind(InizioFineAnello, 0) == 0) fine = static_cast<long>(i);
            return fine >= 0 || conta(giro) >= prima + 2;
        });
        if (fine >= 0)
            return "the loop of the " + media + " ended when the player played the title track, which the header ignores: " +
                   log[static_cast<size_t>(fine)];
        if (conta(giro) < prima + 2)
            return "the " + media + " followed itself " + std::to_string(conta(giro) - prima) + " times in " +
                   std::to_string((GetTickCount() - titoli) / 1000) +
                   " s after the player played the title track, 2 asked (a loop that ended writes no more lines, its end "
                   "may still wait in the program's buffer)";
        nuovo = GetTickCount();
        SetEvent(eventiInventario_[k]);
        ripresa = "event " + prefisso_ + "y" + std::to_string(k);
    }
    if (!AttendiCondizione(trle_, ludovane_.handle, limite, [&] {
            const std::vector<std::string> righe = LogGioco();
            const long i = IndiceRiga(righe, ripresa);
            return i >= 0 && Cerca(righe, i, "savegame savegame.") >= 0;
        })) {
        log = TestiRigheLog(LeggiFileProva(File("store\\media_log.txt")));
        if (m->Modo == ModoAnello::Inventario)
            return "after the loop of the " + media + " ended in the inventory the player left it and played cd " +
                   std::to_string(m->CdNuovo) + ": its media " + std::to_string(m->MediaNuovo) +
                   " had the game save not within " + std::to_string(limite / 1000) + " s (" + std::to_string(conta(giro)) +
                   " rounds after the first in the log so far)";
        return "the loop of the " + media + " went on after the player played cd " + std::to_string(m->CdNuovo) +
               ": its media " + std::to_string(m->MediaNuovo) + " had the game save not within " +
               std::to_string(limite / 1000) + " s (" + std::to_string(conta(giro)) +
               " rounds after the first in the log so far; a loop the tick does not look at runs 64)";
    }
    if (m->Modo == ModoAnello::Traccia || m->Modo == ModoAnello::Titoli) durataAnello_ = GetTickCount() - nuovo;
    passoAnello_ = static_cast<int>(k);
    // The tick's next pass performs the new track's media.
    modello_.Cd(m->CdNuovo);
    const std::string guasto = SequenzaMedia(k, m->CdNuovo, nullptr, ripresa);
    if (!guasto.empty()) return guasto;
    SegnaCattura();
    SetEvent(eventiZona_[k]);
    if (!AttendiCondizione(
            trle_, ludovane_.handle, AttesaPasso, [&] { return IndiceCheckpoint(LogGioco(), k) >= 0 && CatturaFatta(); },
            true))
        return "the program never reached the witness's track after the " + media + " (no new capture of the screen)";
    modello_.Cd(CdPrimaTestimoneSessione);
    modello_.Cd(CdTestimoneSessione);
    return "";
}

// The player types G and U in the inventory: the guardian of GUNS performs
// its media, the alert that follows itself, inside the inventory watch. The
// watch's own duty is not ended for the inventory: the loop goes on while the
// player stays there. He leaves it and plays a track with media, which ends
// the loop; the guardian then closes the game.
std::string Sessione::PassoAnelloTrucco(size_t k, const MediaAnelloAvviso& m) {
    const std::string media = "alert " + std::to_string(m.Codice) + ", the media of the guardian of GUNS,";
    const std::string giro = "Perform media with code = " + std::to_string(m.Codice);
    std::vector<std::string> log;
    const auto leggi = [&] { log = TestiRigheLog(LeggiFileProva(File("store\\media_log.txt"))); };
    const auto conta = [&](const std::string& riga) {
        long n = 0;
        for (const std::string& r : log) n += r == riga;
        return n;
    };
    const auto fineAnello = [&]() -> long {
        for (size_t i = 0; i < log.size(); ++i)
            if (log[i].rfind(InizioFineAnello, 0) == 0) return static_cast<long>(i);
        return -1;
    };
    const std::string inizioCattura = "Last captured keys by guardian: \"";
    const auto catture = [&] {
        std::vector<std::string> c;
        for (const std::string& r : log)
            if (r.rfind(inizioCattura, 0) == 0 && r.size() > inizioCattura.size())
                c.push_back(r.substr(inizioCattura.size(), r.size() - inizioCattura.size() - 1));
        return c;
    };
    // The watch runs: the program tells of the screen it tests.
    leggi();
    const long fasi = conta("Inventory phase");
    if (!AttendiCondizione(File("store"), ludovane_.handle, AttesaPasso, [&] {
            leggi();
            return conta("Inventory phase") > fasi;
        }))
        return "the program never watched the inventory the player opened for the " + media;
    const size_t fatte = catture().size();
    SetEvent(eventiTraccia_[k]);
    ModelloSessione::LetteraCatturata e;
    for (size_t j = 0; j < std::size(LettereAnelloTrucco); ++j) {
        const char l = LettereAnelloTrucco[j];
        e = modello_.Lettera(l, true, j == 0);
        if (!e.Catturata) return std::string("the model does not capture the letter ") + l + " the guardian of GUNS watches";
        cattureAttese_.push_back(e.Tasti);
        // Held until the guardian has captured it.
        std::vector<std::string> c;
        if (!AttendiCondizione(File("store"), ludovane_.handle, AttesaPasso, [&] {
                leggi();
                return (c = catture()).size() > fatte + j;
            }))
            return std::string("the guardian never captured the letter ") + l + " held in the inventory";
        if (c[fatte + j] != e.Tasti)
            return "on the letter " + std::string(1, l) + " the guardian captured \"" + c[fatte + j] + "\", the model \"" +
                   e.Tasti + "\"";
        SetEvent(eventiLettere_[k][j]);
    }
    if (e.Trucco != "GUNS" || e.Notifica != m.Codice)
        return "the model makes no GUNS with media " + std::to_string(m.Codice) + " of the letters " + e.Tasti;
    // The guardian's media begins, and its loop goes on while the player
    // stays in the inventory: three rounds, none ended.
    constexpr long Giri = 3;
    const DWORD limite = static_cast<DWORD>(m.Durata) * 1000 * (Giri + 1) + 20000;
    const DWORD inizio = GetTickCount();
    AttendiCondizione(File("store"), ludovane_.handle, limite, [&] {
        leggi();
        return conta(giro) >= Giri || fineAnello() >= 0;
    });
    if (const long f = fineAnello(); f >= 0)
        return "the loop of the " + media + " performed inside the inventory watch ended while the player stayed in the inventory, after " +
               std::to_string(conta(giro)) + " rounds: " + log[static_cast<size_t>(f)];
    if (conta(giro) < Giri)
        return "the " + media + " followed itself " + std::to_string(conta(giro)) + " times in " +
               std::to_string((GetTickCount() - inizio) / 1000) + " s while the player stayed in the inventory, " +
               std::to_string(Giri) + " asked" + (conta("Perform media to notify player") ? "" : " (it never began)");
    // The player leaves the inventory and plays the new track: the loop ends
    // at the round in progress for its media, and the guardian closes the game.
    const DWORD nuovo = GetTickCount();
    SetEvent(eventiInventario_[k]);
    const DWORD limiteFine = static_cast<DWORD>(m.Durata) * 3000 + 20000;
    AttendiCondizione(File("store"), ludovane_.handle, limiteFine, [&] {
        leggi();
        return fineAnello() >= 0;
    });
    const long f = fineAnello();
    if (f < 0)
        return "the loop of the " + media + " went on after the player left the inventory and played cd " +
               std::to_string(m.CdNuovo) + ": no \"" + RigaFineAnello(m) + "\" within " + std::to_string(limiteFine / 1000) +
               " s (" + std::to_string(conta(giro)) + " rounds so far; a loop the tick does not look at runs 64)";
    if (log[static_cast<size_t>(f)] != RigaFineAnello(m))
        return "the loop of the " + media + " ended with \"" + log[static_cast<size_t>(f)] + "\", not \"" +
               RigaFineAnello(m) + "\"";
    durataAnello_ = GetTickCount() - nuovo;
    passoAnello_ = static_cast<int>(k);
    const std::string lettera = "letter U (2 of GU)";
    if (!AttendiCondizione(trle_, ludovane_.handle, AttesaFine, [&] { return ludovane_.Attendi(0) != -1; }))
        return "the game was not closed on the cheat GUNS once the loop of the " + media + " had ended";
    giocoChiuso_ = true;
    leggi();
    if (!conta("Perform media to notify player"))
        return "the program's log does not say \"Perform media to notify player\" on GUNS";
    return ControllaDettoTrucco(e.Messaggio, lettera);
}

// The game is stopped on the keyboard media's track: the media works once
// the program says so; the player then holds its hot key, and once its media
// is done the witness's track comes. A media bound to its track stops
// working with the witness's track, and the player presses the key again.
std::string Sessione::PassoTastiera(size_t k) {
    const int cd = caso_.Passi[k].Valore;
    const MediaTastiera* m = TastieraDelCd(caso_, cd);
    if (!m) return "the case has no keyboard media on cd " + std::to_string(cd);
    const std::string media = "keyboard media " + std::to_string(m->Codice) + " on cd " + std::to_string(cd);
    modello_.Cd(cd);
    // Held at once: the program's log, written out only with later lines,
    // cannot tell when the media works; the pass that reads the track may
    // already poll it (ControllaTastiere looks for its line at the end).
    SetEvent(eventiTraccia_[k]);
    std::string guasto = TastoCaldoTenuto(k, *m, "event " + prefisso_ + "t" + std::to_string(k), AttesaPasso);
    if (!guasto.empty()) return guasto;
    tastieraVista_ = true;
    // The witness, newer than the one before: the program is done with the
    // hot key's media.
    const auto testimone = [&](const std::string& riga) {
        const bool visto = AttendiCondizione(
            trle_, ludovane_.handle, AttesaPasso, [&] { return IndiceRiga(LogGioco(), riga) >= 0 && CatturaFatta(); },
            true);
        modello_.Cd(CdPrimaTestimoneSessione);
        modello_.Cd(CdTestimoneSessione);
        return visto;
    };
    SegnaCattura();
    SetEvent(eventiZona_[k]);
    if (m->Dopo) {
        if (!testimone("checkpoint " + prefisso_ + "w" + std::to_string(k)))
            return "the program never reached the witness's track after the " + media + " (no new capture of the screen)";
        // Its track has ended: the player's press comes to a media that
        // does not work, and the next witness's capture says the program
        // has had the passes of it.
        SegnaCattura();
        SetEvent(eventiDopo_[k]);
    }
    if (!testimone("checkpoint " + prefisso_ + std::to_string(k)))
        return "the program never reached the witness's track after the " + media + " (no new capture of the screen)";
    return "";
}

std::string Sessione::TastoCaldoTenuto(size_t k, const MediaTastiera& m, const std::string& dopo, DWORD limite) {
    const std::string tasto = "the hot key " + m.Tasto + " of keyboard media " + std::to_string(m.Codice);
    // The tick's pass polls the working media: its media saves first.
    if (!AttendiCondizione(trle_, ludovane_.handle, limite, [&] {
            const std::vector<std::string> righe = LogGioco();
            const long i = IndiceRiga(righe, dopo);
            return i >= 0 && Cerca(righe, i, "savegame savegame.") >= 0;
        }))
        return tasto + " was held while it worked: its media " + std::to_string(m.MediaCodice) +
               " did not have the game save within " + std::to_string(limite / 1000) + " s";
    // Let go: a key still held after the media would perform it again.
    SetEvent(eventiInventario_[k]);
    const SequenzaAttesa s = modello_.MediaDelCodice(m.MediaCodice);
    if (s.Codice < 0) return "the model performs no media " + std::to_string(m.MediaCodice) + " for " + tasto;
    ++tastiAttesi_;
    return SequenzaMedia(k, m.Cd, &s, dopo);
}

std::string Sessione::ControllaTastiere() const {
    if (caso_.Tastiere.empty() && caso_.MediaTitoli < 0) return "";
    const std::vector<std::string> log = TestiRigheLog(LeggiFileProva(File("store\\media_log.txt")));
    const auto conta = [&](const std::string& riga) {
        long n = 0;
        for (const std::string& r : log) n += r == riga;
        return n;
    };
    std::string guasti;
    // The title track fires no media, whatever the header says of it.
    if (caso_.MediaTitoli >= 0 && conta("ShowMedia() for media code = " + std::to_string(caso_.MediaTitoli)))
        guasti += "  the media " + std::to_string(caso_.MediaTitoli) + " of the title track ran\n";
    if (conta(RigaTastoColpito) != tastiAttesi_)
        guasti += "  the program took a hot key " + std::to_string(conta(RigaTastoColpito)) +
                  " times, the player held it " + std::to_string(tastiAttesi_) + " times while its media worked\n";
    for (const MediaTastiera& m : caso_.Tastiere) {
        if (!tastieraVista_) continue;
        if (!conta(RigaTastieraAttiva(m)))
            guasti += "  the keyboard media " + std::to_string(m.Codice) + " never worked (no \"" + RigaTastieraAttiva(m) + "\")\n";
        if (!m.ConTraccia) continue;
        const std::string spento = "Disabled Working flag for media code =" + std::to_string(m.Codice) +
                                   " (Active mode: only WHILE cd track is sounding)";
        if (!conta(spento))
            guasti += "  the keyboard media " + std::to_string(m.Codice) + " bound to its track did not stop working as it ended (no \"" +
                      spento + "\")\n";
    }
    return guasti;
}

std::string Sessione::ControllaAnello() const {
    if (passoAnello_ < 0) return "";
    const MediaAnelloAvviso& m = *AnelloDelCd(caso_, caso_.Passi[static_cast<size_t>(passoAnello_)].Valore);
    const std::vector<std::string> log = TestiRigheLog(LeggiFileProva(File("store\\media_log.txt")));
    std::string guasti, avvisi;
    long fine = -1, giri = 0, nuova = 0, nuovaDopo = 0;
    // A loop nothing ends stops at the dispatcher's bound, with no warning.
    const bool limite = m.Modo == ModoAnello::Abilitato && !AnelloFinisceSullaTraccia(m);
    const std::string rigaFine = limite ? RigaLimiteAnello(m) : RigaFineAnello(m);
    for (size_t i = 0; i < log.size(); ++i) {
        if (log[i].rfind(InizioFineAnello, 0) == 0) avvisi += "\n    " + log[i];
        // Or, when nothing ends it, the new track came while it still ran,
        // and the look ended it for that track.
        if ((log[i] == rigaFine || (limite && log[i] == RigaFineAnello(m))) && fine < 0) fine = static_cast<long>(i);
        if (log[i] == "Perform media with code = " + std::to_string(m.Codice)) ++giri;
        if (log[i] == "ShowMedia() for media code = " + std::to_string(m.MediaNuovo)) {
            ++nuova;
            if (fine >= 0) ++nuovaDopo;
        }
    }
    if (limite ? (!avvisi.empty() && avvisi != "\n    " + RigaFineAnello(m)) || fine < 0
               : avvisi != "\n    " + RigaFineAnello(m))
        guasti += "  the loop of " + std::string(m.Modo == ModoAnello::Abilitato ? "check " : "alert ") +
                  std::to_string(m.Codice) + " did not end with \"" + rigaFine + "\" alone; its lines:" +
                  (avvisi.empty() ? std::string(" none") : avvisi) + "\n";
    if (m.Modo == ModoAnello::Trucco) {
        // The game closed on the cheat at the loop's end: the tick performs
        // no media after it.
        if (nuova != 0)
            guasti += "  the media " + std::to_string(m.MediaNuovo) + " of cd " + std::to_string(m.CdNuovo) + " ran " +
                      std::to_string(nuova) + " times, though the guardian closed the game at the loop's end\n";
        return guasti;
    }
    // The player's track comes while the first or the second round runs
    // (the title track's loop runs two rounds more on purpose).
    if (giri > 2 && m.Modo != ModoAnello::Titoli && m.Modo != ModoAnello::Abilitato)
        guasti += "  the alert " + std::to_string(m.Codice) + " followed itself " + std::to_string(giri) +
                  " times, its loop cut " + std::to_string(durataAnello_) + " ms after the player's " +
                  (m.Modo == ModoAnello::Inventario    ? "inventory"
                   : m.Modo == ModoAnello::TastoCaldo ? "hot key"
                                                      : "track") +
                  "\n";
    if (nuova != 1 || nuovaDopo != 1)
        guasti += "  the media " + std::to_string(m.MediaNuovo) + " of cd " + std::to_string(m.CdNuovo) + " ran " +
                  std::to_string(nuova) + " times, " + std::to_string(nuovaDopo) + " after the loop's end\n";
    if (m.Modo == ModoAnello::Abilitato) {
        // The media the switch enabled runs once, after the loop's end, when
        // an alert bound to its track has every pass choose its triggers
        // again; else no pass after the switch's sees the track change.
        long abilitato = 0, abilitatoDopo = 0;
        for (size_t i = 0; i < log.size(); ++i)
            if (log[i] == "ShowMedia() for media code = " + std::to_string(m.CodiceAbilitato)) {
                ++abilitato;
                if (fine >= 0 && static_cast<long>(i) > fine) ++abilitatoDopo;
            }
        const bool sullaTraccia = AnelloFinisceSullaTraccia(m);
        if (sullaTraccia ? abilitato != 1 || abilitatoDopo != 1 : abilitato != 0)
            guasti += "  the alert " + std::to_string(m.CodiceAbilitato) + " the switch " + std::to_string(m.CodiceSwitch) +
                      " enabled on cd " + std::to_string(m.Cd) + " ran " + std::to_string(abilitato) + " times, " +
                      std::to_string(abilitatoDopo) + " after the loop's end (" + (sullaTraccia ? "once" : "never") +
                      " expected)\n";
        if (sullaTraccia && giri != 0)
            guasti += "  the check " + std::to_string(m.Codice) + " followed itself " + std::to_string(giri) +
                      " times, though the alert the switch enabled before it was due at its first look\n";
    }
    return guasti;
}

// A splash that waits (some seconds, or a track) while its cover shows over
// the windowed game: the player saves or presses Escape meanwhile, and the
// game holds the awaited track until the splash is over. A kill on the
// sequence's file events leaves the next run to find every savegame.
std::string Sessione::PassoSplashGiocatore(size_t k) {
    const int cd = caso_.Passi[k].Valore;
    const MediaSplash* m = SplashDelPasso(caso_, k);
    if (!m) return "the case has no waiting splash on cd " + std::to_string(cd);
    if (m->Modo == 64) return PassoSplashInput(k, *m);
    const std::string media = "splash " + std::to_string(m->Codice) + " on cd " + std::to_string(cd);
    const std::string marca = File("Old_Savegames\\Normalized.txt");
    const auto copertura = [] {
        HWND h = FindWindowA("LudovaneCover", nullptr);
        return h && IsWindowVisible(h);
    };
    std::vector<std::string> righe;
    modello_.Cd(cd);
    const SequenzaAttesa s = modello_.MediaDelCd(cd);
    // A switch or a level may have taken it off: the player's acts are then
    // those of the game alone.
    const bool splash = s.Splash == m->Codice;
    // What the splash's backup holds.
    const SlotModello backup = modello_.Slot();
    if (splash) {
        if (m->Escape) ++escapeAttesi_;
        modello_.InizioSequenza(s);
        for (const std::string& e : ErroriSplashInAttesa(*m)) AttendiErrore(e, static_cast<int>(k));
        if (m->Uccidi == 1) {
            if (!AttendiCondizione(trle_, ludovane_.handle, AttesaPasso, [&] { return EsisteFileProva(marca); }, true))
                return "the " + media + " wrote no backup mark";
            return UccidiNellaSequenza(k, 1);
        }
        if (SplashDaVedere(*m) && !AttendiCondizione(
                                      trle_, ludovane_.handle, AttesaPasso,
                                      [&] { return copertura() && (!s.Backup || EsisteFileProva(marca)); }, true))
            return "the " + media + " never showed its cover" + (s.Backup ? " with its backup held" : "");
    }
    // The player's Escape is held until the splash saw it, by the program's
    // own word: its cover hides as soon as the splash's window takes its
    // place, before the splash reads the keys, and every end of a splash
    // waits for the key's release.
    EventoNominato escape(m->Escape ? prefisso_ + "e" + std::to_string(k) : "");
    if (m->Escape && splash) {
        const std::string guasto = EscapeSottoSplash(k, *m, escape);
        if (!guasto.empty()) return guasto;
    } else {
        SetEvent(eventiTraccia_[k]);
        escape.Imposta();
    }
    const std::string ripresa = "event " + prefisso_ + "t" + std::to_string(k);
    const std::string fermata = "checkpoint " + prefisso_ + "z" + std::to_string(k);
    if (!AttendiCondizione(trle_, ludovane_.handle, AttesaPasso, [&] { return IndiceRiga(righe = LogGioco(), fermata) >= 0; }))
        return "the game did not reach the end of the player's acts under the " + media;
    const long fine = IndiceRiga(righe, fermata);
    long salvataggio = -1;
    if (m->Azione >= 0) {
        salvataggio = Cerca(righe, IndiceRiga(righe, ripresa), "savegame savegame.");
        if (salvataggio < 0 || salvataggio > fine) return "the game did not save on the player's keys under the " + media;
    }
    std::string guasto;
    // With the backup held the save is the player's until the restore keeps
    // it; without, it is stamped once the splash lets the program go on.
    if (salvataggio >= 0 && splash && s.Backup) {
        int slot = -1, livello = -1;
        unsigned numero = 0;
        std::sscanf(righe[static_cast<size_t>(salvataggio)].c_str(), "savegame savegame.%d number %u level %d", &slot,
                    &numero, &livello);
        guasto = modello_.Salvato(slot, numero, m->Azione == 1);
        if (!guasto.empty()) return "under the " + media + ": " + guasto;
        if (m->Uccidi == 3) return UccidiNellaSequenza(k, 3);
        if (m->Uccidi == 6)
            return UccidiNelRipristino(k, m->SlotGiocatore, AttesaPasso + static_cast<DWORD>(m->Durata) * 1000 + 10000,
                                       s, backup, slot);
    }
    if (splash && m->SuonaTraccia &&
        !AttendiCondizione(trle_, ludovane_.handle, AttesaPasso + static_cast<DWORD>(m->Durata) * 1000,
                           [&] { return !copertura(); }))
        return "the " + media + " did not end on its track";
    if (splash && m->Uccidi == 4) {
        if (!AttendiCondizione(File("Old_Savegames"), ludovane_.handle,
                               AttesaPasso + static_cast<DWORD>(m->Durata) * 1000 + 10000,
                               [&] { return !EsisteFileProva(marca); }))
            return "the " + media + " never put its backup back (its mark stays)";
        modello_.FineSequenza(s);
        return UccidiNellaSequenza(k, 4);
    }
    SegnaCattura();
    SetEvent(eventiZona_[k]);
    // The witness's capture, newer than the one before: the program is done
    // with the splash and its restore.
    if (!AttendiCondizione(
            trle_, ludovane_.handle, AttesaPasso + static_cast<DWORD>(m->Durata) * 1000 + 10000,
            [&] { return IndiceCheckpoint(LogGioco(), k) >= 0 && CatturaFatta(); }, true))
        return "the program never reached the witness's track after the " + media + " (no new capture of the screen)";
    if (salvataggio >= 0 && !(splash && s.Backup)) {
        guasto = SalvataggioGiocatore(righe, salvataggio, m->Azione == 1);
        if (!guasto.empty()) return "under the " + media + ": " + guasto;
    }
    if (splash) modello_.FineSequenza(s);
    if (m->SuonaTraccia) modello_.Cd(m->CdSuono);
    modello_.Cd(CdPrimaTestimoneSessione);
    modello_.Cd(CdTestimoneSessione);
    return PersiAlRestore(media);
}

int Sessione::EscapeVistiDaSplash() {
    int n = 0;
    for (const std::string& r : TestiRigheLog(LeggiFileProva(File("store\\media_log.txt"))))
        if (r.rfind("User hits Escape key", 0) == 0) ++n;
    return n;
}

std::string Sessione::EscapeSottoSplash(size_t k, const MediaSplash& m, EventoNominato& escape) {
    const std::string media = (m.Modo == 64 ? "input box " : "splash ") + std::to_string(m.Codice) + " on cd " +
                              std::to_string(m.Cd);
    const int vistePrima = EscapeVistiDaSplash();
    SetEvent(eventiTraccia_[k]);
    // The line reaches the file as the splash's end begins to wait for the
    // key's release; a splash that ended on its own time never writes it.
    const bool visto =
        AttendiCondizione(File("store"), ludovane_.handle, AttesaPasso + static_cast<DWORD>(m.Durata) * 1000,
                          [&] { return EscapeVistiDaSplash() > vistePrima; });
    escape.Imposta();
    if (!visto)
        return "the " + media + " never saw the player's Escape (no \"User hits Escape key\" line in " +
               std::to_string(AttesaPasso / 1000 + static_cast<DWORD>(m.Durata)) + " s)";
    return "";
}

// A splash with an input box: the player types once the box has emptied
// the key queue, the keys going to its cover in front; Enter makes the
// text LastInput, Escape (where the media lets it break) keeps the one
// before.
std::string Sessione::PassoSplashInput(size_t k, const MediaSplash& m) {
    const int cd = caso_.Passi[k].Valore;
    const std::string media = "input box " + std::to_string(m.Codice) + " on cd " + std::to_string(cd);
    const auto righeProgramma = [&] { return TestiRigheLog(LeggiFileProva(File("store\\media_log.txt"))); };
    const std::string inizio = "Enabled keyboard capture: original prompt = ";
    // The box's lines since it last took the keyboard: the case has one box,
    // which may have started before this look.
    const auto dopoPresa = [&](const std::string& riga) {
        const std::vector<std::string> r = righeProgramma();
        bool presa = false, vista = false;
        for (const std::string& t : r) {
            if (t.rfind(inizio, 0) == 0) presa = true, vista = false;
            else if (presa && t == riga) vista = true;
        }
        return vista;
    };
    const auto copertura = [] {
        HWND h = FindWindowA("LudovaneCover", nullptr);
        return h && IsWindowVisible(h);
    };
    modello_.Cd(cd);
    const SequenzaAttesa s = modello_.MediaDelCd(cd);
    const bool splash = s.Splash == m.Codice;
    if (splash) {
        modello_.InizioSequenza(s);
        // The keys count from the first "Removed messages" after the box
        // took the keyboard: those before are thrown away.
        if (!AttendiCondizione(File("store"), ludovane_.handle, AttesaPasso, [&] { return dopoPresa("Removed messages"); }))
            return "the " + media + " never took the keyboard and emptied its key queue";
    }
    EventoNominato escape(m.Escape ? prefisso_ + "e" + std::to_string(k) : "");
    if (m.Escape && splash) {
        // Held until the box saw it: its end waits for the key's release
        // before the cover goes.
        const std::string guasto = EscapeSottoSplash(k, m, escape);
        if (!guasto.empty()) return guasto;
        ++escapeAttesi_;
    } else {
        SetEvent(eventiTraccia_[k]);
        escape.Imposta();
        // Its end on Enter is the cover's going: the lines of it wait in the
        // log's buffer for a later line.
        if (splash && !AttendiCondizione(trle_, ludovane_.handle, AttesaPasso + static_cast<DWORD>(m.Durata) * 1000,
                                         [&] { return !copertura(); }))
            return "the " + media + " did not end on the player's Enter";
        // The text is the program's until its end writes LastInput.txt out,
        // which the run's end compares.
        if (splash) modello_.InputDigitato(TestoInputSplash(m));
    }
    const std::string fermata = "checkpoint " + prefisso_ + "z" + std::to_string(k);
    if (!AttendiCondizione(trle_, ludovane_.handle, AttesaPasso, [&] { return IndiceRiga(LogGioco(), fermata) >= 0; }))
        return "the game did not reach the end of the player's keys under the " + media;
    SegnaCattura();
    SetEvent(eventiZona_[k]);
    if (!AttendiCondizione(
            trle_, ludovane_.handle, AttesaPasso + 10000,
            [&] { return IndiceCheckpoint(LogGioco(), k) >= 0 && CatturaFatta(); }, true))
        return "the program never reached the witness's track after the " + media + " (no new capture of the screen)";
    if (splash) modello_.FineSequenza(s);
    modello_.Cd(CdPrimaTestimoneSessione);
    modello_.Cd(CdTestimoneSessione);
    return PersiAlRestore(media);
}

// The player types letters, in the inventory or out of it. Each key is
// held until the program's log names the letters its guardian has captured
// with it, or for a moment when the model says the letter reaches no
// capture; a cheat word closes the game after the guardian's media.
std::string Sessione::PassoDigita(size_t k) {
    const ParolaDigitata& p = caso_.Digitate[static_cast<size_t>(caso_.Passi[k].Valore)];
    const std::string inizioCattura = "Last captured keys by guardian: \"";
    const auto catture = [&] {
        std::vector<std::string> c;
        for (const std::string& r : TestiRigheLog(LeggiFileProva(File("store\\media_log.txt"))))
            if (r.rfind(inizioCattura, 0) == 0 && r.size() > inizioCattura.size())
                c.push_back(r.substr(inizioCattura.size(), r.size() - inizioCattura.size() - 1));
        return c;
    };
    // The clock the game stand-in writes, in microseconds.
    const auto adesso = [] {
        LARGE_INTEGER f, t;
        QueryPerformanceFrequency(&f);
        QueryPerformanceCounter(&t);
        return static_cast<long long>(t.QuadPart / f.QuadPart * 1000000LL + t.QuadPart % f.QuadPart * 1000000LL / f.QuadPart);
    };
    if (p.Inventario) {
        // The inventory's watch runs: the program tells of the screen it tests.
        const auto fasi = [&] {
            int n = 0;
            for (const std::string& r : TestiRigheLog(LeggiFileProva(File("store\\media_log.txt"))))
                n += r == "Inventory phase";
            return n;
        };
        const int prima = fasi();
        if (!AttendiCondizione(File("store"), ludovane_.handle, AttesaPasso, [&] { return fasi() > prima; }))
            return "the program never watched the inventory the player opened";
    }
    long da = IndiceRiga(LogGioco(), "checkpoint " + prefisso_ + "t" + std::to_string(k));
    SetEvent(eventiTraccia_[k]);
    size_t fatte = catture().size();
    // The last letter that reached the capture: its key down and its release.
    long long premutaPrima = -1, rilasciataPrima = -1;
    for (size_t j = 0; j < p.Lettere.size(); ++j) {
        const char l = p.Lettere[j];
        const std::string lettera = std::string("letter ") + l + " (" + std::to_string(j + 1) + " of " + p.Lettere + ")";
        const std::string press = std::string("press ") + static_cast<char>(l - 'A' + 'a');
        std::vector<std::string> righe;
        long i = -1, orologio = -1;
        if (!AttendiCondizione(trle_, ludovane_.handle, AttesaPasso, [&] {
                righe = LogGioco();
                i = -1;
                for (size_t r = static_cast<size_t>(da < 0 ? 0 : da); r < righe.size() && i < 0; ++r)
                    if (righe[r] == press) i = static_cast<long>(r);
                orologio = i < 0 ? -1 : Cerca(righe, i, "press clock ");
                return orologio >= 0;
            }))
            return ludovane_.Attendi(0) != -1 ? "the game was closed before the " + lettera + ", though the model detects no cheat"
                                             : "the game did not type the " + lettera;
        const long long premuta = std::atoll(righe[static_cast<size_t>(orologio)].c_str() + 12);
        if (!p.Inventario) {
            // The hook takes the key down as it comes, at its own time: the
            // two keys down tell the pause. The program logs what it
            // captured only with its next line, which may come long after:
            // the run's end compares them all.
            const bool dimentica = premutaPrima < 0 || premuta - premutaPrima > 2000000;
            Sleep(150);
            const ModelloSessione::LetteraCatturata e = modello_.Lettera(l, false, dimentica);
            if (e.Catturata) cattureAttese_.push_back(e.Tasti);
            if (e.Passata) premutaPrima = premuta;
            SetEvent(eventiLettere_[k][j]);
            da = i + 1;
            if (e.Trucco.empty()) continue;
            return ChiusoDalTrucco(e, lettera);
        }
        // In the inventory the watch logs the screen's test every pass, which
        // writes the log out at least every 2 s. Well over 2 s since the last
        // letter that reached the capture: its release and this key down say
        // so for sure. Otherwise the program's log says which, and a
        // forgetting is allowed only when 2 s may have passed between the
        // two keys.
        const bool dimenticaCerta = rilasciataPrima < 0 || premuta - rilasciataPrima > 2300000;
        const ModelloSessione::LetteraCatturata breve = modello_.AnteprimaLettera(l, p.Inventario, dimenticaCerta);
        const ModelloSessione::LetteraCatturata lunga = modello_.AnteprimaLettera(l, p.Inventario, true);
        bool dimentica = dimenticaCerta;
        if (breve.Catturata || lunga.Catturata) {
            std::vector<std::string> c;
            AttendiCondizione(File("store"), ludovane_.handle, breve.Catturata && lunga.Catturata ? AttesaPasso : 5000,
                              [&] { return (c = catture()).size() > fatte; });
            const auto come = [&](const ModelloSessione::LetteraCatturata& e) {
                return e.Catturata ? c.size() == fatte + 1 && c.back() == e.Tasti : c.size() == fatte;
            };
            if (!come(breve) && come(lunga) && premutaPrima >= 0 && adesso() - premutaPrima > 1700000) dimentica = true;
            const ModelloSessione::LetteraCatturata& attesa = dimentica ? lunga : breve;
            if (!come(attesa)) {
                std::string lette;
                for (size_t n = fatte; n < c.size(); ++n) lette += " \"" + c[n] + "\"";
                return "on the " + lettera + " the program's guardian captured" + (lette.empty() ? " nothing" : lette) +
                       ", the model " + (attesa.Catturata ? "\"" + attesa.Tasti + "\"" : std::string("nothing"));
            }
        } else {
            // Held as a player holds a key: nothing to wait for.
            Sleep(100);
        }
        const ModelloSessione::LetteraCatturata e = modello_.Lettera(l, p.Inventario, dimentica);
        if (e.Catturata) {
            ++fatte;
            cattureAttese_.push_back(e.Tasti);
        }
        SetEvent(eventiLettere_[k][j]);
        if (e.Passata) {
            premutaPrima = premuta;
            rilasciataPrima = adesso();
        }
        da = i + 1;
        if (e.Trucco.empty()) continue;
        return ChiusoDalTrucco(e, lettera);
    }
    // The end of the step, a while after the last letter: the game goes on.
    if (!AttendiCondizione(trle_, ludovane_.handle, AttesaPasso, [&] { return IndiceCheckpoint(LogGioco(), k) >= 0; }))
        return ludovane_.Attendi(0) != -1 ? "the game was closed after the letters " + p.Lettere + ", though the model detects no cheat"
                                         : "the game did not reach the end of the step";
    return "";
}

std::string Sessione::ChiusoDalTrucco(const ModelloSessione::LetteraCatturata& e, const std::string& lettera) {
    // The program performs the guardian's media, closes the game and then
    // ends its run.
    if (!AttendiCondizione(trle_, ludovane_.handle, AttesaFine, [&] { return ludovane_.Attendi(0) != -1; }))
        return "the game was not closed on the cheat " + e.Trucco + " the " + lettera + " made";
    giocoChiuso_ = true;
    const std::string notifica = NotificaDelGuardiano(e.Notifica);
    if (!notifica.empty()) return "the game closed on the cheat " + e.Trucco + " the " + lettera + " made:\n" + notifica;
    return ControllaDettoTrucco(e.Messaggio, lettera);
}

std::string Sessione::NotificaDelGuardiano(int32_t codice) {
    // While an alert runs (a load of a save made while it showed resumes
    // it) the guardian only says it cannot perform its media.
    const std::string inizioAvviso = "WARNING: it's impossible to show media code ";
    const std::string avviso = inizioAvviso + std::to_string(codice) + " because a media or splash alert is in progress";
    bool eseguito = false, rinunciato = false, altro = false, alertInCorso = false, alertAllAvviso = false;
    for (const std::string& r : TestiRigheLog(LeggiFileProva(File("store\\media_log.txt")))) {
        if (r == "Perform Alert Media") alertInCorso = true;
        if (r.rfind("Exit with value = ", 0) == 0) alertInCorso = false;
        eseguito = eseguito || r == "Perform media to notify player";
        if (r == avviso) {
            rinunciato = true;
            alertAllAvviso = alertAllAvviso || alertInCorso;
        } else if (r.rfind(inizioAvviso, 0) == 0) {
            altro = true;
        }
    }
    if (codice < 0)
        return eseguito || rinunciato || altro ? "  the program's log tells of a media to notify the player, the guardian has none\n"
                                               : "";
    // No media: the variables stay as they are.
    if (rinunciato && alertAllAvviso) return "";
    if (!eseguito)
        return "  the program's log does not say \"Perform media to notify player\"" +
               std::string(rinunciato ? " but \"" + avviso + "\", and no alert runs then" : "") + "\n";
    modello_.EseguiNotifica(codice);
    return "";
}

std::string Sessione::ChiusoDallaTraccia(size_t k, const ModelloSessione::TracceRilevate& t) {
    righeTracce_ = t.Righe;
    // The guardian checks the savegames on every pass of its watch, the
    // game's save screen or the level: it removes the savegame, performs
    // its media, closes the game and then ends the run.
    if (!AttendiCondizione(trle_, ludovane_.handle, AttesaFine, [&] { return ludovane_.Attendi(0) != -1; }))
        return "the game was not closed on the traces of the save of step " + std::to_string(k);
    giocoChiuso_ = true;
    std::string guasti = NotificaDelGuardiano(t.Notifica);
    // Removed with no copy: neither the backup of the run's start nor a
    // slot holds it.
    WIN32_FIND_DATAA dati;
    for (const std::string& cartella : {trle_, File("Old_Savegames")}) {
        HANDLE h = FindFirstFileA((cartella + "\\*").c_str(), &dati);
        if (h == INVALID_HANDLE_VALUE) continue;
        do {
            if (dati.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            const std::optional<Salvataggio> s = LeggiSalvataggio(LeggiFileProva(cartella + "\\" + dati.cFileName));
            for (const Salvataggio& r : t.Rimossi)
                if (s == r)
                    guasti += "  " + Descrivi(s) + ", removed for its traces, is still in " + cartella + "\\" +
                              dati.cFileName + "\n";
        } while (FindNextFileA(h, &dati));
        FindClose(h);
    }
    return guasti.empty() ? "" : "the game closed on the traces of the save:\n" + guasti;
}

std::string Sessione::ControllaTracceFine() const {
    // "Detected <the savegame><what>: remove it", in the order of the checks.
    const char* const testi[] = {" with unlimited medipacks: remove it", " with unlimited ammo: remove it",
                                 " alterated by savegame editor: remove it"};
    std::vector<std::string> lette;
    // The savegame saved again clean behind the game's back is found in the
    // cache at every check until the game saves, and left where it is.
    const std::string rimasta = "savegame." + std::to_string(caso_.SlotTracciaRimasta) + " [";
    long rimaste = 0;
    for (const std::string& r : TestiRigheLog(LeggiFileProva(File("store\\media_log.txt")))) {
        if (caso_.SlotTracciaRimasta >= 0 && r.find(rimasta) != std::string::npos) {
            rimaste += r.rfind("WARNING: " + rimasta, 0) == 0 &&
                       r.find(" was saved again without it: not removed") != std::string::npos;
            continue;
        }
        for (const char* t : testi) {
            const std::string testo = t;
            if (r.rfind("Detected ", 0) == 0 && r.size() > testo.size() &&
                r.compare(r.size() - testo.size(), testo.size(), testo) == 0)
                lette.push_back(testo);
        }
    }
    std::string guasti;
    if (caso_.SlotTracciaRimasta >= 0 && !rimaste)
        guasti = "  no check of the savegames left savegame." + std::to_string(caso_.SlotTracciaRimasta) +
                 ", saved again clean, where it was\n";
    if (lette == righeTracce_) return guasti;
    std::string d = "  the guardian's lines on traces:";
    for (const std::string& r : lette) d += " \"" + r + "\"";
    d += "; the model has:";
    for (const std::string& r : righeTracce_) d += " \"" + r + "\"";
    return guasti + d + "\n";
}

std::string Sessione::ControllaDettoTrucco(const std::string& messaggio, const std::string& lettera) const {
    for (const std::string& r : TestiRigheLog(LeggiFileProva(File("store\\media_log.txt"))))
        if (r == messaggio) return "";
    return "the program's log does not say \"" + messaggio + "\" after the " + lettera;
}

std::string Sessione::ControllaCatture() const {
    // Every letter the guardian captured in the run, as the model has them.
    const std::string inizio = "Last captured keys by guardian: \"";
    std::vector<std::string> lette;
    for (const std::string& r : TestiRigheLog(LeggiFileProva(File("store\\media_log.txt"))))
        if (r.rfind(inizio, 0) == 0 && r.size() > inizio.size()) lette.push_back(r.substr(inizio.size(), r.size() - inizio.size() - 1));
    if (lette == cattureAttese_) return "";
    std::string d = "  the guardian captured";
    for (const std::string& t : lette) d += " \"" + t + "\"";
    d += "; the model has";
    for (const std::string& t : cattureAttese_) d += " \"" + t + "\"";
    return d + "\n";
}

std::string Sessione::ControllaFine() {
    std::string guasti;
    // The savegames the program took from a slot are kept.
    for (const Salvataggio& s : Persi(modello_.DaConservare()))
        guasti += "  " + Descrivi(s) + ", taken from its slot by the program, is nowhere\n";
    // The variables the run leaves for the next.
    const char* const nomi[] = {"Var_A.txt", "Var_B.txt", "Var_C.txt", "Var_D.txt", "LastInput.txt"};
    for (size_t i = 0; i < 5; ++i) {
        const std::string atteso = i < 4 ? std::to_string(modello_.Variabili()[i]) : modello_.LastInput();
        const std::string letto = SenzaFineRiga(LeggiFileProva(File(std::string("store\\") + nomi[i])));
        const bool senzaUltimo =
            !varSenzaUltimo_.empty() &&
            letto == (i < 4 ? std::to_string(varSenzaUltimo_[i]) : lastInputSenzaUltimo_);
        if (letto != atteso && !senzaUltimo)
            guasti += "  store\\" + std::string(nomi[i]) + " holds \"" + letto + "\", the model has \"" + atteso + "\"\n";
    }
    // A stamp holds the variables of some moment of the run, or the
    // savegame's own.
    for (int n = 0; n < 15; ++n) {
        const std::string immagine = LeggiFileProva(File("savegame." + std::to_string(n)));
        const std::optional<Salvataggio> s = LeggiSalvataggio(immagine);
        if (!s) continue;
        const std::array<int32_t, 6> v = VariabiliImmagine(immagine);
        const std::array<int32_t, 4> a{v[0], v[1], v[2], v[3]};
        bool spiegato = modello_.Storia().count(a) > 0 || a == std::array<int32_t, 4>{};
        // A savegame a media put back from its file copy holds what the
        // copied one held, under the number of the one it replaced.
        const Salvataggio origine = modello_.OrigineRipristino(*s);
        for (const auto& [slot, iniziale] : caso_.Slot)
            if (iniziale == *s || iniziale == origine) {
                const auto& vi = caso_.VarSlot.at(slot);
                spiegato = spiegato || a == std::array<int32_t, 4>{vi[0], vi[1], vi[2], vi[3]};
            }
        for (const auto& [slot, iniziale] : caso_.Copie)
            if (iniziale == *s || iniziale == origine) {
                const auto& vi = caso_.VarCopie.at(slot);
                spiegato = spiegato || a == std::array<int32_t, 4>{vi[0], vi[1], vi[2], vi[3]};
            }
        if (!spiegato)
            guasti += "  savegame." + std::to_string(n) + " holds variables A=" + std::to_string(a[0]) + " B=" +
                      std::to_string(a[1]) + " C=" + std::to_string(a[2]) + " D=" + std::to_string(a[3]) +
                      " that they never had\n";
    }
    // A copy the run could not read holds the settings of before the crash:
    // it stays for the next run.
    if (caso_.OldSettingsGuasto == 2) {
        if (LeggiFileProva(File("store\\Old_Settings.trg")) != oldSettingsPrima_)
            guasti += "  store\\Old_Settings.trg, which the run could not read, is not kept as it was\n";
    } else if (EsisteFileProva(File("store\\Old_Settings.trg"))) {
        guasti += "  store\\Old_Settings.trg is left\n";
    }
    if (EsisteFileProva(File("Old_Savegames\\Normalized.txt"))) guasti += "  Old_Savegames\\Normalized.txt is left\n";
    guasti += ConservatiAllAvvio();
    guasti += ControllaRestoTenuto();
    guasti += ControllaRipreseAvvisi(caso_, LeggiFileProva(File("store\\media_log.txt")));
    guasti += ControllaAnello();
    guasti += ControllaTastiere();
    guasti += ControllaCatture();
    guasti += ControllaTracceFine();
    // The end of the run writes media.mcf back with the player's bits (a
    // switch's enabled and disabled media) and without the run's own marks.
    std::string atteso = mcfPrima_;
    // The end takes the working mark off alerts and sensory media only: a
    // keyboard media working at the end keeps it for the next run.
    bool tastieraAccesa = false, abilitatoAnello = false;
    const auto conTastiere = [&](std::map<int32_t, int32_t> opzioni) {
        for (const MediaTastiera& m : caso_.Tastiere)
            if (tastieraVista_ && !m.ConTraccia) {
                opzioni[m.Codice] = 0x20000;
                tastieraAccesa = true;
            }
        // The switch of a loop's track, which the model does not run.
        for (const MediaAnelloAvviso& m : caso_.AnelliAvviso)
            if (m.Modo == ModoAnello::Abilitato && passoAnello_ >= 0) {
                opzioni[m.CodiceAbilitato] = OpzioniAbilitatoDopo(m);
                abilitatoAnello = true;
            }
        return opzioni;
    };
    const std::map<int32_t, int32_t> opzioniFine = conTastiere(modello_.OpzioniMcf());
    if (!caso_.Switch.empty() || !caso_.Filmati.empty() || tastieraAccesa || abilitatoAnello) {
        OpzioniCartellaGioco o = cartellaGioco_;
        o.trigger = DescrizioneMcfSessione(caso_, opzioniFine);
        if (!ScriviMcfDaDescrizione(opzioni_.Programmi, trle_, DescrizioneMcfGioco(o), File("expected_media.mcf")))
            guasti += "  cannot write the expected media.mcf\n";
        atteso = LeggiFileProva(File("expected_media.mcf"));
    }
    const std::string mcf = LeggiFileProva(File("media.mcf"));
    // A switch of the last step may not have run before the game ended.
    if (mcf != atteso && opzioniSenzaUltimo_ && !caso_.Switch.empty()) {
        OpzioniCartellaGioco o = cartellaGioco_;
        o.trigger = DescrizioneMcfSessione(caso_, conTastiere(*opzioniSenzaUltimo_));
        if (ScriviMcfDaDescrizione(opzioni_.Programmi, trle_, DescrizioneMcfGioco(o), File("expected_media_before.mcf")) &&
            LeggiFileProva(File("expected_media_before.mcf")) == mcf)
            atteso = mcf;
    }
    if (mcf != atteso) {
        size_t i = 0;
        while (i < mcf.size() && i < atteso.size() && mcf[i] == atteso[i]) ++i;
        guasti += "  media.mcf differs from the one the model expects from byte " + std::to_string(i) + " (" +
                  std::to_string(atteso.size()) + " bytes expected, " + std::to_string(mcf.size()) + " found)\n";
    }
    // Each media the player's Escape ended says so once.
    int escape = 0;
    for (const std::string& r : TestiRigheLog(LeggiFileProva(File("store\\media_log.txt"))))
        if (r.find("Break with Escape=True") != std::string::npos) ++escape;
    if (escape != escapeAttesi_)
        guasti += "  " + std::to_string(escape) + " media were ended by Escape, the player ended " +
                  std::to_string(escapeAttesi_) + "\n";
    // The player lets his Escape go as soon as a splash saw it: the splash's
    // end, which waits for the release, never waits out its whole limit.
    // A run killed meanwhile starts its log anew.
    const std::vector<RigaLogDatata> datate = RigheLogDatate(LeggiFileProva(File("store\\media_log.txt")));
    const auto nuovoLog = [&](size_t n) { return datate[n].Testo.rfind("Start log file", 0) == 0; };
    for (size_t i = 0; i < datate.size(); ++i) {
        if (datate[i].Testo.rfind("User hits Escape key", 0) != 0) continue;
        size_t j = i + 1;
        while (j < datate.size() && datate[j].Testo != "Long method" && !nuovoLog(j)) ++j;
        if (j >= datate.size() || nuovoLog(j) || datate[j].Ms < 0) continue;
        size_t dopo = j + 1;
        while (dopo < datate.size() && datate[dopo].Ms < 0) ++dopo;
        if (dopo < datate.size() && !nuovoLog(dopo) && datate[dopo].Ms - datate[j].Ms >= AttesaRilascioEscape)
            guasti += "  the splash's end waited " + std::to_string(datate[dopo].Ms - datate[j].Ms) +
                      " ms for the player's Escape to go up after \"" + datate[i].Testo + "\" at " +
                      std::to_string(datate[i].Ms) + " ms\n";
    }
    // Error lines: only those the model expects.
    for (const std::string& b : BoxFilmato(modello_.Filmato())) boxAttesi_.push_back(b);
    // A guardian without its #FLAGS# says so, with a box, each time it is read.
    for (const MediaGuardiano& g : caso_.Guardiani)
        if (!g.Flags) {
            const std::string riga = "ERROR in Guardian media code = " + std::to_string(g.Codice) + " missing #FLAGS#= field";
            AttendiErrore(riga, -1);
            boxAttesi_.push_back(riga);
        }
    bool erroriSpiegati = true;
    // Error lines the model expects that hold no "ERROR" (a switch's list
    // that cannot be read) are counted all the same.
    bool righeErrore = false;
    for (const std::string& e : modello_.ErroriAttesi()) righeErrore = righeErrore || e.find("ERROR") == std::string::npos;
    for (const RigaLogTempo& riga : RigheLogConTempo(LeggiFileProva(File("store\\media_log.txt")))) {
        const std::string& r = riga.Testo;
        if (r.find("ERROR") == std::string::npos) continue;
        righeErrore = true;
        const bool atteso = ErroreSpiegato(r, riga.Ms);
        if (!atteso) guasti += "  error line at " + std::to_string(riga.Ms) + " ms: " + r + "\n";
        erroriSpiegati = erroriSpiegati && atteso;
    }
    // Error lines, all expected, bring the end-of-run box that counts them.
    if (righeErrore && erroriSpiegati) boxAttesi_.push_back("WARNING: There are ");
    for (const std::string& r : LogGioco())
        if (r.rfind("unknown ", 0) == 0 || r.rfind("event-missing", 0) == 0) guasti += "  game stand-in: " + r + "\n";
    return guasti;
}

void Sessione::MisuraRitardoLog() {
    // A line written now has a time no later than the run's own since the
    // start: the last one the file holds bounds the log's lag from above.
    const std::vector<RigaLogTempo> righe = RigheLogConTempo(LeggiFileProva(File("store\\media_log.txt")));
    if (righe.empty()) return;
    const long ritardo = static_cast<long>(GetTickCount() - avvio_) - righe.back().Ms;
    if (ritardo >= 0 && ritardo < ritardoLog_) ritardoLog_ = ritardo;
}

bool Sessione::ErroreSpiegato(const std::string& r, long ms) const {
    for (const ErroreAtteso& e : erroriAttesi_) {
        if (r.rfind(e.Inizio, 0) != 0) continue;
        if (e.Passo < 0) return true;
        // From its step's start on, until the end of the step after it (the
        // program may finish a step's work while the game goes on).
        const size_t k = static_cast<size_t>(e.Passo);
        if (k >= inizioPasso_.size()) continue;
        const long da = static_cast<long>(inizioPasso_[k] - avvio_) - ritardoLog_ - 500;
        if (ms < da) continue;
        if (k + 1 < finePasso_.size() && ms > static_cast<long>(finePasso_[k + 1] - avvio_) + 500) continue;
        return true;
    }
    return false;
}

std::string Sessione::ProssimaRun(const std::map<std::string, ValoreGrezzo>& registroPrima) {
    // What the killed run held: the slots as the model has them, and what
    // the program took from them.
    std::vector<Salvataggio> daTrovare = modello_.DaConservare();
    for (const auto& s : modello_.Slot())
        if (s) daTrovare.push_back(*s);
    // The desktop as a killed run may leave it.
    ChangeDisplaySettingsA(nullptr, 0);
    if (HWND barra = FindWindowA("Shell_traywnd", "")) ShowWindow(barra, SW_SHOWNA);

    // A mark the killed run left has the next start put the backup back,
    // telling the player where it kept what the slots held.
    const bool marcaLasciata = EsisteFileProva(File("Old_Savegames\\Normalized.txt"));
    // What a write the kill cut short left beside the slots.
    const std::map<std::string, std::string> resti = RestiDiScrittura();
    // The next run: the title and the end.
    int codice = 0;
    std::vector<BoxRegistrato> boxes;
    const std::string errore = RunDelTitolo("OK", "after the kill", codice, boxes);
    if (!errore.empty()) return errore;
    std::string guasti;
    if (codice == -1) guasti += "  the next run did not end (a hang)\n";

    for (const Salvataggio& s : Persi(daTrovare)) {
        // Killed on the stamp, which reaches the slot before the media's
        // edit of what the savegame is: the sequence's save without it.
        bool senzaModifica = false;
        if (caso_.UccidiAllaStampa)
            for (const Salvataggio& p : modello_.PrimaDeiByte())
                senzaModifica = senzaModifica || (p.Numero == s.Numero && Persi({p}).empty());
        if (!senzaModifica) guasti += "  " + Descrivi(s) + " is lost\n";
    }
    guasti += ConservatiAllAvvio();
    if (uccisoNelRipristino_) guasti += DopoRipristinoInterrotto(boxes);
    guasti += DopoResti(resti, boxes);
    // A variable file holds what the killed run found or what it was to leave.
    const char* const nomi[] = {"Var_A.txt", "Var_B.txt", "Var_C.txt", "Var_D.txt", "LastInput.txt"};
    for (size_t i = 0; i < 5; ++i) {
        const std::string dopo = i < 4 ? std::to_string(modello_.Variabili()[i]) : modello_.LastInput();
        const std::string prima = i < 4 ? std::to_string(std::strtol(caso_.Var[i].c_str(), nullptr, 10)) : caso_.Var[i];
        const std::string letto = SenzaFineRiga(LeggiFileProva(File(std::string("store\\") + nomi[i])));
        const bool senzaUltimo =
            !varSenzaUltimo_.empty() &&
            letto == (i < 4 ? std::to_string(varSenzaUltimo_[i]) : lastInputSenzaUltimo_);
        // What the killed run found may also be left as it was written.
        if (letto != prima && letto != dopo && letto != caso_.Var[i] && !senzaUltimo)
            guasti += "  store\\" + std::string(nomi[i]) + " holds \"" + letto + "\", neither \"" + prima + "\" nor \"" + dopo + "\"\n";
    }
    if (FotografiaRegistro(ChiaveGiocoRegistro) != registroPrima) guasti += "  the game's registry settings are not given back\n";
    if (EsisteFileProva(File("store\\Old_Settings.trg"))) guasti += "  store\\Old_Settings.trg is left\n";
    // A movie's codec check at the next start asks what the killed run's
    // asked, or what is left of it: the killed run may not have written
    // VideoCodec.bin.
    std::vector<std::string> filmato;
    if (!caso_.Filmati.empty())
        for (const int32_t stato : {caso_.Filmati[0].StatoCodec, modello_.Filmato().StatoDopo})
            for (const std::string& t : BoxFilmato(VerificaAllAvvio(caso_.Filmati[0], stato))) filmato.push_back(t);
    for (const BoxRegistrato& b : boxes) {
        bool atteso = (marcaLasciata && b.testo.rfind(InizioAvvisoConservati, 0) == 0) ||
                      (!resti.empty() && b.testo.rfind(InizioAvvisoResti, 0) == 0);
        for (const std::string& t : filmato) atteso = atteso || b.testo.rfind(t, 0) == 0;
        // A guardian without its #FLAGS# says so each time it is read, and
        // the end of the run counts that error line.
        for (const MediaGuardiano& g : caso_.Guardiani)
            if (!g.Flags)
                for (const std::string& a : {"ERROR in Guardian media code = " + std::to_string(g.Codice) + " missing #FLAGS#= field",
                                            std::string("WARNING: There are 1 errors in log file")})
                    atteso = atteso || b.testo.rfind(a, 0) == 0;
        if (!atteso) guasti += "  message box nobody expected: " + b.titolo + ": " + b.testo + "\n";
    }
    return guasti.empty() ? "" : "after the kill and the next run:\n" + guasti;
}

std::string Sessione::PreparaFilmato() {
    if (caso_.Filmati.empty()) return "";
    const MediaFilmato& m = caso_.Filmati[0];
    const std::string film = m.Giocabile ? filmati::AviDueColori(RGB(255, 0, 0), RGB(0, 0, 255), 1.0)
                                         : std::string("RIFF\x10\x00\x00\x00" "AVI LIST not a movie", 28);
    if (!ScriviFileProva(File(std::string("store\\") + NomeFilmatoSessione), film)) return "cannot write the movie";
    const std::string tabella = VideoCodecIniziale(caso_);
    if (!tabella.empty() && !ScriviFileProva(File("store\\VideoCodec.bin"), tabella)) return "cannot write VideoCodec.bin";
    // The player control and the codec files where the run looks for them;
    // a prefix's own are left as they are.
    char sistema[MAX_PATH] = {};
    GetSystemDirectoryA(sistema, MAX_PATH);
    const struct {
        const char* nome;
        const char* sorgente;
    } file[] = {{"msdxm.ocx", "MsdxmV7.ocx"}, {"wmv8ds32.ax", "CodecV7.ax"}, {"msadds32.ax", "CodecV7.ax"},
                {"wmvds32.ax", "CodecV7.ax"}};
    for (const auto& f : file) {
        const std::string posto = std::string(sistema) + "\\" + f.nome;
        if (!componentiFilmati_.Poni(posto, f.sorgente) && !EsisteFileProva(posto)) return "cannot place " + posto;
    }
    return "";
}

std::string Sessione::ControllaFilmato(const std::vector<BoxRegistrato>& boxes) {
    if (caso_.Filmati.empty()) return "";
    std::string guasti;
    const VerificaFilmato& v = modello_.Filmato();
    bool chiesto = false;
    for (const BoxRegistrato& b : boxes) chiesto = chiesto || b.testo.rfind("Unluky, it's missing codec", 0) == 0;
    if (chiesto != v.Domanda)
        guasti += std::string("  the player was ") + (chiesto ? "" : "not ") + "asked whether to disable the movie for good\n";
    const std::string tabella = LeggiFileProva(File("store\\VideoCodec.bin"));
    if (tabella != VideoCodecCon(v.StatoDopo))
        guasti += "  VideoCodec.bin (" + std::to_string(tabella.size()) + " bytes) does not hold the movie in state " +
                  std::to_string(v.StatoDopo) + "\n";
    int eseguiti = 0;
    for (const std::string& r : TestiRigheLog(LeggiFileProva(File("store\\media_log.txt"))))
        if (r == std::string("Perform media Movie = ") + NomeFilmatoSessione) ++eseguiti;
    if (eseguiti != modello_.FilmatiEseguiti())
        guasti += "  the movie was performed " + std::to_string(eseguiti) + " times, the model has " +
                  std::to_string(modello_.FilmatiEseguiti()) + "\n";
    return guasti;
}

std::string Sessione::ProssimaRunFilmato() {
    if (caso_.Filmati.empty()) return "";
    // The next run of the level: only the title. A movie off for good is not
    // asked about; one the player only said No to is asked again, and No
    // leaves it as it was.
    const VerificaFilmato v = VerificaAllAvvio(caso_.Filmati[0], modello_.Filmato().StatoDopo);
    const std::string mcf = LeggiFileProva(File("media.mcf"));
    const std::string tabella = LeggiFileProva(File("store\\VideoCodec.bin"));
    // A second name a write of the run kept goes at the start, with its box.
    const std::map<std::string, std::string> resti = RestiDiScrittura();
    int codice = 0;
    std::vector<BoxRegistrato> boxes;
    const std::string errore = RunDelTitolo(RisposteFilmato(v, false), "for the next run", codice, boxes);
    if (!errore.empty()) return errore;
    FineProcessi();
    std::string guasti = DopoResti(resti, boxes);
    if (codice != 0) guasti += "  the next run ended with " + std::to_string(codice) + "\n";
    bool chiesto = false;
    // What the first run may show again (a guardian without its flags).
    std::vector<std::string> attesi = BoxFilmato(v);
    attesi.insert(attesi.end(), boxAttesi_.begin(), boxAttesi_.end());
    if (!resti.empty()) attesi.push_back(InizioAvvisoResti);
    for (const BoxRegistrato& b : boxes) {
        bool atteso = false;
        for (const std::string& a : attesi) atteso = atteso || b.testo.rfind(a, 0) == 0;
        if (b.testo.rfind("Unluky, it's missing codec", 0) == 0) chiesto = true;
        if (!atteso) guasti += "  message box nobody expected: " + b.titolo + ": " + b.testo + "\n";
    }
    if (chiesto != v.Domanda)
        guasti += std::string("  the player was ") + (chiesto ? "" : "not ") + "asked about the movie again\n";
    if (LeggiFileProva(File("store\\VideoCodec.bin")) != tabella) guasti += "  VideoCodec.bin changed\n";
    if (LeggiFileProva(File("media.mcf")) != mcf) guasti += "  media.mcf changed\n";
    for (const std::string& r : TestiRigheLog(LeggiFileProva(File("store\\media_log.txt")))) {
        if (r.find("ERROR") == std::string::npos) continue;
        bool atteso = false;
        for (const ErroreAtteso& e : erroriAttesi_) atteso = atteso || r.rfind(e.Inizio, 0) == 0;
        if (!atteso) guasti += "  error line: " + r + "\n";
    }
    return guasti.empty() ? "" : "in the next run, with the movie:\n" + guasti;
}

std::string Sessione::ProssimaRunOldSettings(const std::map<std::string, ValoreGrezzo>& registroPrima) {
    if (caso_.OldSettingsGuasto != 2) return "";
    const std::map<std::string, std::string> resti = RestiDiScrittura();
    int codice = 0;
    std::vector<BoxRegistrato> boxes;
    const std::string errore = RunDelTitolo("OK", "once Old_Settings.trg is free", codice, boxes);
    if (!errore.empty()) return errore;
    FineProcessi();
    std::string guasti = DopoResti(resti, boxes);
    if (codice != 0) guasti += "  it ended with " + std::to_string(codice) + "\n";
    if (FotografiaRegistro(ChiaveGiocoRegistro) != registroPrima)
        guasti += "  the game's registry settings are not those of before the crash\n";
    if (EsisteFileProva(File("store\\Old_Settings.trg"))) guasti += "  store\\Old_Settings.trg is left\n";
    return guasti.empty() ? "" : "in the next run, once Old_Settings.trg is free:\n" + guasti;
}

std::string Sessione::RunDelTitolo(const std::string& risposte, const std::string& quando, int& codice,
                                   std::vector<BoxRegistrato>& boxes) {
    if (!ScriviFileProva(File("gamesim.txt"), "levels title.tr4 level1.tr4 level2.tr4\nboot 1024 768\nload title.tr4 100\n"
                                              "level 0\ncd " + std::to_string(CdTitoliSessione) +
                                              "\nwaitlogger 60000\nquit\n"))
        return "cannot write the next run's script";
    DeleteFileA(File("gamesim_log.txt").c_str());
    ProcessoProva p;
    if (!AvviaProva(p, File("Ludovane.exe"), "/v", trle_)) return "Ludovane.exe does not start " + quando;
    Osservatore osservatore(trle_, risposte, 20, p.pid, AttesaFine);
    codice = p.Attendi(AttesaFine);
    osservatore.Interrompi();
    boxes = osservatore.Boxes(5000);
    p.Termina();
    return "";
}

std::string Sessione::PersiAlRestore(const std::string& media) const {
    std::string persi;
    for (const Salvataggio& p : Persi(modello_.DaConservare()))
        persi += "  " + Descrivi(p) + ", taken from its slot by the restore, is nowhere\n";
    return persi.empty() ? "" : "after the " + media + "'s restore:\n" + persi;
}

std::vector<Salvataggio> Sessione::Persi(const std::vector<Salvataggio>& attesi) const {
    const std::vector<std::string> copie = FileConservati();
    std::vector<Salvataggio> persi;
    for (const Salvataggio& s : attesi) {
        bool trovato = false;
        for (const std::string& c : copie) trovato = trovato || LeggiSalvataggio(c) == s;
        if (!trovato) persi.push_back(s);
    }
    return persi;
}

void Sessione::FineProcessi() {
    ludovane_.Termina();
    TerminaGiocoELogger();
}

std::string Sessione::Esegui() {
    const std::string errore = Prepara();
    if (!errore.empty()) {
        if (restoTenuto_ != INVALID_HANDLE_VALUE) CloseHandle(restoTenuto_);
        restoTenuto_ = INVALID_HANDLE_VALUE;
        return "cannot prepare the case: " + errore;
    }

    std::unique_ptr<TaskBarFinta> barra;
    HWND barraNascosta = nullptr;
    if (HWND vera = FindWindowA("Shell_traywnd", "")) {
        if (!IsWindowVisible(vera)) {
            ShowWindow(vera, SW_SHOWNA);
            barraNascosta = vera;
        }
    } else {
        barra = std::make_unique<TaskBarFinta>();
    }
    std::string guasto;
    std::vector<BoxRegistrato> boxes;
    {
        ChiaveGiocoSalvata chiave;
        ScriviRegistroDelGioco(ChiaveGiocoRegistro);
        const auto registroPrima = FotografiaRegistro(ChiaveGiocoRegistro);
        // What the crashed run had set for itself: the run gives back the
        // settings of Old_Settings.trg, those of before.
        if (caso_.OldSettings) {
            MettiValoreRegistro(ChiaveGiocoRegistro, "Game", "MusicVolume", 90);
            MettiValoreRegistro(ChiaveGiocoRegistro, "Game", "Key4", 17);
        }
        // A copy the run cannot read leaves it the registry's settings, the
        // crashed run's, which it gives back as it found them.
        const auto registroAtteso = caso_.OldSettingsGuasto ? FotografiaRegistro(ChiaveGiocoRegistro) : registroPrima;
        // Another program holds the copy through the run.
        HANDLE tenuto = INVALID_HANDLE_VALUE;
        if (caso_.OldSettingsGuasto == 2)
            tenuto = CreateFileA(File("store\\Old_Settings.trg").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        avvio_ = GetTickCount();
        if (!AvviaProva(ludovane_, File("Ludovane.exe"), "/v", trle_)) {
            guasto = "Ludovane.exe does not start";
        } else {
            Osservatore osservatore(trle_, RisposteFilmato(modello_.Filmato(), !caso_.Filmati.empty() && caso_.Filmati[0].RispostaSi),
                                    20, ludovane_.pid, AttesaFine * 4);
            bool ucciso = false;
            for (size_t k = 0; k < caso_.Passi.size() && guasto.empty(); ++k) {
                // The model's expected error lines of this step are this step's.
                const size_t erroriModello = modello_.ErroriAttesi().size();
                inizioPasso_.push_back(GetTickCount());
                guasto = Passo(k);
                finePasso_.push_back(GetTickCount());
                for (size_t e = erroriModello; e < modello_.ErroriAttesi().size(); ++e)
                    AttendiErrore(modello_.ErroriAttesi()[e], static_cast<int>(k));
                MisuraRitardoLog();
                if (!guasto.empty()) guasto = "step " + std::to_string(k) + " (" + NomePasso(caso_.Passi[k]) + "): " + guasto;
                if (giocoChiuso_) break;
                if (guasto.empty() && uccisoNellaSequenza_) {
                    ucciso = true;
                    break;
                }
                if (guasto.empty() && caso_.Uccidi == static_cast<int>(k)) {
                    // Killed while the game waits: whatever the program is
                    // doing for that step.
                    Sleep(static_cast<DWORD>(caso_.RitardoUccisione));
                    ucciso = true;
                    break;
                }
                SegnaCattura();
                SetEvent(eventi_[k]);
            }
            if (guasto.empty() && !ucciso && caso_.Uccidi == static_cast<int>(caso_.Passi.size())) {
                // Killed in the end of the run, a while after the game's end.
                AttendiCondizione(trle_, ludovane_.handle, AttesaFine, [&] {
                    for (const std::string& r : LogGioco())
                        if (r.rfind("exit ", 0) == 0 || r.rfind("crash ", 0) == 0) return true;
                    return false;
                });
                Sleep(static_cast<DWORD>(caso_.RitardoUccisione));
                ucciso = true;
            }
            if (ucciso) {
                FineProcessi();
                osservatore.Interrompi();
                guasto = ProssimaRun(registroPrima);
                FineProcessi();
            }
            int codice = -1;
            if (guasto.empty() && !ucciso) {
                codice = ludovane_.Attendi(AttesaFine);
                if (codice == -1) guasto = "Ludovane.exe did not end after the game's end (a hang)";
                else if (codice != 0) guasto = "Ludovane.exe ended with " + std::to_string(codice);
            }
            if (!guasto.empty()) {
                // The game closed lets the program end its run and write
                // its whole log into the folder the report keeps.
                if (HWND gioco = FindWindowA("TombSimWindow", nullptr)) PostMessageA(gioco, WM_CLOSE, 0, 0);
                ludovane_.Attendi(AttesaPasso / 2);
                FineProcessi();
            }
            osservatore.Interrompi();
            boxes = osservatore.Boxes(5000);
            if (tenuto != INVALID_HANDLE_VALUE) CloseHandle(tenuto);
            tenuto = INVALID_HANDLE_VALUE;
            if (guasto.empty() && !ucciso) {
                std::string fine = ConfrontaSlot() + ControllaFine() + ControllaFilmato(boxes);
                // The start tells the player where it kept what it took from the slots.
                bool avvisato = false;
                for (const BoxRegistrato& b : boxes) avvisato = avvisato || b.testo.rfind(InizioAvvisoConservati, 0) == 0;
                if (avvisato != AvvioPrevisto(caso_).Avviso)
                    fine += std::string("  the start of the run ") + (avvisato ? "told" : "did not tell") +
                            " the player where it kept the savegames it took from the slots\n";
                fine += ControllaBoxResti(boxes);
                for (const BoxRegistrato& b : boxes) {
                    bool atteso = false;
                    for (const std::string& a : boxAttesi_) atteso = atteso || b.testo.rfind(a, 0) == 0;
                    if (!atteso) fine += "  message box nobody expected: " + b.titolo + ": " + b.testo + "\n";
                }
                if (FotografiaRegistro(ChiaveGiocoRegistro) != registroAtteso) fine += "  the game's registry settings changed\n";
                if (!fine.empty()) guasto = "after the run:\n" + fine;
                if (guasto.empty()) guasto = ProssimaRunFilmato();
                if (guasto.empty()) guasto = ProssimaRunOldSettings(registroPrima);
            }
            FineProcessi();
        }
        if (tenuto != INVALID_HANDLE_VALUE) CloseHandle(tenuto);
    }
    if (restoTenuto_ != INVALID_HANDLE_VALUE) CloseHandle(restoTenuto_);
    restoTenuto_ = INVALID_HANDLE_VALUE;
    for (HANDLE e : eventi_) CloseHandle(e);
    for (HANDLE e : eventiTraccia_) CloseHandle(e);
    for (HANDLE e : eventiZona_) CloseHandle(e);
    for (const auto& [k, lettere] : eventiLettere_)
        for (HANDLE e : lettere) CloseHandle(e);
    eventiLettere_.clear();
    for (const auto& [k, e] : eventiInventario_) CloseHandle(e);
    eventiInventario_.clear();
    eventiZona_.clear();
    eventi_.clear();
    eventiTraccia_.clear();
    barra.reset();
    if (barraNascosta) ShowWindow(barraNascosta, SW_HIDE);
    return guasto;
}

}  // namespace

std::string EseguiCasoSessione(const CasoSessione& caso, const OpzioniSessione& opzioni) {
    Sessione s(caso, opzioni);
    std::string guasto = s.Esegui();
    // What the model followed, for a look at a case that passed.
    if (guasto.empty() && std::getenv("SESSIONFUZZ_DIARIO")) std::printf("%s", s.Diario().c_str());
    if (guasto.empty()) {
        RimuoviAlbero(s.Cartella());
        return "";
    }
    std::string r = "SESSION FAULT seed " + std::to_string(caso.Seme) + " case " + std::to_string(caso.Indice) + ": " +
                    guasto + "\n" + DescriviCasoSessione(caso) + "\nmodel:\n" + s.Diario();
    r += "replay: tools/sessionfuzz/sessionfuzz.sh " + std::to_string(caso.Seme) + " 1 " + std::to_string(caso.Indice) + "\n";
    if (opzioni.Conserva)
        r += "game folder kept: " + s.Cartella() + "\n";
    else
        RimuoviAlbero(s.Cartella());
    return r;
}
