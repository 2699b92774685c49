// File commands of the list window: New, Open, Save, Save As, the save step and the autosave.
#include "listwindow/ListWindow.h"

#include "core/Error.h"
#include "core/ListFile.h"
#include "core/ListFileEncoding.h"
#include "core/Recovery.h"
#include "winui/AnsiCodePage.h"
#include "winui/Application.h"
#include "winui/FileIO.h"

#include <cstdlib>
#include <tuple>

using winui::App;
using winui::dialogs;

namespace {

// Before an explicit Save over a file holding a version the program did not write.
const char* const kReplaceUnread =
    "Tyvo To-do List could not read the list file \"%s\" when it started, so the list shown is "
    "not what that file holds. Replace the file with the list shown?";
const char* const kReplaceChanged =
    "The list file \"%s\" was changed by another program after Tyvo To-do List last read or "
    "saved it. Replace the file with the list shown?";
// After an unattended save went beside the file instead.
const char* const kKeptBesideUnread =
    "Tyvo To-do List could not read the list file \"%s\", so it has not written over it. Your "
    "list was saved to \"%s\".";
const char* const kKeptBesideChanged =
    "The list file \"%s\" was changed by another program, so Tyvo To-do List has not written "
    "over it. Your list was saved to \"%s\".";
// Names tried for a conflict file before giving up.
constexpr int kConflictNames = 100;
// Where the program put an untitled list when it had to end; told at the next start.
const char* const kKeptListValue = "KeptList";
// A notice that was up when the program last ended, and is told again.
const char* const kNoticeNotSeenValue = "NoticeNotSeen";
const char* const kKeptListNotice =
    "Tyvo To-do List had to end while your list had no file name, so it saved the list to "
    "\"%s\".";

// A list file's bytes for a list (a snapshot, texts in UTF-8): the text part in the machine's
// code page when every text fits it, as always; otherwise in UTF-8 with its mark.
std::string FileBytesOf(const std::string& list) {
    return core::ListFileBytes(list, winui::AnsiCodePage());
}

} // namespace

void ListWindow::WriteList(const std::string& path) {
    History.TakeSnapshot();
    WriteUndoSlot(path);
}

void ListWindow::WriteUndoSlot(const std::string& path) {
    WriteListData(path, History.UndoStreams[0]);
}

void ListWindow::WriteListData(const std::string& path, const std::string& list) {
    const std::string bytes = FileBytesOf(list);
    winui::FileStamp stamp = winui::ReplaceWholeFile(path, bytes);
    listFile_ = {path, stamp, core::ContentHash(bytes)};
    ListIsSaved(list);
}

void ListWindow::ReadList(const std::string& path, const std::function<void()>& onDamaged) {
    winui::FileStamp stamp;
    const std::string bytes = winui::ReadWholeFile(path, &stamp);
    const uint64_t hash = core::ContentHash(bytes);
    std::string data = core::SnapshotOfListFile(bytes, FileCodePage());
    std::string before = std::move(History.UndoStreams[0]);
    History.UndoStreams[0] = std::move(data);
    try {
        History.Undo();
    } catch (const core::Error&) {
        // The damaged bytes leave the history: an Undo would read them again and put the partial
        // list in place of the edits made since.
        History.UndoStreams[0] = std::move(before);
        if (onDamaged) onDamaged();
        throw;
    }
    listFile_ = {path, stamp, hash};
}

bool ListWindow::CurrentFileIsAsLeft(const winui::FileStamp& now) {
    ListFileState& f = listFile_;
    if (f.path != CurrentFile || f.unreadList || !f.stamp.exists || !now.exists) return false;
    if (now == f.stamp) return true;
    // Some programs write a file again unchanged (a sync client, a restore from a backup): then
    // only its time differs, and the content tells.
    if (now.size != f.stamp.size) return false;
    try {
        winui::FileStamp read;
        std::string data = winui::ReadWholeFile(CurrentFile, &read);
        if (core::ContentHash(data) != f.contentHash) return false;
        f.stamp = read;
        return true;
    } catch (const core::Error&) {
        return false;
    }
}

void ListWindow::SaveUnattended() {
    History.TakeSnapshot();
    const std::string& list = History.UndoStreams[0];
    winui::FileStamp now = winui::StampOf(CurrentFile);
    // A file that is not there (never was, or was removed meanwhile) loses nothing by the write;
    // nor does one just as this program left it.
    if (!now.exists || CurrentFileIsAsLeft(now)) {
        WriteUndoSlot(CurrentFile);
        return;
    }
    // The file holds a version this program did not write or could not read: it stays. Only a
    // list that holds something of the user's (not empty, not just what was there at the failed
    // read) is kept beside it.
    if (Tree.Count() == 0 || (listFile_.path == CurrentFile && listFile_.unreadList == list))
        return;
    WriteConflictFile(list);
    ListIsSaved(list);
}

void ListWindow::WriteConflictFile(const std::string& list) {
    ListFileState& f = listFile_;
    // Later unattended saves go to the same conflict file, as long as nobody else wrote it.
    if (!f.conflictFile.empty()) {
        winui::FileStamp now = winui::StampOf(f.conflictFile);
        if (!now.exists || now == f.conflictStamp) {
            f.conflictStamp = winui::ReplaceWholeFile(f.conflictFile, FileBytesOf(list));
            return;
        }
    }
    const std::string bytes = FileBytesOf(list);
    SYSTEMTIME time;
    ::GetLocalTime(&time);
    for (int attempt = 1; attempt <= kConflictNames; ++attempt) {
        std::string name = ConflictFileName(CurrentFile, time, attempt);
        if (auto stamp = winui::CreateNewWholeFile(name, bytes)) {
            f.conflictFile = name;
            f.conflictStamp = *stamp;
            const char* text =
                f.unreadList && f.path == CurrentFile ? kKeptBesideUnread : kKeptBesideChanged;
            TellWhenShown(core::Format(text, CurrentFile.c_str(), name.c_str()));
            return;
        }
    }
    throw core::Error(core::Format("Cannot create file \"%s\". %s",
                                   ConflictFileName(CurrentFile, time, 1).c_str(),
                                   winui::SystemErrorText(ERROR_FILE_EXISTS).c_str()));
}

void ListWindow::KeepUntitledList() {
    History.TakeSnapshot();
    const std::string& list = History.UndoStreams[0];
    // One kept file for the list: one kept before (an end of the session that did not come)
    // takes the list again, as long as nobody else has changed it.
    const std::string bytes = FileBytesOf(list);
    if (!keptFile_.empty() && winui::StampOf(keptFile_) == keptStamp_) {
        keptStamp_ = winui::ReplaceWholeFile(keptFile_, bytes);
    } else {
        // Beside the default list, where the user's lists are looked for first.
        SYSTEMTIME time;
        ::GetLocalTime(&time);
        std::tie(keptFile_, keptStamp_) = winui::CreateNewNumberedFile(
            [&](int attempt) { return KeptListFileName(ListsFolder(), time, attempt); }, bytes);
    }
    store_.WriteString(kKeptListValue, keptFile_);
    ListIsSaved(list);
}

void ListWindow::SessionGoesOn() {
    if (keptFile_.empty()) return;
    // The program goes on with the list untitled as it was: the next start has nothing to tell.
    if (store_.ReadString(kKeptListValue, "") == keptFile_) store_.WriteString(kKeptListValue, "");
    // The list is in no file again. Its recovery copy takes over from the kept file, which goes
    // once the copy is written (and while nobody else has changed it).
    savedItems_.reset();
    bool copied = env_.recoveryFolder.empty();
    if (!copied) {
        try {
            WriteRecoveryCopy();
            recovery_.Written(RecoveryClock());
            copied = true;
        } catch (const std::exception&) {
            ListChanged(); // tried again, as any copy is
        }
    }
    // Not removed: the next end takes the same file again.
    if (copied && winui::StampOf(keptFile_) == keptStamp_ && winui::RemoveFile(keptFile_))
        keptFile_.clear();
}

void ListWindow::TellKeptList() {
    // Not while the program is ending (asked to during the recovery question): the next start
    // tells it.
    std::string kept = store_.ReadString(kKeptListValue, "");
    if (kept.empty() || App().QuitRequested()) return;
    dialogs().MessageDlg(core::Format(kKeptListNotice, kept.c_str()), "Information",
                         winui::MsgType::Information, winui::MsgButtons::OK);
    // Told once, when the user has seen it: a message that the program's end took down is told
    // again at the next start.
    if (!App().QuitRequested()) winui::Guard([this] { store_.WriteString(kKeptListValue, ""); });
}

void ListWindow::TellUntilSeen(const std::string& text, const std::string& caption,
                               winui::MsgType type) {
    // Its type and caption on the first line, then its text.
    const std::string stored = std::to_string(static_cast<int>(type)) + " " + caption + "\n" + text;
    winui::Guard([&] { store_.WriteString(kNoticeNotSeenValue, stored); });
    if (App().QuitRequested()) return;
    fileErrorShown_ = true; // no autosave while it is up
    dialogs().MessageDlg(text, caption, type, winui::MsgButtons::OK);
    fileErrorShown_ = false;
    if (!App().QuitRequested())
        winui::Guard([this] { store_.WriteString(kNoticeNotSeenValue, ""); });
}

void ListWindow::TellNoticeNotSeen() {
    const std::string stored = store_.ReadString(kNoticeNotSeenValue, "");
    const size_t head = stored.find('\n');
    const size_t space = stored.find(' ');
    if (head == std::string::npos || space == std::string::npos || space > head) {
        if (!stored.empty()) winui::Guard([this] { store_.WriteString(kNoticeNotSeenValue, ""); });
        return;
    }
    const int type = std::atoi(stored.substr(0, space).c_str());
    const bool known = type >= static_cast<int>(winui::MsgType::Warning) &&
                       type <= static_cast<int>(winui::MsgType::Information);
    TellUntilSeen(stored.substr(head + 1), stored.substr(space + 1, head - space - 1),
                  known ? static_cast<winui::MsgType>(type) : winui::MsgType::Information);
}

bool ListWindow::MayReplaceCurrentFile() {
    winui::FileStamp now = winui::StampOf(CurrentFile);
    if (!now.exists || CurrentFileIsAsLeft(now)) return true;
    const char* question =
        listFile_.path == CurrentFile && listFile_.unreadList ? kReplaceUnread : kReplaceChanged;
    return dialogs().MessageDlg(core::Format(question, CurrentFile.c_str()), "Confirm",
                                winui::MsgType::Confirmation,
                                winui::MsgButtons::YesNo) == winui::MsgResult::Yes;
}

void ListWindow::TellWhenShown(std::string message) {
    pendingNotice_ = std::move(message);
    if (IsVisible()) ::PostMessageW(Handle(), kNoticeMessage, 0, 0);
}

void ListWindow::ShowPendingNotice() {
    if (pendingNotice_.empty() || !IsVisible()) return;
    std::string text = std::move(pendingNotice_);
    pendingNotice_.clear();
    dialogs().MessageDlg(text, "Warning", winui::MsgType::Warning, winui::MsgButtons::OK);
}

void ListWindow::ShowingFileErrors(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        fileErrorShown_ = true;
        App().ShowException(e);
        fileErrorShown_ = false;
    }
}

bool ListWindow::SaveStep() {
    if (!CurrentFile.empty()) {
        SaveUnattended();
    } else if (Tree.Count() > 0) {
        if (dialogs().MessageDlg("Save Current List?", "Confirm", winui::MsgType::Confirmation,
                                 winui::MsgButtons::YesNo) == winui::MsgResult::Yes) {
            SaveAsClick();
            // Yes, then Cancel in the Save As: the command stops, and the list stays as it was.
            return !CurrentFile.empty();
        }
    }
    return true;
}

void ListWindow::NewClick() {
    CommitEdit();
    if (!SaveStep()) return;
    core::ClearItems(Tree);
    CurrentFile.clear();
    listFile_ = {};
    UpdateTitle();
    History.ResetUndo();
    ListIsSaved(core::WriteSnapshot(Tree, Settings.NewItemPriority));
}

void ListWindow::OpenClick() {
    CommitEdit();
    if (!SaveStep()) return;
    OpenListDialog.fileName = CurrentFile;
    auto chosen = dialogs().OpenFile(OpenListDialog);
    if (!chosen) return;
    OpenListDialog.fileName = *chosen;
    ReadList(*chosen, [this] {
        // The list holds what was read before the fault. It belongs to no file now: a save asks
        // for a name, and neither the damaged file nor the list open before is written over.
        CurrentFile.clear();
        listFile_ = {};
        UpdateTitle();
    });
    // The history held the list open before: an Undo would put its items into this file.
    History.Forget();
    CurrentFile = *chosen;
    UpdateTitle();
    if (Tree.Count() > 0) Tree.EnsureVisible(Tree.NodeAt(0));
    Tree.Invalidate();
    ListIsSaved(core::WriteSnapshot(Tree, Settings.NewItemPriority));
    // A copy of this list that a program left behind (killed, in another session) is offered.
    OfferCopiesLeftBehind(false);
}

void ListWindow::SaveClick() {
    CommitEdit();
    if (CurrentFile.empty()) {
        SaveAsClick();
        return;
    }
    if (!MayReplaceCurrentFile()) return;
    WriteList(CurrentFile);
}

void ListWindow::SaveAsClick() {
    CommitEdit();
    App().BringToFront();
    auto chosen = dialogs().SaveFile(SaveListDialog);
    if (!chosen) return;
    std::string path = winui::ApplyDefaultExt(*chosen, SaveListDialog.defaultExt);
    SaveListDialog.fileName = path;
    WriteList(path);
    CurrentFile = path;
    UpdateTitle();
}

void ListWindow::AutosaveTimerTick() {
    // While an autosave error is up, the ticks that arrive in its message loop do nothing: one
    // box at a time, and the error comes back at the first tick after it is dismissed.
    if (fileErrorShown_ || CurrentFile.empty()) return;
    // An open edit stays open: the file gets the item's text from before the edit.
    ShowingFileErrors([this] { SaveUnattended(); });
}
