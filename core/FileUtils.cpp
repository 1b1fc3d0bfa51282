#include "core/FileUtils.h"

#include <windows.h>

#include <exception>

#include "core/MediaExtraction.h"
#include "core/MediaLog.h"
#include "core/SharedState.h"
#include "core/SystemUtils.h"
#include "core/TextUtils.h"
#include "core/Utf8Files.h"
#include "core/Utf8Text.h"
#include "platform/Clock.h"

int32_t (*RispostaLoggerFileOccupato)(int32_t numero, int32_t tipo) = nullptr;
int32_t (*PiattaformaSostituzione)() = PiattaformaWindows;

// The ANSI routines are the UTF-8 ones: the system turns an ANSI path into
// UTF-16 through the code page, as Utf8DaAnsi does, so both name one file.
bool EsisteFile(const std::string& percorso) { return EsisteFileUtf8(Utf8DaAnsi(percorso)); }

bool CancellaFile(const std::string& percorso) { return CancellaFileUtf8(Utf8DaAnsi(percorso)); }

bool StessoFile(const std::string& a, const std::string& b) { return StessoFileUtf8(Utf8DaAnsi(a), Utf8DaAnsi(b)); }

bool CopiaFile(const std::string& sorgente, const std::string& destinazione) {
    return CopiaFileUtf8(Utf8DaAnsi(sorgente), Utf8DaAnsi(destinazione));
}

bool LeggiFileIntero(const std::string& percorso, std::string& dati, int64_t massimo) {
    dati.clear();
    if (!EsisteFile(percorso)) return false;
    HANDLE h = CreateFileA(percorso.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = false;
    LARGE_INTEGER dimensione{};
    try {
        if (GetFileSizeEx(h, &dimensione) && dimensione.QuadPart <= massimo) {
            dati.resize(static_cast<size_t>(dimensione.QuadPart));
            DWORD letti = 0;
            ok = dati.empty() || ReadFile(h, dati.data(), static_cast<DWORD>(dati.size()), &letti, nullptr);
            dati.resize(ok ? letti : 0);
        }
    } catch (const std::exception&) {
        // A file larger than the memory the program can have is not read.
        dati.clear();
        ok = false;
    }
    CloseHandle(h);
    return ok;
}

std::string LeggiFileIntero(const std::string& percorso) {
    std::string dati;
    LeggiFileIntero(percorso, dati);
    return dati;
}

bool ScriviFileTesto(const std::string& percorso, const std::string& testo) {
    HANDLE h = CreateFileA(percorso.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const std::string dati = testo + "\r\n";
    DWORD scritti = 0;
    const bool ok = WriteFile(h, dati.data(), static_cast<DWORD>(dati.size()), &scritti, nullptr) &&
                    scritti == dati.size();
    return CloseHandle(h) && ok;
}

std::FILE* ApriFile(const std::string& percorso, const char* modo) { return ApriFileUtf8(Utf8DaAnsi(percorso), modo); }

bool RinominaFile(const std::string& da, const std::string& a) {
    return RinominaFileUtf8(Utf8DaAnsi(da), Utf8DaAnsi(a));
}

std::string PercorsoBackup(const std::string& percorso) {
    return NellaCartella(CartellaDaPercorso(percorso), "backup_" + NomeFileDaPercorso(percorso));
}

bool SostituisciFile(const std::string& nuovo, const std::string& percorso) {
    return SostituisciFileUtf8(Utf8DaAnsi(nuovo), Utf8DaAnsi(percorso));
}

namespace {

// The names a new file beside <percorso> is written under: _tem_<name>,
// then _tem1_<name> and on, for when a scanner still holds the one before.
std::string PrefissoTemporaneo(int32_t k) { return k == 0 ? std::string("_tem_") : "_tem" + std::to_string(k) + "_"; }
std::string NomeTemporaneo(const std::string& percorso, int32_t k) {
    return NellaCartella(CartellaDaPercorso(percorso), PrefissoTemporaneo(k) + NomeFileDaPercorso(percorso));
}
constexpr int32_t NomiTemporanei = 8;

}  // namespace

std::string NomeDelTemporaneo(const std::string& nome) {
    for (int32_t k = 0; k < NomiTemporanei; ++k) {
        const std::string prefisso = PrefissoTemporaneo(k);
        if (nome.size() > prefisso.size() && UgualeSenzaCaso(nome.substr(0, prefisso.size()), prefisso))
            return nome.substr(prefisso.size());
    }
    return std::string();
}

namespace {

// The name is held by another process (a scanner that opened the last try's
// file): with or without delete sharing, the name stays taken until it lets
// go. A folder of that name, or a folder that refuses files, is no hold.
bool NomeTenuto(const std::string& temporaneo, DWORD errore) {
    if (errore == ERROR_SHARING_VIOLATION || errore == ERROR_LOCK_VIOLATION) return true;
    if (errore != ERROR_ACCESS_DENIED) return false;
    const DWORD attributi = GetFileAttributesA(temporaneo.c_str());
    if (attributi == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_ACCESS_DENIED;
    return !(attributi & FILE_ATTRIBUTE_DIRECTORY);
}

// <dati> in a new file beside <percorso>, on disk: its path, or "" when it
// could not be written whole (nothing is left behind then). A held name is
// passed over, so that the next try does not fail on it. <scrittura>: the
// last-write time it carries.
std::string ScriviTemporaneo(const std::string& percorso, const std::string& dati,
                             const uint64_t* scrittura = nullptr) {
    HANDLE h = INVALID_HANDLE_VALUE;
    std::string temporaneo;
    for (int32_t k = 0; k < NomiTemporanei && h == INVALID_HANDLE_VALUE; ++k) {
        temporaneo = NomeTemporaneo(percorso, k);
        CancellaFile(temporaneo);
        h = CreateFileA(temporaneo.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && !NomeTenuto(temporaneo, GetLastError())) return std::string();
    }
    if (h == INVALID_HANDLE_VALUE) return std::string();
    DWORD scritti = 0;
    bool ok = dati.empty() ||
              (WriteFile(h, dati.data(), static_cast<DWORD>(dati.size()), &scritti, nullptr) && scritti == dati.size());
    // On disk before it takes the old file's place.
    if (!FlushFileBuffers(h)) ok = false;
    if (ok && scrittura) {
        // Set after the last write through the handle: the file system then
        // keeps it at the close. One that keeps no times still takes the
        // write, whose fresh time only makes the slot count as a save.
        FILETIME t{static_cast<DWORD>(*scrittura), static_cast<DWORD>(*scrittura >> 32)};
        SetFileTime(h, nullptr, nullptr, &t);
    }
    if (!CloseHandle(h)) ok = false;
    if (!ok) {
        CancellaFile(temporaneo);
        return std::string();
    }
    return temporaneo;
}

// The files of other tries, this write's or an earlier one's, once their
// holder let them go.
void TogliTemporaneiPrecedenti(const std::string& percorso, const std::string& usato) {
    for (int32_t k = 0; k < NomiTemporanei; ++k) {
        const std::string nome = NomeTemporaneo(percorso, k);
        if (nome != usato) CancellaFile(nome);
    }
}

}  // namespace

namespace {

EsitoFile EsitoDaErrore(DWORD errore) {
    return errore == ERROR_SHARING_VIOLATION || errore == ERROR_LOCK_VIOLATION ? EsitoFile::InUso
                                                                                : EsitoFile::Fallito;
}

}  // namespace

bool RiscriviConBackup(const std::string& percorso, const std::string& dati) {
    return RiscriviConBackupEsito(percorso, dati) == EsitoFile::Fatto;
}

EsitoFile RiscriviConBackupEsito(const std::string& percorso, const std::string& dati, const uint64_t* scrittura) {
    const std::string temporaneo = ScriviTemporaneo(percorso, dati, scrittura);
    if (temporaneo.empty()) return EsitoFile::Fallito;
    if (!SostituisciFile(temporaneo, percorso)) {
        const DWORD errore = GetLastError();
        CancellaFile(temporaneo);
        return EsitoDaErrore(errore);
    }
    TogliTemporaneiPrecedenti(percorso, temporaneo);
    return EsitoFile::Fatto;
}

EsitoFile RiscriviAttendendo(const std::string& percorso, const std::string& dati, uint32_t attesa, uint32_t passo,
                             const uint64_t* scrittura) {
    // Only the write's own refusal tells that the file is held: a look of
    // ours after it may find the holder already gone and give up a write
    // that the next try would make.
    EsitoFile esito = RiscriviConBackupEsito(percorso, dati, scrittura);
    for (uint32_t atteso = 0; esito == EsitoFile::InUso && atteso < attesa; atteso += passo) {
        ClockRiposaRispondendo(passo);
        esito = RiscriviConBackupEsito(percorso, dati, scrittura);
    }
    return esito;
}

EsitoFile CancellaFileEsito(const std::string& percorso) {
    if (CancellaFile(percorso)) return EsitoFile::Fatto;
    const DWORD errore = GetLastError();
    return EsisteFile(percorso) ? EsitoDaErrore(errore) : EsitoFile::Fatto;
}

EsitoFile CancellaAttendendo(const std::string& percorso, uint32_t attesa, uint32_t passo) {
    EsitoFile esito = CancellaFileEsito(percorso);
    for (uint32_t atteso = 0; esito == EsitoFile::InUso && atteso < attesa; atteso += passo) {
        ClockRiposaRispondendo(passo);
        esito = CancellaFileEsito(percorso);
    }
    return esito;
}

bool RiscriviSenzaBackup(const std::string& percorso, const std::string& dati) {
    const std::string temporaneo = ScriviTemporaneo(percorso, dati);
    if (temporaneo.empty()) return false;
    const DWORD attributi = GetFileAttributesA(percorso.c_str());
    if (attributi != INVALID_FILE_ATTRIBUTES && (attributi & FILE_ATTRIBUTE_READONLY)) {
        CancellaFile(temporaneo);
        return false;
    }
    bool ok;
    if (PiattaformaSostituzione() >= 5) {
        ok = MoveFileExA(temporaneo.c_str(), percorso.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    } else {
        // No replacing move: the old file steps aside until the new one is in.
        const std::string vecchio =
            NellaCartella(CartellaDaPercorso(percorso), "_old_" + NomeFileDaPercorso(percorso));
        CancellaFile(vecchio);
        ok = MoveFileA(percorso.c_str(), vecchio.c_str());
        if (ok && !MoveFileA(temporaneo.c_str(), percorso.c_str())) {
            MoveFileA(vecchio.c_str(), percorso.c_str());
            ok = false;
        }
        if (ok) CancellaFile(vecchio);
    }
    if (ok)
        TogliTemporaneiPrecedenti(percorso, temporaneo);
    else
        CancellaFile(temporaneo);
    return ok;
}

bool ImpostaDataFile(const std::string& percorso, const DataOra& data) {
    return ImpostaDataFileUtf8(Utf8DaAnsi(percorso), data);
}

bool UltimaScritturaFile(const std::string& percorso, uint64_t& tempo) {
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!GetFileAttributesExA(percorso.c_str(), GetFileExInfoStandard, &info)) return false;
    tempo = (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    return true;
}

std::string VersioneFile(const std::string& percorso) {
    DWORD ignorato = 0;
    const DWORD dimensione = GetFileVersionInfoSizeA(percorso.c_str(), &ignorato);
    if (dimensione == 0) return std::string();
    std::string risorsa(dimensione, ' ');
    if (!GetFileVersionInfoA(percorso.c_str(), 0, dimensione, risorsa.data())) return std::string();

    const std::string maiuscola = MaiuscoloAscii(risorsa);
    bool doppio = false;
    std::string chiave = std::string("FILEVERSION") + '\0';
    size_t pos = maiuscola.find(chiave);
    if (pos == std::string::npos) {
        chiave = ConvertiInWide(chiave);
        pos = maiuscola.find(chiave);
        if (pos == std::string::npos) return std::string();
        doppio = true;
    }
    size_t inizio = pos + chiave.size();
    while (inizio < risorsa.size() && risorsa[inizio] == '\0') ++inizio;
    const size_t fine = risorsa.find(doppio ? std::string(2, '\0') : std::string(1, '\0'), inizio);
    if (inizio >= risorsa.size() || fine == std::string::npos) return std::string();
    std::string valore;
    for (size_t i = inizio; i < fine; ++i)
        if (risorsa[i] != '\0') valore += risorsa[i];
    return valore;
}

bool EsisteCartella(const std::string& percorso) { return EsisteCartellaUtf8(Utf8DaAnsi(percorso)); }

bool CreaCartella(const std::string& percorso) { return CreaCartellaUtf8(Utf8DaAnsi(percorso)); }

std::vector<std::string> ElencoFile(const std::string& cartella, const std::string& modello, int32_t& conteggio) {
    std::vector<std::string> elenco;
    // A name the code page lacks comes back with "?" for those characters,
    // as the system's own ANSI search gives it.
    for (const std::string& f : ElencoFileUtf8(Utf8DaAnsi(cartella), Utf8DaAnsi(modello)))
        elenco.push_back(NellaCartella(cartella, AnsiDaUtf8(NomeFileDaPercorso(f))));
    conteggio = static_cast<int32_t>(elenco.size());
    return elenco;
}

// By the files' own names, so that a name the code page lacks goes too.
bool CancellaFiles(const std::string& cartella, const std::string& modello) {
    return CancellaFilesUtf8(Utf8DaAnsi(cartella), Utf8DaAnsi(modello));
}

bool RimuoviCartella(const std::string& cartella) { return RimuoviCartellaUtf8(Utf8DaAnsi(cartella)); }

std::string PercorsoSavegame(int32_t numero) { return Trim(CartellaTrle) + "\\savegame." + std::to_string(numero); }

bool EsisteFileOpenFile(const std::string& percorso) {
    if (PulisciStringa(percorso).empty()) return false;
    const DWORD attributi = GetFileAttributesA(percorso.c_str());
    if (attributi == INVALID_FILE_ATTRIBUTES || (attributi & FILE_ATTRIBUTE_DIRECTORY)) return false;
    DWORD accesso = (attributi & FILE_ATTRIBUTE_READONLY) ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    for (;;) {
        HANDLE h = CreateFileA(percorso.c_str(), accesso, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            return false;
        }
        const DWORD errore = GetLastError();
        if (errore == ERROR_ACCESS_DENIED && accesso != GENERIC_READ) {
            accesso = GENERIC_READ;
            continue;
        }
        return errore == ERROR_SHARING_VIOLATION || errore == ERROR_LOCK_VIOLATION;
    }
}

bool IsFileOccupato(int32_t numero, int32_t tipo, bool forza) {
    try {
        if (!forza && RispostaLoggerFileOccupato) {
            const int32_t risposta = RispostaLoggerFileOccupato(numero, tipo);
            if (risposta == 0 || risposta == 1) return risposta == 1;
        }
        std::string nome;
        switch (tipo) {
        case FileTracciaCd:
            nome = NomeWavTraccia(numero);
            break;
        case FileLivello:
            if (numero < 0 || numero >= NumLivelli || numero >= static_cast<int32_t>(FileLivelli.size())) {
                if (LogAbilitato)
                    StampaLog("WARNING: IsFileOccupato(); not valid number of level to check: " +
                              std::to_string(numero));
                return false;
            }
            nome = FileLivelli[static_cast<size_t>(numero)];
            break;
        case FileSavegame:
            nome = PercorsoSavegame(numero);
            break;
        default:
            break;
        }
        if (!(tipo == FileTracciaCd && numero == CdCorrente)) ClockSleep(0);
        return EsisteFileOpenFile(nome);
    } catch (const std::exception& e) {
        StampaLog(std::string("ERROR in IsFileOccupato(): ") + e.what(), true);
        return false;
    }
}

std::string PercorsoCorto(const std::string& percorso) {
    char buffer[256];
    const DWORD n = GetShortPathNameA(percorso.c_str(), buffer, 255);
    if (n == 0 || n >= 255) return percorso;
    const std::string corto(buffer, n);
    if (Trim(corto).empty()) return percorso;
    return corto;
}

std::string PercorsoLungo(std::string& percorso) {
    percorso += "\\";
    if (percorso.size() < 3) return std::string();
    std::string nomi;
    for (size_t p = percorso.find('\\', 3); p != std::string::npos; p = percorso.find('\\', p + 1)) {
        WIN32_FIND_DATAA dati;
        const HANDLE h = FindFirstFileA(percorso.substr(0, p).c_str(), &dati);
        if (h == INVALID_HANDLE_VALUE) return std::string();
        FindClose(h);
        if (!nomi.empty()) nomi += "\\";
        nomi += dati.cFileName;
    }
    return MaiuscoloAscii(percorso.substr(0, 2)) + "\\" + nomi;
}
