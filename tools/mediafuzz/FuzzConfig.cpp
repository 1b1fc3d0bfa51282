#include "tools/mediafuzz/FuzzConfig.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <random>

#include "core/ImageFormats.h"
#include "media/AlertSyntax.h"
#include "savegames/EquipCommands.h"
#include "tests/media/MovieFiles.h"
#include "tests/savegames/SavegameBytes.h"

namespace {

// What a tag's value stands for, which decides its odd values.
enum class Classe {
    Numero,  // a count or a size
    Tempo,   // seconds or milliseconds the media lasts: huge only where Escape ends it
    Flags,   // bits below the limit
    Rett,    // four thousandths joined by ':'
    Colore,
    File,
    Testo,
    Codice,   // a media code performed as nested media
    Codici,   // a list of media codes joined by ':'
    Comandi,  // command codes joined by ':'
    Formula,
    Allineamento,  // text-drawing bits
};

struct Tag {
    const char* nome;
    Classe classe;
    int32_t da = 0;
    int32_t a = 10;  // for Flags: the highest bit mask
    // A time of 0 or less that lasts for ever: where the player cannot end
    // it, the longest of its range instead.
    bool zeroPerSempre = false;
};

// Numbered sections inside a section ("IMAGE1", "IMAGE2", ...) and the tag
// of their count in the parent.
struct Figli {
    const char* prefisso;
    const char* conteggio;
    std::vector<Tag> tag;
    bool conTesto = false;  // a "<TEXT>" section of their own
};

struct Sezione {
    const char* nome;
    std::vector<Tag> tag;
    std::vector<Figli> figli;
};

struct Genere {
    const char* nome;
    int32_t typeFlags;
    bool escape;  // its performer ends at the player's Escape
    std::vector<Sezione> sezioni;
};

const std::vector<Tag> TagRecord = {
    {"COMMAND_TYPE", Classe::Numero, 0, 40}, {"PREVIOUS_OPERATOR", Classe::Numero, 0, 3},
    {"VALUE", Classe::Numero, -5, 300},      {"OFFSET", Classe::Numero, 0, 2000},
    {"OFFSET_SIZE", Classe::Numero, 0, 4},   {"OPERATION", Classe::Numero, 0, 10},
    {"SRC_ROOM", Classe::Numero, 0, 50},     {"TARGET_POS", Classe::Testo},
    {"ENABLED_MEDIA", Classe::Codice},       {"RESTORE_FLAGS", Classe::Flags, 0, 0xFF},
    {"EXTERN_BACKUP", Classe::File},         {"LAST_INPUT", Classe::Testo},
};
const Sezione SezioneEquipment = {"EQUIPMENT",
                                  {{"FLAGS", Classe::Flags, 0, 0xFF},
                                   {"MEDIA_TRUE", Classe::Codice},
                                   {"MEDIA_FALSE", Classe::Codice}},
                                  {{"RECORD", "TOT_RECORDS", TagRecord}}};
const Sezione SezioneCountDown = {"COUNTDOWN",
                                  {{"START_COUNTER", Classe::Tempo, 0, 4},
                                   {"END_COUNTER", Classe::Tempo, 0, 4},
                                   {"FLAGS", Classe::Flags, 0, 0x1F}},
                                  {}};
const Sezione SezioneTestoProgressivo = {
    "PROGR_TEXT",
    {{"FLAGS", Classe::Flags, 0, 0xFF}, {"TIME", Classe::Tempo, 0, 4}, {"START_COUNT", Classe::Numero, -3, 20}},
    {}};

// A picture sequence, under a fixed or a scrolling text alike.
const Sezione SezioneSequenza = {"SEQ_IMAGE",
                                 {{"FLAGS", Classe::Flags, 0, 0xFF}},
                                 {{"IMAGE",
                                   "TOT_IMAGES",
                                   {{"IMAGE", Classe::File},
                                    {"DURATE", Classe::Tempo, 0, 100},
                                    {"I_FLAGS", Classe::Flags, 0, 0xFF},
                                    {"BOUND", Classe::Rett}}}}};

const std::vector<Genere>& Generi() {
    static const std::vector<Genere> generi = {
        {"Alert",
         BitAlert,
         false,
         {{"ALERT",
           {{"REFRESH", Classe::Numero, 1, 100},
            {"FLAGS", Classe::Flags, 0, 0xFFF},
            {"CD_BREAK", Classe::Numero, 0, 20},
            {"BACK_COLOR", Classe::Colore},
            {"STOP_PERFORM", Classe::Codice},
            {"END_PERFORM", Classe::Codice},
            {"BORDER_COLOR", Classe::Colore},
            {"BORDER_SIZE", Classe::Numero, 0, 12},
            {"IMAGE", Classe::File}},
           {}},
          SezioneCountDown,
          {"LIFE_BAR",
           {{"BAR-COLOR", Classe::Colore},
            {"D-TIME", Classe::Tempo, 0, 4, true},
            {"FLAGS", Classe::Flags, 0, 0xFFF},
            {"PERC-BLINK", Classe::Numero, 0, 100},
            {"PERC-REDUCTION", Classe::Numero, 0, 100},
            {"IMAGE", Classe::File}},
           {}},
          SezioneTestoProgressivo}},
        {"Image_Fixed_Text", FixedText, true, {}},
        {"Image_Scroll_Text", ScrollText, true, {}},
        {"Image_Sequence_Fixed",
         int32_t{ImageSequence} | FixedText,
         true,
         {SezioneSequenza}},
        {"Image_Sequence_Scroll",
         int32_t{ImageSequence} | ScrollText,
         true,
         {SezioneSequenza}},
        {"Keyboard",
         BitKeyboard,
         false,
         {{"KEYBOARD", {{"CODE", Classe::Codice}, {"FLAGS", Classe::Flags, 0, 0xFF}, {"HOTKEY", Classe::Testo}}, {}}}},
        {"Email",
         BitEmail,
         false,
         {{"SEND_EMAIL", {{"SENDTO", Classe::Testo}, {"SUBJECT", Classe::Testo}, {"MINDATE", Classe::Testo}}, {}}}},
        {"Sensory", BitSensory, false, {{"SENSORY", {{"CODE", Classe::Codice}, {"FLAGS", Classe::Flags, 0, 0xFFFF}}, {}}}},
        {"Guardian", BitGuardian, false, {{"GUARDIAN", {{"FLAGS", Classe::Flags, 0, 0x3F}, {"CODE", Classe::Codice}}, {}}}},
        {"Equipment", BitEquipment, false, {SezioneEquipment}},
        {"Movie", BitMovie, true, {}},
        {"Splash_Screen",
         BitSplash,
         true,
         {{"SPLASH",
           {{"FLAGS", Classe::Flags, 0, 0xFFFFF},
            {"MODE", Classe::Flags, 0, 0x7F},
            {"CD_SOUND", Classe::Numero, 0, 20},
            {"END_TEXT_TIME", Classe::Tempo, 0, 4},
            {"MEDIA", Classe::Codice},
            {"TIME_OUT", Classe::Tempo, -1, 4},
            {"MAX_CHARS", Classe::Numero, 0, 20},
            {"BACK_COLOR", Classe::Colore},
            {"BOUND_WINDOW", Classe::Rett},
            {"LAST_INPUT", Classe::Testo}},
           {{"ANIMATION",
             "TOT_ANIMATIONS",
             {{"FLAGS", Classe::Flags, 0, 0xFFFF},
              {"FRAMES", Classe::Numero, 0, 40},
              {"SOUND_FRAMES", Classe::Numero, 0, 5},
              {"IMAGE", Classe::File},
              {"BACK_IMAGE", Classe::File},
              {"CYCLE_SECONDS", Classe::Tempo, 0, 4},
              {"ANIMATION_SECONDS", Classe::Tempo, 0, 4},
              {"DELAY_SPRITE_FRAMES", Classe::Numero, -1, 5},
              {"SPRITE_FRAMES", Classe::Numero, 0, 8},
              {"RECT_START", Classe::Rett},
              {"RECT_END", Classe::Rett},
              {"RECT_TARGET", Classe::Rett},
              {"TOT_CLIPS", Classe::Numero, 0, 3},
              {"CLIP1", Classe::Rett},
              {"CLIP2", Classe::Rett},
              {"START_X", Classe::Formula},
              {"START_Y", Classe::Formula},
              {"END_X", Classe::Formula},
              {"END_Y", Classe::Formula},
              {"NEW_FRAMES", Classe::Formula},
              {"NEW_SECONDS", Classe::Formula}}}}},
          SezioneTestoProgressivo}},
        {"Exec", BitExec, false, {}},
        {"Command",
         BitCommand,
         false,
         {{"COMMAND",
           {{"FLAGS", Classe::Flags, 0, 0x1F}, {"WAIT_SECONDS", Classe::Tempo, 0, 3}, {"COMMANDS", Classe::Comandi}},
           {}}}},
        {"CountDown", BitCountDown, true, {SezioneCountDown}},
        {"Comunicator",
         BitComunicator,
         true,
         {{"COMUNICATOR",
           {{"FLAGS", Classe::Flags, 0, 0xFF}, {"T-IMAGE", Classe::File}},
           {{"PERSON", "TOT_PERSONS", {{"NAME", Classe::Testo}, {"IMAGE", Classe::File}}},
            {"SECTION",
             "TOT_SECTIONS",
             {{"INDEX", Classe::Numero, 0, 3},
              {"FLAGS", Classe::Flags, 0, 0xFF},
              {"WAIT", Classe::Tempo, 0, 3},
              {"IMAGE", Classe::File}},
             true}}}}},
        {"Switch", BitSwitch, false, {{"SWITCH", {{"FLAGS", Classe::Flags, 0, 0x3FF}, {"CODES", Classe::Codici}}, {}}}},
        {"Check", BitCheck, false, {SezioneEquipment}},
        {"Action",
         BitAction,
         false,
         {{"ACTION",
           {{"FLAGS", Classe::Flags, 0, 0xFF},
            {"MEDIA_CODE", Classe::Codice},
            {"TOLLERANCE", Classe::Numero, 0, 100},
            {"M_POINTS", Classe::Numero, 0, 100},
            {"SCREENX", Classe::Numero, 0, 1600},
            {"SCREENY", Classe::Numero, 0, 1200},
            {"RESOLUTION", Classe::Testo},
            {"IMAGE", Classe::File},
            {"BOUND", Classe::Rett}},
           {}}}},
        {"Text_Menu",
         BitTextMenu,
         true,
         {{"TEXT_MENU",
           {{"ATTEMPTS", Classe::Numero, 0, 3},
            {"FLAGS", Classe::Flags, 0, 0xFF},
            {"FAILURE_MEDIA", Classe::Codice},
            {"MAX_CHARS", Classe::Numero, 0, 20}},
           {{"MENU", "TOT_MENU", {{"VALUE", Classe::Testo}, {"MEDIA_CODE", Classe::Codice}}}}}}},
        {"Graph_Menu",
         BitGraphMenu,
         true,
         {{"GRAPH_MENU",
           {{"FLAGS", Classe::Flags, 0, 0xFF},
            {"PEN_COLOR", Classe::Colore},
            {"PEN_SIZE", Classe::Numero, 0, 8},
            {"BLINK_DELAY", Classe::Tempo, 0, 500},
            {"COLUMNS", Classe::Numero, 0, 4},
            {"S_MENU", Classe::Numero, 0, 4}},
           {{"MENU", "TOT_MENU", {{"BOUND", Classe::Rett}, {"HOTKEY", Classe::Testo}, {"MEDIA_CODE", Classe::Codice}}}}}}},
    };
    return generi;
}

// Numbers an author gets wrong: each odd value as often as a plain one.
const char* const NumeriStrani[] = {"0", "-1", "-2147483648", "2147483647", "4294967296", "99999999999999999999",
                                    "abc", "~", "", "1.5", "-0", "0x10", "&H7FFFFFFF", "1e9", " 7 ", "--3"};
// The edges of the ranges a number is read into.
constexpr int32_t BordiInteri[] = {0,      1,      -1,     2,      255,         256,          -256,
                                   32767,  32768,  -32768, -32769, 65535,       65536,        -65536,
                                   16777215, 16777216, 2147483646, 2147483647, -2147483647, INT32_MIN};
const char* const BordiTesto[] = {"32767", "32768", "-32768", "-32769", "65535", "65536", "-65536",
                                  "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295",
                                  "4294967296", "1", "0", "-1"};
// Seconds a media may last where the player cannot end it: on the real
// clock they are real seconds, which the run waits through. On the manual
// clock less than the minute the run gives a media that was running when
// the player stepped in (LimitiFuzz::TempoDopo), since it may have started
// just before.
constexpr int32_t DurataMassima = 55;
constexpr int32_t DurataMassimaReale = 20;

// A value that holds a media for longer than the player waits: also a
// negative one, which a countdown counts from or to.
bool Lungo(const std::string& v, int32_t massimo) {
    static const char* const grandi[] = {"99999999999999999999", "&H7FFFFFFF", "1e9"};
    if (std::find(std::begin(grandi), std::end(grandi), v) != std::end(grandi)) return true;
    char* resto = nullptr;
    const long long n = std::strtoll(v.c_str(), &resto, 10);
    return std::llabs(n) > massimo;
}
const char* const TestiStrani[] = {"", "~", "#PROMPT#", "#COUNTER#", "a:b:c", "ÀÉÎ漢字", "<TEXT>", "#", "\t"};
const char* const FileCaso[] = {"rosso.bmp", "verde.bmp", "nessuno.bmp", "rotto.bmp", "suono.wav", "", "~",
                                "..\\..\\fuori.bmp", "cartella\\", "rosso.bmp:verde.bmp"};

class Generatore {
public:
    Generatore(uint32_t seme, uint32_t indice)
        : rng_(seme * 1000003u + indice * 7919u + 17u), altro_(seme * 999983u + indice * 104729u + 31u),
          lento_(seme * 2654435761u + indice * 40503u + 7u), strade_(seme * 2246822519u + indice * 3266489917u + 11u),
          disturbi_(seme * 3266489917u + indice * 668265263u + 13u),
          sessione_(seme * 374761393u + indice * 2246822519u + 19u) {}

    CasoFuzz Caso(uint32_t seme, uint32_t indice) {
        CasoFuzz caso;
        caso.Seme = seme;
        caso.Indice = indice;
        caso.Hook = Moneta(4);
        caso.OrologioReale = Moneta(6);
        caso.Pacchetto = Moneta(4);
        reale_ = caso.OrologioReale;
        // One real-clock case in two on a slow machine, where every pass
        // of a loop works long: a loop that rests only what is left of its
        // pace then keeps the processor. Drawn from a stream of its own, so
        // that the cases of the seeds run before stay as they were.
        const uint32_t lento = std::uniform_int_distribution<uint32_t>(0, 5)(lento_);
        // The work follows every read, and a pass may read the clock a few
        // times: beyond some 12 ms a read even a loop that rests half its
        // step's work would seem to spin.
        if (caso.OrologioReale && lento < 3) caso.Lento = lento == 0 ? 4 : lento == 1 ? 8 : 12;
        const int32_t numero = Tra(1, 4);
        for (int32_t codice = 1; codice <= numero; ++codice) caso.Media.push_back(Media(codice, numero));
        for (int32_t codice = 1; codice <= numero; ++codice) caso.Ordine.push_back(codice);
        if (Moneta(4)) caso.Ordine.push_back(Tra(1, numero));
        Strade(caso);
        Disturbi(caso);
        FineSessione(caso);
        return caso;
    }

private:
    int32_t Tra(int32_t da, int32_t a) { return std::uniform_int_distribution<int32_t>(da, a)(rng_); }
    // True one time in <n>.
    bool Moneta(int32_t n) { return Tra(1, n) == 1; }
    template <typename T, size_t N>
    const T& Uno(const T (&voci)[N]) {
        return voci[static_cast<size_t>(Tra(0, static_cast<int32_t>(N) - 1))];
    }

    std::string Numero(int32_t da, int32_t a) {
        switch (Tra(0, 5)) {
        case 0:
        case 1: return Uno(NumeriStrani);
        case 2: return Uno(BordiTesto);
        default: return std::to_string(Tra(da, a));
        }
    }
    // A time that is long only where the player's Escape ends it.
    std::string Tempo(int32_t da, int32_t a) {
        const int32_t scelta = Tra(0, 5);
        if (scelta <= 2) {
            const std::string v = scelta == 2 ? Uno(BordiTesto) : Uno(NumeriStrani);
            if (!Lungo(v, Massimo()) || escape_) return v;
        }
        return std::to_string(Tra(std::min(da, -1), a));
    }
    // A record field: its usual range, or an edge; a long one only where
    // <lunghi> (the player ends it, or the performer bounds it).
    int32_t Intero(int32_t da, int32_t a, bool lunghi = true) {
        if (!Moneta(4)) return Tra(da, a);
        const int32_t v = Uno(BordiInteri);
        return v > Massimo() && !lunghi ? -v : v;
    }
    int32_t Massimo() const { return reale_ ? DurataMassimaReale : DurataMassima; }
    std::string Flags(int32_t maschera) {
        if (Moneta(4)) return Uno(NumeriStrani);
        if (Moneta(6)) return std::to_string(maschera);
        return std::to_string(static_cast<int32_t>(std::uniform_int_distribution<uint32_t>(0, 0xFFFFFFFFu)(rng_)) &
                              maschera);
    }
    std::string UnRett() {
        if (Moneta(5)) {
            static const char* const strani[] = {"", "1:2:3", "a:b:c:d", "0:0:0:0", "1000:1000:0:0",
                                                 "-500:-500:2000:2000", "0:0:2147483647:2147483647", "1:2:3:4:5"};
            return Uno(strani);
        }
        std::string r;
        for (int i = 0; i < 4; ++i) r += (i ? ":" : "") + std::to_string(Tra(0, 1000));
        return r;
    }
    // A code of the case: any trigger, an earlier one or itself too, so
    // that menus, alerts and switches lead round in cycles; or one that is
    // not there.
    std::string UnCodice() {
        switch (Tra(0, 5)) {
        case 0: return "-1";
        case 1: return Moneta(2) ? Uno(NumeriStrani) : Uno(BordiTesto);
        case 2: return "777";
        case 3: return std::to_string(codice_);
        default: return std::to_string(Tra(1, totale_));
        }
    }
    std::string Codici() {
        if (Moneta(6)) return Uno(TestiStrani);
        std::string lista;
        const int32_t n = Tra(1, 4);
        for (int32_t i = 0; i < n; ++i) lista += (i ? ":" : "") + UnCodice();
        return lista;
    }
    std::string Comandi() {
        if (Moneta(5)) return Uno(NumeriStrani);
        std::string lista;
        const int32_t n = Tra(1, 3);
        for (int32_t i = 0; i < n; ++i) lista += (i ? ":" : "") + std::to_string(Tra(0, 40));
        return lista;
    }
    std::string Formula() {
        static const char* const formule[] = {"", "~", "100", "x+1", "1/0", "(((", "999999999*999999999", "-5",
                                              "A1", "[V1]+2"};
        return Uno(formule);
    }

    std::string Valore(const Tag& t) {
        switch (t.classe) {
        case Classe::Numero: return Numero(t.da, t.a);
        case Classe::Tempo: {
            const std::string v = Tempo(t.da, t.a);
            char* fine = nullptr;
            const long long n = std::strtoll(v.c_str(), &fine, 10);
            if (t.zeroPerSempre && !escape_ && fine != v.c_str() && n <= 0) return std::to_string(t.a);
            return v;
        }
        case Classe::Flags: return Flags(t.a);
        case Classe::Rett: return UnRett();
        case Classe::Colore: return Moneta(3) ? Uno(NumeriStrani) : std::to_string(Tra(0, 0xFFFFFF));
        case Classe::File: return Uno(FileCaso);
        case Classe::Testo: return Moneta(2) ? Uno(TestiStrani) : "Abc 12";
        case Classe::Codice: return UnCodice();
        case Classe::Codici: return Codici();
        case Classe::Comandi: return Comandi();
        case Classe::Formula: return Formula();
        case Classe::Allineamento: {
            const std::string v = Numero(t.da, t.a);
            return UnAllineamento() ? std::to_string(allineamento_) : v;
        }
        }
        return {};
    }

    // The tags in a shuffled order, some left out, some twice.
    std::string Tags(const std::vector<Tag>& tags) {
        std::vector<const Tag*> scelti;
        for (const Tag& t : tags) {
            if (Moneta(8)) continue;
            scelti.push_back(&t);
            if (Moneta(20)) scelti.push_back(&t);
        }
        if (Moneta(3)) std::shuffle(scelti.begin(), scelti.end(), rng_);
        std::string testo;
        for (const Tag* t : scelti) testo += "#" + std::string(t->nome) + "#=" + Valore(*t) + "\r\n";
        return testo;
    }

    std::string UnaSezione(const Sezione& s) {
        std::string testo = "<" + std::string(s.nome) + ">\r\n" + Tags(s.tag);
        for (const Figli& f : s.figli) {
            const int32_t veri = Tra(0, 3);
            // The count says how many there are, or lies.
            const std::string conteggio = Moneta(3) ? Numero(0, 5) : std::to_string(veri);
            if (!Moneta(8)) testo += "#" + std::string(f.conteggio) + "#=" + conteggio + "\r\n";
            for (int32_t n = 1; n <= veri; ++n) {
                const std::string nome = f.prefisso + std::to_string(n);
                testo += "<" + nome + ">\r\n" + Tags(f.tag);
                if (f.conTesto) testo += "<TEXT>" + Testo() + "<END_TEXT>\r\n";
                if (!Moneta(10)) testo += "<END_" + nome + ">\r\n";
            }
        }
        if (!Moneta(10)) testo += "<END_" + std::string(s.nome) + ">\r\n";
        return testo;
    }

    std::string Testo() {
        static const char* const parole[] = {"Lara", "WWW", "mm", "#COUNTER#", "#PROMPT#", "\r\n", "ÀÉ", "",
                                             "la la la la la la la la la la la la la la la la la la"};
        std::string testo;
        const int32_t n = Tra(0, 6);
        for (int32_t i = 0; i < n; ++i) testo += std::string(Uno(parole)) + " ";
        return testo;
    }

    std::string Formattazione() {
        static const std::vector<Tag> tag = {
            {"COLOR", Classe::Colore},         {"ALIGN", Classe::Allineamento, 0, 2},
            {"CHAR_ROW", Classe::Numero, 0, 60}, {"BOUND_RECT", Classe::Rett},
            {"EFFECT", Classe::Numero, 0, 5},    {"DELAY_MICROS", Classe::Tempo, 0, 2000},
            {"FLAGS", Classe::Flags, 0, 0xFF},   {"FONT", Classe::Numero, 0, 3}};
        return "<FORMATTING>\r\n" + Tags(tag) + "<END_FORMATTING>\r\n";
    }

    // Of a kind drawn here, or of <genere>.
    MediaTrigger Media(int32_t codice, int32_t totale, const Genere* genere = nullptr) {
        codice_ = codice;
        totale_ = totale;
        const Genere& g =
            genere ? *genere : Generi()[static_cast<size_t>(Tra(0, static_cast<int32_t>(Generi().size()) - 1))];
        MediaTrigger m;
        m.MediaCode = codice;
        m.Level = Moneta(4) ? Intero(-1, 5) : QualsiasiLivello;
        m.TriggerCd = Moneta(2) ? TriggerCdNessuno : Intero(0, 30);
        static constexpr int32_t presentazione[] = {BackgroundImage, BackgroundSound, ScrollText, FixedText};
        m.TypeFlags = g.typeFlags;
        for (const int32_t bit : presentazione)
            if (Moneta(4)) m.TypeFlags |= bit;
        // Only bits that leave the kind as it is.
        if (TipoMediaDaFlags(m.TypeFlags) != TipoMediaDaFlags(g.typeFlags)) m.TypeFlags = g.typeFlags;
        static constexpr int32_t opzioni[] = {HideProgram,   SoundFromCd,      FadeOutSound,    WaitProgramEnd,
                                              WaitAfterMovie, EscapeBreaks,    LoopSound,       WhileCdSounds,
                                              RequiresAction, SaveGameFirst,   AbortGameOnFailure, WaitGameStop};
        for (const int32_t bit : opzioni)
            if (Moneta(5)) m.Options |= bit;
        escape_ = g.escape && (m.Options & EscapeBreaks) != 0;

        m.MediaFile = g.typeFlags == BitExec ? (Moneta(3) ? "nessuno.exe" : "prog.exe")
                      : g.typeFlags == BitMovie ? (Moneta(2) ? "nessuno.avi" : "rotto.avi")
                                                : Uno(FileCaso);
        m.SoundFile = Moneta(2) ? "" : Uno(FileCaso);
        m.SoundCd = Intero(-1, 30);
        m.Repeat = Intero(-1, 3, escape_);
        m.BackColor = Intero(0, 0xFFFFFF);
        m.FadeTime = Intero(-1, 3, escape_);
        // The wait after a movie is bounded by its performer: long on the
        // manual clock, where it costs no real time.
        m.EndWait = Intero(-1, 3, escape_ || (g.typeFlags == BitMovie && !reale_));
        // The delay before a media is a wait the author asked for, which
        // nothing ends before its time: never long.
        m.DelaySeconds = Moneta(4) ? Intero(-2, 2, false) : 0;
        m.Duration = ValoreTempo();

        TextFormat& f = m.Formato;
        f.Color = Intero(0, 0xFFFFFF);
        f.Align = Intero(-1, 3);
        if (UnAllineamento()) f.Align = allineamento_;
        f.CharRow = Moneta(4) ? Intero(-5, 200) : Tra(10, 40);
        f.BoundRect = {Tra(0, 500), Tra(0, 500), Tra(400, 1000), Tra(400, 1000)};
        if (Moneta(6)) f.BoundRect = {Tra(-2000, 2000), Tra(-2000, 2000), Tra(-2000, 2000), Tra(-2000, 2000)};
        if (Moneta(10)) f.BoundRect = {Intero(0, 0), Intero(0, 0), Intero(0, 0), Intero(0, 0)};
        f.Effect = Intero(0, 5);
        f.ScrollStep = Moneta(4) ? Intero(-5, 0) : Tra(1, 200);
        f.ScrollDelay = escape_ && Moneta(4) ? Tra(1, 100000) : Intero(-2, 20, escape_);
        f.DelayMicros = escape_ && Moneta(4) ? Tra(1, 100000000) : Intero(-2, 20000, escape_);
        f.Flags = Intero(0, 0xFF);
        f.Font = Intero(-1, 3);

        std::string testo = "<TEXT>" + Testo() + "<END_TEXT>\r\n";
        if (Moneta(3)) testo += Formattazione();
        if (Moneta(8)) testo = Uno(TestiStrani);
        m.Text = testo;
        for (const Sezione& s : g.sezioni)
            if (!Moneta(6)) m.Syntax += UnaSezione(s);
        if (Moneta(12)) m.Syntax = Uno(TestiStrani);
        return m;
    }

    int32_t ValoreTempo() {
        if (escape_ && Moneta(4)) return Moneta(2) ? 0x7FFFFFFF : Tra(1000, 100000);
        return Intero(-2, 3, escape_);
    }

    // Align holds text-drawing bits: one time in three any of them, below
    // the highest the system defines or over all 32, into allineamento_.
    // Drawn from a stream of their own, so that the cases of the seeds run
    // before stay as they were.
    bool UnAllineamento() {
        const uint32_t bit = std::uniform_int_distribution<uint32_t>(0, 0xFFFFFFFFu)(altro_);
        const uint32_t scelta = std::uniform_int_distribution<uint32_t>(0, 5)(altro_);
        if (scelta >= 2) return false;
        allineamento_ = static_cast<int32_t>(scelta == 0 ? bit & 0x3FFFFFu : bit);
        return true;
    }

    // The section <nome> of the syntax in place of the one there, or first.
    static void Sostituisci(std::string& sintassi, const std::string& nome, const std::string& sezione) {
        const size_t da = sintassi.find("<" + nome + ">");
        const size_t a = sintassi.find("<END_" + nome + ">");
        if (da != std::string::npos && a != std::string::npos && a > da) {
            const size_t fine = sintassi.find("\r\n", a);
            sintassi.erase(da, (fine == std::string::npos ? sintassi.size() : fine + 2) - da);
            sintassi.insert(da, sezione);
        } else {
            sintassi = sezione + sintassi;
        }
    }
    static void Rimpiazza(std::string& testo, const std::string& da, const std::string& a) {
        for (size_t i = testo.find(da); i != std::string::npos; i = testo.find(da, i + a.size()))
            testo.replace(i, da.size(), a);
    }

    // A case's savegames and the media after its own: drawn last, from a
    // stream of their own, so that the cases of the seeds run before keep
    // every media and value they had. They end at once into a follow-up of
    // themselves or round the case, or take values the media before never
    // reach.
    void Strade(CasoFuzz& caso) {
        std::swap(rng_, strade_);
        caso.Savegame = Moneta(2) ? 0 : Tra(1, 2);
        const int32_t vecchi = static_cast<int32_t>(caso.Media.size());
        const int32_t nuovi = Tra(0, 2);
        const int32_t totale = vecchi + nuovi;
        for (int32_t codice = vecchi + 1; codice <= totale; ++codice) {
            static const char* const generi[] = {"Alert", "Alert", "Check", "Movie", "Equipment", ""};
            const std::string nome = Uno(generi);
            const Genere* genere = nullptr;
            for (const Genere& g : Generi())
                if (nome == g.nome) genere = &g;
            MediaTrigger m = Media(codice, totale, genere);
            // Itself, or the other new one, which may lead back to it, or a
            // media before them.
            const auto seguito = [&] {
                if (Moneta(2)) return codice;
                if (nuovi == 2) return codice == totale ? totale - 1 : totale;
                return Tra(1, totale);
            };
            const int32_t tipo = TipoMediaDaFlags(m.TypeFlags);
            if (tipo == TipoAlert && !Moneta(4)) StradaAlert(m, caso, seguito());
            if (tipo == TipoCheck && !Moneta(4)) RamoCheck(m, seguito(), seguito());
            if (tipo == TipoMovie && !Moneta(3)) {
                // A movie that plays, whose wait after it is waited.
                m.MediaFile = "film.avi";
                m.EndWait = Tra(0, 3);
                if (Moneta(2)) m.Options |= WaitAfterMovie;
                // Its plays are the device's real time, no wait on the
                // manual clock: there a long Repeat would last until the
                // player's Escape, past the run's bound for a spin.
                if (!caso.OrologioReale) m.Repeat = std::clamp(m.Repeat, -1, 3);
            }
            static constexpr int32_t opzioni[] = {Disabled, InitiallyDisabled, AntiTrigger, NoScreenCapture};
            for (const int32_t bit : opzioni)
                if (Moneta(6)) m.Options |= bit;
            if (Moneta(4) && TipoMediaDaFlags(m.TypeFlags | ScreenCapture) == tipo) m.TypeFlags |= ScreenCapture;
            // Equipment operations past 10: set, clear a bit, assign.
            for (size_t i = m.Syntax.find("#OPERATION#="); i != std::string::npos;
                 i = m.Syntax.find("#OPERATION#=", i + 1)) {
                if (Moneta(2)) continue;
                const size_t fine = m.Syntax.find("\r\n", i);
                const size_t valore = i + 12;
                m.Syntax.replace(valore, (fine == std::string::npos ? m.Syntax.size() : fine) - valore,
                                 std::to_string(Tra(OpSetBit, OpAssign)));
            }
            // Pictures the platform decodes that are no bitmap.
            if (!Moneta(3)) {
                Rimpiazza(m.MediaFile, "rosso.bmp", "rosso.jpg");
                Rimpiazza(m.Syntax, "rosso.bmp", "rosso.jpg");
            }
            if (!Moneta(3)) {
                Rimpiazza(m.MediaFile, "verde.bmp", "verde.gif");
                Rimpiazza(m.Syntax, "verde.bmp", "verde.gif");
            }
            caso.Media.push_back(m);
            caso.Ordine.push_back(codice);
        }
        std::swap(rng_, strade_);
    }

    // What another program or the system does while the media run: one
    // case in three, each way as often.
    void Disturbi(CasoFuzz& caso) {
        std::swap(rng_, disturbi_);
        const int32_t scelta = Tra(0, 11);
        const int32_t codice = static_cast<int32_t>(caso.Media.size()) + 1;
        using D = CasoFuzz::Disturbo;
        if (scelta == 0) {
            // An exec media that waits for a program that outlives the game.
            caso.Intervento = D::GiocoFinisce;
            MediaTrigger m;
            m.MediaCode = codice;
            m.Level = QualsiasiLivello;
            m.TriggerCd = TriggerCdNessuno;
            m.TypeFlags = BitExec;
            m.Options = WaitProgramEnd | (Moneta(2) ? HideProgram : 0);
            m.MediaFile = "prog.exe";
            caso.Media.push_back(m);
            caso.Ordine.push_back(codice);
            caso.DoveIntervento = caso.Ordine.size() - 1;
        } else if (scelta == 1 || (caso.OrologioReale && scelta >= 4 && scelta <= 6)) {
            // On the real clock, where the write's waits for a held file
            // last as long as the scanner's hold, more often.
            // A media that changes a byte of the newest savegame, held by a
            // scanner for less or more than the write waits for a slot.
            caso.Intervento = D::Scanner;
            caso.Savegame = Tra(1, 2);
            caso.Presa = static_cast<uint32_t>(Moneta(4) ? Tra(2000, 6000) : Tra(20, 800));
            caso.Bersaglio = Moneta(2);
            MediaTrigger m;
            m.MediaCode = codice;
            m.Level = QualsiasiLivello;
            m.TriggerCd = TriggerCdNessuno;
            m.TypeFlags = BitEquipment;
            m.Syntax = "<EQUIPMENT>\r\n#FLAGS#=" + std::to_string(StoreResults) + "\r\n#MEDIA_TRUE#=-1\r\n#MEDIA_FALSE#=-1\r\n#TOT_RECORDS#=1\r\n<RECORD1>\r\n#COMMAND_TYPE#=0\r\n"
                       "#PREVIOUS_OPERATOR#=0\r\n#OFFSET#=" + std::to_string(Tra(100, 400)) +
                       "\r\n#OFFSET_SIZE#=1\r\n#OPERATION#=" + std::to_string(OpSetTo) + "\r\n#VALUE#=" +
                       std::to_string(Tra(1, 200)) + "\r\n<END_RECORD1>\r\n<END_EQUIPMENT>\r\n";
            caso.Media.push_back(m);
            caso.Ordine.push_back(codice);
            caso.DoveIntervento = caso.Ordine.size() - 1;
        } else if (scelta == 2 && caso.Hook) {
            caso.Intervento = D::FineThreadHook;
            caso.DoveIntervento = static_cast<size_t>(Tra(0, static_cast<int32_t>(caso.Ordine.size()) - 1));
        } else if (scelta == 3) {
            caso.Intervento = D::Chiusura;
            caso.Messaggio = Moneta(2) ? WM_CLOSE : WM_QUERYENDSESSION;
            caso.AllaCover = Moneta(2);
            caso.DoveIntervento = static_cast<size_t>(Tra(0, static_cast<int32_t>(caso.Ordine.size()) - 1));
        }
        if (Moneta(4)) {
            // And a command media that sends two taps of the right arrow.
            caso.StalloMacro = static_cast<uint32_t>(Tra(30, 300));
            MediaTrigger m;
            m.MediaCode = static_cast<int32_t>(caso.Media.size()) + 1;
            m.Level = QualsiasiLivello;
            m.TriggerCd = TriggerCdNessuno;
            m.TypeFlags = BitCommand;
            m.Syntax = "<COMMAND>\r\n#FLAGS#=2\r\n#WAIT_SECONDS#=0\r\n#COMMANDS#=&H40001:&H40001\r\n<END_COMMAND>\r\n";
            caso.Media.push_back(m);
            caso.Ordine.push_back(m.MediaCode);
        }
        std::swap(rng_, disturbi_);
    }

    // The session's end, in one case in five of those that nothing else
    // disturbs: from a stream of its own, so that every other case stays as
    // it was.
    void FineSessione(CasoFuzz& caso) {
        std::swap(rng_, sessione_);
        if (caso.Intervento == CasoFuzz::Disturbo::Nessuno && Moneta(5)) {
            caso.Intervento = CasoFuzz::Disturbo::FineSessione;
            const int32_t dove = Tra(0, 2);
            caso.AllaCover = dove == 1;
            caso.AllaFinestraMedia = dove == 2;
            // Mostly at once, as the system sends it; else while the run's
            // end may already run.
            caso.RitardoFine = Moneta(3) ? static_cast<uint32_t>(Tra(1, 1500)) : 0;
            caso.Savegame = std::max(caso.Savegame, Tra(1, 2));
            caso.DoveIntervento = static_cast<size_t>(Tra(0, static_cast<int32_t>(caso.Ordine.size()) - 1));
            // At the media's start a third of the time, else in the middle
            // of it: drawn last, so that the draws above stay as they were.
            caso.RiposoFine = Moneta(3) ? 1u : static_cast<uint32_t>(Tra(2, 30));
        }
        std::swap(rng_, sessione_);
    }

    // An alert that ends at once into a follow-up: interrupted at its first
    // look (the track it follows is silent, or its break track plays), with
    // no time left, or a cover that ignores the game.
    void StradaAlert(MediaTrigger& m, const CasoFuzz& caso, int32_t seguito) {
        int32_t flags = Tra(0, 1) * BeepSecondi;
        std::string extra;
        int32_t stop = Moneta(3) ? -1 : seguito, fine = Moneta(3) ? -1 : seguito;
        m.Options &= ~WhileCdSounds;
        m.Duration = Tra(0, 2);
        std::string sezioni;
        switch (Tra(0, 3)) {
        case 0:
            m.Options |= WhileCdSounds;
            m.TriggerCd = TracciaSuonata + Tra(1, 5);
            stop = seguito;
            break;
        case 1:
            flags |= ConCdBreak;
            extra = "#CD_BREAK#=" + std::to_string(TracciaSuonata) + "\r\n";
            stop = seguito;
            break;
        case 2:
            m.Duration = 0;
            fine = seguito;
            if (Moneta(2)) {
                // A countdown already at its end.
                flags |= ConCountDown;
                const int32_t n = Tra(-3, 3);
                sezioni = "<COUNTDOWN>\r\n#START_COUNTER#=" + std::to_string(n) + "\r\n#END_COUNTER#=" +
                          std::to_string(n) + "\r\n#FLAGS#=0\r\n<END_COUNTDOWN>\r\n";
            }
            break;
        default:
            // Over a windowed game the alert is a cover.
            flags |= IgnoraGioco;
            // On the real clock each round waits its time out.
            m.Duration = caso.OrologioReale ? 0 : Tra(0, 1);
            fine = caso.Indice % 2 == 0 || Moneta(2) ? m.MediaCode : seguito;
            break;
        }
        Sostituisci(m.Syntax, "ALERT",
                    "<ALERT>\r\n#REFRESH#=" + std::to_string(Tra(1, 100)) + "\r\n#FLAGS#=" + std::to_string(flags) +
                        "\r\n" + extra + "#BACK_COLOR#=0\r\n#STOP_PERFORM#=" + std::to_string(stop) +
                        "\r\n#END_PERFORM#=" + std::to_string(fine) + "\r\n<END_ALERT>\r\n");
        if (!sezioni.empty()) Sostituisci(m.Syntax, "COUNTDOWN", sezioni);
    }

    // A check that reads no savegame and takes a branch: an empty list is
    // False, a media's state True or False.
    void RamoCheck(MediaTrigger& m, int32_t vero, int32_t falso) {
        std::string record;
        const int32_t n = Tra(0, 1);
        if (n == 1)
            record = "<RECORD1>\r\n#COMMAND_TYPE#=" + std::to_string(IsMediaEnabled) +
                     "\r\n#PREVIOUS_OPERATOR#=0\r\n#ENABLED_MEDIA#=" + std::to_string(Tra(1, totale_)) +
                     "\r\n<END_RECORD1>\r\n";
        const int32_t flags = EquipSenzaSalvataggio | (Moneta(3) ? ContinueAlways : 0);
        Sostituisci(m.Syntax, "EQUIPMENT",
                    "<EQUIPMENT>\r\n#FLAGS#=" + std::to_string(flags) + "\r\n#MEDIA_TRUE#=" + std::to_string(vero) +
                        "\r\n#MEDIA_FALSE#=" + std::to_string(falso) + "\r\n#TOT_RECORDS#=" + std::to_string(n) +
                        "\r\n" + record + "<END_EQUIPMENT>\r\n");
    }

    std::mt19937 rng_;
    std::mt19937 altro_;
    std::mt19937 lento_;
    std::mt19937 strade_;
    std::mt19937 disturbi_;
    std::mt19937 sessione_;
    int32_t allineamento_ = 0;
    int32_t codice_ = 0;
    int32_t totale_ = 0;
    bool escape_ = false;
    bool reale_ = false;
};

std::string Tinta(int32_t larghezza, int32_t altezza, uint8_t r, uint8_t g, uint8_t b) {
    std::string pixel;
    for (int32_t i = 0; i < larghezza * altezza; ++i) pixel += {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
    return ComponiBmp24(larghezza, altezza, pixel);
}

}  // namespace

std::string Silenzio() {
    auto u32 = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    auto u16 = [](uint16_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
    const std::string dati(8000, static_cast<char>(0x80));
    return "RIFF" + u32(36 + static_cast<uint32_t>(dati.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
           u32(8000) + u32(8000) + u16(1) + u16(8) + "data" + u32(static_cast<uint32_t>(dati.size())) + dati;
}

std::string SavegameFuzz(int32_t numero) {
    std::string s = mano::ConLaraENemico();
    // Counted from 1: the program takes a savegame numbered 0 for none.
    const std::string gioco = mano::SavegameGioco("Fuzz " + std::to_string(numero), numero + 1, 1, 0);
    s.replace(0, 90, gioco.substr(0, 90));
    s[487] = gioco[487];
    mano::Chiudi(s);
    return s;
}

CasoFuzz GeneraCasoFuzz(uint32_t seme, uint32_t indice) { return Generatore(seme, indice).Caso(seme, indice); }

std::vector<FileFuzz> FileDeiCasi(const std::string& programma) {
    return {{"rosso.bmp", Tinta(64, 48, 200, 0, 0)},
            {"verde.bmp", Tinta(256, 64, 0, 150, 0)},
            {"rotto.bmp", "BM\x10\0\0\0garbage"},
            {"rotto.avi", "RIFF\x04\0\0\0AVI "},
            // A second of two colours, which the movie player plays.
            {"film.avi", filmati::AviDueColori(RGB(200, 0, 0), RGB(0, 150, 0), 0.5)},
            // One red pixel.
            {"verde.gif", std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\x00\x00\x00\x00\x00\x2C\x00\x00"
                                      "\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B",
                                      35)},
            {"suono.wav", Silenzio()},
            {"prog.exe", programma}};
}

std::string DescriviModo(const CasoFuzz& caso) {
    std::string modo = caso.Indice % 2 == 0 ? "windowed game" : "full-screen game";
    if (caso.Hook) modo += ", keyboard hook installed";
    modo += caso.OrologioReale ? ", real clock" : ", manual clock";
    if (caso.Lento) modo += ", slow machine (" + std::to_string(caso.Lento) + " ms of work a read of the clock)";
    if (caso.Pacchetto) modo += ", files in media.mpf";
    if (caso.Savegame) modo += ", " + std::to_string(caso.Savegame) + " savegames in the folder";
    if (caso.StalloMacro) modo += ", stalls of " + std::to_string(caso.StalloMacro) + " ms before a macro's keys";
    using D = CasoFuzz::Disturbo;
    const std::string dove = " in performance " + std::to_string(caso.DoveIntervento + 1);
    if (caso.Intervento == D::GiocoFinisce) modo += ", the game ends while the exec media waits for its program";
    if (caso.Intervento == D::Scanner)
        modo += std::string(", a scanner holds the first temporary name") + (caso.Bersaglio ? " and the savegame " : " ") +
                std::to_string(caso.Presa) + " ms";
    if (caso.Intervento == D::FineThreadHook) modo += ", the keyboard hook's thread quits" + dove;
    if (caso.Intervento == D::Chiusura)
        modo += std::string(", ") + (caso.Messaggio == WM_CLOSE ? "WM_CLOSE" : "WM_QUERYENDSESSION") + " sent to the " +
                (caso.AllaCover ? "cover" : "main window") + dove;
    if (caso.Intervento == D::FineSessione)
        modo += std::string(", the session ends (WM_QUERYENDSESSION, then WM_ENDSESSION ") +
                std::to_string(caso.RitardoFine) + " ms after its answer) through the " +
                (caso.AllaCover ? "cover" : caso.AllaFinestraMedia ? "media's window" : "main window") + " at rest " +
                std::to_string(caso.RiposoFine) + dove;
    return modo;
}

std::string DescriviMedia(const MediaTrigger& m) {
    const TextFormat& f = m.Formato;
    return "media code " + std::to_string(m.MediaCode) + ", kind " + NomeTipoMedia(TipoMediaDaFlags(m.TypeFlags)) +
           ", TypeFlags " + std::to_string(m.TypeFlags) + ", Options " + std::to_string(m.Options) + ", MediaFile \"" +
           m.MediaFile + "\", SoundFile \"" + m.SoundFile + "\", TriggerCd " + std::to_string(m.TriggerCd) +
           ", Level " + std::to_string(m.Level) + ", Delay " + std::to_string(m.DelaySeconds) + ", Duration " +
           std::to_string(m.Duration) + ", Repeat " + std::to_string(m.Repeat) + ", FadeTime " +
           std::to_string(m.FadeTime) + ", EndWait " + std::to_string(m.EndWait) + ", SoundCd " +
           std::to_string(m.SoundCd) + ", BackColor " + std::to_string(m.BackColor) + "\r\n  format: Color " +
           std::to_string(f.Color) + " Align " + std::to_string(f.Align) + " CharRow " + std::to_string(f.CharRow) +
           " BoundRect " + std::to_string(f.BoundRect.Left) + ":" + std::to_string(f.BoundRect.Top) + ":" +
           std::to_string(f.BoundRect.Right) + ":" + std::to_string(f.BoundRect.Bottom) + " Effect " +
           std::to_string(f.Effect) + " ScrollStep " + std::to_string(f.ScrollStep) + " ScrollDelay " +
           std::to_string(f.ScrollDelay) + " DelayMicros " + std::to_string(f.DelayMicros) + " Flags " +
           std::to_string(f.Flags) + " Font " + std::to_string(f.Font) + "\r\n  Text:\r\n" + m.Text +
           "\r\n  Syntax:\r\n" + m.Syntax;
}
