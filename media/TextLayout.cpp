/*
 * Converts rectangles kept in thousandths of the screen into pixels or twips, centres them across
 * the screen, reads the lettered default layouts from a table drawn for 640 x 480, and sizes the
 * alert's cover window around its text. DimensioniScala chooses the one screen size used both for
 * scaling and by CentraRettangoloTesto, so a bound rectangle from CalcolaBoundRect is centred on
 * the same width it was scaled on. CalcolaRettangoloTesto turns the text rectangle into the
 * cover's and stores it in the shared RettCover. PosizionaCover places that rectangle, and
 * DisegnaRettangolo later outlines it on the cover's surface. InitFormattazioneTesto resets
 * RettCover to the whole screen.
 */
#include "media/TextLayout.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

#include "core/MediaLog.h"
#include "core/MediaTrigger.h"
#include "core/PathNames.h"
#include "core/TextUtils.h"
#include "runservices/Desktop.h"
#include "runservices/DisplayModes.h"
#include "runservices/GameWindow.h"
#include "runservices/RunState.h"
#include "media/AlertMedia.h"
#include "media/MediaWindow.h"

namespace {

// Flag bit of a text format asking for centred text. CalcolaBoundRect tests the working format for
// it; CalcolaRettangoloTesto tests the media's own format.
constexpr int32_t CentraTesto = 0x80;

// What an author's Align may hold: where the text goes in its rectangle and
// how its lines break. Only these are kept: the system draws no ellipsis
// into a rectangle too narrow for a word without failing, and the other
// bits draw nothing, write into the text, leave the rectangle or read the
// tab width from bits that the sites set for themselves.
constexpr uint32_t BitAllineamento = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_WORDBREAK |
                                     DT_SINGLELINE | DT_EXPANDTABS | DT_EXTERNALLEADING | DT_NOPREFIX |
                                     DT_EDITCONTROL | DT_RTLREADING | DT_NOFULLWIDTHCHARBREAK;
// DT_LEFT and DT_TOP are both zero, so a negative Align adds no bits to those the drawing site
// passes.
constexpr uint32_t AllineamentoPredefinito = DT_LEFT | DT_TOP;

// A rectangle in pixels of the 640 x 480 layout screen. A Left of -1 or -2 marks Nessuno or
// ComeChiParla, and only Left is compared to tell them apart.
struct RettRiferimento {
    int16_t Left, Top, Right, Bottom;
};
// The layout has no such place, so RettangoloPredefinito gives -1, -1, -1, -1.
constexpr RettRiferimento Nessuno{-1, -1, -1, -1};
// Place 5 is the speaker's picture: place 3 for the second person, else 1.
constexpr RettRiferimento ComeChiParla{-2, -2, -2, -2};

// Layouts A to J, places 1 to 7, on a 640 x 480 screen.
constexpr RettRiferimento TabellaLayout[10][7] = {
    {{37, 30, 206, 194}, {17, 242, 298, 460}, {438, 30, 606, 195}, {341, 242, 622, 460}, ComeChiParla,
     {37, 199, 204, 216}, {438, 200, 605, 217}},
    // Place 5 of B is set apart below: its second speaker's right edge is not place 3's.
    {{33, 30, 185, 187}, {244, 22, 619, 192}, {33, 296, 184, 453}, {244, 286, 619, 458}, ComeChiParla,
     {34, 193, 184, 207}, {34, 459, 184, 474}},
    {{26, 24, 148, 150}, {202, 18, 617, 130}, {26, 24, 148, 150}, {202, 18, 617, 130}, {198, 172, 619, 453},
     {27, 154, 148, 166}, {27, 154, 148, 166}},
    {{24, 18, 128, 121}, {30, 166, 609, 452}, {512, 18, 616, 121}, {30, 166, 609, 452}, ComeChiParla,
     {23, 126, 129, 137}, {511, 126, 616, 136}},
    {Nessuno, {348, 9, 614, 119}, {221, 340, 295, 396}, {13, 155, 279, 265}, {221, 340, 295, 396}, Nessuno, Nessuno},
    {Nessuno, {390, 25, 630, 127}, Nessuno, {126, 0, 366, 102}, Nessuno, Nessuno, Nessuno},
    {{297, 169, 541, 353}, {259, 105, 585, 348}, {297, 169, 541, 353}, {259, 105, 585, 348}, {297, 169, 541, 353},
     Nessuno, Nessuno},
    {Nessuno, {26, 26, 344, 164}, {220, 334, 388, 450}, {26, 26, 344, 164}, {220, 334, 388, 450}, Nessuno, Nessuno},
    {Nessuno, {48, 331, 595, 443}, {213, 53, 431, 266}, {48, 331, 595, 443}, {213, 53, 431, 266}, Nessuno, Nessuno},
    {Nessuno, {48, 331, 595, 443}, {203, 48, 430, 263}, {48, 331, 595, 443}, {203, 48, 430, 263}, Nessuno, Nessuno},
};
// Layout B's second speaker: B's place 3 with its right edge one pixel further out, 185 against
// 184.
constexpr RettRiferimento ParlaSecondoB{33, 296, 185, 453};

}  // namespace

// Works in double, so no product overflows before rounding. For example, a Left of 500 on a width
// of 1024 gives 512, and a Right of 1 on 1500 gives 1.5 and so 2.
Rettangolo ScalaMillesimi(const Rettangolo& millesimi, int32_t larghezza, int32_t altezza) {
    return Rettangolo{Arrotonda(static_cast<double>(millesimi.Left) * larghezza / 1000.0),
                      Arrotonda(static_cast<double>(millesimi.Top) * altezza / 1000.0),
                      Arrotonda(static_cast<double>(millesimi.Right) * larghezza / 1000.0),
                      Arrotonda(static_cast<double>(millesimi.Bottom) * altezza / 1000.0)};
}

Rettangolo ScalaSchermo(const Rettangolo& millesimi) {
    int32_t larghezza = 0, altezza = 0;
    // Here the size comes from SchermoMillesimi, not from DimensioniScala.
    SchermoMillesimi(larghezza, altezza);
    return ScalaMillesimi(millesimi, larghezza, altezza);
}

void CentraOrizzontale(Rettangolo& rettangolo, int32_t larghezza) {
    // The width is taken in 64 bits, and the new Left is half the free space. So 100..300 on a
    // width of 1000 becomes 400..600, with Top and Bottom untouched.
    const int64_t w = static_cast<int64_t>(rettangolo.Right) - rettangolo.Left;
    rettangolo.Left = Arrotonda((static_cast<double>(larghezza) - static_cast<double>(w)) / 2.0);
    rettangolo.Right = static_cast<int32_t>(rettangolo.Left + w);
}

Rettangolo ScalaRettangoloTwips(const Rettangolo& millesimi, int32_t larghezza, int32_t altezza, int32_t twipsX,
                                int32_t twipsY) {
    // Right and Bottom come out as width and height, not corners. For example, {0, 0, 500, 500} on
    // 640 x 480 at 15 twips per pixel gives 0, 0, (320 + 2) x 15 = 4830 and (240 + 1) x 15 = 3615.
    const auto di = [](double millesimi, int32_t dimensione) { return millesimi * dimensione / 1000.0; };
    return Rettangolo{
        Arrotonda(di(millesimi.Left, larghezza) * twipsX),
        Arrotonda(di(millesimi.Top, altezza) * twipsY),
        // The extra pixels cover the edge that the stretch would leave unpainted.
        Arrotonda((di(static_cast<double>(millesimi.Right) - millesimi.Left, larghezza) + 2) * twipsX),
        Arrotonda((di(static_cast<double>(millesimi.Bottom) - millesimi.Top, altezza) + 1) * twipsY)};
}

Rettangolo RettangoloCover(Rettangolo& testo, int32_t larghezzaExtra, int32_t bordo) {
    // Wide arithmetic, so that no rectangle overflows.
    const int64_t larghezza = static_cast<int64_t>(testo.Right) - testo.Left + 1;
    const int64_t altezza = static_cast<int64_t>(testo.Bottom) - testo.Top + 1;
    const Rettangolo cover{testo.Left, testo.Top,
                           static_cast<int32_t>(testo.Left + larghezza + larghezzaExtra + 2 * int64_t{bordo}),
                           static_cast<int32_t>(testo.Top + altezza + 2 * int64_t{bordo})};
    // Half the extra width goes left of the text and the border on both sides, so the example text
    // becomes 8, 3 - 208, 103 in the cover's own coordinates.
    testo.Left = larghezzaExtra / 2 + bordo;
    testo.Top = bordo;
    testo.Right = static_cast<int32_t>(testo.Left + larghezza);
    testo.Bottom = static_cast<int32_t>(bordo + altezza);
    return cover;
}

char LetteraLayout(const std::string& fileLayout) {
    const std::string nome = NomeFileDaPercorso(fileLayout);
    // Characters, not bytes: a name may hold UTF-8 sequences before the letter.
    int32_t carattere = 0;
    // Bytes 10xxxxxx continue a character and are skipped, so each character is counted once. In
    // LAYOUT_b.dat the 8th character is b, which gives B; a multibyte character in 8th place gives
    // 0.
    for (unsigned char c : nome) {
        if ((c & 0xC0) == 0x80) continue;
        if (++carattere == 8) return c < 0x80 ? static_cast<char>(std::toupper(c)) : '\0';
    }
    return '\0';
}

void DimensioniScala(int32_t& larghezza, int32_t& altezza) {
    // The original desktop size is used only outside both window mode and preview.
    const bool schermoOriginale = !IsModoFinestra() && !IsPreviewMode();
    larghezza = schermoOriginale ? SchermoOrigX : SchermoX;
    altezza = schermoOriginale ? SchermoOrigY : SchermoY;
}

Rettangolo Dialog_Titoli::CalcolaBoundRect(bool centra) {
    int32_t larghezza = 0, altezza = 0;
    DimensioniScala(larghezza, altezza);
    Rettangolo r = ScalaMillesimi(FormatoTestoCorrente.BoundRect, larghezza, altezza);
    // Centring happens only when the caller asks for it and the working format sets the flag. It
    // is skipped for a media whose TypeFlags hold BitComunicator.
    if (centra && HaBit(FormatoTestoCorrente.Flags, CentraTesto) && !HaBit(MediaCorrente.TypeFlags, BitComunicator))
        CentraRettangoloTesto(r, true);
    return r;
}

void CentraRettangoloTesto(Rettangolo& rettangolo, bool inPixel) {
    // Without inPixel the rectangle stays in thousandths and is centred on 1000; the height is
    // never used.
    int32_t larghezza = 1000, altezza = 0;
    if (inPixel) DimensioniScala(larghezza, altezza);
    if (LogAbilitato)
        StampaLog("Original bound rect before centering: (" + std::to_string(rettangolo.Left) + "," +
                  std::to_string(rettangolo.Top) + ") - (" + std::to_string(rettangolo.Right) + "," +
                  std::to_string(rettangolo.Bottom) + ")");
    CentraOrizzontale(rettangolo, larghezza);
    if (LogAbilitato)
        StampaLog("New bound rect after centering: (" + std::to_string(rettangolo.Left) + "," +
                  std::to_string(rettangolo.Top) + ") - (" + std::to_string(rettangolo.Right) + "," +
                  std::to_string(rettangolo.Bottom) + ")");
}

Rettangolo RettangoloPredefinito(const std::string& fileLayout, int32_t posto, int32_t secondo) {
    const char lettera = LetteraLayout(fileLayout);
    // A letter outside A to J, or a place outside 1 to 7, has no entry in the table.
    if (lettera < 'A' || lettera > 'J' || posto < 1 || posto > 7) return Rettangolo{-1, -1, -1, -1};
    RettRiferimento r = TabellaLayout[lettera - 'A'][posto - 1];
    // The speaker's place becomes place 3 for a second speaker and place 1 otherwise. B is the
    // exception: its second speaker uses ParlaSecondoB. Layout E's place 5 is a real rectangle, so
    // it is never resolved here.
    if (r.Left == ComeChiParla.Left) {
        if (lettera == 'B')
            r = secondo != 0 ? ParlaSecondoB : TabellaLayout[1][0];
        else
            r = TabellaLayout[lettera - 'A'][secondo != 0 ? 2 : 0];
    }
    // A Nessuno place gives -1, -1, -1, -1, the same as an unknown letter.
    if (r.Left == Nessuno.Left) return Rettangolo{-1, -1, -1, -1};
    // Converts 640 x 480 pixels to thousandths: a Left of 37 becomes 37 x 1000 / 640 = 57.8125,
    // rounded to 58.
    return Rettangolo{Arrotonda(r.Left * 1000.0 / 640.0), Arrotonda(r.Top * 1000.0 / 480.0),
                      Arrotonda(r.Right * 1000.0 / 640.0), Arrotonda(r.Bottom * 1000.0 / 480.0)};
}

Rettangolo ScalaRettangoloTwips(const Rettangolo& millesimi) {
    int32_t larghezza = 0, altezza = 0;
    DimensioniScala(larghezza, altezza);
    // The same twips per pixel serves both axes.
    const int32_t tpp = TwipsPerPixel();
    return ScalaRettangoloTwips(millesimi, larghezza, altezza, tpp, tpp);
}

void InitFormattazioneTesto() {
    // RettCover holds left, top, width and height. It covers the full screen here until
    // CalcolaRettangoloTesto narrows it.
    RettCover = RettangoloDim{0, 0, SchermoX, SchermoY};
    PosizionaCover();
    Dialog_Cover& cover = DialogCover();
    cover.BackColor = RGB(0, 0, 0);
    // Without its surface the cover paints itself black.
    cover.LiberaSuperficie();
    // Invalidating with erase makes a loaded cover repaint in black at once.
    if (cover.Loaded()) InvalidateRect(cover.hWnd(), nullptr, TRUE);
}

uint32_t FormatoAllineamento(uint32_t propri) {
    // A negative value is no set of bits an author meant.
    const int32_t align = FormatoTestoCorrente.Align;
    // Masking drops every other bit: an Align of DT_CENTER | DT_CALCRECT keeps only DT_CENTER.
    const uint32_t allineamento = align < 0 ? AllineamentoPredefinito : static_cast<uint32_t>(align) & BitAllineamento;
    return allineamento | propri;
}

int32_t LarghezzaCarattere(int32_t charRow) {
    // A CharRow of -1 or less would divide by zero or give a negative size.
    const int64_t caratteri = std::max<int64_t>(static_cast<int64_t>(charRow) + 1, 1);
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(SchermoX) / static_cast<double>(caratteri)));
}

void CalcolaRettangoloTesto(Rettangolo& rettangolo, int32_t larghezzaExtra) {
    if (LogAbilitato) StampaLog("Bound text rect: " + TestoRettangolo(rettangolo));
    // The border counts only when the alert's flags ask for one.
    const int32_t bordo = HaBit(BloccoAlert.FlagAlert, ConBordo) ? BloccoAlert.SpessoreBordo : 0;
    Rettangolo cover = RettangoloCover(rettangolo, larghezzaExtra, bordo);
    if (LogAbilitato) StampaLog("Text Format Rect: " + TestoRettangolo(rettangolo));
    // The media's own format decides: the working copy may have been changed by tags.
    if (HaBit(MediaCorrente.Formato.Flags, CentraTesto)) CentraRettangoloTesto(cover, true);
    // Stored as width and height, which DisegnaRettangolo uses as the outline's far corner.
    RettCover = RettangoloDim{cover.Left, cover.Top, cover.Right - cover.Left, cover.Bottom - cover.Top};
    PosizionaCover();
}

void DisegnaRettangolo() {
    // Nothing is drawn without a border, nor without the cover's surface.
    if (!HaBit(BloccoAlert.FlagAlert, ConBordo)) return;
    HDC dc = DialogCover().DCCover();
    if (!dc) return;
    const int32_t b = BloccoAlert.SpessoreBordo;
    if (HPEN penna = CreatePen(PS_SOLID, b, static_cast<COLORREF>(BloccoAlert.ColoreBordo))) {
        HGDIOBJ pennaPrima = SelectObject(dc, penna);
        // The hollow brush leaves the text inside unpainted, so only the outline of width b is
        // drawn, from b - 1 to the cover's width and height.
        HGDIOBJ pennelloPrima = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, b - 1, b - 1, RettCover.Larghezza, RettCover.Altezza);
        // The previous objects go back before DeleteObject, because a pen still selected into a DC
        // is not to be deleted.
        SelectObject(dc, pennelloPrima);
        SelectObject(dc, pennaPrima);
        DeleteObject(penna);
    }
}

std::string TestoRettangolo(const Rettangolo& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + " - " + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom);
}
