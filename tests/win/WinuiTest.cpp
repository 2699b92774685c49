// The winui class layer under Wine: key routing, menus, window procedure hooks, controls, timers,
// the dialog seam and the tree view's own behaviour beyond the item tree.
#include "WinTestSupport.h"
#include "winui/Control.h"
#include "winui/Dialogs.h"
#include "winui/Menu.h"
#include "winui/Shell.h"
#include "winui/Timer.h"
#include "winui/TreeView.h"
#include "winui/Utf16.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace winui;

namespace {

// Installs scripted dialogs for one test; the error box of Guard lands here too.
class ScriptedDialogsScope {
public:
    // The member d is built before this body runs, so its address is valid here. Everything the
    // code asks of the dialogs seam goes to d until the destructor installs nullptr, so the next
    // test does not answer from this one's script.
    ScriptedDialogsScope() { SetDialogs(&d); }
    ~ScriptedDialogsScope() { SetDialogs(nullptr); }
    ScriptedDialogs d;
};

// Reads the text of the item at position pos, not command id, and hands it back as UTF-8. At most
// 255 characters fit the buffer with its terminator, which the short captions of these tests stay
// under.
std::string MenuString(HMENU menu, UINT pos) {
    wchar_t buf[256] = {};
    ::GetMenuStringW(menu, pos, buf, 256, MF_BYPOSITION);
    return ToUtf8(buf);
}

// Asks for the type flags (radio mark, separator), the state flags (checked, disabled,
// highlighted) and the command id of the item at position pos; the TRUE below means by position.
// cbSize must be set first or the call fills nothing.
MENUITEMINFOW ItemInfo(HMENU menu, UINT pos) {
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID;
    ::GetMenuItemInfoW(menu, pos, TRUE, &mii);
    return mii;
}

// --- key routing: hook, then menu shortcuts, then key preview, then the focused control ---

class KeyForm : public Form {
public:
    // Each layer that sees a key appends its word, so the string gives the order of the layers and
    // where routing stopped.
    std::string log;
    // hookTakes holds the keys the hook claims as handled; previewTakes holds the keys the preview
    // swallows by zeroing them.
    std::set<UINT> hookTakes, previewTakes;

protected:
    // The first layer: setting handled stops the key here, so neither the menu, the preview nor
    // the edit box sees it.
    void OnShortCut(UINT key, bool& handled) override {
        log += "hook ";
        handled = hookTakes.count(key) > 0;
    }
    // Setting key to 0 is how the preview swallows a key: nothing after it, the edit box included,
    // gets the key.
    void OnKeyPreview(UINT& key, unsigned) override {
        log += "preview ";
        if (previewTakes.count(key)) key = 0;
    }
};

class KeyRoutingTest : public ::testing::Test {
protected:
    // keyPreview must be on or OnKeyPreview is never called and the preview layer drops out of the
    // logs.
    void SetUp() override {
        FormParams p;
        p.keyPreview = true;
        form.Create(p);
        edit.Create(form.Handle(), {});
        MenuItem& editMenu = menu.Add({.caption = "Edit"});
        auto logClick = [this](MenuItem& item) { form.log += "menu:" + item.Caption() + " "; };
        // Undo has Ctrl+Z and Redo has Shift+Ctrl+Z, so a Ctrl+Z with Shift held must match only
        // Redo; the modifiers are compared whole.
        undo = &editMenu.Add({.caption = "Undo", .onClick = logClick, .shortcut = {'Z', kCtrl}});
        redo = &editMenu.Add(
            {.caption = "Redo", .onClick = logClick, .shortcut = {'Z', kShift | kCtrl}});
        // Redo stays disabled so that one case shows a disabled item still takes its key away from
        // the later layers.
        redo->SetEnabled(false);
        hidden = &editMenu.Add({.caption = "Hidden", .onClick = logClick, .shortcut = {VK_F2, 0}});
        // Hidden but still in the menu's list: its F2 shortcut is still looked up when a key is
        // routed.
        hidden->SetVisible(false);
        // The menu's shortcuts take part in routing only once it is the form's menu.
        form.SetMenu(&menu);
        form.hookTakes = {VK_ESCAPE};
        form.previewTakes = {'Q'};
    }

    KeyForm form;
    Edit edit;
    MainMenu menu;
    // The items belong to menu; these pointers stay valid as long as the fixture does.
    MenuItem* undo = nullptr;
    MenuItem* redo = nullptr;
    MenuItem* hidden = nullptr;
};

TEST_F(KeyRoutingTest, EachLayerSeesWhatTheOnesBeforeLeft) {
    struct Case {
        const char* name;
        UINT key;
        unsigned mods;
        const char* log;      // the layers that saw the key, in order
        const char* editText; // what reached the edit box
    };
    // Reading "menu shortcut": the hook sees Ctrl+Z and does not take it, Undo matches and runs,
    // so the preview never logs and the edit box stays empty. In the disabled case the log stops
    // after "hook ", so the key was taken without a click.
    const Case cases[] = {
        {"hook takes Escape", VK_ESCAPE, kNoMods, "hook ", ""},
        {"menu shortcut", 'Z', kCtrl, "hook menu:Undo ", ""},
        {"disabled item's key goes nowhere", 'Z', kShift | kCtrl, "hook ", ""},
        {"hidden item's key still works", VK_F2, kNoMods, "hook menu:Hidden ", ""},
        {"preview takes Q", 'Q', kNoMods, "hook preview ", ""},
        {"plain key reaches the control", 'A', kNoMods, "hook preview ", "a"},
        {"shortcut needs its modifiers", 'Z', kNoMods, "hook preview ", "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the log and the edit box are reset so each case shows only its own key.
        form.log.clear();
        edit.SetText("");
        // The key goes to the edit box's window, but PressKey routes it through the application's
        // message pump, so the form's layers see it first. Without modifiers Shift counts as up,
        // which is why 'A' arrives as "a".
        tyvo_test::PressKey(edit.Handle(), c.key, c.mods);
        EXPECT_EQ(form.log, c.log);
        EXPECT_EQ(edit.Text(), c.editText);
    }
}

TEST_F(KeyRoutingTest, ExceptionInAShortcutBecomesTheErrorBox) {
    ScriptedDialogsScope dlg;
    // One OK is queued for the error box; with nothing queued the box would be recorded as
    // unexpected and answered as a refusal.
    dlg.d.AnswerMessage(MsgResult::OK);
    // The exception leaves the click handler; the key routing catches it and turns it into an
    // error box captioned with the program's name.
    undo->OnClick = [](MenuItem&) { throw std::runtime_error("Cannot undo"); };
    tyvo_test::PressKey(edit.Handle(), 'Z', kCtrl);
    ASSERT_EQ(dlg.d.Asked().size(), 1u);
    EXPECT_EQ(dlg.d.Asked()[0].text, "Cannot undo");
    EXPECT_EQ(dlg.d.Asked()[0].caption, "Tyvo To-do List");
    EXPECT_EQ(dlg.d.Asked()[0].type, MsgType::Error);
    // On failure, Describe prints what the script was asked, to help find a dialog nobody
    // expected.
    EXPECT_TRUE(dlg.d.Unexpected().empty()) << dlg.d.Describe();
}

TEST_F(KeyRoutingTest, MenuClickArrivesThroughWmCommand) {
    ::SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(undo->CommandId(), 0), 0);
    EXPECT_EQ(form.log, "menu:Undo ");
}

// --- menus as the HMENU shows them ---

TEST(MenuTest, ShortcutTextFollowsTheCaptionAfterATab) {
    struct Case {
        ShortCut sc;
        const char* text;
    };
    const Case cases[] = {
        {{'Z', kCtrl}, "Ctrl+Z"},    {{'Z', kShift | kCtrl}, "Shift+Ctrl+Z"},
        {{VK_INSERT, 0}, "Ins"},     {{VK_INSERT, kCtrl}, "Ctrl+Ins"},
        {{VK_F2, 0}, "F2"},          {{VK_DELETE, kCtrl}, "Ctrl+Del"},
        {{VK_UP, kCtrl}, "Ctrl+Up"}, {{VK_LEFT, kCtrl}, "Ctrl+Left"},
        {{'1', kCtrl}, "Ctrl+1"},    {{VK_F3, 0}, "F3"},
    };
    // Every case adds one more item to the same menu, so the item just added sits at the last
    // position, Items().size() minus 1.
    PopupMenu menu;
    for (const Case& c : cases) {
        MenuItem& item = menu.Add({.caption = "&Item", .shortcut = c.sc});
        EXPECT_EQ(ShortCutText(c.sc), c.text);
        // The HMENU holds the caption, a tab and the shortcut text, so Windows right-aligns the
        // shortcut in its own column.
        EXPECT_EQ(MenuString(menu.Handle(), static_cast<UINT>(menu.Items().size() - 1)),
                  std::string("&Item\t") + c.text);
        EXPECT_EQ(item.MenuText(), std::string("&Item\t") + c.text);
    }
    // With no shortcut no tab is added, and the caption's trailing spaces survive.
    MenuItem& plain = menu.Add({.caption = "New Sub-item     "});
    EXPECT_EQ(plain.MenuText(), "New Sub-item     "); // no shortcut: the caption exactly
}

TEST(MenuTest, RadioCheckDefaultEnabledAndVisibleShowInTheMenu) {
    PopupMenu menu;
    std::vector<MenuItem*> radios;
    // Three radio items in group 1 with tags 1 to 3; checking one of them unchecks the others of
    // the same group.
    for (int tag = 1; tag <= 3; ++tag)
        radios.push_back(&menu.Add({.caption = "Cat " + std::to_string(tag),
                                    .tag = tag,
                                    .radioItem = true,
                                    .groupIndex = 1}));
    // A caption of "-" becomes a separator, as the check on position 3 below confirms.
    MenuItem& sep = menu.Add({.caption = "-"});
    MenuItem& toolbar = menu.Add({.caption = "Show Toolbar", .autoCheck = true, .checked = true});
    (void)sep;
    HMENU h = menu.Handle();

    radios[1]->SetChecked(true);
    radios[2]->SetChecked(true); // unchecks the other of its group
    // Only the third radio item is checked, both in its own flag and in the HMENU state.
    for (UINT i = 0; i < 3; ++i) {
        MENUITEMINFOW mii = ItemInfo(h, i);
        EXPECT_TRUE(mii.fType & MFT_RADIOCHECK) << i;
        EXPECT_EQ((mii.fState & MFS_CHECKED) != 0, i == 2) << i;
        EXPECT_EQ(radios[i]->Checked(), i == 2);
    }
    EXPECT_TRUE(ItemInfo(h, 3).fType & MFT_SEPARATOR);

    // With autoCheck set, Click flips the checked mark, from checked to unchecked here.
    toolbar.Click(); // auto-check toggles
    EXPECT_FALSE(toolbar.Checked());
    EXPECT_FALSE(ItemInfo(h, 4).fState & MFS_CHECKED);
    EXPECT_FALSE(ItemInfo(h, 4).fType & MFT_RADIOCHECK);

    radios[0]->SetDefault(true);
    EXPECT_EQ(::GetMenuDefaultItem(h, FALSE, 0), radios[0]->CommandId());
    // Making one item the default clears the flag on the other, so GetMenuDefaultItem sees at most
    // one default.
    radios[1]->SetDefault(true); // one default per menu
    EXPECT_EQ(::GetMenuDefaultItem(h, FALSE, 0), radios[1]->CommandId());
    EXPECT_FALSE(radios[0]->IsDefault());

    radios[2]->SetEnabled(false);
    EXPECT_TRUE(ItemInfo(h, 2).fState & MFS_DISABLED);

    // A hidden item leaves the menu; its neighbours close up; shown again, it returns in place.
    radios[1]->SetVisible(false);
    EXPECT_EQ(::GetMenuItemCount(h), 4);
    EXPECT_EQ(MenuString(h, 1), "Cat 3");
    EXPECT_TRUE(ItemInfo(h, 1).fState & MFS_CHECKED);
    // Shown again, the item goes back to position 1, not to the end of the menu.
    radios[1]->SetVisible(true);
    EXPECT_EQ(::GetMenuItemCount(h), 5);
    EXPECT_EQ(MenuString(h, 1), "Cat 2");
    radios[1]->SetCaption("Normal");
    EXPECT_EQ(MenuString(h, 1), "Normal");
    // A caption outside the ANSI code page comes back whole, since the menu gets UTF-16 text.
    radios[1]->SetCaption("\u039A\u03B1\u03BD\u03BF\u03BD\u03B9\u03BA\u03CC"); // Greek
    EXPECT_EQ(MenuString(h, 1), "\u039A\u03B1\u03BD\u03BF\u03BD\u03B9\u03BA\u03CC");
}

TEST(MenuTest, SubmenusOfTheMainMenuHoldTheirItems) {
    Form form;
    tyvo_test::CreateHost(form);
    MainMenu menu;
    MenuItem& file = menu.Add({.caption = "&File"});
    file.Add({.caption = "&New"});
    file.Add({.caption = "&Open..."});
    menu.Add({.caption = "&Edit"}).Add({.caption = "Undo"});
    form.SetMenu(&menu);
    // SetMenu puts the MainMenu's own handle on the form as its menu bar.
    HMENU bar = ::GetMenu(form.Handle());
    ASSERT_EQ(bar, menu.Handle());
    ASSERT_EQ(::GetMenuItemCount(bar), 2);
    EXPECT_EQ(MenuString(bar, 0), "&File");
    // An item that has children carries a popup, and that popup is the submenu at its place in the
    // bar.
    EXPECT_EQ(::GetSubMenu(bar, 0), file.SubMenu());
    EXPECT_EQ(MenuString(file.SubMenu(), 1), "&Open...");
    // FromCommandId maps a command id back to the very item object that owns it, which is how a
    // WM_COMMAND finds its handler.
    EXPECT_EQ(MenuItem::FromCommandId(file.Items()[1]->CommandId()), file.Items()[1].get());
}

// A key pressed in an open menu that matched no "&" letter: the form answers for the items that
// have none by their first letter.
TEST(MenuTest, ItemsWithoutAMnemonicAnswerToTheirFirstLetter) {
    Form form;
    tyvo_test::CreateHost(form);
    MainMenu menu;
    menu.Add({.caption = "File"});
    MenuItem& edit = menu.Add({.caption = "Edit"});
    edit.Add({.caption = "&Open"});
    edit.Add({.caption = "Hidden"}).SetVisible(false);
    edit.Add({.caption = "Cut Item"});
    edit.Add({.caption = "-"});
    edit.Add({.caption = "copy Item"});
    edit.Add({.caption = "Paste Item"});
    // The popup's positions as Windows sees them: &Open 0, Cut Item 1, the separator 2, copy Item
    // 3, Paste Item 4, the Polish item 5. The hidden item takes no position.
    edit.Add({.caption = "\u017B\u00F3\u0142w"}); // a capital letter outside the code page
    menu.Items()[0]->Add({.caption = "New"});
    form.SetMenu(&menu);
    HMENU popup = edit.SubMenu();
    // Highlights the item at pos and clears the mark on every other item; -1 leaves none
    // highlighted, so the search starts from the top.
    auto highlight = [popup](int pos) {
        for (UINT i = 0; i < static_cast<UINT>(::GetMenuItemCount(popup)); ++i) {
            MENUITEMINFOW mii{};
            mii.cbSize = sizeof mii;
            mii.fMask = MIIM_STATE;
            mii.fState = static_cast<int>(i) == pos ? MFS_HILITE : 0;
            ::SetMenuItemInfoW(popup, i, TRUE, &mii);
        }
    };
    // Sends what Windows sends for a key that matched no "&" letter: the character in the low
    // word, MF_POPUP in the high word, the menu in lParam. The answer has a position in its low
    // word and an action in its high word.
    auto menuChar = [&form](HMENU m, wchar_t key) {
        return ::SendMessageW(form.Handle(), WM_MENUCHAR, MAKEWPARAM(key, MF_POPUP),
                              reinterpret_cast<LPARAM>(m));
    };
    struct Case {
        const char* name;
        HMENU menu;
        wchar_t key;
        int highlighted;
        LRESULT answer;
    };
    // 'c' and 'C' match both "Cut Item" and "copy Item", so case is ignored. With two matches the
    // answer only selects, at position 1 or 3: the one after the highlighted item, wrapping from 3
    // back to 1. With a single match, as for 'P' at 4, the answer runs the item.
    const Case cases[] = {
        {"one match is chosen", popup, 'P', -1, MAKELRESULT(4, MNC_EXECUTE)},
        {"several: the first", popup, 'c', -1, MAKELRESULT(1, MNC_SELECT)},
        {"several: the next after the highlighted one", popup, 'C', 1, MAKELRESULT(3, MNC_SELECT)},
        {"several: round again", popup, 'c', 3, MAKELRESULT(1, MNC_SELECT)},
        {"an item with a mnemonic is left to the system", popup, 'o', -1, 0},
        {"a hidden item is not there", popup, 'h', -1, 0},
        {"no match", popup, 'x', -1, 0},
        {"a letter of another script", popup, L'\u017C', -1, MAKELRESULT(5, MNC_EXECUTE)},
        {"the same letter in upper case", popup, L'\u017B', -1, MAKELRESULT(5, MNC_EXECUTE)},
        {"a letter that only looks alike", popup, 'z', -1, 0},
        {"the menu bar", menu.Handle(), 'e', -1, MAKELRESULT(1, MNC_EXECUTE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        highlight(c.highlighted);
        EXPECT_EQ(menuChar(c.menu, c.key), c.answer);
    }
    // A menu the program did not build gets 0 even though 'p' matches "Paste": the form answers
    // only for its own menus.
    HMENU foreign = ::CreatePopupMenu();
    ::AppendMenuW(foreign, MF_STRING, 1, L"Paste");
    EXPECT_EQ(menuChar(foreign, 'p'), 0) << "a menu that is not ours";
    ::DestroyMenu(foreign);
}

// --- window procedure replacement ---

class CountingForm : public Form {
public:
    // Counts the messages from WM_APP to WM_APP+9 that reached the form's own procedure.
    int seen = 0;

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg >= WM_APP && msg < WM_APP + 10) {
            ++seen;
            // Answers 40 plus the offset from WM_APP, so the test can tell which procedure
            // answered: WM_APP+2 gives 42.
            return 40 + static_cast<LRESULT>(msg - WM_APP);
        }
        return Form::WndProc(msg, wp, lp);
    }
};

class TakeOneHook : public WindowProcHook {
public:
    int taken = 0, passed = 0;

protected:
    // Answers WM_APP+1 itself with 7, so the form never sees it. Every other message goes to the
    // procedure the hook replaced, and those from WM_APP to WM_APP+9 are counted as passed.
    LRESULT HookProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_APP + 1) {
            ++taken;
            return 7;
        }
        if (msg >= WM_APP && msg < WM_APP + 10) ++passed;
        return CallPrevious(msg, wp, lp);
    }
};

TEST(WindowProcHookTest, PassesEveryOtherMessageToThePreviousProcedure) {
    CountingForm form;
    tyvo_test::CreateHost(form);
    TakeOneHook hook;
    hook.Install(form.Handle());
    EXPECT_EQ(::SendMessageW(form.Handle(), WM_APP + 1, 0, 0), 7);
    EXPECT_EQ(::SendMessageW(form.Handle(), WM_APP + 2, 0, 0), 42); // result comes back
    ::SendMessageW(form.Handle(), WM_APP + 3, 0, 0);
    ::PostMessageW(form.Handle(), WM_APP + 4, 0, 0);
    // The posted WM_APP+4 waits in the queue; only the pump hands it to the hook, then on to the
    // form.
    tyvo_test::Pump();
    EXPECT_EQ(hook.taken, 1);
    // Passed and seen are both 3: WM_APP+2, +3 and +4.
    EXPECT_EQ(hook.passed, 3);
    EXPECT_EQ(form.seen, 3);
    form.SetCaption("still works"); // ordinary messages pass through
    EXPECT_EQ(form.Caption(), "still works");

    hook.Uninstall();
    // With the hook gone, WM_APP+1 reaches the form, which answers 41, and the hook's count stays
    // at 1.
    EXPECT_EQ(::SendMessageW(form.Handle(), WM_APP + 1, 0, 0), 41);
    EXPECT_EQ(hook.taken, 1);
    EXPECT_EQ(form.seen, 4);
}

TEST(WindowProcHookTest, ASecondHookOnTheSameWindowIsRefused) {
    Form form;
    tyvo_test::CreateHost(form);
    TakeOneHook a, b;
    a.Install(form.Handle());
    // Only one hook may replace a window's procedure at a time; the second Install throws.
    EXPECT_THROW(b.Install(form.Handle()), std::exception);
}

// --- forms ---

class ClosingForm : public Form {
public:
    bool allow = true;
    int queries = 0;

protected:
    // Asked on each Close; leaving canClose false keeps the form shown.
    void CloseQuery(bool& canClose) override {
        ++queries;
        canClose = allow;
    }
};

TEST(FormTest, CloseAsksTheQueryThenHides) {
    ClosingForm form;
    tyvo_test::CreateHost(form);
    form.Show();
    form.allow = false;
    form.Close();
    EXPECT_TRUE(form.IsVisible());
    form.allow = true;
    form.Close();
    // The second Close, allowed, hides the form; two queries were made, one for each Close.
    EXPECT_FALSE(form.IsVisible());
    EXPECT_TRUE(::IsWindow(form.Handle())); // hidden, not destroyed
    EXPECT_EQ(form.queries, 2);
}

TEST(FormTest, ShowModalEndsWithTheResultAndReenablesTheOwner) {
    Form owner, dialog;
    tyvo_test::CreateHost(owner);
    FormParams p;
    p.owner = owner.Handle();
    dialog.Create(p);
    owner.Show();
    // The dialog's loop runs the timer, which ends it.
    Timer t;
    t.SetInterval(20);
    bool ownerWasDisabled = false;
    t.OnTimer = [&] {
        // Read while the dialog is running: the owner is disabled only during the modal loop.
        ownerWasDisabled = !::IsWindowEnabled(owner.Handle());
        dialog.EndModal(kModalOk);
    };
    t.SetEnabled(true);
    EXPECT_EQ(dialog.ShowModal(), kModalOk);
    // Stopped at once, or the timer would keep firing through later pumps and end a dialog that is
    // no longer modal.
    t.SetEnabled(false);
    EXPECT_TRUE(ownerWasDisabled);
    EXPECT_TRUE(::IsWindowEnabled(owner.Handle()));
    EXPECT_FALSE(dialog.IsVisible());
}

// --- controls ---

TEST(EditTest, ExitFiresOnFocusLossAndEnterSelectsAll) {
    Form form;
    tyvo_test::CreateHost(form);
    form.Show();
    ::SetForegroundWindow(form.Handle());
    Edit edit, other;
    edit.Create(form.Handle(), {});
    other.Create(form.Handle(), {.bounds = {0, 30, 100, 21}});
    int exits = 0;
    edit.OnExit = [&] { ++exits; };
    edit.SetText("some text");
    edit.SetFocus();
    // The focus change is handled by the pump; Focused and the selection are read only after it.
    tyvo_test::Pump();
    ASSERT_TRUE(edit.Focused());
    DWORD from = 0, to = 0;
    ::SendMessageW(edit.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                   reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    // Gaining the focus selects all of "some text": from 0 to 9, its length.
    EXPECT_EQ(to, 9u);
    EXPECT_EQ(exits, 0);
    other.SetFocus();
    tyvo_test::Pump();
    // OnExit fired once, when the focus went to the other edit box, and not when the text was set
    // or on entering.
    EXPECT_EQ(exits, 1);
}

TEST(TimerTest, RunsOnlyWhenEnabledWithAnInterval) {
    struct Case {
        const char* name;
        UINT interval;
        bool enabled;
        bool fires;
    };
    const Case cases[] = {
        {"interval 0 never fires", 0, true, false},
        {"disabled never fires", 10, false, false},
        {"enabled with interval fires", 10, true, true},
    };
    Form owner;
    tyvo_test::CreateHost(owner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is run for a timer with no window and for one owned by a form, so both ways of
        // getting WM_TIMER are covered.
        for (HWND ownerWindow : {static_cast<HWND>(nullptr), owner.Handle()}) {
            Timer t(ownerWindow);
            int ticks = 0;
            t.OnTimer = [&] { ++ticks; };
            t.SetInterval(c.interval);
            t.SetEnabled(c.enabled);
            // 120 ms gives a 10 ms timer room for several ticks; the check only asks whether any
            // came.
            tyvo_test::PumpFor(120);
            EXPECT_EQ(ticks > 0, c.fires);
        }
    }
}

TEST(ToolButtonTest, ClickRunsTheHandlerThroughThePanel) {
    Form form;
    tyvo_test::CreateHost(form);
    Panel panel;
    panel.Create(form.Handle(), {.bounds = {0, 0, 300, 30}});
    int clicks = 0;
    ToolButton& a = panel.AddButton({.hint = "New Item"});
    panel.AddSeparator();
    ToolButton& b = panel.AddButton({.hint = "Undo"});
    b.OnClick = [&] { ++clicks; };
    EXPECT_EQ(a.Bounds().left, 0);
    // The 38 pixels before b hold a and the separator; b is 30 wide.
    EXPECT_EQ(b.Bounds().left, 38);
    EXPECT_EQ(b.Bounds().width, 30);
    EXPECT_EQ(b.Hint(), "Undo");
    ::SendMessageW(b.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(b.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ::SendMessageW(b.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(b.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(50, 5)); // released outside: no click
    EXPECT_EQ(clicks, 1);
}

// --- the dialog seam ---

TEST(DialogsTest, FilterBecomesNulSeparatedWithTwoNulsAtTheEnd) {
    struct Case {
        std::string filter;
        std::string windows;
    };
    // A literal with embedded NULs, without the terminating one.
    auto nul = [](const auto& lit) { return std::string(lit, sizeof lit - 1); };
    const Case cases[] = {
        {"Tyvo To-do List Files (*.tyl)|*.tyl", nul("Tyvo To-do List Files (*.tyl)\0*.tyl\0\0")},
        {"Text (*.txt)|*.txt|All (*.*)|*.*", nul("Text (*.txt)\0*.txt\0All (*.*)\0*.*\0\0")},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterToWindows(c.filter), c.windows) << c.filter;
}

TEST(DialogsTest, DefaultExtensionOnlyForNamesWithoutOne) {
    struct Case {
        const char* typed;
        const char* ext;
        const char* result;
    };
    // The extension is added only when the last part of the path has no dot; a dot in a folder
    // name does not count. An empty name and an empty extension both leave the text as it is.
    const Case cases[] = {
        {"C:\\Lists\\Work", "tyl", "C:\\Lists\\Work.tyl"},
        {"C:\\Lists\\Work.tyl", "tyl", "C:\\Lists\\Work.tyl"},
        {"C:\\Lists\\Work.txt", "tyl", "C:\\Lists\\Work.txt"},
        {"C:\\My.Lists\\Work", "tyl", "C:\\My.Lists\\Work.tyl"}, // a dot in a folder name
        {"Work", "tyl", "Work.tyl"},
        {"Work", "", "Work"},
        {"", "tyl", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyDefaultExt(c.typed, c.ext), c.result) << c.typed;
}

TEST(DialogsTest, ScriptedDialogsAnswerInOrderAndRecordTheQuestions) {
    ScriptedDialogsScope scope;
    ScriptedDialogs& s = scope.d;
    // Answers are queued in the order the questions will be asked; each call returns s, so the
    // three can be chained.
    s.AnswerMessage(MsgResult::Yes).AnswerSave("C:\\Lists\\Work").AnswerInput(std::nullopt);
    FileDialogOptions save{.filter = "Tyvo To-do List Files (*.tyl)|*.tyl", .defaultExt = "tyl"};

    EXPECT_EQ(dialogs().MessageDlg("Save Current List?", "Confirm", MsgType::Confirmation,
                                   MsgButtons::YesNo),
              MsgResult::Yes);
    // The scripted answer has no extension and comes back with ".tyl": SaveFile applies defaultExt
    // to scripted answers too.
    EXPECT_EQ(dialogs().SaveFile(save), "C:\\Lists\\Work.tyl");
    EXPECT_EQ(dialogs().InputBox("Find", "Text to find:", "abc", 255), std::nullopt);
    EXPECT_EQ(s.Pending(), 0u);
    EXPECT_TRUE(s.Unexpected().empty());

    ASSERT_EQ(s.Asked().size(), 3u);
    EXPECT_EQ(s.Asked()[0].kind, Question::Kind::Message);
    EXPECT_EQ(s.Asked()[0].text, "Save Current List?");
    EXPECT_EQ(s.Asked()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(s.Asked()[1].file, save);
    EXPECT_EQ(s.Asked()[2].caption, "Find");

    // Nothing queued, or an answer of another kind in line: recorded, answered as a refusal.
    EXPECT_EQ(dialogs().OpenFile({}), std::nullopt);
    s.AnswerOpen("C:\\x.tyl");
    // The answer in line is for an open dialog, so the message box gets no answer from it. It is
    // refused with Cancel and recorded as unexpected, the second entry after the OpenFile above.
    EXPECT_EQ(
        dialogs().MessageDlg("Delete?", "Confirm", MsgType::Confirmation, MsgButtons::OKCancel),
        MsgResult::Cancel);
    EXPECT_EQ(s.Pending(), 1u); // the open answer waits for its question
    ASSERT_EQ(s.Unexpected().size(), 2u);
    EXPECT_EQ(s.Unexpected()[1].text, "Delete?");
    EXPECT_NE(s.Describe().find("unexpected message box \"Delete?\""), std::string::npos);
}

TEST(ShellTest, RecordingShellStandsInForShellExecute) {
    RecordingShell rec;
    SetShell(&rec);
    // The recording shell keeps the text of the call instead of opening anything.
    shell().Open(nullptr, "mailto:someone@example.com");
    SetShell(nullptr);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].text, "mailto:someone@example.com");
    // After SetShell(nullptr) the shell in use is no longer the recording one.
    EXPECT_NE(&shell(), &rec);
}

// --- fonts and colours for painting ---

TEST(FontStylesTest, OneFontPerStyleKeptUntilTheFaceSizeOrDpiChanges) {
    FontStyles fonts;
    FontSpec base{"Arial", 10};
    std::set<HFONT> made;
    // Style bits: 1 for bold, 2 for italic, 4 for underline; the eight values give each
    // combination once.
    for (int style = 0; style < 8; ++style) {
        const bool bold = style & 1, italic = style & 2, underline = style & 4;
        HFONT f = fonts.Get(base, 96, bold, italic, underline);
        // A second Get with the same arguments returns the same handle, and the set below gets
        // eight different handles, one per style.
        EXPECT_EQ(fonts.Get(base, 96, bold, italic, underline), f) << "reused";
        made.insert(f);
        LOGFONTW lf{};
        ASSERT_EQ(::GetObjectW(f, sizeof lf, &lf), static_cast<int>(sizeof lf));
        EXPECT_STREQ(lf.lfFaceName, L"Arial");
        EXPECT_EQ(lf.lfWeight, bold ? FW_BOLD : FW_NORMAL) << style;
        EXPECT_EQ(lf.lfItalic != 0, italic) << style;
        EXPECT_EQ(lf.lfUnderline != 0, underline) << style;
        EXPECT_EQ(lf.lfStrikeOut, 0) << style;
    }
    EXPECT_EQ(made.size(), 8u);
    // The base's own styles do not matter; its size does.
    FontSpec boldBase = base;
    // A bold base still gives a normal weight when bold is not asked for: only the arguments
    // choose the style.
    boldBase.bold = true;
    HFONT plain = fonts.Get(boldBase, 96, false, false, false);
    LOGFONTW small{}, large{};
    ::GetObjectW(plain, sizeof small, &small);
    EXPECT_EQ(small.lfWeight, FW_NORMAL);
    base.size = 20;
    ::GetObjectW(fonts.Get(base, 96, false, false, false), sizeof large, &large);
    // Compared as absolute values, since GDI takes a negative lfHeight as the character height and
    // a positive one as the cell height.
    EXPECT_GT(std::abs(large.lfHeight), std::abs(small.lfHeight));
    // Points become pixels at the DPI asked for: 20 points are 40 pixels at 144 DPI.
    LOGFONTW scaled{};
    ::GetObjectW(fonts.Get(base, 144, false, true, false), sizeof scaled, &scaled);
    // 20 points at 144 DPI: 20 times 144 divided by 72 gives 40. The negative sign asks GDI for a
    // character height.
    EXPECT_EQ(scaled.lfHeight, -40);
    EXPECT_NE(scaled.lfItalic, 0);
}

TEST(ColorTest, StoredColoursAsGdiTakesThem) {
    const std::pair<uint32_t, COLORREF> cases[] = {
        {0x00123456, 0x123456},
        {0x7F123456, 0x123456}, // an unknown top byte is dropped
        {0x80000000 | COLOR_WINDOW, ::GetSysColor(COLOR_WINDOW)},
        {0x80000000 | COLOR_HIGHLIGHT, ::GetSysColor(COLOR_HIGHLIGHT)},
    };
    for (auto [stored, shown] : cases)
        EXPECT_EQ(ToColorRef(static_cast<int32_t>(stored)), shown) << std::hex << stored;
}

// --- the tree view beyond the item tree ---

class TreeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        tyvo_test::CreateHost(form, 300, 200);
        tree.Create(form.Handle(), {.bounds = {0, 0, 280, 150}});
        form.Show();
        // The form is shown and its messages handled before any test, so the control is laid out
        // when rectangles, hit tests and pixels are read.
        tyvo_test::Pump();
    }
    core::Node Add(core::Node parent, const std::string& text) {
        return tree.AddChild(parent, text);
    }

    Form form;
    TreeView tree;
};

TEST_F(TreeViewTest, SelectionChangeArrivesAfterTheDelay) {
    core::Node a = Add(nullptr, "A"), b = Add(nullptr, "B");
    int changes = 0;
    tree.OnChange = [&] { ++changes; };
    tree.Select(a);
    tree.Select(b);
    // The two selections happen one right after the other, and no OnChange has come yet: the event
    // waits for a delay.
    EXPECT_EQ(changes, 0); // not at once
    EXPECT_TRUE(tyvo_test::PumpUntil([&] { return changes > 0; }));
    // After the first event, another 120 ms passes; no second event comes, so the two changes gave
    // one.
    tyvo_test::PumpFor(120);
    EXPECT_EQ(changes, 1); // two quick changes, one event
}

TEST_F(TreeViewTest, RightClickRaisesTheEventThenOpensTheContextMenu) {
    core::Node a = Add(nullptr, "A");
    PopupMenu menu;
    menu.Add({.caption = "Urgent"});
    tree.SetContextMenu(&menu);
    std::string log;
    tree.OnRightClick = [&](POINT) { log += "click "; };
    // Polls every 50 ms because the popup menu runs its own modal loop; only a timer handled
    // inside that loop can close it.
    Timer closer; // closes the menu once it is open
    closer.SetInterval(50);
    closer.OnTimer = [&] {
        // "#32768" is the window class of an open popup menu, so finding one means the context
        // menu is showing. EndMenu then lets it return.
        if (::FindWindowW(L"#32768", nullptr)) {
            log += "menu ";
            ::EndMenu();
        }
    };
    closer.SetEnabled(true);
    RECT r = tree.TextRect(a);
    // A point just inside the label, halfway down its row, so the click lands on the item.
    POINT pt{r.left + 3, (r.top + r.bottom) / 2};
    ::PostMessageW(tree.Handle(), WM_RBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    ::SendMessageW(tree.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
    // The release is posted before the press is sent, so it is already in the queue while the
    // control handles the press. One pump then runs the right-click event and the context menu, in
    // that order.
    tyvo_test::Pump();
    closer.SetEnabled(false);
    EXPECT_EQ(log, "click menu ");
}

TEST_F(TreeViewTest, DragEndsInADropAtTheReleasePointOrIsCancelled) {
    core::Node a = Add(nullptr, "A");
    core::Node b = Add(nullptr, "B");
    RECT rb = tree.TextRect(b);
    const POINT over{rb.left + 3, (rb.top + rb.bottom) / 2};
    struct Case {
        const char* name;
        UINT endMessage;
        WPARAM endParam;
        bool dropped;
    };
    const Case cases[] = {
        {"released", WM_LBUTTONUP, 0, true},
        {"escape", WM_KEYDOWN, VK_ESCAPE, false},
    };
    // It has the focus when the drag begins; the drag must take the focus to the tree.
    Edit editor; // has the focus when the drag begins
    editor.Create(form.Handle(), {.bounds = {0, 160, 100, 21}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree.Select(b);
        editor.SetFocus();
        core::Node dragged = nullptr;
        POINT at{-1, -1};
        tree.OnDragDrop = [&](core::Node n, POINT p) {
            dragged = n;
            at = p;
        };
        std::vector<std::pair<core::Node, POINT>> hovered;
        tree.OnDragOver = [&](core::Node n, POINT p) {
            hovered.emplace_back(n, p);
            return DragFeedback{.dropsNothing = true, .mark = b, .markAfter = true};
        };
        // The control's drop-target mark; the drag counts as over once it is cleared.
        auto dropHighlight = [&] {
            return reinterpret_cast<HTREEITEM>(
                ::SendMessageW(tree.Handle(), TVM_GETNEXTITEM, TVGN_DROPHILITE, 0));
        };
        // The control marks the pressed item as a drop target once a drag has begun.
        ::SendMessageW(tree.Handle(), TVM_SELECTITEM, TVGN_DROPHILITE,
                       reinterpret_cast<LPARAM>(TreeView::ToItem(a)));
        ::PostMessageW(tree.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(over.x, over.y));
        ::PostMessageW(tree.Handle(), c.endMessage, c.endParam, MAKELPARAM(over.x, over.y));
        // Begins the drag as the control would, with TVN_BEGINDRAGW sent to the parent form, which
        // passes it back to the tree. The move and the end message posted above are already queued
        // for the drag loop to handle.
        NMTREEVIEWW nm{};
        nm.hdr = {tree.Handle(), 0, TVN_BEGINDRAGW};
        nm.itemNew.hItem = TreeView::ToItem(a);
        ::SendMessageW(form.Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
        EXPECT_EQ(tree.Selected(), a); // pressing the button on an item selects it
        EXPECT_EQ(::GetFocus(), tree.Handle());
        // No drop yet, although the end message is queued: drops are reported only after the
        // control's own handling of the press is over.
        EXPECT_EQ(dragged, nullptr) << "reported only after the control's button press is over";
        ASSERT_EQ(hovered.size(), 1u);
        // The one hover report names the dragged item, a, together with the pointer's row, not the
        // item under the pointer.
        EXPECT_EQ(hovered[0].first, a);
        EXPECT_EQ(hovered[0].second.y, over.y);
        // The end of the drag takes the control's mark off, then reports a drop.
        EXPECT_TRUE(tyvo_test::PumpUntil([&] { return dropHighlight() == nullptr; }));
        // A release drops a; Escape cancels, so OnDragDrop never runs and dragged stays null.
        EXPECT_EQ(dragged, c.dropped ? a : nullptr);
        if (c.dropped) {
            // The point handed to the drop is the release point, over b's label.
            EXPECT_EQ(tree.HitTest(at).node, b);
        }
        // Either way the mouse capture taken for the drag has been released.
        EXPECT_EQ(::GetCapture(), nullptr);
    }
}

TEST_F(TreeViewTest, LabelEditingIsRefused) {
    core::Node a = Add(nullptr, "A");
    tree.Select(a);
    // The control returns no edit box when asked to edit a label, and the text stays unchanged.
    HWND editor = reinterpret_cast<HWND>(::SendMessageW(
        tree.Handle(), TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(TreeView::ToItem(a))));
    EXPECT_EQ(editor, nullptr);
    EXPECT_EQ(tree.Text(a), "A");
}

TEST_F(TreeViewTest, HitTestTellsTheAreas) {
    core::Node a = Add(nullptr, "Alpha");
    Add(a, "Child");
    RECT r = tree.TextRect(a);
    ASSERT_LT(r.left, r.right);
    struct Case {
        const char* name;
        POINT pt;
        HitArea area;
        core::Node node;
    };
    const int mid = (r.top + r.bottom) / 2;
    // "Child" stays collapsed, so Alpha's row is the only one shown, and 60 pixels under it is
    // empty space, giving Below with no node. Right of the label is still Alpha's row and reports
    // the item.
    const Case cases[] = {
        {"label", {r.left + 3, mid}, HitArea::Item, a},
        {"right of label", {r.right + 20, mid}, HitArea::Right, a},
        {"below the last", {r.left, r.bottom + 60}, HitArea::Below, nullptr},
        {"outside", {-5, mid}, HitArea::Outside, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HitInfo hit = tree.HitTest(c.pt);
        EXPECT_EQ(hit.area, c.area);
        EXPECT_EQ(hit.node, c.node);
    }
}

TEST_F(TreeViewTest, TopItemScrollsAndReadsBack) {
    for (int i = 0; i < 40; ++i)
        Add(nullptr, "item " + std::to_string(i));
    // Forty rows do not fit in a control 150 pixels high, so there is room to scroll and the top
    // item can be set.
    EXPECT_EQ(tree.TopItem(), tree.NodeAt(0));
    tree.SetTopItem(tree.NodeAt(20));
    EXPECT_EQ(tree.IndexOf(tree.TopItem()), 20);
}

TEST_F(TreeViewTest, CustomDrawSeesBothStagesAndSetsTheColours) {
    core::Node a = Add(nullptr, "A");
    core::Node b = Add(nullptr, "B");
    tree.Select(a);
    std::set<std::pair<core::Node, DrawStage>> seen;
    bool selectedSeen = false;
    tree.OnCustomDraw = [&](ItemDrawArgs& args) {
        seen.insert({args.node, args.stage});
        if (args.node == a && args.selected) selectedSeen = true;
        if (args.stage == DrawStage::PrePaint) {
            args.textColor = RGB(255, 0, 0);
            args.backColor = RGB(0, 0, 255);
            // With defaultDraw false the control skips B, and it sends no post-paint stage for B.
            if (args.node == b) args.defaultDraw = false; // B is left undrawn
        }
    };
    tree.Invalidate();
    // Invalidate followed by Update paints at once, so every callback has run before the checks
    // below.
    tree.Update();
    EXPECT_TRUE(seen.count({a, DrawStage::PrePaint}));
    EXPECT_TRUE(seen.count({a, DrawStage::PostPaint}));
    EXPECT_TRUE(seen.count({b, DrawStage::PrePaint}));
    EXPECT_FALSE(seen.count({b, DrawStage::PostPaint})); // not drawn, no post-paint
    EXPECT_TRUE(selectedSeen);

    // The control drew A's label with the colours handed back.
    RECT r = tree.TextRect(a);
    HDC dc = ::GetDC(tree.Handle());
    COLORREF inside = ::GetPixel(dc, r.left + 1, r.top + 1);
    ::ReleaseDC(tree.Handle(), dc);
    // The pixel inside A's label is the blue handed back, even though A is selected.
    EXPECT_EQ(inside, RGB(0, 0, 255));
}

TEST_F(TreeViewTest, MoveReinsertsTheItemUnderANewHandle) {
    // The control cannot move an item: a moved item is a new item. Callers take the node again
    // (the selection, or the node at its index) after a move.
    core::Node a = Add(nullptr, "A");
    Add(a, "A1");
    core::Node b = Add(nullptr, "B");
    auto rec = std::make_unique<core::TItemRec>();
    core::TItemRec* raw = rec.get();
    // The tree takes the record; raw keeps its address to check that the same record comes with
    // the moved item.
    tree.SetRecord(a, std::move(rec));
    tree.Select(a);
    tree.Move(a, b, core::AttachMode::Add);
    // After a move the selection is how the caller gets the node again; it is not the old a.
    core::Node moved = tree.Selected();
    EXPECT_NE(moved, a);
    EXPECT_EQ(tree.Text(moved), "A");
    EXPECT_EQ(tree.Record(moved), raw);
    // B is at index 0, so A, now after B, is at index 1, and its child A1 moved with it.
    EXPECT_EQ(tree.IndexOf(moved), 1);
    EXPECT_EQ(tree.Text(tree.FirstChild(moved)), "A1");
}

TEST_F(TreeViewTest, MovesAndRemovesItemsThousandsOfLevelsDeep) {
    // A text import accepts any depth. A chain of 15,000 levels (the control's own delete of
    // such a subtree runs out of stack in one go), moved and removed whole.
    constexpr int kDepth = 15000;
    core::Node other = Add(nullptr, "other");
    std::vector<core::Node> chain;
    {
        // The guard wraps the 15,000 additions in one update and ends the update when the block
        // closes.
        core::UpdateGuard update(tree);
        for (int i = 0; i < kDepth; ++i)
            chain.push_back(
                Add(chain.empty() ? nullptr : chain.back(), "level " + std::to_string(i)));
    }
    // The levels below an item, in the copy and in the control.
    auto depth = [&](core::Node top) {
        int d = 0;
        for (core::Node n = top; n; n = tree.FirstChild(n))
            ++d;
        return d;
    };
    // Levels counted through first children in the control itself. A collapsed item shows no
    // children there, as the check on the moved chain shows.
    auto depthInControl = [&](core::Node top) {
        int d = 0;
        for (HTREEITEM h = TreeView::ToItem(top); h;
             h = reinterpret_cast<HTREEITEM>(::SendMessageW(
                 tree.Handle(), TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(h))))
            ++d;
        return d;
    };

    // Every level expanded: all of them in the control.
    tree.Select(chain.back());
    EXPECT_EQ(depthInControl(chain[0]), kDepth);

    tree.Move(chain[0], other, core::AttachMode::AddChild); // the whole chain, under "other"
    EXPECT_EQ(tree.Count(), kDepth + 1);
    EXPECT_EQ(depth(other), kDepth + 1);
    // "other" and the chain's top are in the control; the levels below come back only when the
    // chain is expanded.
    EXPECT_EQ(depthInControl(other), 2) << "the moved chain comes out collapsed";
    tree.Select(chain.back());
    EXPECT_EQ(depthInControl(other), kDepth + 1);
    // Levels count from 0: "other" is at 0, the chain's top at 1, and its last item, the 15,000th,
    // at 15,000.
    EXPECT_EQ(tree.Level(chain.back()), kDepth);
    EXPECT_EQ(tree.Text(chain.back()), "level 14999");

    // An item 10,000 levels deep, with 5,000 levels below it, to the top level.
    tree.Move(chain[10000], other, core::AttachMode::Insert);
    core::Node moved = tree.First();
    EXPECT_EQ(tree.Text(moved), "level 10000");
    EXPECT_EQ(depth(moved), kDepth - 10000);
    tree.Select(chain.back());
    EXPECT_EQ(depthInControl(moved), kDepth - 10000);
    EXPECT_EQ(depth(other), 10001);
    EXPECT_EQ(::SendMessageW(tree.Handle(), TVM_GETCOUNT, 0, 0), kDepth + 1);

    tree.Remove(moved);
    // Removing those 5,000 levels leaves 15,001 minus 5,000, which is 10,001, both in the copy and
    // in the control.
    EXPECT_EQ(tree.Count(), 10001);
    EXPECT_EQ(::SendMessageW(tree.Handle(), TVM_GETCOUNT, 0, 0), 10001);
    tree.Clear();
    EXPECT_EQ(::SendMessageW(tree.Handle(), TVM_GETCOUNT, 0, 0), 0);
}

TEST_F(TreeViewTest, ViewSettingsReadBack) {
    EXPECT_EQ(tree.Indent(), 19);
    tree.SetBackColor(RGB(1, 2, 3));
    EXPECT_EQ(tree.BackColor(), RGB(1, 2, 3));
    // The selection stays marked when the tree loses the focus, and the style that would allow
    // label editing is not set.
    EXPECT_TRUE(::GetWindowLongPtrW(tree.Handle(), GWL_STYLE) & TVS_SHOWSELALWAYS);
    EXPECT_FALSE(::GetWindowLongPtrW(tree.Handle(), GWL_STYLE) & TVS_EDITLABELS);
}

} // namespace
