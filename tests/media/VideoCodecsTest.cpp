// VideoCodec.bin and the codec names of a Windows Media header, as bytes:
// files written and read back, built by hand from the layout, and damaged.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <string>
#include <vector>

#include "core/SharedState.h"
#include "media/VideoCodecs.h"
#include "platform/Clock.h"
#include "tests/core/HandBytes.h"
#include "tests/core/LogLines.h"
#include "tests/media/CodecTable.h"
#include "tests/support/TestFolders.h"

namespace {

using mano::I32;
using mano::RecordCodec;

// Each test here runs in the table fixture under the folder name "vcb"; Bin() is the table's file
// and cartella the folder that also holds its backup and temporary files.
class VideoCodecBin : public TabellaCodec {
protected:
    VideoCodecBin() : TabellaCodec("vcb") {}
};

// The expected bytes are a 4-byte record count, then one record per entry in list order;
// CodecPresente is written as state 1 and CodecDaVerificare as state 3.
TEST_F(VideoCodecBin, TheTableIsWrittenAsTheLayoutAndReadBack) {
    ElencoVideoCodec = {{NomeFilmatoFisso("intro.wmv"), CodecPresente}, {NomeFilmatoFisso("End.AVI"), CodecDaVerificare}};
    ASSERT_TRUE(SalvaVideoCodecBin());
    const std::string mano = I32(2) + RecordCodec("intro.wmv", 1) + RecordCodec("End.AVI", 3);
    EXPECT_EQ(LeggiFileProva(Bin()), mano);

    // A grown table replaces the file, the previous one kept as backup.
    ElencoVideoCodec.push_back({NomeFilmatoFisso("bonus.mpg"), CodecDisabilitato});
    // The second save must move the two-record file to backup_VideoCodec.bin unchanged and leave
    // no _tem_VideoCodec.bin behind.
    ASSERT_TRUE(SalvaVideoCodecBin());
    EXPECT_EQ(LeggiFileProva(cartella / "backup_VideoCodec.bin"), mano);
    EXPECT_FALSE(EsisteFileProva(cartella / "_tem_VideoCodec.bin"));

    // The list is emptied first, so the three entries below can only have come from the file.
    ElencoVideoCodec.clear();
    ASSERT_TRUE(CaricaVideoCodecBin());
    ASSERT_EQ(ElencoVideoCodec.size(), 3u);
    EXPECT_EQ(ElencoVideoCodec[1].NomeFilmato, NomeFilmatoFisso("End.AVI"));
    EXPECT_EQ(ElencoVideoCodec[2].StatoCodec, CodecDisabilitato);
    EXPECT_EQ(Righe(), std::vector<std::string>{"Loaded Info Video Codec file: 3 records"});
    EXPECT_EQ(NumErroriLog, 0);
}

TEST_F(VideoCodecBin, AFileBuiltByHandIsRead) {
    // An 80-character name fills its field; bytes after the records are left.
    const std::string lungo(80, 'm');
    // The count says 2, so the four bytes of "tail" after the second record are ignored rather
    // than read as a third record.
    ASSERT_TRUE(ScriviFileProva(Bin(), I32(2) + RecordCodec("a.wmv", 2) + RecordCodec(lungo, 1) + "tail"));
    ASSERT_TRUE(CaricaVideoCodecBin());
    ASSERT_EQ(ElencoVideoCodec.size(), 2u);
    EXPECT_EQ(ElencoVideoCodec[0].NomeFilmato, NomeFilmatoFisso("a.wmv"));
    EXPECT_EQ(ElencoVideoCodec[0].StatoCodec, 2);
    EXPECT_EQ(ElencoVideoCodec[1].NomeFilmato, lungo);
    EXPECT_EQ(ElencoVideoCodec[1].StatoCodec, 1);
    // NomeFilmatoFisso cuts a name to 80 characters, which is why the 80-character name comes back
    // whole.
    EXPECT_EQ(NomeFilmatoFisso(lungo + "xyz"), lungo);
}

TEST_F(VideoCodecBin, AMissingFileIsAFirstExecution) {
    // The stale entry must be dropped: a missing file leaves an empty list and still counts as
    // success.
    ElencoVideoCodec = {{NomeFilmatoFisso("stale.wmv"), 1}};
    EXPECT_TRUE(CaricaVideoCodecBin());
    EXPECT_TRUE(ElencoVideoCodec.empty());
    EXPECT_EQ(Righe(), std::vector<std::string>{"Missing info video codec file: first execution"});
}

// "state cut off" keeps 82 bytes of a record and gets 0 whole records, so a record is longer than
// its 80-byte name.
TEST_F(VideoCodecBin, DamagedFilesKeepTheirWholeRecordsWithAnErrorLine) {
    const std::string uno = RecordCodec("a.wmv", 2);
    const VideoCodecRecord a{NomeFilmatoFisso("a.wmv"), 2};
    struct Caso {
        const char* nome;
        std::string dati;
        std::string motivo;
        size_t salvati;  // whole records kept, each of them <a>
    } casi[] = {
        {"empty", "", "the file has 0 bytes, no record count", 0},
        {"short count", std::string(3, '\0'), "the file has 3 bytes, no record count", 0},
        {"negative count", I32(-1) + uno + uno, "its record count is -1", 2},
        {"absurd count", I32(0x7FFFFFFF) + uno, "its record count is 2147483647 but it holds 1 whole records", 1},
        {"truncated record", I32(2) + uno + uno.substr(0, 50), "its record count is 2 but it holds 1 whole records", 1},
        {"state cut off", I32(1) + uno.substr(0, 82), "its record count is 1 but it holds 0 whole records", 0},
        // The player's answers past a count too low are kept too.
        {"count below the records", I32(1) + uno + uno, "its record count is 1 but it holds 2 whole records", 2},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The fixture's SetUp is run again before each case.
        SetUp();
        // The stale entry shows that loading replaces the list: afterwards only the kept copies of
        // <a> may remain.
        ElencoVideoCodec = {{NomeFilmatoFisso("stale.wmv"), 1}};
        ASSERT_TRUE(ScriviFileProva(Bin(), c.dati));
        EXPECT_FALSE(CaricaVideoCodecBin());
        ASSERT_EQ(ElencoVideoCodec.size(), c.salvati);
        for (const VideoCodecRecord& r : ElencoVideoCodec) {
            EXPECT_EQ(r.NomeFilmato, a.NomeFilmato);
            EXPECT_EQ(r.StatoCodec, a.StatoCodec);
        }
        UnErrore("Damaged info video codec file: " + Bin() + " (" + c.motivo + "); its " +
                 std::to_string(c.salvati) + " whole records are kept");

        // LeggiVideoCodecBin parses the same bytes without touching the disk; starting from {"x",
        // 1}, the size check shows the output list is replaced too.
        std::vector<VideoCodecRecord> elenco{{"x", 1}};
        std::string motivo;
        EXPECT_FALSE(LeggiVideoCodecBin(c.dati, elenco, motivo));
        EXPECT_EQ(elenco.size(), c.salvati);
        EXPECT_EQ(motivo, c.motivo);

        // Saved twice, the damaged file stays the backup; loaded again, the
        // saves rotate the backup as before.
        ElencoVideoCodec.push_back({NomeFilmatoFisso("b.avi"), 3});
        ASSERT_TRUE(SalvaVideoCodecBin());
        ElencoVideoCodec.back().StatoCodec = 1;
        ASSERT_TRUE(SalvaVideoCodecBin());
        EXPECT_EQ(LeggiFileProva(cartella / "backup_VideoCodec.bin"), c.dati);
        const std::string salvato = LeggiFileProva(Bin());
        // The rewritten file is the 4-byte count plus one record per kept entry and one for b.avi.
        // For "negative count", 2 are kept, so the size is 4 + 3 records.
        EXPECT_EQ(salvato.size(), 4 + (c.salvati + 1) * LunghezzaRecordVideoCodec);
        // After a sound load, the next save rotates the backup again, so the backup now holds the
        // file written just before.
        ASSERT_TRUE(CaricaVideoCodecBin());
        ASSERT_TRUE(SalvaVideoCodecBin());
        EXPECT_EQ(LeggiFileProva(cartella / "backup_VideoCodec.bin"), salvato);
    }
    // A count of 0 is a sound, empty table.
    SetUp();
    // Only the four count bytes, with value 0.
    ASSERT_TRUE(ScriviFileProva(Bin(), I32(0)));
    EXPECT_TRUE(CaricaVideoCodecBin());
    EXPECT_EQ(Righe(), std::vector<std::string>{"Loaded Info Video Codec file: 0 records"});
}

#ifdef _WIN32
// A file held by another program while it is read is not replaced later in
// the run by a table that never had its records.
TEST_F(VideoCodecBin, AFileThatCouldNotBeReadIsNotWrittenOver) {
    const std::string dati = I32(1) + RecordCodec("a.wmv", 2);
    ASSERT_TRUE(ScriviFileProva(Bin(), dati));
    // A share mode of 0 opens the file without sharing, so the load below cannot read it while
    // this handle is open.
    HANDLE tenuto = CreateFileA(Bin().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(tenuto, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(CaricaVideoCodecBin());
    CloseHandle(tenuto);
    // On a read failure the list is emptied rather than partly filled.
    EXPECT_TRUE(ElencoVideoCodec.empty());
    UnErrore("Error reading info video codec file: " + Bin() +
             "; no movie is taken as verified and the file is left as it is");
    // The log is cleared so the next UnErrore sees only the save's line.
    BufferLog.clear();
    NumErroriLog = 0;
    ElencoVideoCodec.push_back({NomeFilmatoFisso("b.avi"), 1});
    // The save is refused and the file keeps its bytes, so its unread record is not lost.
    EXPECT_FALSE(SalvaVideoCodecBin());
    UnErrore("Info video codec file not saved, since it could not be read: " + Bin());
    EXPECT_EQ(LeggiFileProva(Bin()), dati);
    // Read at the next load, it is saved again.
    ASSERT_TRUE(CaricaVideoCodecBin());
    ASSERT_TRUE(SalvaVideoCodecBin());
}
#endif

// UTF-16 little-endian, as the header stores its texts.
std::string Wide(const std::string& testo) {
    std::string s;
    // Each byte is followed by a zero byte, so only ASCII text becomes real UTF-16LE: "V7" turns
    // into 'V', 0, '7', 0.
    for (char c : testo) s += std::string{c, '\0'};
    return s;
}

// A header object: 16 bytes of identifier, the 64-bit size (its low half
// read), then <corpo>; <coda> bytes of data follow it.
std::string Asf(const std::string& corpo, size_t coda = 8) {
    const std::string guid(16, '\x30');
    // The declared size counts the 16 identifier bytes, the 8 size bytes and the body, but not the
    // tail. For "Windows Media Video V8" (44 bytes) it is 68.
    const auto dimensione = static_cast<int64_t>(guid.size() + 8 + corpo.size());
    // The size is written as two 4-byte halves, low then high. The default 8-byte tail keeps the
    // declared length below the file size.
    return guid + I32(dimensione) + I32(0) + corpo + std::string(coda, '\0');
}

// The header tests share a log-line fixture and a "wmf" folder that holds movie.wmv.
class FormatoWindowsMedia : public ConRigheLog {
protected:
    std::string Wmv() const { return cartella / "movie.wmv"; }
    CartellaProva cartella{"wmf"};
};

// The first video name found sets the video generation. A video name with no audio name implies
// the same audio generation. Matching ignores letter case, and only UTF-16 names are found.
TEST_F(FormatoWindowsMedia, TheCodecGenerationComesFromTheHeaderNames) {
    struct Caso {
        const char* nome;
        std::string corpo;
        bool riconosciuto;
        std::string video, audio;
    } casi[] = {
        {"V7 both", Wide("Windows Media Video V7") + Wide("Windows Media Audio V7"), true, "WMV7", "WMA7"},
        {"V8 both", Wide("Windows Media Audio V8") + "xx" + Wide("Windows Media Video V8"), true, "WMV8", "WMA8"},
        {"both video names", Wide("Windows Media Video V8") + Wide("Windows Media Video V7") + Wide("Windows Media Audio V7"),
         true, "WMV8", "WMA7"},
        {"video only takes its audio", Wide("Windows Media Video V8"), true, "WMV8", "WMA8"},
        {"letter case", Wide("WINDOWS MEDIA VIDEO v7"), true, "WMV7", "WMA7"},
        {"audio only", Wide("Windows Media Audio V8"), false, "", "WMA8"},
        {"single-byte names", "Windows Media Video V8 Windows Media Audio V8", false, "", ""},
        {"no names", Wide("Something else"), false, "", ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        SetUp();
        ASSERT_TRUE(ScriviFileProva(Wmv(), Asf(c.corpo)));
        // Starting from "old" shows both outputs are overwritten even when the header is not
        // recognised, as in "audio only", which still returns its WMA8.
        std::string video = "old", audio = "old";
        EXPECT_EQ(LeggiFormatoWindowsMedia(Wmv(), video, audio), c.riconosciuto);
        EXPECT_EQ(video, c.video);
        EXPECT_EQ(audio, c.audio);
        NessunErrore();
    }
}

TEST_F(FormatoWindowsMedia, DamagedHeadersAreRefusedWithAReason) {
    const std::string v8 = Wide("Windows Media Video V8");
    const std::string buono = Asf(v8);
    // The name lies past the header's declared end: it is not read.
    std::string corto = buono;
    // Byte 16 is the low byte of the size. A value of 30 is 16 + 8 + 6, so the header ends 6 bytes
    // into the name's 44.
    corto[16] = 30;
    // Replaces only bytes 16 to 19, the low half of the declared length, and keeps everything else
    // as it was.
    auto conLunghezza = [&](uint32_t n) { return buono.substr(0, 16) + I32(n) + buono.substr(20); };
    struct Caso {
        const char* nome;
        std::string dati;
        std::string riga;
    } casi[] = {
        {"19 bytes", buono.substr(0, 19), "Damaged Windows Media header in " + Wmv() + ": the file has 19 bytes, no header length"},
        {"empty", "", "Damaged Windows Media header in " + Wmv() + ": the file has 0 bytes, no header length"},
        {"length 0", conLunghezza(0), "Damaged Windows Media header in " + Wmv() + ": its header length is 0"},
        {"length of the file", conLunghezza(static_cast<uint32_t>(buono.size())),
         "Damaged Windows Media header in " + Wmv() + ": its header length " + std::to_string(buono.size()) +
             " reaches past the file's " + std::to_string(buono.size()) + " bytes"},
        {"length with the top bit", conLunghezza(0x80000010u),
         "Damaged Windows Media header in " + Wmv() + ": its header length 2147483664 reaches past the file's " +
             std::to_string(buono.size()) + " bytes"},
        {"name past the header", corto, ""},
        // A damaged length in a large movie: the file is not read whole.
        {"length over any header", conLunghezza(MassimaIntestazioneWindowsMedia + 1) +
                                       std::string(MassimaIntestazioneWindowsMedia, '\0'),
         "Damaged Windows Media header in " + Wmv() + ": its header length " +
             std::to_string(MassimaIntestazioneWindowsMedia + 1) + " is over the " +
             std::to_string(MassimaIntestazioneWindowsMedia) + " bytes a header may have"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        SetUp();
        ASSERT_TRUE(ScriviFileProva(Wmv(), c.dati));
        std::string video, audio;
        // Every case here is refused, and both outputs are emptied rather than left with older
        // values.
        EXPECT_FALSE(LeggiFormatoWindowsMedia(Wmv(), video, audio));
        EXPECT_EQ(video, "");
        EXPECT_EQ(audio, "");
        // An empty expected line means the header is refused without an error line.
        if (c.riga.empty())
            NessunErrore();
        else
            UnErrore(c.riga);
    }
    SetUp();
    std::string video, audio;
    // A missing file is refused with its own "Not found" line.
    EXPECT_FALSE(LeggiFormatoWindowsMedia(cartella / "missing.wmv", video, audio));
    UnErrore("Not found movie file: " + cartella / "missing.wmv");
}

}  // namespace

namespace {

// The major number is the leading digits before a dot or comma, after leading blanks. With no
// leading digits it is 0, and too many digits clamp to INT32_MAX.
TEST(VersioneCodec, TheMajorNumberOfEveryFormOfVersionText) {
    const struct {
        const char* versione;
        int32_t principale;
    } casi[] = {
        {"7.0.0.1850", 7}, {"6.4.0.3", 6},  {"6, 4, 9, 1125", 6}, {"10,0,0,3646", 10}, {"7", 7},
        {" 8.1", 8},       {"", 0},         {"beta", 0},          {".5", 0},           {"99999999999.1", INT32_MAX},
    };
    for (const auto& c : casi) EXPECT_EQ(NumeroPrincipaleVersione(c.versione), c.principale) << c.versione;
}

// Parts are counted from 0, so part 1 is the second number. A comma may be followed by a blank,
// while an empty or non-numeric part, or one past the end, gives 0.
TEST(VersioneCodec, TheSecondNumberIsReadLikeTheFirst) {
    const struct {
        const char* versione;
        int32_t secondo;
    } casi[] = {
        {"6.4.9.1125", 4}, {"6, 4, 9, 1125", 4}, {"6,12", 12}, {"7", 0}, {"7.", 0}, {"6.x.1", 0}, {"6,,4", 0},
    };
    for (const auto& c : casi) EXPECT_EQ(ParteVersione(c.versione, 1), c.secondo) << c.versione;
    EXPECT_EQ(ParteVersione("6.4.9.1125", 3), 1125);
    // "6.4.9.1125" has parts 0 to 3, so part 4 does not exist and reads as 0.
    EXPECT_EQ(ParteVersione("6.4.9.1125", 4), 0);
}

}  // namespace
