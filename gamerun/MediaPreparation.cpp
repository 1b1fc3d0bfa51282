/*
 * Prepares the game and the machine for a level's media run. InitMediaMcf wraps a fixed chain of
 * steps run by InitMediaMcfCorpo: it reads the savegames and stored variables, scans ListaMedia
 * for special medias, and on a first execution extracts the packet. It then checks the files and
 * programs the level needs, reads and saves the game settings, and readies key sending. Last it
 * hides the desktop, picks the game's video mode, replaces and patches the executable, changes the
 * desktop resolution, writes the registry and shows the cover. Each step that changes something
 * sets its bit in ModificheAvvio or StatoGioco as it goes. The CD tables built here and the flag
 * RegistroIntoccabile are the state later steps and the run read.
 */
#include "gamerun/MediaPreparation.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>

#include "core/FileUtils.h"
#include "core/ImageLoading.h"
#include "core/LevelVariables.h"
#include "core/MediaConfig.h"
#include "core/MediaExtraction.h"
#include "core/MediaLog.h"
#include "core/MediaPacket.h"
#include "core/MediaSyntax.h"
#include "core/MediaTrigger.h"
#include "core/SystemUtils.h"
#include "core/TextUtils.h"
#include "core/Utf8Files.h"
#include "core/Utf8Text.h"
#include "runservices/Desktop.h"
#include "runservices/DisplayModes.h"
#include "runservices/LoggerClient.h"
#include "runservices/RunState.h"
#include "runservices/ScriptDat.h"
#include "runservices/TombSettings.h"
#include "gamerun/Uninstall.h"
#include "runservices/VideoList.h"
#include "input/Guardian.h"
#include "media/Joystick.h"
#include "media/MovieChecks.h"
#include "patcher/GamePatcher.h"
#include "patcher/PatchFiles.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "input/KeyMacros.h"
#include "savegames/PrivateVariables.h"
#include "savegames/SavegameBackup.h"
#include "savegames/SavegameCache.h"
#include "savegames/SavegameFile.h"

// Indexes into ListaMedia of the loaded records with the keyboard or sensory type bit, filled by
// RaccogliMediaSpeciali; NumMediaWorking is its count.
std::vector<int32_t> ListaMediaWorking;
int32_t NumMediaWorking = 0;
// CD tracks of guardian medias whose code asks both to inherit the save and to check the CD;
// NumCdGuardian is its count.
std::vector<int32_t> ListaCdGuardian;
int32_t NumCdGuardian = 0;
// Track and level pairs of alert medias that act while their CD sounds, appended by
// CostruisciTabelleCd; NumCdAlert follows its size.
std::vector<CdLivello> ListaCdAlert;
int32_t NumCdAlert = 0;
// Distinct track and level pairs of CD-bound records that need neither the action key nor
// WhileCdSounds; NumCdTrigger follows its size.
std::vector<CdLivello> ListaCdTrigger;
int32_t NumCdTrigger = 0;
// Every track a trigger, the title or a present extra wav uses, kept in descending order by
// CostruisciTabelleCd; NumCdSuoni is its count.
std::vector<int32_t> ListaCdSuoni;
int32_t NumCdSuoni = 0;

namespace {

// The companion programs that ship beside Ludovane.exe; found in the game
// folder they belong in the store.
constexpr const char* FileAusiliari[] = {"Scrivane.exe", "Vistrelo.exe", "Vantrek.VXD", "Tonvell.dll"};

// Old_Settings.trg could not be written this run: the registry keeps the
// player's settings.
bool RegistroIntoccabile = false;

// Files of a previous run that emptying the store must keep: the settings
// of before a crash, which the end of this run gives back, this run's own
// log, the companion programs an earlier level moved there and the cached
// list of the machine's video modes.
bool DaConservare(const std::string& nome) {
    // Both sides are compared in upper case, so "media_log.txt" and "MEDIA_LOG.TXT" are both kept.
    const std::string n = MaiuscoloAscii(nome);
    if (n == "OLD_SETTINGS.TRG" || n == "BACKUP_OLD_SETTINGS.TRG" || n == "MEDIA_LOG.TXT" || n == "VIDEOLIST.BIN")
        return true;
    for (const char* ausiliario : FileAusiliari)
        if (n == MaiuscoloAscii(ausiliario)) return true;
    return false;
}

// The game folder with its spaces trimmed; NelGioco and NelloStore join a file name to it or to
// the store path with a backslash.
std::string CartellaGioco() { return Trim(CartellaTrle); }
std::string NelGioco(const std::string& nome) { return CartellaGioco() + "\\" + nome; }
std::string NelloStore(const std::string& nome) { return PercorsoStore + "\\" + nome; }

// True only on a non-NT system whose platform code is 4; it gates the key driver install and the
// screen saver check.
bool Windows98Me() { return !SistemaNT && CodicePiattaforma == 4; }

// Scans every entry of ListaMedia, not just the NumRecord loaded ones, and returns at the first
// record with any of the given bits.
bool QualcheRecord(int32_t bits) {
    for (const MediaTrigger& m : ListaMedia)
        if (m.TypeFlags & bits) return true;
    return false;
}

// The loaded records, without the spare empty one at the end of the table:
// its CD 0 would otherwise count as a track in use.
size_t NumRecord() { return NumTriggerCaricati(); }

// The records bound to a CD track: those before the first without one.
template <class F>
void PerTriggerCd(F f) {
    // Stops at the first record with no track, so CD-bound records must come first: with tracks 5,
    // 7, none, 9 the callback sees only 5 and 7.
    for (size_t i = 0; i < NumRecord(); ++i) {
        if (ListaMedia[i].TriggerCd == TriggerCdNessuno) break;
        f(ListaMedia[i]);
    }
}

// Lets pending window messages run between the desktop changes, so each one takes effect before
// the next.
void ElaboraEventi() { DoEvents(); }

// One pass over the loaded records collects the working-flags medias and notes whether any
// antitrigger or guardian inheritance exists. Each kind found nowhere sets a bit that turns its
// later check off.
void RaccogliMediaSpeciali() {
    StampaLog("Checking for presence of special medias");
    CambiaTabulatoreLog(1);
    bool antiTrigger = false;
    bool ereditaTrucchi = false;
    bool ereditaSalvataggio = false;
    for (size_t i = 0; i < NumRecord(); ++i) {
        const MediaTrigger& m = ListaMedia[i];
        if (m.TypeFlags & (BitKeyboard | BitSensory)) {
            StampaLog("Found media for working flags: media code = " + std::to_string(m.MediaCode));
            AggiungiTastoPremuto(static_cast<int32_t>(i), ListaMediaWorking, NumMediaWorking, true);
        }
        if (m.Options & AntiTrigger) antiTrigger = true;
        if (m.TypeFlags & BitGuardian) {
            // LeggiCodiceGuardian leaves the parsed flags in FlagGuardian, so they must be read
            // here, before the next guardian record overwrites them.
            LeggiCodiceGuardian(EstraiSezione(m.Syntax, "GUARDIAN"), m.MediaCode);
            if (FlagGuardian & GuardianEreditaTrucchi) ereditaTrucchi = true;
            if (FlagGuardian & GuardianEreditaSalvataggio) ereditaSalvataggio = true;
        }
    }
    CambiaTabulatoreLog(-1);
    if (!antiTrigger) {
        StampaLog("No antitriggers in current mcf file: disable check for antitriggers");
        ImpostaBit(ModificheAvvio, NoAntiTrigger);
    } else {
        StampaLog("Found medias with antitriggers");
    }
    if (!ereditaTrucchi) {
        StampaLog("No guardian media to inherit cheats: disable check for inherit cheats");
        ImpostaBit(StatoGioco, NoInheritCheat);
    } else {
        StampaLog("Found guardian media with inherit cheats");
    }
    if (!ereditaSalvataggio) {
        StampaLog("No guardian media with inherit save game operation: disable check for inherit save the game");
        ImpostaBit(StatoGioco, NoInheritSave);
    } else {
        StampaLog("Found guardian media with inherit saving game");
    }
}

// Every file of the store folder but those a run must keep.
void SvuotaStore() {
    // Lists the store through its UTF-8 path and deletes each file that DaConservare does not
    // keep; the file name alone decides, not its folder.
    for (const std::string& f : ElencoFileUtf8(Utf8DaAnsi(PercorsoStore), "*")) {
        if (DaConservare(NomeFileDaPercorso(f))) continue;
        CancellaFileUtf8(f);
    }
}

// A media.mpf in the game folder marks a first execution: the store is emptied, the packet is
// extracted into it and then deleted. No packet means a later run, and the result is true. If
// extraction fails the packet stays in place, so the next run is a first execution again.
bool EstraiPacchetto() {
    const std::string pacchetto = NelGioco("media.mpf");
    if (!EsisteFile(pacchetto)) return true;
    StampaLog("Found media packet file in: " + pacchetto);
    StampaLog("First execution: remove all files from trle\\store folder");
    ImpostaBit(StatoGioco, PrimaEsecuzione);
    SvuotaStore();
    StampaLog("Extract all files in folder: " + PercorsoStore);
    MediaPacketHeader header;
    if (!GestionePacchettoMedia(Utf8DaAnsi(pacchetto), EstraiTutto, "", Utf8DaAnsi(PercorsoStore), header, false)) {
        StampaLog("ERROR exstracting files: " + UltimoErrore, true);
        return false;
    }
    // Once the packet is deleted, later runs find none and skip the whole extraction.
    CancellaFile(pacchetto);
    StampaLog("Extracted files list: \r\n" + LeggiFileIntero(NelloStore("extract.txt")));
    CreaRemoveLevelBat();
    return true;
}

// Every CD-bound record's track must have its wav file, and so must the title's track. The first
// missing file fails the start.
bool VerificaWav() {
    StampaLog("Check for presence of wav files used by media triggers");
    bool ok = true;
    PerTriggerCd([&](const MediaTrigger& m) {
        // The callback cannot stop PerTriggerCd, so after the first miss it skips the remaining
        // records and only that one file is logged.
        if (!ok) return;
        const std::string wav = NomeWavTraccia(m.TriggerCd);
        if (!EsisteFile(wav)) {
            StampaLog("ERROR: missing file: " + wav, true);
            ok = false;
        }
    });
    if (!ok) return false;
    const std::string titolo = NomeWavTraccia(CercaCdTitolo());
    if (!EsisteFile(titolo)) {
        StampaLog("ERROR: missing CD for title: " + titolo, true);
        return false;
    }
    return true;
}

void SpostaFileAusiliari() {
    for (const char* nome : FileAusiliari) {
        const std::string sorgente = NelGioco(nome);
        if (!EsisteFile(sorgente)) continue;
        const std::string destinazione = NelloStore(nome);
        StampaLog(std::string("WARNING: found file ") + nome + " in bad position. Move it in store folder: " +
                  destinazione);
        // Deleted only once the store holds it: the logger and the
        // enumerator are started from there.
        if (CopiaFile(sorgente, destinazione)) CancellaFile(sorgente);
    }
}

// Runs only when the header asks for it. Either a read error or a checksum that differs from the
// one stored in the media header fails the start.
bool VerificaScriptDat() {
    if (!HaOpzione(OpzioniGioco, OpzioneHeader::VerifyScriptDat)) return true;
    StampaLog("Verify blinding script.dat file");
    bool errore = false;
    const int32_t somma = ComputeCheckSumScriptDat(errore);
    if (errore || somma != HeaderMcf.ScriptDatChecksum) {
        StampaLog("ERROR: violated blinding script.dat. Script.dat file has been changed. If you are the author of "
                  "current level, remember to update your media.mcf file everytime you change script.dat file. Use "
                  "menu command [Preferences->Media module settings] and then click on [ok] button to update "
                  "checksum value for script.dat blinding",
                  true);
        return false;
    }
    return true;
}

// Converts load.jpg into load.bmp after copying any existing load.bmp into MEDIA_BACKUP. The jpg
// is deleted only after a conversion that succeeds, so a failure keeps it and stops the start.
bool ConvertiLoadJpg() {
    const std::string jpg = NelGioco("load.jpg");
    if (!EsisteFile(jpg)) return true;
    StampaLog("Found 'Load.jpg' file: convert it in .bmp format");
    const std::string backup = NelGioco("MEDIA_BACKUP\\load.bmp");
    StampaLog("Backup of old 'load.bmp' in: " + backup);
    CreaCartella(NelGioco("MEDIA_BACKUP"));
    if (EsisteFile(NelGioco("load.bmp"))) CopiaFile(NelGioco("load.bmp"), backup);
    if (!CaricaImmagineFile(jpg, NelGioco("load.bmp"))) return false;
    CancellaFile(jpg);
    StampaLog("Converted 'load.jpg' in 'load.bmp'. Removed 'load.jpg'");
    return true;
}

// With no movie record nothing is checked. On a first execution an optional bundled codec
// installer runs first, then the media player is checked, and last the codecs of the level's
// movies.
bool VerificaFilmati() {
    StampaLog("Verify for presence of movies");
    if (!QualcheRecord(BitMovie)) return true;
    // The installer and the player were checked at the first execution; the
    // player's answers in VideoCodec.bin hold at every run: a movie disabled
    // for good stays off, one answered No is asked about again.
    if (!HaBit(StatoGioco, PrimaEsecuzione)) {
        StampaLog("Start analyse for codec of movies used in current level");
        return VerificaCodecFilmati();
    }
    StampaLog("There are one or more movie medias in current. Checking for movie capability of media player ocx "
              "installed on this computer");
    // EstraiFileMedia reports through this whether the extracted copy is temporary, and only then
    // is it deleted after the installer returns.
    bool temporaneo = false;
    const std::string codec = EstraiFileMedia("Codec_MP_6_4_all.exe", temporaneo, false, true);
    if (!codec.empty()) {
        StampaLog("Found codec to install: " + codec);
        Messaggio("Now you should install video codec to show correctly the movies present in current level", StileOk);
        EseguiEAttendi(codec, "", false);
        ImpostaBit(StatoGioco, CodecGiaRichiesto);
        if (temporaneo) CancellaFile(codec);
    }
    if (!VerificaMediaPlayer()) {
        StampaLog("On current computer missing one or more component necessary to play movies", true);
        return false;
    }
    StampaLog("Movies capabilities ok:\r\nStart analyse for codec of movies used in current level");
    return VerificaCodecFilmati();
}

// Reads the registry settings; after a crash the settings of Old_Settings.trg replace them. The
// result becomes the saved copy that is written back to the file. A failed write sets
// RegistroIntoccabile, which makes ScriviRegistro leave the registry as it is. Control method 1
// starts the joystick.
bool ImpostazioniGioco(bool daCrash, const ImpostazioniTomb& vecchie) {
    StampaLog("ReadTombSettings()");
    if (!ReadTombSettings()) {
        StampaLog("ERROR reading/writing level editor settings from/in windows registry", true);
        return false;
    }
    if (daCrash) {
        StampaLog("WARNING: Previous crash: using old tomb settings from file 'Old_Settings.trg'");
        ImpostazioniTombCorrenti = vecchie;
    }
    ImpostazioniTombSalvate = ImpostazioniTombCorrenti;
    RegistroIntoccabile = !SalvaOldSettings(ImpostazioniTombSalvate);
    if (RegistroIntoccabile)
        StampaLog("ERROR: cannot write " + PercorsoOldSettings() +
                      ": the game settings in windows registry are not changed for this run",
                  true);
    if (ImpostazioniTombCorrenti.ControlMethod == 1) InitJoystick();
    return true;
}

// Must follow ImpostazioniGioco, since it logs ImpostazioniTombSalvate.
bool ListaVideo() {
    StampaLog("Enum Resolution Video Mode");
    if (!EnumerateVideoMode()) return false;
    if (LogAbilitato) {
        StampaLog(LogVideoList(ListaModiVideo, NumModiVideo));
        StampaLog("Tomb Raider settings:");
        StampaLog(LogImpostazioniVideo(ImpostazioniTombSalvate));
    }
    return true;
}

// The driver is needed only on Windows98Me when playing full screen or when a check, equipment,
// splash or command record exists. It is installed into the special folder if it is missing there.
// Key sending starts on NT always and elsewhere only with the driver: a windowed Windows98Me run
// with none of those records returns true without it.
bool PreparaInvioTasti() {
    bool driver = false;
    if (Windows98Me())
        driver = !IsModoFinestra() || QualcheRecord(BitCheck | BitEquipment | BitSplash | BitCommand);
    if (driver) {
        StampaLog("Detected Window98/Me: Verify for installation of Vantrek.vxd");
        const std::string percorso = CartellaSpeciale(37) + "\\Vantrek.vxd";
        if (EsisteFile(percorso)) {
            StampaLog("Vantrek.vxd is already installed");
        } else {
            bool temporaneo = false;
            const std::string estratto = EstraiFileMedia("Vantrek.vxd", temporaneo, false, true);
            // Counts as installed only if extraction gave a path, the copy succeeded and the file
            // is then found in place.
            const bool copiato = !estratto.empty() && CopiaFile(estratto, percorso) && EsisteFile(percorso);
            if (temporaneo) CancellaFile(estratto);
            if (!copiato) {
                StampaLog("ERROR missing Vantrek.vxd. This file it's necessary", true);
                return false;
            }
            StampaLog("Installed Vantrek.vxd");
        }
    }
    if (!SistemaNT && !driver) return true;
    StampaLog("InitSendKeys()");
    if (!InitSendKeys()) {
        StampaLog("ERROR in InitSendKeys", true);
        return false;
    }
    ImpostaBit(ModificheAvvio, DriverTastiCaricato);
    return true;
}

// Skipped when IsVersione14 holds. A dll that cannot be extracted stops the start, while one that
// cannot be copied only silences the beeps.
bool InstallaTonvell() {
    if (IsVersione14()) return true;
    StampaLog("Verify installation of Tonvell.dll");
    const std::string percorso = CartellaSpeciale(37) + "\\Tonvell.dll";
    if (EsisteFile(percorso)) {
        StampaLog("Tonvell.dll installed in: " + percorso);
        return true;
    }
    StampaLog("Missing Tonvell.dll: install it now");
    bool temporaneo = false;
    const std::string estratto = EstraiFileMedia("Tonvell.dll", temporaneo, false, true);
    if (estratto.empty()) {
        StampaLog("ERROR missing Tonvell.dll. This file it's necessary", true);
        return false;
    }
    const bool copiato = CopiaFile(estratto, percorso) && EsisteFile(percorso);
    if (temporaneo) CancellaFile(estratto);
    // A system folder the player may not write: the run goes on, only the
    // beeps are lost.
    if (!copiato) {
        StampaLog("WARNING: failed copying Tonvell.dll in: " + percorso + " (beeps are silent without it)");
        return true;
    }
    StampaLog("Installed Tonvell.dll in: " + percorso);
    return true;
}

// The screen saver is checked only for a full-screen Windows98Me run with check or equipment
// records. Each desktop change sets its ModificheAvvio bit as soon as it is made, so a start that
// stops later still records what was altered.
void DesktopNascosto() {
    if (Windows98Me() && !IsModoFinestra() && QualcheRecord(BitCheck | BitEquipment)) VerificaScreenSaver();
    StampaLog("Disable window animations");
    DisabilitaAnimazioni();
    ImpostaBit(ModificheAvvio, AnimazioniDisattivate);
    ElaboraEventi();
    StampaLog("Hide Task Bar");
    NascondiTaskBar();
    ImpostaBit(ModificheAvvio, TaskBarNascosta);
    ElaboraEventi();
    StampaLog("Show Blank Screen (back-cover)");
    MostraBackCover();
    ImpostaBit(ModificheAvvio, SchermoNeroMostrato);
    ElaboraEventi();
}

// RequiredResolution gives the size the level asks for, and ScegliModoGioco may lower it. VMode
// changes only when a listed mode was found; on -1 the registry's mode stays.
void ModoGioco(int32_t& larghezza, int32_t& altezza) {
    RequiredResolution(TombSchermoX, TombSchermoY);
    larghezza = TombSchermoX;
    altezza = TombSchermoY;
    int32_t bits = 0;
    const int32_t indice = ScegliModoGioco(larghezza, altezza, bits);
    StampaLog("Video mode available in tomb raider is: " + std::to_string(larghezza) + " x " +
              std::to_string(altezza) + "  Bits=" + std::to_string(bits) + "  (VMode=" + std::to_string(indice) + ")");
    if (indice >= 0) ImpostazioniTombCorrenti.VMode = static_cast<uint8_t>(indice);
}

// The level's own tomb4.exe, shipped in its packet, takes the place of the
// game folder's. True when it did.
bool EseguibileDelLivello() {
    const std::string delLivello = NelloStore("tomb4.exe");
    if (!EsisteFile(delLivello)) return false;
    StampaLog("Found tomb4.exe in level files: replace program");
    const std::string gioco = NelGioco("tomb4.exe");
    const std::string backup = NelGioco("backup_tomb4.exe");
    // A backup already there is the original of an earlier install: keep it.
    if (!EsisteFile(backup)) RinominaFile(gioco, backup);
    if (!CopiaFile(delLivello, gioco)) {
        StampaLog("ERROR: copying " + delLivello + " in " + gioco, true);
        // Copies the backup back only when the failed copy left no tomb4.exe, so a start that
        // stops still has an executable.
        if (!EsisteFile(gioco) && EsisteFile(backup)) CopiaFile(backup, gioco);
        return false;
    }
    // With the store copy gone, later runs return false here and VersioneEseguibile reuses its
    // kept signature.
    CancellaFile(delLivello);
    return true;
}

// The signature of the executable as it was before any patch: the one that
// user patches check. It is taken once and kept, since later runs find the
// executable already patched; only a new executable of the level is signed
// again.
std::string VersioneEseguibile(bool eseguibileNuovo) {
    const std::string file = NelloStore("TombVersion.txt");
    std::string firma;
    if (!eseguibileNuovo && EsisteFile(file)) {
        firma = LeggiFileIntero(file);
        while (!firma.empty() && (firma.back() == '\n' || firma.back() == '\r')) firma.pop_back();
    }
    // An empty file keeps nothing: signed again. A file that could not be
    // signed is not kept either: the next run tries again.
    if (firma.empty()) {
        firma = FirmaEseguibile(NelGioco("tomb4.exe"));
        if (firma != "ERROR") RiscriviConBackup(file, firma + "\r\n");
    }
    StampaLog("Tomb_Version: \"" + firma + "\"");
    return firma;
}

// A header that says the executable is already patched only marks both patches as applied;
// otherwise PatchTomb4 patches it according to the signature.
void Patch(const std::string& firma) {
    if (HaOpzione(OpzioniGioco, OpzioneHeader::TombExePatched)) {
        StampaLog("Tomb4.exe had already all patches");
        ImpostaBit(StatoGioco, PatchAltEnterApplicata);
        ImpostaBit(StatoGioco, PatchLoadingBugApplicata);
    } else {
        PatchTomb4(firma);
    }
}

// Full screen only records the game size as the screen size. In shared mode the desktop changes
// only when the size differs, trying 32 bits and then 16: an 800 x 600 game on a 1024 x 768
// desktop switches it. If both fail, SchermoX and SchermoY and the RisoluzioneCambiata bit stay
// untouched and the start goes on.
void RisoluzioneDesktop(int32_t larghezza, int32_t altezza) {
    const std::string w = std::to_string(larghezza);
    const std::string h = std::to_string(altezza);
    if (!IsModoFinestra()) {
        SchermoX = larghezza;
        SchermoY = altezza;
        return;
    }
    if (SchermoOrigX == larghezza && SchermoOrigY == altezza) {
        StampaLog("It's not necessary change Windows resolution: tomb video requires same resolution of current screen");
        return;
    }
    StampaLog("Shared mode: it's necessary change windows resolution to: " + w + " x " + h);
    if (!CambiaModoVideo(larghezza, altezza, 32)) {
        StampaLog("WARNING: error switching Windows resolution to " + w + "x" + h + "32 bits");
        if (!CambiaModoVideo(larghezza, altezza, 16)) {
            StampaLog("WARNING: error switching Windows resolution to " + w + "x" + h + "16 bits");
            StampaLog("ERROR: it's not possible set windows resolution to " + w + " x " + h, true);
            return;
        }
    }
    LeggiModoVideo();
    StampaLog("Set Windows screen resolution to " + std::to_string(ModoVideoCorrente.dmPelsWidth) + "x" +
              std::to_string(ModoVideoCorrente.dmPelsHeight) + "x" + std::to_string(ModoVideoCorrente.dmBitsPerPel) +
              " bits ");
    SchermoX = larghezza;
    SchermoY = altezza;
    ImpostaBit(ModificheAvvio, RisoluzioneCambiata);
}

// Applies the header's video options to the current settings and writes them. The enable options
// come after the disable ones, so a header with both ends enabled. Shared mode places the window
// at 0, 0.
bool ScriviRegistro() {
    if (RegistroIntoccabile) {
        // Without the copy a crash would leave the run's settings as the player's.
        StampaLog("Tomb Raider settings in windows registry are left as they are");
        return true;
    }
    StampaLog("Change Tomb Raider settings in windows registry");
    ImpostazioniTomb& imp = ImpostazioniTombCorrenti;
    if (HaOpzione(OpzioniGioco, OpzioneHeader::DisableBumpMapping)) {
        StampaLog("Disable Bump Mapping");
        imp.BumpMap = 0;
    }
    if (HaOpzione(OpzioniGioco, OpzioneHeader::DisableVolumetricEffects)) {
        StampaLog("Disable Volumetric Effects");
        imp.Volumetric = 0;
    }
    if (HaOpzione(OpzioniGioco, OpzioneHeader::EnableBumpMapping)) {
        StampaLog("Enable Bump Mapping");
        imp.BumpMap = 1;
    }
    if (HaOpzione(OpzioniGioco, OpzioneHeader::EnableVolumetricEffects)) {
        StampaLog("Enable Volumetric Effects");
        imp.Volumetric = 1;
    }
    if (IsModoFinestra()) {
        imp.Window = 1;
        imp.WindowX = 0;
        imp.WindowY = 0;
    } else {
        imp.Window = 0;
    }
    if (LogAbilitato) {
        StampaLog("New settings:");
        StampaLog(LogImpostazioniVideo(imp));
    }
    // Set before the first write: a write cut short leaves the registry
    // unlike the saved copy all the same, and the end must give it back.
    ImpostaBit(ModificheAvvio, ImpostazioniCambiate);
    if (!ScriviSettingsTomb(imp, true)) {
        StampaLog("ERROR: writing tomb raider settings in windows registry", true);
        return false;
    }
    return true;
}

// In shared mode a topmost cover spans the whole SchermoX by SchermoY screen and the mouse is
// moved out of sight; full screen only hides the mouse.
void CoverEMouse() {
    if (IsModoFinestra()) {
        ImpostaBit(ModificheAvvio, CoverMostrata);
        RettCover = RettangoloDim{0, 0, SchermoX, SchermoY};
        StampaLog("Set default size for cover screen: " + std::to_string(SchermoX) + " x " + std::to_string(SchermoY));
        StampaLog("Show Cover Screen (Front-Cover)");
        MostraCoverTopMost();
        ElaboraEventi();
        SpostaMouseNascosto();
    } else {
        NascondiMouse();
    }
}

// Logs the screen sizes only when logging is on: the system metrics, the original and current
// desktop, and the game's size.
void LogSchermo() {
    if (!LogAbilitato) return;
    StampaLog("Screen settings:");
    CambiaTabulatoreLog(1);
    StampaLog("VB_ScreenX=" + std::to_string(GetSystemMetrics(SM_CXSCREEN)));
    StampaLog("VB_ScreenY=" + std::to_string(GetSystemMetrics(SM_CYSCREEN)));
    StampaLog("OldScreenX=" + std::to_string(SchermoOrigX));
    StampaLog("OldScreenY=" + std::to_string(SchermoOrigY));
    StampaLog("ScreenX=" + std::to_string(SchermoX));
    StampaLog("ScreenY=" + std::to_string(SchermoY));
    StampaLog("TombScreenX=" + std::to_string(TombSchermoX));
    StampaLog("TombScreenY=" + std::to_string(TombSchermoY));
    StampaLog(std::string("Shared mode = ") + (IsModoFinestra() ? "True" : "False"));
    CambiaTabulatoreLog(-1);
}

// Forcing the log comes first so that every later step writes to it. The savegames are copied to
// the old set only when there is a game folder and no savegame is waiting to be restored.
bool InitMediaMcfCorpo() {
    if (HaOpzione(OpzioniGioco, OpzioneHeader::ForceLogFile)) {
        LogAbilitato = true;
        LogFileRichiesto = true;
        StampaLog("Force creation of log file (found ForceLogFile option in media header)");
    }

    if (!AnalizzaSavegameTrle()) return false;
    if (!Trim(CartellaTrle).empty() && !SavegameInAttesaDiRipristino()) CopiaSavegameInOld();
    AggiornaCacheRichiesto = true;
    AggiornaCacheSavegame(0);
    SegnaSavegameIniziali();

    StampaLog("Search for previous variable values");
    // One error flag is shared by the five reads and not checked afterwards: a variable that
    // cannot be read does not stop the start.
    bool errore = false;
    VarA = LeggiVariabile(IdVariabileA, errore, false, true);
    VarB = LeggiVariabile(IdVariabileB, errore, false, true);
    VarC = LeggiVariabile(IdVariabileC, errore, false, true);
    VarD = LeggiVariabile(IdVariabileD, errore, false, true);
    VarLastInput = LeggiVariabile(IdUltimoInput, errore, false, true);
    ImpostaBit(ModificheAvvio, FaseSpecialMedia);

    RaccogliMediaSpeciali();

    // The settings of before a crash are read before a first execution
    // empties the store folder they lie in.
    ImpostazioniTomb vecchie;
    const bool daCrash = LeggiOldSettings(vecchie);
    // From here a start that stops gives these back to the registry.
    if (daCrash) ImpostazioniTombSalvate = vecchie;

    // Each failing step ends the start at once, with the bits set so far showing what changed. The
    // packet comes before the table and executable steps, since those read the store it fills.
    if (!EstraiPacchetto()) return false;
    if (!VerificaWav()) return false;
    SpostaFileAusiliari();
    if (!VerificaScriptDat()) return false;
    CostruisciTabelleCd();
    if (!ConvertiLoadJpg()) return false;
    if (!VerificaFilmati()) return false;
    if (!ImpostazioniGioco(daCrash, vecchie)) return false;
    if (!ListaVideo()) return false;
    if (!PreparaInvioTasti()) return false;
    if (!InstallaTonvell()) return false;

    StampaLog("Initialize random sequence");
    InizializzaRandom();

    DesktopNascosto();

    int32_t larghezza = 0;
    int32_t altezza = 0;
    ModoGioco(larghezza, altezza);

    AvviaScrivane();

    const bool eseguibileNuovo = EseguibileDelLivello();
    Patch(VersioneEseguibile(eseguibileNuovo));

    // Follows ModoGioco, whose size it applies, and comes before CoverEMouse, which sizes the
    // cover from SchermoX and SchermoY.
    RisoluzioneDesktop(larghezza, altezza);
    if (!ScriviRegistro()) return false;
    CoverEMouse();
    LogSchermo();
    return true;
}

}  // namespace

// Raises sizes below 640 x 480 to 640 x 480, then tries 32 and 16 bits at each step down. For 1280
// x 1024 with no match the order is 1280 x 1024, 800 x 600, then 640 x 480, while 900 x 700 drops
// straight to 640 x 480. With none matching, the last listed mode is returned; with no modes at
// all the result is -1 and bits is 0.
int32_t ScegliModoGioco(int32_t& larghezza, int32_t& altezza, int32_t& bits) {
    if (larghezza < 640 || altezza < 480) {
        larghezza = 640;
        altezza = 480;
    }
    for (;;) {
        for (int32_t b : {32, 16}) {
            const int32_t indice = VerificaRisoluzione(larghezza, altezza, b);
            if (indice >= 0) {
                bits = b;
                return indice;
            }
        }
        if (larghezza >= 1024) {
            larghezza = 800;
            altezza = 600;
        } else if (larghezza > 640) {
            larghezza = 640;
            altezza = 480;
        } else {
            break;
        }
    }
    // Bounded by both the count and the vector's size, so a count larger than the list cannot
    // index past it.
    const int32_t ultimo = std::min(NumModiVideo, static_cast<int32_t>(ListaModiVideo.size())) - 1;
    if (ultimo < 0) {
        bits = 0;
        return -1;
    }
    const VideoMode& m = ListaModiVideo[static_cast<size_t>(ultimo)];
    larghezza = m.Width;
    altezza = m.Height;
    bits = m.Bits;
    return ultimo;
}

// Rebuilds the CD tables from the loaded records. The guardian pass walks every ListaMedia entry
// and skips those without a track, while the alert, common and sound passes stop at the first
// record with no track.
void CostruisciTabelleCd() {
    CdTitoli = CercaCdTitolo();
    if (CdTitoli == -1)
        StampaLog("WARNING: failed scanning for audio cd title.tr4 in script.dat");
    else
        StampaLog("Title.tr4 use CD audio track = " + std::to_string(CdTitoli));
    NumCdGuardian = 0;
    ListaCdGuardian.clear();
    NumCdSuoni = 0;
    ListaCdSuoni.clear();

    StampaLog("Find CD used by Guardian Media for inherit saving operation");
    CambiaTabulatoreLog(1);
    for (const MediaTrigger& m : ListaMedia) {
        if (!(m.TypeFlags & BitGuardian) || m.TriggerCd == TriggerCdNessuno) continue;
        // FlagGuardian again holds this record's flags only until the next call.
        LeggiCodiceGuardian(EstraiSezione(m.Syntax, "GUARDIAN"), m.MediaCode);
        if ((FlagGuardian & GuardianEreditaSalvataggio) && (FlagGuardian & GuardianControllaCd)) {
            StampaLog("Found CD = " + std::to_string(m.TriggerCd));
            AggiungiTastoPremuto(m.TriggerCd, ListaCdGuardian, NumCdGuardian, true);
        }
    }
    CambiaTabulatoreLog(-1);

    StampaLog("Find CD tracks used by Alert media");
    CambiaTabulatoreLog(1);
    PerTriggerCd([](const MediaTrigger& m) {
        if (!(m.TypeFlags & BitAlert) || !(m.Options & WhileCdSounds)) return;
        StampaLog("Found Media Code=" + std::to_string(m.MediaCode) + " CD=" + std::to_string(m.TriggerCd) +
                  "  for level=" + std::to_string(m.Level));
        ListaCdAlert.push_back({m.TriggerCd, m.Level});
        NumCdAlert = static_cast<int32_t>(ListaCdAlert.size());
    });
    CambiaTabulatoreLog(-1);

    StampaLog("Find common cd triggers (no action required, no special activation)");
    CambiaTabulatoreLog(1);
    PerTriggerCd([](const MediaTrigger& m) {
        if (m.Options & (RequiresAction | WhileCdSounds)) return;
        const CdLivello coppia{m.TriggerCd, m.Level};
        // Linear search for an equal track and level pair, so each pair is kept once even when
        // several medias share it.
        for (int32_t i = 0; i < NumCdTrigger; ++i)
            if (ListaCdTrigger[static_cast<size_t>(i)] == coppia) return;
        ListaCdTrigger.push_back(coppia);
        NumCdTrigger = static_cast<int32_t>(ListaCdTrigger.size());
        StampaLog("Found media code=" + std::to_string(m.MediaCode) + "  CD=" + std::to_string(m.TriggerCd) +
                  "  Level=" + std::to_string(m.Level));
    });
    CambiaTabulatoreLog(-1);

    StampaLog("Find all cd sounds used by media triggers");
    PerTriggerCd([](const MediaTrigger& m) { AggiungiTastoPremuto(m.TriggerCd, ListaCdSuoni, NumCdSuoni, true); });
    AggiungiTastoPremuto(CdTitoli, ListaCdSuoni, NumCdSuoni, true);
    // These extra tracks join the list only when their wav file is present.
    for (int32_t cd : {97, 102, 105, 106, 107, 108, 109, 110, 111})
        if (EsisteFile(NomeWavTraccia(cd))) AggiungiTastoPremuto(cd, ListaCdSuoni, NumCdSuoni, true);
    // Whenever a later entry is larger the two swap, so position i ends with the largest of the
    // rest: 5, 97, 12 becomes 97, 12, 5.
    for (int32_t i = 0; i < NumCdSuoni; ++i)
        for (int32_t j = i + 1; j < NumCdSuoni; ++j)
            if (ListaCdSuoni[static_cast<size_t>(j)] > ListaCdSuoni[static_cast<size_t>(i)])
                std::swap(ListaCdSuoni[static_cast<size_t>(i)], ListaCdSuoni[static_cast<size_t>(j)]);
    if (LogAbilitato) {
        std::string riga = "Cd list: ";
        for (int32_t i = 0; i < NumCdSuoni; ++i)
            riga += (i ? ", " : "") + std::to_string(ListaCdSuoni[static_cast<size_t>(i)]);
        StampaLog(riga);
    }
}

// Stores the log indent, so that an exception or an early return inside an indented section cannot
// leave the log indented: from a saved 2 and a current 3 the call below moves it by -1.
bool InitMediaMcf() {
    const int32_t tabulatore = LivelloTab;
    bool esito = false;
    try {
        esito = InitMediaMcfCorpo();
    } catch (const std::exception& e) {
        StampaLog(std::string("ERROR in InitMediaMcf(): ") + e.what(), true);
        esito = false;
    }
    CambiaTabulatoreLog(tabulatore - LivelloTab);
    return esito;
}

// Reseeds the generator from the tick count n + 1 times, that is 5 to 20 times since n runs from 4
// to 19, and discards one value after each seed.
void InizializzaRandom() {
    const uint32_t n = ClockTick() % 16 + 4;
    for (uint32_t i = 0; i <= n; ++i) {
        srand(static_cast<unsigned>(GetTickCount()));
        static_cast<void>(rand());
    }
}
