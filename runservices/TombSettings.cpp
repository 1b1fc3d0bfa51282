/*
 * Reads and writes the game's settings as DWORD values under ChiaveRegistroTomb in the current
 * user's hive, in its Game and System subkeys, and keeps the Old_Settings.trg copy that lets a
 * later run give them back after a crash. ReadTombSettings fills ImpostazioniTombCorrenti through
 * LeggiValoreRegistro. That function splits each path and enumerates the subkey's values through
 * EnumeraValoreRegistro, and while a LetturaUnica lives it caches each subkey's enumeration in
 * ValoriLetti. Writes create both subkeys, then go value by value through ScriviValoreRegistro.
 * The Old_Settings functions share OldSettingsIllegibile: a crash's copy that exists but cannot be
 * opened is neither written over nor deleted.
 */
#include "runservices/TombSettings.h"

#include <windows.h>

#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/FileUtils.h"
#include "core/MediaLog.h"
#include "core/SystemUtils.h"
#include "core/TextUtils.h"
#include "runservices/RunState.h"
#include "runservices/GameControls.h"

ImpostazioniTomb ImpostazioniTombCorrenti;
ImpostazioniTomb ImpostazioniTombSalvate;
bool ImpostazioniDaOldSettings = false;
bool OldSettingsDiQuestaRun = false;
std::string ChiaveRegistroTomb = "Software\\Core Design\\Tomb Raider Level Editor\\";

namespace {

const char* const NomiGame[] = {"AutoTarget", "ControlMethod", "MusicVolume", "SFXVolume", "SoundQuality"};

// Ties each System value's registry name to the byte field of ImpostazioniTomb it fills, so
// reading and writing walk the same table in the same order.
struct CampoSistema {
    const char* nome;
    uint8_t ImpostazioniTomb::*campo;
};

// The System values in the order of the record.
const CampoSistema CampiSistema[] = {
    {"BumpLow", &ImpostazioniTomb::BumpLow},   {"BumpMap", &ImpostazioniTomb::BumpMap},
    {"D3D", &ImpostazioniTomb::D3D},           {"DD", &ImpostazioniTomb::DD},
    {"DisableSound", &ImpostazioniTomb::DisableSound}, {"DS", &ImpostazioniTomb::DS},
    {"Filter", &ImpostazioniTomb::Filter},     {"HardWare", &ImpostazioniTomb::HardWare},
    {"NoFMV", &ImpostazioniTomb::NoFMV},       {"Setup", &ImpostazioniTomb::Setup},
    {"TextLow", &ImpostazioniTomb::TextLow},   {"TFormat", &ImpostazioniTomb::TFormat},
    {"VMode", &ImpostazioniTomb::VMode},       {"Volumetric", &ImpostazioniTomb::Volumetric},
    {"Window", &ImpostazioniTomb::Window},
};

// Splits at the last backslash: Game\Key0 gives subkey ChiaveRegistroTomb+"Game" and name Key0,
// while a path with no backslash names a value of ChiaveRegistroTomb itself.
void DividiPercorso(const std::string& percorso, std::string& sottochiave, std::string& nome) {
    const size_t p = percorso.rfind('\\');
    nome = p == std::string::npos ? percorso : percorso.substr(p + 1);
    sottochiave = ChiaveRegistroTomb + (p == std::string::npos ? std::string() : percorso.substr(0, p));
}

// The fields keep their width: an i16 takes the low 16 bits with their sign,
// an i32 the whole value, and a byte refuses what it cannot hold.
int16_t ComeInt16(int64_t v) { return v < 0 ? int16_t(-1) : static_cast<int16_t>(static_cast<uint16_t>(v)); }
// A -1 from a failed read stays -1. So does a stored 0xFFFFFFFF, read back as 4294967295, which is
// how ScriviValoreRegistro keeps -1. For ComeInt16, 65535 also gives -1 and 40000 gives -25536.
int32_t ComeInt32(int64_t v) { return v < 0 ? -1 : static_cast<int32_t>(static_cast<uint32_t>(v)); }
// A failed read (-1) throws here too, so one missing byte value fails the whole of
// ReadTombSettings with a message such as Overflow (Game\AutoTarget=-1).
uint8_t ComeByte(int64_t v, const std::string& percorso) {
    if (v < 0 || v > 255) throw std::runtime_error("Overflow (" + percorso + "=" + std::to_string(v) + ")");
    return static_cast<uint8_t>(v);
}

// Stops at the first failed write and leaves the earlier writes in place. With SoloSistema the
// Game values are skipped, except WindowX and WindowY, which are always written.
bool ScriviTutti(const ImpostazioniTomb& imp, bool SoloSistema) {
    if (!CreaChiaviRegistroTomb()) return false;
    if (!SoloSistema) {
        if (!ScriviValoreRegistro("Game\\AutoTarget", imp.AutoTarget)) return false;
        if (!ScriviValoreRegistro("Game\\ControlMethod", imp.ControlMethod)) return false;
        // The order of the names as text: Key0, Key1, Key10 ... Key17, Key2 ... Key9.
        for (int i : {0, 1, 10, 11, 12, 13, 14, 15, 16, 17, 2, 3, 4, 5, 6, 7, 8, 9})
            if (!ScriviValoreRegistro("Game\\Key" + std::to_string(i), imp.Tasti[i])) return false;
        if (!ScriviValoreRegistro("Game\\MusicVolume", imp.MusicVolume)) return false;
        if (!ScriviValoreRegistro("Game\\SFXVolume", imp.SFXVolume)) return false;
        if (!ScriviValoreRegistro("Game\\SoundQuality", imp.SoundQuality)) return false;
    }
    for (const CampoSistema& c : CampiSistema)
        if (!ScriviValoreRegistro(std::string("System\\") + c.nome, imp.*c.campo)) return false;
    if (!ScriviValoreRegistro("Game\\WindowX", imp.WindowX)) return false;
    return ScriviValoreRegistro("Game\\WindowY", imp.WindowY);
}

// The Action control's keys for the key tests of the utility library.
bool TastiAzioneDaImpostazioni(int16_t& tasto, int16_t& predefinito) {
    // Reads ImpostazioniTombCorrenti at call time, so it reports the keys of the last
    // ReadTombSettings, and it never fails.
    const int i = static_cast<int>(TastoGioco::Action);
    tasto = ImpostazioniTombCorrenti.Tasti[i];
    predefinito = ImpostazioniTombCorrenti.TastiDefault[i];
    return true;
}

}  // namespace

LONG(WINAPI* EnumeraValoreRegistro)(HKEY, DWORD, LPSTR, LPDWORD, LPDWORD, LPDWORD, LPBYTE, LPDWORD) = RegEnumValueA;

namespace {

// One value of a subkey as the search for any name meets it.
struct VoceRegistro {
    // The outcome of the full call, which has room for only 4 bytes of data.
    LONG esito = ERROR_SUCCESS;
    // After ERROR_MORE_DATA: the call for the name alone.
    LONG esitoNome = ERROR_SUCCESS;
    std::string nome;
    // True when the name came back shorter than 512 characters, with a NUL where the reported
    // length ends.
    bool nomeIntegro = false;
    // The first four data bytes; the ones a shorter value does not reach stay zero.
    BYTE dati[4] = {};
};

// The values of a subkey from index 0 up to the one that ends the search
// whatever the name sought (the end of the values, a failure, a name
// without its NUL).
struct ValoriSottochiave {
    bool aperta = false;
    std::vector<VoceRegistro> voci;
};

ValoriSottochiave LeggiValoriSottochiave(const std::string& sottochiave) {
    ValoriSottochiave valori;
    HKEY chiave = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, sottochiave.c_str(), 0, KEY_READ, &chiave) != ERROR_SUCCESS) return valori;
    valori.aperta = true;
    // Stops after the entry that ends every search: a failed name call, including the end of the
    // values, or a successful read whose name is not intact. That entry is kept, so the search
    // meets it as well.
    for (DWORD indice = 0;; ++indice) {
        VoceRegistro v;
        char nomeValore[513] = {};
        DWORD lunghezzaNome = 512;
        DWORD lunghezzaDati = sizeof v.dati;
        DWORD tipo = 0;
        v.esito = EnumeraValoreRegistro(chiave, indice, nomeValore, &lunghezzaNome, nullptr, &tipo, v.dati,
                                        &lunghezzaDati);
        v.esitoNome = v.esito;
        if (v.esito == ERROR_MORE_DATA) {
            // A value too big for a number: only its name matters here.
            lunghezzaNome = 512;
            v.esitoNome =
                EnumeraValoreRegistro(chiave, indice, nomeValore, &lunghezzaNome, nullptr, nullptr, nullptr, nullptr);
        }
        v.nomeIntegro = lunghezzaNome < 512 && nomeValore[lunghezzaNome] == '\0';
        v.nome = nomeValore;
        const bool fine = v.esitoNome != ERROR_SUCCESS || (v.esito == ERROR_SUCCESS && !v.nomeIntegro);
        valori.voci.push_back(std::move(v));
        if (fine) break;
    }
    RegCloseKey(chiave);
    return valori;
}

// Walks the entries in order and answers at the first matching name or at the first entry that
// fails. A name that is not there therefore ends at the final entry and is logged as a read error.
// A matching value too big for four bytes also gives -1. The bytes are taken little-endian: 05 00
// 00 00 gives 5.
int64_t CercaValore(const ValoriSottochiave& valori, const std::string& sottochiave, const std::string& nome) {
    if (!valori.aperta) {
        StampaLog("Missing registery key: " + sottochiave);
        return -1;
    }
    for (const VoceRegistro& v : valori.voci) {
        LONG r = v.esito;
        if (r == ERROR_MORE_DATA) {
            r = v.esitoNome;
            if (r == ERROR_SUCCESS && UgualeSenzaCaso(v.nome, nome)) r = ERROR_MORE_DATA;
            else if (r == ERROR_SUCCESS) continue;
        }
        if (r != ERROR_SUCCESS) {
            StampaLog("ERROR reading value for registery key : " + sottochiave + "\\" + nome, true);
            return -1;
        }
        if (!v.nomeIntegro) {
            StampaLog("ERROR reading value for registry key : " + sottochiave + "\\" + nome, true);
            return -1;
        }
        if (UgualeSenzaCaso(v.nome, nome))
            return static_cast<int64_t>(v.dati[0]) | (static_cast<int64_t>(v.dati[1]) << 8) |
                   (static_cast<int64_t>(v.dati[2]) << 16) | (static_cast<int64_t>(v.dati[3]) << 24);
    }
    return -1;
}

// While the settings are read: each subkey's values as read once. The
// search walks every value before the one it seeks, and the read seeks
// forty of them: a walk each took hundreds of calls to the registry
// (each a round trip to the Wine server), for the same answers.
std::map<std::string, ValoriSottochiave>* ValoriLetti = nullptr;

// Points ValoriLetti at its own map while it lives and clears the pointer when destroyed, so the
// cache lasts for one read of the settings.
class LetturaUnica {
public:
    LetturaUnica() { ValoriLetti = &valori_; }
    ~LetturaUnica() { ValoriLetti = nullptr; }
    LetturaUnica(const LetturaUnica&) = delete;
    LetturaUnica& operator=(const LetturaUnica&) = delete;

private:
    std::map<std::string, ValoriSottochiave> valori_;
};

}  // namespace

// With no LetturaUnica alive, each call enumerates the subkey anew. Otherwise the first call for a
// subkey fills the cache and later calls reuse it, so values written in the meantime are not seen.
int64_t LeggiValoreRegistro(const std::string& percorso) {
    std::string sottochiave, nome;
    DividiPercorso(percorso, sottochiave, nome);
    if (!ValoriLetti) return CercaValore(LeggiValoriSottochiave(sottochiave), sottochiave, nome);
    auto trovati = ValoriLetti->find(sottochiave);
    if (trovati == ValoriLetti->end())
        trovati = ValoriLetti->emplace(sottochiave, LeggiValoriSottochiave(sottochiave)).first;
    return CercaValore(trovati->second, sottochiave, nome);
}

// Stores valore as a REG_DWORD holding its two's-complement bits, so -1 becomes 4294967295. The
// subkey is only opened here, never created, so it must already exist.
bool ScriviValoreRegistro(const std::string& percorso, int32_t valore) {
    std::string sottochiave, nome;
    DividiPercorso(percorso, sottochiave, nome);
    HKEY chiave = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, sottochiave.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &chiave) !=
        ERROR_SUCCESS) {
        StampaLog("Error opening registery for writing key: " + sottochiave, true);
        return false;
    }
    const DWORD dato = static_cast<DWORD>(valore);
    const LONG r = RegSetValueExA(chiave, nome.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dato), 4);
    RegCloseKey(chiave);
    if (r != ERROR_SUCCESS) {
        StampaLog("Error updating/creating registery key: " + sottochiave + "\\" + nome, true);
        return false;
    }
    return true;
}

// Creates the subkey, or opens it when it is already there; both count as success.
bool CreaChiaveRegistro(const std::string& sottochiave) {
    HKEY chiave = nullptr;
    DWORD disposizione = 0;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, sottochiave.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &chiave, &disposizione) != ERROR_SUCCESS) {
        StampaLog("ERROR creating register key: " + sottochiave, true);
        return false;
    }
    RegCloseKey(chiave);
    return true;
}

bool CreaChiaviRegistroTomb() {
    return CreaChiaveRegistro(ChiaveRegistroTomb + "Game") && CreaChiaveRegistro(ChiaveRegistroTomb + "System");
}

// Any std::exception from the writes becomes a logged false.
bool ScriviSettingsTomb(const ImpostazioniTomb& imp, bool SoloSistema) {
    try {
        return ScriviTutti(imp, SoloSistema);
    } catch (const std::exception& e) {
        StampaLog(std::string("ERROR in ScriviSettingsTomb() : ") + e.what(), true);
        return false;
    }
}

// Starts from the default record and installs the key hooks before reading. A read that throws
// midway leaves the values read before the throw, and defaults for the rest, in
// ImpostazioniTombCorrenti.
bool ReadTombSettings() {
    try {
        ImpostazioniTombCorrenti = ImpostazioniTomb{};
        TastiAzioneGioco = TastiAzioneDaImpostazioni;
        ControlloGiocoPremuto = TastoGiocoPremuto;
        ImpostazioniTomb& imp = ImpostazioniTombCorrenti;
        std::optional<LetturaUnica> lettura(std::in_place);
        // Key0 alone decides that this is a first execution: when it is missing, the defaults are
        // written and nothing else is read.
        const int64_t tasto0 = LeggiValoreRegistro("Game\\Key0");
        if (tasto0 == -1) {
            lettura.reset();
            StampaLog("Missing Level Editor settings in windows registry (first execution)");
            StampaLog("Write default settings in windows registry");
            CambiaTabulatoreLog(1);
            const bool ok = ScriviSettingsTomb(imp, false);
            CambiaTabulatoreLog(-1);
            return ok;
        }
        imp.Tasti[0] = ComeInt16(tasto0);
        // The reads go on past missing values: the 16-bit and 32-bit fields take -1 for them,
        // while the byte fields throw.
        for (int i = 1; i < NumeroTastiGioco; ++i)
            imp.Tasti[i] = ComeInt16(LeggiValoreRegistro("Game\\Key" + std::to_string(i)));
        imp.AutoTarget = ComeByte(LeggiValoreRegistro("Game\\AutoTarget"), "Game\\AutoTarget");
        imp.ControlMethod = ComeByte(LeggiValoreRegistro("Game\\ControlMethod"), "Game\\ControlMethod");
        imp.MusicVolume = ComeInt16(LeggiValoreRegistro("Game\\MusicVolume"));
        imp.SFXVolume = ComeInt16(LeggiValoreRegistro("Game\\SFXVolume"));
        imp.SoundQuality = ComeInt16(LeggiValoreRegistro("Game\\SoundQuality"));
        imp.WindowX = ComeInt32(LeggiValoreRegistro("Game\\WindowX"));
        imp.WindowY = ComeInt32(LeggiValoreRegistro("Game\\WindowY"));
        for (const CampoSistema& c : CampiSistema) {
            const std::string percorso = std::string("System\\") + c.nome;
            imp.*c.campo = ComeByte(LeggiValoreRegistro(percorso), percorso);
        }
        return true;
    } catch (const std::exception& e) {
        StampaLog(std::string("ERROR in ReadTombSettings() : ") + e.what(), true);
        return false;
    }
}

std::string PercorsoOldSettings() { return PercorsoStore + "\\Old_Settings.trg"; }

namespace {
// A copy that is there but could not be read holds the settings of before a
// crash: it is neither written over nor deleted.
bool OldSettingsIllegibile = false;

// True for any path that exists, a folder included.
bool EsistePercorso(const std::string& percorso) {
    return GetFileAttributesA(percorso.c_str()) != INVALID_FILE_ATTRIBUTES;
}
}  // namespace

// OldSettingsDiQuestaRun is set only by a write that succeeds; the path for an unreadable crash
// copy returns true without setting it.
bool SalvaOldSettings(const ImpostazioniTomb& imp) {
    StampaLog("Saving Old_Settings.trg");
    if (OldSettingsIllegibile) {
        StampaLog("WARNING: 'Old_Settings.trg' of a previous crash could not be read: it is not written over");
        return true;
    }
    // A failed write leaves the previous copy in place, which is no copy of
    // this run's.
    if (RiscriviAttendendo(PercorsoOldSettings(), BytesOldSettings(imp)) != EsitoFile::Fatto) return false;
    OldSettingsDiQuestaRun = true;
    return true;
}

// Both flags are cleared first, so each call decides anew. ImpostazioniDaOldSettings becomes true
// only when a copy was parsed into imp, and OldSettingsIllegibile only when a copy exists but
// cannot be opened.
bool LeggiOldSettings(ImpostazioniTomb& imp) {
    OldSettingsIllegibile = false;
    ImpostazioniDaOldSettings = false;
    std::string percorso = PercorsoOldSettings();
    if (!EsistePercorso(percorso)) {
        // A save cut short between its two renames leaves only the backup.
        const std::string backup = PercorsoBackup(percorso);
        if (!EsistePercorso(backup)) {
            StampaLog("Missing Old_Settings.trg (ok: it means 'no previous crash')");
            return false;
        }
        StampaLog("WARNING: missing Old_Settings.trg: using its backup copy 'backup_Old_Settings.trg'");
        percorso = backup;
    }
    FILE* f = fopen(percorso.c_str(), "rb");
    if (!f) {
        OldSettingsIllegibile = true;
        StampaLog("ERROR: cannot open '" + percorso + "' (the game settings of before a crash): this run uses the "
                  "settings now in the registry and gives those back at its end; close what holds the file, "
                  "and the next run gives back the settings it keeps",
                  true);
        return false;
    }
    std::string dati;
    char blocco[256];
    size_t n = 0;
    while ((n = fread(blocco, 1, sizeof blocco, f)) > 0 && dati.size() < 4096) dati.append(blocco, n);
    fclose(f);
    std::string errore;
    if (!OldSettingsDaBytes(dati, imp, errore)) {
        StampaLog("WARNING: 'Old_Settings.trg' not used: " + errore + ": settings of windows registry are kept");
        return false;
    }
    ImpostazioniDaOldSettings = true;
    return true;
}

// When the copy is marked unreadable nothing is deleted, although the log line above is still
// written.
void CancellaOldSettings() {
    StampaLog("Deleting Old_Settings.trg");
    if (OldSettingsIllegibile) return;
    // The backup first: alone it would look like a save cut short.
    CancellaFile(PercorsoBackup(PercorsoOldSettings()));
    CancellaFile(PercorsoOldSettings());
}
