// The hidden main form at start-up: a hot key that another program holds is told in the tray
// icon's tip, start-up goes on, and the tip is back to the program's name once the key registers.
#include "ListWindowFixture.h"

#include "tray/TrayWindow.h"
#include "winui/DialogControls.h"

using namespace tyvo_test;
using winui::ShortCut;

namespace {

const ShortCut kCtrlSlash{VK_OEM_2, winui::kCtrl};

// The tips the shell was given, in order.
std::vector<std::string> shellTips;

BOOL WINAPI RecordTip(DWORD message, PNOTIFYICONDATAW data) {
    if (message == NIM_ADD || message == NIM_MODIFY)
        shellTips.push_back(winui::ToUtf8(data->szTip));
    return TRUE;
}

std::string InUse(ShortCut key) {
    return "Tyvo To-do List - " + winui::HotKeyText(key) + " is in use by another program";
}

} // namespace

class TrayWindowTest : public ListWindowTest {
protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        shellTips.clear();
        savedShell = TrayIcon::ShellNotify;
        TrayIcon::ShellNotify = &RecordTip;
    }
    void TearDown() override {
        form.reset();
        if (tray) {
            // Not the program's main form any longer: its end ends no message loop of the tests.
            winui::App().SetMainForm(nullptr);
            tray.reset();
        }
        TrayIcon::ShellNotify = savedShell;
        ListWindowTest::TearDown();
    }

    // The tray form as the program starts it: the icon, the instance check, the hot key.
    TrayWindow& StartTray() {
        tray = std::make_unique<TrayWindow>(store, "");
        EXPECT_TRUE(tray->Create()) << "start-up goes on";
        hotKey = &tray->HotKey;
        return *tray;
    }

    std::unique_ptr<TrayWindow> tray;
    TrayIcon::ShellNotifyFunc savedShell = nullptr;
};

TEST_F(TrayWindowTest, AHotKeyRefusedAtStartUpIsToldInTheTipUntilOneIsTaken) {
    KeysHeldElsewhere elsewhere({kCtrlSlash});
    TrayWindow& t = StartTray();
    EXPECT_EQ(t.HotKey.Refused(), kCtrlSlash);
    EXPECT_EQ(t.Icon.ToolTip(), InUse(kCtrlSlash));
    ASSERT_FALSE(shellTips.empty());
    EXPECT_EQ(shellTips.back(), InUse(kCtrlSlash)) << "what the user sees";
    EXPECT_TRUE(dialogs.Asked().empty()) << "nothing holds up the start";

    // The list window registers it again after its preferences dialog; the other program has let
    // go meanwhile.
    ListWindow& f = Make();
    elsewhere.LetGoOfAll();
    EXPECT_TRUE(f.RegisterGlobalHotKey());
    EXPECT_EQ(t.HotKey.Refused(), ShortCut{});
    EXPECT_EQ(shellTips.back(), "Tyvo To-do List");

    // Taken by another program while the dialog had it released: told again.
    f.ReleaseGlobalHotKey();
    elsewhere.Hold(kCtrlSlash);
    EXPECT_FALSE(f.RegisterGlobalHotKey());
    EXPECT_EQ(shellTips.back(), InUse(kCtrlSlash));
}

TEST_F(TrayWindowTest, AKeyThatIsFreeLeavesTheTipAsItWas) {
    KeysHeldElsewhere elsewhere;
    TrayWindow& t = StartTray();
    EXPECT_TRUE(t.HotKey.Registered());
    EXPECT_EQ(t.Icon.ToolTip(), "Tyvo To-do List");
    EXPECT_EQ(shellTips.back(), "Tyvo To-do List");
}

// An untitled list with items when the program is asked to end. The tray's "Exit Completely" asks
// for a name, and Cancel there keeps the program running; a close request or the end of the
// session cannot be refused, and keep the list in a new file without asking.
TEST_F(TrayWindowTest, EndingWithAnUntitledListLosesNoItems) {
    struct Case {
        const char* name;
        void (*end)(TrayWindow&);
        bool kept;
    };
    const Case cases[] = {
        {"Exit Completely, Save As cancelled", [](TrayWindow& t) { t.ExitClick(); }, false},
        {"close request", [](TrayWindow& t) { ::SendMessageW(t.Handle(), t.CloseMsg, 0, 0); },
         true},
        {"end of the session",
         [](TrayWindow& t) { ::SendMessageW(t.Handle(), WM_QUERYENDSESSION, 0, 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        TrayWindow& t = StartTray();
        // When the list is kept the program ends: then the tray form is not the main form, so
        // its close ends no message loop of the tests.
        if (c.kept) winui::App().SetMainForm(nullptr);
        ListWindow& f = Make();
        t.SetListWindow(&f);
        f.NewClick();
        f.NewItemClick();
        f.CommitEdit();
        if (!c.kept) dialogs.AnswerSave(std::nullopt);
        c.end(t);
        t.SetListWindow(nullptr);
        EXPECT_EQ(f.Tree.Count(), 1);
        std::vector<std::string> kept;
        for (const std::string& name : Files())
            if (name.rfind("Untitled (kept ", 0) == 0) kept.push_back(name);
        EXPECT_EQ(kept.size(), c.kept ? 1u : 0u);
        EXPECT_EQ(store.Values.erase("KeptList"), c.kept ? 1u : 0u) << "told at the next start";
        if (!c.kept) {
            EXPECT_TRUE(::IsWindow(t.Handle())) << "the program ended";
        }
        for (const std::string& name : kept)
            std::filesystem::remove(dir + name);
        form.reset();
        winui::App().SetMainForm(nullptr);
        tray.reset();
    }
}

// Windows announced the end of the session, the program kept its untitled list in a file, and
// then the session went on (another program refused to end). The program goes on with the list
// as it was: no kept file stays behind and no notice waits for the next start, however many
// such rounds come; the list is in its recovery copy again.
TEST_F(TrayWindowTest, AnEndOfTheSessionThatDoesNotComeLeavesNoKeptFileOrNotice) {
    recoveryFolder = dir + "Recovery\\";
    TrayWindow& t = StartTray();
    ListWindow& f = Make();
    t.SetListWindow(&f);
    f.NewClick();
    f.NewItemClick();
    f.ItemEditor.SetText("Draft");
    f.CommitEdit();
    auto kept = [this] {
        std::vector<std::string> names;
        for (const std::string& name : Files())
            if (name.rfind("Untitled (kept ", 0) == 0) names.push_back(name);
        return names;
    };
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ::SendMessageW(t.Handle(), WM_QUERYENDSESSION, 0, 0);
        EXPECT_EQ(kept().size(), 1u) << "kept while the end was coming";
        EXPECT_NE(store.ReadString("KeptList", ""), "");
        ::SendMessageW(t.Handle(), WM_ENDSESSION, FALSE, 0);
        EXPECT_EQ(kept(), std::vector<std::string>{});
        EXPECT_EQ(store.ReadString("KeptList", ""), "") << "nothing to tell at the next start";
        EXPECT_EQ(f.CurrentFile, "");
        EXPECT_EQ(Outline(f.Tree), "Draft\r\n");
        core::MemoryTree copy;
        core::ReadSnapshot(copy, ReadBytes(f.RecoveryPath()), 2);
        EXPECT_EQ(Outline(copy), "Draft\r\n") << "in its recovery copy again";
    }
    // Saved by the user now: still nothing to tell.
    dialogs.AnswerSave(dir + "Draft.tyl");
    f.SaveClick();
    EXPECT_EQ(store.ReadString("KeptList", ""), "");
    EXPECT_EQ(kept(), std::vector<std::string>{});
    t.SetListWindow(nullptr);
}

// The tip holds at most 62 characters: a key whose name leaves no room for the whole sentence is
// not named.
TEST(TrayToolTipTest, NamesTheKeyWhileTheTipHasRoomForIt) {
    const ShortCut longKey{VK_SCROLL, winui::kCtrl | winui::kShift | winui::kAlt};
    const std::pair<ShortCut, std::string> cases[] = {
        {{}, "Tyvo To-do List"},
        {kCtrlSlash, InUse(kCtrlSlash)},
        {longKey, "Tyvo To-do List - its shortcut is in use by another program"},
    };
    for (const auto& [key, tip] : cases) {
        SCOPED_TRACE(tip);
        EXPECT_EQ(TrayToolTip(key), tip);
        EXPECT_LE(TrayToolTip(key).size(), TrayIcon::MaxToolTip);
    }
    EXPECT_GT(InUse(longKey).size(), TrayIcon::MaxToolTip) << "the case this is about";
}
