#include "TrayIcon.h"

#include "winui/Utf16.h"

#include <algorithm>
#include <cstring>

// The shell is given the record in its first form (the one every Windows version understands):
// cbSize says so, and the shell reads nothing past the tip of 64 UTF-16 units.
constexpr DWORD IconDataSize = NOTIFYICONDATAW_V1_SIZE;
#ifdef _WIN64
static_assert(IconDataSize == 168, "the first form of NOTIFYICONDATAW is 168 bytes in 64-bit");
#else
static_assert(IconDataSize == 152, "the first form of NOTIFYICONDATAW is 152 bytes in 32-bit");
#endif

TrayIcon::ShellNotifyFunc TrayIcon::ShellNotify = &Shell_NotifyIconW;
// Tries at 2, 6, 14, 30 and 60 seconds after the first.
std::vector<UINT> TrayIcon::RetryDelays = {2000, 4000, 8000, 16000, 30000};

namespace {

constexpr UINT_PTR kRetryTimer = 1;

HINSTANCE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

} // namespace

TrayIcon::TrayIcon() {
    HINSTANCE instance = ThisModule();
    WNDCLASSW windowClass{};
    if (!GetClassInfoW(instance, WindowClassName, &windowClass)) {
        windowClass.lpfnWndProc = &TrayIcon::StaticWndProc;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = WindowClassName;
        RegisterClassW(&windowClass);
    }
    // A top-level window that is never shown: it can be made the foreground window before the
    // popup menu opens, which a message-only window cannot.
    FWindowHandle = CreateWindowExW(0, WindowClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                    instance, this);
    // A program run as administrator hears the shell's broadcast only when it lets it in.
    ChangeWindowMessageFilterEx(FWindowHandle, TaskbarCreatedMessage(), MSGFLT_ALLOW, nullptr);
    FIconData.cbSize = IconDataSize;
    FIconData.hWnd = FWindowHandle;
}

UINT TrayIcon::TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

TrayIcon::~TrayIcon() {
    StopRetrying();
    if (FActive) RemoveIcon();
    if (FIcon) DestroyIcon(FIcon);
    if (FWindowHandle) {
        SetWindowLongPtrW(FWindowHandle, GWLP_USERDATA, 0);
        DestroyWindow(FWindowHandle);
    }
}

void TrayIcon::SetActive(bool value) {
    if (value == FActive) return;
    FActive = value;
    if (value) {
        ShowIcon(0);
    } else {
        StopRetrying();
        RemoveIcon();
    }
}

void TrayIcon::SetShowDesigning(bool) {
    // There is no form designer at run time: the value is neither stored nor acted on.
}

void TrayIcon::SetIcon(HICON icon) {
    if (icon == FIcon) return;
    if (FIcon) DestroyIcon(FIcon);
    FIcon = icon ? CopyIcon(icon) : nullptr;
    ModifyIcon();
}

void TrayIcon::SetToolTip(const std::string& value) {
    std::wstring tip = winui::ToUtf16(value);
    if (tip.size() > MaxToolTip) {
        tip.resize(MaxToolTip);
        if (tip.back() >= 0xD800 && tip.back() <= 0xDBFF) tip.pop_back(); // half a character
    }
    FToolTip = winui::ToUtf8(tip);
    ModifyIcon();
}

void TrayIcon::FillIconData() {
    FIconData.cbSize = IconDataSize;
    FIconData.hWnd = FWindowHandle;
    FIconData.uID = 0;
    FIconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    FIconData.uCallbackMessage = WM_ICONNOTIFY;
    FIconData.hIcon = FIcon;
    static_assert(MaxToolTip < 64); // the first form's tip
    std::memset(FIconData.szTip, 0, sizeof FIconData.szTip);
    const std::wstring tip = winui::ToUtf16(FToolTip);
    std::copy_n(tip.begin(), std::min(tip.size(), MaxToolTip), FIconData.szTip);
}

bool TrayIcon::AddIcon() {
    FillIconData();
    bool added = ShellNotify(NIM_ADD, &FIconData);
    // The shell also refuses to add an icon it has (one whose add it took but answered too late,
    // or a "TaskbarCreated" that came while the icon was still there): then a modify succeeds
    // and the icon is up to date.
    if (!added) added = ShellNotify(NIM_MODIFY, &FIconData);
    if (FToolTip.empty()) PostMessageW(FWindowHandle, WM_REAPPLYTIP, 0, 0);
    return added;
}

void TrayIcon::ShowIcon(std::size_t attempt) {
    StopRetrying();
    if (AddIcon() || attempt >= RetryDelays.size()) return;
    FRetryPending = SetTimer(FWindowHandle, kRetryTimer, RetryDelays[attempt], nullptr) != 0;
    FNextAttempt = attempt + 1;
}

void TrayIcon::StopRetrying() {
    if (FRetryPending) KillTimer(FWindowHandle, kRetryTimer);
    FRetryPending = false;
}

bool TrayIcon::ModifyIcon() {
    FillIconData();
    if (!FActive) return true;
    return ShellNotify(NIM_MODIFY, &FIconData);
}

bool TrayIcon::RemoveIcon() {
    return ShellNotify(NIM_DELETE, &FIconData);
}

void TrayIcon::PopupAtCursor() {
    POINT cursor{};
    GetCursorPos(&cursor);
    if (PopupMenu) {
        // A tray menu closes when the user clicks elsewhere only if its thread owns the
        // foreground window while it is open.
        SetForegroundWindow(FWindowHandle);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The message loop must still see the quit request.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        PopupMenu(cursor.x, cursor.y);
        // Without a message after the menu, a second right click would open it only once the
        // menu has been dismissed twice.
        PostMessageW(FWindowHandle, WM_NULL, 0, 0);
    }
    if (OnRightClick) OnRightClick(*this, cursor.x, cursor.y);
}

LRESULT TrayIcon::IconWndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == TaskbarCreatedMessage()) {
        // The shell has started again without our icon: add it anew, with its image and tip.
        if (FActive) ShowIcon(0);
        return DefWindowProcW(FWindowHandle, message, wParam, lParam);
    }
    switch (message) {
    case WM_TIMER:
        // A timer message already queued when the retries stopped is not acted on.
        if (wParam == kRetryTimer && FRetryPending && FActive) ShowIcon(FNextAttempt);
        return 0;
    case WM_REAPPLYTIP:
        SetToolTip(FToolTip);
        return 0;
    case WM_ICONNOTIFY:
        switch (static_cast<UINT>(lParam)) {
        case WM_LBUTTONUP:
            if (OnClick) OnClick(*this);
            break;
        case WM_LBUTTONDBLCLK:
            if (OnDblClick) OnDblClick(*this);
            break;
        case WM_RBUTTONUP:
            PopupAtCursor();
            break;
        default:
            break;
        }
        return 0;
    default:
        return DefWindowProcW(FWindowHandle, message, wParam, lParam);
    }
}

LRESULT CALLBACK TrayIcon::StaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* creator = static_cast<TrayIcon*>(create->lpCreateParams);
        creator->FWindowHandle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creator));
    }
    auto* self = reinterpret_cast<TrayIcon*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    return self->IconWndProc(message, wParam, lParam);
}
