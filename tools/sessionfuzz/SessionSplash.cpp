#include "tools/sessionfuzz/SessionSplash.h"

#include <cstdio>
#include <set>
#include <vector>

#include "tools/sessionfuzz/SessionModel.h"

namespace {

constexpr int32_t SplashBackup = 0x800;
constexpr int32_t SplashNuovoSlot = 0x200000;
constexpr int32_t ModoSalva = 1, ModoCarica = 2, ModoTitoli = 16, ModoSalvaMediaCarica = 32;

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
    if (quanti > 0)
        for (MediaAvviso& m : c.Avvisi) m.Finestra = true;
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
             "\\r\\n#CD_SOUND#=-1\\r\\n#END_TEXT_TIME#=1\\r\\n#MEDIA#=" + std::to_string(m.Media) +
             "\\r\\n#TIME_OUT#=120\\r\\n#TOT_ANIMATIONS#=0\\r\\n<END_SPLASH>\\r\\n\r\nTriggerCd=" + std::to_string(m.Cd) +
             "\r\nMediaCode=" + std::to_string(m.Codice) + "\r\nLevel=" + std::to_string(m.Livello) + "\r\nDuration=1\r\n";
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
    }
    return d;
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
