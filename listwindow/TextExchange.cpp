// Text exchange and printing: the list exported to and imported from a text file (the text part
// of the list file: a line per item, a tab per level), all items to the clipboard as that text,
// and a picture of the window printed at its size on screen.
#include "listwindow/Unit1.h"

#include "core/Error.h"
#include "core/ListFile.h"
#include "winui/Clipboard.h"
#include "winui/FileIO.h"
#include "winui/Printing.h"

using winui::dialogs;

void TForm1::Exportastext1Click() {
    Edit1Exit();
    auto chosen = dialogs().SaveFile(SaveDialog2);
    if (!chosen) return;
    std::string path = winui::ApplyDefaultExt(*chosen, SaveDialog2.defaultExt);
    SaveDialog2.fileName = path;
    std::string text;
    core::WriteTreeText(TV, text);
    // As list files are written: a failure leaves a file that was there as it was.
    winui::ReplaceWholeFile(path, text);
}

void TForm1::ImportfromTextFile1Click() {
    Edit1Exit();
    // The list shown is secured first: to its file (or beside it, when the file holds a version
    // written elsewhere), or, without one, where the user says.
    if (!CurrentFile.empty()) {
        SaveUnattended();
    } else if (dialogs().MessageDlg("Save Current List?", "Confirm", winui::MsgType::Confirmation,
                                    winui::MsgButtons::YesNo) == winui::MsgResult::Yes) {
        SaveAs1Click();
    }
    auto chosen = dialogs().OpenFile(OpenDialog2);
    if (!chosen) return;
    OpenDialog2.fileName = *chosen;
    // Read before anything changes: a file that cannot be opened leaves the list as it was.
    const std::string text = winui::ReadWholeFile(*chosen);

    core::ClearItems(TV);
    CutIndex = -1; // a pending cut went with the items
    // The list is untitled from here on, also when the text is damaged: what was read then
    // belongs to no file, and no save, autosave or close writes it over one unasked.
    CurrentFile.clear();
    listFile_ = {};
    UpdateTitle();
    try {
        core::ReadTreeText(TV, text);
    } catch (const core::Error&) {
        AttachImportedRecords();
        throw;
    }
    AttachImportedRecords();
}

void TForm1::AttachImportedRecords() {
    // Every item in the default category of new items, collapsed, none selected.
    for (core::Node n = TV.First(); n; n = TV.Next(n))
        AttachNewRecord(n, Settings.NewItemPriority);
    TV.Invalidate();
}

void TForm1::CopytoClipboard1Click() {
    Edit1Exit();
    History.TakeSnapshot();
    const std::string text(core::TextPart(History.UndoStreams[0]));
    // An empty list leaves the clipboard as it was.
    if (text.empty()) return;
    // Straight to the clipboard, in one step: a hidden text box as the carrier would lay out
    // every line first, which takes seconds for a long list.
    switch (winui::SetClipboardText(Handle(), text)) {
    case winui::ClipboardResult::Done:
        break;
    case winui::ClipboardResult::TooLarge:
        throw core::Error("Text exceeds memo capacity.");
    case winui::ClipboardResult::Busy:
        throw core::Error("The items could not be copied to the clipboard: another program is "
                          "using it. Please try again.");
    }
}

void TForm1::PrintSetup1Click() {
    Edit1Exit();
    if (!dialogs().PrinterSetup(Printer)) return;
    // The toolbar is left out of the picture, the tree taking its room, and comes back however
    // the printing ends.
    struct ToolbarBack {
        TForm1& form;
        const bool shown;
        ~ToolbarBack() {
            if (!shown) return;
            form.Panel1.SetVisible(true);
            form.LayoutControls();
        }
    } toolbarBack{*this, ShowToolbar1->Checked()};
    if (toolbarBack.shown) {
        Panel1.SetVisible(false);
        LayoutControls();
    }
    auto picture = winui::CaptureClient(Handle());
    winui::PrintPicture(Printer, Caption(), *picture, winui::ScreenPixelsPerInch());
}
