/*
 * Runs the animations of a splash screen on the cover window. InitAnimation prepares one animation
 * from ParametriSplash in the shared StatoAnimazioneSplash: background, clip region, image, start
 * and end rectangles and the steps per frame. AnimaFrame is then called repeatedly; it moves the
 * position and the sprite frame when their intervals are due and draws through a DcCover, which
 * uses SuperficieSplash when set or else the cover window's own DC, clipped as the state asks.
 * TickProssimoFotogrammaSplash tells the caller when the next call is due, and DisegnaTestoSplash
 * writes text with the font of TestoCover. SplashSospeso takes all this shared state away so that
 * another media can use the cover, and its destructor puts it back.
 */
#include "media/SplashAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "core/ImageLoading.h"
#include "core/LevelVariables.h"
#include "core/MediaLog.h"
#include "core/MediaTrigger.h"
#include "core/TextUtils.h"
#include "core/Utf8Text.h"
#include "platform/Clock.h"
#include "core/ModuleInit.h"
#include "media/TextLayout.h"
#include "runservices/Desktop.h"
#include "runservices/DisplayModes.h"
#include "runservices/GameWindow.h"
#include "runservices/Sounds.h"

AnimazioneSplashMedia StatoAnimazioneSplash;
// When set, every drawing goes to this DC instead of the cover window's own.
HDC SuperficieSplash = nullptr;
// Its Font belongs to this file: a font that is replaced or freed is deleted.
TestoCoverSplash TestoCover;

namespace {

// The effect numbers passed to SuonaEffetto for sprite, landscape and fixed image animations.
constexpr int32_t EffettoSprite = 7;
constexpr int32_t EffettoLandscape = 8;
constexpr int32_t EffettoImmagineFissa = 4;
// Wraps words, expands tabs and shows '&' as it is rather than as an underline mark.
constexpr UINT FormatoTestoSplash = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
// Steps of a float that land this near their end have reached it.
constexpr float Tolleranza = 0.001f;

// The picture of the current animation: the strip of a sprite or the image
// of a landscape, loaded once per animation.
DibMemoria Immagine;

std::string S(int32_t v) { return std::to_string(v); }

// The cover's device context for one drawing, clipped as the animation asks.
class DcCover {
public:
    // Uses SuperficieSplash first; otherwise the cover window's DC, only when the cover is loaded,
    // else dc() stays null and every caller checks it.
    DcCover() {
        if (SuperficieSplash) {
            dc_ = SuperficieSplash;
        } else {
            Dialog_Cover& cover = DialogCover();
            if (!cover.Loaded()) return;
            finestra_ = cover.hWnd();
            dc_ = GetDC(finestra_);
        }
        if (dc_) ApplicaClip();
    }
    // Only a DC taken from the window is released; SuperficieSplash belongs to the cover.
    ~DcCover() {
        if (finestra_ && dc_) ReleaseDC(finestra_, dc_);
    }
    DcCover(const DcCover&) = delete;
    DcCover& operator=(const DcCover&) = delete;
    HDC dc() const { return dc_; }

private:
    void ApplicaClip() {
        const AnimazioneSplashMedia& s = StatoAnimazioneSplash;
        // No clipping when no clip is selected or there is no region.
        if (!s.ClipSelezionata || !s.ClipRegion) {
            SelectClipRgn(dc_, nullptr);
            return;
        }
        if (!s.ClipOutsideSaved) {
            SelectClipRgn(dc_, s.ClipRegion);
            return;
        }
        // Outside the shapes: the whole surface less the region.
        HRGN fuori = CreateRectRgn(0, 0, 0x7FFF, 0x7FFF);
        if (!fuori) return;
        CombineRgn(fuori, fuori, s.ClipRegion, RGN_DIFF);
        SelectClipRgn(dc_, fuori);
        // SelectClipRgn selects a copy of the region, so the temporary can be deleted at once.
        DeleteObject(fuori);
    }

    HWND finestra_ = nullptr;
    HDC dc_ = nullptr;
};

bool Uguali(const Rettangolo& a, const Rettangolo& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

void LiberaImmagine() {
    if (Immagine.dc) LiberaDibMemoria(Immagine);
    // Reset to empty so that later checks of Immagine.dc see no picture.
    Immagine = DibMemoria{};
}

void LiberaRegione() {
    AnimazioneSplashMedia& s = StatoAnimazioneSplash;
    // The region is deleted and the selection dropped together, so no stale handle stays selected.
    if (s.ClipRegion) DeleteObject(s.ClipRegion);
    s.ClipRegion = nullptr;
    s.ClipSelezionata = false;
}

// A start or end rectangle of the animation in pixels: its formulas move its
// left or top keeping its size; a sprite's is in thousandths of the screen,
// a landscape's in thousandths of the image.
bool RettangoloAnimazione(Rettangolo r, const std::string& formulaX, const std::string& formulaY, bool fuori,
                          const char* quale, Rettangolo& pixel) {
    const AnimazioneSplashMedia& s = StatoAnimazioneSplash;
    // The formula's value is the new low edge; the size stays.
    auto sposta = [quale](const std::string& formula, const char* asse, int32_t& basso, int32_t& alto) {
        if (formula.empty()) return true;
        StampaLog(std::string("Modify ") + asse + " Position of " + quale + " Rect");
        bool errore = false;
        const int32_t valore = CalcolaFormula(formula, errore);
        // A formula error fails the whole rectangle, and InitAnimation reports a syntax error.
        if (errore) return false;
        alto = valore + (alto - basso);
        basso = valore;
        return true;
    };
    if (!sposta(formulaX, "X", r.Left, r.Right) || !sposta(formulaY, "Y", r.Top, r.Bottom)) return false;
    if (s.AnimFlags & AnimazioneSprite) {
        // The outside flag moves the rectangle off screen before it is scaled.
        if (fuori) r = RettangoloFuoriSchermo(r);
        pixel = ScalaSchermo(r);
    } else {
        // With an image 800 wide, 250 thousandths becomes pixel 200.
        pixel = Rettangolo{Arrotonda(MillesimiDi(s.FrameWidth, r.Left)), Arrotonda(MillesimiDi(s.FrameHeight, r.Top)),
                           Arrotonda(MillesimiDi(s.FrameWidth, r.Right)),
                           Arrotonda(MillesimiDi(s.FrameHeight, r.Bottom))};
    }
    return true;
}

// Position holds left, top, width and height as floats, set to StartRect.
void PosizioneAllInizio() {
    AnimazioneSplashMedia& s = StatoAnimazioneSplash;
    const Rettangolo& st = s.StartRect;
    s.Position[0] = static_cast<float>(st.Left);
    s.Position[1] = static_cast<float>(st.Top);
    s.Position[2] = static_cast<float>(st.Right - st.Left);
    s.Position[3] = static_cast<float>(st.Bottom - st.Top);
}

// Logs the error and returns what RigaErrore returns, which InitAnimation hands back.
bool ErroreFormula(int32_t indice) { return RigaErrore("ERROR: syntax error in animation " + S(indice)); }

void SelezionaClip(const DatiAnimazione& a) {
    AnimazioneSplashMedia& s = StatoAnimazioneSplash;
    // A reused clip only selects the region already there; with none, nothing is selected.
    if (a.Flags & AnimazioneReuseClip) {
        if (s.ClipRegion) s.ClipSelezionata = true;
        return;
    }
    // An animation with no clips keeps the previous region and its selection as they were.
    if (a.TotClips <= 0 || a.Clips.empty()) return;
    LiberaRegione();
    HRGN regione = CreaRegioneClip(a.Clips[0]);
    if (!regione) return;
    // The region is the union of the first TotClips clips, capped by how many there are.
    const size_t n = std::min(static_cast<size_t>(a.TotClips), a.Clips.size());
    for (size_t i = 1; i < n; ++i) {
        if (HRGN altra = CreaRegioneClip(a.Clips[i])) {
            CombineRgn(regione, regione, altra, RGN_OR);
            DeleteObject(altra);
        }
    }
    s.ClipRegion = regione;
    s.ClipOutsideSaved = (a.Flags & AnimazioneClipOutside) != 0;
    s.ClipSelezionata = true;
}

// FrameCount counts every call, so SoundEvery 3 plays on frames 0, 3, 6 and so on.
void Suono(int32_t effetto) {
    AnimazioneSplashMedia& s = StatoAnimazioneSplash;
    // A sound every zero frames is no sound.
    if ((s.AnimFlags & AnimazioneSoundEveryFrames) && s.SoundEvery > 0 && s.FrameCount % s.SoundEvery == 0)
        SuonaEffetto(effetto, true, false);
    ++s.FrameCount;
}

// The next picture of the strip: wrapping, or back and forth without
// showing an end picture twice.
void ProssimaImmagine() {
    AnimazioneSplashMedia& s = StatoAnimazioneSplash;
    // With 4 frames in ping-pong, frame 3 moving forward turns back to frame 2 and frame 0 moving
    // back goes on to frame 1; otherwise the strip wraps to 0. AnimaFrame calls it only for strips
    // of 2 or more frames.
    const int32_t prossima = s.SpriteFrame + s.SpriteDirection;
    if (prossima >= 0 && prossima < s.SpriteFrameCount) {
        s.SpriteFrame = prossima;
    } else if (s.AnimFlags & AnimazionePingPongFrames) {
        s.SpriteDirection = -s.SpriteDirection;
        s.SpriteFrame = s.SpriteDirection < 0 ? s.SpriteFrameCount - 2 : 1;
    } else {
        s.SpriteFrame = 0;
    }
}

// One movement step; True when all four values reached their ends.
bool Muovi() {
    AnimazioneSplashMedia& s = StatoAnimazioneSplash;
    const Rettangolo& e = s.EndRect;
    const float fine[4] = {static_cast<float>(e.Left), static_cast<float>(e.Top),
                           static_cast<float>(e.Right - e.Left), static_cast<float>(e.Bottom - e.Top)};
    bool completo = true;
    for (int i = 0; i < 4; ++i) {
        float v = s.Position[i] + s.Step[i];
        // An overshoot is cut to the end value, and a value within Tolleranza snaps to it, so
        // float steps such as thirds land exactly and the exact comparison below holds.
        if (s.Step[i] > 0 ? v > fine[i] : v < fine[i]) v = fine[i];
        if (std::fabs(v - fine[i]) < Tolleranza) v = fine[i];
        s.Position[i] = v;
        if (v != fine[i]) completo = false;
    }
    return completo;
}

// The tick a step that came due at <adesso> counts from: the one it was due
// at, so that a late wake-up does not push every later step back; after a
// whole interval lost the pace starts again from now.
uint32_t ProssimaScadenza(uint32_t ultimo, int32_t intervallo, uint32_t adesso) {
    // With interval 100 and last tick 1000, a wake at 1130 gives 1100; a wake at 1250, two
    // intervals late, restarts the pace at 1250.
    if (intervallo <= 0 || static_cast<int64_t>(adesso - ultimo) >= 2 * static_cast<int64_t>(intervallo)) return adesso;
    return ultimo + static_cast<uint32_t>(intervallo);
}

void DisegnaSprite(HDC dc) {
    AnimazioneSplashMedia& s = StatoAnimazioneSplash;
    const Rettangolo& r = s.CurrentRect;
    const int32_t w = r.Right - r.Left, h = r.Bottom - r.Top;
    if (dc && Immagine.dc) {
        // The strip's pictures lie side by side, so picture n starts at FrameWidth × n.
        const int32_t x = s.FrameWidth * s.SpriteFrame;
        // TransparentColour is the strip's top-left pixel, read in InitAnimation.
        if (s.AnimFlags & AnimazioneTransparent)
            TransparentBlt(dc, r.Left, r.Top, w, h, Immagine.dc, x, 0, s.FrameWidth, s.FrameHeight,
                           static_cast<UINT>(s.TransparentColour));
        else
            StretchBlt(dc, r.Left, r.Top, w, h, Immagine.dc, x, 0, s.FrameWidth, s.FrameHeight, SRCCOPY);
    }
    if (LogAbilitato)
        StampaLog("Animation " + S(s.AnimIndex) + ": Move Sprite: Org=(" + S(r.Left) + ", " + S(r.Top) +
                  ")  Size=" + S(w) + " x " + S(h));
}

void DisegnaLandscape(HDC dc) {
    AnimazioneSplashMedia& s = StatoAnimazioneSplash;
    const Rettangolo& r = s.CurrentRect;
    const Rettangolo& t = s.TargetRect;
    const int32_t w = r.Right - r.Left, h = r.Bottom - r.Top;
    if (dc && Immagine.dc)
        StretchBlt(dc, t.Left, t.Top, t.Right - t.Left, t.Bottom - t.Top, Immagine.dc, r.Left, r.Top, w, h, SRCCOPY);
    if (LogAbilitato)
        StampaLog("Animation " + S(s.AnimIndex) + ": Animate Landscape: Org=(" + S(r.Left) + ", " + S(r.Top) +
                  ")  Size=" + S(w) + " x " + S(h));
    // Kept so that AnimaFrame skips a frame whose rectangle has not changed.
    s.LastLandscapeRect = r;
}

}  // namespace

bool ImpostaFontCoverSplash(const std::string& faccia, int32_t altezza) {
    // A negative height asks for a character height of that many pixels, in bold.
    HFONT font = CreateFontA(-altezza, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, faccia.c_str());
    // On failure the current font stays in use.
    if (!font) return RigaErrore("ERROR: cannot make the font " + faccia + " of " + S(altezza) + " pixels");
    if (TestoCover.Font) DeleteObject(TestoCover.Font);
    TestoCover.Font = font;
    return true;
}

HRGN CreaRegioneClip(const Rettangolo& millesimi) {
    Rettangolo r = millesimi;
    // A Left of ClipEllisse or more marks an ellipse: ClipEllisse + 100 gives an ellipse whose
    // Left is 100.
    const bool ellisse = r.Left >= ClipEllisse;
    if (ellisse) r.Left -= ClipEllisse;
    const Rettangolo p = ScalaSchermo(r);
    // Corners as wide and high as the whole rectangle make the rounded rectangle an ellipse.
    if (ellisse) return CreateRoundRectRgn(p.Left, p.Top, p.Right, p.Bottom, p.Right - p.Left, p.Bottom - p.Top);
    return CreateRectRgn(p.Left, p.Top, p.Right, p.Bottom);
}

// Only SuperficieSplash needs unselecting; a window DC gets its clip from DcCover each time. The
// region itself is kept.
void RimuoviClipCover() {
    StatoAnimazioneSplash.ClipSelezionata = false;
    if (SuperficieSplash) SelectClipRgn(SuperficieSplash, nullptr);
}

// Sends GDI calls still held in the batch to the screen.
void AggiornaCoverSplash() { GdiFlush(); }

void CopiaSfondoSplash(HDC lavoro, bool aggiorna) {
    DcCover cover;
    if (cover.dc() && lavoro) BitBlt(cover.dc(), 0, 0, RettCover.Larghezza, RettCover.Altezza, lavoro, 0, 0, SRCCOPY);
    if (aggiorna) AggiornaCoverSplash();
}

void CopiaSchermoInDC(HDC lavoro) {
    DcCover cover;
    if (cover.dc() && lavoro) BitBlt(lavoro, 0, 0, RettCover.Larghezza, RettCover.Altezza, cover.dc(), 0, 0, SRCCOPY);
}

// The whole image is stretched over the cover; the inner block releases the cover DC before the
// image is freed.
bool StretchSfondoSplash(const std::string& file) {
    DibMemoria sfondo;
    int32_t larghezza = 0, altezza = 0;
    if (!CaricaImmagineDib(file, sfondo, larghezza, altezza)) return false;
    {
        DcCover cover;
        if (cover.dc())
            StretchBlt(cover.dc(), 0, 0, RettCover.Larghezza, RettCover.Altezza, sfondo.dc, 0, 0, larghezza, altezza,
                       SRCCOPY);
    }
    LiberaDibMemoria(sfondo);
    return true;
}

void DisegnaTestoSplash(const std::string& testo) {
    DcCover cover;
    HDC dc = cover.dc();
    if (!dc) return;
    const Rettangolo& b = FormatoTestoCorrente.BoundRect;
    RECT r{b.Left, b.Top, b.Right, b.Bottom};
    // Font, colours and background mode are restored afterwards, so a shared SuperficieSplash
    // keeps its own settings.
    HGDIOBJ fontPrima = TestoCover.Font ? SelectObject(dc, TestoCover.Font) : nullptr;
    const COLORREF colorePrima = SetTextColor(dc, TestoCover.Colore);
    const COLORREF sfondoPrima = SetBkColor(dc, TestoCover.Sfondo);
    const int modoPrima = SetBkMode(dc, TestoCover.Opaco ? OPAQUE : TRANSPARENT);
    // DrawTextW with UTF-16 text, so characters outside the ANSI code page show.
    const std::u16string testo16 = Utf16DaUtf8(testo);
    DrawTextW(dc, reinterpret_cast<LPCWSTR>(testo16.c_str()), static_cast<int>(testo16.size()), &r,
              FormatoAllineamento(FormatoTestoSplash));
    SetBkMode(dc, modoPrima);
    SetBkColor(dc, sfondoPrima);
    SetTextColor(dc, colorePrima);
    if (fontPrima) SelectObject(dc, fontPrima);
}

bool InitAnimation(int32_t& indice) {
    AnimazioneSplashMedia& s = StatoAnimazioneSplash;
    // The index must lie within both the list and ParametriSplash.Limite.
    if (indice < 0 || static_cast<size_t>(indice) >= ParametriSplash.Animazioni.size() ||
        indice >= ParametriSplash.Limite)
        return RigaErrore("ERROR: no animation " + S(indice) + " in splash screen");
    const DatiAnimazione& a = ParametriSplash.Animazioni[static_cast<size_t>(indice)];
    s.AnimIndex = indice;

    // The clip goes first so the background copies cover the whole surface; the back image is
    // saved into AnimazioneSplash, which later erases the sprite.
    RimuoviClipCover();
    if (a.Flags & AnimazioneRestoreBackground) CopiaSfondoSplash(s.AnimazioneSplash, false);
    if (a.Flags & AnimazioneSaveBackground) CopiaSchermoInDC(s.AnimazioneSplash);
    if (a.Flags & AnimazioneShowBackImage) {
        StretchSfondoSplash(a.BackImage);
        CopiaSchermoInDC(s.AnimazioneSplash);
    }
    SelezionaClip(a);

    s.AnimFlags = a.Flags;
    s.SpriteFrameCount = a.SpriteFrames;
    s.SpriteFrame = 0;
    s.SpriteDelay = a.DelaySpriteFrames;
    s.AnimSeconds = a.AnimationSeconds;
    // Top and Bottom of -1 make the first landscape frame differ from the last one, so it is
    // drawn.
    s.LastLandscapeRect.Top = -1;
    s.LastLandscapeRect.Bottom = -1;
    s.FrameCount = 0;
    s.SoundEvery = a.SoundFrames;

    int32_t secondi = a.CycleSeconds;
    int32_t frames = a.Frames;
    bool errore = false;
    // A formula replaces the configured seconds or frames; an error stops the animation.
    if (!a.NewSeconds.empty()) {
        StampaLog("Modify [Seconds for cycle] field with formula:");
        secondi = CalcolaFormula(a.NewSeconds, errore);
        if (errore) return ErroreFormula(indice);
    }
    if (!a.NewFrames.empty()) {
        StampaLog("Modify [Frames per cycle] field with formula:");
        frames = CalcolaFormula(a.NewFrames, errore);
        if (errore) return ErroreFormula(indice);
    }

    if (a.Flags & AnimazioneFixedImage) {
        // A fixed image loads no picture, and its whole duration is one step: 5 seconds gives 5000
        // ms.
        s.StepInterval = secondi * 1000;
        StampaLog("Delay time for Fixed Image=" + S(s.StepInterval));
        s.FirstCall = true;
        s.HoldSpriteFrame = true;
        return true;
    }

    // The previous animation's picture is freed even when this one has none.
    LiberaImmagine();
    s.FrameWidth = s.FrameHeight = 0;
    if (a.Flags & (AnimazioneSprite | AnimazioneLandscape)) {
        StampaLog("Load image=" + a.Image);
        int32_t larghezza = 0, altezza = 0;
        if (!CaricaImmagineDib(a.Image, Immagine, larghezza, altezza))
            return RigaErrore("ERROR: cannot load the image of animation " + S(indice) + ": " + a.Image);
        s.FrameWidth = larghezza;
        s.FrameHeight = altezza;
        // A strip 400 wide with 4 frames gives a FrameWidth of 100.
        if ((a.Flags & AnimazioneSprite) && s.SpriteFrameCount > 1) s.FrameWidth = larghezza / s.SpriteFrameCount;
    }

    // The end rectangle is worked out before the start one; an error in either formula fails the
    // animation.
    if (!RettangoloAnimazione(a.RectEnd, a.EndX, a.EndY, (a.Flags & AnimazioneEndOutside) != 0, "End", s.EndRect) ||
        !RettangoloAnimazione(a.RectStart, a.StartX, a.StartY, (a.Flags & AnimazioneStartOutside) != 0, "Start",
                              s.StartRect))
        return ErroreFormula(indice);
    const Rettangolo& st = s.StartRect;
    const Rettangolo& en = s.EndRect;
    PosizioneAllInizio();
    if (a.Flags & AnimazioneLandscape) s.TargetRect = ScalaSchermo(a.RectTarget);

    // A step interval over no frames, or one step between two places, would
    // divide by zero.
    const bool sposta = st.Left != en.Left || st.Top != en.Top;
    if (frames < 1 || (frames == 1 && sposta))
        return RigaErrore("ERROR: animation " + S(indice) + " cannot move in " + S(frames) + " frames");
    s.StepsPerCycle = static_cast<float>(frames);
    // For example 2 seconds over 20 frames gives a step every 100 ms.
    s.StepInterval = Arrotonda(secondi * 1000.0 / frames);

    if ((a.Flags & AnimazioneSprite) && Immagine.dc)
        s.TransparentColour = static_cast<int32_t>(GetPixel(Immagine.dc, 0, 0));

    const float passi = static_cast<float>(frames);
    // Moves are spread over frames − 1 steps, so Left going from 0 to 90 in 10 frames moves 10 per
    // step; sizes are spread over frames steps. Equal ends give 0, so a single frame in place
    // divides by nothing.
    s.Step[0] = en.Left == st.Left ? 0.0f : static_cast<float>(en.Left - st.Left) / (passi - 1);
    s.Step[1] = en.Top == st.Top ? 0.0f : static_cast<float>(en.Top - st.Top) / (passi - 1);
    s.Step[2] = static_cast<float>((en.Right - en.Left) - (st.Right - st.Left)) / passi;
    s.Step[3] = static_cast<float>((en.Bottom - en.Top) - (st.Bottom - st.Top)) / passi;
    s.SpriteDirection = 1;
    // The first AnimaFrame call draws at the start at once; HoldSpriteFrame is cleared by that
    // drawing.
    s.FirstCall = true;
    s.HoldSpriteFrame = true;
    return true;
}

bool AnimaFrame() {
    AnimazioneSplashMedia& s = StatoAnimazioneSplash;
    const uint32_t adesso = ClockTick();
    const bool primo = s.FirstCall;
    const bool sprite = (s.AnimFlags & AnimazioneSprite) != 0;
    const bool fissa = (s.AnimFlags & AnimazioneFixedImage) != 0;
    bool ciclo = false;
    if (primo) {
        s.StepTick = s.SpriteTick = s.AnimStartTick = adesso;
        StampaLog("Start time for first animation cycle");
    } else {
        // The signed difference stays right when the tick counter wraps.
        const bool passo = static_cast<int64_t>(adesso - s.StepTick) >= s.StepInterval;
        if (passo) s.StepTick = ProssimaScadenza(s.StepTick, s.StepInterval, adesso);
        bool cambio = false;
        if (sprite && s.SpriteFrameCount >= 2) {
            // A SpriteDelay of -1 changes the sprite frame with each movement step; any other
            // value is its own interval in ms.
            cambio = s.SpriteDelay == -1 ? passo : static_cast<int64_t>(adesso - s.SpriteTick) >= s.SpriteDelay;
            if (cambio) {
                s.SpriteTick = s.SpriteDelay == -1 ? adesso : ProssimaScadenza(s.SpriteTick, s.SpriteDelay, adesso);
                if (!s.HoldSpriteFrame) ProssimaImmagine();
            }
        }
        // Nothing is due, so nothing is drawn and the animation goes on.
        if (!passo && !cambio) return false;
        if (passo && !s.HoldSpriteFrame) {
            // A fixed image ends at its first due step after the first drawing.
            if (fissa) {
                StampaLog("Time complete for fixed image");
                return true;
            }
            ciclo = Muovi();
        }
    }

    if (LogAbilitato) StampaLog("Current sprite frame = " + S(s.SpriteFrame));
    {
        DcCover cover;
        HDC dc = cover.dc();
        const Rettangolo vecchio = s.CurrentRect;
        // The old rectangle is erased from the saved background unless NoErase is set or this is
        // the first drawing.
        if (sprite && !(s.AnimFlags & AnimazioneNoErase) && !primo && dc && s.AnimazioneSplash)
            BitBlt(dc, vecchio.Left, vecchio.Top, vecchio.Right - vecchio.Left, vecchio.Bottom - vecchio.Top,
                   s.AnimazioneSplash, vecchio.Left, vecchio.Top, SRCCOPY);
        s.FirstCall = false;
        s.HoldSpriteFrame = false;
        const int32_t x = Arrotonda(s.Position[0]), y = Arrotonda(s.Position[1]);
        s.CurrentRect = Rettangolo{x, y, x + Arrotonda(s.Position[2]), y + Arrotonda(s.Position[3])};
        if (sprite) {
            Suono(EffettoSprite);
            DisegnaSprite(dc);
        } else if ((s.AnimFlags & AnimazioneLandscape) && !Uguali(s.CurrentRect, s.LastLandscapeRect)) {
            Suono(EffettoLandscape);
            DisegnaLandscape(dc);
        }
    }
    AggiornaCoverSplash();
    if (fissa && (s.AnimFlags & AnimazioneSoundEveryFrames)) {
        StampaLog("Sound effect for fixed image of current animation");
        SuonaEffetto(EffettoImmagineFissa, true, false);
    }

    // An inverse loop swaps the ends and negates the steps, so the next cycle runs backwards; a
    // direct loop returns to the start and holds there for one due step.
    if (ciclo && (s.AnimFlags & AnimazioneLoop)) {
        StampaLog("Start another loop");
        if (s.AnimFlags & AnimazioneInverseLoop) {
            StampaLog("Inverse loop");
            std::swap(s.StartRect, s.EndRect);
            for (float& passo : s.Step) passo = -passo;
        } else {
            StampaLog("Direct loop");
            PosizioneAllInizio();
            s.HoldSpriteFrame = true;
        }
    }

    // Done once AnimSeconds have passed and the animation loops or has reached its end; Muovi
    // keeps returning True at the end, so a finished cycle also ends a one-shot animation.
    if (static_cast<int64_t>(adesso - s.AnimStartTick) >= static_cast<int64_t>(s.AnimSeconds) * 1000 &&
        ((s.AnimFlags & AnimazioneLoop) || ciclo)) {
        StampaLog("Current animation is complete");
        return true;
    }
    return false;
}

bool TickProssimoFotogrammaSplash(uint32_t& dovuto) {
    const AnimazioneSplashMedia& s = StatoAnimazioneSplash;
    // The first call is due at once.
    if (s.FirstCall) {
        dovuto = ClockTick();
        return true;
    }
    // An interval of 0 or less is due at every pass: it sets no pace.
    bool passo = s.StepInterval > 0;
    if (passo) dovuto = s.StepTick + static_cast<uint32_t>(s.StepInterval);
    if ((s.AnimFlags & AnimazioneSprite) && s.SpriteFrameCount >= 2 && s.SpriteDelay > 0) {
        const uint32_t immagine = s.SpriteTick + static_cast<uint32_t>(s.SpriteDelay);
        // The earlier of the step and sprite deadlines, compared by signed difference so a wrapped
        // tick still orders right.
        if (!passo || static_cast<int32_t>(immagine - dovuto) < 0) dovuto = immagine;
        passo = true;
    }
    return passo;
}

// The clip is removed before its region is deleted.
void LiberaAnimazioniSplash() {
    RimuoviClipCover();
    LiberaRegione();
    LiberaImmagine();
    if (TestoCover.Font) DeleteObject(TestoCover.Font);
    TestoCover.Font = nullptr;
}

namespace {
// The bits of ModificheAvvio that SplashSospeso saves and restores.
constexpr int32_t BitSplashSospesi = SplashAttivo | SwapTaskBloccato;
}

// Takes the shared handles and nulls them, so the inner media makes its own, and copies the
// surface's pixels, which the inner media may draw over.
SplashSospeso::SplashSospeso() {
    AnimazioneSplashMedia& s = StatoAnimazioneSplash;
    Dialog_Cover& cover = DialogCover();
    rett_ = RettCover;
    visibile_ = CoverVisibile();
    sfondo_ = cover.BackColor;
    testo_ = cover.ForeColor;
    superficie_ = SuperficieSplash != nullptr;
    // The pixels are kept only when there is a surface and the copy could be made.
    if (superficie_ && CreaDibMemoria(RettCover.Larghezza, RettCover.Altezza, picture_))
        BitBlt(picture_.dc, 0, 0, RettCover.Larghezza, RettCover.Altezza, SuperficieSplash, 0, 0, SRCCOPY);
    SuperficieSplash = nullptr;
    clip_ = s.ClipRegion;
    clipFuori_ = s.ClipOutsideSaved;
    clipSelezionata_ = s.ClipSelezionata;
    s.ClipRegion = nullptr;
    s.ClipSelezionata = false;
    lavoro_ = s.AnimazioneSplash;
    precedente_ = s.PrecedenteSplash;
    s.AnimazioneSplash = nullptr;
    s.PrecedenteSplash = nullptr;
    immagine_ = Immagine;
    Immagine = DibMemoria{};
    testoCover_ = TestoCover;
    TestoCover = TestoCoverSplash{};
    bitAvvio_ = ModificheAvvio & BitSplashSospesi;
}

SplashSospeso::~SplashSospeso() {
    AnimazioneSplashMedia& s = StatoAnimazioneSplash;
    Dialog_Cover& cover = DialogCover();
    // The inner media's own picture and font, when it left them.
    LiberaImmagine();
    Immagine = immagine_;
    if (TestoCover.Font) DeleteObject(TestoCover.Font);
    TestoCover = testoCover_;
    s.ClipRegion = clip_;
    s.ClipOutsideSaved = clipFuori_;
    s.ClipSelezionata = clipSelezionata_;
    s.AnimazioneSplash = lavoro_;
    s.PrecedenteSplash = precedente_;
    RettCover = rett_;
    cover.BackColor = sfondo_;
    cover.ForeColor = testo_;
    // The surface is fetched again from the cover after it is placed, then the saved pixels are
    // copied back.
    if (superficie_) {
        PosizionaCover();
        SuperficieSplash = cover.DCCover();
        if (SuperficieSplash && picture_.dc)
            BitBlt(SuperficieSplash, 0, 0, RettCover.Larghezza, RettCover.Altezza, picture_.dc, 0, 0, SRCCOPY);
        // The rows of a progressive text still to come are written in the
        // cover's font, which the inner media may have replaced.
        if (HaBit(ParametriSplash.Flags, SplashProgressiveText))
            cover.ImpostaFontCover(NomeFontDaIndice(MediaCorrente.Formato.Font),
                                   LarghezzaCarattere(MediaCorrente.Formato.CharRow), true);
    }
    if (picture_.dc) LiberaDibMemoria(picture_);
    // A cover that was visible and is now hidden is shown again, over the game in windowed mode.
    if (visibile_ && !CoverVisibile()) {
        if (IsModoFinestra())
            MostraCoverSopraGioco();
        else
            cover.Show();
    }
    cover.RidisegnaCover();
    // Only the two saved bits are put back; the other bits stay as the inner media left them.
    ModificheAvvio = (ModificheAvvio & ~BitSplashSospesi) | bitAvvio_;
}
