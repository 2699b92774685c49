// Program entry: the help routing, the hidden tray form (instance check, hot key), the list window,
// the preferences dialog, then the about box.
#include "listwindow/AboutBox.h"
#include "listwindow/Unit1.h"
#include "preferences/Unit2.h"
#include "tray/TrayUnit.h"
#include "winui/Application.h"
#include "winui/FileIO.h"
#include "winui/HtmlHelp.h"
#include "winui/RegistryStore.h"

#include <windows.h>

#include <cstdlib>

namespace {

std::string ProgramFile() {
    char path[MAX_PATH * 2] = {};
    DWORD n = ::GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, n);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Every help request goes to the HTML Help viewer from here to the end of the program.
    winui::HtmlHelpRouting helpRouting;
    winui::App().SetTitle("Tyvo To-do List");
    std::string argument = __argc > 1 ? __argv[1] : "";
    std::string exe = ProgramFile();

    winui::RegistryStore store;
    TTrayForm TrayForm(store, argument);
    bool running = false;
    winui::Guard([&] { running = TrayForm.Create(); });
    if (!running) return 0;

    ListWindowEnv env;
    env.store = &store;
    env.programFolder = exe.substr(0, exe.find_last_of("\\/") + 1);
    env.listFolder = winui::DefaultListFolder(env.programFolder, "Default.tyl");
    env.exePath = exe;
    env.argument = argument;
    env.writeAutoRun = [](const std::string& path) { winui::WriteAutoRun(path); };
    env.terminate = [&TrayForm] { TrayForm.Close(); };
    env.hotKeyWindow = TrayForm.Handle();
    TForm1 Form1(std::move(env));
    winui::Guard([&] { Form1.Create(); });
    TrayForm.SetListWindow(&Form1);

    TForm2 Form2(Form1);
    winui::Guard([&] { Form2.Create(); });
    Form1.Form2 = &Form2;
    TrayForm.SetPreferences(&Form2);

    // The about box's creation opens the preferences dialog on a preferences file named on the
    // command line.
    TAboutForm AboutForm(Form1);
    Form1.AboutForm = &AboutForm;
    TrayForm.SetAboutBox(&AboutForm);
    winui::Guard([&] { AboutForm.Create(); });

    winui::App().Run();
    return 0;
}
