// Host stand-ins for the routines of the Windows side that the byte and text
// modules call: message boxes are recorded, files go through POSIX calls
// on paths mapped as Windows finds them, the code page is Windows-1252.
#include "tests/native/HostPlatform.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "core/AnsiCodePage.h"
#include "core/FileUtils.h"
#include "core/MediaConfig.h"
#include "core/MediaLog.h"
#include "core/MediaPacket.h"
#include "core/MediaSyntax.h"
#include "core/PacketEntries.h"
#include "core/SharedState.h"
#include "core/SystemUtils.h"
#include "core/TextUtils.h"
#include "core/Utf8Files.h"
#include "runservices/LoggerClient.h"
#include "runservices/RunState.h"

// Each call to Messaggio appends the box's text, style and title here, so a test can read back
// which boxes would have been shown; nothing in this file clears it.
std::vector<BoxHost> BoxMostrati;
// SeparatoreDecimale returns this character, so a test can assign another one to act as a host
// whose locale separates decimals differently.
char SeparatoreHost = '.';

const char* const TitoloProgramma = "Vorn Media Module";

// Records the box instead of showing it and always answers 1. An empty title is replaced by
// TitoloProgramma before the record is stored.
int32_t Messaggio(const std::string& testo, uint32_t stile, std::string titolo) {
    if (titolo.empty()) titolo = TitoloProgramma;
    BoxMostrati.push_back({testo, stile, titolo});
    return 1;
}

int32_t PiattaformaWindows() { return 5; }
bool IsWindowsNT() { return true; }
char SeparatoreDecimale() { return SeparatoreHost; }

// Maps a Windows-style path onto a case-sensitive host. Backslashes become slashes, then each
// component is checked with lstat. When a component is missing, its parent directory is scanned
// ignoring case, and the directory's own spelling is used. Example: "Data\\FILE.txt", with a
// folder "data" holding "file.txt", becomes "data/file.txt". Empty components from doubled
// separators are skipped.
std::string PercorsoHost(const std::string& percorso) {
    std::string p = percorso;
    std::replace(p.begin(), p.end(), '\\', '/');
    // A leading slash is the only one written before the loop, so absolute paths stay absolute;
    // relative ones start from an empty prefix.
    std::string risolto = !p.empty() && p[0] == '/' ? "/" : "";
    bool trovato = true;
    size_t inizio = 0;
    // The bound is <= size so the last component after the final separator is still read; inizio
    // passes size once fine reaches the end, which ends the loop.
    while (inizio <= p.size()) {
        size_t fine = p.find('/', inizio);
        if (fine == std::string::npos) fine = p.size();
        const std::string parte = p.substr(inizio, fine - inizio);
        inizio = fine + 1;
        if (parte.empty()) continue;
        std::string nome = parte;
        struct stat s;
        // Past a missing component nothing more can be found.
        if (trovato && parte != "." && parte != ".." && lstat((risolto + parte).c_str(), &s) != 0) {
            // Once a component cannot be found even ignoring case, trovato stays false, and every
            // later component is appended as written without more lookups.
            trovato = false;
            // An empty prefix means a relative path, so the search for the first component runs in
            // the current directory.
            if (DIR* d = opendir(risolto.empty() ? "." : risolto.c_str())) {
                while (const dirent* e = readdir(d))
                    if (strcasecmp(e->d_name, parte.c_str()) == 0) {
                        nome = e->d_name;
                        trovato = true;
                        break;
                    }
                closedir(d);
            }
        }
        risolto += nome;
        // A separator is added only when more text follows, so a trailing slash in the input is
        // dropped from the result.
        if (fine < p.size()) risolto += "/";
    }
    return risolto;
}

// A path that is empty after PulisciStringa is refused before any stat. Directories and other
// non-regular entries answer false.
bool EsisteFile(const std::string& percorso) {
    struct stat s;
    return !PulisciStringa(percorso).empty() && stat(PercorsoHost(percorso).c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

// A file that is not there counts as deleted, so the call fails only when unlink does.
bool CancellaFile(const std::string& percorso) {
    return !EsisteFile(percorso) || unlink(PercorsoHost(percorso).c_str()) == 0;
}

// Same device and inode means the same file, even under two spellings or a hard link. If either
// stat fails, the mapped paths are compared as text instead.
bool StessoFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    if (stat(PercorsoHost(a).c_str(), &sa) != 0 || stat(PercorsoHost(b).c_str(), &sb) != 0)
        return PercorsoHost(a) == PercorsoHost(b);
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::FILE* ApriFile(const std::string& percorso, const char* modo) {
    return std::fopen(PercorsoHost(percorso).c_str(), modo);
}

// Refuses a file larger than massimo bytes and leaves dati empty on any failure. A short read
// shrinks dati to the bytes actually read; only a stream error makes the call fail.
bool LeggiFileIntero(const std::string& percorso, std::string& dati, int64_t massimo) {
    dati.clear();
    struct stat s;
    if (!EsisteFile(percorso) || stat(PercorsoHost(percorso).c_str(), &s) != 0 || s.st_size > massimo) return false;
    std::FILE* f = ApriFile(percorso, "rb");
    if (!f) return false;
    dati.resize(static_cast<size_t>(s.st_size));
    dati.resize(std::fread(dati.data(), 1, dati.size(), f));
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) dati.clear();
    return ok;
}

std::string LeggiFileIntero(const std::string& percorso) {
    std::string dati;
    // On failure this gives an empty string, which callers cannot tell apart from an empty file.
    LeggiFileIntero(percorso, dati, 0x7FFFFFFE);
    return dati;
}

bool ScriviFileTesto(const std::string& percorso, const std::string& testo) {
    std::FILE* f = ApriFile(percorso, "wb");
    if (!f) return false;
    // A CRLF is always added after the text, so the file holds two bytes more than testo.
    const std::string dati = testo + "\r\n";
    const bool ok = std::fwrite(dati.data(), 1, dati.size(), f) == dati.size();
    // fclose is checked as well as fwrite, because buffered bytes may only fail to reach the file
    // at close.
    return std::fclose(f) == 0 && ok;
}

// As Windows renames: a file already at <a> makes it fail.
bool RinominaFile(const std::string& da, const std::string& a) {
    struct stat s;
    // lstat is used so that even a dangling link at the target blocks the rename, since POSIX
    // rename would otherwise replace it silently.
    if (lstat(PercorsoHost(a).c_str(), &s) == 0) return false;
    return std::rename(PercorsoHost(da).c_str(), PercorsoHost(a).c_str()) == 0;
}

// Copies in blocks, so that a large packet never sits in memory whole; the
// copy keeps the file's times, as CopyFile does.
bool CopiaFile(const std::string& sorgente, const std::string& destinazione) {
    // Opening the destination with "wb" would truncate the source itself, so a copy onto the same
    // file only reports whether the source exists.
    if (StessoFile(sorgente, destinazione)) return EsisteFile(sorgente);
    std::FILE* in = ApriFile(sorgente, "rb");
    if (!in) return false;
    std::FILE* out = ApriFile(destinazione, "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    bool ok = true;
    char blocco[65536];
    size_t letti;
    while ((letti = std::fread(blocco, 1, sizeof blocco, in)) > 0)
        if (std::fwrite(blocco, 1, letti, out) != letti) {
            ok = false;
            break;
        }
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    if (std::fclose(out) != 0) ok = false;
    struct stat s;
    if (ok && stat(PercorsoHost(sorgente).c_str(), &s) == 0) {
        // Access and modification times are taken from the source in whole seconds. A failing
        // utimes does not change the result.
        const timeval tempi[2] = {{s.st_atime, 0}, {s.st_mtime, 0}};
        utimes(PercorsoHost(destinazione).c_str(), tempi);
    }
    return ok;
}

namespace {
// Host paths may use either separator.
std::string Accanto(const std::string& percorso, const std::string& nome) {
    // Example: Accanto("a\\b/c.txt", "x") gives "a\\b/x"; a path with no separator gives the bare
    // name.
    const size_t p = percorso.find_last_of("\\/");
    return p == std::string::npos ? nome : percorso.substr(0, p + 1) + nome;
}
std::string NomeHost(const std::string& percorso) {
    const size_t p = percorso.find_last_of("\\/");
    return p == std::string::npos ? percorso : percorso.substr(p + 1);
}
}  // namespace

// Example: "dir/media.dat" gives "dir/backup_media.dat".
std::string PercorsoBackup(const std::string& percorso) { return Accanto(percorso, "backup_" + NomeHost(percorso)); }

// POSIX renames replace in one step; the backup is a second link of the old
// file.
bool SostituisciFile(const std::string& nuovo, const std::string& percorso) {
    // The steps are: drop the old backup, hard-link the current file as the new backup, then
    // rename the new file over the path. When the path did not exist, no backup is made.
    if (!EsisteFile(nuovo)) return false;
    const std::string backup = PercorsoBackup(percorso);
    const bool cera = EsisteFile(percorso);
    // link fails if the backup name is taken, so the old backup must be deleted first.
    if (cera && (!CancellaFile(backup) || link(PercorsoHost(percorso).c_str(), PercorsoHost(backup).c_str()) != 0))
        return false;
    if (std::rename(PercorsoHost(nuovo).c_str(), PercorsoHost(percorso).c_str()) != 0) {
        // If the rename fails, the original is still in place, and only the fresh backup link is
        // removed.
        if (cera) unlink(PercorsoHost(backup).c_str());
        return false;
    }
    return true;
}

namespace {

// <dati> whole in _tem_<name> beside the file: its path, or "".
std::string ScriviTemporaneo(const std::string& percorso, const std::string& dati) {
    const std::string temporaneo = Accanto(percorso, "_tem_" + NomeHost(percorso));
    std::FILE* f = ApriFile(temporaneo, "wb");
    if (!f) return std::string();
    bool ok = std::fwrite(dati.data(), 1, dati.size(), f) == dati.size();
    if (std::fclose(f) != 0) ok = false;
    // A partly written temporary file is deleted, so a failed write never leaves it beside the
    // target.
    if (!ok) {
        CancellaFile(temporaneo);
        return std::string();
    }
    return temporaneo;
}

}  // namespace

// No lock here keeps another process's file from being replaced.
bool EsisteFileOpenFile(const std::string&) { return false; }

// The target is touched only after the whole text is on disk. On any failure the temporary file is
// removed and the original stays as it was.
bool RiscriviConBackup(const std::string& percorso, const std::string& dati) {
    const std::string temporaneo = ScriviTemporaneo(percorso, dati);
    if (temporaneo.empty()) return false;
    if (!SostituisciFile(temporaneo, percorso)) {
        CancellaFile(temporaneo);
        return false;
    }
    return true;
}

namespace {
// The system's 100 ns units since 1601 and POSIX time.
constexpr uint64_t Dal1601Al1970 = 116444736000000000ULL;
}  // namespace

// Nothing here holds a file against its writer.
EsitoFile RiscriviConBackupEsito(const std::string& percorso, const std::string& dati, const uint64_t* scrittura) {
    // With no time given, this is the same as RiscriviConBackup.
    if (!scrittura) return RiscriviConBackup(percorso, dati) ? EsitoFile::Fatto : EsitoFile::Fallito;
    const std::string temporaneo = ScriviTemporaneo(percorso, dati);
    if (temporaneo.empty()) return EsitoFile::Fallito;
    // Converts 100 ns units since 1601 into POSIX seconds and nanoseconds, and clamps earlier
    // times to zero. Example: Dal1601Al1970 + 15000000 gives 1 s and 500000000 ns.
    const uint64_t unita = *scrittura > Dal1601Al1970 ? *scrittura - Dal1601Al1970 : 0;
    // UTIME_OMIT leaves the access time alone. The modification time is set on the temporary file
    // before the replace, so the replaced file carries it.
    const struct timespec tempi[2] = {{0, UTIME_OMIT},
                                      {static_cast<time_t>(unita / 10000000), static_cast<long>(unita % 10000000) * 100}};
    if (utimensat(AT_FDCWD, PercorsoHost(temporaneo).c_str(), tempi, 0) != 0 || !SostituisciFile(temporaneo, percorso)) {
        CancellaFile(temporaneo);
        return EsitoFile::Fallito;
    }
    return EsitoFile::Fatto;
}

// No file on the host is held by another process.
EsitoFile RiscriviAttendendo(const std::string& percorso, const std::string& dati, uint32_t, uint32_t,
                             const uint64_t* scrittura) {
    return RiscriviConBackupEsito(percorso, dati, scrittura);
}

bool UltimaScritturaFile(const std::string& percorso, uint64_t& tempo) {
    struct stat s;
    if (stat(PercorsoHost(percorso).c_str(), &s) != 0) return false;
    // This is the inverse of the conversion above, at 100 ns precision. Example: 2 s and 350 ns
    // past 1970 gives Dal1601Al1970 + 20000003.
    tempo = Dal1601Al1970 + static_cast<uint64_t>(s.st_mtim.tv_sec) * 10000000 +
            static_cast<uint64_t>(s.st_mtim.tv_nsec) / 100;
    return true;
}

EsitoFile CancellaAttendendo(const std::string& percorso, uint32_t, uint32_t) { return CancellaFileEsito(percorso); }

EsitoFile CancellaFileEsito(const std::string& percorso) {
    return CancellaFile(percorso) ? EsitoFile::Fatto : EsitoFile::Fallito;
}

bool RiscriviSenzaBackup(const std::string& percorso, const std::string& dati) {
    const std::string temporaneo = ScriviTemporaneo(percorso, dati);
    if (temporaneo.empty()) return false;
    // A single rename replaces the target, and no backup link is kept.
    if (std::rename(PercorsoHost(temporaneo).c_str(), PercorsoHost(percorso).c_str()) != 0) {
        CancellaFile(temporaneo);
        return false;
    }
    return true;
}

bool EsisteCartella(const std::string& percorso) {
    struct stat s;
    // A path that is blank after Trim is refused; only directories answer true.
    return !Trim(percorso).empty() && stat(PercorsoHost(percorso).c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

bool CreaCartella(const std::string& percorso) {
    // Creates a single level with mode 0777, which the process umask still narrows. A missing
    // parent makes mkdir fail.
    return EsisteCartella(percorso) || mkdir(PercorsoHost(percorso).c_str(), 0777) == 0;
}

namespace {
// The wildcards of a file search, without regard to case; "*.*" takes
// names without a dot too.
bool Corrisponde(const char* nome, const char* modello) {
    // "*.*" accepts every name, including names with no dot.
    if (std::string(modello) == "*.*") return true;
    for (; *modello; ++modello, ++nome) {
        // A star tries the rest of the pattern at each position of the name, including the empty
        // tail, recursing once per position.
        if (*modello == '*') {
            for (const char* resto = nome;; ++resto) {
                if (Corrisponde(resto, modello + 1)) return true;
                if (!*resto) return false;
            }
        }
        // '?' matches any one character but not the end of the name; other characters are compared
        // after tolower. Example: "a?" does not match "a".
        if (!*nome || (*modello != '?' && std::tolower(static_cast<unsigned char>(*modello)) !=
                                              std::tolower(static_cast<unsigned char>(*nome))))
            return false;
    }
    // A match needs the name to be used up together with the pattern, so "*.TXT" matches "a.txt"
    // but not "a.txt2".
    return !*nome;
}
}  // namespace

// In name order, so that runs are alike whatever the host's file system.
std::vector<std::string> ElencoFile(const std::string& cartella, const std::string& modello, int32_t& conteggio) {
    std::vector<std::string> nomi;
    const std::string host = PercorsoHost(cartella);
    if (DIR* d = opendir(host.c_str())) {
        while (const dirent* e = readdir(d)) {
            struct stat s;
            // The stat keeps only regular files, which also drops "." and "..".
            if (Corrisponde(e->d_name, modello.c_str()) && stat((host + "/" + e->d_name).c_str(), &s) == 0 &&
                S_ISREG(s.st_mode))
                nomi.push_back(e->d_name);
        }
        closedir(d);
    }
    // std::sort orders the names by byte value, so upper-case names come before lower-case ones.
    std::sort(nomi.begin(), nomi.end());
    std::vector<std::string> elenco;
    // Each name is joined to the folder as the caller gave it, not to the mapped host path.
    for (const std::string& n : nomi) elenco.push_back(NellaCartella(cartella, n));
    conteggio = static_cast<int32_t>(elenco.size());
    return elenco;
}

bool CancellaFiles(const std::string& cartella, const std::string& modello) {
    int32_t n = 0;
    // Deletion stops at the first failure; files removed before it stay removed.
    for (const std::string& f : ElencoFile(cartella, modello, n))
        if (!CancellaFile(f)) return false;
    return true;
}

bool RimuoviCartella(const std::string& cartella) {
    // Only regular files are deleted, so a subfolder left inside makes rmdir fail.
    return CancellaFiles(cartella, "*") && rmdir(PercorsoHost(cartella).c_str()) == 0;
}

// File dates as the Windows side gives them: local time, whole seconds.
// Host file names are UTF-8 bytes already: the UTF-8 routines are the plain ones.
std::FILE* ApriFileUtf8(const std::string& percorso, const char* modo) { return ApriFile(percorso, modo); }
bool EsisteFileUtf8(const std::string& percorso) { return EsisteFile(percorso); }
bool CancellaFileUtf8(const std::string& percorso) { return CancellaFile(percorso); }
bool CopiaFileUtf8(const std::string& sorgente, const std::string& destinazione) {
    return CopiaFile(sorgente, destinazione);
}
bool StessoFileUtf8(const std::string& a, const std::string& b) { return StessoFile(a, b); }
bool RinominaFileUtf8(const std::string& da, const std::string& a) { return RinominaFile(da, a); }
bool SostituisciFileUtf8(const std::string& nuovo, const std::string& percorso) {
    return SostituisciFile(nuovo, percorso);
}
bool EsisteCartellaUtf8(const std::string& percorso) { return EsisteCartella(percorso); }
bool CreaCartellaUtf8(const std::string& percorso) { return CreaCartella(percorso); }
std::vector<std::string> ElencoFileUtf8(const std::string& cartella, const std::string& modello) {
    int32_t n = 0;
    return ElencoFile(cartella, modello, n);
}
bool CancellaFilesUtf8(const std::string& cartella, const std::string& modello) {
    return CancellaFiles(cartella, modello);
}
bool RimuoviCartellaUtf8(const std::string& cartella) { return RimuoviCartella(cartella); }
std::string PercorsoAnsi(const std::string& percorso) { return percorso; }

namespace {
// Converts to local broken-down time and builds a DataOra from it, so fractions of a second are
// lost.
double DaTempo(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    DataOra d;
    d.Anno = tm.tm_year + 1900;
    d.Mese = tm.tm_mon + 1;
    d.Giorno = tm.tm_mday;
    d.Ora = tm.tm_hour;
    d.Minuto = tm.tm_min;
    d.Secondo = tm.tm_sec;
    return DataOle(d);
}
}  // namespace

bool DataModificaFile(const std::string& percorso, double& data) {
    struct stat s;
    if (stat(PercorsoHost(percorso).c_str(), &s) != 0) return false;
    data = DaTempo(s.st_mtime);
    return true;
}

double DataOraCorrente() { return DaTempo(std::time(nullptr)); }

// mktime reads the fields as local time. tm_isdst = -1 lets it decide daylight saving, and -1 from
// mktime means the date cannot be represented. The same time is set as both access and
// modification time.
bool ImpostaDataFileOle(const std::string& percorso, double data) {
    const DataOra d = DaDataOle(data);
    std::tm tm{};
    tm.tm_year = d.Anno - 1900;
    tm.tm_mon = d.Mese - 1;
    tm.tm_mday = d.Giorno;
    tm.tm_hour = d.Ora;
    tm.tm_min = d.Minuto;
    tm.tm_sec = d.Secondo;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return false;
    const timeval tempi[2] = {{t, 0}, {t, 0}};
    return utimes(PercorsoHost(percorso).c_str(), tempi) == 0;
}

namespace {
// Windows-1252 from 0x80 to 0x9F; the rest of the page is Latin-1.
const char16_t Alti[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                           0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                           0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}

std::u16string Utf16DaAnsi(const std::string& testo) {
    std::u16string s;
    for (char c : testo) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes 0x80 to 0x9F are looked up in Alti by their offset from 0x80. Every other byte
        // becomes the UTF-16 unit of the same value.
        s += b >= 0x80 && b < 0xA0 ? Alti[b - 0x80] : static_cast<char16_t>(b);
    }
    return s;
}

std::string AnsiDaUtf16(const std::u16string& testo) {
    std::string s;
    for (char16_t u : testo) {
        char c = '?';
        // Units below 0x80 or from 0xA0 to 0xFF become the byte of the same value. Any other unit
        // is searched for in Alti, where a match at index i gives byte 0x80 + i. A unit found
        // nowhere becomes '?'.
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            c = static_cast<char>(u);
        } else {
            for (int i = 0; i < 32; ++i)
                if (Alti[i] == u) c = static_cast<char>(0x80 + i);
        }
        s += c;
    }
    return s;
}

// Always empty: no media configuration file is chosen on the host.
std::string ScegliFileMediaConfig() { return ""; }

// LinguaForzata overrides the language when it is set; otherwise the name is "ENGLISH".
std::string NomeLingua() { return LinguaForzata.empty() ? "ENGLISH" : LinguaForzata; }

void ImpostaFontSezione(void*, int32_t) {}

// The run's state that the game executable patcher reads and changes.
int32_t OpzioniGioco = 0;
// The line is logged before the FlagLoggerInUso bit of StatoGioco is cleared; every other bit is
// kept.
void DisabilitaLogger() {
    StampaLog("Disable usage of logger functions");
    StatoGioco &= ~static_cast<int32_t>(FlagLoggerInUso);
}
