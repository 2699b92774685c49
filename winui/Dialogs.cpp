#include "winui/Dialogs.h"

#include "winui/Application.h"

#include <commdlg.h>

#include <cstring>
#include <sstream>

namespace winui {

namespace {
WindowsDialogs& RealDialogs() {
    static WindowsDialogs real;
    return real;
}
Dialogs* g_dialogs = nullptr;
} // namespace

Dialogs& dialogs() {
    return g_dialogs ? *g_dialogs : RealDialogs();
}
void SetDialogs(Dialogs* d) {
    g_dialogs = d;
}

// --- pure helpers ---

std::string FilterToWindows(const std::string& filter) {
    if (filter.empty()) return {};
    std::string out = filter;
    for (char& c : out)
        if (c == '|') c = '\0';
    out.push_back('\0');
    out.push_back('\0');
    return out;
}

std::string ApplyDefaultExt(const std::string& path, const std::string& defaultExt) {
    if (path.empty() || defaultExt.empty()) return path;
    size_t nameStart = path.find_last_of("\\/:");
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    if (path.find('.', nameStart) != std::string::npos) return path;
    return path + "." + defaultExt;
}

// --- the real dialogs ---

MsgResult WindowsDialogs::MessageDlg(const std::string& text, const std::string& caption,
                                     MsgType type, MsgButtons buttons) {
    UINT flags = 0;
    switch (type) {
    case MsgType::Warning:
        flags |= MB_ICONWARNING;
        break;
    case MsgType::Error:
        flags |= MB_ICONERROR;
        break;
    case MsgType::Information:
        flags |= MB_ICONINFORMATION;
        break;
    case MsgType::Confirmation:
        flags |= MB_ICONQUESTION;
        break;
    case MsgType::Custom:
        break;
    }
    switch (buttons) {
    case MsgButtons::OK:
        flags |= MB_OK;
        break;
    case MsgButtons::OKCancel:
        flags |= MB_OKCANCEL;
        break;
    case MsgButtons::YesNo:
        flags |= MB_YESNO;
        break;
    case MsgButtons::YesNoCancel:
        flags |= MB_YESNOCANCEL;
        break;
    }
    switch (::MessageBoxA(::GetActiveWindow(), text.c_str(), caption.c_str(), flags)) {
    case IDOK:
        return MsgResult::OK;
    case IDYES:
        return MsgResult::Yes;
    case IDNO:
        return MsgResult::No;
    default:
        return MsgResult::Cancel;
    }
}

namespace {
std::optional<std::string> RunFileDialog(const FileDialogOptions& o, bool save) {
    std::string filter = FilterToWindows(o.filter);
    std::vector<char> buf(32768, '\0');
    std::strncpy(buf.data(), o.fileName.c_str(), buf.size() - 1);
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = ::GetActiveWindow();
    ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(o.filterIndex);
    ofn.lpstrFile = buf.data();
    ofn.nMaxFile = static_cast<DWORD>(buf.size());
    ofn.lpstrInitialDir = o.initialDir.empty() ? nullptr : o.initialDir.c_str();
    ofn.lpstrTitle = o.title.empty() ? nullptr : o.title.c_str();
    ofn.lpstrDefExt = o.defaultExt.empty() ? nullptr : o.defaultExt.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
                (o.hideReadOnly ? OFN_HIDEREADONLY : 0) |
                (o.overwritePrompt ? OFN_OVERWRITEPROMPT : 0) |
                (o.fileMustExist ? OFN_FILEMUSTEXIST : 0);
    BOOL ok = save ? ::GetSaveFileNameA(&ofn) : ::GetOpenFileNameA(&ofn);
    if (!ok) return std::nullopt;
    std::string path(buf.data());
    return save ? ApplyDefaultExt(path, o.defaultExt) : path;
}
} // namespace

std::optional<std::string> WindowsDialogs::OpenFile(const FileDialogOptions& options) {
    return RunFileDialog(options, false);
}

std::optional<std::string> WindowsDialogs::SaveFile(const FileDialogOptions& options) {
    return RunFileDialog(options, true);
}

std::optional<FontSpec> WindowsDialogs::FontDialog(const FontSpec& initial, int maxPoints) {
    LOGFONTA lf{};
    HDC dc = ::GetDC(nullptr);
    lf.lfHeight = -::MulDiv(initial.size, ::GetDeviceCaps(dc, LOGPIXELSY), 72);
    ::ReleaseDC(nullptr, dc);
    lf.lfWeight = initial.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = initial.italic;
    lf.lfUnderline = initial.underline;
    lf.lfStrikeOut = initial.strikeout;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strncpy(lf.lfFaceName, initial.name.c_str(), LF_FACESIZE - 1);
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = ::GetActiveWindow();
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    if (maxPoints > 0) {
        cf.Flags |= CF_LIMITSIZE;
        cf.nSizeMin = 1;
        cf.nSizeMax = maxPoints;
    }
    if (!::ChooseFontA(&cf)) return std::nullopt;
    FontSpec spec;
    spec.name = lf.lfFaceName;
    spec.size = cf.iPointSize / 10;
    spec.bold = lf.lfWeight >= FW_BOLD;
    spec.italic = lf.lfItalic != 0;
    spec.underline = lf.lfUnderline != 0;
    spec.strikeout = lf.lfStrikeOut != 0;
    return spec;
}

std::optional<COLORREF> WindowsDialogs::ColorDialog(COLORREF initial, CustomColors& custom) {
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = ::GetActiveWindow();
    cc.rgbResult = initial;
    cc.lpCustColors = custom.data();
    cc.Flags = CC_RGBINIT | CC_ANYCOLOR | CC_FULLOPEN;
    if (!::ChooseColorA(&cc)) return std::nullopt;
    return cc.rgbResult;
}

bool WindowsDialogs::PrinterSetup() {
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = ::GetActiveWindow();
    pd.Flags = PD_PRINTSETUP;
    BOOL ok = ::PrintDlgA(&pd);
    if (pd.hDevMode) ::GlobalFree(pd.hDevMode);
    if (pd.hDevNames) ::GlobalFree(pd.hDevNames);
    return ok != FALSE;
}

// The input box: a dialog made from an in-memory template (prompt, edit, OK, Cancel).
namespace {
struct InputState {
    std::string caption, prompt, text;
};
constexpr int kPromptId = 100, kEditId = 101;

void Align4(std::vector<WORD>& t) {
    if (t.size() % 2) t.push_back(0);
}
void PushString(std::vector<WORD>& t, const std::string& s) {
    for (unsigned char c : s)
        t.push_back(c); // ANSI shown as Latin-1 in the template
    t.push_back(0);
}
void PushItem(std::vector<WORD>& t, DWORD style, short x, short y, short cx, short cy, WORD id,
              WORD cls) {
    Align4(t);
    DLGITEMTEMPLATE it{style | WS_CHILD | WS_VISIBLE, 0, x, y, cx, cy, id};
    const WORD* w = reinterpret_cast<const WORD*>(&it);
    t.insert(t.end(), w, w + sizeof it / sizeof(WORD));
    t.push_back(0xFFFF);
    t.push_back(cls);
    t.push_back(0); // no text: set at WM_INITDIALOG
    t.push_back(0); // no creation data
}

INT_PTR CALLBACK InputProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    auto* st = reinterpret_cast<InputState*>(::GetWindowLongPtrA(dlg, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        ::SetWindowLongPtrA(dlg, DWLP_USER, lp);
        st = reinterpret_cast<InputState*>(lp);
        ::SetWindowTextA(dlg, st->caption.c_str());
        ::SetDlgItemTextA(dlg, kPromptId, st->prompt.c_str());
        ::SetDlgItemTextA(dlg, IDOK, "OK");
        ::SetDlgItemTextA(dlg, IDCANCEL, "Cancel");
        ::SetDlgItemTextA(dlg, kEditId, st->text.c_str());
        ::SendDlgItemMessageA(dlg, kEditId, EM_SETSEL, 0, -1);
        ::SetFocus(::GetDlgItem(dlg, kEditId));
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            HWND edit = ::GetDlgItem(dlg, kEditId);
            int len = ::GetWindowTextLengthA(edit);
            std::string s(static_cast<size_t>(len) + 1, '\0');
            len = ::GetWindowTextA(edit, s.data(), len + 1);
            s.resize(static_cast<size_t>(len > 0 ? len : 0));
            st->text = s;
            ::EndDialog(dlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            ::EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}
} // namespace

std::optional<std::string> WindowsDialogs::InputBox(const std::string& caption,
                                                    const std::string& prompt,
                                                    const std::string& initial) {
    std::vector<WORD> t;
    DLGTEMPLATE dt{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT,
                   0,
                   4,
                   0,
                   0,
                   200,
                   66};
    const WORD* w = reinterpret_cast<const WORD*>(&dt);
    t.insert(t.end(), w, w + sizeof dt / sizeof(WORD));
    t.push_back(0); // no menu
    t.push_back(0); // default class
    t.push_back(0); // title set at WM_INITDIALOG
    t.push_back(8); // font size
    PushString(t, "MS Shell Dlg");
    PushItem(t, SS_LEFT, 7, 7, 186, 10, kPromptId, 0x0082);
    PushItem(t, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 20, 186, 12, kEditId, 0x0081);
    PushItem(t, WS_TABSTOP | BS_DEFPUSHBUTTON, 89, 42, 50, 14, IDOK, 0x0080);
    PushItem(t, WS_TABSTOP | BS_PUSHBUTTON, 143, 42, 50, 14, IDCANCEL, 0x0080);
    InputState st{caption, prompt, initial};
    INT_PTR r = ::DialogBoxIndirectParamA(
        App().InstanceHandle(), reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), ::GetActiveWindow(),
        InputProc, reinterpret_cast<LPARAM>(&st));
    if (r != IDOK) return std::nullopt;
    return st.text;
}

// --- scripted dialogs ---

namespace {
const char* KindName(Question::Kind k) {
    switch (k) {
    case Question::Kind::Message:
        return "message box";
    case Question::Kind::Input:
        return "input box";
    case Question::Kind::OpenFile:
        return "open dialog";
    case Question::Kind::SaveFile:
        return "save dialog";
    case Question::Kind::Font:
        return "font dialog";
    case Question::Kind::Color:
        return "colour dialog";
    case Question::Kind::PrinterSetup:
        return "printer setup";
    }
    return "?";
}
} // namespace

ScriptedDialogs& ScriptedDialogs::AnswerMessage(MsgResult r, std::function<void()> whileShown) {
    answers_.push_back({Question::Kind::Message, r, std::move(whileShown)});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::AnswerInput(std::optional<std::string> text) {
    answers_.push_back({Question::Kind::Input, std::move(text)});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::AnswerOpen(std::optional<std::string> path) {
    answers_.push_back({Question::Kind::OpenFile, std::move(path)});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::AnswerSave(std::optional<std::string> path) {
    answers_.push_back({Question::Kind::SaveFile, std::move(path)});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::AnswerFont(std::optional<FontSpec> font) {
    answers_.push_back({Question::Kind::Font, std::move(font)});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::AnswerColor(std::optional<COLORREF> color) {
    answers_.push_back({Question::Kind::Color, color});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::AnswerColor(std::optional<COLORREF> color, int customIndex,
                                              COLORREF custom) {
    answers_.push_back({Question::Kind::Color, color, {}, customIndex, custom});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::AnswerPrinterSetup(bool ok) {
    answers_.push_back({Question::Kind::PrinterSetup, ok});
    return *this;
}

std::string ScriptedDialogs::Describe() const {
    std::ostringstream out;
    for (const Question& q : unexpected_) {
        out << "unexpected " << KindName(q.kind);
        if (!q.text.empty()) out << " \"" << q.text << "\"";
        if (!q.caption.empty()) out << " caption \"" << q.caption << "\"";
        if (!q.file.title.empty()) out << " title \"" << q.file.title << "\"";
        out << "\n";
    }
    return out.str();
}

const ScriptedDialogs::Value* ScriptedDialogs::Take(const Question& q) {
    asked_.push_back(q);
    if (answers_.empty() || answers_.front().kind != q.kind) {
        unexpected_.push_back(q);
        return nullptr;
    }
    current_ = std::move(answers_.front());
    answers_.pop_front();
    return &current_.value;
}

MsgResult ScriptedDialogs::MessageDlg(const std::string& text, const std::string& caption,
                                      MsgType type, MsgButtons buttons) {
    Question q;
    q.kind = Question::Kind::Message;
    q.text = text;
    q.caption = caption;
    q.type = type;
    q.buttons = buttons;
    const Value* v = Take(q);
    if (!v) return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Cancel;
    MsgResult result = std::get<MsgResult>(*v);
    // Taken out first: what runs meanwhile may ask questions of its own.
    if (auto whileShown = std::move(current_.whileShown)) whileShown();
    return result;
}

std::optional<std::string> ScriptedDialogs::InputBox(const std::string& caption,
                                                     const std::string& prompt,
                                                     const std::string& initial) {
    Question q;
    q.kind = Question::Kind::Input;
    q.text = prompt;
    q.caption = caption;
    q.file.fileName = initial; // the preset text
    const Value* v = Take(q);
    return v ? std::get<std::optional<std::string>>(*v) : std::nullopt;
}

std::optional<std::string> ScriptedDialogs::OpenFile(const FileDialogOptions& options) {
    Question q;
    q.kind = Question::Kind::OpenFile;
    q.file = options;
    const Value* v = Take(q);
    return v ? std::get<std::optional<std::string>>(*v) : std::nullopt;
}

std::optional<std::string> ScriptedDialogs::SaveFile(const FileDialogOptions& options) {
    Question q;
    q.kind = Question::Kind::SaveFile;
    q.file = options;
    const Value* v = Take(q);
    if (!v) return std::nullopt;
    auto path = std::get<std::optional<std::string>>(*v);
    if (path) *path = ApplyDefaultExt(*path, options.defaultExt); // as the real dialog does
    return path;
}

std::optional<FontSpec> ScriptedDialogs::FontDialog(const FontSpec& initial, int maxPoints) {
    Question q;
    q.kind = Question::Kind::Font;
    q.font = initial;
    q.maxPoints = maxPoints;
    const Value* v = Take(q);
    return v ? std::get<std::optional<FontSpec>>(*v) : std::nullopt;
}

std::optional<COLORREF> ScriptedDialogs::ColorDialog(COLORREF initial, CustomColors& custom) {
    Question q;
    q.kind = Question::Kind::Color;
    q.color = initial;
    const Value* v = Take(q);
    if (!v) return std::nullopt;
    if (current_.customIndex >= 0 && current_.customIndex < static_cast<int>(custom.size()))
        custom[static_cast<size_t>(current_.customIndex)] = current_.custom;
    return std::get<std::optional<COLORREF>>(*v);
}

bool ScriptedDialogs::PrinterSetup() {
    Question q;
    q.kind = Question::Kind::PrinterSetup;
    const Value* v = Take(q);
    return v ? std::get<bool>(*v) : false;
}

} // namespace winui
