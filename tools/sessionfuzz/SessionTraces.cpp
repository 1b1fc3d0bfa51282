#include "tools/sessionfuzz/SessionTraces.h"

#include <cstdio>
#include <random>
#include <set>

#include "tools/sessionfuzz/SessionModel.h"
#include "tools/sessionfuzz/SessionSplash.h"

namespace {

constexpr int32_t OffsetMedipack = 400;
constexpr int32_t OffsetMunizioni = 408;
constexpr int32_t OffsetEditor = 15953;

// The guardian's #FLAGS#: cheats, the savegames' check, and the words
// whose traces it removes.
constexpr int32_t FlagTrucchi = 0x10, FlagSavegame = 0x100, FlagGuns = 0x20, FlagHelp = 0x40, FlagWeapons = 0x80,
                  FlagDozy = 0x4;
// The watch bits the guardian sets from them.
constexpr int32_t GuardiaDozy = 0x2, GuardiaGuns = 0x20, GuardiaHelp = 0x40, GuardiaWeapons = 0x80,
                  ControlloSavegame = 0x200;

// The numbers the notify media's draw asks for.
struct NumeriTracce {
    std::mt19937& r;
    int Tra(int minimo, int massimo) { return std::uniform_int_distribution<int>(minimo, massimo)(r); }
};

bool NominaGuardiano(const CasoSessione& c, const MediaSwitch& s) {
    for (const MediaGuardiano& g : c.Guardiani)
        if (s.Codici.find(std::to_string(g.Codice)) != std::string::npos) return true;
    return false;
}

// A step after the traced save that leaves the level and the guardians
// as they are: the trace is then found, or not, right after the save.
bool PassoNeutro(const CasoSessione& c, const PassoSessione& p) {
    switch (p.Tipo) {
        case Passo::Salva:
        case Passo::SalvaNuovoSlot:
        case Passo::Carica:  // the newest savegame: one of this level
        case Passo::Inventario:
        case Passo::Trucco:
        case Passo::Digita:
        case Passo::TracciaLunga:
            return true;
        case Passo::Cd:
            if (TracciaConSplash(c, p.Valore)) return false;
            for (const MediaSwitch& s : c.Switch)
                if (s.Cd == p.Valore) return false;
            return true;
        default:
            return false;
    }
}

}  // namespace

void AggiungiTracceSavegame(CasoSessione& c) {
    // Numbers of their own, drawn last: every other value of the case
    // stays the seed's.
    std::mt19937 r(c.Seme * 74033u + c.Indice);
    const auto moneta = [&](int percento) { return std::uniform_int_distribution<int>(1, 100)(r) <= percento; };
    if (!moneta(60) || c.Uccidi >= 0) return;
    // A zone's frozen savegames may put back a removed trace, and a save
    // forbidden by a zone of a track may be read and checked for traces
    // before the guardian undoes it: left to a case of their own.
    if (!c.Zone.empty()) return;
    // A switch naming a guardian may lift or bring the watch at any step.
    for (const MediaSwitch& s : c.Switch)
        if (NominaGuardiano(c, s)) return;
    std::vector<size_t> candidati;
    for (size_t k = 2; k < c.Passi.size(); ++k) {
        const PassoSessione& p = c.Passi[k];
        if (p.Tipo != Passo::Salva && p.Tipo != Passo::SalvaNuovoSlot) continue;
        bool neutri = true;
        for (size_t j = k + 1; j < c.Passi.size(); ++j) neutri = neutri && PassoNeutro(c, c.Passi[j]);
        // Not at the titles a splash led to.
        for (size_t j = 0; j < k; ++j)
            if (c.Passi[j].Tipo == Passo::Cd)
                for (const MediaSplash& m : c.Splash)
                    if (m.Cd == c.Passi[j].Valore && m.Modo == 16) neutri = false;
        if (neutri) candidati.push_back(k);
    }
    if (candidati.empty()) return;
    c.PassoTraccia = static_cast<int>(candidati[std::uniform_int_distribution<size_t>(0, candidati.size() - 1)(r)]);
    c.Tracce = std::uniform_int_distribution<int32_t>(1, 7)(r);
    // A guardian of its own that checks the savegames, in most cases; in
    // the others only the guardians the case has, if any.
    if (!moneta(65)) return;
    MediaGuardiano m;
    m.Codice = 56;
    const int livelli[] = {-1, -1, 1, 2};
    m.Livello = livelli[std::uniform_int_distribution<int>(0, 3)(r)];
    int32_t f = FlagTrucchi;
    if (moneta(85)) f |= FlagSavegame;
    if (moneta(50)) f |= FlagGuns;
    if (moneta(50)) f |= FlagWeapons;
    if (moneta(15)) f |= FlagHelp;
    m.Flags = f;
    if (moneta(10)) m.Options = 0x1000;
    if (moneta(60)) {
        std::set<int> cdUsati = CdUsati(c);
        NumeriTracce n{r};
        m.CodiceNotifica = AggiungiMediaNotifica(c, 26, n, cdUsati);
    }
    c.Guardiani.push_back(m);
}

void AggiungiTracciaRimasta(CasoSessione& c) {
    // Numbers of their own, drawn last: a case without it stays as it was.
    NumeriSessione n(c.Seme * 0x27D4EB2Fu ^ (c.Indice + 3571) * 0x165667B1u);
    if (!n.Moneta(40) || c.AnelliAvviso.size() != 1 || c.AnelliAvviso[0].Modo == ModoAnello::Trucco ||
        !c.Guardiani.empty() || c.Slot.empty() || !c.Digitate.empty())
        return;
    // Nothing takes the slot aside at the start; no letters typed while
    // the hook watches.
    if (!c.Marca.empty() || c.Normalizzati || !c.SlotGuasti.empty() || !c.Copie.empty()) return;
    for (const MediaSplash& m : c.Splash)
        if (m.Modo == 64) return;
    for (const PassoSessione& p : c.Passi)
        if (p.Tipo == Passo::Trucco) return;
    int slot = -1;
    for (int k = n.Tra(0, 14), i = 0; i < 15 && slot < 0; ++i, k = (k + 1) % 15)
        if (!c.Slot.count(k)) slot = k;
    if (slot < 0) return;
    // The oldest: the game saves over the newest and loads it.
    Salvataggio s;
    s.Numero = 1;
    s.Titolo = "Player save 1";
    s.Livello = n.Tra(1, 2);
    s.Cd = n.Tra(1, 5);
    c.Slot[slot] = s;
    c.VarSlot[slot] = {n.Tra(-5, 30), n.Tra(0, 9), 0, 7, -1, 0};
    c.SlotTracciaRimasta = slot;
    // The editor's mark, which every check of the savegames finds.
    c.TracceRimaste = TracciaEditor | (n.Moneta(50) ? TracciaMedipack : 0) | (n.Moneta(50) ? TracciaMunizioni : 0);
    // Off until the switch: an initialisation of every media keeps it off.
    MediaGuardiano g;
    g.Codice = 57;
    g.Flags = FlagTrucchi | FlagSavegame;
    g.Options = 0x1000 | 0x8000;
    c.Guardiani.push_back(g);
    std::set<int> cdUsati = CdUsati(c);
    MediaSwitch w;
    w.Codice = 41;
    w.Cd = CdLibero(n, cdUsati);
    w.Flags = 0x4;
    w.Codici = "57";
    c.Switch.push_back(w);
    // Right before the loop: the slot saved again clean, which no save of
    // the game's tells the cache, then the switch's track.
    size_t anello = 0;
    while (c.Passi[anello].Tipo != Passo::TracciaAnello) ++anello;
    c.Passi.insert(c.Passi.begin() + static_cast<long>(anello), {{Passo::RiscriviSlot, slot}, {Passo::Cd, w.Cd}});
}

std::string ImmagineConTracce(std::string immagine, int32_t tracce) {
    if (immagine.size() <= static_cast<size_t>(OffsetEditor)) return immagine;
    if (tracce & TracciaMedipack) immagine[OffsetMedipack] = immagine[OffsetMedipack + 1] = static_cast<char>(0xFF);
    if (tracce & TracciaMunizioni) immagine[OffsetMunizioni] = immagine[OffsetMunizioni + 1] = static_cast<char>(0xFF);
    if (tracce & TracciaEditor) immagine[OffsetEditor] = 1;
    unsigned somma = 0;
    for (size_t i = 87; i < immagine.size(); ++i)
        if (i != 488) somma += static_cast<uint8_t>(immagine[i]);
    immagine[488] = static_cast<char>((256 - somma % 256) % 256);
    return immagine;
}

std::string NomiTracce(int32_t tracce) {
    std::string s;
    if (tracce & TracciaMedipack) s += "+medipacks";
    if (tracce & TracciaMunizioni) s += "+ammo";
    if (tracce & TracciaEditor) s += "+editor";
    return s.empty() ? s : s.substr(1);
}

std::string ScriptTraccia(const CasoSessione& caso) { return "trace " + NomiTracce(caso.Tracce) + "\n"; }

std::string DescriviTracce(const CasoSessione& caso) {
    if (caso.SlotTracciaRimasta >= 0)
        return "\n  savegame." + std::to_string(caso.SlotTracciaRimasta) + " carries the traces " +
               NomiTracce(caso.TracceRimaste) + " from the start; saved again clean before switch 41 enables guardian 57";
    if (caso.PassoTraccia < 0) return "";
    return "\n  the save of step " + std::to_string(caso.PassoTraccia) + " carries the traces " + NomiTracce(caso.Tracce);
}

// The model's part: the guardian's watch and its check of the savegames.

void ModelloSessione::ImpostaGuardia() {
    // No guardian forbids cheats: nothing is ever watched.
    bool eredita = false;
    for (const MediaGuardiano& m : caso_.Guardiani) eredita = eredita || (m.Flags.value_or(1) & FlagTrucchi);
    // The title keeps the watch it found.
    if (!eredita || livello_ == 0) return;
    int32_t stato = 0;
    for (const MediaGuardiano& m : caso_.Guardiani) {
        if (Disabilitato(m.Codice) || (m.Livello != -1 && m.Livello != livello_)) continue;
        const int32_t f = m.Flags.value_or(1);
        if (!(f & FlagTrucchi)) continue;
        if (f & FlagSavegame) stato |= ControlloSavegame;
        // A later guardian's media takes the place of an earlier one's; a
        // media stays until another guardian sets its word.
        if (f & FlagDozy) stato |= GuardiaDozy, codiciGuardia_[0] = m.CodiceNotifica;
        if (f & FlagGuns) stato |= GuardiaGuns, codiciGuardia_[1] = m.CodiceNotifica;
        if (f & FlagHelp) stato |= GuardiaHelp, codiciGuardia_[2] = m.CodiceNotifica;
        if (f & FlagWeapons) stato |= GuardiaWeapons, codiciGuardia_[3] = m.CodiceNotifica;
    }
    if (stato != statoGuardia_) {
        char t[64];
        std::snprintf(t, sizeof t, "guardian's watch 0x%X", static_cast<unsigned>(stato));
        Annota(t);
    }
    statoGuardia_ = stato;
}

void ModelloSessione::TracceTolte(int slot) {
    if (slot < 0 || slot >= 15) return;
    std::map<int32_t, int32_t>& v = byte_[static_cast<size_t>(slot)].Valori;
    v[OffsetMedipack] = v[OffsetMedipack + 1] = v[OffsetMunizioni] = v[OffsetMunizioni + 1] = v[OffsetEditor] = 0;
    Annota("savegame." + std::to_string(slot) + " saved again without its traces");
}

void ModelloSessione::TracceSalvataggio(int slot, int32_t tracce) {
    if (slot < 0 || slot >= 15) return;
    std::map<int32_t, int32_t>& v = byte_[static_cast<size_t>(slot)].Valori;
    if (tracce & TracciaMedipack) v[OffsetMedipack] = v[OffsetMedipack + 1] = 0xFF;
    if (tracce & TracciaMunizioni) v[OffsetMunizioni] = v[OffsetMunizioni + 1] = 0xFF;
    if (tracce & TracciaEditor) v[OffsetEditor] = 1;
    Annota("savegame." + std::to_string(slot) + " carries " + NomiTracce(tracce));
}

int32_t ModelloSessione::TracceDelloSlot(int n) const {
    if (n < 0 || n >= 15 || !slot_[static_cast<size_t>(n)]) return 0;
    const std::map<int32_t, int32_t>& v = byte_[static_cast<size_t>(n)].Valori;
    const auto byte = [&](int32_t o) {
        const auto i = v.find(o);
        return i == v.end() ? 0 : i->second;
    };
    int32_t t = 0;
    if (byte(OffsetMedipack) == 0xFF && byte(OffsetMedipack + 1) == 0xFF) t |= TracciaMedipack;
    if (byte(OffsetMunizioni) == 0xFF && byte(OffsetMunizioni + 1) == 0xFF) t |= TracciaMunizioni;
    if (byte(OffsetEditor) != 0) t |= TracciaEditor;
    return t;
}

ModelloSessione::TracceRilevate ModelloSessione::RilevaTracce() {
    TracceRilevate esito;
    // Checked only while a guardian asks for it, in a level; the title
    // with its track runs no check.
    if (!(statoGuardia_ & ControlloSavegame) || livello_ == 0) return esito;
    int32_t codice = -1;
    for (int n = 0; n < 15; ++n) {
        const int32_t t = TracceDelloSlot(n);
        if (!t) continue;
        bool tolto = false;
        if ((statoGuardia_ & GuardiaGuns) && (t & TracciaMedipack)) {
            esito.Righe.push_back(" with unlimited medipacks: remove it");
            codice = codiciGuardia_[1];
            tolto = true;
        }
        if ((statoGuardia_ & GuardiaWeapons) && !tolto && (t & TracciaMunizioni)) {
            esito.Righe.push_back(" with unlimited ammo: remove it");
            codice = codiciGuardia_[3];
            tolto = true;
        }
        // Whatever the watch, with the media of WEAPONS when there is one.
        if (t & TracciaEditor) {
            esito.Righe.push_back(" alterated by savegame editor: remove it");
            if (codiciGuardia_[3] != -1) codice = codiciGuardia_[3];
            tolto = true;
        }
        if (!tolto) continue;
        // Deleted, with no copy anywhere.
        esito.Rimossi.push_back(*slot_[static_cast<size_t>(n)]);
        slot_[static_cast<size_t>(n)].reset();
        byte_[static_cast<size_t>(n)] = ByteSlot{};
        Annota("savegame." + std::to_string(n) + " removed for its traces");
    }
    if (esito.Rimossi.empty()) {
        Annota("the traces are no watched cheat's: the savegame stays");
        return esito;
    }
    esito.Notifica = codice;
    Annota("the guardian's media " + std::to_string(codice) + ", the game is closed");
    return esito;
}

void ModelloSessione::EseguiNotifica(int32_t codice) {
    if (codice < 0) return;
    SequenzaAttesa s;
    s.Codice = s.Ramo = codice;
    InizioSequenza(s);
    EseguiMedia(s);
}
