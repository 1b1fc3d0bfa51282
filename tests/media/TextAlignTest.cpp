// An author's Align through every road that draws a text: the media window's
// text, the scrolling text, the alert's text on the screen or the cover and
// the splash text. The bits that place the text and break its lines draw it
// as asked; the others (bits that draw nothing, change the text or leave the
// rectangle) are dropped, and a negative number draws it as the default
// does, also into a rectangle narrower than a word, where an ellipsis asked
// for made the system fail.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ImageLoading.h"
#include "media/AlertDrawing.h"
#include "media/SplashAnimation.h"
#include "media/TextLayout.h"
#include "tests/media/MediaWindowFixture.h"

namespace {

constexpr COLORREF Bianco = RGB(255, 255, 255), Blu = RGB(0, 0, 255);
// Where the alert and the splash draw, in pixels of a memory surface.
constexpr int32_t LatoX = 400, LatoY = 200;
const std::string Testo = "Lara WWW\tmm WWWWWWWWWWWW\r\nla la la la la la la la";

struct Valore {
    int32_t align;
    // What is drawn: the bits that place the text and break its lines.
    int32_t tenuti;
    // It places a single line at the middle or the bottom of the row the
    // scrolling text moves up, which leaves it below its rectangle.
    bool verticale = false;
};
const Valore Valori[] = {
    {0, 0},
    {DT_CENTER, DT_CENTER},
    {DT_RIGHT, DT_RIGHT},
    {DT_CENTER | DT_RIGHT, DT_CENTER | DT_RIGHT},
    {DT_CENTER | DT_VCENTER | DT_SINGLELINE, DT_CENTER | DT_VCENTER | DT_SINGLELINE, true},
    {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, true},
    {DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX},
    {DT_EDITCONTROL | DT_EXTERNALLEADING, DT_EDITCONTROL | DT_EXTERNALLEADING},
    {-1, 0},
    {-256, 0},
    {INT32_MIN, 0},
    {0x7FFF, 0x2A7F, true},
    {0xFFFF, 0x2A7F, true},
    {DT_TABSTOP | 0x400, 0},
    {DT_NOCLIP, 0},
    {DT_CENTER | DT_NOCLIP, DT_CENTER},
    {DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS, DT_CENTER | DT_VCENTER},
    {DT_CALCRECT, 0},
    {DT_INTERNAL, 0},
    {DT_END_ELLIPSIS, 0},
    {DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS, 0},
    {DT_MODIFYSTRING | DT_END_ELLIPSIS | DT_RIGHT, DT_RIGHT},
    {DT_PREFIXONLY, 0},
    {0x400000 | DT_BOTTOM | DT_SINGLELINE, DT_BOTTOM | DT_SINGLELINE, true},
};

// A rectangle a text fits, and one narrower than a word.
enum class Larghezza { Ampia, Stretta };

// The pixels of <area> of a device context, read in one copy.
std::vector<uint32_t> Immagine(HDC dc, const RECT& area) {
    DibMemoria copia;
    const int32_t l = area.right - area.left, a = area.bottom - area.top;
    if (!CreaDibMemoria(l, a, copia)) return {};
    BitBlt(copia.dc, 0, 0, l, a, dc, area.left, area.top, SRCCOPY);
    GdiFlush();
    const size_t riga = (static_cast<size_t>(l) * 3 + 3) & ~size_t{3};
    std::vector<uint32_t> pixel;
    pixel.reserve(static_cast<size_t>(l) * a);
    for (int32_t y = 0; y < a; ++y)
        for (int32_t x = 0; x < l; ++x) {
            const auto* p = static_cast<const unsigned char*>(copia.bit) + riga * y + 3 * x;
            pixel.push_back(RGB(p[2], p[1], p[0]));
        }
    LiberaDibMemoria(copia);
    return pixel;
}

int32_t Contati(const std::vector<uint32_t>& pixel, COLORREF colore) {
    int32_t n = 0;
    for (uint32_t p : pixel) n += p == colore;
    return n;
}

void Riempi(HDC dc, const RECT& r, COLORREF colore) {
    HBRUSH b = CreateSolidBrush(colore);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

class AllineamentoTesto : public ProvaFinestraMedia {
protected:
    void SetUp() override {
        ProvaFinestraMedia::SetUp();
        NomiFont = {"Arial"};
        ASSERT_TRUE(CreaDibMemoria(LatoX, LatoY, superficie_));
    }
    void TearDown() override {
        if (finestra_) finestra_->Unload();
        finestra_.reset();
        SuperficieSplash = nullptr;
        LiberaDibMemoria(superficie_);
        ProvaFinestraMedia::TearDown();
    }

    // The working format of a white text in 39 characters a row.
    static void Formato(int32_t align) {
        FormatoTestoCorrente = TextFormat{};
        FormatoTestoCorrente.Color = static_cast<int32_t>(Bianco);
        FormatoTestoCorrente.CharRow = 39;
        FormatoTestoCorrente.Align = align;
    }

    // The media window's text: the typed, fixed and blinking text, the
    // countdown and the menus write through it.
    std::vector<uint32_t> TestoFinestra(int32_t align, Larghezza l) {
        Formato(align);
        FormatoTestoCorrente.BoundRect =
            l == Larghezza::Ampia ? Rettangolo{100, 100, 600, 400} : Rettangolo{100, 100, 101, 400};
        Dialog_Titoli& f = Finestra();
        const RECT area{0, 0, 700, 400};
        Riempi(f.Picture1.hDC(), RECT{0, 0, f.LarghezzaFinestra, f.AltezzaFinestra}, Blu);
        f.Picture1.ForeColor = Bianco;
        f.CreaMemoryDC();
        f.ScriviTestoRect(Testo);
        return Immagine(f.Picture1.hDC(), area);
    }

    // The scrolling text, measured and then moved up until it stands whole
    // in its rectangle, where it stays.
    std::vector<uint32_t> Scorrevole(int32_t align, Larghezza l) {
        Formato(align);
        MediaCorrente = MediaTrigger{};
        MediaCorrente.TypeFlags = ScrollText;
        MediaCorrente.Text = "<TEXT>" + Testo + "<END_TEXT>";
        MediaCorrente.Formato = FormatoTestoCorrente;
        MediaCorrente.Formato.BoundRect =
            l == Larghezza::Ampia ? Rettangolo{100, 100, 600, 600} : Rettangolo{100, 100, 101, 600};
        MediaCorrente.Formato.Flags = 0x4;  // stop at the end of the text
        MediaCorrente.Formato.ScrollStep = 10;
        MediaCorrente.Formato.ScrollDelay = 10;
        Dialog_Titoli& f = Finestra();
        const RECT area{0, 0, 700, 500};
        Riempi(f.Picture1.hDC(), RECT{0, 0, f.LarghezzaFinestra, f.AltezzaFinestra}, Blu);
        f.Picture1.ForeColor = Bianco;
        // The clip of the last scroll stays with the window.
        SelectClipRgn(f.Picture1.hDC(), nullptr);
        FormatoTestoCorrente.BoundRect = MediaCorrente.Formato.BoundRect;
        f.BoundRect = f.CalcolaBoundRect(true);
        f.MostraTestoScorrevole();
        return Immagine(f.Picture1.hDC(), area);
    }

    // The alert's text, on the full-screen game or in the cover.
    std::vector<uint32_t> Alert(int32_t align, Larghezza l) {
        Formato(align);
        const RECT tutto{0, 0, LatoX, LatoY};
        Riempi(superficie_.dc, tutto, Blu);
        void* dc = superficie_.dc;
        StatoDCSchermo stato;
        ImpostaFontSchermoGioco(dc, stato);
        DisegnaTestoSchermo(dc, Testo,
                            l == Larghezza::Ampia ? Rettangolo{10, 10, 390, 190} : Rettangolo{10, 10, 12, 190});
        RipristinaDCSchermo(dc, stato);
        return Immagine(superficie_.dc, tutto);
    }

    // The splash text on the cover.
    std::vector<uint32_t> Splash(int32_t align, Larghezza l) {
        Formato(align);
        const RECT tutto{0, 0, LatoX, LatoY};
        Riempi(superficie_.dc, tutto, Blu);
        SuperficieSplash = superficie_.dc;
        EXPECT_TRUE(ImpostaFontCoverSplash("Arial", 20));
        TestoCover.Colore = Bianco;
        TestoCover.Opaco = false;
        FormatoTestoCorrente.BoundRect =
            l == Larghezza::Ampia ? Rettangolo{10, 10, 390, 190} : Rettangolo{10, 10, 12, 190};
        DisegnaTestoSplash(Testo);
        SuperficieSplash = nullptr;
        return Immagine(superficie_.dc, tutto);
    }

    // One media window for every drawing: loaded at the screen's size, its
    // first tick held back.
    Dialog_Titoli& Finestra() {
        if (!finestra_) {
            finestra_ = std::make_unique<Dialog_Titoli>();
            CaricaSenzaEseguire(*finestra_);
        }
        return *finestra_;
    }

    DibMemoria superficie_;
    std::unique_ptr<Dialog_Titoli> finestra_;
};

TEST_F(AllineamentoTesto, AnyAlignDrawsTheTextWhereItsPlacingBitsSay) {
    using Strada = std::function<std::vector<uint32_t>(int32_t, Larghezza)>;
    const struct {
        const char* nome;
        Strada strada;
        bool scorre = false;
    } strade[] = {
        {"media window text", [this](int32_t a, Larghezza l) { return TestoFinestra(a, l); }},
        {"scrolling text", [this](int32_t a, Larghezza l) { return Scorrevole(a, l); }, true},
        {"alert text", [this](int32_t a, Larghezza l) { return Alert(a, l); }},
        {"splash text", [this](int32_t a, Larghezza l) { return Splash(a, l); }},
    };
    for (const auto& s : strade) {
        SCOPED_TRACE(s.nome);
        // Each value's drawings, in a wide and a narrow rectangle.
        std::map<int32_t, std::pair<std::vector<uint32_t>, std::vector<uint32_t>>> disegni;
        const auto disegno = [&](int32_t align) -> const std::pair<std::vector<uint32_t>, std::vector<uint32_t>>& {
            auto it = disegni.find(align);
            if (it == disegni.end())
                it = disegni.emplace(align, std::make_pair(s.strada(align, Larghezza::Ampia),
                                                           s.strada(align, Larghezza::Stretta)))
                         .first;
            return it->second;
        };
        ASSERT_GT(Contati(disegno(0).first, Bianco), 100);
        for (const Valore& v : Valori) {
            SCOPED_TRACE("Align " + std::to_string(v.align));
            const auto& [ampio, stretto] = disegno(v.align);
            if (!(s.scorre && v.verticale)) {
                EXPECT_GT(Contati(ampio, Bianco), 100) << "the text is drawn";
            }
            if (v.tenuti == v.align) continue;
            EXPECT_TRUE(ampio == disegno(v.tenuti).first) << "drawn with the bits that place it";
            EXPECT_TRUE(stretto == disegno(v.tenuti).second)
                << "drawn with the bits that place it into a narrow rectangle";
        }
    }
}

TEST_F(AllineamentoTesto, TheDrawingFormatKeepsWhatPlacesTheTextAndTheSitesOwnBits) {
    for (const Valore& v : Valori) {
        SCOPED_TRACE("Align " + std::to_string(v.align));
        Formato(v.align);
        const uint32_t atteso = static_cast<uint32_t>(v.tenuti);
        EXPECT_EQ(FormatoAllineamento(0), atteso);
        EXPECT_EQ(FormatoAllineamento(DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK),
                  atteso | DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK);
    }
}

}  // namespace
