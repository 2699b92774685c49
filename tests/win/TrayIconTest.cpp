// Tests of TrayIcon: what it asks of the shell, and which events the shell's notifications raise.
#include "tray/TrayIcon.h"

#include "winui/Utf16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

struct ShellCall {
    DWORD message;
    NOTIFYICONDATAW data;
};

std::vector<ShellCall> shellCalls;
// How the shell answers each call; it takes everything unless a test says otherwise.
std::function<BOOL(DWORD message)> shellAnswer;

BOOL WINAPI RecordShellCall(DWORD message, PNOTIFYICONDATAW data) {
    ShellCall call{message, {}};
    std::memcpy(&call.data, data, std::min<std::size_t>(data->cbSize, sizeof call.data));
    shellCalls.push_back(call);
    return shellAnswer ? shellAnswer(message) : TRUE;
}

std::vector<DWORD> ShellMessages() {
    std::vector<DWORD> messages;
    for (const ShellCall& call : shellCalls)
        messages.push_back(call.message);
    return messages;
}

std::size_t CountOf(DWORD message) {
    return static_cast<std::size_t>(
        std::count_if(shellCalls.begin(), shellCalls.end(),
                      [&](const ShellCall& call) { return call.message == message; }));
}

void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

// Handles this thread's messages until the condition holds (or five seconds have passed).
bool PumpUntil(const std::function<bool()>& condition) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > 5000) return false;
        PumpMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

class TrayIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        shellCalls.clear();
        shellAnswer = {};
        saved = TrayIcon::ShellNotify;
        savedDelays = TrayIcon::RetryDelays;
        TrayIcon::ShellNotify = &RecordShellCall;
    }
    void TearDown() override {
        TrayIcon::ShellNotify = saved;
        TrayIcon::RetryDelays = savedDelays;
        shellAnswer = {};
    }

    // Sends the shell's mouse notification for one mouse message.
    static void Notify(TrayIcon& icon, UINT mouseMessage) {
        SendMessageW(icon.Handle(), TrayIcon::WM_ICONNOTIFY, 0, mouseMessage);
    }

    static std::string Tip(const ShellCall& call) { return winui::ToUtf8(call.data.szTip); }

    // The shell's announcement that it has started (again), as it sends it to one window.
    static void TaskbarCreated(TrayIcon& icon) {
        SendMessageW(icon.Handle(), TrayIcon::TaskbarCreatedMessage(), 0, 0);
    }

    TrayIcon::ShellNotifyFunc saved = nullptr;
    std::vector<UINT> savedDelays;
};

TEST_F(TrayIconTest, HiddenWindowExistsAndIsNotShown) {
    TrayIcon icon;
    ASSERT_TRUE(IsWindow(icon.Handle()));
    EXPECT_FALSE(IsWindowVisible(icon.Handle()));
    EXPECT_EQ(GetParent(icon.Handle()), nullptr);
}

TEST_F(TrayIconTest, AddFillsTheFirstFormOfTheRecord) {
    TrayIcon icon;
    icon.SetActive(true);
    ASSERT_EQ(shellCalls.size(), 1u);
    const NOTIFYICONDATAW& data = shellCalls[0].data;
    EXPECT_EQ(shellCalls[0].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(data.cbSize, sizeof(void*) == 8 ? 168u : 152u);
    EXPECT_EQ(data.hWnd, icon.Handle());
    EXPECT_EQ(data.uID, 0u);
    EXPECT_EQ(data.uFlags, 7u);
    EXPECT_EQ(data.uCallbackMessage, 0x0401u);
    EXPECT_EQ(data.hIcon, nullptr);
    EXPECT_EQ(Tip(shellCalls[0]), "");
}

TEST_F(TrayIconTest, SettingActiveToItsValueDoesNotCallTheShell) {
    TrayIcon icon;
    icon.SetActive(false);
    EXPECT_TRUE(shellCalls.empty());
    icon.SetActive(true);
    icon.SetActive(true);
    ASSERT_EQ(shellCalls.size(), 1u);
    EXPECT_TRUE(icon.Active());
}

TEST_F(TrayIconTest, DeactivatingRemovesTheIconAtOnce) {
    TrayIcon icon;
    icon.SetToolTip("tip");
    icon.SetActive(true);
    icon.SetActive(false);
    ASSERT_EQ(shellCalls.size(), 2u);
    EXPECT_EQ(shellCalls[1].message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(shellCalls[1].data.hWnd, icon.Handle());
    EXPECT_EQ(shellCalls[1].data.uID, 0u);
    EXPECT_FALSE(icon.Active());
}

TEST_F(TrayIconTest, DestructionRemovesOnlyAShownIcon) {
    {
        TrayIcon icon;
        icon.SetToolTip("tip");
    }
    EXPECT_TRUE(shellCalls.empty());
    HWND window = nullptr;
    {
        TrayIcon icon;
        icon.SetToolTip("tip");
        icon.SetActive(true);
        window = icon.Handle();
    }
    ASSERT_EQ(shellCalls.size(), 2u);
    EXPECT_EQ(shellCalls[1].message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(shellCalls[1].data.hWnd, window);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(TrayIconTest, ToolTipKeepsAtMost62Characters) {
    // Characters as the shell counts them, in UTF-16 units: one of two units (an emoji) is kept
    // whole or not at all.
    struct Case {
        std::vector<std::string> characters; // the text repeats them in turn
        std::size_t length;                  // characters
        std::size_t kept;
    };
    const std::vector<std::string> letters = {"a", "b", "c", "d", "e", "f", "g"};
    const std::vector<std::string> wide = {"\u0141", "\u65E5", "\u00E9"}; // one unit each
    const std::vector<std::string> pairFirst = {"\U0001F680", "\u2713"};  // two units, then one
    const std::vector<std::string> pairSecond = {"\u2713", "\U0001F680"};
    const Case cases[] = {
        {letters, 0, 0},      {letters, 61, 61},    {letters, 62, 62},
        {letters, 63, 62},    {letters, 200, 62},   {wide, 62, 62},
        {wide, 63, 62},       {pairFirst, 41, 41},  {pairFirst, 42, 41}, // 62 units, then 63
        {pairSecond, 41, 41}, {pairSecond, 42, 41}, // 61 units, then half a pair past 62
    };
    for (const Case& c : cases) {
        std::string text, kept;
        for (std::size_t i = 0; i < c.length; ++i) {
            text += c.characters[i % c.characters.size()];
            if (i + 1 == c.kept) kept = text;
        }
        SCOPED_TRACE(text);
        shellCalls.clear();
        TrayIcon icon;
        icon.SetActive(true);
        icon.SetToolTip(text);
        EXPECT_EQ(icon.ToolTip(), kept);
        ASSERT_EQ(shellCalls.back().message, static_cast<DWORD>(NIM_MODIFY));
        EXPECT_EQ(Tip(shellCalls.back()), kept);
    }
}

TEST_F(TrayIconTest, ChangesWhileAbsentAreStoredAndShownAtTheNextAdd) {
    TrayIcon icon;
    icon.SetToolTip("Tyvo To-do List");
    icon.SetIcon(LoadIconW(nullptr, IDI_APPLICATION));
    EXPECT_TRUE(shellCalls.empty());
    icon.SetActive(true);
    ASSERT_EQ(shellCalls.size(), 1u);
    EXPECT_EQ(Tip(shellCalls[0]), "Tyvo To-do List");
    EXPECT_NE(shellCalls[0].data.hIcon, nullptr);
    EXPECT_EQ(shellCalls[0].data.hIcon, icon.Icon());
}

// An add with no tip posts a request to apply the tip again once messages are processed: the
// program adds the icon before it sets the tip.
TEST_F(TrayIconTest, PostedRequestAppliesTheTipAgain) {
    struct Case {
        const char* tipBeforeAdd;
        const char* tipAfterAdd;
        std::vector<DWORD> calls;
    };
    const std::vector<Case> cases = {
        {"", "Tyvo To-do List", {NIM_ADD, NIM_MODIFY, NIM_MODIFY}},
        {"", nullptr, {NIM_ADD, NIM_MODIFY}},
        {"set before", nullptr, {NIM_ADD}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tipBeforeAdd);
        shellCalls.clear();
        TrayIcon icon;
        icon.SetToolTip(c.tipBeforeAdd);
        icon.SetActive(true);
        if (c.tipAfterAdd) icon.SetToolTip(c.tipAfterAdd);
        PumpMessages();
        std::vector<DWORD> messages;
        for (const ShellCall& call : shellCalls)
            messages.push_back(call.message);
        EXPECT_EQ(messages, c.calls);
        EXPECT_EQ(Tip(shellCalls.back()), icon.ToolTip());
    }
}

TEST_F(TrayIconTest, AssigningTheOwnIconDoesNothing) {
    TrayIcon icon;
    icon.SetActive(true);
    HICON system = LoadIconW(nullptr, IDI_APPLICATION);
    icon.SetIcon(system);
    HICON owned = icon.Icon();
    ASSERT_NE(owned, nullptr);
    EXPECT_NE(owned, system) << "the component keeps a copy of its own";
    std::size_t calls = shellCalls.size();
    icon.SetIcon(icon.Icon());
    EXPECT_EQ(shellCalls.size(), calls);
    EXPECT_EQ(icon.Icon(), owned);
    ICONINFO info{};
    EXPECT_TRUE(GetIconInfo(owned, &info)) << "the owned icon is still alive";
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
}

TEST_F(TrayIconTest, ShowDesigningIsIgnoredAtRunTime) {
    TrayIcon icon;
    icon.SetShowDesigning(true);
    EXPECT_FALSE(icon.ShowDesigning());
    EXPECT_TRUE(shellCalls.empty());
}

TEST_F(TrayIconTest, MouseNotificationsRaiseTheirEvents) {
    struct Case {
        const char* name;
        std::vector<UINT> mouse;
        std::string events;
    };
    const std::vector<Case> cases = {
        {"double click",
         {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
         "click dbl click "},
        {"presses and moves",
         {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_MBUTTONUP},
         ""},
        {"right click", {WM_RBUTTONDOWN, WM_RBUTTONUP}, "right "},
        {"right double click", {WM_RBUTTONDBLCLK}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrayIcon icon;
        std::string events;
        icon.OnClick = [&](TrayIcon& sender) {
            EXPECT_EQ(&sender, &icon);
            events += "click ";
        };
        icon.OnDblClick = [&](TrayIcon&) { events += "dbl "; };
        icon.OnRightClick = [&](TrayIcon&, int, int) { events += "right "; };
        for (UINT mouse : c.mouse)
            Notify(icon, mouse);
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(TrayIconTest, RightClickOpensTheMenuAtTheCursorThenRaisesOnRightClick) {
    ASSERT_TRUE(SetCursorPos(123, 45));
    POINT cursor{};
    GetCursorPos(&cursor);
    TrayIcon icon;
    std::vector<std::string> events;
    icon.PopupMenu = [&](int x, int y) {
        events.push_back("menu " + std::to_string(x) + "," + std::to_string(y));
    };
    icon.OnRightClick = [&](TrayIcon& sender, int x, int y) {
        EXPECT_EQ(&sender, &icon);
        events.push_back("right " + std::to_string(x) + "," + std::to_string(y));
    };
    Notify(icon, WM_RBUTTONUP);
    std::string at = std::to_string(cursor.x) + "," + std::to_string(cursor.y);
    EXPECT_EQ(events, (std::vector<std::string>{"menu " + at, "right " + at}));
}

TEST_F(TrayIconTest, RightClickWithNeitherMenuNorHandlerDoesNothing) {
    TrayIcon icon;
    icon.SetToolTip("tip");
    icon.SetActive(true);
    PumpMessages();
    std::size_t calls = shellCalls.size();
    Notify(icon, WM_RBUTTONUP);
    PumpMessages();
    EXPECT_EQ(shellCalls.size(), calls);
    EXPECT_TRUE(icon.Active());
}

// A quit request that arrives while the menu is being prepared must still reach the message loop.
TEST_F(TrayIconTest, QuitRequestSurvivesTheMenu) {
    TrayIcon icon;
    bool opened = false;
    icon.PopupMenu = [&](int, int) { opened = true; };
    PostQuitMessage(7);
    Notify(icon, WM_RBUTTONUP);
    EXPECT_TRUE(opened);
    MSG msg;
    bool quit = false;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_QUIT) {
            quit = true;
            EXPECT_EQ(msg.wParam, 7u);
        }
    EXPECT_TRUE(quit);
}

TEST_F(TrayIconTest, OtherMessagesGoToTheDefaultProcedure) {
    TrayIcon icon;
    SetWindowTextW(icon.Handle(), L"caption \u65E5\u672C");
    wchar_t text[32] = {};
    GetWindowTextW(icon.Handle(), text, 32);
    EXPECT_STREQ(text, L"caption \u65E5\u672C");
}

// --- staying in the notification area

// A shell that starts again has lost every icon and says so by a broadcast: an active icon is
// added anew with its image and tip, once; an inactive or removed one is not brought back.
TEST_F(TrayIconTest, TaskbarCreatedAddsAnActiveIconAgain) {
    struct Case {
        const char* name;
        std::function<void(TrayIcon&)> before;
        std::vector<DWORD> calls; // after the announcement
    };
    const std::vector<Case> cases = {
        {"active", [](TrayIcon& icon) { icon.SetActive(true); }, {NIM_ADD}},
        {"never active", [](TrayIcon&) {}, {}},
        {"removed",
         [](TrayIcon& icon) {
             icon.SetActive(true);
             icon.SetActive(false);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrayIcon icon;
        icon.SetIcon(LoadIconW(nullptr, IDI_APPLICATION));
        icon.SetToolTip("Tyvo To-do List");
        c.before(icon);
        PumpMessages();
        shellCalls.clear();
        TaskbarCreated(icon);
        PumpMessages();
        EXPECT_EQ(ShellMessages(), c.calls);
        if (!shellCalls.empty()) {
            const NOTIFYICONDATAW& data = shellCalls[0].data;
            EXPECT_EQ(data.hWnd, icon.Handle());
            EXPECT_EQ(data.uFlags, 7u);
            EXPECT_EQ(data.hIcon, icon.Icon());
            EXPECT_NE(data.hIcon, nullptr);
            EXPECT_EQ(Tip(shellCalls[0]), "Tyvo To-do List");
        }
        EXPECT_FALSE(icon.RetryPending());
    }
}

// The shell broadcasts its announcement to every top-level window: the icon's window hears it.
TEST_F(TrayIconTest, TaskbarCreatedBroadcastReachesTheIcon) {
    TrayIcon icon;
    icon.SetToolTip("tip");
    icon.SetActive(true);
    shellCalls.clear();
    PostMessageW(HWND_BROADCAST, TrayIcon::TaskbarCreatedMessage(), 0, 0);
    EXPECT_TRUE(PumpUntil([] { return CountOf(NIM_ADD) == 1; }));
}

// The shell refuses to add an icon it already has; a modify then tells that the icon is there.
TEST_F(TrayIconTest, AnIconTheShellAlreadyHasIsModifiedNotAddedTwice) {
    TrayIcon icon;
    icon.SetToolTip("tip");
    icon.SetActive(true);
    shellAnswer = [](DWORD message) { return message != NIM_ADD; };
    shellCalls.clear();
    TaskbarCreated(icon);
    EXPECT_EQ(ShellMessages(), (std::vector<DWORD>{NIM_ADD, NIM_MODIFY}));
    EXPECT_EQ(Tip(shellCalls.back()), "tip");
    EXPECT_FALSE(icon.RetryPending());
}

// With no notification area yet, the add is tried again after each wait, then given up; the
// shell's announcement adds the icon when it comes, and nothing is tried after that.
TEST_F(TrayIconTest, RefusedAddIsTriedAgainThenGivenUpUntilTheShellStarts) {
    TrayIcon::RetryDelays = {1, 1, 1};
    bool shellUp = false;
    shellAnswer = [&](DWORD) { return shellUp ? TRUE : FALSE; };
    TrayIcon icon;
    icon.SetToolTip("Tyvo To-do List");
    icon.SetActive(true);
    EXPECT_TRUE(icon.RetryPending());
    ASSERT_TRUE(PumpUntil([&] { return !icon.RetryPending(); }));
    EXPECT_EQ(CountOf(NIM_ADD), 4u) << "the first add and three more";
    EXPECT_TRUE(icon.Active());

    shellUp = true;
    shellCalls.clear();
    TaskbarCreated(icon);
    EXPECT_EQ(ShellMessages(), std::vector<DWORD>{NIM_ADD});
    EXPECT_EQ(Tip(shellCalls[0]), "Tyvo To-do List");
    EXPECT_FALSE(icon.RetryPending());
}

// Whatever takes the icon first, a later try or the shell's announcement, no try follows; nor
// after the icon is removed.
TEST_F(TrayIconTest, RetriesEndOnceTheIconIsTakenOrRemoved) {
    struct Case {
        const char* name;
        std::vector<UINT> delays;
        std::size_t refusedAdds;
        std::function<void(TrayIcon&)> whileWaiting;
        std::size_t adds; // in all
    };
    const std::vector<Case> cases = {
        {"taken at the third try", {1, 1, 1, 1, 1}, 2, {}, 3},
        {"taken on the announcement", {60000}, 1, [](TrayIcon& icon) { TaskbarCreated(icon); }, 2},
        {"removed", {60000}, 1, [](TrayIcon& icon) { icon.SetActive(false); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrayIcon::RetryDelays = c.delays;
        shellCalls.clear();
        shellAnswer = [&](DWORD) { return CountOf(NIM_ADD) > c.refusedAdds ? TRUE : FALSE; };
        TrayIcon icon;
        icon.SetActive(true);
        ASSERT_TRUE(icon.RetryPending());
        if (c.whileWaiting) c.whileWaiting(icon);
        ASSERT_TRUE(PumpUntil([&] { return !icon.RetryPending(); }));
        // A timer message of the stopped retries that was already queued adds nothing.
        SendMessageW(icon.Handle(), WM_TIMER, 1, 0);
        EXPECT_EQ(CountOf(NIM_ADD), c.adds);
    }
}

} // namespace
