#include "preferences/PreferencesDialog.h"

#include "core/Error.h"
#include "core/ItemText.h"
#include "listwindow/ListWindow.h"
#include "resources/resource.h"
#include "winui/Accessible.h"
#include "winui/Application.h"
#include "winui/Dpi.h"
#include "winui/GdiText.h"
#include "winui/RegistryStore.h"
#include "winui/Theme.h"

#include <algorithm>
#include <cmath>
#include <exception>

using winui::App;
using winui::Rect;

namespace {

// The frame, in client pixels.
constexpr int kClientWidth = 543;
constexpr int kClientHeight = 400;
constexpr Rect kPageListBounds{16, 40, 129, 313};
constexpr Rect kPanelBounds{154, 40, 377, 313};
constexpr int kPageRowHeight = 35;
const char* const kThemeEntries[] = {"Use the Windows setting", "Light", "Dark"};

const char* const kPageNames[] = {"General", "Appearance", "Categories", "New Items",
                                  "Save / Load"};
constexpr int kPageCount = 5;
// Help contexts by page: Categories and New Items are not in page order.
constexpr int kPageHelp[kPageCount] = {100, 200, 400, 300, 500};

// Within a page.
constexpr int kLeft = 16;
constexpr int kFieldWidth = 200;
constexpr int kStatusGap = 8; // between the hot key field and its status

// The General page's rows below the hot key field, at their tops when the field's status takes
// no more room than the field.
constexpr int kAutoRunTop = 108, kEscapeTop = 134, kAutoSaveLabelTop = 172, kAutoSaveTop = 190;

// After "Ctrl + / is in use by another program", when Apply cannot register the key.
const char* const kHotKeyInUseAdvice =
    ", so it cannot show Tyvo To-do List. Choose another Application Shortcut, or close that "
    "program and apply again.";

// When Apply changes the typed text of new items.
const char* const kNewItemTextChanged =
    "The text of an item cannot begin with spaces or tabs, nor hold line breaks, so the text of "
    "new items is now \"%s\".";

const char* const kPrefsFilter = "Tyvo To-do List Preferences Files (*.tyf)|*.tyf";

// Halves go to the even neighbour.
int HalfRoundedToEven(int value) {
    return static_cast<int>(std::nearbyint(value / 2.0));
}

// Sets a flag for the lifetime of a scope.
class Flag {
public:
    explicit Flag(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~Flag() { flag_ = old_; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

private:
    bool& flag_;
    bool old_;
};

} // namespace

PreferencesDialog::PreferencesDialog(ListWindow& list, PreferencesEnv env)
    : list_(list), env_(std::move(env)) {
    if (!env_.applyAutoRun) env_.applyAutoRun = winui::ApplyAutoRun;
    PickerCustomColors.fill(core::kUndefinedColor);
    for (auto* dlg : {&OpenPrefsDialog, &SavePrefsDialog}) {
        dlg->filter = kPrefsFilter;
        // The chooser's own extension, so a name typed without one is a preferences file.
        dlg->defaultExt = "tyf";
        dlg->hideReadOnly = true;
    }
    SavePrefsDialog.title = "Save Preferences File";
    SavePrefsDialog.overwritePrompt = true;
    OpenPrefsDialog.title = "Open Preferenecs File";
    // Only a file that is there can be loaded.
    OpenPrefsDialog.fileMustExist = true;
}

PreferencesDialog::~PreferencesDialog() {
    if (Handle()) ::DestroyWindow(Handle());
}

void PreferencesDialog::Create() {
    winui::FormParams p;
    p.caption = "Preferences - Tyvo To-do List";
    p.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    p.exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    RECT r{0, 0, kClientWidth, kClientHeight};
    ::AdjustWindowRectEx(&r, p.style, FALSE, p.exStyle);
    p.bounds = {150, 150, r.right - r.left, r.bottom - r.top};
    p.dialogKeys = true;
    Form::Create(p);
    CreateFrame();
    // Made at 96 DPI, then brought to the window's own.
    ApplyDpi(winui::SystemWindowDpi(Handle()));
    SetClientSize(Scale(kClientWidth), Scale(kClientHeight));
    ThemeChanged();
    FormCreate();
}

void PreferencesDialog::OnThemeChanged() {
    for (winui::Label* heading :
         {&GeneralHeading, &AppearanceHeading, &CategoriesHeading, &NewItemsHeading})
        heading->SetTextColor(winui::ThemeColor(winui::ThemeRole::Heading));
    HotKeyStatus.SetTextColor(winui::ThemeColor(winui::ThemeRole::Warning));
    ShowCategory();
}

void PreferencesDialog::OnDpiChanged(int, int) {
    // What was measured in the dialog's fonts is measured again in the new ones.
    FitButtonWidths();
    LayoutSaveLoadPage();
    SetLabelFont(LabelFont.GetFont());
    SetCategoryBoxFonts();
    LayoutGeneralPage();
}

void PreferencesDialog::FitButtonWidths() {
    Rect b = AllBackgroundsButton.Bounds();
    b.width = std::max(Scale(260), AllBackgroundsButton.IdealWidth());
    AllBackgroundsButton.SetBounds(b);
}

void PreferencesDialog::MakeHeading(winui::Label& label, winui::Panel& page, const char* text) {
    label.Create(page.Handle(), text, {kLeft, 12, 330, 18});
    label.SetFont({dialogFont_.name, 10, true});
    label.SetTextColor(winui::ThemeColor(winui::ThemeRole::Heading));
}

void PreferencesDialog::MakeFieldLabel(winui::Label& label, winui::Panel& page, const char* text,
                                       int top) {
    label.Create(page.Handle(), text, {kLeft, top, 330, 14});
    label.SetFont({dialogFont_.name, dialogFont_.size, true});
}

void PreferencesDialog::CreateFrame() {
    HWND me = Handle();
    winui::ListBoxParams lp;
    lp.bounds = kPageListBounds;
    lp.itemHeight = kPageRowHeight;
    lp.border = false;
    lp.hotTrack = true;
    PageList.Create(me, lp);
    PageList.SetFont({"MS Sans Serif", 12});
    for (const char* name : kPageNames)
        PageList.AddItem(name);
    PageList.OnDrawItem = [this](const winui::DrawItemArgs& a) { PageListDrawItem(a); };
    PageList.OnClick = [this] { PageListClick(); };
    PageList.SetAccessibleName("Pages");

    winui::PanelParams pp;
    pp.bounds = kPanelBounds;
    pp.background = winui::ThemeRole::Panel;
    pp.lowered = true;
    pp.controlParent = true;
    PageFrame.Create(me, pp);
    RECT inside{};
    ::GetClientRect(PageFrame.Handle(), &inside);
    winui::PanelParams pc;
    pc.bounds = {0, 0, inside.right, inside.bottom};
    pc.background = winui::ThemeRole::Panel;
    pc.controlParent = true;
    Pages.Create(PageFrame.Handle(), pc);
    CreateGeneralPage(Pages.AddPage());
    CreateAppearancePage(Pages.AddPage());
    CreateCategoryPage(Pages.AddPage());
    CreateNewItemsPage(Pages.AddPage());
    CreateSaveLoadPage(Pages.AddPage());
    NameControls();

    struct ButtonDef {
        winui::Button* button;
        const char* caption;
        Rect bounds;
        int id;
        std::function<void()> click;
    };
    // OK answers Enter (IDOK); Cancel has no IDCANCEL, so that Escape does nothing.
    const ButtonDef buttons[] = {
        {&HelpButton, "Help", {16, 368, 75, 25}, 0, [this] { HelpClick(); }},
        {&OkButton, "OK", {272, 368, 75, 25}, IDOK, [this] { OkClick(); }},
        {&CancelButton, "Cancel", {368, 368, 75, 25}, 0, [this] { CancelClick(); }},
        {&ApplyButton, "Apply", {456, 368, 75, 25}, 0, [this] { ApplyClick(); }},
    };
    for (const ButtonDef& b : buttons) {
        b.button->Create(me, b.caption, b.bounds, b.id, b.id == IDOK);
        b.button->SetFont(dialogFont_);
        b.button->OnClick = b.click;
    }
    ApplyButton.SetEnabled(false);
}

void PreferencesDialog::NameControls() {
    // The frames around the pages only hold them; each page is named by its row in the list.
    for (winui::Control* frame :
         {static_cast<winui::Control*>(&PageFrame), static_cast<winui::Control*>(&Pages)})
        winui::SetAccessible(frame->Handle(), winui::AccessibleInfo{.role = ROLE_SYSTEM_PANE});
    for (int i = 0; i < Pages.PageCount(); ++i)
        winui::SetAccessible(Pages.Page(i).Handle(),
                             winui::AccessibleInfo{.role = ROLE_SYSTEM_PROPERTYPAGE,
                                                   .name = [i] { return kPageNames[i]; }});
    // Every field by the label above it.
    const std::pair<winui::Control*, winui::Label*> fields[] = {
        {&HotKeyField, &ShortcutLabel},
        {&CBAutoSave, &AutoSaveLabel},
        {&CategoryBox, &SelectCategoryLabel},
        {&EditCatName, &EditNameLabel},
        {&EditDefaultNew, &DefaultTextLabel},
        {&NewItemCategoryBox, &DefaultCategoryLabel},
        {&ThemeBox, &ThemeLabel},
    };
    for (const auto& [field, label] : fields) {
        winui::AccessibleInfo info = winui::StandardAccessibleInfo(field->Handle());
        info.name = [h = label->Handle()] { return winui::AccessibleNameOf(winui::WindowText(h)); };
        if (field == &HotKeyField)
            info.value = [this] { return winui::HotKeyText(HotKeyField.Value()); };
        winui::SetAccessible(field->Handle(), std::move(info));
        // A combo box's own edit field, which takes the focus, by the same label.
        COMBOBOXINFO combo{};
        combo.cbSize = sizeof combo;
        if (::GetComboBoxInfo(field->Handle(), &combo) && combo.hwndItem &&
            combo.hwndItem != field->Handle())
            winui::NameByLabel(combo.hwndItem, label->Handle());
    }
    // The list font's name and size, shown in that font.
    winui::SetAccessible(LabelFont.Handle(),
                         winui::AccessibleInfo{.role = ROLE_SYSTEM_STATICTEXT,
                                               .name = [this] { return FontLabel.Text(); },
                                               .value = [this] { return LabelFont.Text(); }});
    // The colour swatch: a picture of the list's background colour, told in numbers.
    winui::SetAccessible(BackColorSwatch.Handle(),
                         winui::AccessibleInfo{
                             .role = ROLE_SYSTEM_GRAPHIC,
                             .name = [this] { return BackColorLabel.Text(); },
                             .value = [this] { return ColorDescription(BackColorSwatch.Color()); },
                             .state =
                                 [h = BackColorSwatch.Handle()](long) {
                                     return STATE_SYSTEM_READONLY | winui::WindowAccessibleState(h);
                                 }});
}

std::string PreferencesDialog::ColorDescription(COLORREF color) {
    if (color == CLR_INVALID) return {};
    return "Red " + std::to_string(GetRValue(color)) + ", green " +
           std::to_string(GetGValue(color)) + ", blue " + std::to_string(GetBValue(color));
}

void PreferencesDialog::CreateGeneralPage(winui::Panel& page) {
    HWND h = page.Handle();
    MakeHeading(GeneralHeading, page, "General Options");
    MakeFieldLabel(ShortcutLabel, page, "Application Shortcut", 48);
    HotKeyField.Create(h, {kLeft, 66, kFieldWidth, 21});
    HotKeyField.SetFont(dialogFont_);
    HotKeyField.OnChange = [this] { EditDefaultNewChange(); };
    HotKeyStatus.Create(h, "", {kLeft + kFieldWidth + kStatusGap, 66, 100, 14});
    HotKeyStatus.SetFont(dialogFont_);
    HotKeyStatus.SetTextColor(winui::ThemeColor(winui::ThemeRole::Warning));
    HotKeyStatus.SetVisible(false);

    winui::FontSpec bold{dialogFont_.name, dialogFont_.size, true};
    CheckBoxAutoRun.Create(h, "Run automatically when Windows starts up",
                           {kLeft, kAutoRunTop, 330, 18});
    CheckBoxEscape.Create(h, "Press Escape to minimize", {kLeft, kEscapeTop, 330, 18});
    for (winui::CheckBox* box : {&CheckBoxAutoRun, &CheckBoxEscape}) {
        box->SetFont(bold);
        box->OnClick = [this] { EditDefaultNewChange(); };
    }

    MakeFieldLabel(AutoSaveLabel, page, "Auto save", kAutoSaveLabelTop);
    winui::ComboBoxParams cp;
    cp.bounds = {kLeft, kAutoSaveTop, kFieldWidth, 160};
    cp.style = winui::ComboStyle::DropDown;
    CBAutoSave.Create(h, cp);
    CBAutoSave.SetFont(dialogFont_);
    for (const char* entry : core::kAutoSaveEntries)
        CBAutoSave.AddItem(entry);
    CBAutoSave.OnChange = [this] { EditDefaultNewChange(); };
}

void PreferencesDialog::CreateAppearancePage(winui::Panel& page) {
    HWND h = page.Handle();
    MakeHeading(AppearanceHeading, page, "Appearance");
    MakeFieldLabel(FontLabel, page, "Font", 48);
    LabelFont.Create(h, "", {kLeft, 66, 100, 16});
    SelectFontButton.Create(h, "Select Font...", {kLeft, 92, 120, 25});
    MakeFieldLabel(BackColorLabel, page, "Background Color", 136);
    BackColorSwatch.Create(h, {{kLeft, 154, 25, 25}, true, true, false, true, false});
    BackColorButton.Create(h, "Select Color...", {kLeft + 35, 154, 120, 25});
    AllBackgroundsButton.Create(h, "Change background color of all categories...",
                                {kLeft, 194, 260, 25});
    for (winui::Button* b : {&SelectFontButton, &BackColorButton, &AllBackgroundsButton})
        b->SetFont(dialogFont_);
    FitButtonWidths();
    SelectFontButton.OnClick = [this] { SelectFontClick(); };
    BackColorButton.OnClick = [this] { BackColorClick(); };
    AllBackgroundsButton.OnClick = [this] { AllBackgroundsClick(); };
    MakeFieldLabel(ThemeLabel, page, "Theme", 236);
    winui::ComboBoxParams cp;
    cp.bounds = {kLeft, 254, kFieldWidth, 100};
    ThemeBox.Create(h, cp);
    ThemeBox.SetFont(dialogFont_);
    for (const char* entry : kThemeEntries)
        ThemeBox.AddItem(entry);
    ThemeBox.OnChange = [this] { EditDefaultNewChange(); };
}

void PreferencesDialog::CreateNewItemsPage(winui::Panel& page) {
    HWND h = page.Handle();
    MakeHeading(NewItemsHeading, page, "New Items");
    MakeFieldLabel(DefaultTextLabel, page, "Default text for new items:", 48);
    EditDefaultNew.Create(h, {{kLeft, 66, 260, 21}, true, true, true, false, true});
    EditDefaultNew.SetFont(dialogFont_);
    EditDefaultNew.OnChange = [this] { EditDefaultNewChange(); };
    MakeFieldLabel(DefaultCategoryLabel, page, "Default category for new items:", 104);
    winui::ComboBoxParams cp;
    cp.bounds = {kLeft, 122, 260, 300};
    cp.ownerDraw = true;
    NewItemCategoryBox.Create(h, cp);
    NewItemCategoryBox.OnDrawItem = [this](const winui::DrawItemArgs& a) {
        CategoryBoxDrawItem(NewItemCategoryBox, a);
    };
    NewItemCategoryBox.OnChange = [this] { EditDefaultNewChange(); };
}

// --- creation and activation ---

void PreferencesDialog::FormCreate() {
    const core::Settings& s = list_.Settings;
    // 1. The place it had when the list window last closed.
    Rect b = Bounds();
    SetBounds({s.OptionsLeft, s.OptionsTop, b.width, b.height});
    KeepWithinReach();
    placed_ = true;
    // 2. The pages have no tabs: the page list chooses.
    // 3. The stored page; a stored page that is no page opens the first.
    int page = s.OptionsPage >= 0 && s.OptionsPage < kPageCount ? s.OptionsPage : 0;
    PageList.SetItemIndex(page);
    Pages.SetActivePageIndex(page);
    list_.Settings.OptionsPage = page;
    // 4. The custom colours of the colour picker.
    core::CustomColorArray colors = core::CustomColorsFromEntries(s.CustomColors);
    std::copy(colors.begin(), colors.end(), PickerCustomColors.begin());
}

bool PreferencesDialog::IsOwnForm(HWND hwnd) const {
    return hwnd && hwnd != Handle() &&
           ::GetWindowThreadProcessId(hwnd, nullptr) == ::GetCurrentThreadId() &&
           winui::Form::FromHandle(hwnd) != nullptr;
}

LRESULT PreferencesDialog::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_ACTIVATE:
        if (LOWORD(wp) == WA_INACTIVE) {
            HWND focus = ::GetFocus();
            if (focus && ::IsChild(Handle(), focus)) lastFocus_ = focus;
            // Only another window of the program makes the next activation a new one: the
            // dialog's own message boxes and pickers, and other programs, do not.
            if (IsOwnForm(reinterpret_cast<HWND>(lp))) activeForm_ = false;
        } else if (!activeForm_) {
            activeForm_ = true;
            // Back from another window of the program (the list window, say) with edits not yet
            // applied: they stay, as nothing there changes what the dialog shows. The hot key
            // stays released.
            const bool keepEdits = !shownAnew_ && ApplyButton.Enabled();
            shownAnew_ = false;
            if (keepEdits)
                list_.ReleaseGlobalHotKey();
            else
                winui::Guard([this] { FormActivate(); });
        }
        break;
    case WM_SETFOCUS: {
        HWND to = lastFocus_ && ::IsChild(Handle(), lastFocus_) && ::IsWindowVisible(lastFocus_)
                      ? lastFocus_
                      : PageList.Handle();
        ::SetFocus(to);
        return 0;
    }
    case WM_SHOWWINDOW:
        if (!wp) activeForm_ = false;
        if (wp) shownAnew_ = true;
        break;
    case WM_MOVE:
        if (placed_ && !::IsIconic(Handle())) {
            Rect b = Bounds();
            list_.Settings.OptionsTop = b.top;
            list_.Settings.OptionsLeft = b.left;
        }
        break;
    default:
        break;
    }
    return Form::WndProc(msg, wp, lp);
}

void PreferencesDialog::FormActivate() {
    {
        Flag updating(updating_);
        const core::Settings& s = list_.Settings;
        // 1.
        list_.ReleaseGlobalHotKey();
        // 2.
        SetLabelFont(list_.Tree.GetFont());
        // 3.
        BackColorSwatch.SetColor(static_cast<COLORREF>(list_.ListBackColor()));
        ThemeBox.SetItemIndex(static_cast<int>(winui::ThemePreferenceInForce()));
        // 4. A deep copy: the names are strings of their own.
        WorkCats = s.Categories;
        // 5, 6.
        FillCategoryBoxes();
        // 7.
        EditDefaultNew.SetText(s.NewItemText);
        NewItemCategoryBox.SetItemIndex(s.NewItemPriority - 1);
        // 8.
        ShowCategory();
        // 9. With what the system said to the key when it was last registered.
        HotKeyField.SetValue(HotKeyShortCutOf(s.HotVirtKey, s.HotCtrl, s.HotShift, s.HotAlt));
        ShowHotKeyStatus();
        // 10.
        CheckBoxAutoRun.SetChecked(s.AutoRun);
        CheckBoxEscape.SetChecked(s.Escape);
        // 11.
        CBAutoSave.SetItemIndex(core::AutoSaveRow(static_cast<int32_t>(list_.TimerInterval())));
        // 12.
        ApplyButton.SetEnabled(false);
        // 13.
        lastFocus_ = PageList.Handle();
        if (IsVisible()) PageList.SetFocus();
    }
    // 14. Cleared first: a file that fails to load is not loaded again at every activation.
    if (list_.PendingPrefsFile) {
        list_.PendingPrefsFile = false;
        winui::Guard([this] { LoadPrefsFile(list_.Argument()); });
    }
}

// --- the page list ---

void PreferencesDialog::PageListClick() {
    int row = PageList.ItemIndex();
    Pages.SetActivePageIndex(row);
    list_.Settings.OptionsPage = row;
}

void PreferencesDialog::PageListDrawItem(const winui::DrawItemArgs& a) {
    if (a.index < 0) return;
    HDC dc = a.dc;
    RECT r = a.rect;
    std::string text = PageList.Item(a.index);
    const SIZE size = winui::TextExtent(dc, text);
    int offset = HalfRoundedToEven(r.bottom - r.top - size.cy);
    using winui::ThemeRole;
    const ThemeRole fill = a.selected                       ? ThemeRole::SelectedRow
                           : a.index == PageList.HotIndex() ? ThemeRole::HotRow
                                                            : ThemeRole::PageRow;
    ::FillRect(dc, &r, winui::ThemeBrush(fill));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(
        dc, winui::ThemeColor(a.selected ? ThemeRole::SelectedRowText : ThemeRole::WindowText));
    winui::PaintText(dc, r.left + Scale(2), r.top + offset, text);
    if (a.selected) ::DrawFocusRect(dc, &r);
}

// --- fonts and category boxes ---

void PreferencesDialog::SetLabelFont(const winui::FontSpec& font) {
    LabelFont.SetFont(font);
    LabelFont.SetText(core::FontCaption(font.name, font.size, font.bold, font.italic));
    LabelFont.FitToText();
    FontPickerFont = font;
    LayoutFontPages();
}

void PreferencesDialog::SetCategoryBoxFonts() {
    int rowHeight = LabelFont.Height();
    for (winui::ComboBox* box : {&CategoryBox, &NewItemCategoryBox}) {
        box->SetFont(LabelFont.GetFont());
        box->SetItemHeight(rowHeight);
    }
    LayoutFontPages();
}

void PreferencesDialog::FillCategoryBoxes() {
    std::vector<std::string> names;
    for (int n = 1; n <= core::kCategoryCount; ++n)
        names.push_back(WorkCats[n].Name);
    SetCategoryBoxFonts();
    for (winui::ComboBox* box : {&CategoryBox, &NewItemCategoryBox}) {
        int selected = box->ItemIndex();
        box->SetItems(names);
        box->SetItemIndex(box == &CategoryBox ? 0 : selected);
    }
}

void PreferencesDialog::ShowHotKeyStatus() {
    const winui::ShortCut refused = list_.HotKeyRefused();
    HotKeyStatus.SetText(refused.empty() ? "" : HotKeyInUseText(refused));
    HotKeyStatus.SetVisible(!refused.empty());
    LayoutGeneralPage();
}

void PreferencesDialog::LayoutGeneralPage() {
    RECT page{};
    ::GetClientRect(::GetParent(HotKeyField.Handle()), &page);
    const Rect field = HotKeyField.Bounds();
    const int left = field.left + field.width + Scale(kStatusGap);
    // The status's first line level with the field's text.
    HotKeyStatus.SetBounds({left, field.top + Scale(3), 0, 0});
    HotKeyStatus.FitToText(page.right - Scale(kLeft / 2) - left);
    // A status of more lines than the field is high pushes the rows below it down.
    int below = 0;
    if (HotKeyStatus.Visible()) {
        const Rect status = HotKeyStatus.Bounds();
        below = std::max(0, status.top + status.height + Scale(8) - Scale(kAutoRunTop));
    }
    const std::pair<winui::Control*, int> rows[] = {{&CheckBoxAutoRun, kAutoRunTop},
                                                    {&CheckBoxEscape, kEscapeTop},
                                                    {&AutoSaveLabel, kAutoSaveLabelTop},
                                                    {&CBAutoSave, kAutoSaveTop}};
    for (auto [control, top] : rows) {
        Rect b = control->Bounds();
        const int at = Scale(top) + below;
        if (b.top != at) control->SetBounds({b.left, at, b.width, b.height});
    }
}

void PreferencesDialog::LayoutFontPages() {
    if (!SelectFontButton.Handle() || !CategoryBox.Handle()) return;
    auto below = [](winui::Control& c, int gap) { return c.Bounds().top + c.Height() + gap; };
    auto moveTo = [](winui::Control& c, int left, int top) {
        Rect b = c.Bounds();
        c.SetBounds({left, top, b.width, b.height});
    };
    const int left = Scale(kLeft);
    // Appearance: everything below the font's caption moves with its height.
    int top = std::max(Scale(92), below(LabelFont, Scale(10)));
    moveTo(SelectFontButton, left, top);
    top = below(SelectFontButton, Scale(19));
    moveTo(BackColorLabel, left, top);
    top += Scale(18);
    moveTo(BackColorSwatch, left, top);
    moveTo(BackColorButton, left + Scale(35), top);
    moveTo(AllBackgroundsButton, left, below(BackColorSwatch, Scale(15)));
    top = below(AllBackgroundsButton, Scale(17));
    moveTo(ThemeLabel, left, top);
    moveTo(ThemeBox, left, top + Scale(18));
    // Categories: the name field below the category box.
    top = std::max(Scale(100), below(CategoryBox, Scale(12)));
    moveTo(EditNameLabel, left, top);
    moveTo(EditCatName, left, top + Scale(18));
    moveTo(ContrastLabel, left, below(EditCatName, Scale(8)));
}

// --- General, Appearance, New Items ---

void PreferencesDialog::EnableApply() {
    if (!updating_) ApplyButton.SetEnabled(true);
}

void PreferencesDialog::EditDefaultNewChange() {
    EnableApply();
}

void PreferencesDialog::SelectFontClick() {
    FontPickerFont = LabelFont.GetFont();
    std::optional<winui::FontSpec> chosen = winui::dialogs().FontDialog(FontPickerFont, 20);
    if (!chosen) return;
    // The list font is always regular: the style chosen in the picker is dropped.
    winui::FontSpec font = *chosen;
    font.bold = font.italic = font.underline = font.strikeout = false;
    SetLabelFont(font);
    SetCategoryBoxFonts();
    EnableApply();
}

void PreferencesDialog::KeepCustomColors() {
    core::CustomColorArray colors{};
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = PickerCustomColors[i];
    list_.Settings.CustomColors = core::CustomColorEntries(colors);
}

void PreferencesDialog::BackColorClick() {
    std::optional<COLORREF> chosen =
        winui::dialogs().ColorDialog(BackColorSwatch.Color(), PickerCustomColors);
    KeepCustomColors();
    if (!chosen) return;
    BackColorSwatch.SetColor(*chosen);
    EnableApply();
}

void PreferencesDialog::AllBackgroundsClick() {
    if (winui::dialogs().MessageDlg("Change the background color for all categories to this color?",
                                    "Confirm", winui::MsgType::Confirmation,
                                    winui::MsgButtons::OKCancel) != winui::MsgResult::OK)
        return;
    for (int n = 1; n <= core::kCategoryCount; ++n)
        WorkCats[n].BackColor = static_cast<core::Color>(BackColorSwatch.Color());
    CategoryBox.Invalidate();
    NewItemCategoryBox.Invalidate();
    ShowContrast();
    EnableApply();
}

int PreferencesDialog::AutoSaveRow() const {
    int row = CBAutoSave.ItemIndex();
    return row >= 0 ? row : CBAutoSave.FindExact(CBAutoSave.Text());
}

bool PreferencesDialog::ApplyClick() {
    ListWindow& f = list_;
    // 1, 2.
    f.Tree.SetFont(LabelFont.GetFont());
    f.SetListBackColor(static_cast<core::Color>(BackColorSwatch.Color()));
    // 3. A deep copy.
    f.Settings.Categories = WorkCats;
    // 4.
    for (int n = 1; n <= core::kCategoryCount; ++n)
        f.SetPriorityMenuItem(*f.CategoryMenu[n], n);
    for (int n = 1; n <= core::kCategoryCount; ++n)
        f.SetPriorityMenuItem(*f.ContextCategoryMenu[n], n);
    // 5, 6. The text of new items enters the list as a typed item text does; a change to what
    // was typed is shown and told. Without a selected category (a file can name none) the current
    // one stays.
    const std::string typed = EditDefaultNew.Text();
    f.Settings.NewItemText = core::CleanItemText(typed);
    if (f.Settings.NewItemText != typed) {
        {
            Flag updating(updating_);
            EditDefaultNew.SetText(f.Settings.NewItemText);
        }
        winui::dialogs().MessageDlg(
            core::Format(kNewItemTextChanged, f.Settings.NewItemText.c_str()), "Information",
            winui::MsgType::Information, winui::MsgButtons::OK);
    }
    if (NewItemCategoryBox.ItemIndex() >= 0)
        f.Settings.NewItemPriority = NewItemCategoryBox.ItemIndex() + 1;
    // 7. The key is registered when the dialog closes (it is released while the dialog is
    // active); whether the system will take it is asked first. A key it refuses is not stored:
    // the key that worked stays, to be registered again when the dialog closes, and the user can
    // choose another.
    const winui::ShortCut hot = HotKeyField.Value();
    const bool hotKeyTaken = f.TryGlobalHotKey(hot);
    if (hotKeyTaken) {
        f.Settings.HotVirtKey = static_cast<int32_t>(hot.key);
        f.Settings.HotCtrl = (hot.mods & winui::kCtrl) != 0;
        f.Settings.HotShift = (hot.mods & winui::kShift) != 0;
        f.Settings.HotAlt = (hot.mods & winui::kAlt) != 0;
    }
    // 8.
    f.Settings.AutoRun = CheckBoxAutoRun.Checked();
    f.Settings.Escape = CheckBoxEscape.Checked();
    // 9. No row chosen: the interval stays.
    if (int row = AutoSaveRow(); row >= 0) {
        f.AutosaveTimer.SetInterval(static_cast<UINT>(core::kAutoSaveIntervals[row]));
        f.AutosaveTimer.SetEnabled(true);
    }
    // 10. A failure is reported once the rest is applied; Apply then stays enabled, so the
    // entries can be tried again.
    std::exception_ptr autoRunError;
    try {
        env_.applyAutoRun(f.Settings.AutoRun, f.ExePath());
    } catch (...) {
        autoRunError = std::current_exception();
    }
    // The theme: every window, this one too, draws in it from now on.
    if (ThemeBox.ItemIndex() >= 0)
        winui::SetThemePreference(core::ThemePreferenceFromValue(ThemeBox.ItemIndex()));
    // 11.
    f.Tree.Invalidate();
    ShowHotKeyStatus();
    if (autoRunError) std::rethrow_exception(autoRunError);
    if (!hotKeyTaken) {
        winui::dialogs().MessageDlg(HotKeyInUseText(hot) + kHotKeyInUseAdvice, "Warning",
                                    winui::MsgType::Warning, winui::MsgButtons::OK);
        return false;
    }
    // 12.
    ApplyButton.SetEnabled(false);
    return true;
}

void PreferencesDialog::OkClick() {
    // A hot key that cannot be registered keeps the dialog open, so that another can be chosen.
    if (ApplyButton.Enabled() && !ApplyClick()) return;
    Close();
}

void PreferencesDialog::CancelClick() {
    Close();
}

void PreferencesDialog::OnClose(winui::CloseAction& action) {
    action = winui::CloseAction::Hide;
    // Shown from the tray menu (not modally): nobody else registers the hot key again.
    list_.RegisterGlobalHotKey();
}

int PreferencesDialog::HelpContextOf(int page) {
    return page >= 0 && page < kPageCount ? kPageHelp[page] : kPageHelp[0];
}

void PreferencesDialog::HelpClick() {
    App().HelpContext(HelpContextOf(Pages.ActivePageIndex()));
}

void PreferencesDialog::OnShortCut(UINT key, bool& handled) {
    if (key == VK_F1) {
        HelpClick();
        handled = true;
    }
}

core::PrefsValues PreferencesDialog::DialogValues() const {
    core::PrefsValues v;
    winui::FontSpec font = LabelFont.GetFont();
    v.FontName = font.name;
    v.FontSize = font.size;
    v.NewItemText = EditDefaultNew.Text();
    v.NewItemPriority = NewItemCategoryBox.ItemIndex() + 1;
    v.BackColor = static_cast<core::Color>(BackColorSwatch.Color());
    v.AutoRun = CheckBoxAutoRun.Checked();
    v.Escape = CheckBoxEscape.Checked();
    winui::ShortCut hot = HotKeyField.Value();
    v.HotCtrl = (hot.mods & winui::kCtrl) != 0;
    v.HotShift = (hot.mods & winui::kShift) != 0;
    v.HotAlt = (hot.mods & winui::kAlt) != 0;
    v.HotVirtKey = static_cast<int32_t>(hot.key);
    v.Timer = AutoSaveRow();
    v.Categories = WorkCats;
    v.Theme = std::max(ThemeBox.ItemIndex(), 0);
    return v;
}

void PreferencesDialog::ShowValues(const core::PrefsValues& v) {
    Flag updating(updating_);
    winui::FontSpec font = LabelFont.GetFont();
    font.name = v.FontName;
    font.size = v.FontSize;
    SetLabelFont(font);
    BackColorSwatch.SetColor(static_cast<COLORREF>(v.BackColor) & 0xFFFFFF);
    WorkCats = v.Categories;
    EditDefaultNew.SetText(v.NewItemText);
    HotKeyField.SetValue(HotKeyShortCutOf(v.HotVirtKey, v.HotCtrl, v.HotShift, v.HotAlt));
    CheckBoxAutoRun.SetChecked(v.AutoRun);
    CheckBoxEscape.SetChecked(v.Escape);
    ThemeBox.SetItemIndex(static_cast<int>(core::ThemePreferenceFromValue(v.Theme)));
    CBAutoSave.SetItemIndex(v.Timer >= 0 && v.Timer < core::kAutoSaveRows ? v.Timer : -1);
    FillCategoryBoxes();
    ShowCategory();
    NewItemCategoryBox.SetItemIndex(core::ValidCategory(v.NewItemPriority) ? v.NewItemPriority - 1
                                                                           : -1);
}
