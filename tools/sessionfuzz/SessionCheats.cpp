#include "tools/sessionfuzz/SessionCheats.h"

#include <set>

#include "tools/sessionfuzz/SessionModel.h"
#include "tools/sessionfuzz/SessionZones.h"

namespace {

// A pause the guardian's capture forgets over, and one it does not.
constexpr int PausaLunga = 4500;
constexpr int PausaBreve = 100;

// Whether the player loads, before step <dove>, after a plain alert's track:
// the load of the save made while the alert showed brings its track back,
// and the alert then shows again each time it ends while the track sounds,
// the keyboard hook off in the cover and the inventory's watch held.
bool AvvisoRiportato(const CasoSessione& c, int dove) {
    bool traccia = false;
    for (int k = 0; k < dove; ++k) {
        const PassoSessione& p = c.Passi[static_cast<size_t>(k)];
        if (p.Tipo == Passo::TracciaLunga && AvvisoDellaTraccia(c, p.Valore)) traccia = true;
        if (traccia && (p.Tipo == Passo::Carica || p.Tipo == Passo::CaricaDaiTitoli)) return true;
    }
    return false;
}

bool CdAiTitoli(const CasoSessione& c, const PassoSessione& p) {
    if (p.Tipo != Passo::Cd) return false;
    for (const MediaSplash& m : c.Splash)
        if (m.Cd == p.Valore && m.Modo == 16) return true;
    return false;
}

struct ParolaTrucco {
    const char* Parola;
    int32_t Bit;  // of the guardian's #FLAGS#
    int Soglia;   // letters of the word that make it; 0: its last letters are the word
    const char* Messaggio;
};

// In the order the guardian tests them.
const ParolaTrucco Trucchi[] = {
    {"DOZY", 0x4, 0, "Detected an attempt to enable Fly Cheat"},
    {"GUNS", 0x20, 2, "Detected an attempt to enable unlimited medipacks cheat"},
    {"HELP", 0x40, 2, "Detected an attempt to enable skip level cheat"},
    {"WEAPONS", 0x80, 3, "Detected an attempt to enable All weapons cheat"},
};

}  // namespace

void AggiungiTrucchiInventario(CasoSessione& c) {
    // Numbers of their own, so that the values the other generators draw
    // stay the seed's; drawn last, so that their steps stay where they were.
    // The mix leaves the cases of seed 1 that the test entries run without
    // typed words, which could close their game early.
    NumeriSessione n(c.Seme * 7949u ^ (c.Indice + 13) * 0x27D4EB2Fu);
    // The game may end on a cheat: a case with a kill keeps its kill.
    if (!n.Moneta(40) || c.Uccidi >= 0) return;
    std::set<int> cdUsati = CdUsati(c);
    const int guardiani = n.Moneta(65) ? 1 : 2;
    for (int i = 0; i < guardiani; ++i) {
        MediaGuardiano m;
        m.Codice = 52 + i;
        const int livelli[] = {-1, -1, 1, 2};
        m.Livello = livelli[n.Tra(0, 3)];
        int32_t f = 0x10;
        for (int32_t bit : {0x20, 0x40, 0x80})
            if (n.Moneta(45)) f |= bit;
        if (!(f & 0xE0)) f |= 0x20 << n.Tra(0, 2);
        // The fly cheat's watch brings the keyboard hook: letters typed out
        // of the inventory are captured too.
        if (n.Moneta(35)) f |= 0x4;
        if (n.Moneta(25)) f |= 0x100;
        // Words without the cheats' bit forbid nothing.
        if (n.Moneta(8)) f &= ~0x10;
        m.Flags = f;
        // Shipped disabled; a switch of the case may name it.
        if (n.Moneta(15)) m.Options = n.Moneta(50) ? 0x1000 : 0x9000;
        if (n.Moneta(60)) m.CodiceNotifica = AggiungiMediaNotifica(c, 18 + i, n, cdUsati);
        c.Guardiani.push_back(m);
        if (!c.Switch.empty() && !(c.Switch[0].Flags.value_or(1) & 0x10) && n.Moneta(40))
            c.Switch[0].Codici += (n.Moneta(50) ? ":" : " : ") + std::to_string(m.Codice);
    }
    // Whole words, a few of their letters, letters of two words, a letter
    // twice, and words nobody watches.
    const char* const parole[] = {"GUNS", "HELP", "WEAPONS", "HELLO", "GG",   "GU",   "HE",  "SNOW",
                                  "PEA",  "DOZY", "WAX",     "QUIZ",  "SWAP", "NOPE", "PLEA", "UG",
                                  "EEP",  "SUN",  "XYZ",     "OPEN",  "WASP", "HUG",  "LEAP"};
    const int digitate = n.Tra(1, 3);
    for (int k = 0; k < digitate; ++k) {
        ParolaDigitata p;
        p.Lettere = parole[n.Tra(0, static_cast<int>(sizeof parole / sizeof parole[0]) - 1)];
        p.Inventario = n.Moneta(60);
        for (size_t j = 1; j < p.Lettere.size(); ++j) p.Pause.push_back(n.Moneta(20) ? PausaLunga : PausaBreve);
        // In the second half of the session, which a cheat ends: the steps
        // before it are still run. In a level: never between a splash to the
        // titles and the new game after it.
        const int passi = static_cast<int>(c.Passi.size());
        int dove = n.Tra(passi / 2 > 2 ? passi / 2 : 2, passi);
        if (CdAiTitoli(c, c.Passi[static_cast<size_t>(dove - 1)])) --dove;
        // Typed there, it may reach no guardian.
        if (AvvisoRiportato(c, dove)) continue;
        c.Digitate.push_back(p);
        c.Passi.insert(c.Passi.begin() + dove, {Passo::Digita, static_cast<int>(c.Digitate.size()) - 1});
    }
}

std::string NomeEventoLettera(const std::string& prefisso, size_t passo, size_t lettera) {
    return prefisso + "k" + std::to_string(passo) + "_" + std::to_string(lettera);
}

std::string ScriptDigita(const CasoSessione& caso, size_t i, const std::string& prefisso) {
    const ParolaDigitata& p = caso.Digitate[static_cast<size_t>(caso.Passi[i].Valore)];
    // A while first and after: what was captured before is forgotten, and
    // so is this word by what follows it.
    std::string s = "wait 3000\nfocus\n";
    if (p.Inventario) s += "inventory open\n";
    s += "checkpoint " + prefisso + "t" + std::to_string(i) + " 600000\n";
    for (size_t j = 0; j < p.Lettere.size(); ++j) {
        if (j > 0) s += "wait " + std::to_string(p.Pause[j - 1]) + "\n";
        s += "hold " + std::string(1, static_cast<char>(p.Lettere[j] - 'A' + 'a')) + " " +
             NomeEventoLettera(prefisso, i, j) + " 600000\n";
    }
    s += "wait 3000\n";
    if (p.Inventario) s += "inventory close\n";
    return s;
}

std::string LettereDigitate(const ParolaDigitata& p) {
    std::string s;
    for (size_t j = 0; j < p.Lettere.size(); ++j) {
        if (j > 0) s += p.Pause[j - 1] > 2000 ? "/" : "-";
        s += p.Lettere[j];
    }
    return s;
}

std::string DescriviDigitate(const CasoSessione& caso) {
    std::string d;
    for (size_t i = 0; i < caso.Digitate.size(); ++i) {
        const ParolaDigitata& p = caso.Digitate[i];
        d += "\n  word " + std::to_string(i + 1) + ": " + LettereDigitate(p) +
             (p.Inventario ? " typed in the inventory" : " typed out of the inventory") + " (- a short pause, / one over 2 s)";
    }
    return d;
}

// The model's part: what the guardian makes of the letters.

std::map<std::string, int32_t> ModelloSessione::ParoleSorvegliate() const {
    // Every enabled guardian of the level (or of any) with the cheats' bit
    // sets the watch of its words and their media; a later one's media
    // takes the place of an earlier one's. The title watches nothing.
    std::map<std::string, int32_t> parole;
    if (livello_ == 0) return parole;
    for (const MediaGuardiano& m : caso_.Guardiani) {
        if (Disabilitato(m.Codice) || (m.Livello != -1 && m.Livello != livello_)) continue;
        const int32_t flags = m.Flags.value_or(1);
        if (!(flags & 0x10)) continue;
        for (const ParolaTrucco& t : Trucchi)
            if (flags & t.Bit) parole[t.Parola] = m.CodiceNotifica;
    }
    return parole;
}

ModelloSessione::LetteraCatturata ModelloSessione::AnteprimaLettera(char lettera, bool inventario, bool dimentica) const {
    LetteraCatturata e;
    const std::map<std::string, int32_t> parole = ParoleSorvegliate();
    if (inventario) {
        // The inventory's watch polls the letters of the words it watches;
        // the hook takes none there.
        for (const char* p : {"GUNS", "HELP", "WEAPONS"})
            e.Passata = e.Passata || (parole.count(p) && std::string(p).find(lettera) != std::string::npos);
    } else {
        // The hook, there only while the fly cheat is watched, takes every letter.
        e.Passata = parole.count("DOZY") > 0;
    }
    e.Tasti = tasti_;
    if (!e.Passata) return e;
    if (dimentica) e.Tasti.clear();
    // The same letter again is one letter.
    if (!e.Tasti.empty() && e.Tasti.back() == lettera) return e;
    e.Tasti += lettera;
    if (e.Tasti.size() > 7) e.Tasti.erase(0, e.Tasti.size() - 7);
    e.Catturata = true;
    for (const ParolaTrucco& t : Trucchi) {
        if (!parole.count(t.Parola)) continue;
        const std::string parola = t.Parola;
        if (t.Soglia == 0) {
            if (e.Tasti.size() >= parola.size() && e.Tasti.compare(e.Tasti.size() - parola.size(), parola.size(), parola) == 0) {
                e.Trucco = parola;
                break;
            }
            continue;
        }
        int trovate = 0;
        for (char ch : parola) trovate += e.Tasti.find(ch) != std::string::npos;
        // A later word takes the place of an earlier one.
        if (trovate >= t.Soglia) e.Trucco = parola;
    }
    for (const ParolaTrucco& t : Trucchi)
        if (e.Trucco == t.Parola) {
            e.Messaggio = t.Messaggio;
            e.Notifica = parole.at(t.Parola);
        }
    return e;
}

ModelloSessione::LetteraCatturata ModelloSessione::Lettera(char lettera, bool inventario, bool dimentica) {
    const LetteraCatturata e = AnteprimaLettera(lettera, inventario, dimentica);
    tasti_ = e.Tasti;
    Annota(std::string("typed ") + lettera + (inventario ? " in the inventory" : "") +
           (!e.Passata ? ": not watched" : e.Catturata ? ": captured \"" + tasti_ + "\"" : ": the same letter again") +
           (dimentica && e.Passata ? " after a long pause" : ""));
    if (e.Trucco.empty()) return e;
    // The game is closed after the guardian's media.
    tasti_.clear();
    Annota("cheat " + e.Trucco + " detected: media " + std::to_string(e.Notifica) + ", the game is closed");
    return e;
}
