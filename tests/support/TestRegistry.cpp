/*
 * Lets tests set up the game's registry key under HKEY_CURRENT_USER and put it back afterwards.
 * FotografiaRegistro copies the raw values of its Game and System subkeys into a map keyed
 * "Game\name" or "System\name", and RipristinaFotografiaRegistro writes that map back.
 * ChiaveGiocoSalvata pairs these with CancellaAlberoRegistro around a test.
 */
#include "tests/support/TestRegistry.h"

void CancellaAlberoRegistro(HKEY radice, const std::string& chiave) {
    HKEY h = nullptr;
    if (RegOpenKeyExA(radice, chiave.c_str(), 0, KEY_ALL_ACCESS, &h) == ERROR_SUCCESS) {
        char nome[512];
        for (;;) {
            DWORD n = sizeof nome;
            // Always index 0, because each deleted child shifts the rest down; subkeys go before
            // their parent because RegDeleteKeyA refuses a key that still has subkeys.
            if (RegEnumKeyExA(h, 0, nome, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            CancellaAlberoRegistro(h, nome);
        }
        RegCloseKey(h);
    }
    RegDeleteKeyA(radice, chiave.c_str());
}

std::map<std::string, ValoreGrezzo> FotografiaRegistro(const std::string& radice) {
    std::map<std::string, ValoreGrezzo> f;
    for (const char* sotto : {"Game", "System"}) {
        HKEY h = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, (radice + "\\" + sotto).c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
            continue;
        for (DWORD i = 0;; ++i) {
            char nome[512];
            DWORD n = sizeof nome;
            BYTE dati[256];
            DWORD nd = sizeof dati;
            DWORD tipo = 0;
            // Enumeration ends at the first index the call does not return successfully.
            if (RegEnumValueA(h, i, nome, &n, nullptr, &tipo, dati, &nd) != ERROR_SUCCESS) break;
            f[std::string(sotto) + "\\" + nome] = {tipo, std::string(reinterpret_cast<char*>(dati), nd)};
        }
        RegCloseKey(h);
    }
    return f;
}

bool RipristinaFotografiaRegistro(const std::string& radice, const std::map<std::string, ValoreGrezzo>& f) {
    bool ok = true;
    for (const auto& [percorso, valore] : f) {
        // Splits at the first backslash: the part before it is the subkey, the rest is the value
        // name.
        const size_t barra = percorso.find('\\');
        HKEY h = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, (radice + "\\" + percorso.substr(0, barra)).c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &h, nullptr) != ERROR_SUCCESS) {
            ok = false;
            continue;
        }
        // A failure clears ok for good, but the remaining values are still written.
        ok = RegSetValueExA(h, percorso.substr(barra + 1).c_str(), 0, valore.tipo,
                            reinterpret_cast<const BYTE*>(valore.dati.data()),
                            static_cast<DWORD>(valore.dati.size())) == ERROR_SUCCESS && ok;
        RegCloseKey(h);
    }
    return ok;
}

bool MettiValoreRegistro(const std::string& radice, const std::string& sotto, const std::string& nome,
                         DWORD valore) {
    HKEY h = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, (radice + "\\" + sotto).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &h, nullptr) != ERROR_SUCCESS)
        return false;
    const bool ok =
        RegSetValueExA(h, nome.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&valore), 4) == ERROR_SUCCESS;
    RegCloseKey(h);
    return ok;
}

void ScriviRegistroDelGioco(const std::string& radice) {
    for (int i = 0; i < 18; ++i) MettiValoreRegistro(radice, "Game", "Key" + std::to_string(i), 300 + i);
    MettiValoreRegistro(radice, "Game", "AutoTarget", 0);
    MettiValoreRegistro(radice, "Game", "ControlMethod", 1);
    MettiValoreRegistro(radice, "Game", "MusicVolume", 55);
    MettiValoreRegistro(radice, "Game", "SFXVolume", 0xFFFFFFFF);  // -1 as the game writes a signed i16
    MettiValoreRegistro(radice, "Game", "SoundQuality", 2);
    MettiValoreRegistro(radice, "Game", "WindowX", static_cast<DWORD>(-37));
    MettiValoreRegistro(radice, "Game", "WindowY", 70000);
    int n = 0;
    // n counts 1 to 15 over the names: multiples of 3 get 200 and the rest get n % 2, so BumpLow
    // 1, BumpMap 0, D3D 200.
    for (const char* nome : {"BumpLow", "BumpMap", "D3D", "DD", "DisableSound", "DS", "Filter", "HardWare", "NoFMV",
                             "Setup", "TextLow", "TFormat", "VMode", "Volumetric", "Window"})
        MettiValoreRegistro(radice, "System", nome, static_cast<DWORD>(++n % 3 == 0 ? 200 : n % 2));
}

// Old_Settings.trg of the registry ScriviRegistroDelGioco writes, from the
// file's byte layout.
std::string OldSettingsDelRegistroDelGioco() {
    // 103 bytes: AutoTarget and ControlMethod at 0 and 1, the array's 18 i16 values from 2, the
    // registry keys from 38, music, SFX and sound quality at 74, 76 and 78, the window i32s at 80
    // and 84, and the System bytes at 88 to 102.
    std::string b(103, '\0');
    const auto i16 = [&](size_t at, int v) {
        b[at] = static_cast<char>(v & 0xFF);
        b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    const auto i32 = [&](size_t at, int v) {
        // Little-endian: -37 gives DB FF FF FF and 70000 gives 70 11 01 00.
        for (int k = 0; k < 4; ++k) b[at + k] = static_cast<char>((static_cast<unsigned>(v) >> (8 * k)) & 0xFF);
    };
    b[0] = 0;  // AutoTarget
    b[1] = 1;  // ControlMethod
    const int difetto[18] = {200, 208, 203, 205, 52, 53, 54, 184, 157, 57, 51, 82, 207, 1, 211, 209, 25, 28};
    for (int k = 0; k < 18; ++k) {
        i16(2 + 2 * k, difetto[k]);
        i16(38 + 2 * k, 300 + k);
    }
    i16(74, 55);
    // -1 stores FF FF, the low two bytes of the registry's 0xFFFFFFFF.
    i16(76, -1);
    i16(78, 2);
    i32(80, -37);
    i32(84, 70000);
    // BumpLow to Window: 1, 0, 200, 0, 1, 200, ...
    for (int n = 1; n <= 15; ++n) b[87 + n] = static_cast<char>(n % 3 == 0 ? 200 : n % 2);
    return b;
}

ChiaveGiocoSalvata::ChiaveGiocoSalvata() {
    HKEY h = nullptr;
    // Whether the key existed decides, in the destructor, between restoring it and leaving it
    // deleted.
    esisteva_ = RegOpenKeyExA(HKEY_CURRENT_USER, ChiaveGiocoRegistro, 0, KEY_READ, &h) == ERROR_SUCCESS;
    if (h) RegCloseKey(h);
    valori_ = FotografiaRegistro(ChiaveGiocoRegistro);
    // The test starts with no key at all.
    CancellaAlberoRegistro(HKEY_CURRENT_USER, ChiaveGiocoRegistro);
}

ChiaveGiocoSalvata::~ChiaveGiocoSalvata() {
    CancellaAlberoRegistro(HKEY_CURRENT_USER, ChiaveGiocoRegistro);
    // Only Game and System values were saved, so only those come back.
    if (esisteva_) RipristinaFotografiaRegistro(ChiaveGiocoRegistro, valori_);
}
