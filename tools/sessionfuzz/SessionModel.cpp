#include "tools/sessionfuzz/SessionModel.h"

#include <cstdio>
#include <cstdlib>

#include "tools/sessionfuzz/SessionStart.h"

namespace {

int32_t Numero(const std::string& testo) {
    return static_cast<int32_t>(std::strtol(testo.c_str(), nullptr, 10));
}

std::string Tupla(const std::array<int32_t, 4>& v) {
    return "A=" + std::to_string(v[0]) + " B=" + std::to_string(v[1]) + " C=" + std::to_string(v[2]) +
           " D=" + std::to_string(v[3]);
}

// The codes of a switch's list: items between ':', blanks around them
// allowed; false when one is no number.
bool CodiciSwitch(const std::string& testo, std::vector<int32_t>& codici) {
    codici.clear();
    size_t i = 0;
    while (i <= testo.size()) {
        size_t fine = testo.find(':', i);
        if (fine == std::string::npos) fine = testo.size();
        std::string voce = testo.substr(i, fine - i);
        while (!voce.empty() && voce.front() == ' ') voce.erase(voce.begin());
        while (!voce.empty() && voce.back() == ' ') voce.pop_back();
        if (voce.empty() && testo.empty()) break;
        char* resto = nullptr;
        const long v = std::strtol(voce.c_str(), &resto, 10);
        if (voce.empty() || *resto) return false;
        codici.push_back(static_cast<int32_t>(v));
        i = fine + 1;
    }
    return true;
}

}  // namespace

ModelloSessione::ModelloSessione(const CasoSessione& caso) : caso_(caso) {
    // The slots as the start of the run leaves them (SessionStart.h).
    const AvvioCartella avvio = AvvioPrevisto(caso);
    for (const auto& [n, s] : avvio.Slot) {
        slot_[static_cast<size_t>(n)] = s;
        const auto& v = avvio.VarSlot.at(n);
        byte_[static_cast<size_t>(n)].Stampa = std::array<int32_t, 4>{v[0], v[1], v[2], v[3]};
    }
    for (int i = 0; i < 4; ++i) var_[static_cast<size_t>(i)] = Numero(caso.Var[static_cast<size_t>(i)]);
    lastInput_ = caso.Var[4];
    for (const MediaEquipaggiamento& m : caso.Media) {
        trigger_.push_back({m.Codice, m.Cd, m.Livello});
        opzioni_[m.Codice] = m.Options;
    }
    for (const MediaControllo& m : caso.Controlli) {
        trigger_.push_back({m.Codice, m.Cd, m.Livello});
        opzioni_[m.Codice] = m.Options;
    }
    for (const MediaSwitch& m : caso.Switch) {
        trigger_.push_back({m.Codice, m.Cd, m.Livello});
        opzioni_[m.Codice] = m.Options;
    }
    for (const MediaFilmato& m : caso.Filmati) {
        trigger_.push_back({m.Codice, m.Cd, m.Livello});
        opzioni_[m.Codice] = m.Options;
        filmato_ = VerificaAllAvvio(m, m.StatoCodec);
        Annota(std::string("movie ") + (filmato_.SenzaCodec ? "off for this run" : "on") +
               (filmato_.Domanda ? ", the player asked" : "") + ", VideoCodec.bin state " +
               std::to_string(filmato_.StatoDopo));
    }
    for (const MediaSplash& m : caso.Splash) {
        trigger_.push_back({m.Codice, m.Cd, m.Livello});
        opzioni_[m.Codice] = m.Options;
    }
    for (const MediaBackupTrattenuto& m : caso.BackupTrattenuti) {
        trigger_.push_back({m.Codice, m.Cd, m.Livello});
        opzioni_[m.Codice] = 0;
        trigger_.push_back({m.CodiceAvviso, m.CdAvviso, -1});
        opzioni_[m.CodiceAvviso] = 0;
    }
    for (const MediaAvvisoSeguito& m : caso.AvvisiConSeguito) {
        trigger_.push_back({m.Codice, m.Cd, m.Livello});
        opzioni_[m.Codice] = 0;
        trigger_.push_back({m.CodiceAvviso, m.CdAvviso, -1});
        opzioni_[m.CodiceAvviso] = 0;
    }
    for (const MediaContinua& m : caso.Continue) {
        trigger_.push_back({m.Codice, m.Cd, m.Livello});
        trigger_.push_back({m.CodiceSeguente, m.Cd, m.Livello});
        trigger_.push_back({m.CodiceRamo, m.CdRamo, -1});
        if (!m.RamoConErrore) trigger_.push_back({m.CodiceAzione, m.CdAzione, -1});
        for (int32_t codice : {m.Codice, m.CodiceSeguente, m.CodiceRamo}) opzioni_[codice] = 0;
        if (!m.RamoConErrore) opzioni_[m.CodiceAzione] = 0;
    }
    trigger_.push_back({CodiceTestimoneSessione, CdTestimoneSessione, -1});
    opzioni_[CodiceTestimoneSessione] = 0;
    for (const MediaGuardiano& m : caso.Guardiani) {
        trigger_.push_back({m.Codice, 999, m.Livello});
        opzioni_[m.Codice] = m.Options;
    }
    for (const MediaZona& m : caso.Zone) {
        trigger_.push_back({m.Codice, m.Cd, m.Livello});
        opzioni_[m.Codice] = m.Options;
    }
    for (const MediaAvviso& m : caso.Avvisi) {
        trigger_.push_back({m.Codice, m.Cd, -1});
        opzioni_[m.Codice] = 0x10000;
    }
    // The start of the run reads the guardians before any level.
    livello_ = -2;
    ControllaZone();
    ImpostaGuardia();
    livello_ = 0;
    storia_.insert(var_);
    Annota("start: " + Tupla(var_) + " LastInput=\"" + lastInput_ + "\"");
}

void ModelloSessione::Annota(const std::string& riga) { diario_.push_back(riga); }

int ModelloSessione::SlotPiuRecente() const {
    // The game's rule: the highest number, the first slot of equals.
    int slot = -1;
    long long massimo = -1;
    for (int n = 0; n < 15; ++n)
        if (slot_[static_cast<size_t>(n)] && static_cast<long long>(slot_[static_cast<size_t>(n)]->Numero) > massimo) {
            massimo = slot_[static_cast<size_t>(n)]->Numero;
            slot = n;
        }
    return slot;
}

std::pair<int, uint32_t> ModelloSessione::PrevediSalvataggio(bool nuovoSlot) const {
    const int recente = SlotPiuRecente();
    int slot = recente < 0 ? 0 : recente;
    if (nuovoSlot && recente >= 0)
        for (int n = 0; n < 15; ++n)
            if (!slot_[static_cast<size_t>(n)]) {
                slot = n;
                break;
            }
    const uint32_t numero = recente < 0 ? 1 : slot_[static_cast<size_t>(recente)]->Numero + 1;
    return {slot, numero};
}

std::string ModelloSessione::Salvato(int slot, uint32_t numero, bool nuovoSlot) {
    const auto [attesoSlot, attesoNumero] = PrevediSalvataggio(nuovoSlot);
    std::string guasto;
    if (slot != attesoSlot || numero != attesoNumero)
        guasto = "the game saved savegame." + std::to_string(slot) + " number " + std::to_string(numero) +
                 ", the slots the model holds lead to savegame." + std::to_string(attesoSlot) + " number " +
                 std::to_string(attesoNumero);
    if (slot >= 0 && slot < 15) {
        slot_[static_cast<size_t>(slot)] = Salvataggio{numero, "Sim save " + std::to_string(numero), livello_, cdCorrente_};
        // The game writes its own bytes: a media's edit of the slot is gone.
        byte_[static_cast<size_t>(slot)] = ByteSlot{};
        // The program stamps the level's variables into the player's save;
        // not while a backup is held, whose restore decides the slot.
        if (!backup_) byte_[static_cast<size_t>(slot)].Stampa = var_;
    }
    Annota("save savegame." + std::to_string(slot) + " number " + std::to_string(numero));
    return guasto;
}

void ModelloSessione::Cd(int cd) {
    cdCorrente_ = cd;
    // Another track ends the zone of a track.
    if (cdZona_ >= 0 && cd != cdZona_) ControllaZone();
    // A new track makes the media of the others ready again.
    for (const Trigger& t : trigger_)
        if (t.Cd != cd) mostrati_.erase(t.Codice);
    if (!attesaCdAvvio_) return;
    // The track a level starts with fires nothing.
    attesaCdAvvio_ = false;
    for (const Trigger& t : trigger_)
        if (t.Cd == cd) mostrati_.insert(t.Codice);
}

void ModelloSessione::LivelloCaricato(int livello) {
    const int prima = livello_;
    // Every load re-arms the triggers; a level then waits for its track.
    mostrati_.clear();
    attesaCdAvvio_ = livello != 0;
    // From the title the first level is a new game as far as anyone can
    // tell: the level's variables start again; the player's typed text is
    // no level's and stays.
    if (livello_ == 0 && livello == 1) {
        var_ = {0, 0, 0, 0};
        storia_.insert(var_);
        Annota("first level from the title: variables cleared");
    }
    livello_ = livello;
    if (livello != prima) {
        ControllaZone();
        ImpostaGuardia();
    }
}

std::string ModelloSessione::SavegameCaricato(int slot, int livello, const std::array<int32_t, 6>& variabili,
                                              bool delProgramma) {
    std::string guasto;
    const int atteso = SlotPiuRecente();
    if (slot != atteso)
        guasto = "the game loaded savegame." + std::to_string(slot) + ", the newest is savegame." + std::to_string(atteso);
    else if (slot >= 0 && slot_[static_cast<size_t>(slot)]->Livello != livello)
        guasto = "the game loaded level " + std::to_string(livello) + " from savegame." + std::to_string(slot) +
                 ", which the model holds of level " + std::to_string(slot_[static_cast<size_t>(slot)]->Livello);
    // The program's own load at the end of a sequence: what its media set
    // stands in the slot the game loads.
    const std::array<int32_t, 4> caricate{variabili[0], variabili[1], variabili[2], variabili[3]};
    const std::optional<std::array<int32_t, 4>> stampa =
        slot >= 0 && slot < 15 ? byte_[static_cast<size_t>(slot)].Stampa : std::nullopt;
    if (guasto.empty() && !delProgramma && livello_ != 0 && stampa && caricate != *stampa) {
        // A stale or zeroed stamp read back by the player's load.
        guasto = "the player loaded savegame." + std::to_string(slot) + " holding " + Tupla(caricate) +
                 ", the slot's stamp the model holds is " + Tupla(*stampa);
    } else if (guasto.empty() && delProgramma && impostate_ && caricate != var_) {
        guasto = "the program had the game load savegame." + std::to_string(slot) + " holding " + Tupla(caricate) +
                 ", not the variables its media set: " + Tupla(var_);
    } else if ((livello_ != 0 || livello != 1) && !backup_ && !(delProgramma && impostate_)) {
        // The player's load within a level or from the title into a later
        // level, or the program's own load after media that set none of
        // them: the level's variables are those of the savegame the game
        // read, unless a backup is held. The first level from the title is
        // a new game.
        var_ = caricate;
        storia_.insert(var_);
    }
    // The program stamps what its media set into the slot it has the game load.
    if (delProgramma && impostate_ && slot >= 0 && slot < 15 && !backup_) {
        const size_t n = static_cast<size_t>(slot);
        byte_[n].Stampa = var_;
        // The program's own write joins the frozen savegames.
        if (bloccati_ && (*bloccati_)[n] == slot_[n]) (*byteBloccati_)[n].Stampa = var_;
    }
    Annota("load savegame." + std::to_string(slot) + " level " + std::to_string(livello) +
           (delProgramma ? " by the program" : " by the player"));
    LivelloCaricato(livello);
    // The game resumes the savegame's track: the level's start track.
    if (slot >= 0 && slot < 15 && slot_[static_cast<size_t>(slot)]) Cd(slot_[static_cast<size_t>(slot)]->Cd);
    return guasto;
}

bool ModelloSessione::Trucco(int32_t& notifica) {
    // The watch of the fly cheat: an enabled guardian of this level (or
    // of any) with 0x10 and 0x4; the title watches nothing.
    bool guardato = false;
    notifica = -1;
    for (const MediaGuardiano& m : caso_.Guardiani) {
        if (livello_ == 0 || Disabilitato(m.Codice)) continue;
        if (m.Livello != -1 && m.Livello != livello_) continue;
        const int32_t flags = m.Flags.value_or(1);
        if ((flags & 0x14) != 0x14) continue;
        guardato = true;
        notifica = m.CodiceNotifica;
    }
    Annota(std::string("DOZY typed: ") + (guardato ? "the game is closed" : "nobody watches it"));
    return guardato;
}

SequenzaAttesa ModelloSessione::MediaDelCd(int cd) const {
    SequenzaAttesa s;
    if (livello_ == 0 || cd == CdTitoliSessione) return s;
    for (const MediaEquipaggiamento& m : caso_.Media) {
        if (m.Cd != cd || mostrati_.count(m.Codice) || Disabilitato(m.Codice)) continue;
        if (m.Livello != -1 && m.Livello != livello_) continue;
        s.Codice = m.Codice;
        s.Ramo = m.Codice;
        s.Salva = !(m.Flags & 0x1);
        s.Backup = s.Salva && (m.Flags & 0x40);
        s.Carica = !(m.Flags & 0x4);
        return s;
    }
    for (const MediaControllo& m : caso_.Controlli) {
        if (m.Cd != cd || mostrati_.count(m.Codice) || Disabilitato(m.Codice)) continue;
        if (m.Livello != -1 && m.Livello != livello_) continue;
        s.Codice = m.Codice;
        // A check media saves first without 0x01, backing the savegames up
        // with 0x40; it never loads, and its save is the sequence's only one.
        s.Salva = !(m.Flags & 0x1);
        s.Backup = s.Salva && (m.Flags & 0x40);
        const int32_t ramo = Condizione(m) ? m.MediaVero : m.MediaFalso;
        for (const MediaEquipaggiamento& e : caso_.Media) {
            if (e.Codice != ramo) continue;
            s.Ramo = ramo;
            // The media it performs joins the sequence: its save when none
            // was made, with the backup either asked for, and its load at
            // the end.
            if (!s.Salva && !(e.Flags & 0x1)) {
                s.Salva = true;
                s.Backup = (m.Flags & 0x40) || (e.Flags & 0x40);
            }
            s.Carica = !(e.Flags & 0x4);
        }
        return s;
    }
    for (const MediaFilmato& m : caso_.Filmati) {
        // Off for the run whatever a switch does to its bit.
        if (m.Cd != cd || mostrati_.count(m.Codice) || Disabilitato(m.Codice) || filmato_.SenzaCodec) continue;
        if (m.Livello != -1 && m.Livello != livello_) continue;
        s.Codice = m.Codice;
        return s;
    }
    for (const MediaSwitch& m : caso_.Switch) {
        if (m.Cd != cd || mostrati_.count(m.Codice) || Disabilitato(m.Codice)) continue;
        if (m.Livello != -1 && m.Livello != livello_) continue;
        s.Codice = m.Codice;
        s.Switch = m.Codice;
        const int32_t flags = m.Flags.value_or(1);
        std::vector<int32_t> codici;
        if (!(flags & 0x10) || !CodiciSwitch(m.Codici, codici)) return s;
        // Perform mode: the listed media, each of them known, those
        // disabled left out with 0x80, run as a list of their own.
        std::vector<int32_t> lista;
        for (int32_t c : codici) {
            if (!opzioni_.count(c)) return s;
            if (!(flags & 0x80) || !Disabilitato(c)) lista.push_back(c);
        }
        if (lista.size() != 1) return s;
        for (const MediaEquipaggiamento& e : caso_.Media) {
            if (e.Codice != lista[0]) continue;
            s.Ramo = e.Codice;
            s.Salva = !(e.Flags & 0x1);
            s.Backup = s.Salva && (e.Flags & 0x40);
            s.Carica = !(e.Flags & 0x4);
        }
        return s;
    }
    if (!BackupDelCd(cd, s) && !AvvisoConSeguitoDelCd(cd, s) && !ContinuaDelCd(cd, s)) SplashDelCd(cd, s);
    return s;
}

SequenzaAttesa ModelloSessione::MediaDelCodice(int32_t codice) const {
    SequenzaAttesa s;
    if (livello_ == 0) return s;
    for (const MediaEquipaggiamento& m : caso_.Media) {
        if (m.Codice != codice || Disabilitato(m.Codice)) continue;
        s.Codice = s.Ramo = m.Codice;
        s.Salva = !(m.Flags & 0x1);
        s.Backup = s.Salva && (m.Flags & 0x40);
        s.Carica = !(m.Flags & 0x4);
    }
    return s;
}

void ModelloSessione::CambiaTrigger(const MediaSwitch& m) {
    const int32_t flags = m.Flags.value_or(1);
    std::vector<int32_t> codici;
    if (!CodiciSwitch(m.Codici, codici)) {
        // The list is read as empty, and the switch goes on.
        erroriAttesi_.push_back("Syntax error in MediaList");
        erroriAttesi_.push_back("Error in switch trigger");
        codici.clear();
    }
    if (flags & 0x10) {
        // Perform mode: a code that names no media ends it, with the lookup's line.
        for (int32_t c : codici)
            if (!opzioni_.count(c)) {
                erroriAttesi_.push_back("ERROR: unknown media code = " + std::to_string(c));
                break;
            }
        return;
    }
    std::vector<int32_t> scelti;
    if (flags & 0x1) {
        for (const Trigger& t : trigger_) scelti.push_back(t.Codice);
    } else {
        // One code that names no media leaves the list empty.
        for (int32_t c : codici) {
            if (!opzioni_.count(c)) {
                erroriAttesi_.push_back("ERROR: unknown media code = " + std::to_string(c));
                scelti.clear();
                break;
            }
            scelti.push_back(c);
        }
    }
    if (!(flags & 0xF)) {
        char t[80];
        std::snprintf(t, sizeof t, "ERROR: unknown flags for Switch media (Flags=0x%X)", static_cast<unsigned>(flags));
        erroriAttesi_.push_back(t);
        Annota("switch " + std::to_string(m.Codice) + ": no mode");
        return;
    }
    if ((flags & 0x1) && (flags & 0x200)) {
        var_ = {0, 0, 0, 0};
        lastInput_ = "0";
        storia_.insert(var_);
    }
    for (int32_t c : scelti) {
        if ((flags & 0x1) && (flags & 0x100) && m.Livello != -1) {
            int32_t livello = -1;
            for (const Trigger& t : trigger_)
                if (t.Codice == c) livello = t.Livello;
            if (livello != m.Livello) continue;
        }
        int32_t& o = opzioni_[c];
        if (flags & 0x8) o |= 0x1000;
        if (flags & 0x4) o &= ~0x1000;
        if (flags & 0x3) o = (o & 0x8000) ? (o | 0x1000) : (o & ~0x1000);
    }
    ControllaZone();
    ImpostaGuardia();
    std::string stato;
    for (const auto& [c, o] : opzioni_) stato += " " + std::to_string(c) + (o & 0x1000 ? " off" : " on");
    Annota("switch " + std::to_string(m.Codice) + ":" + stato + " " + Tupla(var_) + " LastInput=\"" + lastInput_ + "\"");
}

bool ModelloSessione::Condizione(const MediaControllo& m, bool* scrive) const {
    // The list as a check media evaluates it: an OR that holds skips the
    // rest of its chain, a False not followed by an OR ends it.
    const auto& c = m.Condizioni;
    bool a = false;
    for (size_t i = 0; i < c.size(); ++i) {
        const int32_t n = i + 1 < c.size() ? c[i + 1].Precedente : 0;
        bool r = true;  // StoreResults: every record writes and holds
        if (c[i].Tipo != 0) {
            r = CondizioneSpeciale(c[i]);
        } else if (m.Flags & 0x10) {
            if (scrive) *scrive = true;
        } else {
            const int32_t v = var_[static_cast<size_t>(766 - c[i].Codice)];
            const int32_t o = c[i].Valore;
            switch (c[i].Operazione) {
                case 1: r = v > o; break;
                case 2: r = v < o; break;
                case 3: r = v == o; break;
                case 4: r = v != o; break;
                case 5: r = (v & o) != 0; break;
                case 6: r = (v & o) == 0; break;
                default: r = false; break;
            }
        }
        if (i == 0) a = r;
        switch (c[i].Precedente) {
            case 1: a = a && r; break;
            case 2:
                if (a || r) {
                    a = true;
                    while (i + 1 < c.size() && c[i + 1].Precedente == 2) ++i;
                }
                break;
            case 3: a = !r; break;
            default: break;
        }
        if (!a && n != 2) break;
    }
    return a;
}

void ModelloSessione::InizioSequenza(const SequenzaAttesa& s) {
    mediaFallito_ = false;
    mostrati_.insert(s.Codice);
    // A media performed by its code is marked as its track's too.
    if (s.Ramo >= 0) mostrati_.insert(s.Ramo);
    impostate_ = false;
    // The backup holds the savegames of the folder as they are now.
    if (s.Backup) {
        backup_ = slot_;
        byteBackup_ = byte_;
    }
    Annota("media " + std::to_string(s.Codice) + (s.Ramo >= 0 && s.Ramo != s.Codice ? " performs " + std::to_string(s.Ramo) : "") + (s.Salva ? " saves" : "") + (s.Backup ? " backs up" : "") +
           (s.Carica ? " loads" : ""));
}

void ModelloSessione::SalvataggioDellaSequenza(int slot) {
    if (slot >= 0 && slot < 15) {
        salvataggioForzato_ = slot_[static_cast<size_t>(slot)];
        // What the sequence's own save holds is the game's and the
        // sequence's business until its load.
        byte_[static_cast<size_t>(slot)].Stampa.reset();
    }
    // The program's own save joins the frozen savegames.
    if (bloccati_ && slot >= 0 && slot < 15) {
        (*bloccati_)[static_cast<size_t>(slot)] = slot_[static_cast<size_t>(slot)];
        (*byteBloccati_)[static_cast<size_t>(slot)] = byte_[static_cast<size_t>(slot)];
    }
}

bool ModelloSessione::IsFilmato(int32_t codice) const {
    for (const MediaFilmato& m : caso_.Filmati)
        if (m.Codice == codice) return true;
    return false;
}

std::map<int32_t, int32_t> ModelloSessione::OpzioniMcf() const {
    std::map<int32_t, int32_t> o = opzioni_;
    for (const MediaFilmato& m : caso_.Filmati)
        if (filmato_.PerSempre) o[m.Codice] |= 0x1000;
    return o;
}

void ModelloSessione::EseguiMedia(const SequenzaAttesa& s) {
    if (IsFilmato(s.Codice)) {
        ++filmatiEseguiti_;
        Annota("movie " + std::to_string(s.Codice) + " performed");
    }
    for (const MediaSwitch& m : caso_.Switch)
        if (m.Codice == s.Switch) CambiaTrigger(m);
    EseguiContinua(s);
    // A check media that stores its results writes each variable it tests
    // back, unchanged: a write all the same, which its load stamps in. Its
    // tests of a media or of LastInput write nothing, nor do the records
    // its walk never reaches.
    for (const MediaControllo& m : caso_.Controlli) {
        if (m.Codice != s.Codice) continue;
        bool scrive = false;
        Condizione(m, &scrive);
        impostate_ = impostate_ || scrive;
    }
    for (const MediaEquipaggiamento& m : caso_.Media) {
        if (m.Codice != s.Ramo) continue;
        // A byte of the savegame needs one: with none the media runs no
        // record at all.
        const int recente = SlotPiuRecente();
        if ((m.Byte || m.PulisciCd || m.Volo || m.CopiaFile) && recente < 0) {
            erroriAttesi_.push_back("ERROR: missing savegames in trle folder");
            Annota("media " + std::to_string(m.Codice) + " finds no savegame to edit");
            continue;
        }
        if (!(m.Flags & 0x10)) {
            // Without StoreResults each record is a test, False for every
            // operator of ours: the first ends the list, an assignment
            // having written its value all the same, and the media fails.
            if (!m.Record.empty() && m.Record[0].Operazione == 13) {
                const RecordVariabile& r = m.Record[0];
                var_[static_cast<size_t>(766 - r.Valore)] = var_[static_cast<size_t>(766 - r.Codice)];
                impostate_ = true;
                storia_.insert(var_);
            }
            mediaFallito_ = true;
            Annota("media " + std::to_string(m.Codice) + " without StoreResults fails at its first record: " + Tupla(var_));
            continue;
        }
        for (const RecordVariabile& r : m.Record) {
            // Only a media that set Var_A to Var_D has them put into the
            // slot it loads; a held backup keeps the slot's from being
            // stamped or read back otherwise.
            if (r.Codice != 767) impostate_ = true;
            if (r.Codice == 767) {
                lastInput_ = std::to_string(r.Valore);
                continue;
            }
            int32_t& v = var_[static_cast<size_t>(766 - r.Codice)];
            const auto c = static_cast<uint32_t>(v);
            const auto o = static_cast<uint32_t>(r.Valore);
            switch (r.Operazione) {
                case 7: v = r.Valore; break;
                case 8: v = static_cast<int32_t>(c + o); break;
                case 10: v = static_cast<int32_t>(c * o); break;
                case 11: v = static_cast<int32_t>(c | o); break;
                case 12: v = static_cast<int32_t>(c & ~o); break;
                case 9: v = static_cast<int32_t>(static_cast<int64_t>(v) / r.Valore); break;
                // The variable's value goes into the one the value names.
                case 13: var_[static_cast<size_t>(766 - r.Valore)] = v; break;
                default: break;
            }
        }
        // The fly cheat's command finds no Lara: the media fails, nothing saved.
        if (m.Volo) {
            ComandoVolo(m);
            continue;
        }
        if (m.CopiaFile) CopiaFile(m, recente);
        if (m.RipristinoFile && !RipristinoFile(m, recente)) continue;
        if (m.Byte && ByteDiIdentita(m.Byte->first)) {
            // The title, level or track: what the savegame is.
            ByteSalvataggio(m.Byte->first, m.Byte->second);
        } else if (m.Byte) {
            // Into the newest savegame as the slots hold it now.
            const size_t r = static_cast<size_t>(recente);
            // In a no-saving zone the edit of a frozen savegame is frozen too.
            const bool congelato = bloccati_ && (*bloccati_)[r] == slot_[r];
            ByteSlot& b = byte_[r];
            const auto prima = b.Valori.find(m.Byte->first);
            if (byteIncerti_) b.Alternativi[m.Byte->first] = prima == b.Valori.end() ? 0 : prima->second;
            b.Valori[m.Byte->first] = m.Byte->second & 0xFF;
            if (congelato) (*byteBloccati_)[r] = b;
            Annota("media " + std::to_string(m.Codice) + " writes " + std::to_string(m.Byte->second & 0xFF) +
                   " at byte " + std::to_string(m.Byte->first) + " of savegame." + std::to_string(recente));
        }
        if (m.PulisciCd) PulisciCdUsati(m, recente);
        storia_.insert(var_);
        Annota("media " + std::to_string(s.Codice) + " set " + Tupla(var_) + " LastInput=\"" + lastInput_ + "\"");
    }
}

void ModelloSessione::FineSequenza(const SequenzaAttesa& s) {
    if (!s.Backup || !backup_) return;
    // What the player saved while the backup was held is his and is kept;
    // the save the sequence forced is undone by design.
    for (size_t i = 0; i < slot_.size(); ++i)
        if (slot_[i] && slot_[i] != (*backup_)[i] && slot_[i] != salvataggioForzato_)
            daConservare_.push_back(*slot_[i]);
    salvataggioForzato_.reset();
    slot_ = *backup_;
    backup_.reset();
    if (byteBackup_) byte_ = *byteBackup_;
    byteBackup_.reset();
    // The savegames put back are the frozen ones now.
    if (bloccati_) {
        bloccati_ = slot_;
        byteBloccati_ = byte_;
    }
    Annota("backup restored");
}
