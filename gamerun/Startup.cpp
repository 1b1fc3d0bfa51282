/*
 * Runs the program's start from the main window's load: it wires the run hooks, resets the global
 * state, deletes the old media log, initializes the media module, then reads the command line in
 * two passes and launches the game. Every road that does not launch the game, or whose launch
 * fails, unloads the main window and returns. The command line loses the program's name and is
 * split at single spaces; "/H", "/?", "/U" and "/L" end the start after their action, and unknown
 * options only reach the log.
 */
#include "gamerun/Startup.h"

#include <windows.h>

#include "core/FileUtils.h"
#include "core/MediaLog.h"
#include "core/ModuleInit.h"
#include "core/OldMediaConfig.h"
#include "core/SystemUtils.h"
#include "core/TextUtils.h"
#include "gamerun/CdTracking.h"
#include "gamerun/InputPrompt.h"
#include "gamerun/InventoryWatch.h"
#include "gamerun/MediaDispatcher.h"
#include "runservices/DisplayModes.h"
#include "runservices/RunHooks.h"
#include "gamerun/Principale.h"
#include "gamerun/Screenshots.h"
#include "runservices/RunState.h"
#include "gamerun/StartGame.h"
#include "gamerun/Uninstall.h"
#include "input/CheatGuardian.h"
#include "input/Guardian.h"
#include "media/EmailMedia.h"
#include "media/ImageSequence.h"
#include "input/KeyMacros.h"
#include "input/KeyboardRoutines.h"
#include "savegames/PrivateVariables.h"
#include "savegames/SavegameCache.h"

// Filled by AvvioProgramma with four file names; empty before the start runs.
std::vector<std::string> FileInstaller;

namespace {

// The running executable's folder, with trailing backslashes dropped; the zeroed buffer has room
// for a terminator, and n bounds the string built from it.
std::string CartellaEseguibile() {
    char percorso[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameA(nullptr, percorso, MAX_PATH);
    std::string cartella = CartellaDaPercorso(std::string(percorso, n));
    while (cartella.size() > 1 && cartella.back() == '\\') cartella.pop_back();
    return cartella;
}

// The command line less the program's own name, quoted or not.
std::string ArgomentiGrezzi(const std::string& riga) {
    size_t i = 0;
    while (i < riga.size() && (riga[i] == ' ' || riga[i] == '\t')) ++i;
    // A quoted name ends after its closing quote, so `"C:\a b\L.exe" /v` leaves "/v"; with no
    // closing quote nothing is left.
    if (i < riga.size() && riga[i] == '"') {
        const size_t chiusa = riga.find('"', i + 1);
        i = chiusa == std::string::npos ? riga.size() : chiusa + 1;
    } else {
        while (i < riga.size() && riga[i] != ' ' && riga[i] != '\t') ++i;
    }
    while (i < riga.size() && (riga[i] == ' ' || riga[i] == '\t')) ++i;
    return riga.substr(i);
}

// "/f=" may stand anywhere in the argument; the language runs from the first
// "=" to the next one.
std::string LinguaDaOpzione(const std::string& argomento) {
    // The caller passes only arguments holding "/F=", so a first "=" exists: "/f=GERMAN" gives
    // uguale 2, no second "=", and substr(3) yields "GERMAN"; "/f=A=B" yields "A".
    const size_t uguale = argomento.find('=');
    const size_t fine = argomento.find('=', uguale + 1);
    return Trim(argomento.substr(uguale + 1, fine == std::string::npos ? std::string::npos : fine - uguale - 1));
}

}  // namespace

// Each single space ends a piece, so two spaces give an empty entry and an empty remainder gives
// one empty entry; the caller skips empty ones.
std::vector<std::string> ArgomentiRigaComando(const std::string& rigaComando) {
    std::vector<std::string> argomenti;
    const std::string resto = ArgomentiGrezzi(rigaComando);
    size_t inizio = 0;
    // The `<=` lets the text after the last space, even an empty one, become the final entry.
    while (inizio <= resto.size()) {
        size_t blank = resto.find(' ', inizio);
        if (blank == std::string::npos) blank = resto.size();
        argomenti.push_back(Trim(resto.substr(inizio, blank - inizio)));
        inizio = blank + 1;
    }
    return argomenti;
}

std::string TestoHelp() {
    const std::string a = "\r\n";
    return "Ludovane.exe: Internal Name: Vorn Media Module" + a +
           "Ludovane.exe usage:" + a +
           "Ludovane.exe must be in trle folder, e.g. same folder where is 'tomb4.exe' program. Ludovane.exe "
           "allows to custom level to trigger Text Media when a CD track audio will be sound" + a +
           "Command line options:" + a +
           "<NO OPTIONS> = Start tomb4.exe and verify if media triggers must be enabled" + a +
           "/q  (q=Quit : Don't launch tomb4.exe)" + a +
           "/v (v=Verbose) : Create a more descriptive media log file 'media.log' in TRLE folder" + a +
           "/u (u=Unistall): Uninstall current level: remove all media files and restore previous original files" + a +
           std::string(17, ' ') + "Remark: Ludovane.exe and media.log files should be removed manually when uninstall is complete" + a +
           "/l (l=List)    : Show list of media trigger in current media configuration file"
           "/f=LANGUAGE    : Force use of LANGUAGE in side of current computer language" + a +
           std::string(17, ' ') + "Example: Ludovane.exe /f=GERMAN" + a +
           " KEYBOARD GAME USEABLE IN RUNNING TIME:" + a +
           "/s (s=Started)  : Started by Kelvaro" + a +
           "SHIT+F8        : Write in log file the mexage: 'WARNING: tester signals a bug in this moment'" + a +
           "L+G            : Enable creation of log file" + a;
}

// Copies the run's functions into Ganci, through which the run services reach them; AvvioProgramma
// calls this first, before anything can use them.
void CollegaServiziRun() {
    Ganci.EseguiMediaCode = EseguiMediaCode;
    Ganci.RichiediSeguito = RichiediSeguito;
    Ganci.RichiediRamo = RichiediRamo;
    Ganci.EseguiListaMedia = EseguiListaMedia;
    Ganci.AnalisiGameProgress = AnalisiGameProgress;
    Ganci.ControllaStartCd = ControllaStartCd;
    Ganci.ImpostaSospeso = ImpostaSospeso;
    Ganci.ImpostaMediaCdGiaMostrati = ImpostaMediaCdGiaMostrati;
    Ganci.AvviaCdAlert = AvviaCdAlert;
    Ganci.IsInventoryMode = IsInventoryMode;
    Ganci.InviaCodici = InviaCodici;
    Ganci.RilevaTrucchi = RilevaTrucchi;
    Ganci.ControllaStopSalvataggio = ControllaStopSalvataggio;
    Ganci.ImpostaGuardian = ImpostaGuardian;
    Ganci.GetVariablesLoading = GetVariablesLoading;
    Ganci.SospendiInputUtente = SospendiInputUtente;
    Ganci.AbilitaInputUtente = AbilitaInputUtente;
    Ganci.SostituisciPrompt = SostituisciPrompt;
    Ganci.CatturaSchermoGioco = CatturaSchermoGioco;
    // True only when a last savegame path exists and its cache is read; the image is cleared
    // first, so a failure never leaves an older image behind, and number and description are
    // discarded.
    Ganci.LeggiUltimoSavegame = [](std::string& percorso, std::string& immagine) {
        int32_t numero = -1;
        std::string descrizione;
        percorso = UltimoSavegame(numero, descrizione);
        immagine.clear();
        return !percorso.empty() && LeggiSavegameCache(percorso, immagine);
    };
}

// Called from Form_Load while AvvioInCorso is set, so a close from outside during any wait here
// ends the process instead of letting the start go on.
void AvvioProgramma() {
    CollegaServiziRun();
    FileInstaller = {"Install_Level.txt", "Extract.txt", "Installer_log.txt", "Setup.exe"};
    TipoProgramma = 4;
    CodicePiattaforma = PiattaformaWindows();
    SistemaNT = IsWindowsNT();
    LogAbilitato = false;
    CartellaTrle = CartellaEseguibile();
    ConservaCatture = false;
    AvviatoConOpzioneS = false;
    ImpostaCartellaStore();
    // ImpostaCartellaStore must run first, since it gives PercorsoStore the folder of the log
    // deleted here.
    CancellaFile(PercorsoStore + "\\media.log");
    ScanSchermoIniziale = ScanSchermoDesktop;
    SintassiGuardianConvertita = SintassiGuardianVecchia;
    SintassiEmailConvertita = SintassiEmailVecchia;
    SequenzaImmaginiConvertita = SequenzaImmaginiVecchia;
    // Without the media module nothing else can start: the window unloads and no option is read.
    if (!InitModMedia()) {
        FormPrincipale().Unload();
        return;
    }

    const std::vector<std::string> argomenti = ArgomentiRigaComando(GetCommandLineA());
    // The log must be detailed before any option of the second pass writes.
    for (const std::string& arg : argomenti)
        if (UgualeSenzaCaso(arg, "/V")) LogAbilitato = true;

    // Options are compared uppercased, but the language is taken from the argument as typed; the
    // first of "/H", "/U" or "/L" met ends the pass, and options after it are never read.
    for (const std::string& arg : argomenti) {
        if (arg.empty()) continue;
        const std::string opzione = MaiuscoloAscii(arg);
        if (opzione == "/V") {
            LogAbilitato = true;
        } else if (opzione == "/H" || opzione == "/?") {
            const std::string help = TestoHelp();
            StampaLog(help);
            Messaggio(help, StileOk, "");
            FormPrincipale().Unload();
            return;
        } else if (opzione == "/U") {
            DisinstallaLivello();
            FormPrincipale().Unload();
            return;
        } else if (opzione == "/S") {
            AvviatoConOpzioneS = true;
        } else if (opzione == "/L") {
            MostraListaMedia();
            FormPrincipale().Unload();
            return;
        } else if (opzione.find("/F=") != std::string::npos) {
            LinguaForzata = LinguaDaOpzione(arg);
            StampaLog("Force as current language: " + LinguaForzata);
        } else {
            StampaLog("Command line error: unknown option: '" + arg + "'", true);
        }
    }

    // The game starts only when tomb4.exe sits beside this executable; after a launch the window
    // stays loaded and its timer drives the run.
    if (EsisteFile(CartellaTrle + "\\tomb4.exe")) {
        if (!StartGame()) FormPrincipale().Unload();
        return;
    }
    // Without tomb4.exe the start stops after logging where the program was found.
    StampaLog("Warning: missing tomb4.exe in current folder: " + CartellaTrle +
                  "\r\nYou must copy 'Ludovane.exe' in level editor folder before launching it",
              true);
    FormPrincipale().Unload();
}
