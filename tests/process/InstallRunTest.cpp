// A level's first execution and its removal, as a player meets them: the
// packet is extracted over the game's files (the originals kept), the
// level's own executable takes the game's place and is patched while it
// runs, and "/u" then gives back the game folder byte for byte. The list of
// extracted files is written by the run and read by the uninstall, so the
// two cannot drift apart unseen.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>

#include "core/MediaLog.h"
#include "core/MediaPacket.h"
#include "core/MediaTrigger.h"
#include "core/Utf8Text.h"
#include "patcher/PatchFile.h"
#include "tests/process/GameRunFolder.h"

namespace {

// Every file and folder under <cartella>, by its path relative to it;
// folders end in "\" and hold no text.
void Fotografa(const std::string& cartella, const std::string& relativo, std::map<std::string, std::string>& foto) {
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA((cartella + "\\" + relativo + "*").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::string nome = d.cFileName;
        if (nome == "." || nome == "..") continue;
        if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            foto[relativo + nome + "\\"] = "";
            Fotografa(cartella, relativo + nome + "\\", foto);
        } else {
            foto[relativo + nome] = LeggiFileProva(cartella + "\\" + relativo + nome);
        }
    } while (FindNextFileA(h, &d));
    FindClose(h);
}

std::map<std::string, std::string> Fotografia(const std::string& cartella) {
    std::map<std::string, std::string> foto;
    Fotografa(cartella, "", foto);
    return foto;
}

class InstallaRun : public CartellaRun {};

TEST_F(InstallaRun, AFirstExecutionThenUninstallGivesTheGameFolderBack) {
    const std::string originale = LeggiFileProva(CartellaProgrammi() + "\\GameSim.exe");
    // The stand-in's DOS stub: bytes the loader never runs.
    const size_t dove = originale.find("DOS mode");
    ASSERT_NE(dove, std::string::npos);
    std::string delLivello = originale;
    delLivello.replace(dove, 8, "LVL mode");
    const std::string peek = "peek " + std::to_string(dove) + " 8\n";

    OpzioniCartellaGioco opzioni;
    opzioni.exePatchato = false;
    // The stand-in is no build of the game: the fast-loading patch, which
    // would only warn that it cannot recognise it, is left out.
    opzioni.altreOpzioni = 0x400;
    // The game ends once the run's timer follows it.
    const std::string evento = "InstallaRunTick" + std::to_string(GetCurrentProcessId());
    opzioni.scriptGioco = "boot 1024 768\n" + peek + "load title.tr4 300\ncd 97\nload level1.tr4 300\n"
                          "cd 3\ncheckpoint " + evento + " 60000\nquit\n";
    ASSERT_TRUE(Costruisci(opzioni));

    // The level's packet: files that take the place of the game's, new
    // ones, the level's own executable and a patch for it.
    CartellaProva lato{"pkt"};
    FilePatch patch;
    patch.Record = {RecordPatch{static_cast<int32_t>(dove), 8, "LVL mode", "XYZ-mode"}};
    patch.NumRecord = 1;
    const std::map<std::string, std::string> pacchetto = {
        {"level1.tr4", "the level's own level one"},
        {"003.wav", WavVuoto() + "level"},
        {"english.dat", std::string(64, '\x02')},
        {"newlevel.tr4", "a level the game never had"},
        {"050.wav", WavVuoto()},
        {"intro.bmp", "picture"},
        {"tomb4.exe", delLivello},
        {"Stub.ptc", ScriviFilePatch(patch)},
    };
    MediaPacketHeader h;
    const std::string mpf = Utf8DaAnsi(trle / "media.mpf");
    ASSERT_TRUE(GestionePacchettoMedia(mpf, CreaPacchetto, "", "", h, false)) << UltimoErrore;
    for (const auto& [nome, contenuto] : pacchetto) {
        ASSERT_TRUE(ScriviFileProva(lato / nome, contenuto));
        ASSERT_TRUE(GestionePacchettoMedia(mpf, AggiungiFile, Utf8DaAnsi(lato / nome), "", h, false))
            << nome << ": " << UltimoErrore;
    }
    const std::map<std::string, std::string> prima = Fotografia(trle.Percorso());

    // The first execution.
    TestimoneTick tick(evento, trle / "gamesim_log.txt");
    EXPECT_EQ(Run(), 0);
    tick.Ferma();
    EXPECT_TRUE(GiocoHaScritto("event " + evento)) << LogGioco();
    EXPECT_TRUE(HaRiga("Found media packet file in: " + (trle / "media.mpf"))) << Log();
    EXPECT_TRUE(HaRiga("Found tomb4.exe in level files: replace program")) << Log();
    EXPECT_TRUE(HaRiga("Applied user patch: Stub.ptc")) << Log();
    EXPECT_TRUE(GiocoHaScritto("peek " + std::to_string(dove) + " 58595A2D6D6F6465")) << "XYZ-mode\n" << LogGioco();
    EXPECT_TRUE(GiocoHaScritto("loaded data\\level1.tr4")) << LogGioco();
    EXPECT_FALSE(HaRigaCheInizia("ERROR")) << Log();
    for (const BoxRegistrato& b : boxes) ADD_FAILURE() << b.titolo << ": " << b.testo;
    // The level in place, the game's own files kept aside.
    EXPECT_FALSE(EsisteFileProva(trle / "media.mpf"));
    EXPECT_EQ(LeggiFileProva(trle / "data\\level1.tr4"), pacchetto.at("level1.tr4"));
    EXPECT_EQ(LeggiFileProva(trle / "data\\newlevel.tr4"), pacchetto.at("newlevel.tr4"));
    EXPECT_EQ(LeggiFileProva(trle / "audio\\003.wav"), pacchetto.at("003.wav"));
    EXPECT_EQ(LeggiFileProva(trle / "english.dat"), pacchetto.at("english.dat"));
    EXPECT_EQ(LeggiFileProva(trle / "MEDIA_BACKUP\\level1.tr4"), prima.at("data\\level1.tr4"));
    EXPECT_EQ(LeggiFileProva(trle / "MEDIA_BACKUP\\003.wav"), prima.at("audio\\003.wav"));
    EXPECT_EQ(LeggiFileProva(trle / "MEDIA_BACKUP\\english.dat"), prima.at("english.dat"));
    EXPECT_TRUE(LeggiFileProva(trle / "tomb4.exe") == delLivello) << "the level's executable, its patch taken out";
    EXPECT_TRUE(LeggiFileProva(trle / "backup_tomb4.exe") == originale) << "the game's executable kept";

    // The level removed: the game folder as it was, without the level's
    // configuration, packet and store, with the removal script, the
    // uninstall's log and the stand-in's own log.
    EXPECT_EQ(Run("/v /u"), 0);
    std::map<std::string, std::string> dopo = Fotografia(trle.Percorso());
    for (const char* nuovo : {"Unsinstall_log.txt", "gamesim_log.txt"}) {
        EXPECT_EQ(dopo.count(nuovo), 1u) << nuovo;
        dopo.erase(nuovo);
    }
    std::map<std::string, std::string> atteso;
    for (const auto& [nome, contenuto] : prima)
        if (nome != "media.mcf" && nome != "media.mpf" && nome.rfind("store\\", 0) != 0) atteso[nome] = contenuto;
    atteso["Remove_Level.bat"] =
        "@echo off\r\necho Removing level files in progress\r\nstart /w Ludovane.exe /V /U\r\ndel Ludovane.exe\r\n"
        "echo Level has been removed. All previous original files have been restored\r\n"
        "echo Now you can close this window\r\nexit\r\n";
    for (const auto& [nome, contenuto] : atteso) {
        const auto trovato = dopo.find(nome);
        if (trovato == dopo.end())
            ADD_FAILURE() << "missing after the uninstall: " << nome;
        else if (trovato->second != contenuto)
            ADD_FAILURE() << "differs after the uninstall: " << nome;
    }
    for (const auto& [nome, contenuto] : dopo)
        if (!atteso.count(nome)) ADD_FAILURE() << "left by the level: " << nome;
    VerificaRipristino("first execution and uninstall");
}

}  // namespace
