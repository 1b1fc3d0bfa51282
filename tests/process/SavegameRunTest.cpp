// Savegames through whole runs of Ludovane.exe killed at varied moments: at
// the start-up check of the savegames, in the level while the cache stamps
// new saves, as the run ends, while a media holds a backup of the
// savegames, in the end-of-run write that puts that backup back, in the
// restore after an alert's follow-up edited a slot, and while it repairs
// slots left normalised. Afterwards, and after the next whole run, every
// savegame that existed is whole in its slot or in Old_Savegames.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/process/GameRunFolder.h"
#include "tests/savegames/SavegameBytes.h"
#include "tests/support/TestWaits.h"

namespace {

// The level's time init tells the logger client to refresh the cache, which
// stamps the newest savegame with the private variables. The logger hands
// the run every record in order; the game ends once the run's timer follows
// it in the level (TestimoneTick, the fixture's own for each run).
std::string EventoTick() { return "SavegameRunTick" + std::to_string(GetCurrentProcessId()); }
std::string FineSeguita() { return "checkpoint " + EventoTick() + " 60000\nquit\n"; }
const std::string ScriptSavegame =
    "boot 1024 768\nload title.tr4 100\ncd 97\nlog TIME_Init\nload level1.tr4 100\ncd 3\n" + FineSeguita();

// Track 5 fires an action media that saves the game first, which backs the
// savegames up until the media's sequence ends: the game's save overwrites
// the newest slot meanwhile. The game stays until the test has killed the
// run at its moment: its wait is only a bound.
const std::string ScriptBackup =
    "levels title.tr4 level1.tr4\nboot 1024 768\nload title.tr4 100\ncd 97\nlog TIME_Init\n"
    "load level1.tr4 100\nlevel 1\ncd 3\ncd 5\nwait 60000\nquit\n";
const std::string TriggerBackup =
    "[Trigger]\r\nTypeFlags=0x1000\r\nMediaCode=10\r\nTriggerCd=5\r\nLevel=1\r\nOptions=0x200000\r\n";

// The event on which the game of the end-of-run kill waits after its save.
std::string EventoSlotTenuto() { return "SavegameRunTenuto" + std::to_string(GetCurrentProcessId()); }

// The game ends right after the media's save, while the backup is held: the
// end of the run writes every slot back from it. The game ends only once the
// test holds the slot it saved: a game gone at once could have the program
// write every slot back before the test holds it.
std::string ScriptFineConBackup() {
    return "levels title.tr4 level1.tr4\nboot 1024 768\nload title.tr4 100\ncd 97\nlog TIME_Init\n"
           "load level1.tr4 100\nlevel 1\ncd 3\ncd 5\nwaitsave 60000\nwaitevent " +
           EventoSlotTenuto() + " 60000\nquit\n";
}

struct FileIniziale {
    std::string nome;  // in the game folder
    std::string dati;
    bool savegame;     // a whole savegame (else a damaged file kept as it is)
};

class SavegameRun : public CartellaRun {
protected:
    // Slots 0 to 4 hold savegames of the level, slot 5 one byte short and
    // slot 6 a savegame of a level script.dat does not have.
    std::vector<FileIniziale> FileNormali() {
        std::vector<FileIniziale> f;
        for (int n = 0; n < 5; ++n)
            f.push_back({"savegame." + std::to_string(n), mano::SavegameGioco("Save", 10 + n, 1, 3), true});
        f.push_back({"savegame.5", mano::SavegameGioco("Short", 20, 1, 3).substr(0, 15953), false});
        f.push_back({"savegame.6", mano::SavegameGioco("Other game", 21, 7, 3), true});
        return f;
    }

    bool Prepara(const std::vector<FileIniziale>& file, const std::string& script = ScriptSavegame,
                 const std::string& trigger = "") {
        RimuoviAlbero(trle.Percorso());
        CreateDirectoryA(trle.Percorso().c_str(), nullptr);
        OpzioniCartellaGioco o;
        o.scriptGioco = script;
        o.trigger = trigger;
        if (!trigger.empty()) o.tracce = {5};
        if (!Costruisci(o) || !CopyFileA((CartellaProgrammi() + "\\Ludovane.exe").c_str(), Exe().c_str(), FALSE))
            return false;
        for (const FileIniziale& f : file)
            if (!ScriviFileProva(trle / f.nome, f.dati)) return false;
        SeguiGioco();
        return true;
    }
    // A witness of the run's timer for the game's next log, from its start.
    void SeguiGioco() {
        tick.reset();
        tick = std::make_unique<TestimoneTick>(EventoTick(), trle / "gamesim_log.txt");
    }
    std::unique_ptr<TestimoneTick> tick;

    // A savegame is whole when it has its size and checksum and holds what
    // it held, but for the level's variables the cache stamps at its end.
    static bool Integro(const std::string& dati, const FileIniziale& f) {
        if (!f.savegame) return dati == f.dati;
        return dati.size() == 15954 && mano::SommaChecksum(dati) == 0 && dati.compare(0, 15928, f.dati, 0, 15928) == 0;
    }

    void VerificaSopravvissuti(const std::vector<FileIniziale>& file, const std::string& momento) {
        for (const FileIniziale& f : file) {
            const bool nelloSlot = Integro(LeggiFileProva(trle / f.nome), f);
            // Kept in the backup folder under its own name or a numbered one.
            bool inOld = Integro(LeggiFileProva(trle / ("Old_Savegames\\" + f.nome)), f);
            for (int k = 1; k <= 9 && !inOld; ++k)
                inOld = Integro(LeggiFileProva(trle / ("Old_Savegames\\" + f.nome + "." + std::to_string(k))), f);
            EXPECT_TRUE(nelloSlot || inOld) << f.nome << " lost " << momento;
        }
    }

    // A whole run after a killed one: the start-up check keeps the good
    // savegames of <file> in their slots.
    void ProssimaRun(const std::vector<FileIniziale>& file) {
        ASSERT_TRUE(ScriviFileProva(trle / "gamesim.txt", ScriptSavegame));
        DeleteFileA((trle / "gamesim_log.txt").c_str());
        SeguiGioco();
        EXPECT_EQ(Run(), 0);
        FineProcessiRimasti();
        EXPECT_TRUE(GiocoHaScritto("event " + EventoTick())) << LogGioco();
        VerificaSopravvissuti(file, "after the next run");
        for (int n = 0; n < 5; ++n) EXPECT_TRUE(Integro(LeggiFileProva(trle / file[n].nome), file[n])) << n;
    }

    // The game stand-in and the logger of a killed run end with it.
    void FineProcessiRimasti() { TerminaGiocoELogger(); }

    // What a killed run may have left of its changes to the desktop (the
    // logger gives them back only when it was running).
    void RipristinaScrivania() {
        if (scrivaniaPrima.taskBarVisibile)
            if (HWND barraTask = FindWindowA("Shell_traywnd", "")) ShowWindow(barraTask, SW_SHOWNA);
        ChangeDisplaySettingsA(nullptr, 0);
        ANIMATIONINFO a{sizeof a, scrivaniaPrima.animazioni};
        SystemParametersInfoA(SPI_SETANIMATION, sizeof a, &a, 0);
    }

    // Kills the run: true when the kill ended it, false when it had ended
    // by itself before.
    static bool Uccidi(ProcessoProva& p) {
        constexpr DWORD Ucciso = 99;
        TerminateProcess(p.handle, Ucciso);
        DWORD codice = 0;
        return WaitForSingleObject(p.handle, 30000) == WAIT_OBJECT_0 && GetExitCodeProcess(p.handle, &codice) &&
               codice == Ucciso;
    }

    // Runs Ludovane.exe until <momento> holds, and kills it. False when the
    // moment did not come while Ludovane still ran.
    bool UccidiA(const std::function<bool()>& momento) {
        ProcessoProva p;
        if (!AvviaProva(p, Exe(), "/v", trle.Percorso())) return false;
        Osservatore osservatore(trle.Percorso(), "OK", 20, p.pid, 60000);
        bool visto = false;
        AttendiStato([&] { return (visto = momento()) || p.Attendi(0) != -1; });
        visto = Uccidi(p) && visto;
        osservatore.Interrompi();
        FineProcessiRimasti();
        RipristinaScrivania();
        return visto;
    }

    // A file event of the game folder (its action, its name under the
    // folder) that marks a moment of the run.
    using EventoFile = std::function<bool(DWORD, const std::string&)>;
    static EventoFile Aggiunto(const std::string& nome) {
        return [nome](DWORD azione, const std::string& n) { return azione == FILE_ACTION_ADDED && n == nome; };
    }
    static EventoFile Tolto(const std::string& nome) {
        return [nome](DWORD azione, const std::string& n) {
            return (azione == FILE_ACTION_REMOVED || azione == FILE_ACTION_RENAMED_OLD_NAME) && n == nome;
        };
    }
    // The file in which the program writes <nome> (under the game folder)
    // before it takes its place, at each try.
    static std::string Temporaneo(const std::string& nome) {
        const size_t da = nome.rfind('\\') == std::string::npos ? 0 : nome.rfind('\\') + 1;
        return nome.substr(0, da) + "_tem_" + nome.substr(da);
    }
    // The program's write of <nome> took place: its new file took the name.
    static EventoFile Scritto(const std::string& nome) {
        return [t = Temporaneo(nome)](DWORD azione, const std::string& n) {
            return azione == FILE_ACTION_RENAMED_OLD_NAME && n == t;
        };
    }
    // Whether <eventi> (as UccidiAlMomento gives them) hold that write.
    static bool HaScritto(const std::string& eventi, const std::string& nome) {
        return ("\n" + eventi).find("\n" + std::to_string(FILE_ACTION_RENAMED_OLD_NAME) + " " + Temporaneo(nome) +
                                    "\n") != std::string::npos;
    }

    // A moment of the run to kill it at. After <passi>, file events that
    // come one after the other, the step that writes <tenuto> (a file under
    // the game folder): the test holds that file open without sharing its
    // write, so that the program's write waits there, trying again and
    // again, and the run is killed at the first try (its temporary file).
    // The file is held from before the run, or with <tenutoDopo> once
    // <passi> came: the game writes it first, then waits on
    // EventoSlotTenuto() until it is held. Without <tenuto> the run is
    // killed at the last of <passi>, a moment it does not leave by itself.
    // The program gives a held file up after its bound (3 s of tries): a
    // kill later than that would find the step ended, which the cases'
    // checks of what the step had and had not written show.
    // <fermo>, held from before the run, stops a write of the program at it
    // while <passi> come: then <tenuto> is held, <fermo> let go, and the
    // step goes on to <tenuto>. <ucciso>: the file whose coming at <tenuto>
    // is the kill's moment, when not the first try's temporary file.
    struct Momento {
        std::vector<EventoFile> passi;
        std::string tenuto = {};
        bool tenutoDopo = false;
        std::string fermo = {};
        std::string ucciso = {};
    };

    // A file held open without sharing its write or deletion. The holder
    // that just wrote it may still have it for a moment: the open is tried
    // again until it is no longer refused for that.
    class FileTenuto {
    public:
        ~FileTenuto() { Lascia(); }
        bool Tieni(const std::string& percorso) {
            const DWORD inizio = GetTickCount();
            for (;;) {
                h_ = CreateFileA(percorso.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
                if (h_ != INVALID_HANDLE_VALUE) return true;
                if (GetLastError() != ERROR_SHARING_VIOLATION || GetTickCount() - inizio > 60000) return false;
                Sleep(1);
            }
        }
        void Lascia() {
            if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
            h_ = INVALID_HANDLE_VALUE;
        }

    private:
        HANDLE h_ = INVALID_HANDLE_VALUE;
    };

    // Runs Ludovane.exe and kills it at <m>. False when the moment did not
    // come while Ludovane ran. <visti> gets the folder's events up to the
    // last of the steps, <dopo> those after it up to the kill, one
    // "<action> <name>" a line.
    bool UccidiAlMomento(const Momento& m, std::string& visti, std::string& dopo) {
        CambiCartella cambi(trle.Percorso(), true);
        HANDLE tieniGioco = m.tenutoDopo ? CreateEventA(nullptr, FALSE, FALSE, EventoSlotTenuto().c_str()) : nullptr;
        FileTenuto tenuto, fermo;
        const bool tenutoPrima = !m.tenutoDopo && m.fermo.empty();
        bool visto = cambi.Pronta() && (!m.tenutoDopo || tieniGioco) &&
                     (m.tenuto.empty() || !tenutoPrima || tenuto.Tieni(trle / m.tenuto)) &&
                     (m.fermo.empty() || fermo.Tieni(trle / m.fermo));
        ProcessoProva p;
        if (visto && AvviaProva(p, Exe(), "/v", trle.Percorso())) {
            Osservatore osservatore(trle.Percorso(), "OK", 20, p.pid, 60000);
            std::string* annota = &visti;
            const auto annotato = [&](const EventoFile& e) {
                return [&annota, e](DWORD azione, const std::string& nome) {
                    *annota += std::to_string(azione) + " " + nome + "\n";
                    return e(azione, nome);
                };
            };
            for (const EventoFile& passo : m.passi) visto = visto && cambi.Attendi(annotato(passo), p.handle);
            annota = &dopo;
            if (visto && m.tenutoDopo) visto = tenuto.Tieni(trle / m.tenuto) && SetEvent(tieniGioco);
            if (visto && !m.fermo.empty()) {
                visto = tenuto.Tieni(trle / m.tenuto);
                fermo.Lascia();
            }
            if (visto && !m.tenuto.empty())
                visto = cambi.Attendi(annotato(Aggiunto(m.ucciso.empty() ? Temporaneo(m.tenuto) : m.ucciso)), p.handle);
            // Ended by the kill, not by itself: the kill fell in the step.
            visto = Uccidi(p) && visto;
            osservatore.Interrompi();
        } else {
            visto = false;
        }
        FineProcessiRimasti();
        // Let go once nothing of the run is left to write it.
        tenuto.Lascia();
        fermo.Lascia();
        if (tieniGioco) CloseHandle(tieniGioco);
        RipristinaScrivania();
        return visto;
    }

    // The backup is still held: the newest slot has the game's save, the
    // mark is in Old_Savegames.
    void VerificaBackupTenuto() {
        EXPECT_TRUE(GiocoHaScritto("savegame savegame.4 number 15 level 1")) << LogGioco();
        EXPECT_EQ(LeggiFileProva(trle / "savegame.4").rfind("Sim save 15", 0), 0u) << "savegame.4 put back";
        EXPECT_TRUE(EsisteFileProva(trle / "Old_Savegames\\Normalized.txt"));
    }

    bool GiocoFinito() const {
        const DWORD pid = PidGioco();
        if (!pid) return false;
        HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
        const bool finito = !h || WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
        if (h) CloseHandle(h);
        return finito;
    }
};

TEST_F(SavegameRun, NoSavegameIsLostWhereverLudovaneIsKilled) {
    // The level's variables as an earlier run left them: the end of this
    // one writes them anew, as 0 since its level is a new game.
    const auto variabili = [this] {
        for (const char* v : {"A", "B", "C", "D"})
            ASSERT_TRUE(ScriviFileProva(trle / ("store\\Var_" + std::string(v) + ".txt"), "5\r\n"));
    };
    const auto variabile = [this](const char* v) {
        return LeggiFileProva(trle / ("store\\Var_" + std::string(v) + ".txt"));
    };
    struct Caso {
        const char* nome;
        std::function<void(const std::vector<FileIniziale>&)> prepara;
        std::function<bool()> momento;  // or the moment's file events
        Momento uccisione;
        // The step had begun and not ended at the kill.
        std::function<void(const std::vector<FileIniziale>&)> verifica;
    };
    const std::vector<Caso> casi = {
        // The check keeps a damaged slot under a fresh numbered name, which
        // nothing holds: the kill comes as the first one is kept, and only
        // its beginning is certain.
        {"in the start-up check", [](const std::vector<FileIniziale>&) {}, nullptr,
         {{[](DWORD azione, const std::string& nome) {
             return azione == FILE_ACTION_RENAMED_NEW_NAME && nome == "Old_Savegames\\savegame.5.1";
         }}},
         [this](const std::vector<FileIniziale>& file) {
             EXPECT_TRUE(LeggiFileProva(trle / "Old_Savegames\\savegame.5.1") == file[5].dati);
         }},
        // Nobody lets the game leave its checkpoint in the level.
        {"in the level", [this](const std::vector<FileIniziale>&) { tick.reset(); },
         [this] { return GiocoHaScritto("checkpoint " + EventoTick()); }, {},
         [this](const std::vector<FileIniziale>&) {
             EXPECT_TRUE(GiocoHaScritto("loaded data\\level1.tr4")) << LogGioco();
             EXPECT_FALSE(GiocoHaScritto("event " + EventoTick()) || GiocoHaScritto("event-missing " + EventoTick()))
                 << LogGioco();
         }},
        // The end of the run gives the game's settings back at its start;
        // with no backup held it writes no slot, and the first of its
        // writes that waits for a held file is the level's variables, after
        // the savegames.
        {"as the run ends", [&](const std::vector<FileIniziale>&) { variabili(); }, nullptr,
         {{Tolto("store\\Old_Settings.trg")}, "store\\Var_A.txt"},
         [&](const std::vector<FileIniziale>&) {
             for (const char* v : {"A", "B", "C", "D"}) EXPECT_EQ(variabile(v), "5\r\n") << v;
         }},
        {"late in the end of the run", [&](const std::vector<FileIniziale>&) { variabili(); }, nullptr,
         {{Tolto("store\\Old_Settings.trg"), Scritto("store\\Var_A.txt")}, "store\\Var_D.txt"},
         [&](const std::vector<FileIniziale>&) {
             for (const char* v : {"A", "B", "C"}) EXPECT_EQ(variabile(v), "0\r\n") << v;
             EXPECT_EQ(variabile("D"), "5\r\n");
         }},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const std::vector<FileIniziale> file = FileNormali();
        ASSERT_TRUE(Prepara(file));
        caso.prepara(file);
        std::string visti, dopo;
        EXPECT_TRUE(caso.momento ? UccidiA(caso.momento) : UccidiAlMomento(caso.uccisione, visti, dopo))
            << "not killed " << caso.nome << " while it ran\n" << visti << dopo << Log();
        caso.verifica(file);
        VerificaSopravvissuti(file, "after the kill");

        ProssimaRun(file);
    }
    EXPECT_EQ(LeggiScrivania(), scrivaniaPrima);
}

TEST_F(SavegameRun, NoSavegameIsLostWhenLudovaneIsKilledWhileABackupIsHeld) {
    // The game's own save is the rename of its new file; the media's end then
    // writes every slot back from the backup, slot 0 first, and drops the
    // backup's mark.
    const EventoFile salvato = Tolto("savegame.tmp");
    struct Caso {
        const char* nome;
        Momento uccisione;
        std::function<void(const std::vector<FileIniziale>&, const std::string& dopo)> verifica;
    };
    const std::vector<Caso> casi = {
        // The write of the restore's first slot waits: nothing is back.
        {"right after the forced save", {{salvato}, "savegame.0"},
         [this](const std::vector<FileIniziale>&, const std::string& dopo) {
             for (int n = 0; n < 5; ++n)
                 EXPECT_FALSE(HaScritto(dopo, "savegame." + std::to_string(n))) << n << "\n" << dopo;
             VerificaBackupTenuto();
         }},
        {"as the backup is restored", {{salvato, Scritto("savegame.0"), Scritto("savegame.1")}, "savegame.2"},
         [this](const std::vector<FileIniziale>&, const std::string&) { VerificaBackupTenuto(); }},
        {"after the restore", {{salvato, Tolto("Old_Savegames\\Normalized.txt")}, ""},
         [this](const std::vector<FileIniziale>& file, const std::string&) {
             EXPECT_TRUE(Integro(LeggiFileProva(trle / "savegame.4"), file[4]));
         }},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const std::vector<FileIniziale> file = FileNormali();
        ASSERT_TRUE(Prepara(file, ScriptBackup, TriggerBackup));
        std::string visti, dopo;
        EXPECT_TRUE(UccidiAlMomento(caso.uccisione, visti, dopo))
            << "not killed " << caso.nome << " while it ran\n" << visti << dopo << Log();
        caso.verifica(file, dopo);
        VerificaSopravvissuti(file, "after the kill");
        // The media had begun its save.
        EXPECT_TRUE(GiocoHaScritto("save screen")) << LogGioco();

        // The next run finds the slots as the backup held them.
        ProssimaRun(file);
        EXPECT_FALSE(EsisteFileProva(trle / "Old_Savegames\\Normalized.txt"));
    }
    EXPECT_EQ(LeggiScrivania(), scrivaniaPrima);
}

// Killed while the end of the run writes the slots back from the backup of
// a media the game's end interrupted, the slot the game saved into still to
// come: every savegame of before is whole, and the next run has them all in
// their slots.
TEST_F(SavegameRun, NoSavegameIsLostWhenLudovaneIsKilledInTheEndOfRunWrite) {
    const std::vector<FileIniziale> file = FileNormali();
    ASSERT_TRUE(Prepara(file, ScriptFineConBackup(), TriggerBackup));
    // The game saves into the newest slot, the last that the write puts
    // back: the test holds it once the game's save is there.
    std::string visti, dopo;
    EXPECT_TRUE(UccidiAlMomento({{Tolto("savegame.tmp")}, "savegame.4", true}, visti, dopo))
        << "not killed in the end-of-run write\n" << visti << dopo << Log();
    EXPECT_TRUE(GiocoHaScritto("savegame savegame.4 number 15 level 1")) << LogGioco();
    for (int n = 0; n < 4; ++n) EXPECT_TRUE(HaScritto(dopo, "savegame." + std::to_string(n))) << n << "\n" << dopo;
    VerificaBackupTenuto();
    VerificaSopravvissuti(file, "after the kill");

    ProssimaRun(file);
    EXPECT_EQ(LeggiScrivania(), scrivaniaPrima);
}

// Track 5 fires an alert that saves the game first, so that the savegames
// are backed up until its sequence ends; at its end, a second on, its
// follow-up sets a byte of the newest savegame, the slot the game just saved
// into, and writes it there; then the sequence's end writes every slot back
// from the backup.
constexpr int32_t ByteSeguito = 586, ValoreSeguito = 90;
const std::string TriggerAvvisoConSeguito =
    "[Trigger]\r\nTypeFlags=0x8000000\r\nMediaCode=30\r\nTriggerCd=5\r\nLevel=1\r\nOptions=0x200000\r\n"
    "Duration=1\r\nColor=16777215\r\nCharRow=29\r\nBoundRect=100:100:900:500\r\nText=<TEXT>ALERT<END_TEXT>\r\n"
    "Syntax=<ALERT>\\r\\n#REFRESH#=20\\r\\n#FLAGS#=0\\r\\n#BACK_COLOR#=16711680\\r\\n#STOP_PERFORM#=40\\r\\n"
    "#END_PERFORM#=40\\r\\n<END_ALERT>\\r\\n\r\n"
    "[Trigger]\r\nTypeFlags=0x400000\r\nMediaCode=40\r\nSyntax=<EQUIPMENT>\\r\\n#FLAGS#=21\\r\\n"
    "#MEDIA_TRUE#=-1\\r\\n#MEDIA_FALSE#=-1\\r\\n#TOT_RECORDS#=1\\r\\n<RECORD1>\\r\\n#COMMAND_TYPE#=0\\r\\n"
    "#PREVIOUS_OPERATOR#=0\\r\\n#OFFSET#=" + std::to_string(ByteSeguito) + "\\r\\n#OFFSET_SIZE#=1\\r\\n"
    "#OPERATION#=7\\r\\n#VALUE#=" + std::to_string(ValoreSeguito) + "\\r\\n<END_RECORD1>\\r\\n<END_EQUIPMENT>\r\n";

// Killed in that write at the slot the follow-up edited (held open once the
// follow-up's write is in: the restore's try at slot 0, held from before the
// run, waits until then), as its first try writes its new file, or once a
// try gave the slot's old file its second name. What the slot held then is no
// savegame the backup knows: it is kept before the slot is written, the
// next start puts the backup back, names the kept copy and leaves nothing
// of the write behind.
TEST_F(SavegameRun, NoSaveIsLostWhenLudovaneIsKilledInTheRestoreAfterAnAlertsFollowUpEditedASlot) {
    for (const char* ucciso : {"_tem_savegame.4", "backup_savegame.4"}) {
        SCOPED_TRACE(ucciso);
        const std::vector<FileIniziale> file = FileNormali();
        ASSERT_TRUE(Prepara(file, ScriptBackup, TriggerAvvisoConSeguito));
        std::string visti, dopo;
        EXPECT_TRUE(UccidiAlMomento(
            {{Tolto("savegame.tmp"), Aggiunto(Temporaneo("savegame.0"))}, "savegame.4", false, "savegame.0", ucciso},
            visti, dopo))
            << "not killed in the restore\n" << visti << dopo << Log();
        EXPECT_TRUE(GiocoHaScritto("savegame savegame.4 number 15 level 1")) << LogGioco();
        // The follow-up's write was in before the restore began (the log of
        // a killed run ends where it last wrote it out); the restore wrote
        // the slots before the held one, not that one.
        EXPECT_TRUE(HaScritto(visti, "savegame.4")) << visti;
        for (int n = 0; n < 4; ++n) EXPECT_TRUE(HaScritto(dopo, "savegame." + std::to_string(n))) << n << "\n" << dopo;
        EXPECT_FALSE(HaScritto(dopo, "savegame.4")) << dopo;
        EXPECT_TRUE(EsisteFileProva(trle / "Old_Savegames\\Normalized.txt"));
        const std::string modificato = LeggiFileProva(trle / "savegame.4");
        ASSERT_EQ(modificato.size(), 15954u);
        EXPECT_EQ(modificato.rfind("Sim save 15", 0), 0u);
        EXPECT_EQ(static_cast<uint8_t>(modificato[ByteSeguito]), ValoreSeguito);
        EXPECT_EQ(mano::SommaChecksum(modificato), 0u);
        // Kept before the restore's write began.
        EXPECT_TRUE(LeggiFileProva(trle / "Old_Savegames\\savegame.4.1") == modificato);
        VerificaSopravvissuti(file, "after the kill");

        ProssimaRun(file);
        EXPECT_FALSE(EsisteFileProva(trle / "Old_Savegames\\Normalized.txt"));
        EXPECT_TRUE(LeggiFileProva(trle / "Old_Savegames\\savegame.4.1") == modificato) << Log();
        // Named, and nothing else kept: the write's own files held the
        // backup's savegame and the slot's.
        const std::string inizio =
            "The savegames that media changed were put back. Kept in " + (trle / "Old_Savegames");
        bool nominato = false;
        for (const BoxRegistrato& b : boxes)
            if (b.testo.rfind(inizio, 0) == 0) {
                nominato = true;
                EXPECT_EQ(b.testo, inizio + ":\r\nsavegame.4.1: what savegame.4 held");
            }
        EXPECT_TRUE(nominato) << Log();
        EXPECT_FALSE(EsisteFileProva(trle / "Old_Savegames\\savegame.4.2"));
        // Nothing of the killed write is left beside the slots or the copies.
        for (const std::string& cartella : {trle.Percorso(), trle / "Old_Savegames"})
            for (const char* resto : {"_tem*_savegame.*", "backup_savegame.*"}) {
                WIN32_FIND_DATAA dati;
                HANDLE h = FindFirstFileA((cartella + "\\" + resto).c_str(), &dati);
                EXPECT_EQ(h, INVALID_HANDLE_VALUE) << cartella << " " << dati.cFileName;
                if (h != INVALID_HANDLE_VALUE) FindClose(h);
            }
    }
    EXPECT_EQ(LeggiScrivania(), scrivaniaPrima);
}

TEST_F(SavegameRun, SlotsLeftNormalisedAreRepairedEvenWhenTheRepairIsKilled) {
    // A run killed while it normalised: the originals wait in Old_Savegames
    // with the mark, slots 0 to 3 already hold copies of the newest.
    std::vector<FileIniziale> originali;
    for (int n = 0; n < 6; ++n)
        originali.push_back({"savegame." + std::to_string(n), mano::SavegameGioco("Save", 30 + n, 1, 3), true});
    // Killed as the repair writes its first slot, and a later one.
    for (int tenuto : {0, 2}) {
        SCOPED_TRACE("held " + originali[tenuto].nome);
        ASSERT_TRUE(Prepara({}));
        ASSERT_TRUE(CreateDirectoryA((trle / "Old_Savegames").c_str(), nullptr));
        for (const FileIniziale& f : originali)
            ASSERT_TRUE(ScriviFileProva(trle / ("Old_Savegames\\" + f.nome), f.dati));
        ASSERT_TRUE(ScriviFileProva(trle / "Old_Savegames\\Normalized.txt", "1"));
        for (int n = 0; n < 6; ++n)
            ASSERT_TRUE(ScriviFileProva(trle / originali[n].nome, n < 4 ? originali[5].dati : originali[n].dati));

        std::string visti, dopo;
        EXPECT_TRUE(UccidiAlMomento({{}, originali[tenuto].nome}, visti, dopo))
            << "not killed in the repair\n" << visti << dopo << Log();
        // The slots before the held one are back, it and the next wait.
        for (int n = 0; n < 4; ++n)
            EXPECT_TRUE(LeggiFileProva(trle / originali[n].nome) == (n < tenuto ? originali[n] : originali[5]).dati)
                << n;
        EXPECT_TRUE(EsisteFileProva(trle / "Old_Savegames\\Normalized.txt"));
        EXPECT_FALSE(EsisteFileProva(trle / "gamesim_log.txt")) << "the game started";
        VerificaSopravvissuti(originali, "after the kill");

        ASSERT_TRUE(ScriviFileProva(trle / "gamesim.txt", ScriptSavegame));
        DeleteFileA((trle / "gamesim_log.txt").c_str());
        SeguiGioco();
        EXPECT_EQ(Run(), 0);
        FineProcessiRimasti();
        for (const FileIniziale& f : originali)
            EXPECT_TRUE(Integro(LeggiFileProva(trle / f.nome), f)) << f.nome << "\n" << Log();
        EXPECT_FALSE(EsisteFileProva(trle / "Old_Savegames\\Normalized.txt"));
    }
    EXPECT_EQ(LeggiScrivania(), scrivaniaPrima);
}

// The savegames a run finds keep the variables their own saves stamped, and
// a level started from the title without a savegame is a new game, which
// starts the variables anew.
TEST_F(SavegameRun, ARunLeavesTheSavegamesItFoundAndANewGameClearsTheVariables) {
    std::vector<FileIniziale> file;
    for (int n = 0; n < 3; ++n)
        file.push_back({"savegame." + std::to_string(n), mano::SavegameGioco("Save", 10 + n, 1, 3), true});
    // The newest holds the variables of the run that saved it.
    mano::Byte(file[2].dati, 15928, {9, 0, 0, 0, 0x10, 0, 0, 0, 77, 0, 0, 0, 78, 0, 0, 0});
    mano::Chiudi(file[2].dati);
    // The inventory in the level refreshes the cache after the level's time init.
    ASSERT_TRUE(Prepara(file,
                        "boot 1024 768\nload title.tr4 100\ncd 97\nload level1.tr4 100\ncd 3\nlog TIME_Init\n"
                        "inventory open\nwait 1500\ninventory close\n" + FineSeguita()));
    ASSERT_TRUE(ScriviFileProva(trle / "store\\Var_A.txt", "5"));

    EXPECT_EQ(Run(), 0);
    FineProcessiRimasti();
    EXPECT_TRUE(GiocoHaScritto("loaded data\\level1.tr4")) << Log();
    for (const FileIniziale& f : file)
        EXPECT_EQ(mano::Differenza(LeggiFileProva(trle / f.nome), f.dati), -1) << f.nome << "\n" << Log();
    EXPECT_TRUE(HaRiga("Detected new game: clear all private variables")) << Log();
    std::string varA = LeggiFileProva(trle / "store\\Var_A.txt");
    varA.erase(varA.find_last_not_of("\r\n") + 1);
    EXPECT_EQ(varA, "0");
}

// The game names no savegame it loads from its title menu: a level past the
// first entered from the title comes from a savegame, and the newest
// savegame, of that level, gives the level's variables instead of the Var
// files the last run left.
TEST_F(SavegameRun, ALoadFromTheTitleIntoALaterLevelReadsTheVariablesOfTheNewestSavegame) {
    std::string salvato = mano::SavegameGioco("Save", 10, 2, 3);
    mano::Byte(salvato, 15936, {77});
    mano::Chiudi(salvato);
    ASSERT_TRUE(Prepara({{"savegame.0", salvato, true}},
                        "levels title.tr4 level1.tr4 level2.tr4\nboot 1024 768\nload title.tr4 100\ncd 97\n"
                        "load level2.tr4 100\nlevel 2\ncd 3\n" + FineSeguita()));
    ASSERT_TRUE(
        ScriviFileProva(trle / "script.dat", ScriptDatAMano({"data\\title", "data\\level1", "data\\level2"}, 97)));
    ASSERT_TRUE(ScriviFileProva(trle / "data\\level2.tr4", "level two"));
    ASSERT_TRUE(ScriviFileProva(trle / "store\\Var_A.txt", "5"));

    EXPECT_EQ(Run(), 0);
    FineProcessiRimasti();
    EXPECT_TRUE(GiocoHaScritto("loaded data\\level2.tr4")) << Log();
    EXPECT_TRUE(HaRiga("Loaded level 2 from the title: a savegame, not a new game")) << Log();
    EXPECT_FALSE(HaRiga("Detected new game: clear all private variables")) << Log();
    std::string varA = LeggiFileProva(trle / "store\\Var_A.txt");
    varA.erase(varA.find_last_not_of("\r\n") + 1);
    EXPECT_EQ(varA, "77");
}

// A restore that failed leaves the mark and the backup folder; the player
// goes on saving (the run goes on, or the game is played on its own). The
// next start puts the backup back and keeps every save of that session.
TEST_F(SavegameRun, TheSavesOfASessionAfterAFailedRestoreOutliveTheRepair) {
    std::vector<FileIniziale> backup, sessione;
    for (int n = 0; n < 5; ++n)
        backup.push_back({"savegame." + std::to_string(n), mano::SavegameGioco("Before", 30 + n, 1, 3), true});
    for (int n : {0, 2, 5, 9})
        sessione.push_back({"savegame." + std::to_string(n), mano::SavegameGioco("Session", 40 + n, 1, 3), true});
    ASSERT_TRUE(Prepara({}));
    ASSERT_TRUE(CreateDirectoryA((trle / "Old_Savegames").c_str(), nullptr));
    for (const FileIniziale& f : backup) {
        ASSERT_TRUE(ScriviFileProva(trle / ("Old_Savegames\\" + f.nome), f.dati));
        ASSERT_TRUE(ScriviFileProva(trle / f.nome, f.dati));
    }
    ASSERT_TRUE(ScriviFileProva(trle / "Old_Savegames\\Normalized.txt", "1"));
    for (const FileIniziale& f : sessione) ASSERT_TRUE(ScriviFileProva(trle / f.nome, f.dati));

    EXPECT_EQ(Run(), 0);
    FineProcessiRimasti();
    EXPECT_TRUE(GiocoHaScritto("loaded data\\level1.tr4")) << Log();
    EXPECT_FALSE(EsisteFileProva(trle / "Old_Savegames\\Normalized.txt"));
    // Every file of the two folders.
    std::vector<std::string> presenti;
    WIN32_FIND_DATAA dati;
    for (const std::string& cartella : {trle.Percorso(), trle / "Old_Savegames"}) {
        HANDLE h = FindFirstFileA((cartella + "\\savegame.*").c_str(), &dati);
        if (h == INVALID_HANDLE_VALUE) continue;
        do presenti.push_back(LeggiFileProva(cartella + "\\" + dati.cFileName));
        while (FindNextFileA(h, &dati));
        FindClose(h);
    }
    for (const FileIniziale& f : sessione) {
        bool trovato = false;
        for (const std::string& p : presenti) trovato = trovato || Integro(p, f);
        EXPECT_TRUE(trovato) << f.nome << " of the session lost\n" << Log();
    }
    // The slots are the backup's.
    for (const FileIniziale& f : backup) EXPECT_TRUE(Integro(LeggiFileProva(trle / f.nome), f)) << f.nome;
    for (const char* nome : {"savegame.5", "savegame.9"}) EXPECT_FALSE(EsisteFileProva(trle / nome)) << nome;
    EXPECT_EQ(LeggiScrivania(), scrivaniaPrima);
}

// A repair that a busy slot refuses stops the start with a box: the game,
// which would save over what is still to restore, is not launched. The next
// start, with the slot free, repairs and plays.
TEST_F(SavegameRun, ARepairThatCannotFinishStopsTheStart) {
    const std::string prima = mano::SavegameGioco("Before", 30, 1, 3);
    const std::string dopo = mano::SavegameGioco("Session", 40, 1, 3);
    ASSERT_TRUE(Prepara({}));
    ASSERT_TRUE(CreateDirectoryA((trle / "Old_Savegames").c_str(), nullptr));
    ASSERT_TRUE(ScriviFileProva(trle / "Old_Savegames\\savegame.1", prima));
    ASSERT_TRUE(ScriviFileProva(trle / "Old_Savegames\\Normalized.txt", "1"));
    ASSERT_TRUE(ScriviFileProva(trle / "savegame.1", dopo));
    HANDLE aperto = CreateFileA((trle / "savegame.1").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(aperto, INVALID_HANDLE_VALUE);
    const int codice = Run();
    CloseHandle(aperto);
    EXPECT_EQ(codice, 0);
    EXPECT_FALSE(EsisteFileProva(trle / "gamesim_log.txt")) << "the game must not start";
    EXPECT_TRUE(HaBoxCheInizia("ERROR: cannot copy the savegames of " + (trle / "Old_Savegames"))) << Log();
    EXPECT_TRUE(HaRiga("ERROR in InitGameConfig: abort game")) << Log();
    EXPECT_EQ(LeggiFileProva(trle / "savegame.1"), dopo);
    EXPECT_TRUE(EsisteFileProva(trle / "Old_Savegames\\Normalized.txt"));
    VerificaRipristino("start stopped by the repair");

    EXPECT_EQ(Run(), 0);
    FineProcessiRimasti();
    EXPECT_TRUE(GiocoHaScritto("loaded data\\level1.tr4")) << Log();
    EXPECT_TRUE(Integro(LeggiFileProva(trle / "savegame.1"), {"savegame.1", prima, true}));
    EXPECT_TRUE(Integro(LeggiFileProva(trle / "Old_Savegames\\savegame.1.1"), {"savegame.1", dopo, true}));
    EXPECT_FALSE(EsisteFileProva(trle / "Old_Savegames\\Normalized.txt"));
}

}  // namespace

