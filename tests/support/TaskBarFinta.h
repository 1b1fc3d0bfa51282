#pragma once
#include <windows.h>

// A window of the shell's task bar class on a thread of its own, since
// Wine's desktop has none and the run hides and shows it from its process.
class TaskBarFinta {
public:
    TaskBarFinta() {
        pronto_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, Corpo, this, 0, &id_);
        WaitForSingleObject(pronto_, 5000);
    }
    ~TaskBarFinta() {
        PostThreadMessageA(id_, WM_QUIT, 0, 0);
        WaitForSingleObject(thread_, 5000);
        CloseHandle(thread_);
        CloseHandle(pronto_);
    }

private:
    static DWORD WINAPI Corpo(LPVOID p) {
        auto* self = static_cast<TaskBarFinta*>(p);
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "Shell_TrayWnd";
        RegisterClassA(&wc);
        HWND h = CreateWindowExA(WS_EX_TOOLWINDOW, "Shell_TrayWnd", "", WS_POPUP | WS_VISIBLE, 0, 740, 1024, 28,
                                 nullptr, nullptr, wc.hInstance, nullptr);
        SetEvent(self->pronto_);
        MSG m;
        while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
        DestroyWindow(h);
        return 0;
    }
    HANDLE pronto_ = nullptr;
    HANDLE thread_ = nullptr;
    DWORD id_ = 0;
};
