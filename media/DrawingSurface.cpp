// The media window's drawing surface: the saved background, the clip, the
// text rectangle and the media's pictures.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/FileUtils.h"
#include "core/ImageLoading.h"
#include "core/MediaExtraction.h"
#include "core/MediaLog.h"
#include "core/MediaTrigger.h"
#include "core/ModuleInit.h"
#include "core/SystemUtils.h"
#include "core/TextUtils.h"
#include "core/Utf8Text.h"
#include "core/MediaConfig.h"
#include "platform/Clock.h"
#include "runservices/DisplayModes.h"
#include "runservices/Sounds.h"
#include "media/ImageSequence.h"
#include "media/MediaWindow.h"
#include "media/TextLayout.h"

namespace {

// No prefix processing, tab expansion, word breaking.
constexpr UINT FormatoTesto = 0x850;

// Bits of an image-sequence entry's IFlags, tested in CaricaImmagineMedia.
enum BitImmagine : int32_t {
    TuttaFinestra = 0x1,
    NessunaImmagine = 0x4,
    SenzaRipristino = 0x8,
    Trasparente = 0x10,
    AggiornaESuona = 0x20,
    OpzioneTrasparente = 0x40,
};

// The sound played when a non-transparent sequence picture with AggiornaESuona is refreshed.
constexpr int32_t EffettoImmagine = 10;

}  // namespace

void Dialog_Titoli::CreaMemoryDC() {
    // One per media; a second call takes the place of the first.
    LiberaMemoryDC();
    // Without a window DC no memory DC is made. Every restore then does nothing, because it checks
    // MemoriaDC.
    if (!Picture1.hDC()) return;
    void* sostituita = nullptr;
    MemoriaDC = static_cast<HDC>(CreaDCMemoria(Picture1.hWnd(), Picture1.hDC(), sostituita));
    // CreaDCMemoria reports the object it displaced, and it is kept here alongside the memory DC.
    BitmapSostituita = static_cast<HGDIOBJ>(sostituita);
    // The window's current content becomes the background that RipristinaSfondo and
    // RipristinaSfondoRect copy back.
    SalvaSfondo();
}

void Dialog_Titoli::SalvaSfondo() {
    if (!MemoriaDC || !Picture1.hDC()) return;
    // Saving and restoring both use the full window size, so the saved copy and the screen line up
    // pixel for pixel.
    BitBlt(MemoriaDC, 0, 0, LarghezzaFinestra, AltezzaFinestra, Picture1.hDC(), 0, 0, SRCCOPY);
}

void Dialog_Titoli::RipristinaSfondo(bool aggiorna) {
    if (MemoriaDC && Picture1.hDC())
        BitBlt(Picture1.hDC(), 0, 0, LarghezzaFinestra, AltezzaFinestra, MemoriaDC, 0, 0, SRCCOPY);
    if (aggiorna) Picture1.Refresh();
}

// Only the rectangle is copied, at the same coordinates on both sides. Text redrawn there loses
// its old glyphs, and the rest of the window is left alone.
void Dialog_Titoli::RipristinaSfondoRect(bool aggiorna, const Rettangolo& r) {
    if (MemoriaDC && Picture1.hDC())
        BitBlt(Picture1.hDC(), r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, MemoriaDC, r.Left, r.Top,
               SRCCOPY);
    if (aggiorna) Picture1.Refresh();
}

void Dialog_Titoli::ImpostaClipRect() {
    // IntersectClipRect narrows the clip already in the DC, so repeated calls can only shrink it.
    // AnnullaClipRegion removes it again.
    if (!ClipAttivo || !Picture1.hDC()) return;
    IntersectClipRect(Picture1.hDC(), RettClip.Left, RettClip.Top, RettClip.Right, RettClip.Bottom);
}

void Dialog_Titoli::AnnullaClipRegion() {
    if (!ClipAttivo || !Picture1.hDC()) return;
    SelectClipRgn(Picture1.hDC(), nullptr);
}

void Dialog_Titoli::ApplicaBoundRectSalvato() {
    // Only scroll-text media get a clip, taken from BoundRect.
    ClipAttivo = HaBit(MediaCorrente.TypeFlags, ScrollText);
    if (!ClipAttivo) return;
    RettClip = BoundRect;
    ImpostaClipRect();
}

void Dialog_Titoli::ImpostaClipRoundRect(const Rettangolo& r) {
    if (LogAbilitato)
        StampaLog("Round rect: " + std::to_string(r.Left) + "," + std::to_string(r.Top) + " - " +
                  std::to_string(r.Right) + "," + std::to_string(r.Bottom));
    if (!Picture1.hDC()) return;
    // The corner ellipse is as wide and high as the rectangle itself. RGN_AND then intersects the
    // result with the clip already set.
    HRGN regione = CreateRoundRectRgn(r.Left, r.Top, r.Right, r.Bottom, r.Right - r.Left, r.Bottom - r.Top);
    if (!regione) return;
    ExtSelectClipRgn(Picture1.hDC(), regione, RGN_AND);
    // The device context keeps a copy of its own.
    DeleteObject(regione);
}

void Dialog_Titoli::ScriviTestoRect(const std::string& testo) {
    // Restoring the text rectangle's background first erases the previous text. Without it, a
    // countdown's values would pile up on each other.
    const Rettangolo r = CalcolaBoundRect(true);
    RipristinaSfondoRect(false, r);
    if (HDC dc = Picture1.hDC()) {
        RECT rect{r.Left, r.Top, r.Right, r.Bottom};
        // DrawTextW gets the length in UTF-16 units, not the UTF-8 byte count.
        const std::u16string testo16 = Utf16DaUtf8(testo);
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(testo16.c_str()), static_cast<int>(testo16.size()), &rect,
                  FormatoAllineamento(FormatoTesto));
    }
    Picture1.Refresh();
}

bool Dialog_Titoli::DisegnaImmagine(const std::string& file, int32_t x, int32_t y, int32_t larghezza,
                                    int32_t altezza) {
    if (!Picture1.hDC()) return false;
    return DisegnaImmagineFile(Picture1.hDC(), file, x, y, larghezza, altezza);
}

bool Dialog_Titoli::DisegnaImmagineMillesimi(const std::string& file, const Rettangolo& millesimi) {
    const Rettangolo twips = ScalaRettangoloTwips(millesimi);
    // TwipsPerPixel is taken as at least 1, so the division never divides by zero. With 15 twips
    // per pixel, 1500 twips round to 100 pixels.
    const double tpp = std::max(TwipsPerPixel(), 1);
    // X, Y, width and height, each back to whole pixels.
    auto pixel = [tpp](int32_t t) { return static_cast<int32_t>(std::nearbyint(t / tpp)); };
    return DisegnaImmagine(file, pixel(twips.Left), pixel(twips.Top), pixel(twips.Right), pixel(twips.Bottom));
}

void Dialog_Titoli::DisegnaImmagineScalata(const std::string& file, const Rettangolo& millesimi) {
    // Draws exactly as DisegnaImmagineMillesimi does, and drops its result.
    DisegnaImmagineMillesimi(file, millesimi);
}

void Dialog_Titoli::DisegnaImmagineTrasparente(const std::string& file, const Rettangolo& millesimi, bool suono,
                                               bool riempi) {
    HDC dc = Picture1.hDC();
    if (!dc) return;
    DibMemoria immagine;
    int32_t larghezza = 0, altezza = 0;
    if (!CaricaImmagineDib(file, immagine, larghezza, altezza)) return;
    // Pending GDI drawing is flushed before the DIB's pixel is read.
    GdiFlush();
    // The picture's top-left pixel gives the colour TransparentBlt leaves out.
    const COLORREF trasparente = GetPixel(immagine.dc, 0, 0);
    // Width and height of the place in thousandths. They drive the growth, while posto holds the
    // same place in pixels.
    const double W = static_cast<double>(millesimi.Right) - millesimi.Left;
    const double H = static_cast<double>(millesimi.Bottom) - millesimi.Top;
    auto inPixel = [](const Rettangolo& r) {
        RettangoloDim d;
        ScalaRettangolo(d, RettangoloDim{r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top});
        return d;
    };
    const RettangoloDim posto = inPixel(millesimi);
    // A place the layout lacks, or one turned inside out, shows nothing.
    if (W <= 0 || H <= 0 || posto.Larghezza <= 0 || posto.Altezza <= 0) {
        LiberaDibMemoria(immagine);
        return;
    }
    // With riempi, the place is first painted in the transparent colour.
    if (riempi) {
        HBRUSH pennello = CreateSolidBrush(trasparente);
        RECT r{posto.X, posto.Y, posto.X + posto.Larghezza, posto.Y + posto.Altezza};
        FillRect(dc, &r, pennello);
        DeleteObject(pennello);
        Picture1.Refresh();
    }
    // What lies under the place: each step starts from it, so that the
    // transparent parts show no trace of the smaller steps.
    DibMemoria sotto;
    const bool conSotto = CreaDibMemoria(posto.Larghezza, posto.Altezza, sotto);
    if (conSotto) BitBlt(sotto.dc, 0, 0, posto.Larghezza, posto.Altezza, dc, posto.X, posto.Y, SRCCOPY);

    // With suono, either sound effect 4 plays through the growth and stops after it, or each step
    // beeps, 40 higher than the last, starting at 50.
    const bool suoniLogger = suono && SuoniLoggerUsabili();
    if (suoniLogger) SuonaEffetto(4, true, false);
    int32_t frequenza = 50;
    // The size starts at 5 thousandths and grows by a tenth of the place. With W = 200 it runs 5,
    // 25, …, 185, then 205 at the eleventh step. 205 clamps to the full place, and the loop then
    // stops.
    double larghezzaOra = 5, altezzaOra = 5;
    const double passoX = W / 10.0, passoY = H / 10.0;
    const int modo = SetStretchBltMode(dc, COLORONCOLOR);
    // The size grows by a tenth of the place each step: a few more than ten
    // steps reach it, whatever the rounding.
    for (int32_t passo = 0; passo < 100; ++passo) {
        const uint32_t inizio = ClockTick();
        auto entro = [](double v, int32_t minimo, int32_t massimo) {
            return static_cast<int32_t>(std::clamp(std::nearbyint(v), static_cast<double>(minimo),
                                                   static_cast<double>(massimo)));
        };
        Rettangolo r;
        // The rectangle is centred in the place and clamped to it, so the overshoot never draws
        // outside.
        r.Left = entro(millesimi.Left + (W - larghezzaOra) / 2.0, millesimi.Left, millesimi.Right);
        r.Top = entro(millesimi.Top + (H - altezzaOra) / 2.0, millesimi.Top, millesimi.Bottom);
        r.Right = entro(r.Left + larghezzaOra, millesimi.Left, millesimi.Right);
        r.Bottom = entro(r.Top + altezzaOra, millesimi.Top, millesimi.Bottom);
        const RettangoloDim d = inPixel(r);
        // What lay under the place is put back before each step, so only the current size shows.
        if (conSotto) BitBlt(dc, posto.X, posto.Y, posto.Larghezza, posto.Altezza, sotto.dc, 0, 0, SRCCOPY);
        if (d.Larghezza > 0 && d.Altezza > 0)
            TransparentBlt(dc, d.X, d.Y, d.Larghezza, d.Altezza, immagine.dc, 0, 0, larghezza, altezza,
                           trasparente);
        Picture1.Refresh();
        // Each step aims at 50 ms. A remainder under 20 ms drops to 2 ms, so if drawing took 35 ms
        // the step sleeps only 2.
        const uint32_t trascorsi = ClockTick() - inizio;
        uint32_t resto = trascorsi < 50 ? 50 - trascorsi : 0;
        if (resto < 20) resto = 2;
        if (suono && !suoniLogger) {
            SuonaBeep(frequenza, static_cast<int32_t>(resto));
            // A beep that could not sound takes its time all the same.
            const uint32_t dopo = ClockTick() - inizio;
            if (dopo < trascorsi + resto) ClockSleep(trascorsi + resto - dopo);
        } else {
            ClockSleep(resto);
        }
        frequenza += 40;
        larghezzaOra += passoX;
        altezzaOra += passoY;
        if (r.Left == millesimi.Left && r.Top == millesimi.Top && r.Right == millesimi.Right &&
            r.Bottom == millesimi.Bottom)
            break;
    }
    // The DC's previous stretch mode is restored.
    SetStretchBltMode(dc, modo);
    if (suoniLogger) FermaSuono();
    if (conSotto) LiberaDibMemoria(sotto);
    LiberaDibMemoria(immagine);
}

void Dialog_Titoli::CaricaImmagineMedia(int32_t indice, bool& ok) {
    // A picture prepared beforehand serves one call for index 0. The flag is cleared and its
    // stored result returned, without drawing again.
    if (indice == 0 && immaginePronta_) {
        immaginePronta_ = false;
        ok = immagineProntaOk_;
        return;
    }
    ok = false;
    const int32_t flags = MediaCorrente.TypeFlags;
    // A background image is extracted and drawn over the whole window. An extracted temporary copy
    // is queued in FileTemporanei.
    if (HaBit(flags, BackgroundImage)) {
        bool temporaneo = false;
        const std::string file = EstraiFileMedia(MediaCorrente.MediaFile, temporaneo, false, false);
        if (file.empty()) return;
        if (temporaneo) FileTemporanei.push_back(file);
        ok = DisegnaImmagine(file, 0, 0, Picture1.Larghezza(), Picture1.Altezza());
        return;
    }
    if (HaBit(flags, ScreenCapture)) {
        std::string file = FileCatturaSchermo;
        if (!file.empty() && EsisteFile(file)) {
            // A capture is queued with the temporary files unless ConservaCatture asks to keep it.
            if (!ConservaCatture) FileTemporanei.push_back(file);
        } else {
            file = Trim(CartellaTrle) + "\\load.bmp";
            if (!EsisteFile(file)) {
                // Neither the capture nor the game's own picture: nothing to show.
                RigaErrore("ERROR: missing captured screen and picture: " + file);
                return;
            }
        }
        ok = DisegnaImmagine(file, 0, 0, Picture1.Larghezza(), Picture1.Altezza());
        return;
    }
    if (HaBit(flags, ImageSequence)) {
        // An index outside the list logs an error and leaves ok false.
        if (indice < 0 || indice >= static_cast<int32_t>(ListaImmagini.size())) {
            RigaErrore("ERROR: image sequence has no picture number " + std::to_string(indice));
            return;
        }
        const ImmagineSequenza immagine = ListaImmagini[static_cast<size_t>(indice)];
        const int32_t f = immagine.IFlags;
        // The clip is lifted so the picture can reach the whole window. ImpostaClipRect puts it
        // back afterwards.
        AnnullaClipRegion();
        bool dipinta = true;
        // An entry with no picture only restores the background, and with SenzaRipristino it does
        // nothing at all.
        if (HaBit(f, NessunaImmagine)) {
            if (!HaBit(f, SenzaRipristino)) RipristinaSfondo(false);
        } else {
            // The whole window in thousandths. Without TuttaFinestra the entry's own bound is used
            // instead, and only then do the restore and AggiornaESuona apply.
            Rettangolo r{0, 0, 1000, 1000};
            bool aggiorna = false;
            if (!HaBit(f, TuttaFinestra)) {
                r = immagine.Bound;
                if (!HaBit(f, SenzaRipristino)) RipristinaSfondo(false);
                aggiorna = HaBit(f, AggiornaESuona);
            }
            // A transparent picture grows into place. The OpzioneTrasparente bit becomes its
            // sound, and dipinta stays true.
            if (HaBit(f, Trasparente)) {
                DisegnaImmagineTrasparente(immagine.Image, r, HaBit(f, OpzioneTrasparente), false);
            } else {
                dipinta = DisegnaImmagineMillesimi(immagine.Image, r);
                if (aggiorna) {
                    Picture1.Refresh();
                    SuonaEffetto(EffettoImmagine, false, false);
                }
            }
        }
        // The picture becomes part of the background the texts restore.
        SalvaSfondo();
        ImpostaClipRect();
        ok = dipinta;
        return;
    }
    // Other media types have no picture to draw, so the call counts as done.
    ok = true;
}
