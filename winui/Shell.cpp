/*
 * Keeps one process-wide shell: shell() returns the test seam when one is installed, else a
 * function-local WindowsShell that hands text to ShellExecuteW.
 */
#include "winui/Shell.h"

#include "winui/Utf16.h"

#include <shellapi.h>

namespace winui {

namespace {
Shell* g_shell = nullptr;
}

Shell& shell() {
    static WindowsShell real;
    return g_shell ? *g_shell : real;
}

void SetShell(Shell* s) {
    g_shell = s;
}

void WindowsShell::Open(HWND owner, const std::string& text) {
    ::ShellExecuteW(owner, nullptr, ToUtf16(text).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace winui
