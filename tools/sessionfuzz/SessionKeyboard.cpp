#include "tools/sessionfuzz/SessionKeyboard.h"

#include <cctype>
#include <set>


namespace {

// Keys the game and the program leave alone (F5 and F6 save and load, F10
// opens the window's menu), written as authors write them.
const char* const TastiCaldi[] = {"F9", "f2", "F3", "F11", "End", "HOME"};

// Nothing that closes the game or kills the run before or inside the step:
// the step looks at what the hot key does. No switch that initialises
// every media either, which stops a keyboard media working (the others
// list media drawn before it, whose enable would make it work).
bool AdattoAllaTastiera(const CasoSessione& c) {
    if (c.Uccidi >= 0 || c.UccidiAllaStampa || c.OldSettingsGuasto || c.PassoTraccia >= 0 || !c.Zone.empty())
        return false;
    for (const MediaSwitch& m : c.Switch)
        if (m.Flags.value_or(1) & 0x1) return false;
    for (const MediaBackupTrattenuto& m : c.BackupTrattenuti)
        if (m.Uccidi) return false;
    for (const MediaAvvisoSeguito& m : c.AvvisiConSeguito)
        if (m.Uccidi) return false;
    for (const MediaSplash& m : c.Splash)
        if (m.Uccidi) return false;
    for (const MediaFilmato& f : c.Filmati)
        if (!f.Giocabile) return false;
    return true;
}

}  // namespace

void AggiungiTastiera(CasoSessione& c) {
    // Numbers of their own, drawn last: a case without it stays as it was.
    NumeriSessione n(c.Seme * 0x7FEB352Du ^ (c.Indice + 9152) * 0x846CA68Bu);
    // More often beside a loop the hot key may end.
    MediaAnelloAvviso* anello = c.AnelliAvviso.size() == 1 && c.AnelliAvviso[0].Modo == ModoAnello::Traccia
                                    ? &c.AnelliAvviso[0]
                                    : nullptr;
    if (!n.Moneta(anello ? 60 : 12) || !AdattoAllaTastiera(c)) return;
    std::set<int> cdUsati = CdUsati(c);
    MediaTastiera m;
    m.Cd = CdLibero(n, cdUsati);
    m.Tasto = TastiCaldi[n.Tra(0, static_cast<int>(std::size(TastiCaldi)) - 1)];
    if (n.Moneta(30)) m.Flags = 0x1;
    m.ConTraccia = n.Moneta(40);
    m.Prima = n.Moneta(40);
    m.Dopo = m.ConTraccia && n.Moneta(60);
    // Its #CODE# media saves first and never loads: a load would resume the
    // track the game saved on, which may be one whose media then run again.
    MediaEquipaggiamento e;
    e.Codice = m.MediaCodice;
    e.Cd = CdLibero(n, cdUsati);
    e.Flags = (FlagsCasuali(n) & ~0x1) | 0x4;
    e.Record = RecordCasuali(n);
    c.Media.push_back(e);
    int dove = 0;
    if (anello && !m.ConTraccia && n.Moneta(70)) {
        // Its step comes before the loop's, which the hot key then ends.
        anello->Modo = ModoAnello::TastoCaldo;
        anello->Tastiera = m.Codice;
        size_t passoAnello = 0;
        while (c.Passi[passoAnello].Tipo != Passo::TracciaAnello) ++passoAnello;
        dove = FuoriDaiTitoli(c, n.Tra(2, static_cast<int>(passoAnello)));
    } else if (n.Moneta(35) && c.Passi[1].Tipo == Passo::NuovaPartita) {
        // Of level 1, where the game is for sure right after its start.
        m.Livello = 1;
        dove = 2;
    } else {
        dove = FuoriDaiTitoli(c, n.Tra(2, static_cast<int>(c.Passi.size())));
    }
    c.Tastiere.push_back(m);
    c.Passi.insert(c.Passi.begin() + dove, {Passo::TracciaTastiera, m.Cd});
}

const MediaTastiera* TastieraDelCd(const CasoSessione& caso, int cd) {
    for (const MediaTastiera& m : caso.Tastiere)
        if (m.Cd == cd) return &m;
    return nullptr;
}

const MediaTastiera* TastieraDiCodice(const CasoSessione& caso, int32_t codice) {
    for (const MediaTastiera& m : caso.Tastiere)
        if (m.Codice == codice) return &m;
    return nullptr;
}

std::string TastoGameSim(const std::string& tasto) {
    std::string t;
    for (char ch : tasto) t += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (t == "END") return "vk35";
    if (t == "HOME") return "vk36";
    for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return t;
}

std::string RigaTastieraAttiva(const MediaTastiera& m) {
    return "Perform Keyboard: enabled working flag for media code = " + std::to_string(m.Codice);
}

const char* const RigaTastoColpito = "Hot-key is hit";

std::string DescrizioneTastiere(const CasoSessione& caso, const std::map<int32_t, int32_t>& opzioni) {
    std::string d;
    for (const MediaTastiera& m : caso.Tastiere) {
        const auto i = opzioni.find(m.Codice);
        const int32_t proprie = m.ConTraccia ? 0x10000 : 0;
        d += "[Trigger]\r\nTypeFlags=0x2000000\r\nOptions=" + std::to_string(i == opzioni.end() ? proprie : i->second) +
             "\r\nSyntax=<KEYBOARD>\\r\\n#CODE#=" + std::to_string(m.MediaCodice) + "\\r\\n#FLAGS#=" +
             std::to_string(m.Flags) + "\\r\\n#HOTKEY#=" + m.Tasto + "\\r\\n<END_KEYBOARD>\r\nTriggerCd=" +
             std::to_string(m.Cd) + "\r\nMediaCode=" + std::to_string(m.Codice) + "\r\nLevel=" +
             std::to_string(m.Livello) + "\r\n";
    }
    return d;
}

std::string ScriptTastiera(const CasoSessione& caso, size_t i, const std::string& prefisso) {
    const MediaTastiera* m = TastieraDelCd(caso, caso.Passi[i].Valore);
    if (!m) return "";
    const std::string n = std::to_string(i);
    const std::string tasto = TastoGameSim(m->Tasto);
    const std::string testimone =
        "cd " + std::to_string(CdPrimaTestimoneSessione) + "\ncd " + std::to_string(CdTestimoneSessione) + "\n";
    // A press of a few of the tick's passes while the media is not working.
    const std::string spento = "focus\npress " + tasto + " 1500\n";
    std::string s = m->Prima ? spento : "";
    // Held once the track plays, until the game has
    // saved for its #CODE# media; stopped again until that media is done.
    s += "cd " + std::to_string(m->Cd) + "\ncheckpoint " + prefisso + "t" + n + " 600000\nfocus\nhold " + tasto + " " +
         prefisso + "y" + n + " 600000\ncheckpoint " + prefisso + "z" + n + " 600000\n" + testimone;
    // The witness's track has ended the media's: once the runner has seen
    // its capture, the player presses the key again.
    if (m->Dopo) s += "checkpoint " + prefisso + "w" + n + " 600000\n" + spento + testimone;
    return s;
}

std::string DescriviTastiere(const CasoSessione& caso) {
    std::string d;
    for (const MediaTastiera& m : caso.Tastiere)
        d += "\n  keyboard " + std::to_string(m.Codice) + " on cd " + std::to_string(m.Cd) + " level " +
             std::to_string(m.Livello) + (m.ConTraccia ? " while its track sounds" : "") + ", hot key " + m.Tasto +
             " flags " + std::to_string(m.Flags) + " performs equipment " + std::to_string(m.MediaCodice) +
             "; the player presses it" + (m.Prima ? " before its track," : "") + " while it works" +
             (m.Dopo ? ", after its track ended" : "");
    return d;
}
