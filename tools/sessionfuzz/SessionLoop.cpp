#include "tools/sessionfuzz/SessionLoop.h"

#include <iterator>
#include <set>

#include "tools/sessionfuzz/SessionCheats.h"
#include "tools/sessionfuzz/SessionEquipment.h"
#include "tools/sessionfuzz/SessionKeyboard.h"
#include "tools/sessionfuzz/SessionZones.h"

namespace {

// No kill: the loop's end is what the step looks at. No zone, whose check
// would end the loop for a reason of its own, and nothing that may close
// the game before the step (a cheat, a trace, a movie that fails with
// AbortGameOnFailure).
bool AnelloPossibile(const CasoSessione& c) {
    if (c.Uccidi >= 0 || c.UccidiAllaStampa || c.OldSettingsGuasto) return false;
    for (const MediaBackupTrattenuto& m : c.BackupTrattenuti)
        if (m.Uccidi) return false;
    for (const MediaAvvisoSeguito& m : c.AvvisiConSeguito)
        if (m.Uccidi) return false;
    for (const MediaSplash& m : c.Splash)
        if (m.Uccidi) return false;
    if (!c.Zone.empty() || !c.Guardiani.empty() || !c.Digitate.empty() || c.PassoTraccia >= 0) return false;
    for (const MediaFilmato& f : c.Filmati)
        if (!f.Giocabile) return false;
    return true;
}

// The loop's alert on a free track, and the new track's media.
MediaAnelloAvviso NuovoAnello(CasoSessione& c, NumeriSessione& n) {
    std::set<int> cdUsati = CdUsati(c);
    MediaAnelloAvviso m;
    m.Cd = CdLibero(n, cdUsati);
    m.CdNuovo = CdLibero(n, cdUsati);
    m.Durata = n.Tra(2, 5);
    if (n.Moneta(25)) m.Flags |= 0x1;
    // The other alerts have the run windowed or not already.
    const bool scelto = !c.Avvisi.empty() || !c.AvvisiConSeguito.empty();
    const bool finestra = n.Moneta(50);
    m.Finestra = SessioneInFinestra(c) || (!scelto && finestra);
    // The new track's media, as any track's of the case, but saving first:
    // the game's save tells at once that the loop has ended (the program's
    // log is written a while after its lines).
    MediaEquipaggiamento e;
    e.Codice = m.MediaNuovo;
    e.Cd = m.CdNuovo;
    e.Flags = FlagsCasuali(n) & ~0x1;
    e.Record = RecordCasuali(n);
    c.Media.push_back(e);
    return m;
}

// Never between a splash's way back to the titles and the new game the
// player starts there: the titles fire no media.
void InserisciPassoAnello(CasoSessione& c, NumeriSessione& n, int cd) {
    const int dove = FuoriDaiTitoli(c, n.Tra(2, static_cast<int>(c.Passi.size())));
    c.Passi.insert(c.Passi.begin() + dove, {Passo::TracciaAnello, cd});
}

}  // namespace

void AggiungiAnelloAvviso(CasoSessione& c) {
    // Numbers of their own: a case without it stays as the seed gave it
    // (the offset leaves every case an entry names without one).
    NumeriSessione n(c.Seme * 0x2C1B3C6Du ^ (c.Indice + 1522) * 0x297A2D39u);
    if (!n.Moneta(15) || !AnelloPossibile(c)) return;
    MediaAnelloAvviso m = NuovoAnello(c, n);
    // The inventory first, from numbers of their own again (the loops drawn
    // before keep theirs). An alert that looks at the game holds its round
    // while the player is in the inventory, whose watch it runs itself; one
    // that ignores the game (0x80, honoured in the cover alone) goes on, and
    // only the look between its rounds sees the inventory.
    // Or the alert is the media of a guardian of GUNS that the player types
    // there, in a level for sure (a game started anew, not loaded).
    NumeriSessione v(c.Seme * 0x5BD1E995u ^ (c.Indice + 4721) * 0x1B873593u);
    const int modo = v.Tra(1, 100);
    if (m.Finestra && modo <= 40) {
        m.Modo = ModoAnello::Inventario;
        m.Flags |= 0x80;
    } else if (m.Finestra && modo <= 75 && c.Passi[1].Tipo == Passo::NuovaPartita) {
        m.Modo = ModoAnello::Trucco;
        m.Flags |= 0x80;
        MediaGuardiano g;
        g.Codice = 52;
        g.Flags = 0x30;
        g.CodiceNotifica = m.Codice;
        c.Guardiani.push_back(g);
    }
    c.AnelliAvviso.push_back(m);
    InserisciPassoAnello(c, n, m.Cd);
}

const MediaAnelloAvviso* AnelloDelCd(const CasoSessione& caso, int cd) {
    for (const MediaAnelloAvviso& m : caso.AnelliAvviso)
        if (m.Cd == cd) return &m;
    return nullptr;
}

const char LettereAnelloTrucco[2] = {'G', 'U'};

const char* const InizioFineAnello = "WARNING: loop of follow-ups that no player drives ended";

void AggiungiAnelloTitoli(CasoSessione& c) {
    // Numbers of their own, drawn last: a case without it stays as it was.
    NumeriSessione n(c.Seme * 0x9E3779B1u ^ (c.Indice + 6312) * 0x85EBCA77u);
    const int scelta = n.Tra(1, 100);
    if (c.AnelliAvviso.size() == 1 && c.AnelliAvviso[0].Modo == ModoAnello::Traccia && scelta <= 35) {
        c.AnelliAvviso[0].Modo = ModoAnello::Titoli;
    } else if (scelta > 95 && c.Uccidi < 0 && !c.UccidiAllaStampa && c.PassoTraccia < 0) {
        // The title track ignored in a session of any other kind.
    } else {
        return;
    }
    c.IgnoraCdTitoli = true;
    // A media on the title track, which would save first: the titles, and
    // the title track in a level, fire no media.
    MediaEquipaggiamento e;
    e.Codice = c.MediaTitoli = 132;
    e.Cd = CdTitoliSessione;
    e.Flags = FlagsCasuali(n) & ~0x1;
    e.Record = RecordCasuali(n);
    c.Media.push_back(e);
}

void AggiungiAnelloAbilitato(CasoSessione& c) {
    // Numbers of their own, drawn last: a case without it stays as it was.
    NumeriSessione n(c.Seme * 0x61C88647u ^ (c.Indice + 8286) * 0x3C6EF372u);
    // A loop drawn before that the new track ends becomes one; a case
    // without a loop, where one may run, gets one.
    const bool prima = c.AnelliAvviso.size() == 1 && c.AnelliAvviso[0].Modo == ModoAnello::Traccia;
    // A case starting with what killed writes left checks the start alone.
    if (!n.Moneta(prima ? 70 : 40) || !c.Tastiere.empty() || c.SlotTracciaRimasta >= 0 || c.IgnoraCdTitoli ||
        !c.RestiIniziali.empty())
        return;
    if (!prima && (!c.AnelliAvviso.empty() || !AnelloPossibile(c))) return;
    // A switch that initialises every media (its flags, or none written)
    // would enable the loop's track's alerts before its list chose them
    // (seed 1919191 case 393 once ran into the bound so).
    for (const MediaSwitch& w : c.Switch)
        if (w.Flags.value_or(1) & 0x1) return;
    if (!prima) {
        c.AnelliAvviso.push_back(NuovoAnello(c, n));
        InserisciPassoAnello(c, n, c.AnelliAvviso[0].Cd);
    }
    MediaAnelloAvviso& m = c.AnelliAvviso[0];
    m.Modo = ModoAnello::Abilitato;
    m.AvvisoTraccia = n.Moneta(60);
    // Initialise enables a media shipped off but not initially disabled.
    if (n.Moneta(35)) {
        m.FlagsSwitch = 0x2;
        m.OpzioniAbilitato = 0x1000;
    } else {
        m.FlagsSwitch = 0x4;
        m.OpzioniAbilitato = n.Moneta(50) ? 0x1000 : 0x9000;
    }
}

bool AnelloFinisceSullaTraccia(const MediaAnelloAvviso& m) {
    return m.Modo == ModoAnello::Abilitato && m.AvvisoTraccia;
}

int32_t OpzioniAbilitatoDopo(const MediaAnelloAvviso& m) {
    // An initialisation puts back InitiallyDisabled, an enabling clears it.
    if ((m.FlagsSwitch & 0x2) && (m.OpzioniAbilitato & 0x8000)) return m.OpzioniAbilitato | 0x1000;
    return m.OpzioniAbilitato & ~0x1000;
}

std::string RigaLimiteAnello(const MediaAnelloAvviso& m) {
    return "ERROR: media chain of 64 follow-ups that no player drives: media code " + std::to_string(m.Codice) +
           " cannot perform media code " + std::to_string(m.Codice);
}

std::string RigaFineAnello(const MediaAnelloAvviso& m) {
    const std::string motivo =
        m.Modo == ModoAnello::Inventario   ? std::string("the player is in the inventory")
        : m.Modo == ModoAnello::TastoCaldo ? "the hot key of media code " + std::to_string(m.Tastiera) + " is held"
                                           : "media of CD track " +
                                                 std::to_string(AnelloFinisceSullaTraccia(m) ? m.Cd : m.CdNuovo) +
                                                 " are due";
    return std::string(InizioFineAnello) + ", " + motivo + ": media code " + std::to_string(m.Codice) +
           " is not performed again";
}

std::string DescrizioneAnelloAvviso(const CasoSessione& caso, const std::map<int32_t, int32_t>& opzioni) {
    const auto opzioniDi = [&](int32_t codice, int32_t proprie) {
        const auto i = opzioni.find(codice);
        return std::to_string(i == opzioni.end() ? proprie : i->second);
    };
    const auto avviso = [&](int32_t codice, int32_t proprie, int32_t durata, int32_t flags, int32_t fine, int32_t cd,
                            const char* testo) {
        return "[Trigger]\r\nTypeFlags=0x8000000\r\nOptions=" + opzioniDi(codice, proprie) +
               "\r\nDuration=" + std::to_string(durata) +
               "\r\nColor=16777215\r\nCharRow=29\r\nBoundRect=100:100:900:500\r\nText=<TEXT>" + testo +
               "<END_TEXT>\r\nSyntax=<ALERT>\\r\\n#REFRESH#=20\\r\\n#FLAGS#=" + std::to_string(flags) +
               "\\r\\n#BACK_COLOR#=65280\\r\\n#STOP_PERFORM#=-1\\r\\n#END_PERFORM#=" + std::to_string(fine) +
               "\\r\\n<END_ALERT>\\r\\n\r\nTriggerCd=" + std::to_string(cd) + "\r\nMediaCode=" +
               std::to_string(codice) + "\r\nLevel=-1\r\n";
    };
    std::string d;
    for (const MediaAnelloAvviso& m : caso.AnelliAvviso) {
        // The switch first: the track's list runs in the table's order, so
        // it has enabled the media before the loop begins.
        if (m.Modo == ModoAnello::Abilitato)
            d += "[Trigger]\r\nTypeFlags=0x40000000\r\nOptions=" + opzioniDi(m.CodiceSwitch, 0) +
                 "\r\nSyntax=<SWITCH>\\r\\n#FLAGS#=" + std::to_string(m.FlagsSwitch) +
                 "\\r\\n#CODES#=" + std::to_string(m.CodiceAbilitato) + "\\r\\n<END_SWITCH>\r\nTriggerCd=" +
                 std::to_string(m.Cd) + "\r\nMediaCode=" + std::to_string(m.CodiceSwitch) + "\r\nLevel=-1\r\n";
        if (m.Modo != ModoAnello::Abilitato) {
            d += avviso(m.Codice, 0, m.Durata, m.Flags, m.Codice, m.Cd, "AGAIN");
            continue;
        }
        // A check that follows itself as long as it is enabled, saving and
        // loading nothing: an alert's end sets the track to none, so the
        // look after it takes the track as new whatever it is bound to.
        CondizioneVariabile abilitata;
        abilitata.Tipo = 3;
        abilitata.Valore = m.Codice;
        d += "[Trigger]\r\nTypeFlags=0x2000\r\nOptions=" + opzioniDi(m.Codice, 0) +
             "\r\nSyntax=<EQUIPMENT>\\r\\n#FLAGS#=5\\r\\n#MEDIA_TRUE#=" + std::to_string(m.Codice) +
             "\\r\\n#MEDIA_FALSE#=-1\\r\\n#TOT_RECORDS#=1\\r\\n" + RecordCondizioneSpeciale(abilitata, 1) +
             "<END_EQUIPMENT>\r\nTriggerCd=" + std::to_string(m.Cd) + "\r\nMediaCode=" + std::to_string(m.Codice) +
             "\r\nLevel=-1\r\n";
        d += avviso(m.CodiceAbilitato, m.OpzioniAbilitato, 1, 0, -1, m.Cd, "ENABLED");
        // Off for good, and still an alert bound to the track while it
        // sounds (WhileCdSounds).
        if (m.AvvisoTraccia) d += avviso(m.CodiceAvvisoTraccia, 0x11000, 5, 0, -1, m.Cd, "WHILE");
    }
    return d;
}

std::string ScriptAnelloAvviso(const CasoSessione& caso, size_t i, const std::string& prefisso) {
    const MediaAnelloAvviso* m = AnelloDelCd(caso, caso.Passi[i].Valore);
    if (!m) return "";
    const std::string n = std::to_string(i);
    // Let go once the loop has begun: the new track then plays while it
    // loops (or the inventory opens, held until the loop has ended there);
    // stopped again while the program does what that track asks, then the
    // witness's.
    if (m->Modo == ModoAnello::Trucco) {
        // G then U: two letters of GUNS make it. Each held until the runner
        // has seen the guardian capture it; the player stays in the
        // inventory while the guardian's media loops.
        std::string s = "wait 3000\nfocus\ninventory open\ncheckpoint " + prefisso + "t" + n + " 600000\n";
        for (size_t j = 0; j < std::size(LettereAnelloTrucco); ++j)
            s += std::string("hold ") + static_cast<char>(LettereAnelloTrucco[j] - 'A' + 'a') + " " +
                 NomeEventoLettera(prefisso, i, j) + " 600000\n";
        return s + "checkpoint " + prefisso + "y" + n + " 600000\ninventory close\ncd " + std::to_string(m->CdNuovo) +
               "\ncheckpoint " + prefisso + "z" + n + " 600000\ncd " + std::to_string(CdPrimaTestimoneSessione) + "\ncd " +
               std::to_string(CdTestimoneSessione) + "\n";
    }
    // First the inventory, the hot key held until the runner has seen the
    // game save for its media, or the title track.
    std::string inventario;
    if (m->Modo == ModoAnello::Inventario)
        inventario = "inventory open\ncheckpoint " + prefisso + "y" + n + " 600000\ninventory close\n";
    if (const MediaTastiera* t = TastieraDiCodice(caso, m->Tastiera); t && m->Modo == ModoAnello::TastoCaldo)
        inventario = "focus\nhold " + TastoGameSim(t->Tasto) + " " + prefisso + "y" + n + " 600000\n";
    if (m->Modo == ModoAnello::Titoli)
        inventario = "cd " + std::to_string(CdTitoliSessione) + "\ncheckpoint " + prefisso + "y" + n + " 600000\n";
    return "cd " + std::to_string(m->Cd) + "\ncheckpoint " + prefisso + "t" + n + " 600000\n" + inventario + "cd " +
           std::to_string(m->CdNuovo) + "\ncheckpoint " + prefisso + "z" + n + " 600000\ncd " +
           std::to_string(CdPrimaTestimoneSessione) + "\ncd " + std::to_string(CdTestimoneSessione) + "\n";
}

std::string DescriviAnelloAvviso(const CasoSessione& caso) {
    std::string d;
    for (const MediaAnelloAvviso& m : caso.AnelliAvviso) {
        if (m.Modo == ModoAnello::Abilitato) {
            d += "\n  check " + std::to_string(m.Codice) + " on cd " + std::to_string(m.Cd) +
                 " following itself while it is enabled, saving nothing; before it the switch " +
                 std::to_string(m.CodiceSwitch) + (m.FlagsSwitch & 0x2 ? " initialises" : " enables") + " alert " +
                 std::to_string(m.CodiceAbilitato) + " of that track (options " + std::to_string(m.OpzioniAbilitato) +
                 "), " +
                 (m.AvvisoTraccia ? "and the disabled alert " + std::to_string(m.CodiceAvvisoTraccia) +
                                        " bound to the track while it sounds has the loop end for it at once"
                                  : std::string("and no alert is bound to the track: the loop runs on, that alert never "
                                                "shown")) +
                 "; then the player plays cd " + std::to_string(m.CdNuovo) + " (equipment " +
                 std::to_string(m.MediaNuovo) + ")";
            continue;
        }
        d += "\n  alert " + std::to_string(m.Codice) + " on cd " + std::to_string(m.Cd) + " for " +
             std::to_string(m.Durata) + " s, flags " + std::to_string(m.Flags) +
             (m.Finestra ? " in the cover" : " on the full screen") +
             ", its end media itself; while it loops the player " +
             (m.Modo == ModoAnello::Inventario ? "opens the inventory, then leaves it and "
              : m.Modo == ModoAnello::Trucco   ? "stays in the inventory, where he typed GU that performed it, then leaves it and "
              : m.Modo == ModoAnello::TastoCaldo ? "holds the hot key of keyboard " + std::to_string(m.Tastiera) + ", then "
              : m.Modo == ModoAnello::Titoli   ? "plays the title track, which the run ignores, then "
                                               : std::string()) +
             "plays cd " +
             std::to_string(m.CdNuovo) + " (equipment " + std::to_string(m.MediaNuovo) + ")";
    }
    return d;
}
