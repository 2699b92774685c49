#include "listwindow/ListWindow.h"

#include "winui/Accessible.h"
#include "winui/Theme.h"

#include "core/Error.h"
#include "core/ItemText.h"
#include "core/ListFile.h"
#include "resources/resource.h"
#include "winui/Accessible.h"
#include "winui/Application.h"
#include "winui/DialogControls.h"
#include "winui/Dpi.h"
#include "winui/FileIO.h"

#include <windows.h>

#include <algorithm>

using winui::App;
using winui::MenuItem;
using winui::MenuItemParams;
using winui::ShortCut;

namespace {

constexpr int kToolbarHeight = 30;
const char* const kListFilter = "Tyvo To-do List Files (*.tyl)|*.tyl";
const char* const kListExt = "tyl";
const char* const kDefaultList = "Default.tyl";
const char* const kTextFilter = "Text Files (*.txt)|*.txt";
const char* const kTextExt = "txt";

} // namespace

std::string FileExtension(const std::string& path) {
    auto slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool HasExtension(const std::string& path, std::string_view ext) {
    std::string own = FileExtension(path);
    return own.size() == ext.size() &&
           std::equal(own.begin(), own.end(), ext.begin(), [](char a, char b) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(a) == lower(b);
           });
}

std::string FolderPart(const std::string& path) {
    auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ConflictFileName(const std::string& listFile, const SYSTEMTIME& time, int attempt) {
    std::string folder = FolderPart(listFile);
    std::string name = listFile.substr(folder.size());
    auto dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    std::string copy = attempt > 1 ? core::Format(" (%d)", attempt) : std::string();
    return folder + core::Format("%s (conflict %04u-%02u-%02u %02u%02u)%s.tyl", name.c_str(),
                                 time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
                                 copy.c_str());
}

std::string KeptListFileName(const std::string& folder, const SYSTEMTIME& time, int attempt) {
    std::string copy = attempt > 1 ? core::Format(" (%d)", attempt) : std::string();
    return folder + core::Format("Untitled (kept %04u-%02u-%02u %02u%02u)%s.tyl", time.wYear,
                                 time.wMonth, time.wDay, time.wHour, time.wMinute, copy.c_str());
}

std::string ListWindowTitle(const std::string& currentFile, bool showFilename) {
    if (!showFilename) return "Tyvo To-do List";
    auto slash = currentFile.find_last_of("\\/");
    std::string name = slash == std::string::npos ? currentFile : currentFile.substr(slash + 1);
    auto dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name + "  -  Tyvo To-do List";
}

ListWindow::ListWindow(ListWindowEnv env)
    : History(Tree, *this, Settings.NewItemPriority), env_(std::move(env)), store_(*env_.store) {
    for (auto* dlg : {&OpenListDialog, &SaveListDialog}) {
        dlg->filter = kListFilter;
        dlg->defaultExt = kListExt;
        dlg->hideReadOnly = true;
    }
    SaveListDialog.overwritePrompt = true;
    for (auto* dlg : {&OpenTextDialog, &SaveTextDialog}) {
        dlg->filter = kTextFilter;
        dlg->defaultExt = kTextExt;
        dlg->hideReadOnly = true;
    }
    SaveTextDialog.overwritePrompt = true;
}

ListWindow::~ListWindow() {
    editorHook_.Uninstall();
    hook_.Uninstall();
    // The tree takes a very deep list out of the control in slices; the control's own delete,
    // when the window goes, could run out of stack.
    if (Tree.Handle()) Tree.Clear();
    if (Handle()) ::DestroyWindow(Handle());
}

void ListWindow::Create() {
    winui::FormParams p;
    p.caption = "Tyvo To-do List";
    p.bounds = {50, 50, 350, 450};
    p.icon = ::LoadIconW(App().InstanceHandle(), MAKEINTRESOURCEW(IDI_MAINICON));
    p.keyPreview = true;
    Form::Create(p);
    CreateControls();
    CreateMenus();
    // Made at 96 DPI, then brought to the window's own.
    ApplyDpi(winui::SystemWindowDpi(Handle()));
    SetIcons();
    FormCreate();
    ThemeChanged();
}

void ListWindow::SetListBackColor(core::Color color) {
    listBackColor_ = color & 0xFFFFFF;
    Tree.SetBackColor(winui::ShownBackground(listBackColor_));
}

void ListWindow::OnThemeChanged() {
    Tree.SetBackColor(winui::ShownBackground(listBackColor_));
    // Items without a record are the control's to draw: in the theme's text colour, except in
    // the light theme, where the control's default stays.
    Tree.SetTextColor(winui::CurrentTheme() == core::ThemeKind::Light
                          ? CLR_DEFAULT
                          : winui::ThemeColor(winui::ThemeRole::WindowText));
}

void ListWindow::SetIcons() {
    const int dpi = Dpi();
    ::SendMessageW(Handle(), WM_SETICON, ICON_SMALL,
                   reinterpret_cast<LPARAM>(winui::SmallIcon(IDI_MAINICON, dpi)));
    ::SendMessageW(Handle(), WM_SETICON, ICON_BIG,
                   reinterpret_cast<LPARAM>(winui::LargeIcon(IDI_MAINICON, dpi)));
}

void ListWindow::CreateControls() {
    HWND me = Handle();
    SIZE client = ClientSize();
    Toolbar.Create(me, {{0, 0, client.cx, kToolbarHeight}, true});
    struct ButtonDef {
        winui::ToolButton** slot;
        int bitmap;
        const char* hint;
        void (ListWindow::*command)();
        bool separatorAfter;
    };
    const ButtonDef buttons[] = {
        {&NewItemButton, IDB_NEWBTN, "New Item", &ListWindow::NewItemClick, false},
        {&NewSubItemButton, IDB_NEWSUBBTN, "New Sub-Item", &ListWindow::NewSubItemClick, false},
        {&EditItemButton, IDB_EDITBTN, "Edit Item", &ListWindow::EditItemClick, false},
        {&DeleteItemButton, IDB_DELBTN, "Delete Item", &ListWindow::DeleteItemClick, false},
        {&UndoButton, IDB_UNDOBTN, "Undo", &ListWindow::UndoClick, true},
        {&MoveUpButton, IDB_UPBTN, "Move Item Up", &ListWindow::MoveUpClick, false},
        {&MoveDownButton, IDB_DOWNBTN, "Move Item Down", &ListWindow::MoveDownClick, false},
        {&LevelOutButton, IDB_LEFTBTN, "Move Item Left", &ListWindow::LevelOutClick, false},
        {&LevelInButton, IDB_RIGHTBTN, "Move Item Right", &ListWindow::LevelInClick, true},
        {&PreferencesButton, IDB_OPTIONSBTN, "Preferences", &ListWindow::PreferencesClick, false},
    };
    for (const ButtonDef& b : buttons) {
        winui::ToolButtonParams bp;
        bp.bitmapResource = MAKEINTRESOURCEW(b.bitmap);
        bp.hint = b.hint;
        winui::ToolButton& button = Toolbar.AddButton(bp);
        *b.slot = &button;
        if (b.command) button.OnClick = [this, cmd = b.command] { (this->*cmd)(); };
        if (b.separatorAfter) Toolbar.AddSeparator();
    }

    winui::TreeViewParams tp;
    tp.bounds = {0, kToolbarHeight, client.cx, client.cy - kToolbarHeight};
    tp.indent = 19;
    tp.showSelAlways = true;
    tp.changeDelay = 50;
    Tree.Create(me, tp);
    Tree.SetContextMenu(&ContextMenu);
    Tree.OnDblClick = [this] { TreeDblClick(); };
    Tree.OnEnter = [this] { TreeEnter(); };
    Tree.OnDragOver = [this](core::Node, POINT pt) { return TreeDragOver(pt); };
    // The dragged item is the one that moves, whatever else was selected on the way.
    Tree.OnDragDrop = [this](core::Node dragged, POINT pt) {
        if (dragged && Tree.Selected() != dragged) Tree.Select(dragged);
        TreeDragDrop(pt);
    };
    Tree.OnCustomDraw = [this](winui::ItemDrawArgs& args) { TreeDrawItem(args); };
    Tree.OnChange = [this] { TreeSelectionChange(); };
    // The tree reports the right button once it is clear that no drag begins, before the
    // context menu opens.
    Tree.OnRightClick = [this](POINT pt) { TreeMouseDown(winui::MouseButton::Right, pt.x, pt.y); };
    // Assistive technology reads each item's category by name and its cut mark, which the
    // tree shows only by colour, font and shade.
    Tree.AccessibleName = [] { return std::string("To-do list"); };
    Tree.AccessibleDescription = [this](core::Node n) { return ItemDescription(n); };
    winui::AccessibleInfo toolbar;
    toolbar.role = ROLE_SYSTEM_TOOLBAR;
    toolbar.name = [] { return std::string("Toolbar"); };
    winui::SetAccessible(Toolbar.Handle(), std::move(toolbar));

    // The editor lies over the tree, so it is made after it and kept on top.
    ItemEditor.Create(me, {{0, 0, 100, 21}, false, true, true});
    winui::SetAccessibleName(ItemEditor.Handle(), "Item text");
    ::SetWindowPos(ItemEditor.Handle(), HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    editorHook_.Install(ItemEditor.Handle());

    AutosaveTimer.SetOwner(me);
    AutosaveTimer.OnTimer = [this] { AutosaveTimerTick(); };
    RecoveryTimer.SetOwner(me);
    RecoveryTimer.OnTimer = [this] { RecoveryTimerTick(); };
}

void ListWindow::CreateMenus() {
    using winui::kCtrl;
    using winui::kNoMods;
    using winui::kShift;
    auto cmd = [this](void (ListWindow::*f)()) { return [this, f](MenuItem&) { (this->*f)(); }; };
    auto item = [](MenuItem& menu, const char* caption, std::function<void(MenuItem&)> click = {},
                   ShortCut sc = {}) -> MenuItem* {
        MenuItemParams p;
        p.caption = caption;
        p.onClick = std::move(click);
        p.shortcut = sc;
        return &menu.Add(std::move(p));
    };
    auto named = [](const char* caption) {
        MenuItemParams p;
        p.caption = caption;
        return p;
    };
    auto separator = [&named](MenuItem& menu) { menu.Add(named("-")); };

    MenuItem& file = MenuBar.Add(named("File"));
    NewMenu = item(file, "&New", cmd(&ListWindow::NewClick), {'N', kCtrl});
    OpenMenu = item(file, "&Open...", cmd(&ListWindow::OpenClick), {'O', kCtrl});
    SaveMenu = item(file, "&Save", cmd(&ListWindow::SaveClick), {'S', kCtrl});
    SaveAsMenu = item(file, "Save &As...", cmd(&ListWindow::SaveAsClick), {'A', kCtrl});
    separator(file);
    PrintMenu = item(file, "Print...", cmd(&ListWindow::PrintClick));
    PrintListMenu =
        item(file, "Print List...", cmd(&ListWindow::PrintListClick), {'P', kShift | kCtrl});
    separator(file);
    ExportTextMenu = item(file, "E&xport to Text File...", cmd(&ListWindow::ExportTextClick));
    ImportTextMenu = item(file, "&Import from Text File...", cmd(&ListWindow::ImportTextClick));
    separator(file);
    MinimizeToTrayMenu = item(file, "Minimize to Tray", cmd(&ListWindow::MinimizeToTrayClick));
    ExitMenu = item(file, "Exit Completely", cmd(&ListWindow::ExitClick));

    MenuItem& edit = MenuBar.Add(named("Edit"));
    UndoMenu = item(edit, "Undo", cmd(&ListWindow::UndoClick), {'Z', kCtrl});
    RedoMenu = item(edit, "Redo", cmd(&ListWindow::RedoClick), {'Z', kShift | kCtrl});
    UndoMenu->SetEnabled(false);
    RedoMenu->SetEnabled(false);
    separator(edit);
    FindMenu = item(edit, "Find", cmd(&ListWindow::FindClick), {'F', kCtrl});
    FindNextMenu = item(edit, "Find Next", cmd(&ListWindow::FindNextClick), {VK_F3, kNoMods});
    separator(edit);
    CutItemMenu = item(edit, "Cut Item", cmd(&ListWindow::CutItemClick), {'X', kShift | kCtrl});
    CopyItemMenu = item(edit, "Copy Item", cmd(&ListWindow::CopyItemClick), {'C', kShift | kCtrl});
    PasteItemMenu =
        item(edit, "Paste Item", cmd(&ListWindow::PasteItemClick), {'V', kShift | kCtrl});
    separator(edit);
    CopyAllMenu = item(edit, "Copy all items to Clipboard", cmd(&ListWindow::CopyAllClick));

    MenuItem& items = MenuBar.Add(named("Item"));
    NewItemMenu = item(items, "New Item", cmd(&ListWindow::NewItemClick), {VK_INSERT, kNoMods});
    NewSubItemMenu =
        item(items, "New Sub-item     ", cmd(&ListWindow::NewSubItemClick), {VK_INSERT, kCtrl});
    EditItemMenu = item(items, "Edit Item", cmd(&ListWindow::EditItemClick), {VK_F2, kNoMods});
    DeleteItemMenu =
        item(items, "Delete Item", cmd(&ListWindow::DeleteItemClick), {VK_DELETE, kCtrl});
    DuplicateItemMenu =
        item(items, "Duplicate Item", cmd(&ListWindow::DuplicateItemClick), {'D', kCtrl});
    separator(items);
    MoveUpMenu = item(items, "Move up", cmd(&ListWindow::MoveUpClick), {VK_UP, kCtrl});
    MoveDownMenu = item(items, "Move down", cmd(&ListWindow::MoveDownClick), {VK_DOWN, kCtrl});
    LevelInMenu = item(items, "Level ->", cmd(&ListWindow::LevelInClick), {VK_RIGHT, kCtrl});
    LevelOutMenu = item(items, "Level <-", cmd(&ListWindow::LevelOutClick), {VK_LEFT, kCtrl});
    separator(items);
    ExpandAllMenu = item(items, "Expand All", cmd(&ListWindow::ExpandAllClick));
    CollapseAllMenu = item(items, "Collapse All", cmd(&ListWindow::CollapseAllClick));

    MenuItem& category = MenuBar.Add(named("Category"));
    for (int n = 1; n <= core::kCategoryCount; ++n) {
        MenuItemParams p;
        p.caption = "Category " + std::to_string(n);
        p.tag = n;
        p.radioItem = true;
        p.groupIndex = 1;
        p.shortcut = {static_cast<UINT>('0' + n), kCtrl};
        p.onClick = [this](MenuItem& sender) { CategoryMenuClick(sender); };
        CategoryMenu[n] = &category.Add(std::move(p));
        MenuItemParams q;
        q.caption = "Category " + std::to_string(n);
        q.tag = n;
        q.radioItem = true;
        q.groupIndex = 1;
        q.onClick = [this](MenuItem& sender) { ContextCategoryClick(sender); };
        ContextCategoryMenu[n] = &ContextMenu.Add(std::move(q));
    }

    MenuItem& options = MenuBar.Add(named("Options"));
    {
        MenuItemParams p;
        p.caption = "Show Toolbar";
        p.autoCheck = true;
        p.checked = true;
        p.onClick = cmd(&ListWindow::ShowToolbarClick);
        ShowToolbarMenu = &options.Add(std::move(p));
    }
    {
        MenuItemParams p;
        p.caption = "Show File Name in Title Bar";
        p.checked = true;
        p.onClick = cmd(&ListWindow::ShowFileNameClick);
        ShowFileNameMenu = &options.Add(std::move(p));
    }
    PreferencesMenu =
        item(options, "Preferences...", cmd(&ListWindow::PreferencesClick), {'P', kCtrl});

    MenuItem& help = MenuBar.Add(named("Help"));
    HelpContentsMenu = item(help, "Help File...", cmd(&ListWindow::HelpContentsClick));
    KeyboardShortcutsMenu =
        item(help, "Keyboard Shortcuts...", cmd(&ListWindow::KeyboardShortcutsClick));
    WebSiteMenu = item(help, "Go to Website...", cmd(&ListWindow::WebSiteClick));
    separator(help);
    AboutMenu = item(help, "About...", cmd(&ListWindow::AboutClick));

    SetMenu(&MenuBar);
}

void ListWindow::FormCreate() {
    // 1. Minimizing hides the window: our procedure goes in front of the form's own.
    hook_.Install(Handle());
    // 2. The help file beside the program.
    App().SetHelpFile(env_.programFolder + "tyvotodolist.chm");
    // 3, 4. No cut, copy or redo pending; the history is empty.
    History.InRedo = false;
    CutIndex = -1;
    CopyIndex = -1;
    // 5. Every setting, each applied as soon as it is read.
    core::Settings defaults = core::DefaultSettings(env_.programFolder);
    if (!env_.listFolder.empty()) defaults.CurrentFile = env_.listFolder + kDefaultList;
    // Without a stored size the window is as large as at 100 %, for its scale.
    defaults.Width = Scale(defaults.Width);
    defaults.Height = Scale(defaults.Height);
    bool firstStart = core::ReadSettings(
        store_, defaults, Settings,
        [this](std::string_view name, const core::Settings& s) { ApplySetting(name, s); });
    KeepWithinReach();
    // The text of new items enters the list as a typed text does (a list file cannot carry
    // leading blanks: they read back as levels).
    Settings.NewItemText = core::CleanItemText(Settings.NewItemText);
    // 6. First start: the category table is in place already; the autorun values follow.
    if (firstStart && env_.writeAutoRun) {
        winui::Guard([this] { env_.writeAutoRun(env_.exePath); });
    }
    // 7. The category menus.
    for (int n = 1; n <= core::kCategoryCount; ++n)
        SetPriorityMenuItem(*CategoryMenu[n], n);
    for (int n = 1; n <= core::kCategoryCount; ++n)
        SetPriorityMenuItem(*ContextCategoryMenu[n], n);
    // 8. The command line: a list file to open, or a preferences file to load.
    const std::string& a = env_.argument;
    if (!a.empty()) {
        if (HasExtension(a, ".tyl") && winui::FileExists(a)) CurrentFile = winui::FullPath(a);
        if (HasExtension(a, ".tyf") && winui::FileExists(a)) PendingPrefsFile = true;
    }
    // 9. The list.
    InitialLoad(a);
    // 10.
    UpdateTitle();
    // The caption names the list the question is about. A notice that the last end took down
    // comes first: it tells of the last start's copies.
    TellNoticeNotSeen();
    OfferRecovery();
    TellKeptList();
    // 11, 12. Shortcuts and hints were given with the menus and buttons.
    // 13. Hints stay up eight seconds.
    App().SetHintHidePause(8000);
}

void ListWindow::ApplySetting(std::string_view name, const core::Settings& s) {
    if (name == "FontName" || name == "FontSize") {
        winui::FontSpec font = Tree.GetFont();
        font.name = s.FontName;
        font.size = s.FontSize;
        Tree.SetFont(font);
    } else if (name == "CurrentFile") {
        CurrentFile = s.CurrentFile;
    } else if (name == "Maximized" || name == "Top" || name == "Left" || name == "Width" ||
               name == "Height") {
        SetBounds({s.Left, s.Top, s.Width, s.Height});
        if (name == "Maximized" && s.Maximized) SetMaximized(true);
    } else if (name == "ShowToolBar") {
        ShowToolbarMenu->SetChecked(s.ShowToolBar);
        Toolbar.SetVisible(s.ShowToolBar);
        LayoutControls();
    } else if (name == "ShowFilename") {
        ShowFileNameMenu->SetChecked(s.ShowFilename);
    } else if (name == "OpenDir1") {
        OpenListDialog.initialDir = s.OpenDir1;
    } else if (name == "OpenDir2") {
        OpenTextDialog.initialDir = s.OpenDir2;
    } else if (name == "SaveDir1") {
        SaveListDialog.initialDir = s.SaveDir1;
    } else if (name == "SaveDir2") {
        SaveTextDialog.initialDir = s.SaveDir2;
    } else if (name == "BackColor") {
        SetListBackColor(s.BackColor);
    } else if (name == "Theme") {
        winui::SetThemePreference(core::ThemePreferenceFromValue(s.Theme));
    } else if (name == "Timer") {
        // A negative interval (a hand-edited store) is taken as "never".
        AutosaveTimer.SetInterval(s.Timer > 0 ? static_cast<UINT>(s.Timer) : 0);
        AutosaveTimer.SetEnabled(true);
    }
}

void ListWindow::InitialLoad(const std::string& argument) {
    listFile_ = {CurrentFile};
    if (!winui::FileExists(CurrentFile)) return;
    try {
        ReadList(CurrentFile);
    } catch (const std::exception& e) {
        // A file held by another program at logon, or one caught half written, is most likely
        // whole at the next start: the list keeps its file (stored at the close, tried again at
        // the next start), but no unattended save may write what was read (perhaps nothing) over
        // it. That holds before the error box, whose message loop runs the autosave.
        listFile_.unreadList = core::WriteSnapshot(Tree, Settings.NewItemPriority);
        fileErrorShown_ = true;
        App().ShowException(e);
        fileErrorShown_ = false;
    }
    if (Settings.TopItem >= 0 && Settings.TopItem < Tree.Count())
        Tree.SetTopItem(Tree.NodeAt(Settings.TopItem));
    History.Forget();
    if (!argument.empty()) {
        Show();
        App().BringToFront();
    }
}

void ListWindow::UpdateTitle() {
    SetCaption(ListWindowTitle(CurrentFile, ShowFileNameMenu->Checked()));
}

unsigned ListWindow::HotKeyModifiers() const {
    unsigned mods = 0;
    if (Settings.HotCtrl) mods |= MOD_CONTROL;
    if (Settings.HotShift) mods |= MOD_SHIFT;
    if (Settings.HotAlt) mods |= MOD_ALT;
    return mods;
}

winui::ShortCut HotKeyShortCutOf(int32_t key, bool ctrl, bool shift, bool alt) {
    if (key <= 0 || key > 255) return {};
    unsigned mods = winui::kNoMods;
    if (ctrl) mods |= winui::kCtrl;
    if (shift) mods |= winui::kShift;
    if (alt) mods |= winui::kAlt;
    return {static_cast<UINT>(key), mods};
}

std::string HotKeyInUseText(winui::ShortCut key) {
    return winui::HotKeyText(key) + " is in use by another program";
}

winui::ShortCut ListWindow::HotKeyShortCut() const {
    return HotKeyShortCutOf(Settings.HotVirtKey, Settings.HotCtrl, Settings.HotShift,
                            Settings.HotAlt);
}

void ListWindow::ReleaseGlobalHotKey() {
    if (env_.hotKey) env_.hotKey->Release();
}

bool ListWindow::RegisterGlobalHotKey() {
    return !env_.hotKey || env_.hotKey->Register(HotKeyShortCut());
}

bool ListWindow::TryGlobalHotKey(winui::ShortCut key) {
    return !env_.hotKey || env_.hotKey->Try(key);
}

winui::ShortCut ListWindow::HotKeyRefused() const {
    return env_.hotKey ? env_.hotKey->Refused() : winui::ShortCut{};
}

void ListWindow::PreferencesClick() {
    CommitEdit();
    ReleaseGlobalHotKey();
    if (!PreferencesForm) {
        RegisterGlobalHotKey();
        return;
    }
    if (PreferencesForm->IsVisible()) {
        // Shown from the tray menu already: it comes forward, and registers the hot key again
        // when it closes.
        ::SetForegroundWindow(PreferencesForm->Handle());
        return;
    }
    PreferencesForm->ShowModal();
    RegisterGlobalHotKey();
}

// --- closing ---

void ListWindow::CollectSettings() {
    Settings.FontName = Tree.GetFont().name;
    Settings.FontSize = Tree.GetFont().size;
    winui::Rect b = Bounds();
    Settings.Top = b.top;
    Settings.Left = b.left;
    Settings.Width = b.width;
    Settings.Height = b.height;
    Settings.Maximized = IsMaximized();
    Settings.ShowToolBar = ShowToolbarMenu->Checked();
    Settings.ShowFilename = ShowFileNameMenu->Checked();
    Settings.CurrentFile = CurrentFile;
    Settings.OpenDir1 = FolderPart(OpenListDialog.fileName);
    Settings.OpenDir2 = FolderPart(OpenTextDialog.fileName);
    Settings.SaveDir1 = FolderPart(SaveListDialog.fileName);
    Settings.SaveDir2 = FolderPart(SaveTextDialog.fileName);
    Settings.BackColor = listBackColor_;
    Settings.Timer = static_cast<int32_t>(AutosaveTimer.Interval());
    Settings.TopItem = TopIndex();
    Settings.Theme = static_cast<int32_t>(winui::ThemePreferenceInForce());
}

bool ListWindow::FormCloseQuery(Closing closing) {
    if (Tree.Count() > 0) {
        // Save, except that another version of the file is never written over unasked.
        CommitEdit();
        if (!CurrentFile.empty()) {
            SaveUnattended();
        } else if (closing == Closing::ProgramEnds) {
            KeepUntitledList();
        } else {
            SaveAsClick();
            if (CurrentFile.empty() && closing == Closing::Exit) return false;
        }
    }
    CollectSettings();
    core::WriteSettings(store_, Settings);
    return true;
}

void ListWindow::CloseQuery(bool& canClose) {
    try {
        FormCloseQuery();
    } catch (const std::exception& e) {
        App().ShowException(e);
        canClose = false;
    }
}

void ListWindow::OnClose(winui::CloseAction& action) {
    action = winui::CloseAction::Hide;
}

void ListWindow::ExitClick() {
    CommitEdit();
    if (!FormCloseQuery(Closing::Exit)) return;
    if (env_.terminate)
        env_.terminate();
    else
        App().Terminate();
}

void ListWindow::MinimizeToTrayClick() {
    CommitEdit();
    Hide();
}

void ListWindow::ShowToolbarClick() {
    CommitEdit();
    Toolbar.SetVisible(ShowToolbarMenu->Checked());
    LayoutControls();
}

void ListWindow::ShowFileNameClick() {
    CommitEdit();
    ShowFileNameMenu->SetChecked(!ShowFileNameMenu->Checked());
    UpdateTitle();
}

// --- layout and window procedure ---

void ListWindow::OnSize(int, int) {
    LayoutControls();
}

void ListWindow::LayoutControls() {
    if (!Tree.Handle()) return;
    SIZE c = ClientSize();
    const int toolbarHeight = Scale(kToolbarHeight);
    int top = Toolbar.Visible() ? toolbarHeight : 0;
    Toolbar.SetBounds({0, 0, c.cx, toolbarHeight});
    Tree.SetBounds({0, top, c.cx, c.cy > top ? c.cy - top : 0});
}

void ListWindow::OnDpiChanged(int, int) {
    // The tree's rows have a new height: the same item stays at the top, and an open edit stays
    // over its item.
    const int top = TopIndex();
    LayoutControls();
    if (top >= 0 && top < Tree.Count()) Tree.SetTopItem(Tree.NodeAt(top));
    if (Editing) {
        ItemEditor.SetFont(Tree.GetFont());
        PlaceItemEditor();
    }
    SetIcons();
}

LRESULT ListWindow::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // A message kept for the user comes once the window is on the screen.
    if (msg == WM_SHOWWINDOW && wp && !pendingNotice_.empty())
        ::PostMessageW(Handle(), kNoticeMessage, 0, 0);
    if (msg == kNoticeMessage) {
        winui::Guard([this] { ShowPendingNotice(); });
        return 0;
    }
    // The window passes the focus on to the control the user works in: the open editor, else the
    // tree, so keys reach the list as soon as the window shows.
    if (msg == WM_SETFOCUS && Tree.Handle()) {
        if (Editing && ItemEditor.Visible())
            ItemEditor.SetFocus();
        else
            Tree.SetFocus();
        return 0;
    }
    return Form::WndProc(msg, wp, lp);
}

LRESULT ListWindow::ItemEditorHook(ProcHook& hook, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = hook.Previous(msg, wp, lp);
    if (msg == WM_KILLFOCUS) {
        HWND to = reinterpret_cast<HWND>(wp);
        if (to && ::IsChild(Handle(), to)) winui::Guard([this] { CommitEdit(); });
    }
    return result;
}

LRESULT ListWindow::WindowHook(ProcHook& hook, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SYSCOMMAND && wp == SC_MINIMIZE) {
        Hide();
        return 0;
    }
    return hook.Previous(msg, wp, lp);
}

// --- what the history asks of the window ---

void ListWindow::ClearCutMarks() {
    // Every change to the list takes a snapshot first, which ends the cut: while it is pending the
    // marked items are exactly the subtree at CutIndex.
    if (CutIndex >= 0 && CutIndex < Tree.Count())
        core::SetSubtreeCutMarks(Tree, Tree.NodeAt(CutIndex), false);
    CutIndex = -1;
}

void ListWindow::SetUndoEnabled(bool enabled) {
    UndoMenu->SetEnabled(enabled);
}
void ListWindow::SetRedoEnabled(bool enabled) {
    RedoMenu->SetEnabled(enabled);
}

int ListWindow::TopIndex() {
    return Tree.Count() > 0 ? Tree.IndexOf(Tree.TopItem()) : -1;
}

void ListWindow::MakeVisible(int index) {
    Tree.EnsureVisible(Tree.NodeAt(index));
}

void ListWindow::Repaint() {
    Tree.Invalidate();
}

void ListWindow::UndoClick() {
    // The toolbar's button is never disabled. With nothing left to undo it does what the disabled
    // menu item does: nothing. Undo slot 0 then holds no step of this list (an empty slot, or a
    // state of a list open before), and the autosave would write what it restored over the file.
    CommitEdit();
    if (History.UndoCount <= 0) return;
    History.Undo();
}

void ListWindow::RedoClick() {
    History.Redo();
}
