#include "tools/sessionfuzz/SessionBytes.h"

#include <random>

namespace {

// Bytes of the savegame that the run reads nothing else from: not the
// title, number and game time (0 to 86), the level and checksum (487, 488),
// the absolute game time (489 to 492) or the CD (714).
int32_t OffsetLibero(std::mt19937& r) {
    for (;;) {
        const int32_t o = std::uniform_int_distribution<int32_t>(90, 720)(r);
        if (o != 714 && (o < 487 || o > 492)) return o;
    }
}

}  // namespace

void AggiungiByteSavegame(CasoSessione& caso) {
    std::mt19937 r(caso.Seme * 7919u + caso.Indice * 104729u + 0xB17Eu);
    const auto moneta = [&](int percento) { return std::uniform_int_distribution<int>(1, 100)(r) <= percento; };
    // A few offsets per case, so that two media may write the same byte.
    const int32_t offset[] = {OffsetLibero(r), OffsetLibero(r)};
    for (MediaEquipaggiamento& m : caso.Media) {
        if (!moneta(45)) continue;
        m.Byte = std::make_pair(offset[moneta(50) ? 0 : 1], std::uniform_int_distribution<int32_t>(1, 255)(r));
        // The player's save just before the track of a media that saves
        // nothing first: the media then edits the slot he has just written.
        if ((m.Flags & 0x1) && moneta(60))
            for (size_t k = 2; k < caso.Passi.size(); ++k)
                if (caso.Passi[k].Tipo == Passo::Cd && caso.Passi[k].Valore == m.Cd) {
                    caso.Passi.insert(caso.Passi.begin() + static_cast<long>(k), {Passo::Salva, 0});
                    if (caso.Uccidi >= static_cast<int>(k)) ++caso.Uccidi;
                    break;
                }
    }
}

bool ByteDiIdentita(int32_t offset) { return offset == 0 || offset == 487 || offset == 714; }

std::set<int32_t> OffsetByteCaso(const CasoSessione& caso) {
    std::set<int32_t> o;
    for (const MediaEquipaggiamento& m : caso.Media) {
        if (m.Byte && !ByteDiIdentita(m.Byte->first)) o.insert(m.Byte->first);
        // The used-CD clear's bytes.
        if (m.PulisciCd) {
            const int32_t da = *m.PulisciCd < 0 ? 586 : 586 + *m.PulisciCd, a = *m.PulisciCd < 0 ? 690 : da;
            for (int32_t b = da; b <= a; ++b) o.insert(b);
        }
    }
    // A cheat's trace: its bytes are kept, or go with the slot.
    if (caso.PassoTraccia >= 0)
        for (int32_t t : {400, 401, 408, 409, 15953}) o.insert(t);
    return o;
}

std::string ConfrontaByteSlot(const CasoSessione& caso, const ByteSlotModello& modello,
                              const std::function<std::string(int)>& immagine) {
    const std::set<int32_t> offset = OffsetByteCaso(caso);
    if (offset.empty()) return "";
    std::string diversi;
    for (int n = 0; n < 15; ++n) {
        const std::string dati = immagine(n);
        if (dati.size() <= 720) continue;
        const ByteSlot& b = modello[static_cast<size_t>(n)];
        for (int32_t o : offset) {
            if (static_cast<size_t>(o) >= dati.size()) continue;
            const auto v = b.Valori.find(o);
            const int32_t atteso = v == b.Valori.end() ? 0 : v->second;
            const int32_t letto = static_cast<uint8_t>(dati[static_cast<size_t>(o)]);
            const auto a = b.Alternativi.find(o);
            if (letto == atteso || (a != b.Alternativi.end() && letto == a->second)) continue;
            diversi += "  savegame." + std::to_string(n) + " holds " + std::to_string(letto) + " at byte " +
                       std::to_string(o) + ", the model has " + std::to_string(atteso) + "\n";
        }
    }
    return diversi;
}
