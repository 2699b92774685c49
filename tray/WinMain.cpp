// Program entry: the help routing, the hidden tray form (instance check, hot key), the list window,
// the preferences dialog, then the about box.
#include "listwindow/AboutBox.h"
#include "listwindow/ListWindow.h"
#include "preferences/PreferencesDialog.h"
#include "tray/TrayWindow.h"
#include "winui/Application.h"
#include "winui/FileIO.h"
#include "winui/HtmlHelp.h"
#include "winui/RegistryStore.h"
#include "winui/SystemLibrary.h"
#include "winui/Utf16.h"

#include <windows.h>

#include <shellapi.h>

namespace {

// The program's own path, whatever its length.
std::string ProgramFile() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) return winui::ToUtf8(std::wstring_view(path.data(), n));
        if (path.size() >= 32768) return {}; // longer than any path the system takes
        path.resize(path.size() * 2);
    }
}

// The first argument on the command line (a list or preferences file), or "".
std::string FirstArgument() {
    int count = 0;
    LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!args) return {};
    std::string argument = count > 1 ? winui::ToUtf8(args[1]) : std::string();
    ::LocalFree(args);
    return argument;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    // Before anything can load a library: only the system folder is searched.
    winui::RestrictLibrarySearch();
    // Every help request goes to the HTML Help viewer from here to the end of the program.
    winui::HtmlHelpRouting helpRouting;
    winui::App().SetTitle("Tyvo To-do List");
    std::string argument = FirstArgument();
    std::string exe = ProgramFile();

    winui::RegistryStore store;
    TrayWindow trayWindow(store, argument);
    bool running = false;
    winui::Guard([&] { running = trayWindow.Create(); });
    if (!running) return 0;

    ListWindowEnv env;
    env.store = &store;
    env.programFolder = exe.substr(0, exe.find_last_of("\\/") + 1);
    env.listFolder = winui::DefaultListFolder(env.programFolder, "Default.tyl");
    env.exePath = exe;
    env.argument = argument;
    env.writeAutoRun = [](const std::string& path) { winui::WriteAutoRun(path); };
    env.terminate = [&trayWindow] { trayWindow.Close(); };
    env.hotKey = &trayWindow.HotKey;
    if (std::string local = winui::LocalAppDataFolder(); !local.empty())
        env.recoveryFolder = local + "Tyvo To-do List\\Recovery\\";
    ListWindow listWindow(std::move(env));
    winui::Guard([&] { listWindow.Create(); });
    trayWindow.SetListWindow(&listWindow);

    PreferencesDialog preferences(listWindow);
    winui::Guard([&] { preferences.Create(); });
    listWindow.PreferencesForm = &preferences;
    trayWindow.SetPreferences(&preferences);

    // The about box's creation opens the preferences dialog on a preferences file named on the
    // command line.
    AboutBox aboutBox(listWindow);
    listWindow.AboutForm = &aboutBox;
    trayWindow.SetAboutBox(&aboutBox);
    winui::Guard([&] { aboutBox.Create(); });

    winui::App().Run();
    winui::Guard([&] { listWindow.EndRecovery(); });
    return 0;
}
