// ListWindow: the list window. A tree view of the list under a toolbar, with the main menu and the
// context menu; its commands live in files by group (file commands, editing, keyboard, ...).
#pragma once

#include "core/History.h"
#include "core/Moving.h"
#include "core/Recovery.h"
#include "core/Settings.h"
#include "core/SettingsStore.h"
#include "winui/Control.h"
#include "winui/Dialogs.h"
#include "winui/FileIO.h"
#include "winui/Form.h"
#include "winui/GlobalHotKey.h"
#include "winui/Menu.h"
#include "winui/Printing.h"
#include "winui/Timer.h"
#include "winui/TreeView.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class AboutBox;
namespace winui {
class PrintProgress;
}

// What the list window gets from the program that makes it.
struct ListWindowEnv {
    core::SettingsStore* store = nullptr; // the settings (the registry in the program)
    std::string programFolder;            // ends with a path separator
    // Where the default list "Default.tyl" lives, ending with a path separator; empty: the
    // program's folder.
    std::string listFolder;
    std::string exePath;  // the program file, for the autorun values
    std::string argument; // the first command-line argument, or empty
    // Writes both autorun values (the registry's Run keys in the program).
    std::function<void(const std::string& exePath)> writeAutoRun;
    // Ends the program ("Exit Completely", after the close query).
    std::function<void()> terminate;
    // The global hot key, on the hidden main form's window; none: no hot key.
    winui::GlobalHotKey* hotKey = nullptr;
    // Where the recovery copies of the list go, ending with a path separator; empty: none are
    // written or offered.
    std::string recoveryFolder;
    // A steady count of milliseconds for the recovery copy's timing; none: the system's.
    std::function<uint64_t()> clock;
};

// The identifier of the global hot key on its window.
inline constexpr int kHotKeyId = 1;

class ListWindow : public winui::Form, private core::HistoryView {
public:
    explicit ListWindow(ListWindowEnv env);
    ~ListWindow() override;

    // Makes the window and its controls and runs the creation steps (FormCreate). Hidden unless
    // the command line named a list file that was loaded.
    void Create();

    // --- controls ---
    winui::TreeView Tree;
    winui::Panel Toolbar;
    winui::ToolButton *NewItemButton = nullptr, *NewSubItemButton = nullptr,
                      *EditItemButton = nullptr, *DeleteItemButton = nullptr, *UndoButton = nullptr,
                      *MoveUpButton = nullptr, *MoveDownButton = nullptr, *LevelOutButton = nullptr,
                      *LevelInButton = nullptr, *PreferencesButton = nullptr;
    winui::Edit ItemEditor;
    winui::FileDialogOptions OpenListDialog, SaveListDialog, OpenTextDialog, SaveTextDialog;
    winui::Timer AutosaveTimer;
    winui::MainMenu MenuBar;
    winui::PopupMenu ContextMenu;

    // Menu items (the ones the commands and tests refer to).
    winui::MenuItem *NewMenu = nullptr, *OpenMenu = nullptr, *SaveMenu = nullptr,
                    *SaveAsMenu = nullptr, *PrintMenu = nullptr, *PrintListMenu = nullptr,
                    *ExportTextMenu = nullptr, *ImportTextMenu = nullptr,
                    *MinimizeToTrayMenu = nullptr, *ExitMenu = nullptr;
    winui::MenuItem *UndoMenu = nullptr, *RedoMenu = nullptr, *FindMenu = nullptr,
                    *FindNextMenu = nullptr, *CutItemMenu = nullptr, *CopyItemMenu = nullptr,
                    *PasteItemMenu = nullptr, *CopyAllMenu = nullptr;
    winui::MenuItem *NewItemMenu = nullptr, *NewSubItemMenu = nullptr, *EditItemMenu = nullptr,
                    *DeleteItemMenu = nullptr, *DuplicateItemMenu = nullptr, *MoveUpMenu = nullptr,
                    *MoveDownMenu = nullptr, *LevelInMenu = nullptr, *LevelOutMenu = nullptr,
                    *ExpandAllMenu = nullptr, *CollapseAllMenu = nullptr;
    std::array<winui::MenuItem*, 10> CategoryMenu{}; // the Category menu's nine items, at 1 .. 9
    std::array<winui::MenuItem*, 10> ContextCategoryMenu{}; // the context menu's nine, at 1 .. 9
    winui::MenuItem *ShowToolbarMenu = nullptr, *ShowFileNameMenu = nullptr,
                    *PreferencesMenu = nullptr;
    winui::MenuItem *HelpContentsMenu = nullptr, *KeyboardShortcutsMenu = nullptr,
                    *WebSiteMenu = nullptr, *AboutMenu = nullptr;

    // --- state ---
    core::Settings Settings; // every stored value; Categories, NewItemPriority, ... live here
    // The list's background colour as stored (Settings.BackColor at every close); the tree shows
    // it in the theme in force (winui::ShownBackground).
    core::Color ListBackColor() const { return listBackColor_; }
    void SetListBackColor(core::Color color);
    core::History History;   // the undo and redo snapshots
    std::string CurrentFile; // the list's file; empty when the list has none
    bool PendingPrefsFile = false;
    bool Editing = false;     // the in-place editor is open
    int EditIndex = 0;        // absolute index of the item being edited
    bool JustCreated = false; // New Item made the snapshot the following edit would take
    // The item clipboard: the cut item's absolute index, or -1; a copy's index (only its sign
    // counts), text and category.
    int CutIndex = -1;
    int CopyIndex = -1;
    std::string CopyText;
    int CopyCategory = 0;

    // The preferences dialog, shown by the Options command. Not owned.
    winui::Form* PreferencesForm = nullptr;

    const std::string& Argument() const { return env_.argument; }
    const std::string& ExePath() const { return env_.exePath; }

    // --- lifecycle ---
    void UpdateTitle();
    unsigned HotKeyModifiers() const;
    // The list window's HotCtrl, HotShift, HotAlt and HotVirtKey as a key; a code above 255 is
    // no key.
    winui::ShortCut HotKeyShortCut() const;
    // The global hot key on the hidden main form's window: released, or registered with
    // HotKeyShortCut(). A refusal is kept by the hot key (HotKeyRefused) and shown in the tray
    // icon's tip; Register returns false then.
    void ReleaseGlobalHotKey();
    bool RegisterGlobalHotKey();
    // Whether the key can be registered now (asked without keeping it).
    bool TryGlobalHotKey(winui::ShortCut key);
    // The key the system refused at the last registration; empty when it took it.
    winui::ShortCut HotKeyRefused() const;
    // The Options command: the preferences dialog, modally, with the hot key released meanwhile.
    void PreferencesClick();
    // Why the list window's close query runs: the window closes (it hides, the program runs on,
    // so a cancelled Save As loses nothing); "Exit Completely" (a cancelled Save As means "do not
    // exit"); or the program ends whatever the user does (a close request, the end of the
    // session): an untitled list is then kept beside the default list without asking.
    enum class Closing { Window, Exit, ProgramEnds };
    // Saves a non-empty list and writes every setting. False when the user cancelled the Save As
    // of "Exit Completely": nothing was written and the program must go on. Throws when saving
    // fails (the close and the settings are then not done).
    bool FormCloseQuery(Closing closing = Closing::Window);
    void ExitClick();
    void MinimizeToTrayClick();
    void ShowToolbarClick();
    void ShowFileNameClick();

    // --- file commands ---
    void NewClick();
    void OpenClick();
    void SaveClick();
    void SaveAsClick();
    void AutosaveTimerTick();

    // --- history ---
    void UndoClick();
    void RedoClick();

    // --- editing ---
    void NewItemClick();
    void NewSubItemClick();
    void EditItemClick();
    void DeleteItemClick();
    void DuplicateItemClick();
    void TreeDblClick();
    void CommitEdit();
    // The open editor over its item's text, as the tree shows it now.
    void PlaceItemEditor();
    void TreeEnter();
    // Escape and Enter while an edit is open: the old text stays, or the typed text goes in;
    // either way the tree gets the focus back.
    void CancelEdit();
    void CommitEditByEnter();

    // --- moving ---
    void MoveUpClick();
    void MoveDownClick();
    void LevelInClick();     // one level in
    void LevelOutClick();    // one level out
    void ExpandAllClick();   // Expand All
    void CollapseAllClick(); // Collapse All
    // During a drag: every point is accepted; the feedback shows where a drop lands.
    winui::DragFeedback TreeDragOver(POINT clientPoint);
    void TreeDragDrop(POINT clientPoint);

    // --- item clipboard ---
    void CutItemClick();
    void CopyItemClick();
    void PasteItemClick();
    // Escape with no edit open: ends a pending cut or copy. False when neither was pending.
    bool CancelCutOrCopy();

    // --- categories ---
    void SetPriorityMenuItem(winui::MenuItem& item, int n);
    // The nine main menu items (sender's tag is the category); also Ctrl+1..9, Ctrl+keypad 1..9.
    void CategoryMenuClick(winui::MenuItem& sender);
    void ContextCategoryClick(winui::MenuItem& sender); // the nine context menu items
    void TreeSelectionChange();                         // the selection changed (after the delay)
    void TreeMouseDown(winui::MouseButton button, int x, int y);
    // What assistive technology reads of an item besides its text: its category by name, and
    // ", cut" while it is cut ("Urgent, cut").
    std::string ItemDescription(core::Node n) const;

    // --- keyboard ---
    // Key preview: sees the keys the shortcut hook and the menus left; never consumes one.
    void FormKeyDown(UINT key, unsigned shift);

    // --- drawing ---
    // Every item in its category's look; the item under the editor not at all.
    void TreeDrawItem(winui::ItemDrawArgs& args);

    // --- find ---
    void FindClick();
    void FindNextClick();
    std::string FindText; // the last search text, lowered (A to Z); empty: none

    // --- text exchange and printing ---
    void ExportTextClick();
    void ImportTextClick();
    void CopyAllClick();
    void PrintClick();
    winui::PrinterChoice Printer; // as the print setup dialog left it (the default printer first)
    // The whole list on as many pages as it takes, through the print dialog.
    void PrintListClick();
    // How long a job prints before its progress window shows, in milliseconds.
    int PrintProgressDelay = 500;
    // Runs before each page is printed, with the progress window (tests press its Cancel).
    std::function<void(HWND progress)> PrintListPageHook;
    // Whether Print List is printing now: from the start of its job until the command ends.
    bool PrintingList() const { return printing_; }
    // The program must end while Print List prints (the list and settings are saved already):
    // Finish prints the rest, the progress window saying the program exits when it is done (its
    // Cancel still stops the job); Cancel stops the job at once and tells the user why. Either
    // way `end` runs once the command is over and the user has seen what became of the job. A
    // Cancel wins over an earlier Finish.
    enum class EndOfPrinting { Finish, Cancel };
    void EndAfterPrinting(EndOfPrinting how, std::function<void()> end);

    // --- help ---
    void HelpContentsClick();
    void KeyboardShortcutsClick();
    void WebSiteClick();
    void AboutClick();
    // The about box, once the program has made it (after this window).
    AboutBox* AboutForm = nullptr;

    // --- recovery copy ---
    // Writes the recovery copy when it is due, and waits for the next moment.
    winui::Timer RecoveryTimer;
    void RecoveryTimerTick();
    // The program ends normally: the recovery copy goes, unless the list has items that are in
    // no file (then it stays for the next start to offer); other programs learn that this one
    // has ended.
    void EndRecovery();
    // Where this program's recovery copy of the list goes now; empty without a recovery folder
    // (or before the program has one it owns).
    std::string RecoveryPath() const;
    // Windows went on with the session after the program kept an untitled list for its end
    // (another program refused to end): the list is untitled as before, the kept file goes and
    // the next start has nothing to tell.
    void SessionGoesOn();

    // The autosave interval now in force.
    unsigned TimerInterval() const {
        return AutosaveTimer.Enabled() ? AutosaveTimer.Interval() : 0;
    }

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void CloseQuery(bool& canClose) override;
    void OnClose(winui::CloseAction& action) override;
    void OnSize(int clientWidth, int clientHeight) override;
    void OnDpiChanged(int oldDpi, int newDpi) override;
    void OnShortCut(UINT key, bool& handled) override;
    void OnKeyPreview(UINT& key, unsigned mods) override { FormKeyDown(key, mods); }
    void OnThemeChanged() override;

private:
    using ProcHook = winui::MemberProcHook<ListWindow>;
    // The list window's replacement window procedure: minimizing hides the window.
    LRESULT WindowHook(ProcHook& hook, UINT msg, WPARAM wp, LPARAM lp);
    // The editor commits when the focus moves to another control of this window; when the
    // focus leaves the window (another program, the window hidden) the edit stays open.
    LRESULT ItemEditorHook(ProcHook& hook, UINT msg, WPARAM wp, LPARAM lp);

    void CreateControls();
    void CreateMenus();
    void FormCreate();
    void ApplySetting(std::string_view name, const core::Settings& s);
    void InitialLoad(const std::string& argument);
    void LayoutControls();
    // The window's icons at the sizes the system shows them at the window's DPI.
    void SetIcons();
    // Brings the values that live in controls back into Settings, for writing.
    void CollectSettings();

    // The save step that begins New and Open (the import has its own). False when the command
    // must stop: the user said Yes to saving an untitled list and then cancelled its Save As.
    bool SaveStep();
    // At start-up: every recovery copy that a program left behind (killed, or ended with a list
    // in no file) and that holds more than its list's file is offered back, the shown list's
    // first; one declined or unreadable is kept aside.
    void OfferRecovery();
    // The copies left behind of the list shown (every copy at start-up, when the rest go to
    // files of their own): each that holds more than the list's file is offered.
    void OfferCopiesLeftBehind(bool atStart);
    struct FoundCopy;
    enum class CopyOutcome { Removed, Kept, Restored, Left, Ended };
    // The copies in the recovery folder that no running program owns; those of programs that
    // ended normally go. `complete` is false when one could not be looked at.
    std::vector<FoundCopy> FindCopiesLeftBehind(bool& complete);
    bool IsOfShownList(const FoundCopy& copy) const;
    // Whether a copy's name is the one an older version gave the copy of the list shown.
    bool IsOlderCopyOfShownList(const std::string& name) const;
    // Asks about one copy; its list comes back into the window, or to a file of its own.
    CopyOutcome OfferCopy(const FoundCopy& copy, bool intoWindow);
    void RestoreIntoWindow(const FoundCopy& copy, const std::string& list);
    void RestoreElsewhere(const FoundCopy& copy, const std::string& snapshot);
    // Whether the copy's list file is the version the copy's list started from (or not there).
    bool FileIsAsCopyLeftIt(const FoundCopy& copy) const;
    // The programs whose files tell they were killed (there, held by nobody).
    std::vector<std::string> OwnersLeftBehind() const;
    // The files of the programs that were killed before the copies were looked at (`killed`)
    // go, unless copies of theirs are left.
    void RemoveLocksLeftBehind(const std::vector<std::string>& killed,
                               const std::vector<std::string>& ownersOfCopiesLeft);
    // Makes sure this program owns copies: a file of its own in the recovery folder, held while
    // it runs. False when that cannot be made.
    bool HoldRecoveryLock();
    std::string LockPath(const std::string& owner) const;
    // The version of the list's file the list started from, as far as this program knows.
    std::optional<core::FileVersion> BaseOfList() const;
    // Renames a recovery copy to a dated name that no copy is written under; returns the name.
    std::string KeepRecoveryCopyAside(const std::string& copy, const std::string& listPath,
                                      const std::string& reason);
    void SaveRestoredList(const FoundCopy& copy, const std::string& list);
    uint64_t RecoveryClock() const;
    void ArmRecoveryTimer();
    // Throws when the copy cannot be written. A copy for the next start has no owner: any
    // program may offer it.
    void WriteRecoveryCopy(bool forNextStart = false);
    void RemoveRecoveryCopy();
    // Where lists the program makes on its own go: beside the default list.
    const std::string& ListsFolder() const;
    // The machine's ANSI code page, in which list and text files keep the texts that fit it.
    static const core::CodePage& FileCodePage();
    // Whether the list (its bytes) is what its file holds, as far as this program knows.
    bool ListIsInItsFile(const std::string& list) const;
    // The list is in a file now (saved, read, or put aside by New): no copy is needed until it
    // differs from `list` in more than the view's states.
    void ListIsSaved(const std::string& list);

    // TakeSnapshot, then WriteUndoSlot.
    void WriteList(const std::string& path);
    // Undo slot 0 replaces the file in one step; the program keeps the stamp of what it wrote.
    void WriteUndoSlot(const std::string& path);
    void WriteListData(const std::string& path, const std::string& list);
    // The file's bytes into undo slot 0, then Undo; on success the file's stamp is kept. Throws
    // when the file cannot be opened (nothing changed) or is damaged (the list holds what was
    // read before the fault; onDamaged runs first).
    void ReadList(const std::string& path, const std::function<void()>& onDamaged = {});
    // The writes the user did not ask for at that moment (the autosave, the close query, the save
    // step): the list goes to CurrentFile unless another version of the file is there, which
    // stays; the list is then kept beside it in a conflict file and the user told.
    void SaveUnattended();
    // Before an explicit Save: when the file holds a version the program did not write (or one it
    // could not read), asks before replacing it.
    bool MayReplaceCurrentFile();
    // Whether CurrentFile (stamped now) holds the version this program last read or wrote.
    bool CurrentFileIsAsLeft(const winui::FileStamp& now);
    void WriteConflictFile(const std::string& list);
    // The untitled list into a new file beside the default list (the same one again while it is
    // as the program left it); the next start tells where.
    void KeepUntitledList();
    // Tells the user where a list was kept when the program last ended (once).
    void TellKeptList();
    // A notice that only the user's answer settles: kept in the settings while it is up, so that
    // one the program's end takes down (a close request, the end of the session) is told again
    // at the next start by TellNoticeNotSeen.
    void TellUntilSeen(const std::string& text, const std::string& caption, winui::MsgType type);
    void TellNoticeNotSeen();
    // Shows the message when the window shows next (at once when it is visible).
    void TellWhenShown(std::string message);
    void ShowPendingNotice();
    // Runs fn; an error it raises is shown in the error box, during which no autosave runs.
    void ShowingFileErrors(const std::function<void()>& fn);
    // Inserts a node directly after `sel` at its level (after its own sub-items).
    core::Node InsertAfter(core::Node sel, const std::string& text);
    void AttachNewRecord(core::Node n, int category);
    // A moved item is re-created by the tree view: the selection is where it is now.
    void ShowMovedItem();
    core::DropTarget DropTargetAt(POINT clientPoint) const;
    // The last item shown of parent's subtree (of the whole list for nullptr).
    core::Node LastShownIn(core::Node parent) const;
    // Steps shared by the two category menus: false when the selected item has no record.
    bool SetSelectedCategory(winui::MenuItem& sender);
    // Selects the first item from index start on that matches FindText, or says there is none.
    void SelectFoundFrom(int start);
    // Imported items get a record each: the category of new items, collapsed, not selected.
    void AttachImportedRecords();
    // Checks the item of `items` for n's category, when n has a record with a valid one.
    void CheckCategoryOf(core::Node n, const std::array<winui::MenuItem*, 10>& items);

    // core::HistoryView
    void EndEdit() override { CommitEdit(); }
    void ClearCutMarks() override;
    void CancelCut() override { CutIndex = -1; }
    void SetUndoEnabled(bool enabled) override;
    void SetRedoEnabled(bool enabled) override;
    int TopIndex() override;
    void MakeVisible(int index) override;
    void Repaint() override;
    void ListChanged() override;

    // What the program knows of the list's file. No unattended save writes over a version of
    // it that this program did not write itself or could not read.
    struct ListFileState {
        ListFileState() = default;
        ListFileState(std::string file, winui::FileStamp stampNow = {}, uint64_t hash = 0)
            : path(std::move(file)), stamp(stampNow), contentHash(hash) {}
        std::string path;         // the file the rest is about (CurrentFile when it was taken)
        winui::FileStamp stamp;   // as this program's last read or write left it
        uint64_t contentHash = 0; // of the bytes then (core::ContentHash)
        // Set when the file could not be read at start-up: the list as it was then. The file is
        // then written only by an explicit Save, after a question.
        std::optional<std::string> unreadList;
        // Where unattended saves go while the file holds another version.
        std::string conflictFile;
        winui::FileStamp conflictStamp;
    };
    ListFileState listFile_;
    // Posted to the window to show the kept message.
    static constexpr UINT kNoticeMessage = WM_APP + 0x117;
    std::string pendingNotice_;   // told when the window shows next
    bool fileErrorShown_ = false; // an autosave or start-up error box is up
    core::RecoverySchedule recovery_;
    std::string recoveryCopy_; // the recovery copy this program wrote and has not removed
    // Copies of this program's whose removal failed, tried again at each removal and at the end.
    std::vector<std::string> unremovedCopies_;
    // Held while the program runs: its copies are not offered or removed by another program.
    winui::HeldFile recoveryLock_;
    std::string recoveryOwner_; // in the names and records of this program's copies
    // Hash of ItemsOnly() of the list last saved or read; none: the list is in no file.
    std::optional<uint64_t> savedItems_;
    // The untitled list kept in a file when the program had to end, as written.
    std::string keptFile_;
    winui::FileStamp keptStamp_;

    // Print List's job: the progress window while it prints, and an end of the program that
    // waits for it.
    bool printing_ = false;
    winui::PrintProgress* printProgress_ = nullptr;
    std::optional<EndOfPrinting> endAfterPrinting_;
    std::function<void()> endProgram_;
    // The end of the program that waited for the job, if any (once).
    void EndIfAskedWhilePrinting();

    ListWindowEnv env_;
    core::SettingsStore& store_;
    winui::FontStyles itemFonts_; // the item fonts, one per style
    core::Color listBackColor_ = 0xFFFFFF;
    ProcHook hook_{*this, &ListWindow::WindowHook};
    ProcHook editorHook_{*this, &ListWindow::ItemEditorHook};
};

// The stored hot key values as a key with modifiers; a code outside 1 to 255 is no key.
winui::ShortCut HotKeyShortCutOf(int32_t key, bool ctrl, bool shift, bool alt);
// What the tray icon's tip and the preferences dialog say of a hot key that another program
// holds: "Ctrl + / is in use by another program".
std::string HotKeyInUseText(winui::ShortCut key);

// The caption UpdateTitle gives for a file and the "Show File Name in Title Bar" check mark.
std::string ListWindowTitle(const std::string& currentFile, bool showFilename);
// The part of a path's file name from its last dot on (".tyl"), or empty.
std::string FileExtension(const std::string& path);
// Whether the path's extension is `ext` (".tyl"), letter case aside, as Windows compares them.
bool HasExtension(const std::string& path, std::string_view ext);
// The folder part of a path: up to and including its last path separator; empty without one.
std::string FolderPart(const std::string& path);
// Where a list goes when its file holds another version: "<name> (conflict YYYY-MM-DD HHMM).tyl"
// beside it, <name> being the list file's name without its extension. Attempt 2 on adds " (2)",
// " (3)", ... for when that name is taken.
std::string ConflictFileName(const std::string& listFile, const SYSTEMTIME& time, int attempt);
// Where an untitled list goes when the program must end: "Untitled (kept YYYY-MM-DD HHMM).tyl" in
// `folder`; attempt 2 on adds " (2)", " (3)", ...
std::string KeptListFileName(const std::string& folder, const SYSTEMTIME& time, int attempt);
