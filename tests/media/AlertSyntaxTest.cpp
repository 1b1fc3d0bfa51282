// The "ALERT" and "LIFE_BAR" sections of an alert and the life bar's place
// on the game's screen: values, defaults, and each fault with its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/MediaLog.h"
#include "core/MediaTrigger.h"
#include "media/AlertSyntax.h"
#include "platform/Clock.h"
#include "tests/core/LogLines.h"

namespace {

// Tests share the parsed alert block, the life bar parameters and the log switch, so each test
// ends by putting them back to what an empty section gives.
class SintassiAlert : public ConRigheLog {
protected:
    // Parsing an empty alert section and an empty life bar section succeeds and fills every field
    // with its default, as the first row of each table below shows. This leaves no value from one
    // test for the next.
    void TearDown() override {
        LeggiSintassiAlert("");
        SintassiLifeBar("");
        // The life bar place test turns the log on, so it is turned off here.
        LogAbilitato = false;
        ConRigheLog::TearDown();
    }
};

// This is the background colour an empty alert section leaves in the block.
constexpr int32_t Grigio = 0x808080;
// No expected row holds 77 in any field. A 77 in a result would therefore mean the parser left
// that field untouched.
constexpr int32_t Lasciato = 77;  // what an earlier alert left in the block

// One table row: the section text, what the parser must return, the eight expected fields, and the
// expected error text. The last field says whether that text must also reach UltimoErrore, or only
// the log.
struct CasoAlert {
    const char* sezione;
    bool esito;
    BloccoAlertMedia atteso;
    const char* errore;  // "" none
    bool inUltimoErrore;
};

TEST_F(SintassiAlert, AlertSectionValuesDefaultsAndEachFaultWithItsLine) {
    const char* fine = "#BACK_COLOR#=255\r\n#STOP_PERFORM#=3\r\n#END_PERFORM#=4\r\n";
    // A flags value of 768 is 256|512. With it, both the border tags and CD_BREAK are read. The
    // rows below show that 512 alone asks for the break CD and 256 alone asks for the border.
    const std::string completa = std::string("#REFRESH#=25\r\n#FLAGS#=768\r\n#CD_BREAK#=12\r\n") + fine +
                                 "#BORDER_COLOR#=65280\r\n#BORDER_SIZE#=3\r\n";
    const std::string senzaCd = std::string("#REFRESH#=5\r\n#FLAGS#=0\r\n#CD_BREAK#=7\r\n") + fine;
    // Lower and mixed case tags are read, and "&H10" gives 16. The halves round to even: 13.5
    // becomes 14 and 12.5 becomes 12. Flags of 33 have neither the 256 nor the 512 bit, so no
    // border or break CD is read.
    const std::string mezzi = "#end_perform#=&H10\r\n#Stop_Perform#=13.5\r\n#BACK_COLOR#=-1\r\n#FLAGS#=33\r\n"
                              "#REFRESH#=12.5\r\n";
    // Flags 256 with a border colour but no size: the colour 9 is kept, and the size falls to 0
    // rather than staying 77.
    const std::string senzaMisura = std::string("#REFRESH#=5\r\n#FLAGS#=256\r\n") + fine + "#BORDER_COLOR#=9\r\n";
    const std::string senzaColore = std::string("#REFRESH#=5\r\n#FLAGS#=256\r\n") + fine + "#BORDER_SIZE#=2\r\n";
    const char* noCd = "Syntax error in Alert Trigger: not numeric value for [Cd break] field";
    const CasoAlert casi[] = {
        {"", true, {32, 80, 0, 0, Grigio, -1, -1, -1}, "", false},
        {completa.c_str(), true, {768, 25, 65280, 3, 255, 4, 3, 12}, "", false},
        // Tags in any order and case; halves to even; hexadecimal.
        {mezzi.c_str(), true, {33, 12, 0, 0, -1, 16, 14, -1}, "", false},
        // No break CD without its flag: the tag stays unread.
        {senzaCd.c_str(), true, {0, 5, 0, 0, 255, 4, 3, -1}, "", false},
        // What was read before the fault keeps its new value.
        {"#REFRESH#=12\r\n", false, {32, 12, 0, 0, Grigio, -1, -1, -1},
         "Syntax error in Alert Trigger: not numeric value for alert flags", true},
        {"#FLAGS#=0\r\n", false, {32, 80, 0, 0, Grigio, -1, -1, -1},
         "Syntax error in Alert Trigger: missing refresh time", true},
        {"\r\n", false, {32, 80, 0, 0, Grigio, -1, -1, -1},
         "Syntax error in Alert Trigger: missing refresh time", true},
        {"#REFRESH#=fast\r\n", false, {32, 80, 0, 0, Grigio, -1, -1, -1},
         "Syntax error in Alert Trigger: not numeric value for refresh time", true},
        // Written but empty, or "~", it is there and not a number.
        {"#REFRESH#=\r\n#FLAGS#=0\r\n", false, {32, 80, 0, 0, Grigio, -1, -1, -1},
         "Syntax error in Alert Trigger: not numeric value for refresh time", true},
        {"#REFRESH#=~\r\n", false, {32, 80, 0, 0, Grigio, -1, -1, -1},
         "Syntax error in Alert Trigger: not numeric value for refresh time", true},
        {"#REFRESH#=5\r\n#FLAGS#=99999999999\r\n", false, {32, 5, 0, 0, Grigio, -1, -1, -1},
         "Syntax error in Alert Trigger: not numeric value for alert flags", true},
        {"#REFRESH#=5\r\n#FLAGS#=512\r\n#BACK_COLOR#=1\r\n", false, {512, 5, 0, 0, Grigio, -1, -1, -1},
         noCd, true},
        {"#REFRESH#=5\r\n#FLAGS#=0\r\n#BACK_COLOR#=red\r\n", false, {0, 5, 0, 0, Grigio, -1, -1, -1},
         "Syntax error in Alert Trigger: not numeric value for background color", true},
        {"#REFRESH#=5\r\n#FLAGS#=0\r\n#BACK_COLOR#=1\r\n#END_PERFORM#=2\r\n", false,
         {0, 5, 0, 0, 1, -1, -1, -1}, "Syntax error in Alert Trigger: not numeric value for #stop_perform#",
         true},
        {"#REFRESH#=5\r\n#FLAGS#=0\r\n#BACK_COLOR#=1\r\n#STOP_PERFORM#=2\r\n#END_PERFORM#=~\r\n", false,
         {0, 5, 0, 0, 1, -1, 2, -1}, "Syntax error in Alert Trigger: not numeric value for #end_perform#",
         true},
        // The border's faults go to the log only; no border is carried over
        // from an earlier alert.
        {senzaMisura.c_str(), false, {256, 5, 9, 0, 255, 4, 3, -1},
         "ERROR in alert media: missing #BORDER_SIZE#= field", false},
        {senzaColore.c_str(), false, {256, 5, 0, 0, 255, 4, 3, -1},
         "ERROR in alert media: missing #BORDER_COLOR#= field", false},
    };
    // Each row starts from the same filled block and a cleared log. The log, error count and
    // UltimoErrore are reset so that one row's line cannot satisfy the next row's check.
    for (const CasoAlert& c : casi) {
        SCOPED_TRACE(c.sezione);
        // Even the failing rows expect defaults where no tag was read, never 77. So the parser
        // must reset every field before it reads any tag.
        BloccoAlert = BloccoAlertMedia{Lasciato, Lasciato, Lasciato, Lasciato, Lasciato, Lasciato, Lasciato, Lasciato};
        BufferLog.clear();
        NumErroriLog = 0;
        // A value the parser never writes shows whether a fault reached UltimoErrore. Border
        // faults must leave "previous" in place.
        UltimoErrore = "previous";
        EXPECT_EQ(LeggiSintassiAlert(c.sezione), c.esito);
        const BloccoAlertMedia& b = BloccoAlert;
        // Gathering the fields into one vector lets a single check report all eight when any one
        // differs.
        const std::vector<int32_t> letto{b.FlagAlert,      b.RefreshAlert,      b.ColoreBordo,     b.SpessoreBordo,
                                         b.ColoreSfondoAlert, b.MediaFineTempo, b.MediaInterruzione, b.CdInterruzione};
        const BloccoAlertMedia& a = c.atteso;
        const std::vector<int32_t> atteso{a.FlagAlert,      a.RefreshAlert,      a.ColoreBordo,     a.SpessoreBordo,
                                          a.ColoreSfondoAlert, a.MediaFineTempo, a.MediaInterruzione, a.CdInterruzione};
        EXPECT_EQ(letto, atteso);
        // There are three outcomes. Success means no error at all. A syntax fault is counted and
        // copied to UltimoErrore. A border fault leaves exactly one log line, and UltimoErrore is
        // untouched.
        if (c.esito) {
            NessunErrore();
        } else if (c.inUltimoErrore) {
            UnErrore(c.errore);
        } else {
            EXPECT_EQ(NumErroriLog, 1);
            EXPECT_EQ(Righe(), std::vector<std::string>{c.errore});
            EXPECT_EQ(UltimoErrore, "previous");
        }
    }
}

// No redraw interval comes from a refresh that is, or rounds to, 0 or less:
// its line is written, 80 is used, and the author's flags, colours,
// follow-up media, break CD and border are still read.
TEST_F(SintassiAlert, ARefreshOfZeroOrLessUsesEightyAndReadsOn) {
    // These flags, 768, ask for both the break CD and the border. So the check below also proves
    // those tags are read after the bad refresh.
    const std::string resto = "#FLAGS#=768\r\n#CD_BREAK#=12\r\n#BACK_COLOR#=255\r\n#STOP_PERFORM#=3\r\n"
                              "#END_PERFORM#=4\r\n#BORDER_COLOR#=65280\r\n#BORDER_SIZE#=3\r\n";
    // "0.4" rounds to 0. "-2147483648" is the lowest int32_t. Each value must give the same result
    // and the same log line, with the refresh text quoted as written.
    for (const char* refresh : {"0", "-5", "0.4", "-2147483648"}) {
        SCOPED_TRACE(refresh);
        BloccoAlert = BloccoAlertMedia{Lasciato, Lasciato, Lasciato, Lasciato, Lasciato, Lasciato, Lasciato, Lasciato};
        BufferLog.clear();
        NumErroriLog = 0;
        UltimoErrore = "previous";
        // A bad refresh is not a failure: the call still returns true.
        EXPECT_TRUE(LeggiSintassiAlert(std::string("#REFRESH#=") + refresh + "\r\n" + resto));
        const BloccoAlertMedia& b = BloccoAlert;
        EXPECT_EQ((std::vector<int32_t>{b.FlagAlert, b.RefreshAlert, b.ColoreBordo, b.SpessoreBordo,
                                        b.ColoreSfondoAlert, b.MediaFineTempo, b.MediaInterruzione,
                                        b.CdInterruzione}),
                  (std::vector<int32_t>{768, 80, 65280, 3, 255, 4, 3, 12}));
        // The line counts as one log error, yet UltimoErrore stays "previous".
        EXPECT_EQ(NumErroriLog, 1);
        EXPECT_EQ(Righe(), std::vector<std::string>{std::string(
                               "ERROR in Alert Trigger: refresh time must be greater than zero: ") + refresh +
                           ": used 80"});
        EXPECT_EQ(UltimoErrore, "previous");
    }
}

// One life bar row. The values are compared in the order of the field comment, then the image path
// on its own.
struct CasoLifeBar {
    const char* sezione;
    bool esito;
    std::vector<int32_t> valori;  // flags, d-time, blink, reduction, colour
    const char* immagine;
    const char* errore;
};

TEST_F(SintassiAlert, LifeBarSectionValuesDefaultsAndEachFaultWithItsLine) {
    // With flags 4129, "~" for the image is accepted. Flags 8192 with "~" fails with a missing bar
    // image, as in the last row.
    const char* tutti = "#BAR-COLOR#=65280\r\n#D-TIME#=30\r\n#FLAGS#=4129\r\n#PERC-BLINK#=20\r\n"
                        "#PERC-REDUCTION#=50\r\n#IMAGE#=~\r\n";
    // Lower case tags are read. A d-time of 2.5 becomes 2, halves to even, and "&HFF" gives a
    // colour of 255.
    const char* conImmagine = "#IMAGE#=barra.bmp\r\n#perc-reduction#=0\r\n#perc-blink#=0\r\n#flags#=8192\r\n"
                              "#d-time#=2.5\r\n#bar-color#=&HFF\r\n";
    const char* senzaImmagine = "#BAR-COLOR#=1\r\n#D-TIME#=2\r\n#FLAGS#=8192\r\n#PERC-BLINK#=3\r\n"
                                "#PERC-REDUCTION#=4\r\n#IMAGE#=~\r\n";
    // This is what an empty life bar section leaves. A failing row expects these defaults in every
    // field not yet read.
    const std::vector<int32_t> predefiniti{6409, 16, 10, 0, 200};
    // The failing rows show the reading order: bar colour, d-time, flags, blink, reduction, image.
    // Each fault keeps what came before it. With "#FLAGS#=x", for instance, the bar colour 1 and
    // d-time 2 stay, and the rest are defaults.
    const CasoLifeBar casi[] = {
        {"", true, predefiniti, "", ""},
        {tutti, true, {4129, 30, 20, 50, 65280}, "", ""},
        {conImmagine, true, {8192, 2, 0, 0, 255}, "barra.bmp", ""},
        {"#D-TIME#=3\r\n", false, predefiniti, "", "ERROR in Life-Bar effect of Alert Media: missing #bar-color#"},
        {"#BAR-COLOR#=1\r\n", false, {6409, 16, 10, 0, 1}, "",
         "ERROR in Life-Bar effect of Alert Media: missing #D-Time#"},
        {"#BAR-COLOR#=1\r\n#D-TIME#=2\r\n#FLAGS#=x\r\n", false, {6409, 2, 10, 0, 1}, "",
         "ERROR in Life-Bar effect of Alert Media: missing #flags#"},
        {"#BAR-COLOR#=1\r\n#D-TIME#=2\r\n#FLAGS#=0\r\n", false, {0, 2, 10, 0, 1}, "",
         "ERROR in Life-Bar effect of Alert Media: missing #perc-blink#"},
        {"#BAR-COLOR#=1\r\n#D-TIME#=2\r\n#FLAGS#=0\r\n#PERC-BLINK#=3\r\n", false, {0, 2, 3, 0, 1}, "",
         "ERROR in Life-Bar effect of Alert Media: missing #perc-reduction#"},
        {senzaImmagine, false, {8192, 2, 3, 4, 1}, "", "ERROR in Life-bar effect of alert media: missing Bar image"},
    };
    for (const CasoLifeBar& c : casi) {
        SCOPED_TRACE(c.sezione);
        // The parameters are filled with 1 and "old.bmp". The failing rows expect defaults and an
        // empty image, so the parser resets them before reading.
        LifeBarParametri = ParametriLifeBar{1, 1, 1, 1, 1, "old.bmp"};
        BufferLog.clear();
        NumErroriLog = 0;
        UltimoErrore = "previous";
        EXPECT_EQ(SintassiLifeBar(c.sezione), c.esito);
        const ParametriLifeBar& p = LifeBarParametri;
        EXPECT_EQ((std::vector<int32_t>{p.FlagLifeBar, p.DurataPiena, p.PercBlink, p.PercRiduzione, p.ColoreBarra}),
                  c.valori);
        EXPECT_EQ(p.ImmagineBarra, c.immagine);
        if (c.esito)
            NessunErrore();
        else
            UnErrore(c.errore);
    }
}

// The rectangle depends only on the life bar flags and the game's width and height. Even the two
// failing cases fill the rectangle and log it.
TEST_F(SintassiAlert, LifeBarPlaceOnStandardAndOtherScreensAndNoneOnATinyOne) {
    struct Caso {
        int32_t flag, x, y;
        bool esito;
        RettangoloBarra atteso;
    };
    const Caso casi[] = {
        {6409, 1024, 768, true, {21, 41, 262, 61}},
        {0x40, 800, 600, true, {598, 9, 787, 25}},
        {0x10, 640, 480, true, {480, 24, 631, 36}},
        {0x4, 640, 480, true, {6, 7, 157, 19}},
        {0x14, 1024, 768, true, {759, 13, 1000, 33}},
        {0, 1280, 1024, true, {26, 55, 327, 81}},
        {0x40, 1280, 1024, true, {949, 17, 1250, 44}},
        // The game's size not known yet, or too small for a frame round a fill.
        {0, 0, 0, false, {0, 0, 1, 1}},
        {0, 100, 50, false, {2, 3, 26, 5}},
    };
    for (const Caso& c : casi) {
        // Each row is traced by its flags and its screen size.
        SCOPED_TRACE(std::to_string(c.flag) + " " + std::to_string(c.x) + "x" + std::to_string(c.y));
        LifeBarParametri.FlagLifeBar = c.flag;
        // The log is switched on so that the rectangle line is written and can be searched for
        // below.
        LogAbilitato = true;
        TickUltimaScritturaLog = ClockTick();
        BufferLog.clear();
        NumErroriLog = 0;
        RettangoloBarra r;
        EXPECT_EQ(RettangoloLifeBar(c.x, c.y, r), c.esito);
        EXPECT_EQ(r, c.atteso);
        // A screen too small, or still 0 by 0, counts one log error. The placed cases count none.
        EXPECT_EQ(NumErroriLog, c.esito ? 0 : 1);
        const std::vector<std::string> righe = Righe();
        // At least two lines are expected whatever the outcome. The "Bar Rect" line must appear
        // among them, with the expected corners.
        ASSERT_GE(righe.size(), 2u);
        const std::string rett = "Bar Rect: " + std::to_string(c.atteso.Left) + "," + std::to_string(c.atteso.Top) +
                                 " - " + std::to_string(c.atteso.Right) + "," + std::to_string(c.atteso.Bottom);
        EXPECT_NE(std::find(righe.begin(), righe.end(), rett), righe.end());
    }
}

}  // namespace
