// The application object: message loop with the key routing, main form, title, help, hints.
#pragma once

#include "winui/Common.h"

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace winui {

class Form;

class Application {
public:
    static Application& Instance();

    HINSTANCE InstanceHandle() const;

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }

    // The main form: closing it ends the message loop.
    Form* MainForm() const { return mainForm_; }
    void SetMainForm(Form* form) { mainForm_ = form; }

    // Runs the message loop until WM_QUIT (Terminate, or the main form destroyed).
    void Run();
    // Handles every message waiting in the queue, then returns.
    void ProcessMessages();
    // Asks the message loop to end (PostQuitMessage).
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Whether the program was asked to end (Terminate, or the main form destroyed): a question
    // that returns then was ended by that, not answered.
    bool QuitRequested() const { return quitRequested_; }
    // Takes back a request to end that the message loop has not reached (tests).
    void CancelQuitRequest();

    // Key routing for one message before it is translated and dispatched: a key press in a form
    // (or one of its controls) goes to the form's shortcut hook, then to its menu shortcuts, then
    // to its key preview. Returns true when the message was consumed and must not be dispatched.
    bool PreTranslate(MSG& msg);

    // Makes the most recently active visible, enabled window of the program the foreground window.
    void BringToFront();
    // Forms report their activation here (for BringToFront).
    void NoteActive(HWND hwnd) { lastActive_ = hwnd; }

    const std::string& HelpFile() const { return helpFile_; }
    void SetHelpFile(const std::string& path) { helpFile_ = path; }

    // Help requests. Every window asks for help here, with the platform's help commands
    // (HELP_CONTEXT, HELP_FINDER, HELP_QUIT, ...) and their data; the installed handler turns
    // them into commands of the help viewer. Without a handler a request does nothing.
    using HelpHandler = std::function<bool(UINT command, ULONG_PTR data)>;
    void SetHelpHandler(HelpHandler handler) { helpHandler_ = std::move(handler); }
    // Passes one request to the handler; its answer (true: handled), false without a handler.
    bool HelpCommand(UINT command, ULONG_PTR data);
    // The topic mapped to a context number (HELP_CONTEXT).
    bool HelpContext(int context) {
        return HelpCommand(HELP_CONTEXT, static_cast<ULONG_PTR>(context));
    }
    // The help file at its default topic (HELP_FINDER, the contents request).
    bool HelpContents() { return HelpCommand(HELP_FINDER, 0); }

    // How long a tooltip ("hint") stays up, in milliseconds; applied to every tooltip made by
    // winui.
    int HintHidePause() const { return hintHidePause_; }
    void SetHintHidePause(int ms);
    void RegisterTooltip(HWND tooltip);
    void UnregisterTooltip(HWND tooltip);

    // The standard error box: the error's text, captioned with the title, error icon, OK.
    // Goes through dialogs(), so tests see it as a question.
    void ShowException(const std::exception& e);
    void ShowException(const std::string& message);

private:
    Application() = default;
    std::string title_ = "Tyvo To-do List";
    std::string helpFile_;
    HelpHandler helpHandler_;
    Form* mainForm_ = nullptr;
    HWND lastActive_ = nullptr;
    bool terminated_ = false;
    bool quitRequested_ = false;
    int hintHidePause_ = 2500;
    std::vector<HWND> tooltips_;
};

inline Application& App() {
    return Application::Instance();
}

// Runs fn and turns any exception into the standard error box: no exception ever leaves a window
// procedure, a timer or an event handler.
template <class Fn> void Guard(Fn&& fn) noexcept {
    try {
        fn();
    } catch (const std::exception& e) {
        App().ShowException(e);
    } catch (...) {
        App().ShowException(std::string("Unknown error"));
    }
}

} // namespace winui
