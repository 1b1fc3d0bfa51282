#include "tools/sessionfuzz/SessionAlerts.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "tools/sessionfuzz/SessionBackup.h"
#include "tools/sessionfuzz/SessionModel.h"
#include "tools/sessionfuzz/SessionStart.h"
#include "tools/sessionfuzz/SessionZones.h"

const char* const RigaBarraRifiutata =
    "ERROR in Alert Media: Life-Bar effect is not available in Exclusive Video Mode: abort media";

void AggiungiAvvisiConSeguito(CasoSessione& c) {
    // Numbers of their own: a case without it stays as the seed gave it.
    NumeriSessione n(c.Seme * 0x7FEB352Du ^ (c.Indice + 47) * 0x846CA68Bu);
    if (!n.Moneta(60)) return;
    // Another alert's resumed time or a frozen zone would answer for the
    // same slots; a cheat word or a traced save may close the game before
    // the kill of the sequence comes.
    if (!c.Zone.empty() || !c.Avvisi.empty() || !c.Digitate.empty() || c.PassoTraccia >= 0) return;
    std::set<int> cdUsati = CdUsati(c);
    MediaAvvisoSeguito m;
    m.Cd = CdLibero(n, cdUsati);
    m.CdAvviso = CdLibero(n, cdUsati);
    // A splash has the run windowed already.
    m.Finestra = SessioneInFinestra(c) || n.Moneta(50);
    m.Durata = n.Tra(8, 12);
    if (n.Moneta(50)) {
        m.Flags |= 0x2;
        const int arco = n.Tra(6, 14), base = n.Tra(0, 3);
        const bool giu = n.Moneta(50);
        m.ContatoreInizio = giu ? base + arco : base;
        m.ContatoreFine = giu ? base : base + arco;
        m.FlagsContatore = n.Moneta(30) ? 1 : 0;
    }
    // Over the full-screen game a life bar is refused.
    if (n.Moneta(35)) {
        m.Flags |= 0x8;
        m.DurataBarra = n.Tra(6, 14);
        // Blinking and a slow refill; removed at once; full for 2 s: the
        // Duck control never watched.
        const int32_t flags[] = {6409, 0x1300, 0x1501};
        m.FlagsBarra = flags[n.Tra(0, 2)];
    }
    if (n.Moneta(25)) m.Flags |= 0x1;
    // Over the full-screen game the break track is read and ignored.
    if (n.Moneta(50)) {
        m.Flags |= 0x200;
        m.CdInterruzione = CdLibero(n, cdUsati);
    }
    // The follow-ups: the level's variables, and sometimes the load of the
    // newest savegame at the end of the sequence.
    const auto seguito = [&](int32_t codice) {
        MediaEquipaggiamento e;
        e.Codice = codice;
        e.Cd = CdLibero(n, cdUsati);
        e.Flags = n.Moneta(40) ? 0x11 : 0x15;
        e.Record = RecordCasuali(n);
        c.Media.push_back(e);
        return codice;
    };
    if (n.Moneta(75)) m.MediaFine = seguito(102);
    if (n.Moneta(75)) m.MediaInterruzione = seguito(103);
    m.Azione = n.Tra(0, 3);
    m.Attesa = n.Tra(800, 2000);
    // One kill a case: the sequence's events only where the case has none,
    // and not where the start tells the player of what it kept, a box only
    // a run that ends has checked, nor where the settings' copy cannot be
    // read, which only a run that ends gives back.
    if (c.Uccidi < 0 && n.Moneta(30) && !AvvioPrevisto(c).Avviso && !c.OldSettingsGuasto) m.Uccidi = n.Tra(1, 5);
    c.AvvisiConSeguito.push_back(m);
    // Never between a splash's way back to the titles and the new game
    // the player starts there: the titles fire no media.
    const int dove = FuoriDaiTitoli(c, n.Tra(2, static_cast<int>(c.Passi.size())));
    c.Passi.insert(c.Passi.begin() + dove, {Passo::TracciaAvviso, m.Cd});
    if (c.Uccidi >= dove) ++c.Uccidi;
    if (c.PassoTraccia >= dove) ++c.PassoTraccia;
}

void AggiungiUccisioneNelRipristinoDellAvviso(CasoSessione& c) {
    NumeriSessione n(c.Seme * 0x2F6B4C1Du ^ (c.Indice + 53) * 0x9E3779B1u);
    if (c.AvvisiConSeguito.empty() || !n.Moneta(50)) return;
    MediaAvvisoSeguito& m = c.AvvisiConSeguito[0];
    const FineAvvisoSeguito fine = FineDellAvviso(m);
    if (m.Azione > 1 || (fine != FineAvvisoSeguito::Tempo && fine != FineAvvisoSeguito::Interrotto)) return;
    if (SeguitoDellAvviso(m) >= 0 || UccisioneAltrove(c) || AvvioPrevisto(c).Avviso) return;
    m.Uccidi = 6;
    m.SlotGiocatore = n.Moneta(50);
}

const MediaAvvisoSeguito* AvvisoConSeguitoDelCd(const CasoSessione& caso, int cd) {
    for (const MediaAvvisoSeguito& m : caso.AvvisiConSeguito)
        if (m.Cd == cd) return &m;
    return nullptr;
}

bool AvvisiConSeguitoInFinestra(const CasoSessione& caso) {
    return std::any_of(caso.AvvisiConSeguito.begin(), caso.AvvisiConSeguito.end(),
                       [](const MediaAvvisoSeguito& m) { return m.Finestra; });
}

FineAvvisoSeguito FineDellAvviso(const MediaAvvisoSeguito& m) {
    if ((m.Flags & 0x8) && !m.Finestra) return FineAvvisoSeguito::Rifiutato;
    if (m.Azione == 2) return FineAvvisoSeguito::Caricamento;
    if ((m.Flags & 0x200) && m.Finestra) return FineAvvisoSeguito::Interrotto;
    return FineAvvisoSeguito::Tempo;
}

int32_t SeguitoDellAvviso(const MediaAvvisoSeguito& m) {
    switch (FineDellAvviso(m)) {
        case FineAvvisoSeguito::Interrotto: return m.MediaInterruzione;
        case FineAvvisoSeguito::Tempo: return m.MediaFine;
        default: return -1;
    }
}

int32_t DurataDellAvviso(const MediaAvvisoSeguito& m) {
    int32_t secondi = m.Durata;
    if (m.Flags & 0x2) secondi = std::max(secondi, std::abs(m.ContatoreInizio - m.ContatoreFine));
    if (m.Flags & 0x8) secondi = std::max(secondi, m.DurataBarra);
    return secondi;
}

bool SeguitoCarica(const CasoSessione& caso, int32_t codice) {
    for (const MediaEquipaggiamento& e : caso.Media)
        if (e.Codice == codice) return !(e.Flags & 0x4);
    return false;
}

std::string DescrizioneAvvisiConSeguito(const CasoSessione& caso, const std::map<int32_t, int32_t>& opzioni) {
    const auto opzioniDi = [&](int32_t codice) {
        const auto i = opzioni.find(codice);
        return std::to_string(i == opzioni.end() ? 0 : i->second);
    };
    std::string d;
    for (const MediaAvvisoSeguito& m : caso.AvvisiConSeguito) {
        // Var_A differs from a value no record gives it: either branch, the same alert.
        d += "[Trigger]\r\nTypeFlags=0x2000\r\nOptions=" + opzioniDi(m.Codice) + "\r\nSyntax=<EQUIPMENT>\\r\\n#FLAGS#=64" +
             "\\r\\n#MEDIA_TRUE#=" + std::to_string(m.CodiceAvviso) + "\\r\\n#MEDIA_FALSE#=" +
             std::to_string(m.CodiceAvviso) +
             "\\r\\n#TOT_RECORDS#=1\\r\\n<RECORD1>\\r\\n#COMMAND_TYPE#=0\\r\\n#PREVIOUS_OPERATOR#=0\\r\\n#OFFSET#=766"
             "\\r\\n#OFFSET_SIZE#=4\\r\\n#OPERATION#=4\\r\\n#VALUE#=987654\\r\\n<END_RECORD1>\\r\\n<END_EQUIPMENT>"
             "\r\nTriggerCd=" + std::to_string(m.Cd) + "\r\nMediaCode=" + std::to_string(m.Codice) +
             "\r\nLevel=" + std::to_string(m.Livello) + "\r\n";
        std::string s = "<ALERT>\\r\\n#REFRESH#=20\\r\\n#FLAGS#=" + std::to_string(m.Flags) + "\\r\\n";
        if (m.Flags & 0x200) s += "#CD_BREAK#=" + std::to_string(m.CdInterruzione) + "\\r\\n";
        s += "#BACK_COLOR#=255\\r\\n#STOP_PERFORM#=" + std::to_string(m.MediaInterruzione) + "\\r\\n#END_PERFORM#=" +
             std::to_string(m.MediaFine) + "\\r\\n<END_ALERT>\\r\\n";
        if (m.Flags & 0x2)
            s += "<COUNTDOWN>\\r\\n#START_COUNTER#=" + std::to_string(m.ContatoreInizio) + "\\r\\n#END_COUNTER#=" +
                 std::to_string(m.ContatoreFine) + "\\r\\n#FLAGS#=" + std::to_string(m.FlagsContatore) +
                 "\\r\\n<END_COUNTDOWN>\\r\\n";
        if (m.Flags & 0x8)
            s += "<LIFE_BAR>\\r\\n#BAR-COLOR#=200\\r\\n#D-TIME#=" + std::to_string(m.DurataBarra) + "\\r\\n#FLAGS#=" +
                 std::to_string(m.FlagsBarra) +
                 "\\r\\n#PERC-BLINK#=10\\r\\n#PERC-REDUCTION#=0\\r\\n#IMAGE#=~\\r\\n<END_LIFE_BAR>\\r\\n";
        d += "[Trigger]\r\nTypeFlags=0x8000000\r\nOptions=" + opzioniDi(m.CodiceAvviso) + "\r\nDuration=" +
             std::to_string(m.Durata) +
             "\r\nColor=16777215\r\nCharRow=29\r\nBoundRect=100:100:900:500\r\nText=<TEXT>HELD #COUNTER#<END_TEXT>\r\n"
             "Syntax=" + s + "\r\nTriggerCd=" + std::to_string(m.CdAvviso) + "\r\nMediaCode=" +
             std::to_string(m.CodiceAvviso) + "\r\nLevel=-1\r\n";
    }
    return d;
}

std::string ScriptAvvisoConSeguito(const CasoSessione& caso, size_t i, const std::string& prefisso) {
    const MediaAvvisoSeguito* m = AvvisoConSeguitoDelCd(caso, caso.Passi[i].Valore);
    if (!m) return "";
    const std::string n = std::to_string(i);
    // Stopped while the program backs up and saves; let go, the player
    // acts while the alert runs, and stops again for the runner's look;
    // then the break track, and the witness's once the alert is over.
    std::string s = "cd " + std::to_string(m->Cd) + "\ncheckpoint " + prefisso + "t" + n + " 600000\nwait " +
                    std::to_string(m->Attesa) + "\nfocus\n";
    if (m->Azione == 2)
        s += "press f6 100\nwait 300\npress enter 100\npress enter 100\ninventory close\n";
    else if (m->Azione == 3)
        s += "wait 300\n";
    else
        s += std::string("press f5 100\nwait 300\n") + (m->Azione == 1 ? "press vk40 100\n" : "") +
             "press enter 100\npress enter 100\n";
    s += "wait 500\ncheckpoint " + prefisso + "z" + n + " 600000\n";
    // The alert looks for the break track every half second: it plays well
    // over that before the witness's track takes its place.
    if (m->Flags & 0x200) s += "wait 300\ncd " + std::to_string(m->CdInterruzione) + "\n";
    const int attesa = FineDellAvviso(*m) == FineAvvisoSeguito::Tempo ? DurataDellAvviso(*m) * 1000 + 2000 : 3000;
    return s + "wait " + std::to_string(attesa) + "\ncd " + std::to_string(CdPrimaTestimoneSessione) + "\ncd " +
           std::to_string(CdTestimoneSessione) + "\n";
}

std::string DescriviAvvisiConSeguito(const CasoSessione& caso) {
    std::string d;
    const char* const azioni[] = {"saves into the newest slot", "saves into a free slot", "loads the newest savegame",
                                  "does nothing"};
    const char* const uccisioni[] = {"", "the backup's mark", "the sequence's save", "the player's save",
                                     "the restore's end", "the stamp before the follow-up's load",
                                     "the restore's first try at a slot held open"};
    for (const MediaAvvisoSeguito& m : caso.AvvisiConSeguito) {
        d += "\n  check " + std::to_string(m.Codice) + " on cd " + std::to_string(m.Cd) +
             " backs up, saves and performs alert " + std::to_string(m.CodiceAvviso) + " for " +
             std::to_string(m.Durata) + " s, flags " + std::to_string(m.Flags) +
             (m.Finestra ? " in the cover" : " on the full screen");
        if (m.Flags & 0x2)
            d += ", countdown " + std::to_string(m.ContatoreInizio) + " to " + std::to_string(m.ContatoreFine) +
                 " flags " + std::to_string(m.FlagsContatore);
        if (m.Flags & 0x8) d += ", life bar of " + std::to_string(m.DurataBarra) + " s flags " + std::to_string(m.FlagsBarra);
        if (m.Flags & 0x200) d += ", break track " + std::to_string(m.CdInterruzione);
        d += ", end media " + std::to_string(m.MediaFine) + ", stop media " + std::to_string(m.MediaInterruzione) +
             "; " + std::to_string(m.Attesa) + " ms in, the player " + azioni[m.Azione];
        if (m.Uccidi) d += std::string("; Ludovane.exe killed on ") + uccisioni[m.Uccidi];
        if (m.Uccidi == 6) d += m.SlotGiocatore ? " (the player's, when backed up)" : " (the first it writes, or deletes)";
    }
    return d;
}

// The model's part: the sequence of the check, its save, backup held.

bool ModelloSessione::AvvisoConSeguitoDelCd(int cd, SequenzaAttesa& s) const {
    if (livello_ == 0 || cd == CdTitoliSessione) return false;
    for (const MediaAvvisoSeguito& m : caso_.AvvisiConSeguito) {
        if (m.Cd != cd || mostrati_.count(m.Codice) || Disabilitato(m.Codice)) continue;
        if (m.Livello != -1 && m.Livello != livello_) continue;
        s.Codice = m.Codice;
        s.Salva = true;
        s.Backup = true;
        return true;
    }
    return false;
}
