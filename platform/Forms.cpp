/*
 * Implements the forms runtime on Win32: Form wraps a top-level window whose procedure finds its
 * object through GWLP_USERDATA, and Timer and PictureBox each attach to a Form and turn into a
 * system timer or child window only once that form is loaded. Shared state ties them together.
 * `aperti` lists the loaded forms, which keeps EseguiApplicazione running. `timerVivi` lists every
 * live timer. `gestori` holds the close handlers. Timers and picture boxes may be built before
 * Load, which applies or creates them afterwards; Unload and the destructor clear USERDATA before
 * DestroyWindow, so messages sent during destruction never reach the object.
 */
#include "platform/Forms.h"

#include <algorithm>
#include <cctype>

namespace {
// Forms with a window, in loading order: Load appends, and Unload and ~Form remove;
// EseguiApplicazione returns once it is empty.
std::vector<Form*> aperti;
// Every constructed and not yet destroyed Timer of any form, loaded or not.
std::vector<Timer*> timerVivi;
GestoriChiusura gestori;

// False when no handler is set; true only when the handler took the close, and the window is then
// left alone.
bool ChiusuraPresa(Form& form, int16_t modo) { return gestori.chiusura && gestori.chiusura(form, modo); }
}  // namespace

void ImpostaGestoriChiusura(const GestoriChiusura& nuovi) { gestori = nuovi; }

// Counts only timers the system really holds: enabled, a nonzero interval, and an owner window
// that exists. A timer of an unloaded form is excluded, since Unload clears both its enabled_ and
// the owner's hwnd_.
int32_t Timer::Attivi() {
    int32_t n = 0;
    for (const Timer* t : timerVivi)
        if (t->enabled_ && t->interval_ > 0 && t->owner_.hwnd_ && IsWindow(t->owner_.hwnd_)) ++n;
    return n;
}

// The id comes from the owner's counter, which starts at 1 and never goes back, so the form's
// timers never share an id and WM_TIMER's wParam picks exactly one. Before Load, Applica does
// nothing and Load applies it later.
Timer::Timer(Form& owner, uint32_t interval, bool enabled, std::function<void()> handler)
    : owner_(owner), id_(owner.prossimoTimer_++), interval_(interval), enabled_(enabled),
      handler_(std::move(handler)) {
    owner_.timers_.push_back(this);
    timerVivi.push_back(this);
    Applica();
}

Timer::~Timer() {
    // Once out of timers_, any WM_TIMER with this id matches no timer and is ignored.
    if (owner_.hwnd_) KillTimer(owner_.hwnd_, id_);
    auto& t = owner_.timers_;
    t.erase(std::remove(t.begin(), t.end(), this), t.end());
    timerVivi.erase(std::remove(timerVivi.begin(), timerVivi.end(), this), timerVivi.end());
}

void Timer::SetInterval(uint32_t ms) {
    interval_ = ms;
    Applica();
}

void Timer::SetEnabled(bool on) {
    enabled_ = on;
    Applica();
}

// SetTimer on the same window and id replaces the running timer, so a new interval restarts the
// count; disabled or 0 kills it.
void Timer::Applica() {
    if (!owner_.hwnd_) return;
    if (enabled_ && interval_ > 0)
        SetTimer(owner_.hwnd_, id_, interval_, nullptr);
    else
        KillTimer(owner_.hwnd_, id_);
}

// Checked again, so a WM_TIMER dispatched after the timer was stopped calls nothing.
void Timer::Scatta() {
    if (enabled_ && interval_ > 0 && handler_) handler_();
}

Form::Form(std::string className, std::string caption)
    : className_(std::move(className)), caption_(std::move(caption)) {}

// Runs no QueryUnload or Unload events. hwnd_ and USERDATA are cleared first, so messages sent by
// DestroyWindow go to the default procedure.
Form::~Form() {
    if (hwnd_) {
        HWND h = hwnd_;
        hwnd_ = nullptr;
        SetWindowLongPtrA(h, GWLP_USERDATA, 0);
        DestroyWindow(h);
        aperti.erase(std::remove(aperti.begin(), aperti.end(), this), aperti.end());
    }
}

// The window class is registered once per class name and reused by later forms with the same name.
bool Form::Load() {
    if (hwnd_) return true;
    HINSTANCE inst = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    if (!GetClassInfoA(inst, className_.c_str(), &wc)) {
        wc.lpfnWndProc = ProceduraFinestra;
        wc.hInstance = inst;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hIcon = LoadIconA(inst, MAKEINTRESOURCEA(1));
        // A system colour index plus one is how a class names a system-colour background brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = className_.c_str();
        if (!RegisterClassA(&wc)) return false;
    }
    // Created hidden, even if stile_ has WS_VISIBLE, so Form_Load runs before anything shows; Show
    // does the showing.
    HWND h = CreateWindowExA(stileEsteso_, className_.c_str(), caption_.c_str(), stile_ & ~WS_VISIBLE,
                             CW_USEDEFAULT, CW_USEDEFAULT, 320, 240, nullptr, nullptr, inst, nullptr);
    if (!h) return false;
    hwnd_ = h;
    font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // Messages sent during CreateWindowExA found USERDATA still 0 and went to the default
    // procedure; from here on they reach this form.
    SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    aperti.push_back(this);
    // Pictures and timers made before Load need hwnd_, so they are created and started only now,
    // before Form_Load, which then sees a complete window.
    for (PictureBox* p : pictures_) p->CreaFinestra();
    for (Timer* t : timers_) t->Applica();
    Form_Load();
    return true;
}

bool Form::Unload(int16_t mode) {
    // Not loaded, or a nested call such as one from inside Form_Unload: nothing to do, reported as
    // done.
    if (!hwnd_ || inScaricamento_) return true;
    inScaricamento_ = true;
    int16_t cancel = 0;
    Form_QueryUnload(cancel, mode);
    if (cancel == 0) Form_Unload(cancel);
    // Either event may set Cancel; any nonzero value keeps the window and clears the reentry
    // guard.
    if (cancel != 0) {
        inScaricamento_ = false;
        return false;
    }
    HWND h = hwnd_;
    // A timer of a window that is gone never fires again: it counts as stopped.
    for (Timer* t : timers_) t->enabled_ = false;
    if (h) {
        for (Timer* t : timers_) KillTimer(h, t->id_);
        hwnd_ = nullptr;
        // USERDATA is cleared before DestroyWindow, so WM_DESTROY and the rest never reach the
        // form. The Timer objects remain, and a later Load starts only those enabled again.
        SetWindowLongPtrA(h, GWLP_USERDATA, 0);
        DestroyWindow(h);
    }
    aperti.erase(std::remove(aperti.begin(), aperti.end(), this), aperti.end());
    inScaricamento_ = false;
    return true;
}

void Form::Show() {
    if (Load()) ShowWindow(hwnd_, SW_SHOW);
}

void Form::Hide() {
    if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
}

// USERDATA is 0 before Load links the form and after it unloads; MessaggioFinestra always gets the
// first say.
LRESULT CALLBACK Form::ProceduraFinestra(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* form = reinterpret_cast<Form*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!form) return DefWindowProcA(hwnd, msg, wp, lp);
    LRESULT result = 0;
    if (form->MessaggioFinestra(msg, wp, lp, result)) return result;
    switch (msg) {
    case WM_TIMER:
        for (Timer* t : form->timers_) {
            if (t->id_ == wp) {
                t->Scatta();
                break;
            }
        }
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of this wParam are used by the system, so they are masked before
        // comparing.
        if ((wp & 0xFFF0) == SC_CLOSE) {
            // The default handling sends WM_CLOSE before it returns.
            form->chiusuraDaMenu_ = true;
            const LRESULT r = DefWindowProcA(hwnd, msg, wp, lp);
            // When the close unloaded the window, USERDATA is now 0 and the form is not touched
            // again.
            if (GetWindowLongPtrA(hwnd, GWLP_USERDATA)) form->chiusuraDaMenu_ = false;
            return r;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_CLOSE: {
        // A close that no menu command asked for came from outside the
        // program, as the task manager's does.
        const bool daMenu = form->chiusuraDaMenu_;
        form->chiusuraDaMenu_ = false;
        // Example: the task manager posts WM_CLOSE with no SC_CLOSE first, so daMenu is false and
        // the handler is asked with UnloadDaTaskManager. Alt+F4 sets the flag, goes straight to
        // Unload with UnloadDaMenu, and the handler is never asked.
        if (!daMenu && ChiusuraPresa(*form, UnloadDaTaskManager)) return 0;
        // Never passed to DefWindowProcA, so the window is destroyed only through Unload; a
        // cancelled unload leaves it open.
        form->Unload(daMenu ? UnloadDaMenu : UnloadDaTaskManager);
        return 0;
    }
    case WM_SETFONT:
        form->font_ = reinterpret_cast<HFONT>(wp);
        // The low word of lParam is the redraw flag.
        if (LOWORD(lp)) InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(form->font_);
    case WM_QUERYENDSESSION:
        // FALSE, when an event cancelled the unload, asks the system not to end the session.
        if (ChiusuraPresa(*form, UnloadDaWindows)) return TRUE;
        return form->Unload(UnloadDaWindows) ? TRUE : FALSE;
    case WM_ENDSESSION:
        // A nonzero wParam means the session really ends.
        if (wp && gestori.fineSessione) gestori.fineSessione();
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

// A copy, so callers may unload forms while walking it.
std::vector<Form*> FormsAperti() { return aperti; }

void DoEvents(bool lasciaTasti) {
    // A timer whose handler outlasts its interval is due again as soon as it
    // returns: the pump takes one firing of each timer more, then leaves the
    // rest to the next pump, or it would never end and the caller's own
    // loop would never get its turn.
    std::vector<std::pair<HWND, WPARAM>> timer;
    MSG m;
    const auto prendi = [&m, lasciaTasti] {
        if (!lasciaTasti) return PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE) != FALSE;
        // Two ranges that skip WM_KEYFIRST..WM_KEYLAST, leaving those messages queued.
        return PeekMessageA(&m, nullptr, 0, WM_KEYFIRST - 1, PM_REMOVE) ||
               PeekMessageA(&m, nullptr, WM_KEYLAST + 1, 0xFFFFFFFF, PM_REMOVE);
    };
    while (prendi()) {
        if (m.message == WM_QUIT) {
            // Leave it for the main loop.
            PostQuitMessage(static_cast<int>(m.wParam));
            return;
        }
        bool ancora = false;
        if (m.message == WM_TIMER) {
            const std::pair<HWND, WPARAM> chi{m.hwnd, m.wParam};
            // Example: WM_TIMER for (window, id 1) is recorded and dispatched; a second one for
            // the same pair in this pump is dispatched too, and then the pump returns.
            ancora = std::find(timer.begin(), timer.end(), chi) != timer.end();
            if (!ancora) timer.push_back(chi);
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
        if (ancora) return;
    }
}

// With no form loaded it returns 0 at once. The check runs after each dispatch, so the unload of
// the last form ends the loop. GetMessageA gives 0 on WM_QUIT, returning its code, and -1 on
// error, returning 0.
int EseguiApplicazione() {
    MSG m;
    while (!aperti.empty()) {
        const BOOL r = GetMessageA(&m, nullptr, 0, 0);
        if (r == 0) return static_cast<int>(m.wParam);
        if (r < 0) break;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return 0;
}

std::string NomeIstanza(const std::string& programma) {
    // The full long form: a start by the 8.3 path and one by the long path
    // are the same program.
    char pieno[MAX_PATH * 2] = {};
    DWORD n = GetFullPathNameA(programma.c_str(), sizeof pieno, pieno, nullptr);
    // When the path cannot be expanded or does not fit, the name is built from the path as given.
    if (n == 0 || n >= sizeof pieno) lstrcpynA(pieno, programma.c_str(), sizeof pieno);
    char percorso[MAX_PATH * 2] = {};
    n = GetLongPathNameA(pieno, percorso, sizeof percorso);
    if (n == 0 || n >= sizeof percorso) lstrcpynA(percorso, pieno, sizeof percorso);
    std::string nome = "Ludovane.PrevInstance.";
    for (const char* p = percorso; *p; ++p) {
        // Uppercase, so paths differing only in case give one name; backslashes become '/' because
        // the system reserves '\' in object names.
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        nome += (c == '\\') ? '/' : c;
    }
    // The system refuses longer names, and a refused name would let every
    // instance run: a deep folder is named by a digest of its path.
    if (nome.size() >= MAX_PATH) {
        // A 64-bit multiply-xor hash over every byte of the long name.
        uint64_t h = 14695981039346656037ull;
        for (unsigned char c : nome) h = (h ^ c) * 1099511628211ull;
        char digest[17];
        // Sixteen hex digits, most significant first.
        for (int i = 15; i >= 0; --i, h >>= 4) digest[i] = "0123456789ABCDEF"[h & 15];
        digest[16] = '\0';
        // Example: 22 characters of prefix, 16 of digest, a dot and the last 160 characters of the
        // long name make 199, below MAX_PATH; the long name has at least MAX_PATH characters, so
        // the substr is valid.
        nome = "Ludovane.PrevInstance." + std::string(digest) + "." + nome.substr(nome.size() - 160);
    }
    return nome;
}

bool IstanzaPrecedente() {
    char modulo[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, modulo, MAX_PATH);
    const std::string nome = NomeIstanza(modulo);
    // Kept open for the whole life of the process.
    static HANDLE mutex = nullptr;
    // Only the first call creates the mutex and can answer true; later calls return false.
    // CreateMutexA returns a handle even when the name exists, and ERROR_ALREADY_EXISTS tells that
    // another process made it first.
    if (!mutex) {
        mutex = CreateMutexA(nullptr, FALSE, nome.c_str());
        return mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    }
    return false;
}

void Form::Move(int32_t x, int32_t y, int32_t larghezza, int32_t altezza) {
    // Does nothing before Load; no position is stored for later.
    if (hwnd_) SetWindowPos(hwnd_, nullptr, x, y, larghezza, altezza, SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND Form::AggiungiControllo(const char* classe, DWORD stile, int id, const std::string& testo, int32_t x, int32_t y,
                             int32_t larghezza, int32_t altezza) {
    if (!hwnd_) return nullptr;
    // For a child window the menu argument carries the control id that WM_COMMAND reports.
    HWND h = CreateWindowExA(0, classe, testo.c_str(), WS_CHILD | WS_VISIBLE | stile, x, y, larghezza, altezza, hwnd_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    if (h) SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return h;
}

HWND Form::AggiungiEtichetta(int id, const std::string& testo, int32_t x, int32_t y, int32_t larghezza,
                             int32_t altezza) {
    return AggiungiControllo("STATIC", SS_NOTIFY, id, testo, x, y, larghezza, altezza);
}

HWND Form::AggiungiPulsante(int id, const std::string& testo, int32_t x, int32_t y, int32_t larghezza,
                            int32_t altezza) {
    return AggiungiControllo("BUTTON", BS_PUSHBUTTON | WS_TABSTOP, id, testo, x, y, larghezza, altezza);
}

// When loaded, the window keeps its current visibility whatever WS_VISIBLE says; SWP_FRAMECHANGED
// makes the system redraw the frame for the new styles.
void Form::ImpostaStile(DWORD stile, DWORD stileEsteso) {
    stile_ = stile;
    stileEsteso_ = stileEsteso;
    if (!hwnd_) return;
    const DWORD visibile = static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)) & WS_VISIBLE;
    SetWindowLongA(hwnd_, GWL_STYLE, static_cast<LONG>((stile & ~WS_VISIBLE) | visibile));
    SetWindowLongA(hwnd_, GWL_EXSTYLE, static_cast<LONG>(stileEsteso));
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

namespace {
// Keeps the thread's top-level windows that accept input now; TRUE continues the enumeration.
BOOL CALLBACK RaccogliAttive(HWND h, LPARAM lp) {
    auto* elenco = reinterpret_cast<std::vector<HWND>*>(lp);
    if (IsWindowEnabled(h)) elenco->push_back(h);
    return TRUE;
}
}  // namespace

void Form::MostraModale() {
    if (!Load() || !hwnd_) return;
    // The program's windows all live on this thread; those disabled already
    // (by an outer modal window) stay so afterwards.
    std::vector<HWND> disabilitate;
    // Only windows enabled now are disabled, and only they are enabled again afterwards, skipping
    // any destroyed meanwhile.
    EnumThreadWindows(GetCurrentThreadId(), RaccogliAttive, reinterpret_cast<LPARAM>(&disabilitate));
    disabilitate.erase(std::remove(disabilitate.begin(), disabilitate.end(), hwnd_), disabilitate.end());
    for (HWND h : disabilitate) EnableWindow(h, FALSE);
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    MSG m;
    // Ends when the form unloads, since Unload and ~Form clear hwnd_.
    while (hwnd_) {
        const BOOL r = GetMessageA(&m, nullptr, 0, 0);
        if (r == 0) {
            // Leave it for the main loop.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (r < 0) break;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    for (HWND h : disabilitate)
        if (IsWindow(h)) EnableWindow(h, TRUE);
}

// No bitmap or window exists until the first Move.
PictureBox::PictureBox(Form& owner) : owner_(owner) { owner_.pictures_.push_back(this); }

PictureBox::~PictureBox() {
    if (hwnd_) {
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    if (dc_) {
        // The original bitmap goes back into the DC first, because a bitmap selected into a DC
        // cannot be deleted.
        SelectObject(dc_, precedente_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    auto& p = owner_.pictures_;
    p.erase(std::remove(p.begin(), p.end(), this), p.end());
}

HDC PictureBox::hDC() const {
    if (dc_) SetTextColor(dc_, ForeColor);
    return dc_;
}

void PictureBox::Move(int32_t x, int32_t y, int32_t larghezza, int32_t altezza) {
    x_ = x;
    y_ = y;
    // Negative sizes count as 0; the bitmap is still at least 1 by 1.
    larghezza = std::max(larghezza, 0);
    altezza = std::max(altezza, 0);
    if (!dc_ || larghezza != larghezza_ || altezza != altezza_) {
        // The screen's DC is used because a bitmap made compatible with a fresh memory DC would be
        // monochrome.
        HDC schermo = GetDC(nullptr);
        HDC nuovo = CreateCompatibleDC(schermo);
        HBITMAP bitmap = CreateCompatibleBitmap(schermo, std::max(larghezza, 1), std::max(altezza, 1));
        ReleaseDC(nullptr, schermo);
        // On failure the old bitmap, size and position on screen all stay as they were.
        if (!nuovo || !bitmap) {
            if (bitmap) DeleteObject(bitmap);
            if (nuovo) DeleteDC(nuovo);
            return;
        }
        HGDIOBJ precedente = SelectObject(nuovo, bitmap);
        SetBkMode(nuovo, TRANSPARENT);
        HBRUSH pennello = CreateSolidBrush(BackColor);
        RECT tutto{0, 0, std::max(larghezza, 1), std::max(altezza, 1)};
        FillRect(nuovo, &tutto, pennello);
        DeleteObject(pennello);
        if (dc_) {
            // Example: a 100x50 box moved to 80x60 keeps the old top-left 80x50; the new bottom
            // strip stays BackColor.
            BitBlt(nuovo, 0, 0, std::min(larghezza, larghezza_), std::min(altezza, altezza_), dc_, 0, 0, SRCCOPY);
            SelectObject(dc_, precedente_);
            DeleteObject(bitmap_);
            DeleteDC(dc_);
        }
        dc_ = nuovo;
        bitmap_ = bitmap;
        precedente_ = precedente;
        larghezza_ = larghezza;
        altezza_ = altezza;
    }
    // The first Move creates the window if the form is loaded; otherwise Load creates it later.
    if (hwnd_)
        MoveWindow(hwnd_, x_, y_, larghezza_, altezza_, TRUE);
    else
        CreaFinestra();
}

void PictureBox::Cls() {
    if (!dc_) return;
    HBRUSH pennello = CreateSolidBrush(BackColor);
    RECT tutto{0, 0, larghezza_, altezza_};
    // Only the bitmap changes; the screen shows it at the next Refresh or repaint.
    FillRect(dc_, &tutto, pennello);
    DeleteObject(pennello);
}

void PictureBox::Refresh() {
    if (!hwnd_ || !dc_) return;
    HDC schermo = GetDC(hwnd_);
    BitBlt(schermo, 0, 0, larghezza_, altezza_, dc_, 0, 0, SRCCOPY);
    ReleaseDC(hwnd_, schermo);
    // Validating after the copy drops any pending WM_PAINT for what was just drawn.
    ValidateRect(hwnd_, nullptr);
}

void PictureBox::CreaFinestra() {
    // Needs both the bitmap from Move and the owner's window; either call order ends here once
    // both exist.
    if (hwnd_ || !dc_ || !owner_.hwnd_) return;
    HINSTANCE inst = GetModuleHandleA(nullptr);
    static const char* const classe = "LudovanePicture";
    WNDCLASSA wc{};
    if (!GetClassInfoA(inst, classe, &wc)) {
        wc.lpfnWndProc = ProceduraPicture;
        wc.hInstance = inst;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = classe;
        if (!RegisterClassA(&wc)) return;
    }
    hwnd_ = CreateWindowExA(0, classe, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, x_, y_, larghezza_, altezza_,
                            owner_.hwnd_, nullptr, inst, nullptr);
    if (hwnd_) SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

LRESULT CALLBACK PictureBox::ProceduraPicture(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* box = reinterpret_cast<PictureBox*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!box) return DefWindowProcA(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_ERASEBKGND:
        // The bitmap covers the whole box.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC d = BeginPaint(hwnd, &ps);
        const RECT& r = ps.rcPaint;
        // Copies only the invalid rectangle, from the same place in the bitmap.
        BitBlt(d, r.left, r.top, r.right - r.left, r.bottom - r.top, box->dc_, r.left, r.top, SRCCOPY);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETFONT:
        box->font_ = reinterpret_cast<HFONT>(wp);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(box->font_);
    case WM_NCDESTROY:
        // Its form's window went first.
        box->hwnd_ = nullptr;
        return DefWindowProcA(hwnd, msg, wp, lp);
    default:
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
}
