#include "tools/sessionfuzz/SessionEquipment.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "tools/sessionfuzz/SessionModel.h"

namespace {

constexpr int32_t ComandoMediaAbilitato = 3, ComandoUltimoInput = 13, ComandoPulisciCd = 12;
constexpr int32_t PrimoByteCd = 586, UltimoByteCd = 690;

std::string Record(size_t n, const std::string& corpo) {
    const std::string k = std::to_string(n);
    return "<RECORD" + k + ">\\r\\n" + corpo + "<END_RECORD" + k + ">\\r\\n";
}

std::string Maiuscolo(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

}  // namespace

void AggiungiComandiEquipaggiamento(CasoSessione& c) {
    // Numbers of their own: a case without them stays as the seed gave it.
    NumeriSessione n(c.Seme * 0x8CB92BA7u ^ (c.Indice + 47) * 0xC2B2AE35u);
    // A check's conditions on a media's state and on LastInput.
    for (MediaControllo& m : c.Controlli) {
        if (!n.Moneta(45)) continue;
        CondizioneVariabile v;
        v.Precedente = m.Condizioni.empty() ? 0 : n.Tra(1, 3);
        if (n.Moneta(50) && !c.Media.empty()) {
            v.Tipo = ComandoMediaAbilitato;
            v.Valore = c.Media[static_cast<size_t>(n.Tra(0, static_cast<int>(c.Media.size()) - 1))].Codice;
        } else {
            v.Tipo = ComandoUltimoInput;
            const char* const testi[] = {"CIAO", "Lara", "42", "chiave", "porta nord", "nessuno"};
            v.Testo = testi[n.Tra(0, 5)];
        }
        // Alone, first, or anywhere in the list.
        const int dove = n.Tra(0, 2);
        if (dove == 0) m.Condizioni.clear();
        m.Condizioni.insert(m.Condizioni.begin() + (dove < 2 ? 0 : n.Tra(0, static_cast<int>(m.Condizioni.size()))), v);
        m.Condizioni[0].Precedente = 0;
        for (size_t i = 1; i < m.Condizioni.size(); ++i)
            if (m.Condizioni[i].Precedente == 0) m.Condizioni[i].Precedente = n.Tra(1, 3);
    }
    // The used-CD clear and the fly cheat's command, on media that store
    // their results (without, the first record ends the list) and write no
    // byte of their own, away from the bytes other media write, which
    // their cases are drawn for.
    bool byteNellArray = false;
    for (const MediaEquipaggiamento& m : c.Media)
        byteNellArray = byteNellArray || (m.Byte && m.Byte->first >= PrimoByteCd && m.Byte->first <= UltimoByteCd);
    for (MediaEquipaggiamento& m : c.Media) {
        // The level's media and a check's branches: those of a switch, a
        // guardian or a splash keep what their cases are drawn for.
        const bool proprio = (m.Codice >= 10 && m.Codice <= 12) || m.Codice == 30 || m.Codice == 31;
        if (!proprio || !(m.Flags & 0x10) || m.Byte) continue;
        if (!byteNellArray && n.Moneta(20)) {
            const int32_t indice = n.Moneta(25) ? -1 : n.Tra(0, UltimoByteCd - PrimoByteCd);
            m.PulisciCd = indice;
            // A byte of the array set first, which the clear undoes.
            m.Byte = std::make_pair(PrimoByteCd + (indice < 0 ? n.Tra(0, UltimoByteCd - PrimoByteCd) : indice), n.Tra(1, 9));
        }
        if (!m.Byte && !m.PulisciCd && n.Moneta(12)) m.Volo = n.Moneta(50) ? 7 : 8;
    }
}

std::string RecordComandiSpeciali(const MediaEquipaggiamento& m, size_t& n) {
    std::string s;
    if (m.PulisciCd)
        s += Record(++n, "#COMMAND_TYPE#=" + std::to_string(ComandoPulisciCd) + "\\r\\n#PREVIOUS_OPERATOR#=0\\r\\n#VALUE#=" +
                             std::to_string(*m.PulisciCd) + "\\r\\n");
    if (m.Volo) s += Record(++n, "#COMMAND_TYPE#=" + std::to_string(m.Volo) + "\\r\\n#PREVIOUS_OPERATOR#=0\\r\\n");
    // The whole savegame (restore flags 1).
    if (m.CopiaFile)
        s += Record(++n, "#COMMAND_TYPE#=10\\r\\n#PREVIOUS_OPERATOR#=0\\r\\n#VALUE#=" + std::to_string(*m.CopiaFile) +
                             "\\r\\n#RESTORE_FLAGS#=1\\r\\n");
    if (m.RipristinoFile)
        s += Record(++n, "#COMMAND_TYPE#=11\\r\\n#PREVIOUS_OPERATOR#=0\\r\\n#VALUE#=" + std::to_string(*m.RipristinoFile) +
                             "\\r\\n#RESTORE_FLAGS#=1\\r\\n");
    return s;
}

std::string RecordCondizioneSpeciale(const CondizioneVariabile& v, size_t n) {
    std::string corpo = "#COMMAND_TYPE#=" + std::to_string(v.Tipo) + "\\r\\n#PREVIOUS_OPERATOR#=" + std::to_string(v.Precedente) + "\\r\\n";
    if (v.Tipo == ComandoMediaAbilitato) corpo += "#ENABLED_MEDIA#=" + std::to_string(v.Valore) + "\\r\\n";
    if (v.Tipo == ComandoUltimoInput) corpo += "#LAST_INPUT#=" + v.Testo + "\\r\\n";
    return Record(n, corpo);
}

std::string DescriviComandiSpeciali(const MediaEquipaggiamento& m) {
    std::string d;
    if (m.PulisciCd) d += " [clear used cd " + (*m.PulisciCd < 0 ? std::string("all") : std::to_string(*m.PulisciCd)) + "]";
    if (m.Volo) d += m.Volo == 7 ? " [set dozy]" : " [clear dozy]";
    if (m.CopiaFile) d += " [backup file " + std::to_string(*m.CopiaFile) + "]";
    if (m.RipristinoFile) d += " [restore file " + std::to_string(*m.RipristinoFile) + " whole]";
    return d;
}

std::string DescriviCondizioneSpeciale(const CondizioneVariabile& v) {
    const std::string p = " [" + std::to_string(v.Precedente) + ": ";
    if (v.Tipo == ComandoMediaAbilitato) return p + "media " + std::to_string(v.Valore) + " enabled]";
    return p + "LastInput is \"" + v.Testo + "\"]";
}

// The model's part.

bool ModelloSessione::CondizioneSpeciale(const CondizioneVariabile& v) const {
    if (v.Tipo == ComandoMediaAbilitato) return !Disabilitato(v.Valore);
    if (v.Tipo == ComandoUltimoInput) return Maiuscolo(lastInput_) == Maiuscolo(v.Testo);
    return false;
}

void ModelloSessione::PulisciCdUsati(const MediaEquipaggiamento& m, int recente) {
    const size_t r = static_cast<size_t>(recente);
    const bool congelato = bloccati_ && (*bloccati_)[r] == slot_[r];
    ByteSlot& b = byte_[r];
    const int32_t da = *m.PulisciCd < 0 ? PrimoByteCd : PrimoByteCd + *m.PulisciCd;
    const int32_t a = *m.PulisciCd < 0 ? UltimoByteCd : da;
    for (int32_t o = da; o <= a; ++o) {
        // Where the media may not run, the byte may stay as it was before
        // it (the byte it wrote has its own).
        const auto prima = b.Valori.find(o);
        if (byteIncerti_ && !(m.Byte && m.Byte->first == o))
            b.Alternativi[o] = prima == b.Valori.end() ? 0 : prima->second;
        b.Valori[o] = 0;
    }
    if (congelato) (*byteBloccati_)[r] = b;
    Annota("media " + std::to_string(m.Codice) + " clears the used tracks " +
           (*m.PulisciCd < 0 ? std::string("all") : std::to_string(*m.PulisciCd)) + " of savegame." +
           std::to_string(recente));
}

void ModelloSessione::ComandoVolo(const MediaEquipaggiamento& m) {
    erroriAttesi_.push_back("ERROR not found lara structure");
    mediaFallito_ = true;
    storia_.insert(var_);
    Annota("media " + std::to_string(m.Codice) + " finds no Lara for the fly cheat's command and fails: A=" +
           std::to_string(var_[0]) + " B=" + std::to_string(var_[1]) + " C=" + std::to_string(var_[2]) +
           " D=" + std::to_string(var_[3]));
}
