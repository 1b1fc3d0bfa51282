/*
 * Keeps a table of movie codec states in memory and moves it to and from a binary file of a 32-bit
 * count followed by fixed 84-byte records (an 80-byte space-padded name, then a 32-bit state).
 * Loading resets the file-scope flags that saving reads, so a save only behaves as described after
 * a load. The file also reads a Windows Media file's header length from offset 16, reads that many
 * bytes from the start, and looks for codec names in them. ParteVersione turns one part of version
 * text into a number.
 */
#include "media/VideoCodecs.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "core/ByteStream.h"
#include "core/FileUtils.h"
#include "core/MediaLog.h"
#include "core/PathNames.h"
#include "core/SharedState.h"
#include "core/TextUtils.h"

std::vector<VideoCodecRecord> ElencoVideoCodec;

// A name is cut or padded to exactly 80 characters: "intro.wmv" (9 characters) gets 71 trailing
// spaces, and a 100-character name loses its last 20.
std::string NomeFilmatoFisso(const std::string& nome) {
    std::string fisso = nome.substr(0, LunghezzaNomeFilmato);
    fisso.resize(LunghezzaNomeFilmato, ' ');
    return fisso;
}

bool StessoNomeFilmato(const std::string& campo, const std::string& nome) {
    // Both sides are cut to the field before trimming, so a long name still matches the truncated
    // form stored in a record.
    return UgualeSenzaCaso(Trim(NomeFilmatoFisso(campo)), Trim(NomeFilmatoFisso(nome)));
}

bool LeggiVideoCodecBin(const std::string& dati, std::vector<VideoCodecRecord>& elenco, std::string& motivo) {
    elenco.clear();
    motivo.clear();
    LettoreByte lettore(dati);
    int32_t numero = 0;
    if (!lettore.LeggiI32(numero)) {
        motivo = "the file has " + std::to_string(dati.size()) + " bytes, no record count";
        return false;
    }
    // Only whole records count: 4 + 3·84 + 10 bytes give 3 records, and the 10 trailing bytes are
    // ignored.
    const size_t interi = lettore.Rimanenti() / LunghezzaRecordVideoCodec;
    // The player's answers are in the records: a damaged count or a cut
    // tail does not take the whole records before it with it.
    size_t letti = interi;
    // A bad count only sets the reason; letti stays at the whole-record count, so the records are
    // still read and the caller gets them with a false result.
    if (numero < 0) {
        motivo = "its record count is " + std::to_string(numero);
    } else if (static_cast<size_t>(numero) != interi) {
        motivo = "its record count is " + std::to_string(numero) + " but it holds " + std::to_string(interi) +
                 " whole records";
    }
    elenco.reserve(letti + 1);
    for (size_t i = 0; i < letti; ++i) {
        VideoCodecRecord r;
        // letti never exceeds the whole records left, so each Prendi of 80 bytes and LeggiI32
        // stays within the data. The name keeps its padding.
        r.NomeFilmato.assign(reinterpret_cast<const char*>(lettore.Prendi(LunghezzaNomeFilmato)), LunghezzaNomeFilmato);
        lettore.LeggiI32(r.StatoCodec);
        elenco.push_back(std::move(r));
    }
    return motivo.empty();
}

std::string ScriviVideoCodecBin(const std::vector<VideoCodecRecord>& elenco) {
    ScrittoreByte scrittore;
    // The count written is the table size, so a file written here reads back without a count
    // mismatch.
    scrittore.ScriviI32(static_cast<int32_t>(elenco.size()));
    for (const VideoCodecRecord& r : elenco) {
        // The name is cut or padded again, so every record is exactly 84 bytes even if a name in
        // the table has another length.
        const std::string nome = NomeFilmatoFisso(r.NomeFilmato);
        scrittore.ScriviByte(nome.data(), nome.size());
        scrittore.ScriviI32(r.StatoCodec);
    }
    return scrittore.Dati();
}

std::string PercorsoVideoCodecBin() { return NellaCartella(PercorsoStore, "VideoCodec.bin"); }

namespace {

// A file that is there but could not be read is not written over by a
// table that lacks its records.
bool fileNonLetto = false;
// A damaged file goes to the backup at the first save and stays there for
// the run, not rotated out by the saves that follow.
bool backupDanneggiato = false;
// Becomes true after the first successful save that follows a damaged load. From then on, saves
// skip the backup step, so the damaged file stays as the backup.
bool danneggiatoSalvato = false;

}  // namespace

bool CaricaVideoCodecBin() {
    // Every flag is cleared first, so a reload starts from a clean state and a later good load
    // ends the damaged-file handling.
    ElencoVideoCodec.clear();
    fileNonLetto = false;
    backupDanneggiato = false;
    danneggiatoSalvato = false;
    const std::string percorso = PercorsoVideoCodecBin();
    if (!EsisteFile(percorso)) {
        StampaLog("Missing info video codec file: first execution");
        return true;
    }
    std::string dati;
    if (!LeggiFileIntero(percorso, dati)) {
        fileNonLetto = true;
        return RigaErrore("Error reading info video codec file: " + percorso +
                          "; no movie is taken as verified and the file is left as it is");
    }
    std::string motivo;
    backupDanneggiato = !LeggiVideoCodecBin(dati, ElencoVideoCodec, motivo);
    if (backupDanneggiato)
        return RigaErrore("Damaged info video codec file: " + percorso + " (" + motivo + "); its " +
                          std::to_string(ElencoVideoCodec.size()) + " whole records are kept");
    StampaLog("Loaded Info Video Codec file: " + std::to_string(ElencoVideoCodec.size()) + " records");
    return true;
}

bool SalvaVideoCodecBin() {
    const std::string percorso = PercorsoVideoCodecBin();
    if (fileNonLetto) return RigaErrore("Info video codec file not saved, since it could not be read: " + percorso);
    const std::string dati = ScriviVideoCodecBin(ElencoVideoCodec);
    const bool scritto = danneggiatoSalvato ? RiscriviSenzaBackup(percorso, dati) : RiscriviConBackup(percorso, dati);
    if (!scritto) return RigaErrore("Error saving info video codec file: " + percorso);
    danneggiatoSalvato = backupDanneggiato;
    return true;
}

namespace {

constexpr size_t OffsetLunghezzaIntestazione = 16;

std::string Minuscolo(std::string testo) {
    for (char& c : testo)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return testo;
}

}  // namespace

bool LunghezzaIntestazioneWindowsMedia(const std::string& inizio, uint64_t lunghezzaFile, uint32_t& lunghezza,
                                       std::string& motivo) {
    lunghezza = 0;
    motivo.clear();
    // The smaller of the bytes read and the file length is checked, so either a short read or a
    // short file fails the 20-byte test.
    const uint64_t disponibili = std::min<uint64_t>(inizio.size(), lunghezzaFile);
    if (disponibili < OffsetLunghezzaIntestazione + 4) {
        motivo = "the file has " + std::to_string(lunghezzaFile) + " bytes, no header length";
        return false;
    }
    uint32_t valore = 0;
    // Little-endian: the bytes 0x10 0x27 0x00 0x00 give 10000.
    for (size_t k = 0; k < 4; ++k)
        valore |= static_cast<uint32_t>(static_cast<uint8_t>(inizio[OffsetLunghezzaIntestazione + k])) << (8 * k);
    if (valore == 0) {
        motivo = "its header length is 0";
        return false;
    }
    // A length equal to the file length is also rejected.
    if (valore >= lunghezzaFile) {
        motivo = "its header length " + std::to_string(valore) + " reaches past the file's " +
                 std::to_string(lunghezzaFile) + " bytes";
        return false;
    }
    if (valore > MassimaIntestazioneWindowsMedia) {
        motivo = "its header length " + std::to_string(valore) + " is over the " +
                 std::to_string(MassimaIntestazioneWindowsMedia) + " bytes a header may have";
        return false;
    }
    lunghezza = valore;
    return true;
}

bool FormatoDaIntestazioneWindowsMedia(const std::string& intestazione, std::string& video, std::string& audio) {
    video.clear();
    audio.clear();
    // Minuscolo changes only ASCII A–Z bytes, so the zero bytes of the UTF-16 text are left as
    // they are. The names are converted the same way before comparison, which makes the match
    // ignore case.
    const std::string testo = Minuscolo(intestazione);
    struct Nome {
        const char* nome;
        std::string* formato;
        const char* valore;
    };
    // The V8 entries come after the V7 entries, so when both names are present, V8 overwrites V7.
    const Nome nomi[] = {{"Windows Media Audio V7", &audio, "WMA7"},
                         {"Windows Media Audio V8", &audio, "WMA8"},
                         {"Windows Media Video V7", &video, "WMV7"},
                         {"Windows Media Video V8", &video, "WMV8"}};
    for (const Nome& n : nomi)
        if (testo.find(Minuscolo(ConvertiInWide(n.nome))) != std::string::npos) *n.formato = n.valore;
    // For example, "WMV8" gives "WMA8".
    if (audio.empty() && !video.empty()) audio = SostituisciSenzaCaso(video, "WMV", "WMA");
    return !video.empty() && !audio.empty();
}

bool LeggiFormatoWindowsMedia(const std::string& percorso, std::string& video, std::string& audio) {
    video.clear();
    audio.clear();
    if (!EsisteFile(percorso)) return RigaErrore("Not found movie file: " + percorso);
    std::FILE* f = ApriFile(percorso, "rb");
    if (!f) return RigaErrore("Error reading movie file: " + percorso);
    // Up to 20 bytes are read. A shorter file leaves a shorter string, which the length check
    // rejects.
    std::string inizio(OffsetLunghezzaIntestazione + 4, '\0');
    inizio.resize(std::fread(inizio.data(), 1, inizio.size(), f));
    uint64_t lunghezzaFile = 0;
    // If the seek or tell fails, lunghezzaFile stays 0 and the header check fails.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long fine = std::ftell(f);
        if (fine > 0) lunghezzaFile = static_cast<uint64_t>(fine);
    }
    uint32_t lunghezza = 0;
    std::string motivo;
    if (!LunghezzaIntestazioneWindowsMedia(inizio, lunghezzaFile, lunghezza, motivo)) {
        std::fclose(f);
        return RigaErrore("Damaged Windows Media header in " + percorso + ": " + motivo);
    }
    std::string intestazione(lunghezza, '\0');
    const bool letta = std::fseek(f, 0, SEEK_SET) == 0 &&
                       std::fread(intestazione.data(), 1, intestazione.size(), f) == intestazione.size();
    std::fclose(f);
    if (!letta) return RigaErrore("Error reading movie file: " + percorso);
    return FormatoDaIntestazioneWindowsMedia(intestazione, video, audio);
}

// "6, 4, 9, 1125" with index 2 skips past two commas, then the space, and reads 9. "7" with index
// 1 finds no separator and gives 0.
int32_t ParteVersione(const std::string& versione, size_t indice) {
    size_t k = 0;
    for (size_t parte = 0; parte < indice; ++parte) {
        k = versione.find_first_of(".,", k);
        if (k == std::string::npos) return 0;
        ++k;
    }
    k = versione.find_first_not_of(' ', k);
    int64_t numero = 0;
    for (; k < versione.size() && versione[k] >= '0' && versione[k] <= '9'; ++k) {
        numero = numero * 10 + (versione[k] - '0');
        // The value stops at INT32_MAX instead of overflowing.
        if (numero > INT32_MAX) return INT32_MAX;
    }
    return static_cast<int32_t>(numero);
}
