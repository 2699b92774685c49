// The Help menu: the help file, its keyboard page, the product's web page and the about box.
#include "listwindow/AboutBox.h"
#include "listwindow/ListWindow.h"
#include "winui/Application.h"
#include "winui/Shell.h"

namespace {
// The help file's topic of the keyboard shortcuts.
constexpr int kKeyboardShortcutsContext = 600;
} // namespace

void ListWindow::HelpContentsClick() {
    CommitEdit();
    winui::App().HelpContents();
}

void ListWindow::KeyboardShortcutsClick() {
    CommitEdit();
    winui::App().HelpContext(kKeyboardShortcutsContext);
}

void ListWindow::WebSiteClick() {
    CommitEdit();
    winui::shell().Open(Handle(), kProductPage);
}

void ListWindow::AboutClick() {
    CommitEdit();
    if (AboutForm) AboutForm->ShowModal();
}
