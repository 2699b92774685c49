#include "tray/TrayWindow.h"

#include "core/Settings.h"
#include "listwindow/AboutBox.h"
#include "listwindow/ListWindow.h"
#include "resources/resource.h"
#include "winui/Application.h"
#include "winui/Dpi.h"
#include "winui/Dialogs.h"
#include "winui/FileIO.h"

#include <algorithm>

using winui::App;

namespace {

constexpr DWORD kTakeOverWaitMs = 20000;
// While it waits, an instance taking over asks again this often: another instance started at the
// same moment may have taken over first, and then it is the one to save and end.
constexpr DWORD kTakeOverAskAgainMs = 1000;

constexpr const char* kProgramName = "Tyvo To-do List";

} // namespace

TrayWindow::TrayWindow(core::SettingsStore& store, std::string argument)
    : store_(store), argument_(std::move(argument)) {}

TrayWindow::~TrayWindow() {
    hook_.Uninstall();
    if (Handle()) ::DestroyWindow(Handle());
}

bool TrayWindow::Create() {
    winui::FormParams p;
    p.caption = "TrayForm";
    p.style = WS_OVERLAPPED;
    Form::Create(p);
    App().SetMainForm(this);

    auto item = [this](const char* caption, void (TrayWindow::*f)()) {
        winui::MenuItemParams mp;
        mp.caption = caption;
        if (f) mp.onClick = [this, f](winui::MenuItem&) { (this->*f)(); };
        return &TrayMenu.Add(std::move(mp));
    };
    DisplayMenu = item("Display Todo List", &TrayWindow::IconClick);
    DisplayMenu->SetDefault(true);
    PreferencesMenu = item("Properties", &TrayWindow::PreferencesClick);
    AboutMenu = item("About", &TrayWindow::AboutClick);
    item("-", nullptr);
    ExitMenu = item("Exit Completely", &TrayWindow::ExitClick);

    // The icon is added first, empty, then given its picture and tip.
    Icon.SetActive(true);
    // At the size the notification area shows small icons at the screen's scale.
    Icon.SetIcon(winui::SmallIcon(IDI_MAINICON, winui::SystemWindowDpi(Handle())));
    Icon.SetToolTip(TrayToolTip({}));
    Icon.OnClick = [this](TrayIcon&) { winui::Guard([this] { IconClick(); }); };
    // The chosen command runs inside the icon's window procedure: no error may leave it.
    Icon.PopupMenu = [this](int x, int y) {
        winui::Guard([&] { TrayMenu.Popup(Icon.Handle(), POINT{x, y}); });
    };
    return FormCreate();
}

bool TrayWindow::FormCreate() {
    DisplayMsg = ::RegisterWindowMessageW(L"TyvoTodoListDisplay");
    CloseMsg = ::RegisterWindowMessageW(L"TyvoTodoListClose");

    // Never closed: the system releases it when the process ends, which ends a successor's wait.
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, L"TyvoTodoListMutex");
    if (mutex && ::WaitForSingleObject(mutex, 0) == WAIT_TIMEOUT) {
        if (winui::FileExists(argument_)) {
            // Take over: the running instance saves and ends inside the broadcast.
            const DWORD start = ::GetTickCount();
            for (DWORD waited = 0; waited < kTakeOverWaitMs; waited = ::GetTickCount() - start) {
                ::SendMessageW(HWND_BROADCAST, CloseMsg, 0, 0);
                DWORD wait = std::min(kTakeOverAskAgainMs, kTakeOverWaitMs - waited);
                if (::WaitForSingleObject(mutex, wait) != WAIT_TIMEOUT) break;
            }
        } else {
            Icon.SetActive(false);
            winui::dialogs().MessageDlg("Tyvo To-do List is already running!", "Warning",
                                        winui::MsgType::Warning, winui::MsgButtons::OK);
            ::SendMessageW(HWND_BROADCAST, DisplayMsg, 0, 0);
            App().Terminate();
            return false;
        }
    }

    core::HotKeySettings hot = core::ReadHotKey(store_);
    HotCtrl = hot.HotCtrl;
    HotShift = hot.HotShift;
    HotAlt = hot.HotAlt;
    HotVirtKey = hot.HotVirtKey;
    // A key that another program holds is told in the icon's tip; start-up goes on.
    HotKey.Attach(Handle(), kHotKeyId);
    HotKey.OnRefusedChange = [this] { UpdateToolTip(); };
    HotKey.Register(HotKeyShortCutOf(HotVirtKey, HotCtrl, HotShift, HotAlt));

    hook_.Install(Handle());
    return true;
}

std::string TrayToolTip(winui::ShortCut refusedHotKey) {
    if (refusedHotKey.empty()) return kProgramName;
    std::string tip = std::string(kProgramName) + " - " + HotKeyInUseText(refusedHotKey);
    if (tip.size() <= TrayIcon::MaxToolTip) return tip;
    // A long key name (Ctrl + Shift + Alt + Scroll Lock) leaves no room to name it.
    return std::string(kProgramName) + " - its shortcut is in use by another program";
}

void TrayWindow::UpdateToolTip() {
    Icon.SetToolTip(TrayToolTip(HotKey.Refused()));
}

void TrayWindow::IconClick() {
    if (!listWindow_) return;
    listWindow_->Show();
    ::SetForegroundWindow(listWindow_->Handle());
    App().BringToFront();
}

void TrayWindow::PreferencesClick() {
    // Without waiting: the dialog releases the hot key while it is active and registers it again
    // when it closes.
    if (!preferences_) return;
    preferences_->Show();
    App().BringToFront();
}

// The about box alone: the list window stays as it is.
void TrayWindow::AboutClick() {
    if (aboutBox_) aboutBox_->ShowModal();
}

void TrayWindow::ExitClick() {
    // A cancelled Save As of an untitled list means "do not exit".
    if (listWindow_ && !listWindow_->FormCloseQuery(ListWindow::Closing::Exit)) return;
    // The user asked: a list being printed is printed to its end first.
    if (EndAfterPrinting(ListWindow::EndOfPrinting::Finish)) return;
    Close();
}

bool TrayWindow::EndAfterPrinting(ListWindow::EndOfPrinting how) {
    if (!listWindow_ || !listWindow_->PrintingList()) return false;
    listWindow_->EndAfterPrinting(how, [this] { Close(); });
    return true;
}

void TrayWindow::CloseRequest() {
    // A request that comes while one is handled (in the error box of a save that failed, say) has
    // its answer in that one.
    if (closing_) return;
    closing_ = true;
    winui::Guard([this] {
        if (listWindow_) listWindow_->FormCloseQuery(ListWindow::Closing::ProgramEnds);
        // Saved before the sender goes on; a list being printed cannot wait: its job is
        // cancelled, the user told, and then the program ends.
        if (!EndAfterPrinting(ListWindow::EndOfPrinting::Cancel)) Close();
    });
    closing_ = false;
}

void TrayWindow::SessionEnding() {
    if (sessionSaved_) return;
    sessionSaved_ = true;
    winui::Guard([this] {
        if (listWindow_) listWindow_->FormCloseQuery(ListWindow::Closing::ProgramEnds);
    });
}

LRESULT TrayWindow::TrayWndProc(ProcHook& hook, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_HOTKEY) winui::Guard([this] { IconClick(); });
    if (msg == DisplayMsg) winui::Guard([this] { IconClick(); });
    if (msg == CloseMsg) CloseRequest();
    // The tray form is the main form, so nothing else saves the list when Windows ends the
    // session: do what "Exit Completely" does.
    if (msg == WM_QUERYENDSESSION || (msg == WM_ENDSESSION && wp)) SessionEnding();
    if (msg == WM_ENDSESSION && !wp) {
        // The session goes on: so does the list, as it was before the end was announced.
        if (sessionSaved_ && listWindow_) winui::Guard([this] { listWindow_->SessionGoesOn(); });
        sessionSaved_ = false;
    }
    return hook.Previous(msg, wp, lp);
}
