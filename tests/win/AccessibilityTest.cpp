// What a screen reader learns of every window (each control's role, name and state, asked through
// AccessibleObjectFromWindow as a screen reader asks), what the tree tells of its items (level,
// state, category and cut mark) and of their changes, and where Tab takes the focus.
#include "ListWindowFixture.h"
#include "WinTestSupport.h"

#include "listwindow/AboutBox.h"
#include "preferences/PreferencesDialog.h"
#include "winui/Accessible.h"
#include "winui/SystemLibrary.h"

#include <gtest/gtest.h>

#include <oleacc.h>

#include <functional>
#include <map>
#include <set>

using namespace tyvo_test;

namespace {

// AccessibleObjectFromWindow is resolved by name from oleacc.dll through winui::SystemFunction;
// Accessible calls Get() and leaves its object null when that yields nothing.
winui::SystemFunction<decltype(&::AccessibleObjectFromWindow)> accessibleObjectFromWindow{
    L"oleacc.dll", "AccessibleObjectFromWindow"};

// Builds the VARIANT that IAccessible methods take to pick an element: CHILDID_SELF means the
// object itself, and 1 and up its children in order, so the page list's fourth row is child 4.
VARIANT ChildId(long child) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = child;
    return v;
}

// Copies a BSTR answer into UTF-8 using its stored length and frees it, so callers hold no COM
// memory; a null BSTR, an answer with no text, gives an empty string.
std::string Take(BSTR text) {
    std::string s = text ? winui::ToUtf8(std::wstring_view(text, ::SysStringLen(text))) : "";
    ::SysFreeString(text);
    return s;
}

// A control's accessible object, as assistive technology gets it from the window.
class Accessible {
public:
    // Asks for the client object with the IAccessible interface id, as a screen reader does; when
    // the function is missing or the call fails, object_ stays null and operator bool reports
    // false.
    explicit Accessible(HWND hwnd) {
        void* object = nullptr;
        if (auto fn = accessibleObjectFromWindow.Get())
            fn(hwnd, static_cast<DWORD>(OBJID_CLIENT), winui::kIidAccessible, &object);
        object_ = static_cast<IAccessible*>(object);
    }
    // Releases the one reference the constructor obtained; copying is deleted so that reference is
    // released exactly once.
    ~Accessible() {
        if (object_) object_->Release();
    }
    Accessible(const Accessible&) = delete;
    Accessible& operator=(const Accessible&) = delete;
    explicit operator bool() const { return object_ != nullptr; }

    // A role that does not come back as VT_I4 gives -1, which RoleName maps to "other".
    long Role(long child = CHILDID_SELF) const {
        VARIANT role;
        ::VariantInit(&role);
        object_->get_accRole(ChildId(child), &role);
        const long r = role.vt == VT_I4 ? role.lVal : -1;
        ::VariantClear(&role);
        return r;
    }
    // A state that does not come back as VT_I4 gives -1, which has every bit set, so a masked
    // check against it sees every flag.
    long State(long child = CHILDID_SELF) const {
        VARIANT state;
        ::VariantInit(&state);
        object_->get_accState(ChildId(child), &state);
        const long s = state.vt == VT_I4 ? state.lVal : -1;
        ::VariantClear(&state);
        return s;
    }
    // Name, Value, Description and DefaultAction all go through Text with the matching IAccessible
    // getter.
    std::string Name(long child = CHILDID_SELF) const {
        return Text(&IAccessible::get_accName, child);
    }
    std::string Value(long child = CHILDID_SELF) const {
        return Text(&IAccessible::get_accValue, child);
    }
    std::string Description(long child = CHILDID_SELF) const {
        return Text(&IAccessible::get_accDescription, child);
    }
    std::string DefaultAction(long child = CHILDID_SELF) const {
        return Text(&IAccessible::get_accDefaultAction, child);
    }
    HRESULT DoDefaultAction(long child = CHILDID_SELF) const {
        return object_->accDoDefaultAction(ChildId(child));
    }
    // Whether the element says where it is on the screen.
    bool Located(long child) const {
        // Only S_OK counts, not S_FALSE; an element with zero width or height counts as not
        // located, as the tree's hidden items are expected to be.
        long left = 0, top = 0, width = 0, height = 0;
        return object_->accLocation(&left, &top, &width, &height, ChildId(child)) == S_OK &&
               width > 0 && height > 0;
    }
    // Stays -1 when the call does not fill the count.
    long ChildCount() const {
        long count = -1;
        object_->get_accChildCount(&count);
        return count;
    }
    // Gives the focused child's id when the answer is a VT_I4, and -1 for any other kind of
    // answer.
    long Focus() const {
        VARIANT focus;
        ::VariantInit(&focus);
        object_->get_accFocus(&focus);
        const long f = focus.vt == VT_I4 ? focus.lVal : -1;
        ::VariantClear(&focus);
        return f;
    }

private:
    using Getter = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);
    // Calls the getter through a pointer to member; text starts null so an unfilled answer reads
    // as an empty string.
    std::string Text(Getter getter, long child) const {
        BSTR text = nullptr;
        (object_->*getter)(ChildId(child), &text);
        return Take(text);
    }
    // The reference this wrapper owns, or null when no accessible object was obtained.
    IAccessible* object_ = nullptr;
};

// Roles are compared as words so a failed expectation prints readable names; every role not listed
// maps to "other", so two different unlisted roles compare equal.
const char* RoleName(long role) {
    switch (role) {
    case ROLE_SYSTEM_PUSHBUTTON:
        return "push button";
    case ROLE_SYSTEM_CHECKBUTTON:
        return "check box";
    case ROLE_SYSTEM_STATICTEXT:
        return "static text";
    case ROLE_SYSTEM_TEXT:
        return "text";
    case ROLE_SYSTEM_COMBOBOX:
        return "combo box";
    case ROLE_SYSTEM_LIST:
        return "list";
    case ROLE_SYSTEM_LISTITEM:
        return "list item";
    case ROLE_SYSTEM_OUTLINE:
        return "outline";
    case ROLE_SYSTEM_OUTLINEITEM:
        return "outline item";
    case ROLE_SYSTEM_TOOLBAR:
        return "tool bar";
    case ROLE_SYSTEM_SEPARATOR:
        return "separator";
    case ROLE_SYSTEM_LINK:
        return "link";
    case ROLE_SYSTEM_GRAPHIC:
        return "graphic";
    case ROLE_SYSTEM_PANE:
        return "pane";
    case ROLE_SYSTEM_PROPERTYPAGE:
        return "property page";
    case ROLE_SYSTEM_HOTKEYFIELD:
        return "hot key field";
    case ROLE_SYSTEM_CLIENT:
        return "client";
    default:
        return "other";
    }
}

// A window is shown when it and every window up to the form have WS_VISIBLE (the forms stay
// hidden in these tests).
bool Shown(HWND hwnd, HWND form) {
    // Walks up through GetParent, checking each window's own WS_VISIBLE style; the form itself is
    // never checked, and a chain that ends before reaching the form counts as shown when all its
    // windows are visible.
    for (HWND h = hwnd; h && h != form; h = ::GetParent(h))
        if (!(::GetWindowLongPtrW(h, GWL_STYLE) & WS_VISIBLE)) return false;
    return true;
}

// EnumChildWindows reaches every descendant, not only direct children, and collects them through
// the LPARAM; only those that are shown and for which GetParent reports a window are kept.
std::vector<HWND> ShownDescendants(HWND form) {
    std::vector<HWND> all;
    ::EnumChildWindows(
        form,
        [](HWND h, LPARAM lp) {
            // The captureless lambda converts to the enumeration callback; returning TRUE keeps
            // the enumeration going.
            reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    std::vector<HWND> shown;
    for (HWND h : all)
        if (Shown(h, form) && ::GetParent(h) != nullptr) shown.push_back(h);
    return shown;
}

// Class name and window text for failure messages; class names longer than the 64-character buffer
// are cut.
std::string Describe(HWND h) {
    wchar_t cls[64] = {};
    ::GetClassNameW(h, cls, 64);
    return winui::ToUtf8(cls) + " \"" + winui::WindowText(h) + "\"";
}

// One control's window with the role constant and name it must answer.
struct Expected {
    HWND hwnd;
    long role;
    std::string name;
};

// Every shown control of `form` answers as `expected` says, and no shown control is missing
// from it. Only panes (frames that only hold other controls) and separators may be nameless.
void ExpectAnswers(HWND form, const std::vector<Expected>& expected, const std::string& where) {
    // Each expectation is keyed by its window; a window listed twice keeps only its last entry.
    SCOPED_TRACE(where);
    std::map<HWND, const Expected*> byWindow;
    for (const Expected& e : expected)
        byWindow[e.hwnd] = &e;
    for (HWND h : ShownDescendants(form)) {
        auto it = byWindow.find(h);
        if (it == byWindow.end()) {
            ADD_FAILURE() << "a shown control no one expects: " << Describe(h);
            continue;
        }
        // ASSERT_TRUE ends ExpectAnswers at the first control with no accessible object, skipping
        // the remaining controls.
        Accessible a(h);
        ASSERT_TRUE(a) << Describe(h);
        const Expected& e = *it->second;
        EXPECT_EQ(RoleName(a.Role()), std::string(RoleName(e.role))) << Describe(h);
        EXPECT_EQ(a.Name(), e.name) << Describe(h);
        // A control must report itself unavailable exactly when its window is disabled, in both
        // directions.
        const bool unavailable = (a.State() & STATE_SYSTEM_UNAVAILABLE) != 0;
        EXPECT_EQ(unavailable, !::IsWindowEnabled(h)) << Describe(h);
        // Checked entries are removed so what remains afterwards is expected but was not shown.
        byWindow.erase(it);
    }
    for (const auto& [h, e] : byWindow)
        ADD_FAILURE() << "an expected control is not shown: " << Describe(h);
}

// Fixture adding COM setup and the preferences dialog and about box over the list window fixture's
// form.
class AccessibilityTest : public ListWindowTest {
protected:
    // COM is initialized after the base setup and uninitialized last in TearDown, after every
    // window is gone.
    void SetUp() override {
        ListWindowTest::SetUp();
        ::CoInitialize(nullptr);
    }
    void TearDown() override {
        // Both dialogs are destroyed before the base fixture's teardown, since each was made over
        // *form.
        dialog.reset();
        about.reset();
        ListWindowTest::TearDown();
        ::CoUninitialize();
    }
    // Creates the dialog, points the form's PreferencesForm at it, then calls FormActivate, in
    // that order; a dialog made earlier is destroyed when the unique_ptr is reset.
    PreferencesDialog& MakeDialog() {
        dialog = std::make_unique<PreferencesDialog>(*form);
        dialog->Create();
        form->PreferencesForm = dialog.get();
        dialog->FormActivate();
        return *dialog;
    }
    AboutBox& MakeAbout() {
        about = std::make_unique<AboutBox>(*form);
        about->Create();
        return *about;
    }

    std::unique_ptr<PreferencesDialog> dialog;
    std::unique_ptr<AboutBox> about;
};

} // namespace

// The list window, each page of the preferences dialog and the about box: every shown control
// with its role and name, unavailable exactly when disabled.
TEST_F(AccessibilityTest, EveryShownControlHasItsRoleAndName) {
    // One top-level item in category 1, so the tree has something to select and edit.
    ListWindow& f = MakeWith({{0, "Buy milk", 1}});
    std::vector<Expected> list = {
        {f.Toolbar.Handle(), ROLE_SYSTEM_TOOLBAR, "Toolbar"},
        {f.Tree.Handle(), ROLE_SYSTEM_OUTLINE, "To-do list"},
    };
    // The toolbar buttons' names in the order Buttons() lists them; the size check keeps the loop
    // below inside both arrays.
    const char* const hints[] = {
        "New Item",     "New Sub-Item",   "Edit Item",      "Delete Item",     "Undo",
        "Move Item Up", "Move Item Down", "Move Item Left", "Move Item Right", "Preferences"};
    ASSERT_EQ(f.Toolbar.Buttons().size(), std::size(hints));
    for (size_t i = 0; i < std::size(hints); ++i)
        list.push_back({f.Toolbar.Buttons()[i]->Handle(), ROLE_SYSTEM_PUSHBUTTON, hints[i]});
    // The two separators between the button groups.
    for (HWND h = ::GetWindow(f.Toolbar.Handle(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (!winui::Control::FromHandle(h)) list.push_back({h, ROLE_SYSTEM_SEPARATOR, ""});
    // Toolbar children with no winui::Control behind them are taken to be the separators, nameless
    // as ExpectAnswers allows.
    ExpectAnswers(f.Handle(), list, "list window");

    // The editor, while it is open, is named for what it edits.
    f.Tree.Select(f.Tree.First());
    // EditItemClick opens the editor on the selected item; its window joins the expectations only
    // while open, and CancelEdit closes it before the dialog is checked.
    f.EditItemClick();
    list.push_back({f.ItemEditor.Handle(), ROLE_SYSTEM_TEXT, "Item text"});
    ExpectAnswers(f.Handle(), list, "list window with its editor");
    f.CancelEdit();

    // The frame's controls are present on every page; Apply stays disabled because nothing has
    // been changed.
    PreferencesDialog& d = MakeDialog();
    const std::vector<Expected> frame = {
        {d.PageList.Handle(), ROLE_SYSTEM_LIST, "Pages"},
        {d.PageFrame.Handle(), ROLE_SYSTEM_PANE, ""},
        {d.Pages.Handle(), ROLE_SYSTEM_PANE, ""},
        {d.HelpButton.Handle(), ROLE_SYSTEM_PUSHBUTTON, "Help"},
        {d.OkButton.Handle(), ROLE_SYSTEM_PUSHBUTTON, "OK"},
        {d.CancelButton.Handle(), ROLE_SYSTEM_PUSHBUTTON, "Cancel"},
        {d.ApplyButton.Handle(), ROLE_SYSTEM_PUSHBUTTON, "Apply"}, // unavailable: nothing changed
    };
    // Indexed by page, matching pageNames and the page list's rows; each labelled field answers
    // with its label's text as its name.
    const std::vector<Expected> pages[] = {
        {
            {d.GeneralHeading.Handle(), ROLE_SYSTEM_STATICTEXT, "General Options"},
            {d.ShortcutLabel.Handle(), ROLE_SYSTEM_STATICTEXT, "Application Shortcut"},
            {d.HotKeyField.Handle(), ROLE_SYSTEM_HOTKEYFIELD, "Application Shortcut"},
            {d.CheckBoxAutoRun.Handle(), ROLE_SYSTEM_CHECKBUTTON,
             "Run automatically when Windows starts up"},
            {d.CheckBoxEscape.Handle(), ROLE_SYSTEM_CHECKBUTTON, "Press Escape to minimize"},
            {d.AutoSaveLabel.Handle(), ROLE_SYSTEM_STATICTEXT, "Auto save"},
            {d.CBAutoSave.Handle(), ROLE_SYSTEM_COMBOBOX, "Auto save"},
            {::GetWindow(d.CBAutoSave.Handle(), GW_CHILD), ROLE_SYSTEM_TEXT, "Auto save"},
        },
        {
            {d.AppearanceHeading.Handle(), ROLE_SYSTEM_STATICTEXT, "Appearance"},
            {d.FontLabel.Handle(), ROLE_SYSTEM_STATICTEXT, "Font"},
            {d.LabelFont.Handle(), ROLE_SYSTEM_STATICTEXT, "Font"},
            {d.SelectFontButton.Handle(), ROLE_SYSTEM_PUSHBUTTON, "Select Font..."},
            {d.BackColorLabel.Handle(), ROLE_SYSTEM_STATICTEXT, "Background Color"},
            {d.BackColorSwatch.Handle(), ROLE_SYSTEM_GRAPHIC, "Background Color"},
            {d.BackColorButton.Handle(), ROLE_SYSTEM_PUSHBUTTON, "Select Color..."},
            {d.AllBackgroundsButton.Handle(), ROLE_SYSTEM_PUSHBUTTON,
             "Change background color of all categories..."},
            {d.ThemeLabel.Handle(), ROLE_SYSTEM_STATICTEXT, "Theme"},
            {d.ThemeBox.Handle(), ROLE_SYSTEM_COMBOBOX, "Theme"},
        },
        {
            {d.CategoriesHeading.Handle(), ROLE_SYSTEM_STATICTEXT, "Item Categories"},
            {d.SelectCategoryLabel.Handle(), ROLE_SYSTEM_STATICTEXT, "Select category to edit"},
            {d.CategoryBox.Handle(), ROLE_SYSTEM_COMBOBOX, "Select category to edit"},
            {d.EditNameLabel.Handle(), ROLE_SYSTEM_STATICTEXT, "Edit Name"},
            {d.EditCatName.Handle(), ROLE_SYSTEM_TEXT, "Edit Name"},
            {d.ContrastLabel.Handle(), ROLE_SYSTEM_STATICTEXT, "Contrast 21.0:1"},
            {d.CategoryFontColorButton.Handle(), ROLE_SYSTEM_PUSHBUTTON, "Font Color..."},
            {d.CategoryBackColorButton.Handle(), ROLE_SYSTEM_PUSHBUTTON, "Background Color..."},
            {d.BoldBox.Handle(), ROLE_SYSTEM_CHECKBUTTON, "Bold"},
            {d.ItalicBox.Handle(), ROLE_SYSTEM_CHECKBUTTON, "Italic"},
            {d.UnderlineBox.Handle(), ROLE_SYSTEM_CHECKBUTTON, "Underline"},
            {d.StrikethroughBox.Handle(), ROLE_SYSTEM_CHECKBUTTON, "Strikethrough"},
        },
        {
            {d.NewItemsHeading.Handle(), ROLE_SYSTEM_STATICTEXT, "New Items"},
            {d.DefaultTextLabel.Handle(), ROLE_SYSTEM_STATICTEXT, "Default text for new items"},
            {d.EditDefaultNew.Handle(), ROLE_SYSTEM_TEXT, "Default text for new items"},
            {d.DefaultCategoryLabel.Handle(), ROLE_SYSTEM_STATICTEXT,
             "Default category for new items"},
            {d.NewItemCategoryBox.Handle(), ROLE_SYSTEM_COMBOBOX, "Default category for new items"},
        },
        {
            // The captions' spaces that centre them with their pictures are not read.
            {d.SaveButton.Handle(), ROLE_SYSTEM_PUSHBUTTON, "Save Preferences to File..."},
            {d.LoadButton.Handle(), ROLE_SYSTEM_PUSHBUTTON, "Load Preferences from File..."},
            {d.ResetButton.Handle(), ROLE_SYSTEM_PUSHBUTTON, "Reset all Preferences to Default..."},
        },
    };
    const char* const pageNames[] = {"General", "Appearance", "Categories", "New Items",
                                     "Save / Load"};
    // Choosing a row and calling PageListClick switches the page; each page is checked as the
    // frame, the page itself named by pageNames, and that page's controls.
    for (int page = 0; page < 5; ++page) {
        d.PageList.SetItemIndex(page);
        d.PageListClick();
        std::vector<Expected> all = frame;
        all.push_back({d.Pages.Page(page).Handle(), ROLE_SYSTEM_PROPERTYPAGE, pageNames[page]});
        all.insert(all.end(), pages[page].begin(), pages[page].end());
        ExpectAnswers(d.Handle(), all, std::string("preferences page ") + pageNames[page]);
    }
    // Switching through all five pages must not have enabled Apply.
    Accessible apply(d.ApplyButton.Handle());
    EXPECT_NE(apply.State() & STATE_SYSTEM_UNAVAILABLE, 0);

    // The about box has no frame controls; only the picture, labels and two links are shown.
    AboutBox& a = MakeAbout();
    ExpectAnswers(
        a.Handle(),
        {
            {a.Picture.Handle(), ROLE_SYSTEM_GRAPHIC, "Tyvo To-do List"},
            {a.MakerLabel.Handle(), ROLE_SYSTEM_STATICTEXT, "Quenby Software"},
            {a.WebSiteLink.Handle(), ROLE_SYSTEM_LINK, kWebSiteText},
            {a.SupportLink.Handle(), ROLE_SYSTEM_LINK, kSupportAddress},
            {a.VersionLabel.Handle(), ROLE_SYSTEM_STATICTEXT, "Tyvo To-do List   Version 1.5"},
        },
        "about box");
}

// Values and default actions: a tool button is pressed by its default action, and refuses it
// while disabled; a check box tells whether it is ticked; the fields tell what they hold; a link
// jumps.
TEST_F(AccessibilityTest, DefaultActionsStatesAndValues) {
    ListWindow& f = MakeWith({{0, "Buy milk", 1}});
    f.Tree.Select(f.Tree.First());
    {
        // Tool buttons are neither unavailable nor focusable, which matches the list window's tab
        // order holding only the tree.
        Accessible newItem(f.NewItemButton->Handle());
        EXPECT_EQ(newItem.DefaultAction(), "Press");
        EXPECT_EQ(newItem.State() & (STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_FOCUSABLE), 0);
        EXPECT_EQ(newItem.DoDefaultAction(), S_OK);
        // The default action may take effect only once messages are pumped, so the tree is polled
        // until the new item appears.
        EXPECT_TRUE(PumpUntil([&] { return f.Tree.Count() == 2; })) << "New Item did not run";
        // Closing the editor keeps the new item, which is why the count stays 2.
        f.CancelEdit();
        f.NewItemButton->SetEnabled(false);
        EXPECT_NE(newItem.State() & STATE_SYSTEM_UNAVAILABLE, 0);
        EXPECT_TRUE(FAILED(newItem.DoDefaultAction()));
        // Pumping gives a refused action the chance to run anyway; the count must still be 2.
        PumpFor(50);
        EXPECT_EQ(f.Tree.Count(), 2);
    }

    PreferencesDialog& d = MakeDialog();
    // One box ticked and one not, so both states and both default action words are seen.
    d.CheckBoxEscape.SetChecked(true);
    d.CheckBoxAutoRun.SetChecked(false);
    Accessible escape(d.CheckBoxEscape.Handle()), autoRun(d.CheckBoxAutoRun.Handle());
    EXPECT_NE(escape.State() & STATE_SYSTEM_CHECKED, 0);
    EXPECT_EQ(autoRun.State() & STATE_SYSTEM_CHECKED, 0);
    EXPECT_EQ(escape.DefaultAction(), "Uncheck");
    EXPECT_EQ(autoRun.DefaultAction(), "Check");

    // The hot key field's value must read exactly as winui::HotKeyText spells the same key and
    // modifiers.
    d.HotKeyField.SetValue({VK_F9, winui::kCtrl | winui::kAlt});
    EXPECT_EQ(Accessible(d.HotKeyField.Handle()).Value(),
              winui::HotKeyText({VK_F9, winui::kCtrl | winui::kAlt}));
    d.EditDefaultNew.SetText("Call the plumber");
    EXPECT_EQ(Accessible(d.EditDefaultNew.Handle()).Value(), "Call the plumber");
    // Index 0 of the category box is the first category, which reads as Urgent here.
    d.NewItemCategoryBox.SetItemIndex(0);
    EXPECT_EQ(Accessible(d.NewItemCategoryBox.Handle()).Value(), "Urgent");
    // The swatch's value spells out the colour's three components in decimal.
    d.BackColorSwatch.SetColor(RGB(10, 200, 255));
    EXPECT_EQ(Accessible(d.BackColorSwatch.Handle()).Value(), "Red 10, green 200, blue 255");

    // The page list's rows: named, the chosen one selected.
    d.PageList.SetItemIndex(3);
    // Row 4 is selected, because child ids start at 1 while the list index 3 was chosen; the
    // list's own value is the selected row's name.
    Accessible pages(d.PageList.Handle());
    ASSERT_EQ(pages.ChildCount(), 5);
    EXPECT_EQ(pages.Role(1), ROLE_SYSTEM_LISTITEM);
    EXPECT_EQ(pages.Name(5), "Save / Load");
    EXPECT_EQ(pages.Value(), "New Items");
    for (long row = 1; row <= 5; ++row)
        EXPECT_EQ((pages.State(row) & STATE_SYSTEM_SELECTED) != 0, row == 4) << row;

    AboutBox& a = MakeAbout();
    // The link's default action must reach the shell, whose recorded calls are polled until one
    // appears.
    Accessible link(a.WebSiteLink.Handle());
    EXPECT_EQ(link.DefaultAction(), "Jump");
    EXPECT_EQ(link.DoDefaultAction(), S_OK);
    EXPECT_TRUE(PumpUntil([&] { return !shell.calls.empty(); })) << "the link did not open";
}

namespace {
// The changes told of a window's elements while it lives.
class EventLog {
public:
    // The instance is kept in the static log_, so only one EventLog may live at a time; the hook
    // covers every event from EVENT_OBJECT_REORDER through EVENT_OBJECT_DESCRIPTIONCHANGE,
    // including EVENT_OBJECT_SELECTION, for this process, and out-of-context callbacks arrive only
    // while the thread pumps messages.
    explicit EventLog(HWND hwnd) {
        log_ = this;
        hwnd_ = hwnd;
        hook_ =
            ::SetWinEventHook(EVENT_OBJECT_REORDER, EVENT_OBJECT_DESCRIPTIONCHANGE, nullptr,
                              &EventLog::Proc, ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    }
    // Unhooks and clears log_, so a late callback finds no log and records nothing.
    ~EventLog() {
        if (hook_) ::UnhookWinEvent(hook_);
        log_ = nullptr;
    }
    bool Hooked() const { return hook_ != nullptr; }
    // Pairs of event and child id are kept in a set, so repeats collapse; Count still counts each
    // repeat.
    bool Has(DWORD event, long child) const { return events_.count({event, child}) > 0; }
    size_t Count() const { return count_; } // every event told, also the same one again
    void Clear() {
        events_.clear();
        count_ = 0;
    }

private:
    // Only events for the watched window's client object are recorded; all others are dropped.
    static void CALLBACK Proc(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD,
                              DWORD) {
        if (log_ && hwnd == log_->hwnd_ && object == OBJID_CLIENT) {
            log_->events_.insert({event, child});
            ++log_->count_;
        }
    }
    // Shared with the static callback, which has no other way to reach the instance.
    static inline EventLog* log_ = nullptr;
    HWND hwnd_ = nullptr;
    HWINEVENTHOOK hook_ = nullptr;
    std::set<std::pair<DWORD, long>> events_;
    size_t count_ = 0;
};
} // namespace

// The tree's items: text, level, expanded state, category by name and cut mark; a change of the
// selected item's category or place is told.
TEST_F(AccessibilityTest, TreeItemsTellTheirCategoryCutMarkAndChanges) {
    // The store's names for categories 2, 5 and 9 override theirs, so the descriptions below read
    // these names.
    store.SetString("Name2", "Normal");
    store.SetString("Name5", "Section heading");
    store.SetString("Name9", "Red");
    // Each item is a level, a text and a category: a level-0 branch holding one level-1 item, then
    // a second top-level item.
    ListWindow& f = MakeWith({{0, "Groceries", 5}, {1, "Buy milk", 1}, {0, "Call Anna", 2}});
    ASSERT_EQ(f.Tree.Count(), 3);
    // When the tree control numbers its items itself, the control's own accessible answers are
    // used and these child ids do not apply.
    if (f.Tree.ControlNumbersItems())
        GTEST_SKIP() << "the control numbers its items itself: its own answers stand";
    f.Tree.SetExpanded(f.Tree.First(), true);
    f.Tree.Select(f.Tree.NodeAt(1));
    Pump();
    Accessible tree(f.Tree.Handle());
    ASSERT_EQ(tree.ChildCount(), 3);
    struct Row {
        long role;
        std::string name, level, description;
        long state;
    };
    // Value is the item's level as text and Description its category's name; only the three flags
    // masked below are compared.
    const Row rows[] = {
        {ROLE_SYSTEM_OUTLINEITEM, "Groceries", "0", "Section heading", STATE_SYSTEM_EXPANDED},
        {ROLE_SYSTEM_OUTLINEITEM, "Buy milk", "1", "Urgent", STATE_SYSTEM_SELECTED},
        {ROLE_SYSTEM_OUTLINEITEM, "Call Anna", "0", "Normal", 0},
    };
    for (long i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(tree.Role(i + 1), rows[i].role);
        EXPECT_EQ(tree.Name(i + 1), rows[i].name);
        EXPECT_EQ(tree.Value(i + 1), rows[i].level);
        EXPECT_EQ(tree.Description(i + 1), rows[i].description);
        const long flags = STATE_SYSTEM_EXPANDED | STATE_SYSTEM_COLLAPSED | STATE_SYSTEM_SELECTED;
        EXPECT_EQ(tree.State(i + 1) & flags, rows[i].state);
    }
    // Collapsing the branch marks its item collapsed and its child invisible.
    f.Tree.SetExpanded(f.Tree.First(), false);
    EXPECT_NE(tree.State(1) & STATE_SYSTEM_COLLAPSED, 0);
    EXPECT_NE(tree.State(2) & STATE_SYSTEM_INVISIBLE, 0);
    f.Tree.SetExpanded(f.Tree.First(), true);

    // The log is hooked only after setup, so only the changes made below are recorded.
    EventLog events(f.Tree.Handle());
    ASSERT_TRUE(events.Hooked());
    // A new category: told as the selected item's new description.
    f.Tree.Select(f.Tree.NodeAt(2));
    Pump();
    // Category menu entry 9 sets the selected third item's category, named Red above; the pump
    // lets the out-of-context events arrive.
    f.CategoryMenuClick(*f.CategoryMenu[9]);
    PumpFor(50);
    EXPECT_EQ(tree.Description(3), "Red");
    EXPECT_TRUE(events.Has(EVENT_OBJECT_DESCRIPTIONCHANGE, 3));
    // Cut: the mark is in the description.
    f.CutItemClick();
    PumpFor(50);
    EXPECT_EQ(tree.Description(3), "Red, cut");
    EXPECT_TRUE(events.Has(EVENT_OBJECT_DESCRIPTIONCHANGE, 3));
    f.CancelCutOrCopy();
    EXPECT_EQ(tree.Description(3), "Red");
    // Moved up, the item is the selected item at its new place.
    events.Clear();
    // Moving the third item up places it above the branch, so it becomes child 1.
    f.MoveUpClick();
    PumpFor(100);
    ASSERT_EQ(f.Tree.Text(f.Tree.Selected()), "Call Anna");
    const long moved = f.Tree.AccessibleId(f.Tree.Selected());
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(tree.Name(moved), "Call Anna");
    EXPECT_NE(tree.State(moved) & STATE_SYSTEM_SELECTED, 0);
    EXPECT_TRUE(events.Has(EVENT_OBJECT_SELECTION, moved));
}

// A collapsed branch's items are read as hidden items are, and the control need not hold them;
// once the user opens the branch in the control, they are in it and read as shown.
TEST_F(AccessibilityTest, ACollapsedBranchIsReadBeforeAndAfterTheUserOpensIt) {
    // The level-1 item holds a level-2 item, so both the branch and its child have children; the
    // items start collapsed here.
    ListWindow& f =
        MakeWith({{0, "Groceries", 5}, {1, "Buy milk", 1}, {2, "Skimmed"}, {0, "Call Anna", 2}});
    if (f.Tree.ControlNumbersItems())
        GTEST_SKIP() << "the control numbers its items itself: its own answers stand";
    // The window is shown so the key press reaches the tree and items have screen locations.
    f.Show();
    f.Tree.Select(f.Tree.First());
    f.Tree.SetFocus();
    Pump();
    Accessible tree(f.Tree.Handle());
    ASSERT_EQ(tree.ChildCount(), 4);
    const char* const names[] = {"Groceries", "Buy milk", "Skimmed", "Call Anna"};
    // TVM_GETCOUNT counts only the items the control itself holds, which can be fewer than the
    // list's four.
    auto inControl = [&] { return ::SendMessageW(f.Tree.Handle(), TVM_GETCOUNT, 0, 0); };
    const long open = STATE_SYSTEM_EXPANDED | STATE_SYSTEM_COLLAPSED | STATE_SYSTEM_INVISIBLE;
    struct Row {
        long state;
        bool located;
    };
    // The first view is before the key press: the control holds the two top-level items only;
    // after Right opens the branch it holds three, and the level-2 item stays hidden and unheld.
    const struct {
        const char* when;
        Row rows[4];
        LRESULT held;
    } views[] = {
        {"collapsed",
         {{STATE_SYSTEM_COLLAPSED, true},
          {STATE_SYSTEM_COLLAPSED | STATE_SYSTEM_INVISIBLE, false},
          {STATE_SYSTEM_INVISIBLE, false},
          {0, true}},
         2},
        {"opened by the user",
         {{STATE_SYSTEM_EXPANDED, true},
          {STATE_SYSTEM_COLLAPSED, true},
          {STATE_SYSTEM_INVISIBLE, false},
          {0, true}},
         3},
    };
    for (const auto& view : views) {
        SCOPED_TRACE(view.when);
        // The second view is told apart by holding 3; pressing Right on the selected branch opens
        // it before that view's checks.
        if (view.held == 3) {
            PressKey(f.Tree.Handle(), VK_RIGHT);
            Pump();
        }
        EXPECT_EQ(inControl(), view.held);
        for (long i = 0; i < 4; ++i) {
            SCOPED_TRACE(names[i]);
            EXPECT_EQ(tree.Name(i + 1), names[i]);
            // Every item, held by the control or not, reports its level from the model.
            EXPECT_EQ(tree.Value(i + 1), std::to_string(f.Tree.Level(f.Tree.NodeAt(i))));
            EXPECT_EQ(tree.State(i + 1) & open, view.rows[i].state);
            EXPECT_EQ(tree.Located(i + 1), view.rows[i].located);
        }
    }
}

// A command over the whole list tells the tree control and assistive technology of the change, not
// of each item: an event for every item marked, expanded or collapsed (each one numbering its item
// by a walk through the list, and under Wine a round trip to the server) made such commands take
// seconds on thousands of items, and minutes for a cut of a large branch.
TEST_F(AccessibilityTest, WholeListCommandsTellOfTheChangeNotOfEachItem) {
    // The list holds exactly kItems items: a branch, kItems - 2 items in it, and one top-level
    // item after it.
    constexpr int kItems = 1500;
    // A branch holding all but one of the items, and one item after it.
    auto list = [](const std::string& stem) {
        std::vector<Item> items{{0, stem + " branch"}};
        for (int i = 1; i < kItems - 1; ++i)
            items.push_back({1 + (i - 1) % 3, stem + " " + std::to_string(i), 1 + i % 9});
        items.push_back({0, stem + " after"});
        return items;
    };
    // A list file and an outline text of the same shape, for the Open and Import steps to load.
    WriteBytes(dir + "Other.tyl", ListBytes(list("other")));
    WriteBytes(dir + "Import.txt", Outline(list("imported")));
    ListWindow& f = MakeWith(list("first"));
    f.Show();
    // Everything is expanded first, so Collapse All has every branch to close.
    core::ExpandAll(f.Tree);
    Pump();
    EventLog events(f.Tree.Handle());
    ASSERT_TRUE(events.Hooked());
    // Answering for a control costs its other messages nothing: no window property is looked up
    // (comctl32's subclassing looks one up at every message, under Wine a round trip to the
    // server, and the tree is sent thousands of messages).
    auto properties = [](HWND hwnd) {
        // Counts the window properties of a window, to show SetAccessible adds none.
        int count = 0;
        ::EnumPropsExW(
            hwnd,
            [](HWND, LPWSTR, HANDLE, ULONG_PTR counter) -> BOOL {
                ++*reinterpret_cast<int*>(counter);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&count));
        return count;
    };
    // A hidden plain tree control, so SetAccessible's effect is measured apart from the list
    // window's own tree.
    HWND plain = ::CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD, 0, 0, 10, 10, f.Handle(),
                                   nullptr, nullptr, nullptr);
    ASSERT_TRUE(plain);
    const int before = properties(plain);
    winui::SetAccessible(plain, winui::AccessibleInfo{.role = ROLE_SYSTEM_OUTLINE});
    EXPECT_EQ(properties(plain), before);
    EXPECT_EQ(Accessible(plain).Role(), ROLE_SYSTEM_OUTLINE);
    ::DestroyWindow(plain);

    // prepare runs unmeasured; only run is measured.
    struct Step {
        const char* name;
        std::function<void()> prepare, run;
    };
    auto none = [] {};
    // The steps depend on their order: the paste uses the earlier cut, the undo and redo follow
    // the paste, the import's undo follows it, and the message box of New is answered No.
    const Step steps[] = {
        {"Collapse All", none, [&] { f.CollapseAllClick(); }},
        {"Expand All", none, [&] { f.ExpandAllClick(); }},
        {"Cut of the branch", [&] { f.Tree.Select(f.Tree.First()); }, [&] { f.CutItemClick(); }},
        {"Paste of the branch", [&] { f.Tree.Select(f.Tree.NextSibling(f.Tree.First())); },
         [&] { f.PasteItemClick(); }},
        {"Undo of the paste", none, [&] { f.UndoClick(); }},
        {"Redo of the paste", none, [&] { f.RedoClick(); }},
        {"Open", [&] { dialogs.AnswerOpen(dir + "Other.tyl"); }, [&] { f.OpenClick(); }},
        {"Import", [&] { dialogs.AnswerOpen(dir + "Import.txt"); }, [&] { f.ImportTextClick(); }},
        {"Undo of the import", none, [&] { f.UndoClick(); }},
        {"New", [&] { dialogs.AnswerMessage(winui::MsgResult::No); }, [&] { f.NewClick(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.prepare();
        Pump();
        // The bound uses the larger of the current count and kItems, so a step that shrinks or
        // grows the list is still allowed one message per item.
        const int count = std::max(f.Tree.Count(), kItems);
        events.Clear();
        // Traffic is taken just around run, so preparing and pumping are not counted.
        const winui::TreeView::Traffic before = f.Tree.TrafficSoFar();
        step.run();
        const winui::TreeView::Traffic after = f.Tree.TrafficSoFar();
        PumpFor(50);
        // The control is told of each item it must show, and of little else; assistive
        // technology of the selection and of the change.
        EXPECT_LE(after.messages - before.messages, count + 64);
        // At most four events counted by the tree itself and at most four seen by the hook,
        // against one per item.
        EXPECT_LE(after.events - before.events, 4);
        EXPECT_LE(events.Count(), 4u);
        // step.name is a C string, so it is compared as std::string.
        if (step.name == std::string("Cut of the branch")) {
            // Told once, as a change of the outline's items.
            EXPECT_TRUE(f.Tree.CutMark(f.Tree.NodeAt(kItems - 2)));
            EXPECT_TRUE(events.Has(EVENT_OBJECT_REORDER, CHILDID_SELF));
        }
    }
    // After New, answered No, the list is empty.
    EXPECT_EQ(f.Tree.Count(), 0);
}

// Tab goes through every window's controls in reading order and comes back to the first; Shift+Tab
// goes back from the first to the last.
TEST_F(AccessibilityTest, TabOrderFollowsTheReadingOrderAndCyclesBack) {
    ListWindow& f = MakeWith({{0, "Buy milk", 1}});
    PreferencesDialog& d = MakeDialog();
    AboutBox& a = MakeAbout();
    // The control that has the focus, or holds the window that has it (a combo box's field).
    auto focusedIn = [](const std::vector<HWND>& order) -> HWND {
        HWND focus = ::GetFocus();
        for (HWND h : order)
            if (focus == h || ::IsChild(h, focus)) return h;
        return focus;
    };
    // Shows the form and waits until it is active, focuses the first control, then presses Tab
    // order.size() times; i % order.size() makes the last press wrap to the first, so with three
    // controls the presses want order[1], order[2], order[0].
    auto walk = [&](winui::Form& form, const std::vector<HWND>& order, const std::string& where) {
        SCOPED_TRACE(where);
        form.Show();
        ASSERT_TRUE(PumpUntil([&] { return ::GetActiveWindow() == form.Handle(); }));
        ::SetFocus(order.front());
        ASSERT_EQ(focusedIn(order), order.front());
        for (size_t i = 1; i <= order.size(); ++i) {
            PressKey(::GetFocus(), VK_TAB);
            const HWND want = order[i % order.size()];
            EXPECT_EQ(focusedIn(order), want) << "Tab " << i << ": " << Describe(::GetFocus())
                                              << " instead of " << Describe(want);
        }
        PressKey(::GetFocus(), VK_TAB, winui::kShift);
        EXPECT_EQ(focusedIn(order), order.back()) << "Shift+Tab from the first";
        // Hiding the form lets the next walk's form become the active window.
        form.Hide();
        Pump();
    };
    // The list window's tab order holds only the tree.
    walk(f, {f.Tree.Handle()}, "list window: the toolbar's commands are in the menus");
    // Apply is left out since it is disabled and Tab skips it.
    const std::vector<HWND> buttons = {d.HelpButton.Handle(), d.OkButton.Handle(),
                                       d.CancelButton.Handle()}; // Apply: unavailable
    const std::vector<std::vector<HWND>> pages = {
        {d.HotKeyField.Handle(), d.CheckBoxAutoRun.Handle(), d.CheckBoxEscape.Handle(),
         d.CBAutoSave.Handle()},
        {d.SelectFontButton.Handle(), d.BackColorButton.Handle(), d.AllBackgroundsButton.Handle(),
         d.ThemeBox.Handle()},
        {d.CategoryBox.Handle(), d.EditCatName.Handle(), d.CategoryFontColorButton.Handle(),
         d.CategoryBackColorButton.Handle(), d.BoldBox.Handle(), d.ItalicBox.Handle(),
         d.UnderlineBox.Handle(), d.StrikethroughBox.Handle()},
        {d.EditDefaultNew.Handle(), d.NewItemCategoryBox.Handle()},
        {d.SaveButton.Handle(), d.LoadButton.Handle(), d.ResetButton.Handle()},
    };
    // Each page is walked as the page list, that page's controls in reading order, then the
    // frame's buttons.
    for (int page = 0; page < 5; ++page) {
        d.PageList.SetItemIndex(page);
        d.PageListClick();
        std::vector<HWND> order = {d.PageList.Handle()};
        order.insert(order.end(), pages[page].begin(), pages[page].end());
        order.insert(order.end(), buttons.begin(), buttons.end());
        walk(d, order, "preferences page " + std::to_string(page));
    }
    // Only the two links take the focus in the about box.
    walk(a, {a.WebSiteLink.Handle(), a.SupportLink.Handle()}, "about box");
}
