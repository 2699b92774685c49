// The Help menu: the help file, its keyboard page, the product's web page and the about box.
#include "listwindow/AboutBox.h"
#include "listwindow/Unit1.h"
#include "winui/Application.h"
#include "winui/Shell.h"

namespace {
// The help file's topic of the keyboard shortcuts.
constexpr int kKeyboardShortcutsContext = 600;
} // namespace

void TForm1::Documentation1Click() {
    Edit1Exit();
    winui::App().HelpContents();
}

void TForm1::keyboardShortcuts1Click() {
    Edit1Exit();
    winui::App().HelpContext(kKeyboardShortcutsContext);
}

void TForm1::Website1Click() {
    Edit1Exit();
    winui::shell().Open(Handle(), kProductPage);
}

void TForm1::About1Click() {
    Edit1Exit();
    if (AboutForm) AboutForm->ShowModal();
}
