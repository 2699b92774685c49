// The recovery copy: the list written to a file of the program's own a few seconds after each
// change, outside the undo history and without touching the list's file, so that a program that
// is killed loses seconds of edits, not those since the last save. At start-up, a copy that holds
// more than the list's file is offered back.
#include "listwindow/ListWindow.h"

#include "core/Error.h"
#include "core/ListFile.h"
#include "core/MemoryTree.h"
#include "winui/Application.h"
#include "winui/FileIO.h"

#include <algorithm>

using winui::App;
using winui::dialogs;

namespace {

const char* const kRestoreQuestion = "Tyvo To-do List was not closed properly. Restore the changes "
                                     "made after the list was last saved?";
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

} // namespace

uint64_t ListWindow::RecoveryClock() const {
    return env_.clock ? env_.clock() : ::GetTickCount64();
}

std::string ListWindow::RecoveryPath() const {
    if (env_.recoveryFolder.empty()) return {};
    return env_.recoveryFolder + core::RecoveryFileName(CurrentFile);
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
    return std::hash<std::string>{}(core::ItemsOnly(list)) == savedItems_;
}

void ListWindow::WriteRecoveryCopy() {
    const std::string list = core::WriteSnapshot(Tree, Settings.NewItemPriority);
    if (ListIsInItsFile(list)) {
        RemoveRecoveryCopy();
        return;
    }
    const std::string path = RecoveryPath();
    winui::MakeFolders(env_.recoveryFolder);
    winui::ReplaceWholeFile(path, list);
    // The list has another file now (Save As, Open, New): the copy under its old name goes.
    if (recoveryCopy_ != path) RemoveRecoveryCopy();
    recoveryCopy_ = path;
}

void ListWindow::RemoveRecoveryCopy() {
    if (recoveryCopy_.empty()) return;
    winui::RemoveFile(recoveryCopy_);
    recoveryCopy_.clear();
}

void ListWindow::ListIsSaved(const std::string& list) {
    savedItems_ = std::hash<std::string>{}(core::ItemsOnly(list));
    recovery_.Saved();
    RemoveRecoveryCopy();
    ArmRecoveryTimer();
}

void ListWindow::EndRecovery() {
    if (env_.recoveryFolder.empty()) return;
    RecoveryTimer.SetEnabled(false);
    // A list with items that is in no file (a Save As cancelled, a save that failed) stays in its
    // copy, to be offered at the next start; otherwise the copy goes.
    if (Tree.Count() > 0) {
        const std::string list = core::WriteSnapshot(Tree, Settings.NewItemPriority);
        if (!ListIsInItsFile(list)) {
            try {
                WriteRecoveryCopy();
            } catch (const std::exception&) {
                // Ending anyway; the copy written last, if any, stays.
            }
            return;
        }
    }
    RemoveRecoveryCopy();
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
    bool restored = OfferRecoveryOf(CurrentFile);
    if (CurrentFile.empty()) return;
    // An untitled list that a crash left behind is offered too, unless a list came back already:
    // then it is kept aside.
    const std::string untitled = env_.recoveryFolder + core::RecoveryFileName("");
    if (!restored)
        OfferRecoveryOf("");
    else if (winui::FileExists(untitled))
        KeepRecoveryCopyAside(untitled, "", "not restored");
}

bool ListWindow::OfferRecoveryOf(const std::string& listPath) {
    const std::string copy = env_.recoveryFolder + core::RecoveryFileName(listPath);
    if (!winui::FileExists(copy)) return false;
    const int32_t priority = Settings.NewItemPriority;
    std::string restored;
    try {
        core::MemoryTree tree;
        core::ReadSnapshot(tree, winui::ReadWholeFile(copy), priority);
        restored = core::WriteSnapshot(tree, priority);
    } catch (const std::exception& e) {
        const std::string kept = KeepRecoveryCopyAside(copy, listPath, "unreadable");
        const std::string name = listPath.empty() ? "Untitled" : listPath;
        std::string reason = e.what();
        if (!reason.empty() && reason.back() != '.') reason += '.';
        ShowingFileErrors([&] {
            throw core::Error(
                core::Format(kUnreadableCopy, name.c_str(), reason.c_str(), kept.c_str()));
        });
        return false;
    }
    // What the list shown would be without the copy: the file's list, or none.
    const std::string shown = listPath == CurrentFile
                                  ? core::WriteSnapshot(Tree, priority)
                                  : core::WriteSnapshot(core::MemoryTree(), priority);
    if (core::ItemsOnly(restored) == core::ItemsOnly(shown)) {
        winui::RemoveFile(copy);
        return false;
    }
    if (dialogs().MessageDlg(kRestoreQuestion, "Confirm", winui::MsgType::Confirmation,
                             winui::MsgButtons::YesNo) != winui::MsgResult::Yes) {
        KeepRecoveryCopyAside(copy, listPath, "not restored");
        return false;
    }
    // One Undo brings back the list as the file holds it.
    History.TakeSnapshot();
    core::RestoreSnapshot(Tree, restored, priority);
    Tree.Invalidate();
    // The copy is this list's until the list is in a file.
    recoveryCopy_ = copy;
    if (listPath.empty()) {
        CurrentFile.clear();
        listFile_ = {};
        UpdateTitle();
    } else {
        ShowingFileErrors([&] { SaveRestoredList(restored); });
    }
    Show();
    App().BringToFront();
    return true;
}

void ListWindow::SaveRestoredList(const std::string& list) {
    // As an unattended save: a version of the file that this program did not write stays, and
    // the list goes beside it.
    winui::FileStamp now = winui::StampOf(CurrentFile);
    if (!now.exists || CurrentFileIsAsLeft(now)) {
        WriteListData(CurrentFile, list);
    } else {
        WriteConflictFile(list);
        ListIsSaved(list);
    }
}
