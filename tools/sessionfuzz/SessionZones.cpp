/*
 * Draws, from seeded numbers of its own, either a no-saving guardian zone or a timed alert for a
 * session case, and inserts the steps that exercise it. It writes them as trigger sections, runner
 * script lines and descriptions. It also reads the program's timestamped log to check that an
 * alert resumed after a save and a load ran for the time it had left. In the model, ControllaZone
 * freezes copies of the slots when a zone comes into force and drops them when none is.
 * TracciaZona runs that check again when a zone's track fires, and SalvataggioVietato puts those
 * frozen copies back to undo a save.
 */
#include "tools/sessionfuzz/SessionZones.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "tools/sessionfuzz/SessionAlerts.h"
#include "tools/sessionfuzz/SessionModel.h"

namespace {

// The zones' and alerts' own numbers: the other media of a case keep theirs.
constexpr uint32_t SemeZone = 2246822519u;

// Draws from its own generator, so that adding zones or alerts leaves the numbers every other part
// of the case draws unchanged.
class Numeri {
public:
    // The product wraps in uint32_t, so each seed and index pair gives a repeatable sequence.
    Numeri(uint32_t seme, uint32_t indice) : g_(seme * SemeZone + indice) {}
    int Tra(int minimo, int massimo) {
        // Both ends are included: Tra(2, 4) takes the draw modulo 3 and yields 2, 3 or 4.
        return minimo + static_cast<int>(g_() % static_cast<uint32_t>(massimo - minimo + 1));
    }
    // True when the draw from 1 to 100 is at most percento, so Moneta(40) holds for 40 of the 100
    // values.
    bool Moneta(int percento) { return Tra(1, 100) <= percento; }

private:
    std::mt19937 g_;
};

}  // namespace

// A single draw picks the outcome: 1 to 35 adds a zone, 36 to 60 adds an alert, and 61 to 100 adds
// nothing and draws no more numbers.
void AggiungiZoneEAvvisi(CasoSessione& c, std::set<int>& cdUsati) {
    Numeri z(c.Seme, c.Indice);
    const int scelta = z.Tra(1, 100);
    if (scelta > 60) return;
    // Draws track numbers from 10 to 40 until it finds one not in cdUsati, then records it there
    // so that later media cannot take it.
    const auto cdLibero = [&] {
        int cd;
        do cd = z.Tra(10, 40);
        while (cdUsati.count(cd));
        cdUsati.insert(cd);
        return cd;
    };
    // The position runs from 2 up to the current step count, so a step can also be appended. A
    // kill step at or after the insertion point moves up by one, so it stays on the same step.
    const auto inserisci = [&](PassoSessione p) {
        const int dove = z.Tra(2, static_cast<int>(c.Passi.size()));
        c.Passi.insert(c.Passi.begin() + dove, p);
        if (c.Uccidi >= dove) ++c.Uccidi;
    };
    // Bit 0x2 puts the zone in force and bit 0x8 limits it to the time its own track sounds, as
    // ControllaZone reads them.
    if (scelta <= 35) {
        MediaZona m;
        if (z.Moneta(40)) {
            // A zone of its track: it begins when the track fires it.
            const int32_t flags[] = {0xA, 0xA, 0x1A};
            m.Flags = flags[z.Tra(0, 2)];
            m.Cd = cdLibero();
            m.NuovoSlot = z.Moneta(40);
            // A track zone gets a long-track step on its cd, and the script for that step makes
            // the save itself.
            inserisci({Passo::TracciaLunga, m.Cd});
        } else {
            const int32_t flags[] = {0x2, 0x2, 0x12, 0x3};
            m.Flags = flags[z.Tra(0, 3)];
            const int livelli[] = {-1, -1, 1, 2};
            m.Livello = livelli[z.Tra(0, 3)];
            // The player saves where the zone may be in force.
            const int salvataggi = z.Tra(1, 2);
            // A zone without a track gets one or two plain saves at random positions, each into
            // the current slot in 60% of cases and into a new slot otherwise.
            for (int i = 0; i < salvataggi; ++i) inserisci({z.Moneta(60) ? Passo::Salva : Passo::SalvaNuovoSlot, 0});
        }
        if (z.Moneta(10)) m.Options = 0x1000;
        if (z.Moneta(50)) m.CodiceNotifica = AggiungiMediaNotifica(c, 17, z, cdUsati);
        c.Zone.push_back(m);
        return;
    }
    MediaAvviso a;
    a.Cd = cdLibero();
    // The duration is in seconds; ScriptTracciaLunga and ControllaRipreseAvvisi convert it to
    // milliseconds.
    a.Durata = z.Tra(12, 16);
    const int32_t flags[] = {0, 0x20, 0x1, 0x21};
    a.Flags = flags[z.Tra(0, 3)];
    a.Finestra = z.Moneta(50);
    // The waits in milliseconds: the time before saving while the alert shows, then the time
    // before loading.
    a.AttesaSalva = z.Tra(2500, 4500);
    a.AttesaCarica = z.Tra(800, 2000);
    c.Avvisi.push_back(a);
    inserisci({Passo::TracciaLunga, a.Cd});
}

// Zones whose Cd is not 999 are listed when perCd is true and the others when it is false. Alerts
// appear only in the perCd listing. An entry in opzioni for a media code replaces that media's own
// options. Inside Syntax, the escaped \r\n is written as literal text, so the guardian's body
// stays on one line of the section.
std::string DescrizioneMcfZone(const CasoSessione& caso, const std::map<int32_t, int32_t>& opzioni, bool perCd) {
    const auto opzioniDi = [&](int32_t codice, int32_t proprie) {
        const auto i = opzioni.find(codice);
        return std::to_string(i == opzioni.end() ? proprie : i->second);
    };
    std::string d;
    for (const MediaZona& m : caso.Zone) {
        if ((m.Cd != 999) != perCd) continue;
        d += "[Trigger]\r\nTypeFlags=0x1\r\nOptions=" + opzioniDi(m.Codice, m.Options) + "\r\nSyntax=<GUARDIAN>\\r\\n#FLAGS#=" +
             std::to_string(m.Flags) + "\\r\\n#CODE#=" + std::to_string(m.CodiceNotifica) +
             "\\r\\n<END_GUARDIAN>\r\nTriggerCd=" + std::to_string(m.Cd) + "\r\nMediaCode=" + std::to_string(m.Codice) +
             "\r\nLevel=" + std::to_string(m.Livello) + "\r\n";
    }
    if (!perCd) return d;
    for (const MediaAvviso& a : caso.Avvisi)
        d += "[Trigger]\r\nTypeFlags=0x8000000\r\nOptions=" + opzioniDi(a.Codice, 0x10000) + "\r\nDuration=" +
             std::to_string(a.Durata) +
             "\r\nColor=16777215\r\nCharRow=29\r\nBoundRect=100:100:900:500\r\nText=<TEXT>ALERT<END_TEXT>\r\n"
             "Syntax=<ALERT>\\r\\n#REFRESH#=20\\r\\n#FLAGS#=" +
             std::to_string(a.Flags) + "\\r\\n#BACK_COLOR#=16711680\\r\\n#STOP_PERFORM#=-1\\r\\n#END_PERFORM#=-1\\r\\n<END_ALERT>\\r\\n\r\nTriggerCd=" +
             std::to_string(a.Cd) + "\r\nMediaCode=" + std::to_string(a.Codice) + "\r\nLevel=-1\r\n";
    return d;
}

// Only the first alert and the first ring alert are checked, but every alert with a sequel is
// passed to AvvisiConSeguitoInFinestra.
bool SessioneInFinestra(const CasoSessione& caso) {
    return (!caso.Avvisi.empty() && caso.Avvisi[0].Finestra) || !caso.Splash.empty() || AvvisiConSeguitoInFinestra(caso) ||
           (!caso.AnelliAvviso.empty() && caso.AnelliAvviso[0].Finestra);
}

void AvvisiInCopertura(CasoSessione& caso) {
    for (MediaAvviso& m : caso.Avvisi) m.Finestra = true;
    for (MediaAvvisoSeguito& m : caso.AvvisiConSeguito) m.Finestra = true;
    for (MediaAnelloAvviso& m : caso.AnelliAvviso) m.Finestra = true;
}

// Returns the first zone on that track, or nullptr. The pointer refers into caso.Zone and stays
// valid only while that vector is not resized.
const MediaZona* ZonaDellaTraccia(const CasoSessione& caso, int cd) {
    for (const MediaZona& m : caso.Zone)
        if (m.Cd == cd) return &m;
    return nullptr;
}

const MediaAvviso* AvvisoDellaTraccia(const CasoSessione& caso, int cd) {
    for (const MediaAvviso& a : caso.Avvisi)
        if (a.Cd == cd) return &a;
    return nullptr;
}

// When a zone and an alert share the track, the zone's script wins. With neither, only the cd line
// is written. For a 14-second alert, the final wait is 14 × 1000 + 5000 = 19000 ms.
std::string ScriptTracciaLunga(const CasoSessione& caso, size_t i, const std::string& prefisso) {
    const PassoSessione& p = caso.Passi[i];
    const std::string n = std::to_string(i);
    const std::string testimone =
        "cd " + std::to_string(CdPrimaTestimoneSessione) + "\ncd " + std::to_string(CdTestimoneSessione) + "\n";
    std::string s = "cd " + std::to_string(p.Valore) + "\n";
    if (const MediaZona* m = ZonaDellaTraccia(caso, p.Valore)) {
        // A while in the inventory after the track has fired the zone: its
        // lines reach the program's log, which the runner reads before the
        // player saves. The player then lingers on the save screen.
        s += "wait 1500\ninventory open\nwait 2500\ninventory close\ncheckpoint " + prefisso + "t" + n +
             " 600000\nfocus\npress f5 100\nwait 1000\n" + (m->NuovoSlot ? "press vk40 100\n" : "") +
             "press enter 100\npress enter 100\nwait 500\ncheckpoint " + prefisso + "z" + n + " 600000\n" + testimone;
    } else if (const MediaAvviso* a = AvvisoDellaTraccia(caso, p.Valore)) {
        // Saved while the alert shows, loaded a while later: the loaded
        // level resumes the alert's track, and the alert what was left of
        // its time, which the game waits out before the witness's track.
        s += "wait " + std::to_string(a->AttesaSalva) +
             "\nfocus\npress f5 100\nwait 300\npress enter 100\npress enter 100\nwait 500\ncheckpoint " + prefisso + "t" +
             n + " 600000\nwait " + std::to_string(a->AttesaCarica) +
             "\nfocus\npress f6 100\nwait 300\npress enter 100\npress enter 100\ninventory close\nwait " +
             std::to_string(a->Durata * 1000 + 5000) + "\n" + testimone;
    }
    return s;
}

std::string DescriviZone(const CasoSessione& caso) {
    std::string d;
    for (const MediaZona& m : caso.Zone)
        d += "\n  no-saving guardian " + std::to_string(m.Codice) + " on cd " + std::to_string(m.Cd) + " level " +
             std::to_string(m.Livello) + " flags " + std::to_string(m.Flags) + " code " + std::to_string(m.CodiceNotifica) +
             (m.Options ? " options " + std::to_string(m.Options) : std::string()) +
             (m.NuovoSlot ? " (the player saves into a free slot)" : "");
    for (const MediaAvviso& a : caso.Avvisi)
        d += "\n  alert " + std::to_string(a.Codice) + " on cd " + std::to_string(a.Cd) + " for " + std::to_string(a.Durata) +
             " s flags " + std::to_string(a.Flags) + (a.Finestra ? " in the cover" : " on the full screen") + ", saved after " +
             std::to_string(a.AttesaSalva) + " ms, loaded " + std::to_string(a.AttesaCarica) + " ms later";
    return d;
}

// Splits the log on CRLF and keeps lines of the form "stamp:  text". A comma in the stamp is read
// as the decimal point, so "12,345:  \tSaved" gives 12345 ms and "Saved", with leading tabs
// removed.
std::vector<RigaLogTempo> RigheLogConTempo(const std::string& log) {
    std::vector<RigaLogTempo> righe;
    size_t i = 0;
    while (i < log.size()) {
        size_t fine = log.find("\r\n", i);
        if (fine == std::string::npos) fine = log.size();
        const std::string r = log.substr(i, fine - i);
        // Skips the CRLF. On a last line without one, i goes past the end, which also ends the
        // loop.
        i = fine + 2;
        const size_t sep = r.find(":  ");
        if (sep == std::string::npos) continue;
        std::string stampa = r.substr(0, sep);
        for (char& ch : stampa)
            if (ch == ',') ch = '.';
        char* resto = nullptr;
        double secondi = std::strtod(stampa.c_str(), &resto);
        if (resto == stampa.c_str()) {
            // A line that goes on an entry of several lines ("......"): the
            // entry's time, so that an error line written after a line
            // break is counted too.
            if (righe.empty() || stampa.empty() || stampa.find_first_not_of('.') != std::string::npos) continue;
            secondi = righe.back().Ms / 1000.0;
        }
        std::string testo = r.substr(sep + 3);
        testo.erase(0, testo.find_first_not_of('\t'));
        righe.push_back({static_cast<long>(secondi * 1000 + 0.5), testo});
    }
    return righe;
}

// Only the first alert's duration is used as the expected total.
std::string ControllaRipreseAvvisi(const CasoSessione& caso, const std::string& log) {
    if (caso.Avvisi.empty()) return "";
    const std::vector<RigaLogTempo> righe = RigheLogConTempo(log);
    const auto dopo = [](const std::string& t, const std::string& inizio, long& valore) {
        if (t.rfind(inizio, 0) != 0) return false;
        valore = std::strtol(t.c_str() + inizio.size(), nullptr, 10);
        return true;
    };
    const long durata = caso.Avvisi[0].Durata * 1000L;
    std::string guasti;
    for (size_t k = 0; k < righe.size(); ++k) {
        long gia = 0, caricamento = 0;
        if (!dopo(righe[k].Testo, "Current Alert media was suspended: correct start time with old elapsed time: ", gia) &&
            !dopo(righe[k].Testo, "To use suspend time for alert: ", gia))
            continue;
        size_t j = k + 1;
        if (j < righe.size() && (dopo(righe[j].Testo, "Add time from end loading to now: ", caricamento) ||
                                 dopo(righe[j].Testo, "Add time from loading end to now: ", caricamento)))
            ++j;
        // The countdown stands while the player is in the inventory.
        long inventario = 0;
        // Reads up to the next "Exit with value = " line and adds up every inventory pause on the
        // way, because the countdown stands still during them.
        for (long n = 0; j < righe.size() && righe[j].Testo.rfind("Exit with value = ", 0) != 0; ++j)
            if (dopo(righe[j].Testo, "Time lost in inventory mode = ", n)) inventario += n;
        // Example: with 14000 ms in total, 6000 ms already shown, 1200 ms since loading and 3000
        // ms in the inventory, 9800 ms remain. The resume is reported if it ends after more than
        // 12300 ms, or with "Time is complete" before 7300 ms.
        const long resto = durata - gia - caricamento + inventario;
        if (j == righe.size()) {
            guasti += "  the alert resumed at " + std::to_string(righe[k].Ms) + " ms of the log never ended\n";
            continue;
        }
        const long durato = righe[j].Ms - righe[k].Ms;
        const bool completo = righe[j].Testo.find("Time is complete") != std::string::npos;
        // A pass of the alert's loop, a busy machine: some slack either way.
        if (durato > resto + 2500 || (completo && durato < resto - 2500))
            guasti += "  the alert resumed at " + std::to_string(righe[k].Ms) + " ms of the log with " +
                      std::to_string(gia) + " ms shown and " + std::to_string(caricamento) +
                      " ms since the load had " + std::to_string(resto) + " ms left of its " + std::to_string(durata) +
                      " ms, and ended after " + std::to_string(durato) + " ms (\"" + righe[j].Testo + "\")\n";
    }
    return guasti;
}

// The model's part: the zones in force and their frozen savegames.

void ModelloSessione::ControllaZone() {
    // The first enabled zone of the current level that carries 0x2 decides. cdZona_ keeps its
    // track only for a zone bound to a track, and is -1 otherwise.
    bool inVigore = false;
    int32_t cdZona = -1;
    for (const MediaZona& m : caso_.Zone) {
        if (Disabilitato(m.Codice) || (m.Livello != -1 && m.Livello != livello_)) continue;
        if (!(m.Flags & 0x2)) continue;
        if (m.Flags & 0x8) {
            // Only while its track sounds.
            if (cdCorrente_ != m.Cd) continue;
            cdZona = m.Cd;
        }
        inVigore = true;
        break;
    }
    cdZona_ = cdZona;
    // The copies are taken only when the zone comes into force, so saves made while it stays in
    // force never change the state that undoing restores.
    if (inVigore && !bloccati_) {
        bloccati_ = slot_;
        byteBloccati_ = byte_;
        ++avviiZona_;
        Annota("saving forbidden: the savegames frozen");
    } else if (!inVigore && bloccati_) {
        bloccati_.reset();
        byteBloccati_.reset();
        Annota("saving allowed again");
    }
}

// ControllaZone compares cdCorrente_ with a zone's track, so a track zone comes into force here
// only if cdCorrente_ already holds cd. Calling it again for several matching zones changes
// nothing, because the frozen copies already exist.
void ModelloSessione::TracciaZona(int cd) {
    // Its track fires it (in a level, while enabled and of the level),
    // and it reads the guardians again, its own track sounding.
    for (const MediaZona& m : caso_.Zone)
        if (m.Cd == cd && livello_ != 0 && !Disabilitato(m.Codice) && (m.Livello == -1 || m.Livello == livello_))
            ControllaZone();
}

// bloccati_ and byteBloccati_ are dereferenced without a check, so ControllaZone must have frozen
// them first. The save is still recorded through Salvato, and its result is returned, before the
// slots are put back.
std::string ModelloSessione::SalvataggioVietato(int slot, uint32_t numero, bool nuovoSlot) {
    const std::string guasto = Salvato(slot, numero, nuovoSlot);
    // The guardian puts the frozen savegames back and tells the player.
    slot_ = *bloccati_;
    byte_ = *byteBloccati_;
    Annota("the save is undone");
    // Plays the notification of the first enabled zone in the list that has one. This need not be
    // the zone in force, and at most one notification plays.
    for (const MediaZona& m : caso_.Zone)
        if (m.CodiceNotifica >= 0 && bloccati_ && Disabilitato(m.Codice) == false) {
            SequenzaAttesa s;
            s.Codice = s.Ramo = m.CodiceNotifica;
            InizioSequenza(s);
            EseguiMedia(s);
            break;
        }
    return guasto;
}
