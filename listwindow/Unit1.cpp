/*
 * The main list window: it builds a toolbar of buttons, the tree, an in-place editor lying over
 * the tree, a timer and the menus, then reads the stored settings and loads the list file named by
 * those settings or by the command line. Create runs these steps in a fixed order, because
 * FormCreate applies settings to controls and menu items that must already exist. On closing,
 * FormCloseQuery saves the list and then the settings; OnClose only hides the window, and only
 * Exit1Click ends the program. The window also answers the undo history through ClearCutMarks,
 * SetUndoEnabled, SetRedoEnabled, TopIndex, MakeVisible and Repaint.
 */
#include "listwindow/Unit1.h"

#include "core/Error.h"
#include "core/ListFile.h"
#include "resources/resource.h"
#include "winui/Application.h"
#include "winui/FileIO.h"

#include <windows.h>

using winui::App;
using winui::MenuItem;
using winui::MenuItemParams;
using winui::ShortCut;

namespace {

// Height in pixels of the toolbar panel; when the toolbar is visible, LayoutControls starts the
// tree this far down.
constexpr int kToolbarHeight = 30;
const char* const kListFilter = "Tyvo To-do List Files (*.tyl)|*.tyl";
const char* const kListExt = "tyl";
const char* const kDefaultList = "Default.tyl";
const char* const kTextFilter = "Text Files (*.txt)|*.txt";
const char* const kTextExt = "txt";

} // namespace

// Looks for a dot only in the last path segment, so "C:\a.b\list" gives "" rather than ".b\list".
// "x.tyl" gives ".tyl", dot included. Callers compare the result case-sensitively, so ".TYL" does
// not match ".tyl".
std::string FileExtension(const std::string& path) {
    auto slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Keeps the trailing separator: "C:\lists\a.tyl" gives "C:\lists\". A bare name, or a dialog whose
// fileName was never set, gives "".
std::string FolderPart(const std::string& path) {
    auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Stays in the list's folder and drops only the last extension of the name, then appends "
// (conflict YYYY-MM-DD HHMM)" with zero-padded fields. An attempt above 1 adds " (n)", so attempt
// 2 ends in " (2).tyl". The result always ends in ".tyl", whatever the original extension was.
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

// For "C:\l\Work.tyl" this gives "Work" followed by two spaces, a dash, two spaces and the fixed
// program title. With an empty file name it gives that separator and title with nothing in front.
std::string ListWindowTitle(const std::string& currentFile, bool showFilename) {
    if (!showFilename) return "Tyvo To-do List";
    auto slash = currentFile.find_last_of("\\/");
    std::string name = slash == std::string::npos ? currentFile : currentFile.substr(slash + 1);
    auto dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name + "  -  Tyvo To-do List";
}

// store_ reads env_.store, so it relies on env_ being declared before it and moved in first. Both
// list dialogs filter for list files and both text dialogs for text files. Only the two save
// dialogs ask before overwriting a file.
TForm1::TForm1(ListWindowEnv env)
    : History(TV, *this, Settings.NewItemPriority), env_(std::move(env)), store_(*env_.store) {
    for (auto* dlg : {&OpenDialog1, &SaveDialog1}) {
        dlg->filter = kListFilter;
        dlg->defaultExt = kListExt;
        dlg->hideReadOnly = true;
    }
    SaveDialog1.overwritePrompt = true;
    for (auto* dlg : {&OpenDialog2, &SaveDialog2}) {
        dlg->filter = kTextFilter;
        dlg->defaultExt = kTextExt;
        dlg->hideReadOnly = true;
    }
    SaveDialog2.overwritePrompt = true;
}

// The hooks are removed first because their procedures call back into this object (Edit1Exit,
// Hide) and must not run while it is being torn down.
TForm1::~TForm1() {
    editorHook_.Uninstall();
    hook_.Uninstall();
    // The tree takes a very deep list out of the control in slices; the control's own delete,
    // when the window goes, could run out of stack.
    if (TV.Handle()) TV.Clear();
    if (Handle()) ::DestroyWindow(Handle());
}

// The form window must exist first, because its handle parents every control. FormCreate comes
// last because applying settings touches the tree, the toolbar and the menu items.
void TForm1::Create() {
    winui::FormParams p;
    p.caption = "Tyvo To-do List";
    p.bounds = {50, 50, 350, 450};
    p.icon = ::LoadIconA(App().InstanceHandle(), MAKEINTRESOURCEA(IDI_MAINICON));
    p.keyPreview = true;
    Form::Create(p);
    CreateControls();
    CreateMenus();
    FormCreate();
}

// The toolbar panel spans the client width at the top. Each button is built from the table below,
// and its pointer is written into the member named by slot, so other code can reach it.
void TForm1::CreateControls() {
    HWND me = Handle();
    SIZE client = ClientSize();
    Panel1.Create(me, {{0, 0, client.cx, kToolbarHeight}, true});
    struct ButtonDef {
        winui::ToolButton** slot;
        int bitmap;
        const char* hint;
        void (TForm1::*command)();
        bool separatorAfter;
    };
    const ButtonDef buttons[] = {
        {&NewBtn, IDB_NEWBTN, "New Item", &TForm1::NewBtnClick, false},
        {&NewSubBtn, IDB_NEWSUBBTN, "New Sub-Item", &TForm1::NewSubBtnClick, false},
        {&EditBtn, IDB_EDITBTN, "Edit Item", &TForm1::EditBtnClick, false},
        {&DelBtn, IDB_DELBTN, "Delete Item", &TForm1::DelBtnClick, false},
        {&UndoBtn, IDB_UNDOBTN, "Undo", &TForm1::UndoBtnClick, true},
        {&UpBtn, IDB_UPBTN, "Move Item Up", &TForm1::UpBtnClick, false},
        {&DownBtn, IDB_DOWNBTN, "Move Item Down", &TForm1::DownBtnClick, false},
        {&LeftBtn, IDB_LEFTBTN, "Move Item Left", &TForm1::LeftBtnClick, false},
        {&RightBtn, IDB_RIGHTBTN, "Move Item Right", &TForm1::RightBtnClick, true},
        {&OptionsBtn, IDB_OPTIONSBTN, "Preferences", &TForm1::Options1Click, false},
    };
    for (const ButtonDef& b : buttons) {
        winui::ToolButtonParams bp;
        bp.bitmapResource = MAKEINTRESOURCEA(b.bitmap);
        bp.hint = b.hint;
        winui::ToolButton& button = Panel1.AddButton(bp);
        *b.slot = &button;
        // A separator follows Undo and Move Item Right, which splits the toolbar into three
        // groups.
        if (b.command) button.OnClick = [this, cmd = b.command] { (this->*cmd)(); };
        if (b.separatorAfter) Panel1.AddSeparator();
    }

    winui::TreeViewParams tp;
    // The tree fills the client area below the toolbar. LayoutControls later corrects this when
    // the toolbar is hidden.
    tp.bounds = {0, kToolbarHeight, client.cx, client.cy - kToolbarHeight};
    tp.indent = 19;
    tp.showSelAlways = true;
    tp.changeDelay = 50;
    TV.Create(me, tp);
    TV.SetContextMenu(&PopupMenu1);
    TV.OnDblClick = [this] { TVDblClick(); };
    TV.OnEnter = [this] { TVEnter(); };
    TV.OnDragOver = [this](core::Node, POINT pt) { return TVDragOver(pt); };
    TV.OnDragDrop = [this](core::Node, POINT pt) { TVDragDrop(pt); };
    TV.OnCustomDraw = [this](winui::ItemDrawArgs& args) { TVAdvancedCustomDrawItem(args); };
    TV.OnChange = [this] { TVChange(); };
    // The tree reports the right button once it is clear that no drag begins, before the
    // context menu opens.
    TV.OnRightClick = [this](POINT pt) { TVMouseDown(winui::MouseButton::Right, pt.x, pt.y); };

    // The editor lies over the tree, so it is made after it and kept on top.
    Edit1.Create(me, {{0, 0, 100, 21}, false, true, true});
    ::SetWindowPos(Edit1.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Moving the focus from the editor to another control of this window commits the edit (see
    // Edit1Hook).
    editorHook_.Install(Edit1.Handle());

    Timer1.SetOwner(me);
    Timer1.OnTimer = [this] { Timer1Timer(); };
}

void TForm1::CreateMenus() {
    using winui::kCtrl;
    using winui::kNoMods;
    using winui::kShift;
    // Turns a member function into a menu click handler that ignores the sending item.
    auto cmd = [this](void (TForm1::*f)()) { return [this, f](MenuItem&) { (this->*f)(); }; };
    // Returns a pointer to the added item; the members such as New1 keep these pointers.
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
    // A caption of "-" makes a separator.
    auto separator = [&named](MenuItem& menu) { menu.Add(named("-")); };

    MenuItem& file = MainMenu1.Add(named("File"));
    New1 = item(file, "&New", cmd(&TForm1::New1Click), {'N', kCtrl});
    Open1 = item(file, "&Open...", cmd(&TForm1::Open1Click), {'O', kCtrl});
    Save1 = item(file, "&Save", cmd(&TForm1::Save1Click), {'S', kCtrl});
    SaveAs1 = item(file, "Save &As...", cmd(&TForm1::SaveAs1Click), {'A', kCtrl});
    separator(file);
    PrintSetup1 = item(file, "Print...", cmd(&TForm1::PrintSetup1Click));
    separator(file);
    Exportastext1 = item(file, "E&xport to Text File...", cmd(&TForm1::Exportastext1Click));
    ImportfromTextFile1 =
        item(file, "&Import from Text File...", cmd(&TForm1::ImportfromTextFile1Click));
    separator(file);
    MinimizetoTray1 = item(file, "Minimize to Tray", cmd(&TForm1::MinimizetoTray1Click));
    Exit1 = item(file, "Exit Completely", cmd(&TForm1::Exit1Click));

    MenuItem& edit = MainMenu1.Add(named("Edit"));
    // Undo and Redo start disabled; the history turns them on through SetUndoEnabled and
    // SetRedoEnabled.
    Undo1 = item(edit, "Undo", cmd(&TForm1::UndoBtnClick), {'Z', kCtrl});
    Redo1 = item(edit, "Redo", cmd(&TForm1::Redo1Click), {'Z', kShift | kCtrl});
    Undo1->SetEnabled(false);
    Redo1->SetEnabled(false);
    separator(edit);
    Find1 = item(edit, "Find", cmd(&TForm1::Find1Click), {'F', kCtrl});
    FindNext1 = item(edit, "Find Next", cmd(&TForm1::FindNext1Click), {VK_F3, kNoMods});
    separator(edit);
    Cut1 = item(edit, "Cut Item", cmd(&TForm1::Cut1Click), {'X', kShift | kCtrl});
    Copy1 = item(edit, "Copy Item", cmd(&TForm1::Copy1Click), {'C', kShift | kCtrl});
    Paste1 = item(edit, "Paste Item", cmd(&TForm1::Paste1Click), {'V', kShift | kCtrl});
    separator(edit);
    CopytoClipboard1 =
        item(edit, "Copy all items to Clipboard", cmd(&TForm1::CopytoClipboard1Click));

    MenuItem& items = MainMenu1.Add(named("Item"));
    NewItem1 = item(items, "New Item", cmd(&TForm1::NewBtnClick), {VK_INSERT, kNoMods});
    NewSubItem1 =
        item(items, "New Sub-item     ", cmd(&TForm1::NewSubBtnClick), {VK_INSERT, kCtrl});
    EditItem1 = item(items, "Edit Item", cmd(&TForm1::EditBtnClick), {VK_F2, kNoMods});
    DeleteItem1 = item(items, "Delete Item", cmd(&TForm1::DelBtnClick), {VK_DELETE, kCtrl});
    DuplicateItem1 = item(items, "Duplicate Item", cmd(&TForm1::DuplicateItem1Click), {'D', kCtrl});
    separator(items);
    Moveup1 = item(items, "Move up", cmd(&TForm1::UpBtnClick), {VK_UP, kCtrl});
    MoveDown1 = item(items, "Move down", cmd(&TForm1::DownBtnClick), {VK_DOWN, kCtrl});
    Level1 = item(items, "Level ->", cmd(&TForm1::RightBtnClick), {VK_RIGHT, kCtrl});
    Level2 = item(items, "Level <-", cmd(&TForm1::LeftBtnClick), {VK_LEFT, kCtrl});
    separator(items);
    ExpandAll1 = item(items, "Expand All", cmd(&TForm1::Button9Click));
    CollapseAll1 = item(items, "Collapse All", cmd(&TForm1::Button10Click));

    MenuItem& category = MainMenu1.Add(named("Category"));
    // Categories are numbered from 1, so Priority and PopPriority are indexed from 1 as well. The
    // shortcut is Ctrl plus the digit '0' + n, so category 1 takes Ctrl+1. Each category gets a
    // main-menu entry and a popup entry that share the tag n and radio group 1. Only the main
    // entry carries the shortcut.
    for (int n = 1; n <= core::kCategoryCount; ++n) {
        MenuItemParams p;
        p.caption = "Category " + std::to_string(n);
        p.tag = n;
        p.radioItem = true;
        p.groupIndex = 1;
        p.shortcut = {static_cast<UINT>('0' + n), kCtrl};
        p.onClick = [this](MenuItem& sender) { Priority11Click(sender); };
        Priority[n] = &category.Add(std::move(p));
        MenuItemParams q;
        q.caption = "Category " + std::to_string(n);
        q.tag = n;
        q.radioItem = true;
        q.groupIndex = 1;
        q.onClick = [this](MenuItem& sender) { PopPriority11Click(sender); };
        PopPriority[n] = &PopupMenu1.Add(std::move(q));
    }

    MenuItem& options = MainMenu1.Add(named("Options"));
    {
        MenuItemParams p;
        p.caption = "Show Toolbar";
        // autoCheck flips the check before ShowToolbar1Click reads it. The file-name item below
        // lacks it, so ShowFilename1Click flips its own check.
        p.autoCheck = true;
        p.checked = true;
        p.onClick = cmd(&TForm1::ShowToolbar1Click);
        ShowToolbar1 = &options.Add(std::move(p));
    }
    {
        MenuItemParams p;
        p.caption = "Show File Name in Title Bar";
        p.checked = true;
        p.onClick = cmd(&TForm1::ShowFilename1Click);
        ShowFilename1 = &options.Add(std::move(p));
    }
    Options2 = item(options, "Preferences...", cmd(&TForm1::Options1Click), {'P', kCtrl});

    MenuItem& help = MainMenu1.Add(named("Help"));
    Documentation1 = item(help, "Help File...", cmd(&TForm1::Documentation1Click));
    keyboardShortcuts1 = item(help, "Keyboard Shortcuts...", cmd(&TForm1::keyboardShortcuts1Click));
    Website1 = item(help, "Go to Website...", cmd(&TForm1::Website1Click));
    separator(help);
    About1 = item(help, "About...", cmd(&TForm1::About1Click));

    SetMenu(&MainMenu1);
}

void TForm1::FormCreate() {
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
    // When a list folder is given, the default list is Default.tyl inside it; otherwise the
    // default comes from DefaultSettings.
    if (!env_.listFolder.empty()) defaults.CurrentFile = env_.listFolder + kDefaultList;
    // The callback applies each setting as soon as it is read. The return value reports a first
    // start.
    bool firstStart = core::ReadSettings(
        store_, defaults, Settings,
        [this](std::string_view name, const core::Settings& s) { ApplySetting(name, s); });
    KeepWithinReach();
    // 6. First start: the category table is in place already; the autorun values follow.
    if (firstStart && env_.writeAutoRun) {
        // The autorun values are written once, with the program's path, only on a first start and
        // only when a writer was supplied.
        winui::Guard([this] { env_.writeAutoRun(env_.exePath); });
    }
    // 7. The category menus.
    for (int n = 1; n <= core::kCategoryCount; ++n)
        SetPriorityMenuItem(*Priority[n], n);
    for (int n = 1; n <= core::kCategoryCount; ++n)
        SetPriorityMenuItem(*PopPriority[n], n);
    // 8. The command line: a list file to open, or a preferences file to load.
    const std::string& a = env_.argument;
    // An existing ".tyl" argument becomes the current file as a full path. GetFullPathNameA
    // returns 0 on failure, or the size it needs when the buffer is too small, and either case
    // keeps the argument as given. An existing ".tyf" argument only sets PendingPrefsFile.
    if (!a.empty()) {
        std::string ext = FileExtension(a);
        if (ext == ".tyl" && winui::FileExists(a)) {
            char full[MAX_PATH * 2] = {};
            DWORD n = ::GetFullPathNameA(a.c_str(), sizeof full, full, nullptr);
            CurrentFile = n > 0 && n < sizeof full ? std::string(full, n) : a;
        }
        if (ext == ".tyf" && winui::FileExists(a)) PendingPrefsFile = true;
    }
    // 9. The list.
    InitialLoad(a);
    // 10.
    UpdateTitle();
    // 11, 12. Shortcuts and hints were given with the menus and buttons.
    // 13. Hints stay up eight seconds.
    App().SetHintHidePause(8000);
}

// Position names each set the whole bounds from s, so every arrival applies the values read so far
// together with the defaults. Maximized maximizes the window only when it is true. The two font
// names both rebuild the font from the current one, so their order does not matter.
void TForm1::ApplySetting(std::string_view name, const core::Settings& s) {
    if (name == "FontName" || name == "FontSize") {
        winui::FontSpec font = TV.GetFont();
        font.name = s.FontName;
        font.size = s.FontSize;
        TV.SetFont(font);
    } else if (name == "CurrentFile") {
        CurrentFile = s.CurrentFile;
    } else if (name == "Maximized" || name == "Top" || name == "Left" || name == "Width" ||
               name == "Height") {
        SetBounds({s.Left, s.Top, s.Width, s.Height});
        if (name == "Maximized" && s.Maximized) SetMaximized(true);
    } else if (name == "ShowToolBar") {
        ShowToolbar1->SetChecked(s.ShowToolBar);
        Panel1.SetVisible(s.ShowToolBar);
        LayoutControls();
    } else if (name == "ShowFilename") {
        ShowFilename1->SetChecked(s.ShowFilename);
    } else if (name == "OpenDir1") {
        OpenDialog1.initialDir = s.OpenDir1;
    } else if (name == "OpenDir2") {
        OpenDialog2.initialDir = s.OpenDir2;
    } else if (name == "SaveDir1") {
        SaveDialog1.initialDir = s.SaveDir1;
    } else if (name == "SaveDir2") {
        SaveDialog2.initialDir = s.SaveDir2;
    } else if (name == "BackColor") {
        // Only the low 24 bits are kept, which drops any high byte of the stored colour.
        TV.SetBackColor(static_cast<COLORREF>(s.BackColor) & 0xFFFFFF);
    } else if (name == "Timer") {
        // A negative interval (a hand-edited store) is taken as "never".
        Timer1.SetInterval(s.Timer > 0 ? static_cast<UINT>(s.Timer) : 0);
        // The timer is enabled even when the interval is 0.
        Timer1.SetEnabled(true);
    }
}

// A missing file returns straight away: the top item is not restored, the history is not reset and
// the window is not shown. listFile_ still names the file.
void TForm1::InitialLoad(const std::string& argument) {
    listFile_ = {CurrentFile};
    if (!winui::FileExists(CurrentFile)) return;
    try {
        ReadList(CurrentFile);
    } catch (const std::exception& e) {
        // A file held by another program at logon, or one caught half written, is most likely
        // whole at the next start: the list keeps its file (stored at the close, tried again at
        // the next start), but no unattended save may write what was read (perhaps nothing) over
        // it. That holds before the error box, whose message loop runs the autosave.
        listFile_.unreadList = core::WriteSnapshot(TV, Settings.NewItemPriority);
        // The flag is raised only while the error box is open.
        fileErrorShown_ = true;
        App().ShowException(e);
        fileErrorShown_ = false;
    }
    // The stored top item is restored only when it lies within the loaded list.
    if (Settings.TopItem >= 0 && Settings.TopItem < TV.Count())
        TV.SetTopItem(TV.NodeAt(Settings.TopItem));
    // The history starts after the load, so the load itself cannot be undone.
    History.ResetHistory();
    // Started with a file, the window shows and comes to the front at once.
    if (!argument.empty()) {
        Show();
        App().BringToFront();
    }
}

void TForm1::UpdateTitle() {
    SetCaption(ListWindowTitle(CurrentFile, ShowFilename1->Checked()));
}

// Turns the three stored flags into RegisterHotKey bits; Ctrl with Alt gives MOD_CONTROL |
// MOD_ALT.
unsigned TForm1::HotKeyModifiers() const {
    unsigned mods = 0;
    if (Settings.HotCtrl) mods |= MOD_CONTROL;
    if (Settings.HotShift) mods |= MOD_SHIFT;
    if (Settings.HotAlt) mods |= MOD_ALT;
    return mods;
}

// Both hot-key calls do nothing when no hot-key window was supplied.
void TForm1::ReleaseGlobalHotKey() {
    if (env_.hotKeyWindow) ::UnregisterHotKey(env_.hotKeyWindow, kHotKeyId);
}

void TForm1::RegisterGlobalHotKey() {
    if (env_.hotKeyWindow)
        ::RegisterHotKey(env_.hotKeyWindow, kHotKeyId, HotKeyModifiers(),
                         static_cast<UINT>(Settings.HotVirtKey));
}

// The hot key is released before the dialog opens and registered again after it closes, so it is
// registered with whatever keys the dialog leaves. Without a dialog it is registered again at
// once. When the dialog is already visible, this returns and leaves the key released.
void TForm1::Options1Click() {
    Edit1Exit();
    ReleaseGlobalHotKey();
    if (!Form2) {
        RegisterGlobalHotKey();
        return;
    }
    if (Form2->IsVisible()) {
        // Shown from the tray menu already: it comes forward, and registers the hot key again
        // when it closes.
        ::SetForegroundWindow(Form2->Handle());
        return;
    }
    Form2->ShowModal();
    RegisterGlobalHotKey();
}

// --- closing ---

void TForm1::CollectSettings() {
    // The reverse of ApplySetting: window state is copied back into Settings. Each dialog's folder
    // is taken from the last file chosen in it, and the top item is -1 when the list is empty.
    Settings.FontName = TV.GetFont().name;
    Settings.FontSize = TV.GetFont().size;
    winui::Rect b = Bounds();
    Settings.Top = b.top;
    Settings.Left = b.left;
    Settings.Width = b.width;
    Settings.Height = b.height;
    Settings.Maximized = IsMaximized();
    Settings.ShowToolBar = ShowToolbar1->Checked();
    Settings.ShowFilename = ShowFilename1->Checked();
    Settings.CurrentFile = CurrentFile;
    Settings.OpenDir1 = FolderPart(OpenDialog1.fileName);
    Settings.OpenDir2 = FolderPart(OpenDialog2.fileName);
    Settings.SaveDir1 = FolderPart(SaveDialog1.fileName);
    Settings.SaveDir2 = FolderPart(SaveDialog2.fileName);
    Settings.BackColor = static_cast<core::Color>(TV.BackColor());
    Settings.Timer = static_cast<int32_t>(Timer1.Interval());
    Settings.TopItem = TopIndex();
}

// An empty list saves nothing, and only the settings are written. An untitled list goes through
// Save As, and the settings are written even if that dialog is cancelled. Exceptions are passed to
// the caller.
void TForm1::FormCloseQuery() {
    if (TV.Count() > 0) {
        // Save, except that another version of the file is never written over unasked.
        Edit1Exit();
        if (CurrentFile.empty())
            SaveAs1Click();
        else
            SaveUnattended();
    }
    CollectSettings();
    core::WriteSettings(store_, Settings);
}

// A failed save or settings write shows the error and keeps the window open.
void TForm1::CloseQuery(bool& canClose) {
    try {
        FormCloseQuery();
    } catch (const std::exception& e) {
        App().ShowException(e);
        canClose = false;
    }
}

// Closing only hides the window; Exit1Click is the way to end the program.
void TForm1::OnClose(winui::CloseAction& action) {
    action = winui::CloseAction::Hide;
}

// When FormCloseQuery throws, the program is not terminated.
void TForm1::Exit1Click() {
    Edit1Exit();
    FormCloseQuery();
    if (env_.terminate)
        env_.terminate();
    else
        App().Terminate();
}

void TForm1::MinimizetoTray1Click() {
    Edit1Exit();
    Hide();
}

void TForm1::ShowToolbar1Click() {
    Edit1Exit();
    Panel1.SetVisible(ShowToolbar1->Checked());
    LayoutControls();
}

void TForm1::ShowFilename1Click() {
    Edit1Exit();
    ShowFilename1->SetChecked(!ShowFilename1->Checked());
    UpdateTitle();
}

// --- layout and window procedure ---

void TForm1::OnSize(int, int) {
    LayoutControls();
}

// The tree is missing while the form itself is being created, and size messages can arrive then.
// The panel keeps its bounds even when hidden. A client height of 400 with the toolbar shown puts
// the tree at y 30 with height 370, and heights below the top clamp to 0.
void TForm1::LayoutControls() {
    if (!TV.Handle()) return;
    SIZE c = ClientSize();
    int top = Panel1.Visible() ? kToolbarHeight : 0;
    Panel1.SetBounds({0, 0, c.cx, kToolbarHeight});
    TV.SetBounds({0, top, c.cx, c.cy > top ? c.cy - top : 0});
}

// WM_SHOWWINDOW arrives before the window is visible, so the notice is posted and shown only once
// that message has been handled.
LRESULT TForm1::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // A message kept for the user comes once the window is on the screen.
    if (msg == WM_SHOWWINDOW && wp && !pendingNotice_.empty())
        ::PostMessageA(Handle(), kNoticeMessage, 0, 0);
    if (msg == kNoticeMessage) {
        winui::Guard([this] { ShowPendingNotice(); });
        return 0;
    }
    // The window passes the focus on to the control the user works in: the open editor, else the
    // tree, so keys reach the list as soon as the window shows.
    if (msg == WM_SETFOCUS && TV.Handle()) {
        if (Editing && Edit1.Visible())
            Edit1.SetFocus();
        else
            TV.SetFocus();
        return 0;
    }
    return Form::WndProc(msg, wp, lp);
}

// The editor's own procedure runs first. The edit is committed only when the focus goes to a
// window inside this one; focus going to another program, or to no window (a null wp), leaves the
// editor open.
LRESULT TForm1::Edit1Hook(ProcHook& hook, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = hook.Previous(msg, wp, lp);
    if (msg == WM_KILLFOCUS) {
        HWND to = reinterpret_cast<HWND>(wp);
        if (to && ::IsChild(Handle(), to)) winui::Guard([this] { Edit1Exit(); });
    }
    return result;
}

// Runs ahead of the form's procedure, so minimizing hides the window instead of reaching the
// default handling.
LRESULT TForm1::WindowHook(ProcHook& hook, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SYSCOMMAND && wp == SC_MINIMIZE) {
        Hide();
        return 0;
    }
    return hook.Previous(msg, wp, lp);
}

// --- what the history asks of the window ---

void TForm1::ClearCutMarks() {
    // Every change to the list takes a snapshot first, which ends the cut: while it is pending the
    // marked items are exactly the subtree at CutIndex.
    if (CutIndex >= 0 && CutIndex < TV.Count())
        core::SetSubtreeCutMarks(TV, TV.NodeAt(CutIndex), false);
    // CutIndex is reset even when it was out of range and no marks were cleared.
    CutIndex = -1;
}

void TForm1::SetUndoEnabled(bool enabled) {
    Undo1->SetEnabled(enabled);
}
void TForm1::SetRedoEnabled(bool enabled) {
    Redo1->SetEnabled(enabled);
}

// Gives -1 for an empty list, which CollectSettings stores as the top item.
int TForm1::TopIndex() {
    return TV.Count() > 0 ? TV.IndexOf(TV.TopItem()) : -1;
}

// No range check is made here; the history passes the index.
void TForm1::MakeVisible(int index) {
    TV.EnsureVisible(TV.NodeAt(index));
}

void TForm1::Repaint() {
    TV.Invalidate();
}

void TForm1::UndoBtnClick() {
    History.Undo();
}

void TForm1::Redo1Click() {
    History.Redo();
}
