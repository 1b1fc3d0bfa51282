// Arbitrary bytes as VideoCodec.bin and as the start of a Windows Media
// file: a sound table written back gives the bytes it came from, and a
// damaged one gives only whole records, each the bytes it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "media/VideoCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t n) {
    const std::string file(reinterpret_cast<const char*>(dati), n);
    std::vector<VideoCodecRecord> elenco;
    std::string motivo;
    if (LeggiVideoCodecBin(file, elenco, motivo)) {
        const std::string scritto = ScriviVideoCodecBin(elenco);
        if (scritto.size() != 4 + elenco.size() * LunghezzaRecordVideoCodec) std::abort();
        if (file.compare(0, scritto.size(), scritto) != 0) std::abort();
    } else {
        if (motivo.empty()) std::abort();
        const size_t interi = n < 4 ? 0 : (n - 4) / LunghezzaRecordVideoCodec;
        if (elenco.size() > interi) std::abort();
        if (!elenco.empty()) {
            const std::string scritto = ScriviVideoCodecBin(elenco);
            if (file.compare(4, scritto.size() - 4, scritto, 4) != 0) std::abort();
        }
    }
    uint32_t lunghezza = 0;
    if (LunghezzaIntestazioneWindowsMedia(file, n, lunghezza, motivo)) {
        if (lunghezza == 0 || lunghezza >= n || lunghezza > MassimaIntestazioneWindowsMedia) std::abort();
        std::string video, audio;
        const bool noto = FormatoDaIntestazioneWindowsMedia(file.substr(0, lunghezza), video, audio);
        if (noto != (!video.empty() && !audio.empty())) std::abort();
    } else if (lunghezza != 0 || motivo.empty()) {
        std::abort();
    }
    return 0;
}
