// File commands of the list window: New, Open, Save, Save As, the save step and the autosave.
#include "listwindow/Unit1.h"

#include "core/Error.h"
#include "winui/Application.h"
#include "winui/FileIO.h"

using winui::App;
using winui::dialogs;

void TForm1::WriteList(const std::string& path) {
    History.TakeSnapshot();
    winui::ReplaceWholeFile(path, History.UndoStreams[0]);
}

void TForm1::ReadList(const std::string& path) {
    std::string data = winui::ReadWholeFile(path);
    History.UndoStreams[0] = std::move(data);
    try {
        History.Undo();
    } catch (const core::Error&) {
        // The list holds what was read before the fault. It belongs to no file now: a save asks
        // for a name, and neither the damaged file nor the list open before is written over.
        CurrentFile.clear();
        UpdateTitle();
        throw;
    }
}

void TForm1::SaveStep() {
    if (!CurrentFile.empty()) {
        WriteList(CurrentFile);
    } else if (TV.Count() > 0) {
        if (dialogs().MessageDlg("Save Current List?", "Confirm", winui::MsgType::Confirmation,
                                 winui::MsgButtons::YesNo) == winui::MsgResult::Yes)
            SaveAs1Click();
    }
}

void TForm1::New1Click() {
    Edit1Exit();
    SaveStep();
    core::ClearItems(TV);
    CurrentFile.clear();
    UpdateTitle();
    History.ResetUndo();
}

void TForm1::Open1Click() {
    Edit1Exit();
    SaveStep();
    OpenDialog1.fileName = CurrentFile;
    auto chosen = dialogs().OpenFile(OpenDialog1);
    if (!chosen) return;
    OpenDialog1.fileName = *chosen;
    ReadList(*chosen);
    History.ResetHistory();
    CurrentFile = *chosen;
    UpdateTitle();
    if (TV.Count() > 0) TV.EnsureVisible(TV.NodeAt(0));
    TV.Invalidate();
}

void TForm1::Save1Click() {
    Edit1Exit();
    if (CurrentFile.empty()) {
        SaveAs1Click();
        return;
    }
    WriteList(CurrentFile);
}

void TForm1::SaveAs1Click() {
    Edit1Exit();
    App().BringToFront();
    auto chosen = dialogs().SaveFile(SaveDialog1);
    if (!chosen) return;
    std::string path = winui::ApplyDefaultExt(*chosen, SaveDialog1.defaultExt);
    SaveDialog1.fileName = path;
    WriteList(path);
    CurrentFile = path;
    UpdateTitle();
}

void TForm1::Timer1Timer() {
    // An open edit stays open: the file gets the item's text from before the edit.
    if (CurrentFile.empty()) return;
    WriteList(CurrentFile);
}
