// TrayIcon: keeps one icon in the notification area and turns the shell's mouse notifications into
// events.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

// The icon lives in the notification area while Active is true. A hidden top-level window of its
// own receives the shell's callback messages (IconWndProc). Everything runs on the thread that
// created the component.
//
// The icon stays there: an add that the shell refuses (at sign-in the notification area may not
// be ready yet) is tried again a few times over the next minute, and when the shell starts again
// (it announces that with the broadcast "TaskbarCreated", after which every icon it had is gone)
// the icon is added again, whenever the component is active.
class TrayIcon {
public:
    // The shell's mouse notification arrives as this message; lParam is the mouse message.
    static constexpr UINT WM_ICONNOTIFY = WM_USER + 1;
    // Posted to ourselves after an add with an empty tip: apply the tool tip again.
    static constexpr UINT WM_REAPPLYTIP = WM_USER + 2;
    static constexpr std::size_t MaxToolTip = 62;
    // The hidden window's class: other processes (the end-to-end tests) find the icon's window by
    // it.
    static constexpr const wchar_t* WindowClassName = L"TTrayIconWindow";

    // The one call into the shell. Tests replace it to record the calls; it defaults to
    // Shell_NotifyIconW.
    using ShellNotifyFunc = BOOL(WINAPI*)(DWORD message, PNOTIFYICONDATAW data);
    static ShellNotifyFunc ShellNotify;
    // The waits before each new try of a refused add, in milliseconds. Tests shorten them.
    static std::vector<UINT> RetryDelays;
    // The message the shell broadcasts when it has started (again).
    static UINT TaskbarCreatedMessage();

    using TNotifyEvent = std::function<void(TrayIcon& sender)>;
    using TRightClickEvent = std::function<void(TrayIcon& sender, int x, int y)>;
    // Opens a popup menu at screen position (x, y) and returns when it has closed.
    using TPopupMenu = std::function<void(int x, int y)>;

    TrayIcon();
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    bool Active() const { return FActive; }
    void SetActive(bool value);

    // Only a form designer honours this; at run time a new value is ignored and not stored.
    bool ShowDesigning() const { return FShowDesigning; }
    void SetShowDesigning(bool value);

    // The component's own copy of the image (null while empty).
    HICON Icon() const { return FIcon; }
    // Copies the given image into the owned icon; passing the owned icon itself does nothing.
    void SetIcon(HICON icon);

    const std::string& ToolTip() const { return FToolTip; }
    // Keeps at most the first 62 characters (UTF-16 units, as the shell counts them; a character
    // that takes two is kept whole or not at all).
    void SetToolTip(const std::string& value);

    TNotifyEvent OnClick;          // left button released on the icon
    TNotifyEvent OnDblClick;       // left button double-clicked on the icon
    TRightClickEvent OnRightClick; // right button released, raised after the popup menu
    TPopupMenu PopupMenu;          // not owned: a callback that shows the menu

    // The hidden window that receives the shell's notifications.
    HWND Handle() const { return FWindowHandle; }
    // The shell record as last filled.
    const NOTIFYICONDATAW& IconData() const { return FIconData; }
    // A refused add waits to be tried again.
    bool RetryPending() const { return FRetryPending; }

private:
    void FillIconData();
    bool AddIcon();
    // Adds the icon; when the shell refuses, the try numbered `attempt` (0 for the first) is
    // followed by the next one after its wait, while there is one.
    void ShowIcon(std::size_t attempt);
    void StopRetrying();
    bool ModifyIcon();
    bool RemoveIcon();
    void PopupAtCursor();
    LRESULT IconWndProc(UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK StaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    bool FActive = false;
    bool FShowDesigning = false;
    HICON FIcon = nullptr;
    std::string FToolTip;
    HWND FWindowHandle = nullptr;
    NOTIFYICONDATAW FIconData{};
    bool FRetryPending = false;
    std::size_t FNextAttempt = 0;
};
