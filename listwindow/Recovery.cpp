// The recovery copy: the list written to a file of the program's own a few seconds after each
// change, outside the undo history and without touching the list's file, so that a program that
// is killed loses seconds of edits, not those since the last save. Each running program owns its
// copies (a file it holds open while it runs tells the others); a copy that a program left
// behind and that holds more than its list's file is offered back at the next start, or when its
// list is opened. A copy keeps its list as the list's file does (texts in the code page where
// they fit, else in UTF-8), and copies are compared with files by the lists they hold, never by
// their bytes.
#include "listwindow/ListWindow.h"

#include "core/Error.h"
#include "core/ListFile.h"
#include "core/ListFileEncoding.h"
#include "core/MemoryTree.h"
#include "winui/AnsiCodePage.h"
#include "winui/Application.h"
#include "winui/FileIO.h"

#include <algorithm>

using winui::App;
using winui::dialogs;

namespace {

// The question: which list, and where it goes when it does not come back into the window.
const char* const kNotClosedProperly = "Tyvo To-do List was not closed properly. ";
const char* const kRestoreNamed = "Restore the changes made to \"%s\" after it was last saved?";
const char* const kRestoreUntitled = "Restore the changes made to an untitled list?";
const char* const kRestoreNamedOnly =
    "Restore the changes made to a list named \"%s\" after it was last saved?";
const char* const kToItsFile = " They will be saved to that file.";
const char* const kToNewFile = " The list will be saved to a new file in \"%s\".";
// Where a restored list went, when not where the question said.
const char* const kRestoredTo = "The restored list was saved to \"%s\".";
const char* const kRestoredBeside =
    "The list file \"%s\" was changed by another program after the recovery copy was made, so "
    "Tyvo To-do List has not written over it. The restored list was saved to \"%s\".";
const char* const kOpenNow = " It is open now.";
const char* const kUnreadableCopy =
    "Tyvo To-do List cannot read the recovery copy of the list \"%s\". %s\n\nThe copy has been "
    "kept as \"%s\".";
// Names tried for a copy kept aside before giving up.
constexpr int kKeptNames = 100;

core::Minute LocalMinute() {
    SYSTEMTIME t;
    ::GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute};
}

// A folder as the user reads it: without the separator at its end.
std::string FolderForText(std::string folder) {
    while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    return folder;
}

} // namespace

// A recovery copy found in the folder.
struct ListWindow::FoundCopy {
    std::string path; // in the recovery folder
    std::string name; // its file name
    std::string bytes;
    winui::FileStamp stamp;
    std::optional<core::RecoveryRecord> record; // none: an older version's copy
    // The list's file ("": an untitled list). An older version's copy names the file only by
    // its name's hash: then listKnown is false, unless it is the shown list's or the untitled
    // list's, and listName is all that is known.
    std::string listPath;
    bool listKnown = true;
    std::string listName;
};

uint64_t ListWindow::RecoveryClock() const {
    return env_.clock ? env_.clock() : ::GetTickCount64();
}

std::string ListWindow::LockPath(const std::string& owner) const {
    return env_.recoveryFolder + owner + ".lock";
}

std::string ListWindow::RecoveryPath() const {
    if (env_.recoveryFolder.empty() || recoveryOwner_.empty()) return {};
    return env_.recoveryFolder + core::RecoveryFileName(CurrentFile, recoveryOwner_);
}

const std::string& ListWindow::ListsFolder() const {
    return env_.listFolder.empty() ? env_.programFolder : env_.listFolder;
}

const core::CodePage& ListWindow::FileCodePage() {
    return winui::AnsiCodePage();
}

bool ListWindow::HoldRecoveryLock() {
    if (recoveryLock_.Held()) return true;
    if (env_.recoveryFolder.empty() || !winui::MakeFolders(env_.recoveryFolder)) return false;
    // A name no other program holds or left behind; the one this program had, if it had one.
    if (!recoveryOwner_.empty() && recoveryLock_.Create(LockPath(recoveryOwner_))) return true;
    const uint32_t seed = static_cast<uint32_t>(::GetCurrentProcessId()) * 2654435761u ^
                          static_cast<uint32_t>(::GetTickCount64()) ^
                          static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this));
    for (uint32_t attempt = 0; attempt < 64; ++attempt) {
        std::string owner = core::RecoveryOwner(seed + attempt * 0x9e3779b9u);
        if (recoveryLock_.Create(LockPath(owner))) {
            recoveryOwner_ = std::move(owner);
            return true;
        }
    }
    return false;
}

std::optional<core::FileVersion> ListWindow::BaseOfList() const {
    // Not known: a list read from no file of its own, or from one that could not be read.
    if (CurrentFile.empty() || listFile_.path != CurrentFile || listFile_.unreadList)
        return std::nullopt;
    const winui::FileStamp& s = listFile_.stamp;
    return core::FileVersion{s.exists, s.size, s.lastWrite, listFile_.contentHash};
}

void ListWindow::ListChanged() {
    if (env_.recoveryFolder.empty()) return;
    recovery_.Changed(RecoveryClock());
    ArmRecoveryTimer();
}

void ListWindow::ArmRecoveryTimer() {
    if (!recovery_.Pending()) {
        RecoveryTimer.SetEnabled(false);
        return;
    }
    const uint64_t wait = recovery_.Wait(RecoveryClock());
    RecoveryTimer.SetInterval(static_cast<UINT>(std::clamp<uint64_t>(wait, 10, 60000)));
    RecoveryTimer.SetEnabled(true);
    RecoveryTimer.Restart();
}

void ListWindow::RecoveryTimerTick() {
    const uint64_t now = RecoveryClock();
    if (recovery_.Due(now)) {
        // Never a box: the user is typing, and the copy is only a net under the list's file.
        try {
            WriteRecoveryCopy();
            recovery_.Written(now);
        } catch (const std::exception&) {
            recovery_.WriteFailed(now);
        }
    }
    ArmRecoveryTimer();
}

bool ListWindow::ListIsInItsFile(const std::string& list) const {
    // An empty list is saved by nothing when there is no file for it.
    if (Tree.Count() == 0 && (CurrentFile.empty() || !winui::FileExists(CurrentFile))) return true;
    return savedItems_ && core::ContentHash(core::ItemsOnly(list)) == *savedItems_;
}

void ListWindow::WriteRecoveryCopy(bool forNextStart) {
    const std::string list = core::WriteSnapshot(Tree, Settings.NewItemPriority);
    if (ListIsInItsFile(list)) {
        RemoveRecoveryCopy();
        return;
    }
    // Never shown: the copy is tried again quietly.
    if (!HoldRecoveryLock()) throw core::Error("The recovery folder cannot be used.");
    const core::RecoveryRecord record{forNextStart ? std::string() : recoveryOwner_, CurrentFile,
                                      BaseOfList()};
    const std::string path = RecoveryPath();
    winui::ReplaceWholeFile(
        path, core::RecoveryCopyBytes(core::ListFileBytes(list, FileCodePage()), record));
    // The list has another file now (Save As, Open, New): the copy under its old name goes.
    if (recoveryCopy_ != path) RemoveRecoveryCopy();
    recoveryCopy_ = path;
    std::erase(unremovedCopies_, path);
}

void ListWindow::RemoveRecoveryCopy() {
    if (!recoveryCopy_.empty() && !winui::RemoveFile(recoveryCopy_))
        unremovedCopies_.push_back(recoveryCopy_);
    recoveryCopy_.clear();
    // Copies that could not be removed before (another program had them open) are tried again.
    std::erase_if(unremovedCopies_,
                  [](const std::string& copy) { return winui::RemoveFile(copy); });
}

void ListWindow::ListIsSaved(const std::string& list) {
    savedItems_ = core::ContentHash(core::ItemsOnly(list));
    recovery_.Saved();
    RemoveRecoveryCopy();
    ArmRecoveryTimer();
}

void ListWindow::EndRecovery() {
    if (env_.recoveryFolder.empty()) return;
    RecoveryTimer.SetEnabled(false);
    // A list with items that is in no file (a Save As cancelled, a save that failed) stays in its
    // copy, to be offered at the next start; otherwise the copy goes.
    bool copyOfAKilledProgram = false;
    const std::string list = core::WriteSnapshot(Tree, Settings.NewItemPriority);
    if (Tree.Count() > 0 && !ListIsInItsFile(list)) {
        try {
            WriteRecoveryCopy(true);
        } catch (const std::exception&) {
            // The copy written last stays, and is offered as a killed program's would be.
            copyOfAKilledProgram = !recoveryCopy_.empty();
        }
    } else {
        RemoveRecoveryCopy();
    }
    // Without the held file, the copies this program could not remove are known to hold nothing
    // that is not in a file: the next start removes them without asking.
    if (!copyOfAKilledProgram) recoveryLock_.Remove();
}

std::string ListWindow::KeepRecoveryCopyAside(const std::string& copy, const std::string& listPath,
                                              const std::string& reason) {
    const core::Minute now = LocalMinute();
    for (int attempt = 1; attempt <= kKeptNames; ++attempt) {
        std::string kept =
            env_.recoveryFolder + core::KeptRecoveryName(listPath, reason, now, attempt);
        if (winui::RenameFile(copy, kept)) return kept;
    }
    return copy;
}

void ListWindow::OfferRecovery() {
    if (env_.recoveryFolder.empty()) return;
    // The list as read is what its file holds (or, when the file could not be read, what the
    // program will not write over it unasked).
    ListIsSaved(core::WriteSnapshot(Tree, Settings.NewItemPriority));
    OfferCopiesLeftBehind(true);
}

std::vector<ListWindow::FoundCopy> ListWindow::FindCopiesLeftBehind(bool& complete) {
    complete = true;
    std::vector<std::string> names = winui::FilesIn(env_.recoveryFolder, ".tyl");
    std::sort(names.begin(), names.end());
    std::vector<FoundCopy> found;
    for (const std::string& name : names) {
        if (!core::IsRecoveryFileName(name)) continue;
        FoundCopy c;
        c.path = env_.recoveryFolder + name;
        c.name = name;
        if (core::SamePath(c.path, recoveryCopy_)) continue;
        try {
            c.bytes = winui::ReadWholeFile(c.path, &c.stamp);
        } catch (const std::exception&) {
            complete = false; // being written just now, most likely: looked at another time
            continue;
        }
        c.record = core::SplitRecoveryCopy(c.bytes).record;
        if (c.record && !c.record->owner.empty()) {
            const std::string ownerName = c.record->owner;
            if (ownerName == recoveryOwner_) continue;
            const winui::HoldState owner = winui::HoldStateOf(LockPath(ownerName));
            // A running program's copy is its own.
            if (owner == winui::HoldState::Held) continue;
            if (owner == winui::HoldState::Absent) {
                // Its program has ended. A program that ends writes its copy for the next start
                // and then gives up its file, so the copy read before the look at the file may
                // be older than the copy there now: only what is read after it counts.
                try {
                    c.bytes = winui::ReadWholeFile(c.path, &c.stamp);
                } catch (const std::exception&) {
                    complete = false;
                    continue;
                }
                c.record = core::SplitRecoveryCopy(c.bytes).record;
                // Still the running program's copy: it ended normally without being able to
                // remove it, and the copy holds nothing that is not in a file.
                if (c.record && c.record->owner == ownerName) {
                    winui::RemoveFile(c.path);
                    continue;
                }
            }
        }
        if (c.record) {
            c.listPath = c.record->listPath;
        } else if (IsOlderCopyOfShownList(name)) {
            c.listPath = CurrentFile;
        } else if (name == core::RecoveryFileName("")) {
            c.listPath.clear();
        } else {
            c.listKnown = false;
            c.listName = core::ListNameOfRecoveryFile(name);
        }
        found.push_back(std::move(c));
    }
    return found;
}

bool ListWindow::IsOlderCopyOfShownList(const std::string& name) const {
    if (name == core::RecoveryFileName(CurrentFile)) return true;
    // Versions that kept paths in the code page hashed its bytes.
    const std::optional<std::string> legacy =
        core::LegacyRecoveryFileName(CurrentFile, FileCodePage());
    return legacy && name == *legacy;
}

bool ListWindow::IsOfShownList(const FoundCopy& copy) const {
    if (!copy.listKnown) return false;
    return copy.listPath.empty() ? CurrentFile.empty() : core::SamePath(copy.listPath, CurrentFile);
}

void ListWindow::OfferCopiesLeftBehind(bool atStart) {
    if (env_.recoveryFolder.empty()) return;
    HoldRecoveryLock();
    // The programs known to have been killed before any question: only their files may go.
    const std::vector<std::string> killed = OwnersLeftBehind();
    bool complete = true;
    std::vector<FoundCopy> copies = FindCopiesLeftBehind(complete);
    std::stable_partition(copies.begin(), copies.end(),
                          [this](const FoundCopy& c) { return IsOfShownList(c); });
    bool shownRestored = false;
    std::vector<std::string> ownersOfCopiesLeft;
    for (const FoundCopy& c : copies) {
        const bool shown = IsOfShownList(c);
        if (!atStart && !shown) continue;
        CopyOutcome outcome =
            App().QuitRequested() ? CopyOutcome::Ended : OfferCopy(c, shown && !shownRestored);
        // The program is ending: the copies not answered for are asked about next time.
        if (outcome == CopyOutcome::Ended) return;
        if (outcome == CopyOutcome::Restored && shown) shownRestored = true;
        // A copy still there (not written elsewhere yet, or the list's until it is in a file)
        // keeps the file that tells its program was killed.
        if (c.record && winui::FileExists(c.path)) ownersOfCopiesLeft.push_back(c.record->owner);
    }
    if (atStart && complete) RemoveLocksLeftBehind(killed, ownersOfCopiesLeft);
}

std::vector<std::string> ListWindow::OwnersLeftBehind() const {
    std::vector<std::string> owners;
    const std::string ext = ".lock";
    for (const std::string& name : winui::FilesIn(env_.recoveryFolder, ext)) {
        std::string owner = name.substr(0, name.size() - ext.size());
        if (owner.size() != 8 || owner.find_first_not_of("0123456789abcdef") != std::string::npos ||
            owner == recoveryOwner_)
            continue;
        if (winui::HoldStateOf(env_.recoveryFolder + name) == winui::HoldState::Left)
            owners.push_back(std::move(owner));
    }
    return owners;
}

void ListWindow::RemoveLocksLeftBehind(const std::vector<std::string>& killed,
                                       const std::vector<std::string>& ownersOfCopiesLeft) {
    // A program that ran while the questions were asked, and was killed meanwhile, keeps its
    // file: its copies were not looked at, and the next look offers them.
    for (const std::string& owner : killed) {
        if (std::find(ownersOfCopiesLeft.begin(), ownersOfCopiesLeft.end(), owner) !=
            ownersOfCopiesLeft.end())
            continue;
        const std::string path = LockPath(owner);
        if (winui::HoldStateOf(path) == winui::HoldState::Left) winui::RemoveFile(path);
    }
}

ListWindow::CopyOutcome ListWindow::OfferCopy(const FoundCopy& c, bool intoWindow) {
    const int32_t priority = Settings.NewItemPriority;
    // The name the user knows the list by, and the copy's kept names are made of.
    const std::string listPath = c.listKnown ? c.listPath : c.listName + ".tyl";
    std::string restored;
    try {
        core::MemoryTree tree;
        core::ReadSnapshot(
            tree, core::SnapshotOfListFile(core::SplitRecoveryCopy(c.bytes).list, FileCodePage()),
            priority);
        restored = core::WriteSnapshot(tree, priority);
    } catch (const std::exception& e) {
        const std::string kept = KeepRecoveryCopyAside(c.path, listPath, "unreadable");
        const std::string name = c.listKnown && c.listPath.empty() ? "Untitled" : listPath;
        std::string reason = e.what();
        if (!reason.empty() && reason.back() != '.') reason += '.';
        // The copy is under its kept name from now on: the notice is the only word of it.
        TellUntilSeen(core::Format(kUnreadableCopy, name.c_str(), reason.c_str(), kept.c_str()),
                      App().Title(), winui::MsgType::Error);
        return CopyOutcome::Kept;
    }

    // What the list would be without the copy: the list shown, its file's list, or none.
    std::string without = core::WriteSnapshot(core::MemoryTree(), priority);
    if (intoWindow) {
        without = core::WriteSnapshot(Tree, priority);
    } else if (c.listKnown && !c.listPath.empty() && winui::FileExists(c.listPath)) {
        try {
            core::MemoryTree tree;
            core::ReadSnapshot(
                tree, core::SnapshotOfListFile(winui::ReadWholeFile(c.listPath), FileCodePage()),
                priority);
            without = core::WriteSnapshot(tree, priority);
        } catch (const std::exception&) {
            without.clear(); // no list: the copy holds more
        }
    }
    if (core::ItemsOnly(restored) == core::ItemsOnly(without))
        return winui::RemoveFile(c.path) ? CopyOutcome::Removed : CopyOutcome::Left;

    std::string question = kNotClosedProperly;
    if (!c.listKnown)
        question += core::Format(kRestoreNamedOnly, c.listName.c_str());
    else if (c.listPath.empty())
        question += kRestoreUntitled;
    else
        question += core::Format(kRestoreNamed, c.listPath.c_str());
    if (!intoWindow) {
        if (c.listKnown && !c.listPath.empty())
            question += kToItsFile;
        else
            question += core::Format(kToNewFile, FolderForText(ListsFolder()).c_str());
    }
    const winui::MsgResult answer = dialogs().MessageDlg(
        question, "Confirm", winui::MsgType::Confirmation, winui::MsgButtons::YesNo);
    // Only the user's answer counts: a question that the program's end took down (a close
    // request, a second start, the end of the session) is asked again at the next start.
    if (App().QuitRequested() ||
        (answer != winui::MsgResult::Yes && answer != winui::MsgResult::No))
        return CopyOutcome::Ended;
    if (answer == winui::MsgResult::No) {
        KeepRecoveryCopyAside(c.path, listPath, "not restored");
        return CopyOutcome::Kept;
    }
    if (intoWindow) {
        RestoreIntoWindow(c, restored);
        return CopyOutcome::Restored;
    }
    bool restoredElsewhere = false;
    ShowingFileErrors([&] {
        RestoreElsewhere(c, restored);
        restoredElsewhere = true;
    });
    // Not written: the copy stays, to be offered again.
    return restoredElsewhere ? CopyOutcome::Restored : CopyOutcome::Left;
}

void ListWindow::RestoreIntoWindow(const FoundCopy& c, const std::string& list) {
    // One Undo brings back the list as the file holds it.
    History.TakeSnapshot();
    core::RestoreSnapshot(Tree, list, Settings.NewItemPriority);
    Tree.Invalidate();
    // The copy is this list's until the list is in a file (or in a copy of this program's).
    recoveryCopy_ = c.path;
    Show();
    App().BringToFront();
    if (c.listPath.empty()) {
        CurrentFile.clear();
        listFile_ = {};
        UpdateTitle();
        // In a copy of this program's at once, which the killed program's makes way for.
        try {
            WriteRecoveryCopy();
            recovery_.Written(RecoveryClock());
        } catch (const std::exception&) {
            // The killed program's copy stays the list's, and the copy is tried again.
        }
    } else {
        ShowingFileErrors([&] { SaveRestoredList(c, list); });
    }
}

bool ListWindow::FileIsAsCopyLeftIt(const FoundCopy& c) const {
    const winui::FileStamp now = winui::StampOf(c.listPath);
    // A file that is not there (any more) loses nothing by the write.
    if (!now.exists) return true;
    if (!c.record) {
        // An older version's copy does not say: a file written after the copy is taken for
        // another version.
        return now.lastWrite <= c.stamp.lastWrite;
    }
    if (!c.record->base || !c.record->base->exists) return false;
    const core::FileVersion& base = *c.record->base;
    if (now.size != base.size) return false;
    if (now.lastWrite == base.lastWrite) return true;
    // Written again unchanged (a sync client, a backup put back): the content tells.
    try {
        return core::ContentHash(winui::ReadWholeFile(c.listPath)) == base.hash;
    } catch (const std::exception&) {
        return false;
    }
}

void ListWindow::SaveRestoredList(const FoundCopy& c, const std::string& list) {
    if (FileIsAsCopyLeftIt(c)) {
        WriteListData(CurrentFile, list);
        return;
    }
    // Another version is in the file now, and stays. The restored list goes beside it, in a file
    // of its own that the window now shows.
    const std::string original = CurrentFile;
    SYSTEMTIME time;
    ::GetLocalTime(&time);
    const std::string bytes = core::ListFileBytes(list, FileCodePage());
    auto [file, stamp] = winui::CreateNewNumberedFile(
        [&](int attempt) { return ConflictFileName(original, time, attempt); }, bytes);
    CurrentFile = file;
    listFile_ = {file, stamp, core::ContentHash(bytes)};
    UpdateTitle();
    ListIsSaved(list);
    TellUntilSeen(core::Format(kRestoredBeside, original.c_str(), file.c_str()) + kOpenNow,
                  "Warning", winui::MsgType::Warning);
}

void ListWindow::RestoreElsewhere(const FoundCopy& c, const std::string& snapshot) {
    const std::string list = core::ListFileBytes(snapshot, FileCodePage());
    std::string notice;
    winui::MsgType type = winui::MsgType::Information;
    if (c.listKnown && !c.listPath.empty()) {
        if (FileIsAsCopyLeftIt(c)) {
            winui::ReplaceWholeFile(c.listPath, list);
        } else {
            SYSTEMTIME time;
            ::GetLocalTime(&time);
            const std::string file =
                winui::CreateNewNumberedFile(
                    [&](int attempt) { return ConflictFileName(c.listPath, time, attempt); }, list)
                    .first;
            notice = core::Format(kRestoredBeside, c.listPath.c_str(), file.c_str());
            type = winui::MsgType::Warning;
        }
    } else {
        // An untitled list (or one whose file is not known) goes beside the default list.
        const core::Minute now = LocalMinute();
        const std::string name = c.listKnown ? std::string() : c.listName + ".tyl";
        const std::string file =
            winui::CreateNewNumberedFile(
                [&](int attempt) {
                    return ListsFolder() + core::KeptRecoveryName(name, "restored", now, attempt);
                },
                list)
                .first;
        notice = core::Format(kRestoredTo, file.c_str());
    }
    winui::RemoveFile(c.path);
    // The copy is gone: the notice is the only word of where its list went.
    if (!notice.empty())
        TellUntilSeen(notice, type == winui::MsgType::Warning ? "Warning" : "Information", type);
}
