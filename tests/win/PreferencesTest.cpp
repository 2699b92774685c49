// The preferences dialog: activation from the list window, Apply, OK and Cancel, the pickers, the
// category editor and its previews, help, the Options command and the hot key, the preferences
// file and Reset.
#include "ListWindowFixture.h"

#include "core/Error.h"
#include "core/PrefsFile.h"
#include "preferences/PreferencesDialog.h"
#include "winui/AnsiCodePage.h"

#include <cstring>

using namespace tyvo_test;
using winui::ShortCut;

namespace {

// The hidden main form's stand-in: it owns the hot key. Whatever is queued for it as WM_APP runs
// when the message arrives (inside a modal dialog's loop, say).
class HotKeyOwner : public winui::Form {
public:
    // Each WM_APP runs the oldest queued callback and removes it, so callbacks run in the order
    // they were pushed, one per posted message. A WM_APP that finds the queue empty does nothing
    // extra.
    std::vector<std::function<void()>> onApp;

protected:
    // Every message, WM_APP included, still reaches the base form after any queued callback has
    // run.
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_APP && !onApp.empty()) {
            // The callback is moved out and erased before it runs. It may open a modal loop (the
            // Options command) that dispatches further WM_APP messages, and those must find the
            // next callback, not this one again.
            auto fn = std::move(onApp.front());
            onApp.erase(onApp.begin());
            fn();
        }
        return Form::WndProc(msg, wp, lp);
    }
};

// True when some window holds this hot key combination: registering it once more is refused.
bool Held(UINT mods, UINT vk) {
    // A single probe window, made on first use, serves every call. It only tries a registration
    // and takes it back at once, so it never keeps a key and cannot skew a later check.
    static winui::Form probe;
    if (!probe.Handle()) CreateHost(probe);
    // RegisterHotKey fails when any window already holds the same modifiers and key, so a failure
    // is read as "held". Any other cause of failure would read the same way.
    if (!::RegisterHotKey(probe.Handle(), 77, mods, vk)) return true;
    ::UnregisterHotKey(probe.Handle(), 77);
    return false;
}

// What the control's parent receives when the user changes the control.
void Notify(winui::Control& c, int code) {
    ::SendMessageW(::GetParent(c.Handle()), WM_COMMAND,
                   MAKEWPARAM(::GetDlgCtrlID(c.Handle()), code),
                   reinterpret_cast<LPARAM>(c.Handle()));
}

// A 32-bit bitmap to draw one row into, and its pixels as colours.
class Canvas {
public:
    // The negative height makes the bitmap top-down, so pixel row y is row y from the top. With 32
    // bits per pixel and BI_RGB, every pixel is one uint32 in bits_.
    Canvas(int width, int height) : width_(width), height_(height) {
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        dc_ = ::CreateCompatibleDC(nullptr);
        // bits_ receives the address of the pixel memory, which At reads directly. Selecting the
        // section into the memory DC makes drawing through dc_ land in it.
        bitmap_ = ::CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
        // The DC's former bitmap is kept so that the destructor can select it back. The section
        // must not be deleted while it is still selected into the DC.
        old_ = ::SelectObject(dc_, bitmap_);
    }
    // The teardown runs in the reverse order of the constructor: the former object goes back into
    // the DC, then the bitmap is freed, then the DC.
    ~Canvas() {
        ::SelectObject(dc_, old_);
        ::DeleteObject(bitmap_);
        ::DeleteDC(dc_);
    }
    // The draw arguments cover the whole canvas, so one owner-draw call paints every pixel and
    // replaces whatever an earlier call drew. index picks the list row to draw, and selected picks
    // its selected look.
    winui::DrawItemArgs Row(int index, bool selected = false) const {
        winui::DrawItemArgs a;
        a.dc = dc_;
        a.rect = {0, 0, width_, height_};
        a.index = index;
        a.selected = selected;
        return a;
    }
    // GdiFlush makes batched GDI drawing reach the bits before they are read. A pixel is stored as
    // 0x00RRGGBB and is rebuilt as a COLORREF, so a stored 0x00C80000 reads back as RGB(200, 0,
    // 0).
    COLORREF At(int x, int y) const {
        ::GdiFlush();
        uint32_t p = static_cast<const uint32_t*>(bits_)[y * width_ + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Counts the pixels of any colour other than c. A 200 by 20 canvas checks 4000 pixels,
    // flushing before each one, which is slow but simple.
    int CountOtherThan(COLORREF c) const {
        int n = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                n += At(x, y) != c;
        return n;
    }

private:
    // The width is also the row stride in pixels that At uses. Both values are fixed at
    // construction.
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    // Null until CreateDIBSection fills it in the constructor.
    void* bits_ = nullptr;
};

// One recorded call of the dialog's auto-run hook, holding the flag and the program path it was
// given.
struct AutoRunCall {
    bool enabled;
    std::string exePath;
    // The defaulted equality lets whole vectors of calls be compared in a single EXPECT_EQ.
    friend bool operator==(const AutoRunCall&, const AutoRunCall&) = default;
};

} // namespace

class PreferencesTest : public ListWindowTest {
protected:
    // The base fixture is set up first, then the owner window. The fixture's hotKey points at a
    // GlobalHotKey attached to the owner, so the list window's registrations go through a real
    // window that Held can contend with.
    void SetUp() override {
        ListWindowTest::SetUp();
        CreateHost(owner);
        ownersHotKey.Attach(owner.Handle(), kHotKeyId);
        hotKey = &ownersHotKey;
        // Every help request is recorded as a command and data pair. Returning true reports it as
        // handled, so no real help is opened.
        winui::App().SetHelpHandler([this](UINT command, ULONG_PTR data) {
            help.push_back({command, data});
            return true;
        });
    }
    // The dialog is destroyed first because it holds the list window it was made for. The help
    // handler is cleared so that later tests never push into this fixture's vector.
    void TearDown() override {
        dialog.reset();
        ownersHotKey.Release();
        winui::App().SetHelpHandler({});
        ListWindowTest::TearDown();
    }

    // The list window from the store, then the dialog; the hot key registered as the hidden main
    // form registers it at start-up.
    PreferencesDialog& MakeDialog(const std::string& argument = "") {
        // The argument goes to the list window as a program argument. A preferences file named
        // there is loaded later, by the dialog's first activation.
        ListWindow& f = Make(argument);
        f.RegisterGlobalHotKey();
        PreferencesEnv env;
        // The hook stands in for writing the start-up setting. Each call is recorded before it can
        // fail, so a failing call is counted too, and when autoRunFails is set it throws the error
        // that the dialog must report.
        env.applyAutoRun = [this](bool enabled, const std::string& exe) {
            autoRunCalls.push_back({enabled, exe});
            if (autoRunFails) throw core::Error("Failed to set data for 'TyvoTodoList'");
        };
        // The dialog is created and then linked into the list window, so that the list window's
        // Options command finds this dialog and uses it.
        dialog = std::make_unique<PreferencesDialog>(f, env);
        dialog->Create();
        f.PreferencesForm = dialog.get();
        return *dialog;
    }
    // Made and activated (hidden).
    PreferencesDialog& Activated() {
        // Activation loads the dialog from the list window as showing it would, without making it
        // visible.
        MakeDialog();
        dialog->FormActivate();
        return *dialog;
    }
    // Shown, as the tray menu shows it; waits for its activation.
    void ShowDialog() {
        // The dialog is shown for real, and the test waits for the page list to take the focus,
        // which its activation does. A dialog that never activates fails the test here.
        dialog->Show();
        ASSERT_TRUE(PumpUntil([&] { return dialog->PageList.Focused(); }))
            << "the dialog was not activated";
    }
    // Writes the text as raw bytes into the test folder and returns the full path, ready for
    // LoadPrefsFile or a file dialog's answer.
    std::string File(const std::string& name, const std::string& text) {
        WriteBytes(dir + name, text);
        return dir + name;
    }

    // The owner window stands in for the hidden main form and holds the hot key. Its queued
    // callbacks run inside modal loops.
    HotKeyOwner owner;
    winui::GlobalHotKey ownersHotKey;
    std::unique_ptr<PreferencesDialog> dialog;
    // Help calls in the order they came, checked against each page's context number.
    std::vector<std::pair<UINT, ULONG_PTR>> help;
    std::vector<AutoRunCall> autoRunCalls;
    // Set by a test to make every later auto-run call throw until it is cleared again.
    bool autoRunFails = false;
};

TEST_F(PreferencesTest, ActivationShowsTheListWindowsState) {
    store.SetString("FontName", "Arial");
    store.SetDword("FontSize", 12);
    // The background colour is stored as a decimal string, while FontSize and Timer are stored as
    // numbers.
    store.SetString("BackColor", std::to_string(0xCCEEFF));
    store.SetString("Name1", "Urgent");
    store.SetString("Bold1", "1");
    store.SetString("Name3", "Third");
    store.SetString("NewItemText", "Buy");
    store.SetDword("NewItemPriority", 4);
    store.SetDword("HotVirtKey", 'T');
    store.SetString("HotShift", "1");
    store.SetString("AutoRun", "0");
    store.SetString("Escape", "1");
    // 1200000 ms is 20 minutes. The rows run 5, 10, 20, 30 and 60 minutes, then Never, so this
    // interval shows as row 2.
    store.SetDword("Timer", 1200000);
    PreferencesDialog& d = MakeDialog();
    ListWindow& f = *form;
    // RegisterGlobalHotKey in MakeDialog took the stored key, so a second registration of it is
    // refused.
    EXPECT_TRUE(Held(MOD_CONTROL | MOD_SHIFT, 'T'));
    ShowDialog();
    EXPECT_FALSE(Held(MOD_CONTROL | MOD_SHIFT, 'T')) << "released while the dialog is active";

    EXPECT_EQ(d.LabelFont.Text(), "Arial  12pt");
    EXPECT_EQ(d.LabelFont.GetFont(), f.Tree.GetFont());
    EXPECT_EQ(d.FontPickerFont, f.Tree.GetFont());
    EXPECT_EQ(d.BackColorSwatch.Color(), 0xCCEEFFu);
    // Equal to the list window's categories, but a separate table, as the change made next proves.
    EXPECT_EQ(d.WorkCats, f.Settings.Categories);
    d.WorkCats[1].Name += "!";
    EXPECT_EQ(f.Settings.Categories[1].Name, "Urgent") << "a copy of its own";
    // There are nine rows, one for each of categories 1 to 9. Row i shows category i + 1, so row 2
    // shows Name3.
    ASSERT_EQ(d.CategoryBox.Count(), 9);
    EXPECT_EQ(d.CategoryBox.Item(2), "Third");
    EXPECT_EQ(d.CategoryBox.ItemIndex(), 0);
    // Category 4, the stored new-item priority, is shown in row 3.
    EXPECT_EQ(d.NewItemCategoryBox.ItemIndex(), 3);
    // Both category boxes use the list's font, and each row is one line of that font tall.
    for (winui::ComboBox* box : {&d.CategoryBox, &d.NewItemCategoryBox}) {
        EXPECT_EQ(box->ItemHeight(), d.LabelFont.Height()) << "one line of the list font";
        EXPECT_EQ(box->GetFont(), f.Tree.GetFont());
    }
    EXPECT_EQ(d.EditCatName.Text(), "Urgent");
    EXPECT_TRUE(d.BoldBox.Checked());
    EXPECT_FALSE(d.ItalicBox.Checked() || d.UnderlineBox.Checked() || d.StrikethroughBox.Checked());
    EXPECT_EQ(d.EditDefaultNew.Text(), "Buy");
    // The field is built from HotVirtKey and the stored modifier flags.
    EXPECT_EQ(d.HotKeyField.Value(), (ShortCut{'T', winui::kCtrl | winui::kShift}));
    EXPECT_FALSE(d.CheckBoxAutoRun.Checked());
    EXPECT_TRUE(d.CheckBoxEscape.Checked());
    EXPECT_EQ(d.CBAutoSave.ItemIndex(), 2);
    // The Apply button stays off right after loading, because nothing has been changed yet.
    EXPECT_FALSE(d.ApplyButton.Enabled());
    EXPECT_TRUE(d.PageList.Focused());
}

TEST_F(PreferencesTest, AutoSaveRowsAndAnIntervalOfNoRowSurvivesOk) {
    PreferencesDialog& d = Activated();
    ListWindow& f = *form;
    const std::pair<UINT, int> rows[] = {{300000, 0},  {600000, 1}, {1800000, 3},
                                         {3600000, 4}, {0, 5},      {2700000, 1}};
    // FormActivate reloads the box from the timer each time. An interval with no row of its own,
    // 2700000 ms or 45 minutes, falls back to row 1.
    for (auto [interval, row] : rows) {
        f.AutosaveTimer.SetInterval(interval);
        d.FormActivate();
        EXPECT_EQ(d.CBAutoSave.ItemIndex(), row) << interval;
    }
    // 45 minutes show as 10; OK without a change leaves them.
    d.OkClick();
    // OK applies only what was changed, and the untouched box does not push row 1's interval onto
    // the timer.
    EXPECT_EQ(f.TimerInterval(), 2700000u);
    // Typed text: an entry's text counts as that row, any other text changes nothing.
    const std::pair<const char*, UINT> typed[] = {{"Every 7 minutes", 2700000},
                                                  {"Every hour", 3600000}};
    // The combo box's edit field is its first child window. Selecting all of its text and sending
    // WM_CHAR replaces the text as a user's typing would, so the dialog sees the edit change.
    HWND field = ::GetWindow(d.CBAutoSave.Handle(), GW_CHILD);
    for (auto [text, interval] : typed) {
        d.FormActivate();
        ::SendMessageW(field, EM_SETSEL, 0, -1);
        for (const char* c = text; *c; ++c)
            ::SendMessageW(field, WM_CHAR, static_cast<WPARAM>(*c), 1);
        // Any typing enables Apply, even text that matches no row.
        ASSERT_TRUE(d.ApplyButton.Enabled());
        d.ApplyClick();
        EXPECT_EQ(f.TimerInterval(), interval) << text;
    }
    // SetItemIndex by itself sends no notification, so the change is announced to the dialog as
    // the user's pick would be.
    d.CBAutoSave.SetItemIndex(5);
    Notify(d.CBAutoSave, CBN_SELCHANGE);
    d.OkClick();
    EXPECT_EQ(f.TimerInterval(), 0u) << "Never";
    d.FormActivate();
    // Never, interval 0, shows as row 5 when the dialog is next activated.
    EXPECT_EQ(d.CBAutoSave.ItemIndex(), 5);
}

TEST_F(PreferencesTest, ApplyHandsEveryChangeToTheListWindow) {
    PreferencesDialog& d = Activated();
    ListWindow& f = *form;
    // The font picker answers with a 12 pt Arial in a style the dialog then drops.
    dialogs.AnswerFont(winui::FontSpec{"Arial", 12, true, true});
    d.SelectFontClick();
    // The picker is limited to 20 points and opens on the list's current font.
    EXPECT_EQ(dialogs.Asked().back().maxPoints, 20);
    EXPECT_EQ(dialogs.Asked().back().font, f.Tree.GetFont());
    EXPECT_EQ(d.LabelFont.Text(), "Arial  12pt") << "the picker's style is dropped";
    EXPECT_EQ(d.NewItemCategoryBox.GetFont(), (winui::FontSpec{"Arial", 12}));
    EXPECT_EQ(d.CategoryBox.ItemHeight(), d.LabelFont.Height());
    EXPECT_TRUE(d.ApplyButton.Enabled());
    // The background picker opens on the current colour, white, and answers RGB(1, 2, 3).
    dialogs.AnswerColor(RGB(1, 2, 3));
    d.BackColorClick();
    EXPECT_EQ(dialogs.Asked().back().color, RGB(255, 255, 255));

    // Row 1 is category 2, which is named "Normal" by default. Renaming it in the field updates
    // the box's row at once.
    d.CategoryBox.SetItemIndex(1);
    Notify(d.CategoryBox, CBN_SELCHANGE);
    EXPECT_EQ(d.EditCatName.Text(), "Normal");
    d.EditCatName.SetText("Errands");
    EXPECT_EQ(d.CategoryBox.Item(1), "Errands");
    d.UnderlineBox.Click();
    dialogs.AnswerColor(RGB(200, 0, 0));
    // The text-colour picker gives red. The background picker is then cancelled, which leaves the
    // category's background as it was.
    d.CategoryFontColorClick();
    dialogs.AnswerColor(std::nullopt);
    d.CategoryBackColorClick();
    // Row 8 is category 9. A category named "(hidden)" gets no visible item in either category
    // menu after Apply.
    d.CategoryBox.SetItemIndex(8);
    Notify(d.CategoryBox, CBN_SELCHANGE);
    d.EditCatName.SetText("(hidden)");

    d.EditDefaultNew.SetText("Call");
    // Row 6 of the new-item box is category 7, the priority that Apply stores.
    d.NewItemCategoryBox.SetItemIndex(6);
    Notify(d.NewItemCategoryBox, CBN_SELCHANGE);
    d.HotKeyField.SetValue({VK_F9, winui::kCtrl | winui::kAlt});
    Notify(d.HotKeyField, EN_CHANGE);
    // Both clicks toggle their boxes: auto-run goes from on to off, and Escape from off to on.
    d.CheckBoxAutoRun.Click();
    d.CheckBoxEscape.Click();
    EXPECT_EQ(f.Settings.Categories[2].Name, "Normal") << "nothing reaches the list before Apply";

    // One Apply hands the list window the font in regular style, the background, the whole
    // category table, the menu captions, the new-item text and category, the hot key and the
    // flags.
    d.ApplyClick();
    EXPECT_EQ(f.Tree.GetFont(), (winui::FontSpec{"Arial", 12})) << "regular";
    EXPECT_EQ(f.Tree.BackColor(), RGB(1, 2, 3));
    EXPECT_EQ(f.Settings.Categories, d.WorkCats);
    EXPECT_EQ(f.Settings.Categories[2].Name, "Errands");
    EXPECT_TRUE(f.Settings.Categories[2].Underline);
    EXPECT_EQ(f.Settings.Categories[2].ForeColor, static_cast<core::Color>(RGB(200, 0, 0)));
    EXPECT_EQ(f.Settings.Categories[2].BackColor, 16777215) << "the picker was cancelled";
    EXPECT_EQ(f.CategoryMenu[2]->Caption(), "Errands");
    EXPECT_EQ(f.ContextCategoryMenu[2]->Caption(), "Errands");
    EXPECT_FALSE(f.CategoryMenu[9]->Visible());
    EXPECT_FALSE(f.ContextCategoryMenu[9]->Visible());
    EXPECT_EQ(f.Settings.NewItemText, "Call");
    EXPECT_EQ(f.Settings.NewItemPriority, 7);
    EXPECT_EQ(f.Settings.HotVirtKey, VK_F9);
    EXPECT_TRUE(f.Settings.HotCtrl && f.Settings.HotAlt);
    EXPECT_FALSE(f.Settings.HotShift);
    EXPECT_FALSE(f.Settings.AutoRun);
    EXPECT_TRUE(f.Settings.Escape);
    // Apply called the auto-run hook once, with the new flag and the program's path in the test
    // folder.
    EXPECT_EQ(autoRunCalls, (std::vector<AutoRunCall>{{false, dir + "TyvoTodoList.exe"}}));
    EXPECT_FALSE(d.ApplyButton.Enabled());
    // The dialog released the hot key when it was activated, and Apply leaves it unregistered. It
    // is registered again only when the dialog closes.
    EXPECT_FALSE(Held(MOD_CONTROL | MOD_ALT, VK_F9)) << "Apply does not register the hot key";

    // They reach the store when the list window closes.
    f.FormCloseQuery();
    // The list window writes its settings to the store when it closes, not when Apply runs.
    EXPECT_EQ(store.Values["HotVirtKey"].dword, static_cast<uint32_t>(VK_F9));
    EXPECT_EQ(store.Values["Name2"].text, "Errands");
    EXPECT_EQ(store.Values["FontName"].text, "Arial");
}

// A category name typed in Greek is shown whole: in the category box's row, and after Apply in
// both category menus of the list window.
TEST_F(PreferencesTest, ACategoryNameInGreekIsShownInTheBoxAndTheMenus) {
    PreferencesDialog& d = Activated();
    ListWindow& f = *form;
    const std::wstring greek = L"\u0395\u03C0\u03B5\u03AF\u03B3\u03BF\u03BD"; // "urgent"
    d.CategoryBox.SetItemIndex(2);
    Notify(d.CategoryBox, CBN_SELCHANGE);
    // Each UTF-16 unit is sent as its own WM_CHAR to the edit field, as typed characters arrive,
    // so the category box is renamed from the field's wide text.
    HWND field = d.EditCatName.Handle();
    ::SendMessageW(field, EM_SETSEL, 0, -1);
    for (wchar_t c : greek)
        ::SendMessageW(field, WM_CHAR, c, 1);
    // The row's length is checked against the buffer before CB_GETLBTEXT copies into it, so an
    // unexpected long row fails the test instead of overrunning the buffer.
    wchar_t row[64] = {};
    ASSERT_LT(::SendMessageW(d.CategoryBox.Handle(), CB_GETLBTEXTLEN, 2, 0), 64);
    ::SendMessageW(d.CategoryBox.Handle(), CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(row));
    EXPECT_EQ(row, greek);
    // Item returns the same row converted to UTF-8.
    EXPECT_EQ(d.CategoryBox.Item(2), winui::ToUtf8(greek));
    d.ApplyClick();
    // Row 2 is category 3.
    EXPECT_EQ(f.Settings.Categories[3].Name, winui::ToUtf8(greek));
    // The main menu's item adds its shortcut after a tab, while the context menu's item shows the
    // bare name.
    const std::pair<const winui::MenuItem*, std::wstring> menus[] = {
        {f.CategoryMenu[3], greek + L"\tCtrl+3"}, {f.ContextCategoryMenu[3], greek}};
    for (const auto& [item, text] : menus) {
        wchar_t shown[64] = {};
        ::GetMenuStringW(item->ParentMenu(), item->CommandId(), shown, 64, MF_BYCOMMAND);
        EXPECT_EQ(shown, text);
    }
}

// The text of new items obeys the rule of a committed edit; when Apply changes what was typed,
// the field shows it and the user is told.
TEST_F(PreferencesTest, ApplyTellsWhenItChangesTheTypedTextOfNewItems) {
    struct Case {
        std::string typed, applied;
    };
    // Leading white space is dropped, and a line break becomes one space, so "\tTwo\r\nlines"
    // becomes "Two lines". Text that needs no change causes no message.
    const Case cases[] = {{"  Task", "Task"}, {"\tTwo\r\nlines", "Two lines"}, {"Plain", "Plain"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        form.reset();
        PreferencesDialog& d = Activated();
        d.EditDefaultNew.SetText(c.typed);
        const bool told = c.typed != c.applied;
        // An OK answer is queued only when a message is expected, so an unexpected message would
        // find no answer waiting.
        if (told) dialogs.AnswerMessage(winui::MsgResult::OK);
        const size_t asked = dialogs.Asked().size();
        d.ApplyClick();
        EXPECT_EQ(form->Settings.NewItemText, c.applied);
        EXPECT_EQ(d.EditDefaultNew.Text(), c.applied);
        // Exactly one message when the text changed and none otherwise, and that message quotes
        // the applied text.
        ASSERT_EQ(dialogs.Asked().size(), asked + (told ? 1 : 0));
        if (told) {
            EXPECT_NE(dialogs.Asked().back().text.find("\"" + c.applied + "\""), std::string::npos)
                << dialogs.Asked().back().text;
        }
    }
}

TEST_F(PreferencesTest, CancelKeepsWhatWasAppliedAndReopeningShowsTheListWindow) {
    PreferencesDialog& d = MakeDialog();
    ListWindow& f = *form;
    ShowDialog();
    // Applied text reaches the list window. The edits after that are dropped by Cancel.
    d.EditDefaultNew.SetText("Applied");
    d.ApplyClick();
    d.EditDefaultNew.SetText("Dropped");
    d.BoldBox.Click();
    d.CancelClick();
    EXPECT_FALSE(d.IsVisible());
    EXPECT_EQ(f.Settings.NewItemText, "Applied");
    // 191 is the default key's virtual-key code, the value VK_OEM_2 has, with Ctrl. The dialog
    // released it while it was shown.
    EXPECT_TRUE(Held(MOD_CONTROL, 191)) << "closing registers the hot key again";
    ShowDialog();
    // Showing the dialog again reloads it from the list window: the applied text, the list's
    // categories, and Apply off.
    EXPECT_EQ(d.EditDefaultNew.Text(), "Applied");
    EXPECT_EQ(d.WorkCats, f.Settings.Categories);
    EXPECT_FALSE(d.ApplyButton.Enabled());
}

// Shown from the tray, the dialog stays beside the list window: edits not yet applied stay when
// the user goes to another window and comes back, whether another program's or the list window.
TEST_F(PreferencesTest, ComingBackFromAnotherWindowKeepsUnappliedEdits) {
    PreferencesDialog& d = MakeDialog();
    ListWindow& f = *form;
    f.Show();
    ShowDialog();
    d.EditDefaultNew.SetText("unapplied");
    // Not one of the program's forms (like the dialog's own message boxes and pickers).
    HWND other = ::CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                   nullptr, nullptr, nullptr, nullptr);
    ::SetActiveWindow(other);
    ::SetActiveWindow(d.Handle());
    // Pump lets the activation messages run before the field is checked.
    Pump();
    EXPECT_EQ(d.EditDefaultNew.Text(), "unapplied");
    ::DestroyWindow(other);
    ::SetActiveWindow(f.Handle());
    ::SetActiveWindow(d.Handle());
    Pump();
    EXPECT_EQ(d.EditDefaultNew.Text(), "unapplied");
    // Apply stays on, so OK still applies the kept edit.
    EXPECT_TRUE(d.ApplyButton.Enabled());
    d.OkClick();
    EXPECT_EQ(f.Settings.NewItemText, "unapplied");
}

TEST_F(PreferencesTest, HotKeyAbove255ShowsAnEmptyFieldAndAppliesAsKeyZero) {
    // A key code above 255 does not fit the field, so the field shows nothing, and the stored Alt
    // flag is dropped with it.
    store.SetDword("HotVirtKey", 300);
    store.SetString("HotAlt", "1");
    PreferencesDialog& d = Activated();
    EXPECT_EQ(d.HotKeyField.Value(), ShortCut{});
    // The change notice makes Apply take the field's value, which writes key 0 with no modifiers.
    Notify(d.HotKeyField, EN_CHANGE);
    d.ApplyClick();
    const core::Settings& s = form->Settings;
    EXPECT_EQ(s.HotVirtKey, 0);
    EXPECT_FALSE(s.HotCtrl || s.HotShift || s.HotAlt);
}

TEST_F(PreferencesTest, OptionsCommandShowsTheDialogModallyWithTheHotKeyReleased) {
    PreferencesDialog& d = MakeDialog();
    ListWindow& f = *form;
    ASSERT_TRUE(Held(MOD_CONTROL, 191));
    std::vector<bool> heldInside;
    // PreferencesClick runs the dialog modally and returns only when it closes. The posted WM_APP
    // runs this callback inside the modal loop, before the posted OK, because it was posted first.
    owner.onApp.push_back([&] {
        heldInside.push_back(Held(MOD_CONTROL, 191));
        EXPECT_TRUE(d.IsModal());
        d.HotKeyField.SetValue({'K', winui::kCtrl | winui::kShift});
        Notify(d.HotKeyField, EN_CHANGE);
    });
    ::PostMessageW(owner.Handle(), WM_APP, 0, 0);
    ::PostMessageW(d.Handle(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(d.OkButton.Handle()));
    // The callback sees the default key released and changes the field. The OK that follows
    // applies the change and closes the dialog.
    f.PreferencesClick();
    EXPECT_FALSE(d.IsVisible());
    // The callback ran exactly once, and inside the loop the old key was free.
    EXPECT_EQ(heldInside, std::vector<bool>{false});
    EXPECT_TRUE(Held(MOD_CONTROL | MOD_SHIFT, 'K')) << "registered again as OK applied it";
    EXPECT_FALSE(Held(MOD_CONTROL, 191));

    // Shown from the tray menu already: the command brings it forward and returns.
    ShowDialog();
    // The command finds the dialog already shown and modeless, so it neither blocks nor makes the
    // dialog modal.
    f.PreferencesClick();
    EXPECT_TRUE(d.IsVisible());
    EXPECT_FALSE(d.IsModal());
    d.CancelClick();
    // Cancel still registers the key that OK applied earlier.
    EXPECT_TRUE(Held(MOD_CONTROL | MOD_SHIFT, 'K'));
}

TEST_F(PreferencesTest, PagesHelpAndF1) {
    PreferencesDialog& d = MakeDialog();
    ShowDialog();
    // The help context of each page index; the numbers are not in page order.
    const int contexts[] = {100, 200, 400, 300, 500};
    // The loop walks the pages from 4 down to 0 and adds two help calls on each page, from the
    // button and from F1. After page p there are 2 * (5 - p) calls, so 2 after page 4 and 10 after
    // page 0.
    for (int page = 4; page >= 0; --page) {
        d.PageList.SetItemIndex(page);
        Notify(d.PageList, LBN_SELCHANGE);
        EXPECT_EQ(d.Pages.ActivePageIndex(), page);
        EXPECT_TRUE(d.Pages.Page(page).Visible());
        // The chosen page goes to the list window's settings at once, without Apply.
        EXPECT_EQ(form->Settings.OptionsPage, page);
        d.HelpButton.Click();
        EXPECT_EQ(help.back(), (std::pair<UINT, ULONG_PTR>{HELP_CONTEXT, contexts[page]}));
        PressKey(d.PageList.Handle(), VK_F1);
        EXPECT_EQ(help.size(), static_cast<size_t>(2 * (5 - page)));
        EXPECT_EQ(help.back(), (std::pair<UINT, ULONG_PTR>{HELP_CONTEXT, contexts[page]}));
    }
    EXPECT_FALSE(d.ApplyButton.Enabled()) << "choosing a page changes nothing";
}

TEST_F(PreferencesTest, EnterIsOkAndEscapeDoesNothing) {
    PreferencesDialog& d = MakeDialog();
    ShowDialog();
    // Page 3 holds the new-item text field, which gets the focus so that the keys reach it.
    d.PageList.SetItemIndex(3);
    Notify(d.PageList, LBN_SELCHANGE);
    d.EditDefaultNew.SetFocus();
    d.EditDefaultNew.SetText("Typed");
    // Escape neither closes the dialog nor drops the typed text.
    PressKey(d.EditDefaultNew.Handle(), VK_ESCAPE);
    EXPECT_TRUE(d.IsVisible());
    // Enter acts as OK, which applies the typed text and hides the dialog.
    PressKey(d.EditDefaultNew.Handle(), VK_RETURN);
    EXPECT_FALSE(d.IsVisible());
    EXPECT_EQ(form->Settings.NewItemText, "Typed");
}

TEST_F(PreferencesTest, PlaceAndPageComeFromTheStoreAndGoBackToIt) {
    store.SetString("Name1", "Urgent");
    store.SetDword("OptionsPage", 7);
    store.SetDword("OptionsTop", 120);
    store.SetDword("OptionsLeft", 130);
    PreferencesDialog& d = MakeDialog();
    EXPECT_EQ(d.Bounds().top, 120);
    EXPECT_EQ(d.Bounds().left, 130);
    // The page list has five pages, so a stored 7 falls back to page 0.
    EXPECT_EQ(d.PageList.ItemIndex(), 0) << "a stored page that is no page opens the first";
    EXPECT_EQ(d.Pages.ActivePageIndex(), 0);
    winui::Rect b = d.Bounds();
    // The bounds go in as left, top, width and height, so the store gets OptionsLeft 200 and
    // OptionsTop 210.
    d.SetBounds({200, 210, b.width, b.height});
    d.PageList.SetItemIndex(3);
    Notify(d.PageList, LBN_SELCHANGE);
    // The dialog's place and page are written when the list window closes.
    form->FormCloseQuery();
    EXPECT_EQ(store.Values["OptionsTop"].dword, 210u);
    EXPECT_EQ(store.Values["OptionsLeft"].dword, 200u);
    EXPECT_EQ(store.Values["OptionsPage"].dword, 3u);
}

TEST_F(PreferencesTest, AllCategoryBackgroundsAfterConfirmation) {
    PreferencesDialog& d = Activated();
    d.BackColorSwatch.SetColor(RGB(9, 8, 7));
    const core::CategoryTable before = d.WorkCats;
    // The answers are used in order: Cancel for the first click and OK for the second.
    dialogs.AnswerMessage(winui::MsgResult::Cancel).AnswerMessage(winui::MsgResult::OK);
    d.AllBackgroundsClick();
    EXPECT_EQ(d.WorkCats, before);
    EXPECT_FALSE(d.ApplyButton.Enabled());
    const winui::Question& q = dialogs.Asked().back();
    EXPECT_EQ(q.text, "Change the background color for all categories to this color?");
    EXPECT_EQ(q.buttons, winui::MsgButtons::OKCancel);
    d.AllBackgroundsClick();
    // After OK, all nine categories, 1 to 9, take the swatch's colour in the dialog's working
    // copy.
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(d.WorkCats[n].BackColor, static_cast<core::Color>(RGB(9, 8, 7))) << n;
    EXPECT_TRUE(d.ApplyButton.Enabled());
    EXPECT_EQ(form->Settings.Categories, before) << "the list changes only on Apply";
}

TEST_F(PreferencesTest, CustomColorsAreSharedAndKeptByTheStore) {
    store.SetString("Name1", "Urgent");
    store.SetString("ForeColor1", "255");
    // ColorA is the first custom-colour slot, held as hex. Slot B has no value, so it stays
    // undefined.
    store.SetString("ColorA", "DAFCFB");
    PreferencesDialog& d = Activated();
    EXPECT_EQ(d.PickerCustomColors[0], 0xDAFCFBu);
    EXPECT_EQ(d.PickerCustomColors[1], core::kUndefinedColor);
    // Defined in the picker, then cancelled: the custom colour stays defined.
    dialogs.AnswerColor(std::nullopt, 2, 0x123456);
    d.CategoryFontColorClick();
    // The picker opened on category 1's text colour, category 1 being row 0 of the category box.
    EXPECT_EQ(dialogs.Asked().back().color, static_cast<COLORREF>(255)) << "Urgent's text colour";
    EXPECT_EQ(d.PickerCustomColors[2], 0x123456u);
    // A custom colour is no setting, so Apply stays off.
    EXPECT_FALSE(d.ApplyButton.Enabled());
    form->FormCloseQuery();
    EXPECT_EQ(store.Values["ColorA"].text, "DAFCFB");
    // Slot index 2 is stored under the letter C, as hex.
    EXPECT_EQ(store.Values["ColorC"].text, "123456");
    EXPECT_EQ(store.Values.count("ColorB"), 0u) << "an undefined colour is not written";
}

TEST_F(PreferencesTest, AutoRunFailureIsReportedAfterTheRestIsApplied) {
    PreferencesDialog& d = MakeDialog();
    ShowDialog();
    autoRunFails = true;
    d.EditDefaultNew.SetText("Still applied");
    // Two OK answers are queued: one for the error from Apply, one for the error from the first
    // OK.
    dialogs.AnswerMessage(winui::MsgResult::OK).AnswerMessage(winui::MsgResult::OK);
    // The click goes through the dialog's WM_COMMAND path, as a real button press does.
    Notify(d.ApplyButton, BN_CLICKED);
    EXPECT_EQ(dialogs.Asked().back().text, "Failed to set data for 'TyvoTodoList'");
    EXPECT_EQ(form->Settings.NewItemText, "Still applied");
    EXPECT_TRUE(d.ApplyButton.Enabled()) << "so that the entries can be tried again";
    Notify(d.OkButton, BN_CLICKED);
    // The first OK met the same error, so there are two messages in all, and no other question was
    // asked.
    EXPECT_EQ(dialogs.Asked().size(), 2u);
    EXPECT_TRUE(d.IsVisible()) << "OK does not close over an error";
    autoRunFails = false;
    Notify(d.OkButton, BN_CLICKED);
    EXPECT_FALSE(d.IsVisible());
    // The hook ran three times, for Apply, the failed OK and the OK that closed the dialog.
    EXPECT_EQ(autoRunCalls.size(), 3u);
}

TEST_F(PreferencesTest, CategoryPreviewAndPageListDrawing) {
    PreferencesDialog& d = Activated();
    const COLORREF fore = RGB(200, 0, 0), back = RGB(255, 255, 0);
    // Row 0 of a category box draws category 1 from the working copy.
    core::TCatRec& c = d.WorkCats[1];
    c.Name = "MMMM";
    c.ForeColor = static_cast<core::Color>(fore);
    c.BackColor = static_cast<core::Color>(back);
    Canvas row(200, 20);
    const int strikeY = 2 + 10; // row top + 2 + half the row height
    c.Strikethrough = false;
    // The background fills the whole row, so the far-right pixel near the top and the strike
    // line's pixel at the left show the back colour.
    d.CategoryBoxDrawItem(d.CategoryBox, row.Row(0));
    EXPECT_EQ(row.At(199, 1), back);
    EXPECT_EQ(row.At(0, strikeY), back);
    EXPECT_GT(row.CountOtherThan(back), 10) << "the name is drawn";
    c.Strikethrough = true;
    d.CategoryBoxDrawItem(d.CategoryBox, row.Row(0));
    // With the strikethrough on, the line's pixel at x = 0 has the text colour.
    EXPECT_EQ(row.At(0, strikeY), fore) << "the line starts at the row's left";
    // "MMMM" is narrower than 200 pixels, so the line ends before the right edge.
    EXPECT_EQ(row.At(199, strikeY), back) << "and ends with the name";
    // With an empty name on the other box in the same font, nothing but the background is drawn,
    // neither text nor line.
    c.Name.clear();
    d.NewItemCategoryBox.SetFont(d.CategoryBox.GetFont());
    d.CategoryBoxDrawItem(d.NewItemCategoryBox, row.Row(0));
    EXPECT_EQ(row.CountOtherThan(back), 0) << "an empty struck-out name shows the background only";

    // A canvas the size of one page-list row, drawn once selected and once not.
    Canvas page(129, 35);
    d.PageListDrawItem(page.Row(0, true));
    EXPECT_EQ(page.At(60, 3), RGB(0xC4, 0xE1, 0xFF));
    const COLORREF selected = RGB(0xC4, 0xE1, 0xFF);
    // The focus rectangle is dotted, so at least one of two neighbouring pixels on its left edge
    // differs from the fill.
    EXPECT_TRUE(page.At(0, 10) != selected || page.At(0, 11) != selected)
        << "the dotted focus rectangle";
    d.PageListDrawItem(page.Row(1, false));
    EXPECT_EQ(page.At(60, 3), RGB(255, 255, 255));
    // Unselected, the row is white with more than 20 pixels of the page's name.
    EXPECT_GT(page.CountOtherThan(RGB(255, 255, 255)), 20) << "the page's name";
}

TEST_F(PreferencesTest, SavedFileLoadsBackUnchanged) {
    store.SetString("Name1", "Urgent");
    store.SetString("NewItemText", "Walk the dog");
    store.SetString("Strikethrough5", "1");
    PreferencesDialog& d = Activated();
    d.ThemeBox.SetItemIndex(2); // Dark
    // The dialog's values as shown, which the load later in the test must bring back.
    const core::PrefsValues shown = d.DialogValues();
    // The typed name has no extension, and the file is written as Mine.tyf.
    dialogs.AnswerSave(dir + "Mine");
    d.SavePrefsClick();
    const winui::Question& q = dialogs.Asked().back();
    EXPECT_EQ(q.file.title, "Save Preferences File");
    EXPECT_EQ(q.file.filter, "Tyvo To-do List Preferences Files (*.tyf)|*.tyf");
    // The save dialog opens in the folder of the list window's save dialog.
    EXPECT_EQ(q.file.initialDir, form->SaveListDialog.initialDir);
    EXPECT_TRUE(q.file.overwritePrompt);
    EXPECT_FALSE(d.ApplyButton.Enabled()) << "Save leaves Apply as it was";

    std::string text = ReadBytes(dir + "Mine.tyf");
    // The section header is 16 characters and "FontName=MS Sans Serif" is 22, which makes the 38
    // compared.
    EXPECT_EQ(text.substr(0, 38), "[TyvoTodoList]\r\nFontName=MS Sans Serif");
    EXPECT_NE(text.find("\r\nNewItemText=Walk the dog\r\n"), std::string::npos);
    // The file has 77 line ends, with the theme line last.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 77);
    EXPECT_EQ(text.substr(text.size() - 9), "Theme=2\r\n") << "the theme comes last";

    // Both changes are made after the save, so an equal result can only come from the load.
    d.EditDefaultNew.SetText("changed");
    d.ThemeBox.SetItemIndex(0);
    dialogs.AnswerOpen(dir + "Mine.tyf");
    d.LoadPrefsClick();
    // Loading takes an existing file under the dialog's title as written in the code.
    EXPECT_EQ(dialogs.Asked().back().file.title, "Open Preferenecs File");
    EXPECT_TRUE(dialogs.Asked().back().file.fileMustExist);
    // Every value comes back as saved, and Apply is on because the dialog now differs from the
    // list window.
    EXPECT_EQ(d.DialogValues(), shown);
    EXPECT_TRUE(d.ApplyButton.Enabled());
}

TEST_F(PreferencesTest, HandWrittenFiles) {
    PreferencesDialog& d = Activated();
    struct Case {
        const char* text;
        std::function<void()> check;
    };
    // A "$" prefix reads as hex, so $0000FF is 255. A "0x1" flag reads as set, and the spaces
    // around 12 are ignored.
    const Case cases[] = {
        {"[TyvoTodoList]\r\nForeColor3=$0000FF\r\nBold3=0x1\r\nFontSize=   12   \r\n",
         [&] {
             EXPECT_EQ(d.WorkCats[3].ForeColor, 255);
             EXPECT_TRUE(d.WorkCats[3].Bold);
             EXPECT_EQ(d.LabelFont.GetFont().size, 12);
             EXPECT_EQ(d.LabelFont.Text(), "MS Sans Serif  12pt");
         }},
        {"[tyvotodolist]\r\nFontSize=abc\r\nName1=\"Quoted Name\"\r\nName2=   padded   \r\n"
         "fontname=Courier New\r\n",
         [&] {
             EXPECT_EQ(d.LabelFont.GetFont().size, 10);
             EXPECT_EQ(d.LabelFont.GetFont().name, "Courier New");
             EXPECT_EQ(d.WorkCats[1].Name, "Quoted Name");
             EXPECT_EQ(d.WorkCats[2].Name, "padded");
             EXPECT_EQ(d.EditCatName.Text(), "Quoted Name") << "category 1 on show";
             EXPECT_EQ(d.CategoryBox.Item(1), "padded");
         }},
        {"[TyvoTodoList]\r\nTimer=5\r\n", [&] { EXPECT_EQ(d.CBAutoSave.ItemIndex(), 5); }},
    };
    for (const Case& c : cases) {
        // Each case starts from the list window's values, so nothing is carried over from the case
        // before.
        d.FormActivate();
        d.LoadPrefsFile(File("Hand.tyf", c.text));
        SCOPED_TRACE(c.text);
        c.check();
        EXPECT_TRUE(d.ApplyButton.Enabled());
    }

    // Rows that the file names but the boxes do not have: Apply keeps what the list has.
    d.FormActivate();
    // Row 7 and category 12 exist in neither box, so both boxes show no row.
    d.LoadPrefsFile(File("Rows.tyf", "[TyvoTodoList]\r\nTimer=7\r\nNewItemPriority=12\r\n"));
    EXPECT_EQ(d.CBAutoSave.ItemIndex(), -1);
    EXPECT_EQ(d.NewItemCategoryBox.ItemIndex(), -1);
    d.ApplyClick();
    // Apply then leaves the list's own 600000 ms and priority 2, because boxes with no row give
    // nothing to apply.
    EXPECT_EQ(form->TimerInterval(), 600000u);
    EXPECT_EQ(form->Settings.NewItemPriority, 2);
}

// A file that holds no preferences would fill the dialog with defaults, and OK would make every
// category "Not set" (the next start then runs the first-start step again): it is reported, and
// nothing changes.
TEST_F(PreferencesTest, LoadingAFileThatHoldsNoPreferencesChangesNothing) {
    PreferencesDialog& d = Activated();
    // Applied first, so the list differs from the defaults that a wrongly read file would put in.
    d.EditDefaultNew.SetText("mine");
    d.ApplyClick();
    const core::PrefsValues shown = d.DialogValues();
    struct Case {
        const char* name;
        std::optional<std::string> text; // nullopt: no such file
        std::string error;
    };
    const std::string notPrefs = "\" is not a Tyvo To-do List preferences file: it holds no "
                                 "preferences. Nothing was loaded.";
    // A missing file fails at opening. A file with another section, an empty file, and a file
    // whose only key is unknown all count as holding no preferences.
    const Case cases[] = {
        {"Missing.tyf", std::nullopt, ""},
        {"Other.tyf", "[Other]\r\nTimer=5\r\nName1=x\r\n", notPrefs},
        {"Empty.tyf", "", notPrefs},
        {"Unknown.tyf", "[TyvoTodoList]\r\nSomething=1\r\n", notPrefs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = c.text ? File(c.name, *c.text) : dir + c.name;
        // Every case queues the file and the OK for its error box. Guard reports the thrown error
        // in the error box, as a menu command would.
        dialogs.AnswerOpen(name).AnswerMessage(winui::MsgResult::OK);
        winui::Guard([&] { d.LoadPrefsClick(); });
        const std::string& told = dialogs.Asked().back().text;
        if (c.text) {
            EXPECT_EQ(told, "\"" + name + c.error);
        } else {
            EXPECT_EQ(told.rfind("Cannot open file \"" + name + "\". ", 0), 0u) << told;
        }
        // After each failure the dialog is unchanged and Apply stays off.
        EXPECT_EQ(d.DialogValues(), shown);
        EXPECT_FALSE(d.ApplyButton.Enabled());
    }
    // OK then applies nothing new, and the list keeps its own text and category names.
    d.OkClick();
    EXPECT_EQ(form->Settings.NewItemText, "mine");
    EXPECT_EQ(form->Settings.Categories[1].Name, "Urgent");
}

TEST_F(PreferencesTest, MalformedColourStopsTheLoadWithAnErrorBox) {
    PreferencesDialog& d = MakeDialog();
    ShowDialog();
    // The load is started from page 4 through the Load button's notification.
    d.PageList.SetItemIndex(4);
    Notify(d.PageList, LBN_SELCHANGE);
    std::string name = File("Bad.tyf", "[TyvoTodoList]\r\nNewItemText=Before\r\nName2=Second\r\n"
                                       "BackColor2=abc\r\nBold2=1\r\nName3=After\r\n");
    dialogs.AnswerOpen(name).AnswerMessage(winui::MsgResult::OK);
    Notify(d.LoadButton, BN_CLICKED);
    // The colour is no integer, so the load stops with this message.
    EXPECT_EQ(dialogs.Asked().back().text, "'abc' is not a valid integer value");
    // Keys read before the bad value are kept. Category 1, which the file skips on the way to the
    // error, reads as "Not set", while category 3, after the error, keeps the list window's name.
    EXPECT_EQ(d.EditDefaultNew.Text(), "Before") << "values read before the error stay";
    EXPECT_EQ(d.WorkCats[2].Name, "Second");
    EXPECT_EQ(d.WorkCats[1].Name, "Not set");
    EXPECT_FALSE(d.WorkCats[2].Bold) << "keys after it are not read";
    EXPECT_EQ(d.WorkCats[3].Name, form->Settings.Categories[3].Name);
    // Apply stays off after the failed load.
    EXPECT_FALSE(d.ApplyButton.Enabled());
}

TEST_F(PreferencesTest, SavingOverAFileKeepsItsOtherLines) {
    PreferencesDialog& d = Activated();
    std::string name = File("Shared.tyf", "[Other]\r\nKeep=1\r\n[TyvoTodoList]\r\nExtra=2\r\n"
                                          "FontName=Old\r\n");
    dialogs.AnswerSave(name);
    d.SavePrefsClick();
    std::string text = ReadBytes(name);
    // The other section comes first and is unchanged: 17 characters, header and key.
    EXPECT_EQ(text.substr(0, 17), "[Other]\r\nKeep=1\r\n");
    // In this program's section, the unknown key Extra is kept in its place and FontName is
    // rewritten, so the old value is gone.
    EXPECT_NE(text.find("[TyvoTodoList]\r\nExtra=2\r\nFontName=MS Sans Serif\r\nFontSize=10\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Old"), std::string::npos);

    // A file that cannot be written: the error box names it.
    dialogs.AnswerSave(dir + "no such folder\\P.tyf").AnswerMessage(winui::MsgResult::OK);
    Notify(d.SaveButton, BN_CLICKED);
    EXPECT_EQ(dialogs.Asked().back().text, "Unable to write to " + dir + "no such folder\\P.tyf");
}

// A preferences file stays in the ANSI code page while every text fits it; a category name in
// Greek and Japanese makes it UTF-16 with its mark, which loads back whole; every other section
// of the file is kept, its characters too, and later saves keep it UTF-16.
TEST_F(PreferencesTest, NamesOutsideTheCodePageMakeTheFileUtf16AndLoadBackWhole) {
    PreferencesDialog& d = Activated();
    const std::string greek = "\u0395\u03C0\u03B5\u03AF\u03B3\u03BF\u03BD";
    const std::string japanese = "\u81F3\u6025";
    // Another section with a letter beyond ASCII, in the machine's code page (which the profile
    // functions read it in) where it has the letter.
    std::string cafe;
    // The letter is encoded in the machine's ANSI code page when that page has it. Otherwise the
    // UTF-8 bytes are written instead.
    if (!core::EncodeCodePage("Caf\u00E9", winui::AnsiCodePage(), cafe)) cafe = "Caf\u00E9";
    const std::string other = "[Other]\r\nKeep=" + cafe + "\r\n";
    struct Case {
        const char* name;
        std::string name2, name3; // the names the dialog saves
        bool utf16;
    };
    const Case cases[] = {
        {"ASCII names", "Errands", "Work", false},
        {"Greek and Japanese names", greek, japanese, true},
        {"ASCII names over the UTF-16 file", "Later", "Work", true},
    };
    // One file is used for all cases in turn, so the third case saves over the UTF-16 file that
    // the second case made.
    const std::string name = File("Shared.tyf", other);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d.WorkCats[2].Name = c.name2;
        d.WorkCats[3].Name = c.name3;
        const core::PrefsValues saved = d.DialogValues();
        dialogs.AnswerSave(name);
        d.SavePrefsClick();
        const std::string bytes = ReadBytes(name);
        std::string text;
        if (c.utf16) {
            // FF FE is the little-endian UTF-16 mark, and the bytes after it must pair up into
            // whole units.
            ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
            ASSERT_EQ(bytes.size() % 2, 0u);
            // The bytes after the mark are copied into two-byte wchar_t units and then turned into
            // UTF-8 for the checks.
            std::wstring wide((bytes.size() - 2) / 2, L'\0');
            std::memcpy(wide.data(), bytes.data() + 2, wide.size() * 2);
            text = winui::ToUtf8(wide);
            // In UTF-16 the other section's letter is kept as the letter itself.
            const std::string kept = "[Other]\r\nKeep=Caf\u00E9\r\n";
            EXPECT_EQ(text.substr(0, kept.size()), kept);
        } else {
            // Byte for byte as the file always was: the other section's letter included.
            text = bytes;
            EXPECT_EQ(text.substr(0, other.size()), other);
            // No zero byte means the file was not written as UTF-16.
            EXPECT_EQ(text.find('\0'), std::string::npos);
        }
        EXPECT_NE(text.find("\r\nName2=" + c.name2 + "\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\r\nName3=" + c.name3 + "\r\n"), std::string::npos) << text;
        // 79 line ends: the two of the other section and the 77 the preferences always write.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 79); // the theme's line too

        // The working names are changed so that only the load can bring back the saved values.
        d.WorkCats[2].Name = d.WorkCats[3].Name = "changed";
        dialogs.AnswerOpen(name);
        d.LoadPrefsClick();
        EXPECT_EQ(d.DialogValues(), saved);
        // Row 2 of the box is category 3.
        EXPECT_EQ(d.CategoryBox.Item(2), c.name3) << "category 3 in the box";
    }
}

TEST_F(PreferencesTest, ResetPutsTheDefaultsIntoTheDialogOnly) {
    store.SetString("Name1", "Mine");
    store.SetString("FontName", "Arial");
    store.SetString("BackColor", "255");
    store.SetString("NewItemText", "Custom");
    store.SetDword("NewItemPriority", 5);
    store.SetDword("HotVirtKey", 'Q');
    store.SetString("AutoRun", "0");
    store.SetString("Escape", "1");
    store.SetDword("Timer", 0);
    PreferencesDialog& d = Activated();
    const core::PrefsValues shown = d.DialogValues();
    // Cancel on the confirmation leaves every value and Apply as they were.
    dialogs.AnswerMessage(winui::MsgResult::Cancel);
    d.ResetClick();
    EXPECT_EQ(dialogs.Asked().back().text,
              "Are you sure you want to reset all Properties to default?");
    EXPECT_EQ(d.DialogValues(), shown);
    EXPECT_FALSE(d.ApplyButton.Enabled());

    dialogs.AnswerMessage(winui::MsgResult::OK);
    d.ResetClick();
    // OK puts the default values into the dialog only, shows category 1, and enables Apply.
    EXPECT_EQ(d.DialogValues(), core::ResetValues());
    EXPECT_EQ(d.LabelFont.Text(), "MS Sans Serif  10pt");
    EXPECT_EQ(d.CategoryBox.ItemIndex(), 0);
    EXPECT_EQ(d.EditCatName.Text(), "Urgent");
    EXPECT_TRUE(d.BoldBox.Checked());
    EXPECT_FALSE(d.ItalicBox.Checked() || d.UnderlineBox.Checked() || d.StrikethroughBox.Checked());
    EXPECT_EQ(d.NewItemCategoryBox.ItemIndex(), 1) << "Normal";
    // The default key is 191, the virtual-key code VK_OEM_2 has, with Ctrl.
    EXPECT_EQ(d.HotKeyField.Value(), (ShortCut{191, winui::kCtrl}));
    EXPECT_TRUE(d.ApplyButton.Enabled());
    EXPECT_EQ(form->Settings.NewItemText, "Custom") << "nothing reaches the list before Apply";
    // The auto-run hook runs only when values are applied.
    EXPECT_TRUE(autoRunCalls.empty());

    // OK applies the defaults: first-start categories, the default font and white background,
    // 10-minute auto-save, and auto-run switched back on.
    d.OkClick();
    const core::Settings& s = form->Settings;
    EXPECT_EQ(s.Categories, core::FirstStartCategories());
    EXPECT_EQ(s.NewItemText, "New Item");
    EXPECT_EQ(s.NewItemPriority, 2);
    EXPECT_EQ(s.HotVirtKey, 191);
    EXPECT_EQ(form->Tree.GetFont(), (winui::FontSpec{"MS Sans Serif", 10}));
    EXPECT_EQ(form->Tree.BackColor(), RGB(255, 255, 255));
    EXPECT_EQ(form->TimerInterval(), 600000u);
    EXPECT_EQ(autoRunCalls, (std::vector<AutoRunCall>{{true, dir + "TyvoTodoList.exe"}}));
}

TEST_F(PreferencesTest, PreferencesFileArgumentIsLoadedByTheFirstActivation) {
    std::string name = File("Start.tyf", "[TyvoTodoList]\r\nNewItemText=From the file\r\n");
    PreferencesDialog& d = MakeDialog(name);
    // The file named on the command line waits, unread, until the dialog is first activated.
    ASSERT_TRUE(form->PendingPrefsFile);
    d.FormActivate();
    EXPECT_EQ(d.EditDefaultNew.Text(), "From the file");
    // The loaded file differs from the list window, so Apply is on, and the pending file is
    // cleared.
    EXPECT_TRUE(d.ApplyButton.Enabled());
    EXPECT_FALSE(form->PendingPrefsFile);
    d.FormActivate();
    // The second activation reloads from the list window, whose new-item text is still the
    // default.
    EXPECT_EQ(d.EditDefaultNew.Text(), "New Item") << "only the first activation loads it";
}

// --- a hot key that another program holds

namespace {

// The default hot key, Ctrl with the VK_OEM_2 key.
const ShortCut kCtrlSlash{VK_OEM_2, winui::kCtrl};

// Every other visible control of the page that the control overlaps.
std::vector<std::string> OverlapsOnItsPage(const winui::Control& c) {
    // Sibling windows are walked from the parent's first child, and the screen rectangles are
    // compared. Hidden siblings and the control itself are skipped, and each overlap is named by
    // its window text.
    std::vector<std::string> found;
    RECT mine{};
    ::GetWindowRect(c.Handle(), &mine);
    for (HWND other = ::GetWindow(::GetParent(c.Handle()), GW_CHILD); other;
         other = ::GetWindow(other, GW_HWNDNEXT)) {
        RECT theirs{}, both{};
        ::GetWindowRect(other, &theirs);
        if (other != c.Handle() && ::IsWindowVisible(other) &&
            ::IntersectRect(&both, &mine, &theirs))
            found.push_back(winui::WindowText(other));
    }
    return found;
}

} // namespace

// Refused when the program registered it, the key is named beside the field, in full and clear of
// the rows below, until a registration is taken (here, when the dialog closes after the other
// program let go).
TEST_F(PreferencesTest, AKeyAnotherProgramHoldsIsNamedBesideTheFieldWhileItIsSo) {
    // One key that the program takes by default and one with all three modifiers.
    const ShortCut keys[] = {kCtrlSlash, {VK_SCROLL, winui::kCtrl | winui::kShift | winui::kAlt}};
    for (ShortCut key : keys) {
        SCOPED_TRACE(winui::HotKeyText(key));
        // The key is held from elsewhere for this iteration, until LetGoOfAll or the end of the
        // scope.
        KeysHeldElsewhere elsewhere({key});
        // The stored key is refused when MakeDialog registers it, and the list window keeps it as
        // the refused key.
        store.SetDword("HotVirtKey", key.key);
        store.SetString("HotShift", key.mods & winui::kShift ? "1" : "0");
        store.SetString("HotAlt", key.mods & winui::kAlt ? "1" : "0");
        PreferencesDialog& d = MakeDialog();
        EXPECT_EQ(form->HotKeyRefused(), key);
        ShowDialog();
        EXPECT_TRUE(d.HotKeyStatus.Visible());
        EXPECT_EQ(d.HotKeyStatus.Text(), winui::HotKeyText(key) + " is in use by another program");
        // The status label starts right of the field's right edge and above its bottom, so it sits
        // on the field's line.
        const winui::Rect field = d.HotKeyField.Bounds(), status = d.HotKeyStatus.Bounds();
        EXPECT_GE(status.left, field.left + field.width) << "beside the field";
        EXPECT_LT(status.top, field.top + field.height);
        RECT page{};
        ::GetClientRect(::GetParent(d.HotKeyStatus.Handle()), &page);
        EXPECT_LE(status.left + status.width, page.right);
        EXPECT_EQ(OverlapsOnItsPage(d.HotKeyStatus), std::vector<std::string>{});
        // Every line of the text within the label: it is as tall as the text wrapped to its width.
        winui::Label copy;
        copy.Create(::GetParent(d.HotKeyStatus.Handle()), d.HotKeyStatus.Text(), {0, 0, 0, 0});
        copy.SetFont(d.HotKeyStatus.GetFont());
        copy.FitToText(status.width);
        EXPECT_EQ(copy.Height(), status.height);
        ::DestroyWindow(copy.Handle());
        // The rows below the field must not be covered by the status label.
        for (const winui::Control* row :
             std::initializer_list<const winui::Control*>{&d.CheckBoxAutoRun, &d.CBAutoSave})
            EXPECT_EQ(OverlapsOnItsPage(*row), std::vector<std::string>{});

        // Once the other holder lets go, Cancel registers the key. The refused key is cleared, and
        // the status is hidden on the next show.
        elsewhere.LetGoOfAll();
        d.CancelClick();
        EXPECT_EQ(form->HotKeyRefused(), ShortCut{});
        EXPECT_TRUE(Held(winui::HotKeyModifiers(key.mods), key.key));
        ShowDialog();
        EXPECT_FALSE(d.HotKeyStatus.Visible());
        d.CancelClick();
        // The dialog goes before the list window it holds, so the next iteration builds both from
        // the store again.
        dialog.reset();
        form.reset();
    }
}

// A key that cannot be registered when the dialog applies it, whether chosen in the field or
// read from a preferences file: a warning, Apply stays enabled, the key is not stored, and OK keeps
// the dialog open so another key can be chosen; the one chosen then is registered when the dialog
// closes.
TEST_F(PreferencesTest, ApplyingAKeyAnotherProgramHoldsWarnsAndOkKeepsTheDialogOpen) {
    // The first key is held elsewhere for the test; the second is free.
    const ShortCut held{'K', winui::kCtrl | winui::kShift}, free{'L', winui::kCtrl | winui::kAlt};
    struct Case {
        const char* name;
        std::function<void(PreferencesDialog&)> choose;
    };
    const std::vector<Case> cases = {
        {"typed into the field",
         [&](PreferencesDialog& d) {
             d.HotKeyField.SetValue(held);
             Notify(d.HotKeyField, EN_CHANGE);
         }},
        {"from a preferences file",
         [&](PreferencesDialog& d) {
             // Virtual key 75 is 'K', so the file names Ctrl+Shift+K, the held key.
             d.LoadPrefsFile(File("Held.tyf", "[TyvoTodoList]\r\nHotCtrl=1\r\nHotShift=1\r\n"
                                              "HotVirtKey=75\r\n"));
         }},
    };
    const std::string warning = winui::HotKeyText(held) +
                                " is in use by another program, so it cannot show Tyvo To-do "
                                "List. Choose another Application Shortcut, or close that program "
                                "and apply again.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeysHeldElsewhere elsewhere({held});
        PreferencesDialog& d = MakeDialog();
        ShowDialog();
        c.choose(d);
        ASSERT_EQ(d.HotKeyField.Value(), held);
        const size_t asked = dialogs.Asked().size();
        dialogs.AnswerMessage(winui::MsgResult::OK);
        // OK applies first. The refused key gives one warning, and the dialog stays open.
        d.OkButton.Click();
        ASSERT_EQ(dialogs.Asked().size(), asked + 1);
        EXPECT_EQ(dialogs.Asked().back().text, warning);
        EXPECT_EQ(dialogs.Asked().back().caption, "Warning");
        EXPECT_TRUE(d.IsVisible()) << "OK keeps the dialog open";
        EXPECT_TRUE(d.ApplyButton.Enabled());
        // The stored key stays the default, which is still the key that works.
        EXPECT_EQ(form->HotKeyShortCut(), kCtrlSlash) << "a refused key is not stored";
        EXPECT_EQ(d.HotKeyStatus.Text(), winui::HotKeyText(held) + " is in use by another program");
        EXPECT_TRUE(d.HotKeyStatus.Visible());

        d.HotKeyField.SetValue(free);
        Notify(d.HotKeyField, EN_CHANGE);
        // With a free key, OK applies without a warning, closes the dialog, and registers the key.
        d.OkButton.Click();
        EXPECT_EQ(dialogs.Asked().size(), asked + 1) << "no warning";
        EXPECT_FALSE(d.IsVisible());
        EXPECT_FALSE(d.HotKeyStatus.Visible());
        EXPECT_EQ(form->HotKeyRefused(), ShortCut{});
        EXPECT_TRUE(Held(MOD_CONTROL | MOD_ALT, 'L')) << "registered as the dialog closed";
        // Both are destroyed in dependency order for the next case.
        dialog.reset();
        form.reset();
    }
}

// Apply with a key another program holds applies everything else but keeps the key that worked:
// the refused key reaches neither the list window nor the store, and closing the dialog, however
// it was opened, registers the working key again.
TEST_F(PreferencesTest, ARefusedKeyIsNeverStoredAndClosingKeepsTheKeyThatWorked) {
    const ShortCut held{'K', winui::kCtrl | winui::kShift};
    struct Case {
        const char* name;
        bool fromFile; // the key read from a preferences file, else typed into the field
        bool modal;    // opened by the Options command, else from the tray menu
    };
    const Case cases[] = {{"typed, from the tray", false, false},
                          {"from a file, from the tray", true, false},
                          {"typed, by the Options command", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With no stored key, the list window uses the default Ctrl + /.
        for (const char* value : {"HotVirtKey", "HotCtrl", "HotShift", "HotAlt"})
            store.Values.erase(value); // the default key, Ctrl + /
        KeysHeldElsewhere elsewhere({held});
        PreferencesDialog& d = MakeDialog();
        ListWindow& f = *form;
        ASSERT_TRUE(Held(MOD_CONTROL, VK_OEM_2)) << "Ctrl + / registered at start-up";
        // Runs either directly or inside the modal loop of the Options command, so both ways of
        // opening the dialog are checked with the same steps.
        auto applyTheHeldKeyAndCancel = [&] {
            if (c.fromFile)
                d.LoadPrefsFile(File("Held.tyf", "[TyvoTodoList]\r\nHotCtrl=1\r\nHotShift=1\r\n"
                                                 "HotVirtKey=75\r\nNewItemText=With the key\r\n"));
            else {
                d.HotKeyField.SetValue(held);
                Notify(d.HotKeyField, EN_CHANGE);
                d.EditDefaultNew.SetText("With the key");
            }
            // The OK answers the warning about the refused key.
            dialogs.AnswerMessage(winui::MsgResult::OK);
            d.ApplyButton.Click();
            EXPECT_EQ(dialogs.Asked().back().caption, "Warning");
            EXPECT_EQ(f.Settings.NewItemText, "With the key") << "the rest is applied";
            EXPECT_EQ(f.HotKeyShortCut(), kCtrlSlash) << "the refused key is not stored";
            EXPECT_TRUE(d.ApplyButton.Enabled());
            EXPECT_EQ(d.HotKeyField.Value(), held) << "the field keeps it, to be changed";
            // Cancel leaves what Apply stored, except the key, which was never stored.
            d.CancelButton.Click();
        };
        if (c.modal) {
            // The callback runs in the modal loop, and its Cancel ends it, so PreferencesClick
            // returns.
            owner.onApp.push_back(applyTheHeldKeyAndCancel);
            ::PostMessageW(owner.Handle(), WM_APP, 0, 0);
            f.PreferencesClick();
        } else {
            ShowDialog();
            applyTheHeldKeyAndCancel();
        }
        EXPECT_FALSE(d.IsVisible());
        // Closing registered Ctrl + / again, and no refused key remains.
        EXPECT_TRUE(Held(MOD_CONTROL, VK_OEM_2)) << "the key that worked is registered again";
        EXPECT_EQ(form->HotKeyRefused(), ShortCut{});
        // Closing the list window writes the stored key, which is still Ctrl + / with no Shift.
        f.FormCloseQuery();
        EXPECT_EQ(store.Values["HotVirtKey"].dword, static_cast<uint32_t>(VK_OEM_2));
        EXPECT_EQ(store.Values["HotShift"].text, "0");
        // Every question asked was one a test had answered.
        EXPECT_TRUE(dialogs.Unexpected().empty()) << dialogs.Describe();
        dialog.reset();
        form.reset();
    }
}
