// A program that makes one hidden window and exits, built as the programs
// are: RunBench starts it to time what the system costs for a process with
// a window (under Wine: its display driver, its first window), which each
// of the three processes of a run's start pays before any of its own work.
#include <windows.h>

int WINAPI WinMain(HINSTANCE istanza, HINSTANCE, LPSTR, int) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = istanza;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "BareWindow";
    if (!RegisterClassA(&wc)) return 1;
    HWND finestra = CreateWindowExA(0, "BareWindow", "BareWindow", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                                    CW_USEDEFAULT, CW_USEDEFAULT, 320, 240, nullptr, nullptr, istanza, nullptr);
    if (!finestra) return 1;
    DestroyWindow(finestra);
    return 0;
}
