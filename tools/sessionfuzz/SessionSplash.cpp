#include "tools/sessionfuzz/SessionSplash.h"

#include <cstdio>
#include <set>
#include <vector>

#include "tools/sessionfuzz/SessionBackup.h"
#include "tools/sessionfuzz/SessionModel.h"
#include "tools/sessionfuzz/SessionZones.h"

namespace {

constexpr int32_t SplashBackup = 0x800;
constexpr int32_t SplashNuovoSlot = 0x200000;
constexpr int32_t ModoSalva = 1, ModoCarica = 2, ModoTraccia = 4, ModoAttesa = 8, ModoTitoli = 16,
                  ModoSalvaMediaCarica = 32, ModoInput = 64;
constexpr int32_t EscapeBreaks = 0x800;
// No wav file in the game folder for this track.
constexpr int CdSenzaFile = 60;

const MediaSplash* SplashDi(const CasoSessione& caso, int32_t codice) {
    for (const MediaSplash& m : caso.Splash)
        if (m.Codice == codice) return &m;
    return nullptr;
}

bool CdDiTitoli(const CasoSessione& c, const PassoSessione& p) {
    if (p.Tipo != Passo::Cd) return false;
    for (const MediaSplash& m : c.Splash)
        if (m.Cd == p.Valore && m.Modo == ModoTitoli) return true;
    return false;
}

}  // namespace

void AggiungiSplash(CasoSessione& c) {
    // Numbers of their own, so that the values the other generators draw
    // stay the seed's.
    NumeriSessione n(c.Seme * 0x2545F491u ^ (c.Indice + 7) * 0x9E3779B1u);
    const int quanti = n.Moneta(20) ? 0 : (n.Moneta(60) ? 1 : 2);
    std::set<int> cdUsati = CdUsati(c);
    // A splash runs only beside a windowed game: an alert of the case is
    // then drawn in the cover.
    if (quanti > 0) AvvisiInCopertura(c);
    for (int i = 0; i < quanti; ++i) {
        MediaSplash m;
        m.Codice = 70 + i;
        m.Cd = CdLibero(n, cdUsati);
        const int livelli[] = {-1, -1, 1, 2};
        m.Livello = livelli[n.Tra(0, 3)];
        const int modi[] = {ModoSalva, ModoCarica, ModoTitoli, ModoSalvaMediaCarica, ModoSalvaMediaCarica};
        m.Modo = modi[n.Tra(0, 4)];
        // A load or the titles need a savegame, which the player's save
        // made just before gives only where no zone undoes it: without one
        // the splash fails and closes the game, which the model does not
        // follow.
        if ((m.Modo == ModoCarica || m.Modo == ModoTitoli) && c.Slot.empty() && !c.Zone.empty()) m.Modo = ModoSalva;
        if (n.Moneta(30)) m.Flags |= SplashBackup;
        if ((m.Modo == ModoSalva || m.Modo == ModoSalvaMediaCarica) && n.Moneta(40)) m.Flags |= SplashNuovoSlot;
        if (m.Modo == ModoSalvaMediaCarica) {
            // The media it performs between the save and the load, on a
            // track never played: the variables, and maybe one byte of the
            // savegame it has just made.
            MediaEquipaggiamento e;
            e.Codice = 75 + i;
            e.Cd = CdLibero(n, cdUsati);
            e.Flags = 0x15;
            e.Record = RecordCasuali(n);
            if (n.Moneta(45)) {
                const int quale = n.Tra(0, 2);
                const int tracce[] = {1, 2, 4, 5};
                if (quale == 0) e.Byte = std::make_pair(714, tracce[n.Tra(0, 3)]);
                else if (quale == 1) e.Byte = std::make_pair(0, static_cast<int32_t>('Q'));
                else e.Byte = std::make_pair(487, n.Tra(1, 2));
            }
            c.Media.push_back(e);
            m.Media = e.Codice;
        }
        c.Splash.push_back(m);
        // The steps: a load needs a savegame, which the player makes just
        // before when he had none; the titles are left by a new game.
        std::vector<PassoSessione> blocco;
        if ((m.Modo == ModoCarica || m.Modo == ModoTitoli) && c.Slot.empty()) blocco.push_back({Passo::Salva, 0});
        blocco.push_back({Passo::Cd, m.Cd});
        if (m.Modo == ModoTitoli) blocco.push_back({Passo::NuovaPartitaDaiTitoli, 1});
        int dove = n.Tra(2, static_cast<int>(c.Passi.size()) - 1);
        // Never between a splash to the titles and the new game after it.
        if (CdDiTitoli(c, c.Passi[static_cast<size_t>(dove - 1)])) --dove;
        c.Passi.insert(c.Passi.begin() + dove, blocco.begin(), blocco.end());
        if (c.Uccidi >= dove) c.Uccidi += static_cast<int>(blocco.size());
    }
}

bool TracciaConSplash(const CasoSessione& caso, int cd) {
    for (const MediaSplash& m : caso.Splash)
        if (m.Cd == cd) return true;
    return false;
}

std::string DescrizioneSplash(const CasoSessione& caso, const std::map<int32_t, int32_t>& opzioni) {
    std::string d;
    for (const MediaSplash& m : caso.Splash) {
        const auto o = opzioni.find(m.Codice);
        d += "[Trigger]\r\nTypeFlags=0x800000\r\nOptions=" + std::to_string(o == opzioni.end() ? m.Options : o->second) +
             "\r\nSyntax=<SPLASH>\\r\\n#FLAGS#=" + std::to_string(m.Flags) + "\\r\\n#MODE#=" + std::to_string(m.Modo) +
             "\\r\\n#CD_SOUND#=" + std::to_string(m.CdSuono) + "\\r\\n#END_TEXT_TIME#=1\\r\\n#MEDIA#=" +
             std::to_string(m.Media) + "\\r\\n#TIME_OUT#=" + std::to_string(m.TimeOut) +
             "\\r\\n#TOT_ANIMATIONS#=0\\r\\n" +
             (m.Modo == ModoInput ? "#MAX_CHARS#=" + std::to_string(m.MaxCaratteri) +
                                        "\\r\\n#BOUND_WINDOW#=40:40:600:200\\r\\n#LAST_INPUT#=~\\r\\n"
                                  : std::string()) +
             "<END_SPLASH>\\r\\n\r\n" + (m.Modo == ModoInput ? "Color=16777215\r\nCharRow=29\r\nText=<TEXT>PASSWORD #PROMPT#<END_TEXT>\r\n" : "") +
             "TriggerCd=" + std::to_string(m.Cd) +
             "\r\nMediaCode=" + std::to_string(m.Codice) + "\r\nLevel=" + std::to_string(m.Livello) +
             "\r\nDuration=" + std::to_string(m.Durata) + "\r\n";
    }
    return d;
}

std::string DescriviSplash(const CasoSessione& caso) {
    std::string d;
    for (const MediaSplash& m : caso.Splash) {
        char t[128];
        std::snprintf(t, sizeof t, "\n  splash %d on cd %d level %d mode %d flags 0x%X media %d", m.Codice, m.Cd, m.Livello,
                      m.Modo, static_cast<unsigned>(m.Flags), m.Media);
        d += t;
        if (m.Modo == ModoInput) {
            d += ", options " + std::to_string(m.Options) + "; the player types \"" + m.Digitato + "\" (at most " +
                 std::to_string(m.MaxCaratteri) + " taken) and " + (m.Escape ? "Escape" : "Enter");
            continue;
        }
        if (m.Modo != ModoTraccia && m.Modo != ModoAttesa) continue;
        d += " for " + std::to_string(m.Durata) + " s, time-out " + std::to_string(m.TimeOut) + " s, options " +
             std::to_string(m.Options);
        if (m.Modo == ModoTraccia)
            d += ", awaits cd " + std::to_string(m.CdSuono) + (m.SuonaTraccia ? ", which the game plays" : ", never played");
        const char* const azioni[] = {"saves into the newest slot", "saves into a free slot"};
        if (m.Azione >= 0) d += std::string("; meanwhile the player ") + azioni[m.Azione];
        if (m.Escape) d += "; the player presses Escape";
        if (m.Uccidi) d += std::string("; Ludovane.exe killed on ") + NomeUccisioneSplash(m.Uccidi);
        if (m.Uccidi == 6) d += m.SlotGiocatore ? " (the player's, when backed up)" : " (the first it writes, or deletes)";
    }
    return d;
}

void AggiungiSplashInAttesa(CasoSessione& c) {
    // Numbers of their own: a case without it stays as the seed gave it.
    NumeriSessione n(c.Seme * 0x61C88647u ^ (c.Indice + 41) * 0x7FEB352Du);
    if (!n.Moneta(35)) return;
    std::set<int> cdUsati = CdUsati(c);
    MediaSplash m;
    m.Codice = 73;
    m.Cd = CdLibero(n, cdUsati);
    m.Modo = n.Moneta(50) ? ModoTraccia : ModoAttesa;
    if (n.Moneta(45)) m.Flags |= SplashBackup;
    m.Options = n.Moneta(70) ? EscapeBreaks : 0;
    // A zone would undo the player's save, which the step does not follow.
    const bool agisce = c.Zone.empty() && n.Moneta(60);
    if (agisce) m.Azione = n.Tra(0, 1);
    if (m.Modo == ModoAttesa) {
        m.Durata = n.Tra(4, 7);
        m.Escape = (m.Options & EscapeBreaks) && n.Moneta(40);
        // A time-out within the wait ends it with its error line.
        const int scelta = n.Tra(0, 3);
        m.TimeOut = m.Escape || scelta == 0 ? -1 : scelta == 1 ? 120 : n.Tra(2, m.Durata - 1);
    } else {
        const int scelta = n.Tra(0, 9);
        if (scelta == 0) {
            // A track without its sound file: the splash ends at its start.
            m.CdSuono = CdSenzaFile;
            m.Azione = -1;
        } else {
            m.CdSuono = CdLibero(n, cdUsati);
            // Escape before the track breaks the wait, which then lasts
            // long enough for it; else the track comes, or never (the
            // splash's own time-out or its ten seconds end it).
            m.Escape = (m.Options & EscapeBreaks) && scelta <= 3;
            m.SuonaTraccia = !m.Escape && scelta <= 7;
            m.Durata = m.Escape ? 8 : n.Tra(1, 3);
            m.TimeOut = m.SuonaTraccia || m.Escape ? (n.Moneta(50) ? -1 : 120) : (n.Moneta(50) ? -1 : n.Tra(3, 6));
        }
    }
    // One kill a case, on the sequence's own file events, where nothing
    // else kills and no movie asks what a killed run may leave unasked.
    bool altraUccisione = c.Uccidi >= 0 || c.UccidiAllaStampa || !c.Filmati.empty();
    for (const MediaBackupTrattenuto& b : c.BackupTrattenuti) altraUccisione = altraUccisione || b.Uccidi;
    if ((m.Flags & SplashBackup) && m.CdSuono != CdSenzaFile && !altraUccisione && n.Moneta(35)) {
        std::vector<int> eventi = {1, 4};
        if (m.Azione >= 0) eventi.push_back(3);
        m.Uccidi = eventi[static_cast<size_t>(n.Tra(0, static_cast<int>(eventi.size()) - 1))];
    }
    // The cover over a windowed game: an alert of the case is drawn in it too.
    AvvisiInCopertura(c);
    c.Splash.push_back(m);
    int dove = n.Tra(2, static_cast<int>(c.Passi.size()));
    // Never between a splash to the titles and the new game after it.
    if (CdDiTitoli(c, c.Passi[static_cast<size_t>(dove - 1)])) --dove;
    c.Passi.insert(c.Passi.begin() + dove, {Passo::SplashGiocatore, m.Cd});
    if (c.Uccidi >= dove) ++c.Uccidi;
    if (c.PassoTraccia >= dove) ++c.PassoTraccia;
}

const MediaSplash* SplashDelPasso(const CasoSessione& caso, size_t i) {
    if (i >= caso.Passi.size() || caso.Passi[i].Tipo != Passo::SplashGiocatore) return nullptr;
    for (const MediaSplash& m : caso.Splash)
        if (m.Cd == caso.Passi[i].Valore && (m.Codice == 73 || m.Modo == ModoInput)) return &m;
    return nullptr;
}

void AggiungiSplashInput(CasoSessione& c) {
    // Numbers of their own, drawn last: a case without it stays as the seed
    // gave it.
    NumeriSessione n(c.Seme * 0x9E3779B9u ^ (c.Indice + 64) * 0x85EBCA77u);
    if (!n.Moneta(6)) return;
    // Just after a level's own start, where the game surely plays a level.
    std::vector<int> dopoAvvio;
    for (size_t i = 0; i < c.Passi.size(); ++i)
        if (c.Passi[i].Tipo == Passo::NuovaPartita || c.Passi[i].Tipo == Passo::CambiaLivello ||
            c.Passi[i].Tipo == Passo::NuovaPartitaDaiTitoli)
            dopoAvvio.push_back(static_cast<int>(i) + 1);
    if (dopoAvvio.empty()) return;
    std::set<int> cdUsati = CdUsati(c);
    for (const MediaBackupTrattenuto& b : c.BackupTrattenuti) {
        cdUsati.insert(b.Cd);
        cdUsati.insert(b.CdAvviso);
    }
    for (const MediaSplash& s : c.Splash) cdUsati.insert(s.CdSuono);
    MediaSplash m;
    m.Codice = 74;
    m.Cd = CdLibero(n, cdUsati);
    m.Modo = ModoInput;
    m.TimeOut = -1;
    m.Options = n.Moneta(60) ? EscapeBreaks : 0;
    const char* const parole[] = {"lara", "ciao", "42", "chiave", "porta nord", "x"};
    m.Digitato = parole[n.Tra(0, 5)];
    m.MaxCaratteri = n.Moneta(70) ? 12 : n.Tra(2, 5);
    m.Escape = (m.Options & EscapeBreaks) && n.Moneta(35);
    // Drawn after the alerts: those on the full screen go into the cover.
    AvvisiInCopertura(c);
    c.Splash.push_back(m);
    int dove = dopoAvvio[static_cast<size_t>(n.Tra(0, static_cast<int>(dopoAvvio.size()) - 1))];
    c.Passi.insert(c.Passi.begin() + dove, {Passo::SplashGiocatore, m.Cd});
    if (c.Uccidi >= dove) ++c.Uccidi;
    if (c.PassoTraccia >= dove) ++c.PassoTraccia;
}

std::string TestoInputSplash(const MediaSplash& m) {
    // The keys' codes are the capitals and the digits; the box takes no
    // more than its length.
    std::string t;
    for (char ch : m.Digitato)
        if (static_cast<int32_t>(t.size()) < m.MaxCaratteri)
            t += static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    return t;
}

bool SplashDaVedere(const MediaSplash& m) { return m.Azione >= 0 || m.Escape || m.SuonaTraccia; }

std::string ScriptSplashGiocatore(const CasoSessione& caso, size_t i, const std::string& prefisso) {
    const MediaSplash* m = SplashDelPasso(caso, i);
    if (!m) return "";
    const std::string n = std::to_string(i);
    std::string s = "cd " + std::to_string(m->Cd) + "\ncheckpoint " + prefisso + "t" + n + " 600000\n";
    if (m->Modo == ModoInput) {
        // Typed once the box has emptied the key queue: the keys go to the
        // window in front, the box's cover.
        for (char ch : m->Digitato) s += std::string("press ") + (ch == ' ' ? "space" : std::string(1, ch)) + " 100\n";
        // Escape is held until the program's log says the box saw it: the
        // box's input ends on its press, and the splash's loop then sees it
        // down and breaks on it.
        return s + (m->Escape ? "hold escape " + prefisso + "e" + n + " 60000\n" : "press enter 100\n") + "checkpoint " + prefisso + "z" + n +
               " 600000\ncd " + std::to_string(CdPrimaTestimoneSessione) + "\ncd " +
               std::to_string(CdTestimoneSessione) + "\n";
    }
    if (m->Azione >= 0)
        s += std::string("focus\npress f5 100\nwait 300\n") + (m->Azione == 1 ? "press vk40 100\n" : "") +
             "press enter 100\npress enter 100\n";
    // Held until the program's log says the splash saw it: a press while
    // the cover waits for its picture comes before the splash reads the keys.
    if (m->Escape) s += "hold escape " + prefisso + "e" + n + " 60000\n";
    // The awaited track sounds on while the game stops at "z".
    if (m->SuonaTraccia) s += "cd " + std::to_string(m->CdSuono) + "\n";
    return s + "checkpoint " + prefisso + "z" + n + " 600000\ncd " + std::to_string(CdPrimaTestimoneSessione) + "\ncd " +
           std::to_string(CdTestimoneSessione) + "\n";
}

std::vector<std::string> ErroriSplashInAttesa(const MediaSplash& m) {
    if (m.Escape) return {};
    if (m.Modo == ModoTraccia && m.CdSuono == CdSenzaFile) return {"ERROR: missing cd sound file = "};
    // The time-out counts from the splash's start; the track's wait lasts
    // its duration and at least ten seconds.
    const int attesa = m.Modo == ModoAttesa ? m.Durata : (m.SuonaTraccia ? 0 : (m.Durata > 10 ? m.Durata : 10));
    if (m.TimeOut >= 0 && m.TimeOut < attesa) return {"ERROR: time out for splash screen. Abort media"};
    if (m.Modo == ModoTraccia && !m.SuonaTraccia)
        return {"ERROR time out (10 seconds): cd sound is not yet started: abort splash screen"};
    return {};
}

void AggiungiUccisioneNelRipristinoDelloSplash(CasoSessione& c) {
    NumeriSessione n(c.Seme * 0x85EBCA77u ^ (c.Indice + 59) * 0xC2B2AE3Du);
    if (!n.Moneta(50) || UccisioneAltrove(c) || !c.Filmati.empty()) return;
    for (MediaSplash& m : c.Splash) {
        if (!(m.Flags & SplashBackup) || m.Azione < 0 || m.Escape || m.SuonaTraccia || m.CdSuono == CdSenzaFile) continue;
        // Its end well after the player's save: a wait's own length, or a
        // track's ten seconds, no time-out before.
        const int attesa = m.Modo == ModoAttesa ? m.Durata : m.Modo == ModoTraccia ? 10 : 0;
        if (attesa < 6 || (m.TimeOut >= 0 && m.TimeOut < attesa)) continue;
        m.Uccidi = 6;
        m.SlotGiocatore = n.Moneta(50);
        return;
    }
}

const char* NomeUccisioneSplash(int evento) {
    switch (evento) {
        case 1: return "the splash's backup mark";
        case 3: return "the player's save under the splash";
        case 4: return "the splash's restore's end";
        case 6: return "the splash's restore's first try at a slot held open";
        default: return "never";
    }
}

bool ModelloSessione::SplashDelCd(int cd, SequenzaAttesa& s) const {
    if (livello_ == 0 || cd == CdTitoliSessione) return false;
    for (const MediaSplash& m : caso_.Splash) {
        if (m.Cd != cd || mostrati_.count(m.Codice) || Disabilitato(m.Codice)) continue;
        if (m.Livello != -1 && m.Livello != livello_) continue;
        s.Codice = m.Codice;
        s.Splash = m.Codice;
        s.Salva = m.Modo == ModoSalva || m.Modo == ModoSalvaMediaCarica;
        s.Carica = m.Modo == ModoCarica || m.Modo == ModoTitoli || m.Modo == ModoSalvaMediaCarica;
        // The way back to the titles edits the player's newest savegame:
        // the program backs the savegames up first, as the flag asks for
        // the other operations, and the sequence's end puts them back.
        s.Backup = (m.Flags & SplashBackup) || m.Modo == ModoTitoli;
        if (m.Modo == ModoSalvaMediaCarica)
            for (const MediaEquipaggiamento& e : caso_.Media)
                if (e.Codice == m.Media) s.Ramo = e.Codice;
        return true;
    }
    return false;
}

bool ModelloSessione::NuovoSlot(const SequenzaAttesa& s) const {
    const MediaSplash* m = SplashDi(caso_, s.Splash);
    return m && (m->Flags & SplashNuovoSlot);
}

void ModelloSessione::PrimaDelCaricamento(const SequenzaAttesa& s) {
    const MediaSplash* m = SplashDi(caso_, s.Splash);
    if (!m || m->Modo != ModoTitoli) return;
    const int recente = SlotPiuRecente();
    if (recente < 0) return;
    // The newest savegame leads to the titles: level 0, the titles' track;
    // it is the sequence's own, which the backup undoes.
    Salvataggio& x = *slot_[static_cast<size_t>(recente)];
    x.Livello = 0;
    x.Cd = CdTitoliSessione;
    salvataggioForzato_ = x;
    Annota("splash " + std::to_string(m->Codice) + ": savegame." + std::to_string(recente) + " leads to the titles");
}

void ModelloSessione::ByteSalvataggio(int32_t offset, int32_t valore) {
    const int recente = SlotPiuRecente();
    if (recente < 0) return;
    Salvataggio& x = *slot_[static_cast<size_t>(recente)];
    const Salvataggio prima = x;
    primaDeiByte_.push_back(prima);
    if (offset == 714) x.Cd = valore & 0xFF;
    if (offset == 487) x.Livello = valore & 0xFF;
    if (offset == 0 && !x.Titolo.empty()) {
        x.Titolo[0] = static_cast<char>(valore);
        x.Titolo = x.Titolo.c_str();
    }
    // An edit of the save the sequence forced is the sequence's too, and
    // in a no-saving zone the edit of a frozen savegame is frozen too.
    if (salvataggioForzato_ == prima) salvataggioForzato_ = x;
    if (bloccati_ && (*bloccati_)[static_cast<size_t>(recente)] == prima) (*bloccati_)[static_cast<size_t>(recente)] = x;
    Annota("byte " + std::to_string(offset) + " := " + std::to_string(valore) + " in savegame." + std::to_string(recente));
}
