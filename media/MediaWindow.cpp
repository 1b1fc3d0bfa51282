/*
 * Performs one media item in a borderless top-most window over the game. ImpostaValori resets the
 * per-run state and the window size before showing. Form_Load sets colours and font, may preload
 * the picture, and starts Timer1. Its first tick runs EseguiMediaDialogo, which plays the sound,
 * picks a font, hands the work to the performer for the media kind, and then unloads the window.
 * Timer_Dinamico drives blinking text, the countdown and the graphic menu cursor. Flags such as
 * AbortEscape and scaricata_ are shared: ControllaTastoEscape and Form_Unload set them, and the
 * performers' loops read them to stop.
 */
#include "media/MediaWindow.h"

#include <cmath>
#include <exception>

#include "core/FileUtils.h"
#include "core/MediaExtraction.h"
#include "core/MediaLog.h"
#include "core/MediaSyntax.h"
#include "core/MediaTrigger.h"
#include "core/SystemUtils.h"
#include "core/TextUtils.h"
#include "runservices/Desktop.h"
#include "runservices/DisplayModes.h"
#include "runservices/GameWindow.h"
#include "runservices/Sounds.h"
#include "runservices/RunState.h"
#include "runservices/KeyboardHook.h"
#include "runservices/PlayerKeys.h"
#include "media/CountdownMedia.h"
#include "media/WorkingMedia.h"
#include "platform/Clock.h"

namespace {

constexpr int32_t TastoEscape = 27;
// Compared with MediaPlayer1.PlayState() so that only a playing player is stopped at the end.
constexpr int32_t StatoInRiproduzione = 2;
// This flag and FlagTickCountDown share a value but test different flag words:
// FormatoTestoCorrente.Flags and FlagCountDown.
constexpr int32_t FlagSuoniTesto = 0x1;
constexpr int32_t FlagTickCountDown = 0x1;
constexpr int32_t FlagSuoniMenuGrafico = 0x4;
constexpr int32_t EffettoLampeggio = 2;
// Posted by the load event: the first tick of Timer1 without waiting for the
// system's timer.
constexpr UINT PrimoTick = WM_APP + 1;

// The kinds whose performer paints the media's own picture first.
bool DipingeImmagineMedia(int32_t tipo) {
    // Form_Load preloads the picture only for these kinds, and only when the media also has a
    // background image or screen capture.
    return tipo == TipoImageFixedText || tipo == TipoImageScrollText || tipo == TipoImageSequenceScroll ||
           tipo == TipoImageSequenceFixed || tipo == TipoCountDown;
}

// Every "#COUNTER#", in any letter case, replaced by the counter.
std::string ConContatore(const std::string& testo, const std::string& contatore) {
    return SostituisciSenzaCaso(testo, "#COUNTER#", contatore);
}

// One step of the performance: a run-time error is logged and the next
// step goes on, so that the window always unloads.
template <typename F>
void Passo(F&& passo) {
    try {
        passo();
    } catch (const std::exception& e) {
        StampaLog(std::string("ERROR in EseguiMediaDialogo() : ") + e.what(), true);
    }
}

}  // namespace

// Both timers start disabled, and Form_Load enables Timer1. Timer_Dinamico is given an interval of
// 0 here.
Dialog_Titoli::Dialog_Titoli()
    : Form("LudovaneTitoli", ""),
      Picture1(*this),
      Timer1(*this, 10, false, [this] { Timer1_Timer(); }),
      Timer_Dinamico(*this, 0, false, [this] { Timer_Dinamico_Timer(); }) {
    // Over the game and the cover window, with no border, caption or task
    // bar button of its own.
    ImpostaStile(WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
}

Dialog_Titoli::~Dialog_Titoli() { LiberaMemoryDC(); }

// Form_Load and Form_Resize read LarghezzaFinestra and AltezzaFinestra, so this must run before
// the window is shown. ErroreMedia starts true and EseguiMediaDialogo clears it.
void Dialog_Titoli::ImpostaValori() {
    AbortEscape = false;
    ValoreMenu = -1;
    // A window that never performs reports a failure.
    EsitoMedia = false;
    ErroreMedia = true;
    CountDownInCorso = false;
    ClipAttivo = false;
    PromptAttivo = false;
    RispostaData = false;
    TentativiFatti = 0;
    MenuGraficoAttivo = false;
    MenuGraficoFinito = false;
    CursoreMostrato = false;
    VoceSelezionata = 0;
    AreaCursoreGraphMenu = RECT{};
    TestoMostrato = false;
    immaginePronta_ = false;
    scaricata_ = false;
    FileTemporanei.clear();
    TestoDinamico.clear();
    FileSuonoTemp.clear();
    Timer_Dinamico.SetEnabled(false);
    SpostaMouseNascosto();

    // The floor of 1 keeps the divisions below from dividing by zero.
    const int32_t tpp = std::max(TwipsPerPixel(), 1);
    double twipsX, twipsY;
    if (!IsPreviewMode() && !IsModoFinestra()) {
        twipsX = RiferimentoX;
        twipsY = RiferimentoY;
    } else {
        // Scaling by tpp and dividing back gives the screen size in pixels. For example, SchermoX
        // 1280 with tpp 15 gives 19200 twips, then 1280 pixels.
        twipsX = std::nearbyint(static_cast<double>(SchermoX) * tpp);
        twipsY = std::nearbyint(static_cast<double>(SchermoY) * tpp);
    }
    LarghezzaFinestra = static_cast<int32_t>(std::nearbyint(twipsX / tpp));
    AltezzaFinestra = static_cast<int32_t>(std::nearbyint(twipsY / tpp));
    // Sizes not read yet: the screen as it is now.
    if (LarghezzaFinestra <= 0 || AltezzaFinestra <= 0) {
        LarghezzaFinestra = GetSystemMetrics(SM_CXSCREEN);
        AltezzaFinestra = GetSystemMetrics(SM_CYSCREEN);
    }
}

void Dialog_Titoli::MostraModale() { Form::MostraModale(); }

void Dialog_Titoli::Form_Load() {
    if (!IsModoFinestra()) SpostaMouseNascosto();
    Picture1.ForeColor = static_cast<COLORREF>(MediaCorrente.Formato.Color);
    // With a background image or screen capture, the picture covers the box, so black is used
    // instead of the media's back colour.
    Picture1.BackColor = HaBit(MediaCorrente.TypeFlags, BackgroundImage | ScreenCapture)
                             ? RGB(0, 0, 0)
                             : static_cast<COLORREF>(MediaCorrente.BackColor);
    Form_Resize();
    // Once the picture box has its window, so that its font is one of them.
    ImpostaFontSezione(hWnd(), -1);
    if (HaBit(MediaCorrente.TypeFlags, BackgroundImage | ScreenCapture) &&
        DipingeImmagineMedia(TipoMediaDaFlags(MediaCorrente.TypeFlags))) {
        CaricaImmagineMedia(0, immagineProntaOk_);
        immaginePronta_ = true;
    }
    // Whichever arrives first runs the performance, the posted message or the timer tick.
    // Timer1_Timer disables Timer1 at once, so the later one finds it disabled and does nothing.
    Timer1.SetEnabled(true);
    PostMessageA(hWnd(), PrimoTick, 0, 0);
}

void Dialog_Titoli::Form_Resize() {
    // Move sends WM_SIZE, which calls this method again. The flag makes that nested call return at
    // once.
    if (inRidimensionamento_) return;
    inRidimensionamento_ = true;
    Move(0, 0, LarghezzaFinestra, AltezzaFinestra);
    RECT r{};
    GetClientRect(hWnd(), &r);
    Picture1.Move(0, 0, r.right - r.left, r.bottom - r.top);
    inRidimensionamento_ = false;
}

bool Dialog_Titoli::MessaggioFinestra(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == PrimoTick) {
        if (Timer1.Enabled()) Timer1_Timer();
        result = 0;
        return true;
    }
    if (msg == WM_CHAR && PromptAttivo) {
        TextMenu_KeyPress(static_cast<int32_t>(static_cast<uint8_t>(wp)));
        result = 0;
        return true;
    }
    if (msg == WM_KEYDOWN && MenuGraficoAttivo) {
        // Bit 30 of lParam is the key's previous state, so it is set on auto-repeat.
        TastoGraphMenu(static_cast<int32_t>(wp), (lp & (1 << 30)) != 0);
        result = 0;
        return true;
    }
    // Any other message returns false and goes to default handling.
    if (msg != WM_SIZE) return false;
    Form_Resize();
    result = 0;
    return true;
}

void Dialog_Titoli::Timer1_Timer() {
    // The whole performance runs inside this call and pumps messages through DoEvents. Disabling
    // the timer first keeps a queued tick from starting it a second time.
    Timer1.SetEnabled(false);
    // The display server's stacking can keep the back screen above a top-most
    // window shown after it while the window list has them the other way:
    // leaving the top-most band and entering it again brings both in step.
    constexpr UINT soloOrdine = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    SetWindowPos(hWnd(), HWND_NOTOPMOST, 0, 0, 0, 0, soloOrdine);
    SetWindowPos(hWnd(), HWND_TOPMOST, 0, 0, 0, 0, soloOrdine);
    // The guardian takes no letter while the window covers the game: the
    // letters typed before and during it meet the filter as it stood.
    RaccogliTastiHook();
    // The window handle is published while performing and reset to -1 afterwards.
    FinestraMediaTitoli = static_cast<int32_t>(reinterpret_cast<intptr_t>(hWnd()));
    EseguiMediaDialogo();
    RaccogliTastiHook();
    FinestraMediaTitoli = -1;
    // Unload always follows, whether or not a step failed, because Passo catches errors from each
    // step.
    Unload();
}

void Dialog_Titoli::EseguiMediaDialogo() {
    Timer1.SetEnabled(false);
    // Success is assumed before the steps begin. A performer may set ErroreMedia, as the scrolling
    // text does when an exception occurs.
    EsitoMedia = true;
    ErroreMedia = false;
    VelocizzaModulo();

    Passo([this] {
        if (!HaBit(MediaCorrente.TypeFlags, BackgroundSound)) return;
        std::string file;
        bool temporaneo = false;
        // A CD sound is played from the wav named for its track. Otherwise the file is extracted,
        // and a temporary copy is remembered in FileSuonoTemp.
        if (HaBit(MediaCorrente.Options, SoundFromCd))
            file = NomeWavTraccia(MediaCorrente.SoundCd);
        else
            file = EstraiFileMedia(MediaCorrente.SoundFile, temporaneo, false, false);
        if (file.empty()) return;
        if (temporaneo) FileSuonoTemp = file;
        SuonaFileAudio(file);
    });

    Passo([this] {
        if (!HaBit(MediaCorrente.TypeFlags, ScrollText | FixedText)) return;
        // Example: with the language "italian", a text without "<ITALIAN>" but with "<ENGLISH>"
        // gets the english charset. If neither tag is present, the font is left as Form_Load set
        // it. "<NONE>" counts as english.
        std::string nome = NomeLingua();
        if (nome == "<NONE>") nome = "english";
        const std::string testo = MaiuscoloAscii(MediaCorrente.Text);
        if (testo.find("<" + MaiuscoloAscii(nome) + ">") == std::string::npos) {
            nome = "ENGLISH";
            if (testo.find("<ENGLISH>") == std::string::npos) nome.clear();
        }
        if (!nome.empty()) ImpostaFontSezione(hWnd(), CharsetLingua(nome));
    });

    FormatoTestoCorrente = MediaCorrente.Formato;
    // BoundRect is computed before the optional game wait and the dispatch, because the performers
    // and the blink restore use it.
    Passo([this] { BoundRect = CalcolaBoundRect(true); });
    if (HaBit(MediaCorrente.Options, WaitGameStop)) Passo([] { AttendiBloccoGioco(); });

    StampaLog("Start performing media");
    Passo([this] {
        // A kind not listed performs nothing, and the window still unloads with EsitoMedia true.
        switch (TipoMediaDaFlags(MediaCorrente.TypeFlags)) {
        case TipoImageFixedText:
            MostraTestoFisso();
            break;
        case TipoImageScrollText:
        case TipoImageSequenceScroll:
            MostraTestoScorrevole();
            break;
        case TipoImageSequenceFixed:
            MostraFormattazione();
            break;
        case TipoCountDown:
            MostraCountDown();
            break;
        case TipoComunicator:
            MostraComunicator();
            break;
        case TipoTextMenu:
            MostraTextMenu();
            break;
        case TipoGraphMenu:
            ShowGraphMenu();
            break;
        default:
            break;
        }
    });
    StampaLog("End performing media");
    RallentaModulo();

    // After an Escape abort the sound is not faded and keyboard messages are not removed.
    if (AbortEscape) {
        Passo([] { AttendiFineEscape(false); });
    } else {
        Passo([this] { SfumaSuonoSottofondo(); });
        StampaLog("Remove keyboard messages");
        RimuoviMessaggiTastiera();
        StampaLog("Removed messages");
    }
    if (MediaPlayer1.PlayState() == StatoInRiproduzione) MediaPlayer1.Stop();
}

// It returns true, with fine set to true, in two cases: the window was unloaded, or Escape was
// pressed with the EscapeBreaks option on. AbortEscape then stays set for the rest of the run and
// skips the fade and the text's final pause.
bool Dialog_Titoli::ControllaTastoEscape(bool& fine) {
    // Closed from outside: nothing is left to perform into.
    if (scaricata_) {
        fine = true;
        return true;
    }
    fine = false;
    if (!HaBit(MediaCorrente.Options, EscapeBreaks) || !TastiPremuti(TastoEscape)) return false;
    AbortEscape = true;
    TestoMostrato = false;
    PromptAttivo = false;
    fine = true;
    return true;
}

void Dialog_Titoli::Timer_Dinamico_Timer() {
    // Each tick flips between writing TestoDinamico and restoring the background of BoundRect, so
    // the text blinks at the timer's interval.
    if (FormatoTestoCorrente.Effect == EffettoLampeggio) {
        if (!TestoMostrato)
            ScriviTestoRect(TestoDinamico);
        else
            RipristinaSfondoRect(true, BoundRect);
        TestoMostrato = !TestoMostrato;
        if (HaBit(FormatoTestoCorrente.Flags, FlagSuoniTesto)) SuonaEffetto(TestoMostrato ? 5 : 6, false, false);
    }

    // Example: start 10, end 0, and 3.4 s elapsed give 6.6, which is shown as 7. A tick sound
    // plays when the integer part changes from the last tick. From 10 s on, the value clamps to 0,
    // and the timer stops after writing it.
    if (CountDownInCorso) {
        const double trascorsi = static_cast<double>(ClockTick() - InizioCountDown) / 1000.0;
        const double inizio = ContatoreIniziale, fine = ContatoreFinale;
        double valore;
        if (inizio >= fine) {
            valore = inizio - trascorsi;
            if (valore <= fine) valore = fine;
        } else {
            valore = inizio + trascorsi;
            if (valore >= fine) valore = fine;
        }
        if (valore == fine) Timer_Dinamico.SetEnabled(false);
        const auto contatore = static_cast<int32_t>(std::nearbyint(valore));
        ScriviTestoRect(ConContatore(TestoDinamico, FormattaContatore(contatore)));
        if (HaBit(FlagCountDown, FlagTickCountDown) && std::trunc(valore) != std::trunc(UltimoContatore))
            SuonaEffetto(7, true, false);
        UltimoContatore = valore;
    }

    // The cursor is drawn and erased on alternate ticks until the menu is finished.
    if (MenuGraficoAttivo && !MenuGraficoFinito) {
        const bool suoni = HaBit(FlagMenuGrafico, FlagSuoniMenuGrafico);
        if (!CursoreMostrato) {
            DisegnaCursoreGraphMenu();
            if (suoni) SuonaEffetto(6, true, false);
            CursoreMostrato = true;
        } else {
            RipristinaSfondo(true);
            if (suoni) SuonaEffetto(5, true, false);
            CursoreMostrato = false;
        }
    }
}

void Dialog_Titoli::Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) {
    StampaLog("Required unload for dialog_Titoli");
    // Closing from the task manager is only logged and allowed. A close from the menu is
    // cancelled. Any other mode is allowed.
    if (UnloadMode == UnloadDaTaskManager)
        StampaLog("Required to close program from task manager");
    else if (UnloadMode == UnloadDaMenu)
        Cancel = 1;
}

void Dialog_Titoli::Form_Unload(int16_t&) {
    // This is set first so that any performer loop still running stops at its next
    // ControllaTastoEscape.
    scaricata_ = true;
    LiberaMemoryDC();
    // In preview mode the temporary files are not deleted, but the list is still cleared.
    if (!IsPreviewMode())
        for (const std::string& file : FileTemporanei) CancellaFile(file);
    FileTemporanei.clear();
}

void Dialog_Titoli::LiberaMemoryDC() {
    // Both Form_Unload and the destructor call this. The null check makes the second call do
    // nothing.
    if (!MemoriaDC) return;
    DistruggiDCMemoria(MemoriaDC, BitmapSostituita);
    MemoriaDC = nullptr;
    BitmapSostituita = nullptr;
}
