#include "tools/sessionfuzz/SessionContinue.h"

#include <set>

#include "tools/sessionfuzz/SessionModel.h"

namespace {

constexpr int32_t ContinueAlways = 0x80;
// No save first, no load at the end: the variables alone tell what ran.
constexpr int32_t SenzaSalvaNeCarica = 0x5;

std::string Record(int32_t offset, int32_t operazione, int32_t valore) {
    return "<RECORD1>\\r\\n#COMMAND_TYPE#=0\\r\\n#PREVIOUS_OPERATOR#=0\\r\\n#OFFSET#=" + std::to_string(offset) +
           "\\r\\n#OFFSET_SIZE#=4\\r\\n#OPERATION#=" + std::to_string(operazione) + "\\r\\n#VALUE#=" +
           std::to_string(valore) + "\\r\\n<END_RECORD1>\\r\\n";
}

std::string Trigger(const std::string& tipo, int32_t opzioni, const std::string& sintassi, int32_t cd, int32_t codice,
                    int32_t livello) {
    return "[Trigger]\r\nTypeFlags=" + tipo + "\r\nOptions=" + std::to_string(opzioni) + "\r\nSyntax=" + sintassi +
           "\r\nTriggerCd=" + std::to_string(cd) + "\r\nMediaCode=" + std::to_string(codice) +
           "\r\nLevel=" + std::to_string(livello) + "\r\n";
}

}  // namespace

void AggiungiContinuaSempre(CasoSessione& c) {
    // Numbers of their own: a case without it stays as the seed gave it.
    NumeriSessione n(c.Seme * 0x7FEB352Du ^ (c.Indice + 53) * 0x846CA68Bu);
    if (!n.Moneta(30)) return;
    // A switch acting on every media would decide for the check too.
    if (!c.Switch.empty()) return;
    std::set<int> cdUsati = CdUsati(c);
    MediaContinua m;
    m.Cd = CdLibero(n, cdUsati);
    m.CdRamo = CdLibero(n, cdUsati);
    m.CdAzione = CdLibero(n, cdUsati);
    const int livelli[] = {-1, -1, 1, 2};
    m.Livello = livelli[n.Tra(0, 3)];
    m.ContinuaSempre = n.Moneta(50);
    m.RamoConErrore = n.Moneta(30);
    m.Variabile = n.Tra(763, 766);
    m.Valore = n.Tra(1000, 9000);
    c.Continue.push_back(m);
    // Never between a splash's way back to the titles and the new game the
    // player starts there: the titles fire no media.
    const int dove = FuoriDaiTitoli(c, n.Tra(2, static_cast<int>(c.Passi.size())));
    c.Passi.insert(c.Passi.begin() + dove, {Passo::Cd, m.Cd});
    if (c.Uccidi >= dove) ++c.Uccidi;
    if (c.PassoTraccia >= dove) ++c.PassoTraccia;
}

std::string DescrizioneContinua(const CasoSessione& caso, const std::map<int32_t, int32_t>& opzioni) {
    const auto opzioniDi = [&](int32_t codice) {
        const auto i = opzioni.find(codice);
        return i == opzioni.end() ? 0 : i->second;
    };
    std::string d;
    for (const MediaContinua& m : caso.Continue) {
        // Var_A differs from a value no record gives it: the branch runs.
        d += Trigger("0x2000", opzioniDi(m.Codice),
                     "<EQUIPMENT>\\r\\n#FLAGS#=" +
                         std::to_string(SenzaSalvaNeCarica | (m.ContinuaSempre ? ContinueAlways : 0)) +
                         "\\r\\n#MEDIA_TRUE#=" + std::to_string(m.CodiceRamo) + "\\r\\n#MEDIA_FALSE#=" +
                         std::to_string(m.CodiceRamo) + "\\r\\n#TOT_RECORDS#=1\\r\\n" + Record(766, 4, 987654) +
                         "<END_EQUIPMENT>",
                     m.Cd, m.Codice, m.Livello);
        // On the same track, after the check.
        d += Trigger("0x400000", opzioniDi(m.CodiceSeguente),
                     "<EQUIPMENT>\\r\\n#FLAGS#=" + std::to_string(SenzaSalvaNeCarica | 0x10) +
                         "\\r\\n#MEDIA_TRUE#=-1\\r\\n#MEDIA_FALSE#=-1\\r\\n#TOT_RECORDS#=1\\r\\n" +
                         Record(m.Variabile, 8, m.Valore) + "<END_EQUIPMENT>",
                     m.Cd, m.CodiceSeguente, m.Livello);
        if (m.RamoConErrore) {
            // Without StoreResults its record is a test, Var_D equal to a
            // value no record gives it, False: the media fails, and an
            // equipment media that fails sets the error flag.
            d += Trigger("0x400000", opzioniDi(m.CodiceRamo),
                         "<EQUIPMENT>\\r\\n#FLAGS#=" + std::to_string(SenzaSalvaNeCarica) +
                             "\\r\\n#MEDIA_TRUE#=-1\\r\\n#MEDIA_FALSE#=-1\\r\\n#TOT_RECORDS#=1\\r\\n" +
                             Record(763, 3, 987654) + "<END_EQUIPMENT>",
                         m.CdRamo, m.CodiceRamo, -1);
        } else {
            // A check without ContinueAlways that performs a branch reports
            // False, with no error.
            d += Trigger("0x2000", opzioniDi(m.CodiceRamo),
                         "<EQUIPMENT>\\r\\n#FLAGS#=" + std::to_string(SenzaSalvaNeCarica) + "\\r\\n#MEDIA_TRUE#=" +
                             std::to_string(m.CodiceAzione) + "\\r\\n#MEDIA_FALSE#=" + std::to_string(m.CodiceAzione) +
                             "\\r\\n#TOT_RECORDS#=1\\r\\n" + Record(766, 4, 987654) + "<END_EQUIPMENT>",
                         m.CdRamo, m.CodiceRamo, -1);
            d += "[Trigger]\r\nTypeFlags=0x1000\r\nOptions=" + std::to_string(opzioniDi(m.CodiceAzione)) +
                 "\r\nTriggerCd=" + std::to_string(m.CdAzione) + "\r\nMediaCode=" + std::to_string(m.CodiceAzione) +
                 "\r\nLevel=-1\r\n";
        }
    }
    return d;
}

std::string DescriviContinua(const CasoSessione& caso) {
    std::string d;
    for (const MediaContinua& m : caso.Continue)
        d += "\n  check " + std::to_string(m.Codice) + " on cd " + std::to_string(m.Cd) + " level " +
             std::to_string(m.Livello) + (m.ContinuaSempre ? " with" : " without") +
             " ContinueAlways performs " + std::to_string(m.CodiceRamo) +
             (m.RamoConErrore ? ", which fails with an error"
                              : ", a check performing action " + std::to_string(m.CodiceAzione) + ", which reports False") +
             "; then media " +
             std::to_string(m.CodiceSeguente) + " adds " + std::to_string(m.Valore) + " to " +
             std::to_string(m.Variabile);
    return d;
}

// The model's part.

bool ModelloSessione::ContinuaDelCd(int cd, SequenzaAttesa& s) const {
    if (livello_ == 0 || cd == CdTitoliSessione) return false;
    for (const MediaContinua& m : caso_.Continue) {
        if (m.Cd != cd || mostrati_.count(m.Codice) || Disabilitato(m.Codice)) continue;
        if (m.Livello != -1 && m.Livello != livello_) continue;
        s.Codice = m.Codice;
        return true;
    }
    return false;
}

void ModelloSessione::EseguiContinua(const SequenzaAttesa& s) {
    for (const MediaContinua& m : caso_.Continue) {
        if (m.Codice != s.Codice) continue;
        // A branch that failed with an error ends the list all the same.
        if (!m.ContinuaSempre || m.RamoConErrore) {
            Annota("check " + std::to_string(m.Codice) + ": its branch " + std::to_string(m.CodiceRamo) + " fails" +
                   (m.RamoConErrore ? " with an error" : "") + " and the list ends before media " +
                   std::to_string(m.CodiceSeguente));
            continue;
        }
        mostrati_.insert(m.CodiceSeguente);
        int32_t& v = var_[static_cast<size_t>(766 - m.Variabile)];
        v = static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(m.Valore));
        impostate_ = true;
        storia_.insert(var_);
        Annota("check " + std::to_string(m.Codice) + ": its branch " + std::to_string(m.CodiceRamo) +
               " fails, ContinueAlways goes on to media " + std::to_string(m.CodiceSeguente) + ": " +
               "A=" + std::to_string(var_[0]) + " B=" + std::to_string(var_[1]) + " C=" + std::to_string(var_[2]) +
               " D=" + std::to_string(var_[3]));
    }
}
