#include "tools/sessionfuzz/SessionBackup.h"

#include <set>
#include <vector>

#include "tools/sessionfuzz/SessionModel.h"

namespace {

constexpr int32_t FlagsBackupESalva = 0x40;

const MediaBackupTrattenuto* BackupDelCd(const CasoSessione& caso, int cd) {
    for (const MediaBackupTrattenuto& m : caso.BackupTrattenuti)
        if (m.Cd == cd) return &m;
    return nullptr;
}

}  // namespace

void AggiungiBackupTrattenuto(CasoSessione& c) {
    // Numbers of their own: a case without it stays as the seed gave it.
    NumeriSessione n(c.Seme * 0x27D4EB2Fu ^ (c.Indice + 11) * 0x165667B1u);
    if (!n.Moneta(35)) return;
    // A frozen zone or a second alert would answer for the same slots.
    if (!c.Zone.empty() || !c.Avvisi.empty()) return;
    std::set<int> cdUsati = CdUsati(c);
    MediaBackupTrattenuto m;
    m.Cd = CdLibero(n, cdUsati);
    m.CdAvviso = CdLibero(n, cdUsati);
    m.Durata = n.Tra(7, 11);
    m.Azione = n.Tra(0, 2);
    m.Attesa = n.Tra(800, 2500);
    // One kill a case: the sequence's events only where the case has none.
    if (c.Uccidi < 0 && n.Moneta(30)) m.Uccidi = n.Tra(1, 4);
    c.BackupTrattenuti.push_back(m);
    // Never between a splash's way back to the titles and the new game the
    // player starts there: the titles fire no media, and the game saves
    // there only in the stand-in (seed 62003 case 12).
    const int dove = FuoriDaiTitoli(c, n.Tra(2, static_cast<int>(c.Passi.size())));
    c.Passi.insert(c.Passi.begin() + dove, {Passo::TracciaBackup, m.Cd});
    if (c.Uccidi >= dove) ++c.Uccidi;
    if (c.PassoTraccia >= dove) ++c.PassoTraccia;
}

void AggiungiStatiIniziali(CasoSessione& c) {
    NumeriSessione n(c.Seme * 0x3C6EF372u ^ (c.Indice + 13) * 0xA54FF53Au);
    const int scelta = n.Tra(1, 100);
    if (scelta > 25) return;
    uint32_t massimo = 0;
    for (const auto& [slot, s] : c.Slot) massimo = s.Numero > massimo ? s.Numero : massimo;
    const auto nuovo = [&](int slot, uint32_t numero) {
        Salvataggio s;
        s.Numero = numero;
        s.Titolo = "Player save " + std::to_string(numero);
        s.Livello = n.Tra(1, 2);
        s.Cd = n.Tra(1, 5);
        c.Slot[slot] = s;
        c.VarSlot[slot] = {n.Tra(-5, 30), n.Tra(0, 9), 0, n.Tra(0, 1) ? 0 : 7, -1, 0};
    };
    if (scelta <= 12) {
        // Every slot full, the older ones filled in below the newest.
        for (int slot = 0; slot < 15; ++slot)
            if (!c.Slot.count(slot)) nuovo(slot, static_cast<uint32_t>(n.Tra(1, massimo > 2 ? static_cast<int>(massimo) - 1 : 2)));
        return;
    }
    // Two slots of the newest number: a later slot and an earlier one.
    const int a = n.Tra(0, 13), b = n.Tra(a + 1, 14);
    const uint32_t numero = massimo + static_cast<uint32_t>(n.Tra(1, 4));
    nuovo(a, numero);
    nuovo(b, numero);
}

void AggiungiDivisioniEAssegnazioni(CasoSessione& c) {
    NumeriSessione n(c.Seme * 0x1B873593u ^ (c.Indice + 17) * 0xCC9E2D51u);
    if (!n.Moneta(35) || c.Media.empty()) return;
    MediaEquipaggiamento& m = c.Media[static_cast<size_t>(n.Tra(0, static_cast<int>(c.Media.size()) - 1))];
    if (!(m.Flags & 0x10)) return;
    RecordVariabile r;
    r.Codice = n.Tra(763, 766);
    if (n.Moneta(50)) {
        const int divisori[] = {-3, -2, 2, 3, 5};
        r.Operazione = 9;
        r.Valore = divisori[n.Tra(0, 4)];
    } else {
        r.Operazione = 13;
        do r.Valore = n.Tra(763, 766);
        while (r.Valore == r.Codice);
    }
    m.Record.push_back(r);
}

void AggiungiSenzaStoreResults(CasoSessione& c) {
    NumeriSessione n(c.Seme * 0x4CF5AD43u ^ (c.Indice + 31) * 0x2545F491u);
    if (!n.Moneta(25)) return;
    // One of the media on a track of their own that neither a switch
    // performs nor a splash names.
    std::vector<MediaEquipaggiamento*> scelte;
    for (MediaEquipaggiamento& m : c.Media) {
        if (m.Codice < 10 || m.Codice > 12) continue;
        bool nominato = false;
        for (const MediaSwitch& w : c.Switch) nominato = nominato || w.Codici.find(std::to_string(m.Codice)) != std::string::npos;
        for (const MediaSplash& s : c.Splash) nominato = nominato || s.Media == m.Codice;
        if (!nominato) scelte.push_back(&m);
    }
    if (scelte.empty()) return;
    MediaEquipaggiamento& m = *scelte[static_cast<size_t>(n.Tra(0, static_cast<int>(scelte.size()) - 1))];
    m.Flags &= ~0x10;
    // Sometimes an assignment first, which writes all the same.
    if (n.Moneta(50)) {
        RecordVariabile r;
        r.Codice = n.Tra(763, 766);
        r.Operazione = 13;
        do r.Valore = n.Tra(763, 766);
        while (r.Valore == r.Codice);
        m.Record.insert(m.Record.begin(), r);
    }
}

void AggiungiUccisioneAllaStampa(CasoSessione& c) {
    // Half the cases killed between steps are killed on the stamp instead,
    // when one comes first.
    NumeriSessione n(c.Seme * 0x2127599Bu ^ (c.Indice + 19) * 0x6A09E667u);
    if (c.Uccidi >= 0 && n.Moneta(50)) c.UccidiAllaStampa = true;
}

void AggiungiUccisioneNelRipristino(CasoSessione& c) {
    NumeriSessione n(c.Seme * 0x7FEB352Du ^ (c.Indice + 41) * 0x846CA68Bu);
    if (c.BackupTrattenuti.empty() || !n.Moneta(50)) return;
    // The player's load aborts the alert at once: its restore comes before
    // the runner could hold a slot.
    MediaBackupTrattenuto& m = c.BackupTrattenuti[0];
    if (m.Uccidi || m.Azione == 2) return;
    bool altra = c.Uccidi >= 0 || c.UccidiAllaStampa || c.OldSettingsGuasto || !c.AnelliAvviso.empty();
    for (const MediaAvvisoSeguito& a : c.AvvisiConSeguito) altra = altra || a.Uccidi;
    for (const MediaSplash& s : c.Splash) altra = altra || s.Uccidi;
    if (altra) return;
    m.Uccidi = 6;
    m.SlotGiocatore = n.Moneta(50);
}

bool UccisioneAltrove(const CasoSessione& c) {
    bool altra = c.Uccidi >= 0 || c.UccidiAllaStampa || c.OldSettingsGuasto || !c.AnelliAvviso.empty();
    for (const MediaBackupTrattenuto& b : c.BackupTrattenuti) altra = altra || b.Uccidi;
    for (const MediaAvvisoSeguito& a : c.AvvisiConSeguito) altra = altra || a.Uccidi;
    for (const MediaSplash& s : c.Splash) altra = altra || s.Uccidi;
    return altra;
}

std::string DescrizioneBackupTrattenuto(const CasoSessione& caso, const std::map<int32_t, int32_t>& opzioni) {
    const auto opzioniDi = [&](int32_t codice) {
        const auto i = opzioni.find(codice);
        return std::to_string(i == opzioni.end() ? 0 : i->second);
    };
    std::string d;
    for (const MediaBackupTrattenuto& m : caso.BackupTrattenuti) {
        // Var_A differs from a value no record gives it: either branch, the same alert.
        d += "[Trigger]\r\nTypeFlags=0x2000\r\nOptions=" + opzioniDi(m.Codice) + "\r\nSyntax=<EQUIPMENT>\\r\\n#FLAGS#=" +
             std::to_string(FlagsBackupESalva) + "\\r\\n#MEDIA_TRUE#=" + std::to_string(m.CodiceAvviso) +
             "\\r\\n#MEDIA_FALSE#=" + std::to_string(m.CodiceAvviso) +
             "\\r\\n#TOT_RECORDS#=1\\r\\n<RECORD1>\\r\\n#COMMAND_TYPE#=0\\r\\n#PREVIOUS_OPERATOR#=0\\r\\n#OFFSET#=766"
             "\\r\\n#OFFSET_SIZE#=4\\r\\n#OPERATION#=4\\r\\n#VALUE#=987654\\r\\n<END_RECORD1>\\r\\n<END_EQUIPMENT>"
             "\r\nTriggerCd=" + std::to_string(m.Cd) + "\r\nMediaCode=" + std::to_string(m.Codice) +
             "\r\nLevel=" + std::to_string(m.Livello) + "\r\n";
        d += "[Trigger]\r\nTypeFlags=0x8000000\r\nOptions=" + opzioniDi(m.CodiceAvviso) + "\r\nDuration=" +
             std::to_string(m.Durata) +
             "\r\nColor=16777215\r\nCharRow=29\r\nBoundRect=100:100:900:500\r\nText=<TEXT>HELD<END_TEXT>\r\n"
             "Syntax=<ALERT>\\r\\n#REFRESH#=20\\r\\n#FLAGS#=0\\r\\n#BACK_COLOR#=255\\r\\n#STOP_PERFORM#=-1\\r\\n"
             "#END_PERFORM#=-1\\r\\n<END_ALERT>\\r\\n\r\nTriggerCd=" + std::to_string(m.CdAvviso) +
             "\r\nMediaCode=" + std::to_string(m.CodiceAvviso) + "\r\nLevel=-1\r\n";
    }
    return d;
}

std::string ScriptBackupTrattenuto(const CasoSessione& caso, size_t i, const std::string& prefisso) {
    const MediaBackupTrattenuto* m = BackupDelCd(caso, caso.Passi[i].Valore);
    if (!m) return "";
    const std::string n = std::to_string(i);
    // Stopped while the program backs up and saves; let go, the player
    // acts while the alert shows, and stops again for the runner's look;
    // the witness's track comes once the alert's time is well over.
    std::string s = "cd " + std::to_string(m->Cd) + "\ncheckpoint " + prefisso + "t" + n + " 600000\nwait " +
                    std::to_string(m->Attesa) + "\nfocus\n";
    if (m->Azione == 2)
        s += "press f6 100\nwait 300\npress enter 100\npress enter 100\ninventory close\n";
    else
        s += std::string("press f5 100\nwait 300\n") + (m->Azione == 1 ? "press vk40 100\n" : "") +
             "press enter 100\npress enter 100\n";
    return s + "wait 500\ncheckpoint " + prefisso + "z" + n + " 600000\nwait " + std::to_string(m->Durata * 1000 + 2000) +
           "\ncd " + std::to_string(CdPrimaTestimoneSessione) + "\ncd " + std::to_string(CdTestimoneSessione) + "\n";
}

const char* NomeUccisioneBackup(int evento) {
    switch (evento) {
        case 1: return "the backup's mark";
        case 2: return "the sequence's save";
        case 3: return "the player's save";
        case 4: return "the restore's end";
        case 6: return "the restore's first try at a slot held open";
        default: return "never";
    }
}

std::string DescriviBackupTrattenuto(const CasoSessione& caso) {
    std::string d;
    const char* const azioni[] = {"saves into the newest slot", "saves into a free slot", "loads the newest savegame"};
    for (const MediaBackupTrattenuto& m : caso.BackupTrattenuti) {
        d += "\n  check " + std::to_string(m.Codice) + " on cd " + std::to_string(m.Cd) +
             " backs up, saves and performs alert " + std::to_string(m.CodiceAvviso) + " for " +
             std::to_string(m.Durata) + " s; " + std::to_string(m.Attesa) + " ms in, the player " +
             azioni[m.Azione];
        if (m.Uccidi) d += std::string("; Ludovane.exe killed on ") + NomeUccisioneBackup(m.Uccidi);
        if (m.Uccidi == 6) d += m.SlotGiocatore ? " (the player's, when backed up)" : " (the first it writes, or deletes)";
    }
    if (caso.UccidiAllaStampa) d += "\n  Ludovane.exe killed on the first stamp before a sequence's load";
    return d;
}

// The model's part: the sequence of the check, its save, backup held.

bool ModelloSessione::BackupDelCd(int cd, SequenzaAttesa& s) const {
    if (livello_ == 0 || cd == CdTitoliSessione) return false;
    for (const MediaBackupTrattenuto& m : caso_.BackupTrattenuti) {
        if (m.Cd != cd || mostrati_.count(m.Codice) || Disabilitato(m.Codice)) continue;
        if (m.Livello != -1 && m.Livello != livello_) continue;
        s.Codice = m.Codice;
        s.Salva = true;
        s.Backup = true;
        return true;
    }
    return false;
}
