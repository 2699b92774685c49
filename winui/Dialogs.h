// Every modal question the program asks, behind one interface: real Windows dialogs or a script.
#pragma once

#include "winui/Common.h"
#include "winui/Printing.h"

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace winui {

enum class MsgType { Warning, Error, Information, Confirmation, Custom }; // the icon
enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class MsgResult { OK, Cancel, Yes, No };

struct FileDialogOptions {
    std::string title;   // empty: the dialog's own title
    std::string filter;  // "Tyvo To-do List Files (*.tyl)|*.tyl|All Files (*.*)|*.*"
    int filterIndex = 1; // 1-based
    std::string initialDir;
    std::string fileName;   // preset file name
    std::string defaultExt; // without the dot: "tyl"
    bool overwritePrompt = false;
    bool hideReadOnly = true;
    bool fileMustExist = false;
    friend bool operator==(const FileDialogOptions&, const FileDialogOptions&) = default;
};

// What the print dialog asks and answers: the printer, how many copies, whether copies are
// collated (each copy whole before the next) and which pages.
struct PrintRequest {
    PrinterChoice printer;
    int copies = 1;
    bool collate = true;
    int fromPage = 0, toPage = 0; // 1-based, both printed; 0, 0: every page
    friend bool operator==(const PrintRequest&, const PrintRequest&) = default;
};

// The 16 custom colours of the colour dialog.
using CustomColors = std::array<COLORREF, 16>;

// (The names avoid MessageBox, ChooseFont and ChooseColor: windows.h makes those macros.)
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MsgResult MessageDlg(const std::string& text, const std::string& caption, MsgType type,
                                 MsgButtons buttons) = 0;
    // A one-line text question: the prompt above an edit field that starts with `initial` and
    // takes at most maxLength characters (0: any number); nullopt on Cancel.
    virtual std::optional<std::string> InputBox(const std::string& caption,
                                                const std::string& prompt,
                                                const std::string& initial, int maxLength) = 0;
    virtual std::optional<std::string> OpenFile(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> SaveFile(const FileDialogOptions& options) = 0;
    // The screen fonts without colour or effects; maxPoints > 0 limits the sizes offered.
    virtual std::optional<FontSpec> FontDialog(const FontSpec& initial, int maxPoints) = 0;
    // Opens with the custom colours shown. custom is read and updated (also on Cancel, as the
    // dialog does).
    virtual std::optional<COLORREF> ColorDialog(COLORREF initial, CustomColors& custom) = 0;
    // The print setup dialog, starting with `printer`; OK stores the choice there. False on
    // Cancel.
    virtual bool PrinterSetup(PrinterChoice& printer) = 0;
    // The print dialog (printer, copies, collation, all pages or a range), starting with
    // `request`; OK stores the choice there. False on Cancel. Throws core::Error when there is
    // no printer to choose.
    virtual bool PrintDialog(PrintRequest& request) = 0;
};

// The dialogs in use: the real Windows dialogs unless a test set others.
Dialogs& dialogs();
// Installs d (not owned); nullptr puts the real dialogs back.
void SetDialogs(Dialogs* d);

// The real dialogs (comdlg32, MessageBoxW, an input box of our own). Owner: the active window.
class WindowsDialogs : public Dialogs {
public:
    MsgResult MessageDlg(const std::string& text, const std::string& caption, MsgType type,
                         MsgButtons buttons) override;
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& initial, int maxLength) override;
    std::optional<std::string> OpenFile(const FileDialogOptions& options) override;
    std::optional<std::string> SaveFile(const FileDialogOptions& options) override;
    std::optional<FontSpec> FontDialog(const FontSpec& initial, int maxPoints) override;
    std::optional<COLORREF> ColorDialog(COLORREF initial, CustomColors& custom) override;
    bool PrinterSetup(PrinterChoice& printer) override;
    bool PrintDialog(PrintRequest& request) override;
};

// "Name (*.x)|*.x|All (*.*)|*.*" as the file dialogs want it: NUL-separated, ending in two NULs.
std::string FilterToWindows(const std::string& filter);
// The name the save dialog gives back: a typed name whose file-name part has no extension gets
// "." + defaultExt (when defaultExt is not empty); other names stay as typed.
std::string ApplyDefaultExt(const std::string& path, const std::string& defaultExt);

// What a dialog asked (ScriptedDialogs).
struct Question {
    enum class Kind { Message, Input, OpenFile, SaveFile, Font, Color, PrinterSetup, Print };
    Kind kind = Kind::Message;
    std::string text;    // message text, input prompt
    std::string caption; // message or input caption
    MsgType type = MsgType::Information;
    MsgButtons buttons = MsgButtons::OK;
    FileDialogOptions file; // OpenFile, SaveFile
    FontSpec font;          // Font: the font it starts with
    int maxPoints = 0;      // Font: the size limit
    COLORREF color = 0;     // Color: the colour it starts with
    int maxLength = 0;      // Input: the most characters the field takes
    PrinterChoice printer;  // PrinterSetup: the printer it starts with
    PrintRequest print;     // Print: what it starts with
};

// Answers questions in order from a queue and records every question. A question with no answer
// queued, or with an answer of another kind first in line, is recorded as unexpected and answered
// with Cancel (or No, or nullopt): tests check Unexpected() is empty.
class ScriptedDialogs : public Dialogs {
public:
    // whileShown runs while the message box is "shown", before its answer is given: what the
    // program's message loop would do meanwhile (timer ticks, other messages).
    ScriptedDialogs& AnswerMessage(MsgResult r, std::function<void()> whileShown = {});
    ScriptedDialogs& AnswerInput(std::optional<std::string> text);
    ScriptedDialogs& AnswerOpen(std::optional<std::string> path);
    ScriptedDialogs& AnswerSave(std::optional<std::string> path);
    ScriptedDialogs& AnswerFont(std::optional<FontSpec> font);
    ScriptedDialogs& AnswerColor(std::optional<COLORREF> color);
    // A colour answer that also defines a custom colour of the dialog, as a user can.
    ScriptedDialogs& AnswerColor(std::optional<COLORREF> color, int customIndex, COLORREF custom);
    // OK with a device name chooses that printer (with its own settings); OK without one keeps
    // the printer as it was.
    ScriptedDialogs& AnswerPrinterSetup(bool ok, std::string device = {});
    // The print dialog: nullopt cancels; a request is the choice made (an empty device keeps the
    // printer as it was).
    ScriptedDialogs& AnswerPrint(std::optional<PrintRequest> choice);

    const std::vector<Question>& Asked() const { return asked_; }
    const std::vector<Question>& Unexpected() const { return unexpected_; }
    size_t Pending() const { return answers_.size(); }
    // One line per unexpected question, for test failure messages.
    std::string Describe() const;

    MsgResult MessageDlg(const std::string& text, const std::string& caption, MsgType type,
                         MsgButtons buttons) override;
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& initial, int maxLength) override;
    std::optional<std::string> OpenFile(const FileDialogOptions& options) override;
    std::optional<std::string> SaveFile(const FileDialogOptions& options) override;
    std::optional<FontSpec> FontDialog(const FontSpec& initial, int maxPoints) override;
    std::optional<COLORREF> ColorDialog(COLORREF initial, CustomColors& custom) override;
    bool PrinterSetup(PrinterChoice& printer) override;
    bool PrintDialog(PrintRequest& request) override;

private:
    using Value = std::variant<MsgResult, std::optional<std::string>, std::optional<FontSpec>,
                               std::optional<COLORREF>, bool, std::optional<PrintRequest>>;
    struct Answer {
        Question::Kind kind;
        Value value;
        std::function<void()> whileShown;
        int customIndex = -1; // Color: a custom colour to define
        COLORREF custom = 0;
        std::string device; // PrinterSetup: the printer chosen
    };
    // The next answer if it is of this kind (consumed), else nullptr after recording q as
    // unexpected.
    const Value* Take(const Question& q);
    std::deque<Answer> answers_;
    Answer current_{};
    std::vector<Question> asked_;
    std::vector<Question> unexpected_;
};

} // namespace winui
