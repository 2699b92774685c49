// TrayIcon: keeps one icon in the notification area and turns the shell's mouse notifications into
// events.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <string>

// The icon lives in the notification area while Active is true. A hidden top-level window of its
// own receives the shell's callback messages (IconWndProc). Everything runs on the thread that
// created the component.
class TrayIcon {
public:
    // The shell's mouse notification arrives as this message; lParam is the mouse message.
    static constexpr UINT WM_ICONNOTIFY = WM_USER + 1;
    // Posted to ourselves after an add with an empty tip: apply the tool tip again.
    static constexpr UINT WM_REAPPLYTIP = WM_USER + 2;
    static constexpr std::size_t MaxToolTip = 62;
    // The hidden window's class: other processes (the end-to-end tests) find the icon's window by
    // it.
    static constexpr const char* WindowClassName = "TTrayIconWindow";

    // The one call into the shell. Tests replace it to record the calls; it defaults to
    // Shell_NotifyIconA.
    using ShellNotifyFunc = BOOL(WINAPI*)(DWORD message, PNOTIFYICONDATAA data);
    static ShellNotifyFunc ShellNotify;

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
    // Keeps at most the first 62 characters.
    void SetToolTip(const std::string& value);

    TNotifyEvent OnClick;          // left button released on the icon
    TNotifyEvent OnDblClick;       // left button double-clicked on the icon
    TRightClickEvent OnRightClick; // right button released, raised after the popup menu
    TPopupMenu PopupMenu;          // not owned: a callback that shows the menu

    // The hidden window that receives the shell's notifications.
    HWND Handle() const { return FWindowHandle; }
    // The shell record as last filled.
    const NOTIFYICONDATAA& IconData() const { return FIconData; }

private:
    void FillIconData();
    bool AddIcon();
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
    NOTIFYICONDATAA FIconData{};
};
