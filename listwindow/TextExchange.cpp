// Text exchange and printing: the list exported to and imported from a text file (the text part
// of the list file: a line per item, a tab per level), all items to the clipboard as that text,
// and a picture of the window printed at its size on screen.
#include "listwindow/ListWindow.h"

#include "core/Error.h"
#include "core/ListFile.h"
#include "core/TextEncoding.h"
#include "winui/Clipboard.h"
#include "winui/FileIO.h"
#include "winui/Printing.h"

using winui::dialogs;

void ListWindow::ExportTextClick() {
    CommitEdit();
    auto chosen = dialogs().SaveFile(SaveTextDialog);
    if (!chosen) return;
    std::string path = winui::ApplyDefaultExt(*chosen, SaveTextDialog.defaultExt);
    SaveTextDialog.fileName = path;
    std::string text;
    core::WriteTreeText(Tree, text);
    // In the code page when every text fits it (the bytes written before), else UTF-8 with its
    // byte order mark. As list files are written: a failure leaves a file that was there as it was.
    winui::ReplaceWholeFile(path, core::TextFileBytes(text, FileCodePage()));
}

void ListWindow::ImportTextClick() {
    CommitEdit();
    // The list shown is secured first: to its file (or beside it, when the file holds a version
    // written elsewhere), or, without one, where the user says.
    if (!CurrentFile.empty()) {
        SaveUnattended();
    } else if (dialogs().MessageDlg("Save Current List?", "Confirm", winui::MsgType::Confirmation,
                                    winui::MsgButtons::YesNo) == winui::MsgResult::Yes) {
        SaveAsClick();
        // Yes, then Cancel in the Save As: the import stops, and the list stays as it was.
        if (CurrentFile.empty()) return;
    }
    auto chosen = dialogs().OpenFile(OpenTextDialog);
    if (!chosen) return;
    OpenTextDialog.fileName = *chosen;
    // Read before anything changes: a file that cannot be opened, or that holds no text (a
    // program, a picture), leaves the list as it was. Text comes in whole in whatever encoding it
    // has: UTF-8, UTF-16 (with or without its byte order mark) or the code page.
    const std::string bytes = winui::ReadWholeFile(*chosen);
    if (!core::IsTextFile(bytes)) throw core::Error(core::NotTextFileMessage(*chosen));
    const std::string text = core::TextOfFileBytes(bytes, FileCodePage());

    core::ClearItems(Tree);
    CutIndex = -1; // a pending cut went with the items
    // The list is untitled from here on, also when the text is damaged: what was read then
    // belongs to no file, and no save, autosave or close writes it over one unasked.
    CurrentFile.clear();
    listFile_ = {};
    UpdateTitle();
    try {
        core::ReadTreeText(Tree, text);
    } catch (const core::Error&) {
        AttachImportedRecords();
        throw;
    }
    AttachImportedRecords();
}

void ListWindow::AttachImportedRecords() {
    // Every item in the default category of new items, collapsed, none selected.
    for (core::Node n = Tree.First(); n; n = Tree.Next(n))
        AttachNewRecord(n, Settings.NewItemPriority);
    Tree.Invalidate();
}

void ListWindow::CopyAllClick() {
    CommitEdit();
    History.TakeSnapshot();
    std::string text(core::TextPart(History.UndoStreams[0]));
    // An empty list leaves the clipboard as it was.
    if (text.empty()) return;
    // Straight to the clipboard, in one step: a hidden text box as the carrier would lay out
    // every line first, which takes seconds for a long list. The window writes the clipboard's
    // formats when a program first asks for them (or when it goes).
    switch (winui::SetClipboardText(Handle(), std::move(text))) {
    case winui::ClipboardResult::Done:
        break;
    case winui::ClipboardResult::TooLarge:
        throw core::Error("Text exceeds memo capacity.");
    case winui::ClipboardResult::Busy:
        throw core::Error("The items could not be copied to the clipboard: another program is "
                          "using it. Please try again.");
    }
}

void ListWindow::PrintClick() {
    CommitEdit();
    if (!dialogs().PrinterSetup(Printer)) return;
    // The toolbar is left out of the picture, the tree taking its room, and comes back however
    // the printing ends.
    struct ToolbarBack {
        ListWindow& form;
        const bool shown;
        ~ToolbarBack() {
            if (!shown) return;
            form.Toolbar.SetVisible(true);
            form.LayoutControls();
        }
    } toolbarBack{*this, ShowToolbarMenu->Checked()};
    if (toolbarBack.shown) {
        Toolbar.SetVisible(false);
        LayoutControls();
    }
    auto picture = winui::CaptureClient(Handle());
    // The window's pixels are Dpi() to the inch: on paper it is as large as on the screen.
    winui::PrintPicture(Printer, Caption(), *picture, Dpi());
}
