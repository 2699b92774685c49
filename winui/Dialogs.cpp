/*
 * Gives the program its dialogs in two interchangeable forms behind dialogs(). WindowsDialogs
 * shows the system's message box, common dialogs and an input box built from an in-memory
 * template. ScriptedDialogs shows nothing: it answers from a queue filled beforehand and records
 * each question it is asked. dialogs() returns the object set by SetDialogs, or the single real
 * one when none is set, so callers never choose a form themselves. For the scripted form, answers
 * are consumed strictly in queue order by Take, and the answer last taken lives in current_ until
 * the next question.
 */
#include "winui/Dialogs.h"

#include "winui/Theme.h"

#include "winui/Application.h"
#include "winui/DialogTemplate.h"
#include "winui/Utf16.h"
#include "core/Error.h"

#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace winui {

namespace {
// A function-local static, so the real dialogs are built on first use, only when dialogs() runs
// with no replacement set.
WindowsDialogs& RealDialogs() {
    static WindowsDialogs real;
    return real;
}
// Null means the real dialogs. The pointer is not owned here, so a replacement must outlive every
// call made while it is set.
Dialogs* g_dialogs = nullptr;
} // namespace

Dialogs& dialogs() {
    return g_dialogs ? *g_dialogs : RealDialogs();
}
// Passing nullptr goes back to the real dialogs from the next call of dialogs().
void SetDialogs(Dialogs* d) {
    g_dialogs = d;
}

// --- pure helpers ---

std::string FilterToWindows(const std::string& filter) {
    // An empty filter stays empty, so RunFileDialog passes no filter at all rather than an empty
    // list.
    if (filter.empty()) return {};
    // Each '|' becomes a separator zero and two zeros end the list: "Text|*.txt" gives
    // "Text\0*.txt\0\0", which the string's own terminator follows.
    std::string out = filter;
    for (char& c : out)
        if (c == '|') c = '\0';
    out.push_back('\0');
    out.push_back('\0');
    return out;
}

// Adds ".ext" only when the name after the last '\\', '/' or ':' has no dot. With "txt",
// "C:\\a.b\\doc" gives "C:\\a.b\\doc.txt", while "doc.v2" is kept. An empty path or extension
// returns the path unchanged.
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
    // The icon and the buttons are separate bit groups of one flags word, ORed together.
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
    // Custom adds no icon flag, so the box shows none.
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
    // The active window becomes the owner, so the box is modal to it.
    switch (::MessageBoxW(::GetActiveWindow(), ToUtf16(text).c_str(), ToUtf16(caption).c_str(),
                          flags)) {
    case IDOK:
        return MsgResult::OK;
    case IDYES:
        return MsgResult::Yes;
    case IDNO:
        return MsgResult::No;
    // IDCANCEL and any other return, including 0 from a failed call, map to Cancel.
    default:
        return MsgResult::Cancel;
    }
}

namespace {
// Shared by OpenFile and SaveFile. OPENFILENAMEW only points at the wide strings, so they are
// locals that live until the dialog returns.
std::optional<std::string> RunFileDialog(const FileDialogOptions& o, bool save) {
    const std::wstring filter = ToUtf16(FilterToWindows(o.filter));
    const std::wstring initialDir = ToUtf16(o.initialDir), title = ToUtf16(o.title),
                       defaultExt = ToUtf16(o.defaultExt);
    // The name field: any path the system takes (the long-path limit), the preset name first.
    std::vector<wchar_t> buf(32768, L'\0');
    const std::wstring preset = ToUtf16(o.fileName);
    // The preset is cut to leave at least one zero; the buffer starts all zeros, so the name is
    // always terminated.
    std::copy_n(preset.begin(), std::min(preset.size(), buf.size() - 1), buf.begin());
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = ::GetActiveWindow();
    // Empty options pass null, so the dialog uses its own default for that field.
    ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(o.filterIndex);
    ofn.lpstrFile = buf.data();
    ofn.nMaxFile = static_cast<DWORD>(buf.size());
    ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
    // OFN_NOCHANGEDIR keeps the process's current directory as it was before the dialog.
    ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
                (o.hideReadOnly ? OFN_HIDEREADONLY : 0) |
                (o.overwritePrompt ? OFN_OVERWRITEPROMPT : 0) |
                (o.fileMustExist ? OFN_FILEMUSTEXIST : 0);
    BOOL ok = save ? ::GetSaveFileNameW(&ofn) : ::GetOpenFileNameW(&ofn);
    // Cancel and failure both give nullopt; the caller cannot tell them apart.
    if (!ok) return std::nullopt;
    std::string path = ToUtf8(buf.data());
    // Only the save path gets the extension, through the same helper that
    // ScriptedDialogs::SaveFile uses. A path that already has one is unchanged.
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
    LOGFONTW lf{};
    HDC dc = ::GetDC(nullptr);
    // Points become a negative logical height, which asks for that character height. For 10 points
    // at 96 DPI, MulDiv(10, 96, 72) = 13, giving -13.
    lf.lfHeight = -::MulDiv(initial.size, ::GetDeviceCaps(dc, LOGPIXELSY), 72);
    ::ReleaseDC(nullptr, dc);
    lf.lfWeight = initial.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = initial.italic;
    lf.lfUnderline = initial.underline;
    lf.lfStrikeOut = initial.strikeout;
    lf.lfCharSet = DEFAULT_CHARSET;
    // A face name longer than the field is no face the system has: it keeps what fits.
    const std::wstring face = ToUtf16(initial.name);
    // lf starts zeroed, so the cut face name stays terminated.
    std::copy_n(face.begin(), std::min<size_t>(face.size(), LF_FACESIZE - 1), lf.lfFaceName);
    CHOOSEFONTW cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = ::GetActiveWindow();
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    // A maxPoints of 0 or less sets no size limit.
    if (maxPoints > 0) {
        cf.Flags |= CF_LIMITSIZE;
        cf.nSizeMin = 1;
        cf.nSizeMax = maxPoints;
    }
    if (!::ChooseFontW(&cf)) return std::nullopt;
    FontSpec spec;
    spec.name = ToUtf8(lf.lfFaceName);
    // iPointSize counts tenths of a point and is truncated: 105 gives 10.
    spec.size = cf.iPointSize / 10;
    // Only a weight of FW_BOLD (700) or more counts as bold; a weight of 600 reads as not bold.
    spec.bold = lf.lfWeight >= FW_BOLD;
    spec.italic = lf.lfItalic != 0;
    spec.underline = lf.lfUnderline != 0;
    spec.strikeout = lf.lfStrikeOut != 0;
    return spec;
}

// The custom colours array is given to the dialog itself, which updates it in place even when the
// call returns nullopt.
std::optional<COLORREF> WindowsDialogs::ColorDialog(COLORREF initial, CustomColors& custom) {
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = ::GetActiveWindow();
    cc.rgbResult = initial;
    cc.lpCustColors = custom.data();
    // CC_RGBINIT preselects `initial`; without it rgbResult would be ignored on entry.
    cc.Flags = CC_RGBINIT | CC_ANYCOLOR | CC_FULLOPEN;
    if (!::ChooseColorW(&cc)) return std::nullopt;
    return cc.rgbResult;
}

namespace {
// A DEVNAMES block naming the device (the spooler as its driver, no port). Its offsets count
// characters (UTF-16 units) from the start of the block; the texts follow the header.
HGLOBAL MakeDevNames(const std::string& device) {
    const std::wstring driver = L"winspool", name = ToUtf16(device);
    constexpr size_t header = sizeof(DEVNAMES) / sizeof(wchar_t);
    // Counted in UTF-16 units: the header, the driver and device names with their zeros, and one
    // more zero for the empty output name. For device "P1", a 4-unit header gives 4 + 9 + 3 + 1 =
    // 17.
    const size_t chars = header + driver.size() + 1 + name.size() + 1 + 1;
    // The offsets are WORDs, so a block longer than 0xFFFF units could not be addressed. Null
    // hands the dialog no device.
    if (chars > 0xFFFF) return nullptr;
    // GMEM_ZEROINIT leaves the extra last unit zero, and it serves as the output name.
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, chars * sizeof(wchar_t));
    if (!h) return nullptr;
    auto* names = static_cast<DEVNAMES*>(::GlobalLock(h));
    wchar_t* text = reinterpret_cast<wchar_t*>(names);
    names->wDriverOffset = static_cast<WORD>(header);
    names->wDeviceOffset = static_cast<WORD>(names->wDriverOffset + driver.size() + 1);
    // The output offset lands on that last zero, an empty string.
    names->wOutputOffset = static_cast<WORD>(names->wDeviceOffset + name.size() + 1);
    std::copy_n(driver.c_str(), driver.size() + 1, text + names->wDriverOffset);
    std::copy_n(name.c_str(), name.size() + 1, text + names->wDeviceOffset);
    ::GlobalUnlock(h);
    return h;
}

// The device a DEVNAMES block names.
std::string DeviceOf(HGLOBAL devNames) {
    // If the block cannot be locked, the device is empty.
    const auto* names = static_cast<const DEVNAMES*>(::GlobalLock(devNames));
    if (!names) return {};
    std::string device = ToUtf8(reinterpret_cast<const wchar_t*>(names) + names->wDeviceOffset);
    ::GlobalUnlock(devNames);
    return device;
}

HGLOBAL MakeGlobal(const std::string& bytes) {
    // Empty settings give a null handle rather than a zero-byte block.
    if (bytes.empty()) return nullptr;
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!h) return nullptr;
    std::memcpy(::GlobalLock(h), bytes.data(), bytes.size());
    ::GlobalUnlock(h);
    return h;
}
} // namespace

// The caller's device and settings preselect the dialog. Whatever blocks pd holds after the call
// are freed here, whether or not the user chose OK.
bool WindowsDialogs::PrinterSetup(PrinterChoice& printer) {
    PRINTDLGW pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = ::GetActiveWindow();
    pd.Flags = PD_PRINTSETUP;
    if (!printer.device.empty()) {
        pd.hDevNames = MakeDevNames(printer.device);
        pd.hDevMode = MakeGlobal(printer.devMode);
    }
    BOOL ok = ::PrintDlgW(&pd);
    // Success without a DEVNAMES block leaves the choice as it was.
    if (ok && pd.hDevNames) {
        printer.device = DeviceOf(pd.hDevNames);
        printer.devMode.clear();
        if (pd.hDevMode) {
            const auto* dm = static_cast<const DEVMODEW*>(::GlobalLock(pd.hDevMode));
            // The stored settings are the public part (dmSize) plus the driver's private bytes
            // (dmDriverExtra), so both are restored when they are passed back through MakeGlobal.
            printer.devMode.assign(reinterpret_cast<const char*>(dm),
                                   static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra);
            ::GlobalUnlock(pd.hDevMode);
        }
    }
    // pd holds either the blocks passed in or those the dialog put in their place, and this
    // function frees them on both paths.
    if (pd.hDevMode) ::GlobalFree(pd.hDevMode);
    if (pd.hDevNames) ::GlobalFree(pd.hDevNames);
    return ok != FALSE;
}

bool WindowsDialogs::PrintDialog(PrintRequest& request) {
    PRINTDLGW pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = ::GetActiveWindow();
    // Copies and collation come back in nCopies and PD_COLLATE: the program prints each copy
    // itself, so every printer gives the same pages.
    pd.Flags = PD_NOSELECTION | PD_HIDEPRINTTOFILE;
    pd.nMinPage = 1;
    // No page count is known here, so any page number up to the WORD limit is accepted.
    pd.nMaxPage = 0xFFFF;
    // A fromPage of 0 or less means all pages, but the fields still need a valid range. With 0 and
    // 0, the range becomes 1 to 1 and PD_PAGENUMS is not set.
    pd.nFromPage = static_cast<WORD>(std::max(request.fromPage, 1));
    pd.nToPage = static_cast<WORD>(std::max(request.toPage, static_cast<int>(pd.nFromPage)));
    if (request.fromPage > 0) pd.Flags |= PD_PAGENUMS;
    // The copies are clamped into a WORD: 0 becomes 1, and 70000 becomes 65535.
    pd.nCopies = static_cast<WORD>(std::clamp(request.copies, 1, 0xFFFF));
    if (request.collate) pd.Flags |= PD_COLLATE;
    if (!request.printer.device.empty()) {
        pd.hDevNames = MakeDevNames(request.printer.device);
        pd.hDevMode = MakeGlobal(request.printer.devMode);
    }
    const BOOL ok = ::PrintDlgW(&pd);
    // The error code is read at once, before any other call can change it.
    const DWORD error = ok ? 0 : ::CommDlgExtendedError();
    if (ok) {
        request.copies = std::max<int>(pd.nCopies, 1);
        request.collate = (pd.Flags & PD_COLLATE) != 0;
        if (pd.Flags & PD_PAGENUMS) {
            // A reversed range is put in order: 5 to 3 becomes 3 to 5.
            request.fromPage = std::min(pd.nFromPage, pd.nToPage);
            request.toPage = std::max(pd.nFromPage, pd.nToPage);
        } else {
            // 0 to 0 reports all pages to the caller.
            request.fromPage = request.toPage = 0;
        }
        if (pd.hDevNames) request.printer.device = DeviceOf(pd.hDevNames);
        request.printer.devMode.clear();
        if (pd.hDevMode) {
            const auto* dm = static_cast<const DEVMODEW*>(::GlobalLock(pd.hDevMode));
            request.printer.devMode.assign(reinterpret_cast<const char*>(dm),
                                           static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra);
            // A driver that keeps the copies in its settings has them there instead.
            if ((dm->dmFields & DM_COPIES) && dm->dmCopies > request.copies)
                request.copies = dm->dmCopies;
            // The driver's collation is used only when its settings ask for more than one copy.
            if ((dm->dmFields & DM_COLLATE) && dm->dmCopies > 1)
                request.collate = dm->dmCollate == DMCOLLATE_TRUE;
            ::GlobalUnlock(pd.hDevMode);
        }
    }
    // The blocks are freed before the throw below, so the exception leaks none of them.
    if (pd.hDevMode) ::GlobalFree(pd.hDevMode);
    if (pd.hDevNames) ::GlobalFree(pd.hDevNames);
    // Having no printer at all throws with NoPrinterText. Cancel and other failures return false.
    if (error == PDERR_NODEFAULTPRN || error == PDERR_NODEVICES) throw core::Error(NoPrinterText());
    return ok != FALSE;
}

// The input box: a dialog from an in-memory template laid out as the system's own dialogs are
// (7-unit margins, 50 x 14 buttons at the bottom right, OK the default): the prompt, a static
// control that grows to show all of its text, above the edit field, which has the focus.
namespace {
// Passed by address through lParam. It lives on InputBox's stack for the whole modal loop; `text`
// carries the preset in and the answer out.
struct InputState {
    std::string caption, prompt, text;
    int maxLength = 0;
};
constexpr int kPromptId = 100, kEditId = 101;
// The layout in dialog units.
constexpr short kWidth = 180, kMargin = 7, kPromptHeight = 8, kGap = 3, kEditHeight = 12,
                kButtonWidth = 50, kButtonHeight = 14, kButtonGap = 4;
// In dialog units: the edit top is 7 + 8 + 3 = 18, the buttons' top is 18 + 12 + 7 = 37, and the
// height is 37 + 14 + 7 = 58.
constexpr short kEditTop = kMargin + kPromptHeight + kGap;
constexpr short kButtonTop = kEditTop + kEditHeight + kMargin;
constexpr short kHeight = kButtonTop + kButtonHeight + kMargin;

std::vector<WORD> InputTemplate() {
    // The count of 4 must match the four AddDialogItem calls below: the prompt, the edit field, OK
    // and Cancel.
    std::vector<WORD> t = DialogTemplate(4, kWidth, kHeight);
    const short inner = kWidth - 2 * kMargin;
    AddDialogItem(t, SS_LEFT | SS_NOPREFIX, kMargin, kMargin, inner, kPromptHeight, kPromptId,
                  kStaticClass);
    AddDialogItem(t, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, kMargin, kEditTop, inner, kEditHeight,
                  kEditId, kEditClass);
    // With 166 units inside the margins, Cancel starts at 180 - 7 - 50 = 123 and OK at 123 - 4 -
    // 50 = 69.
    const short cancelLeft = kWidth - kMargin - kButtonWidth;
    AddDialogItem(t, WS_TABSTOP | BS_DEFPUSHBUTTON, cancelLeft - kButtonGap - kButtonWidth,
                  kButtonTop, kButtonWidth, kButtonHeight, IDOK, kButtonClass);
    AddDialogItem(t, WS_TABSTOP | BS_PUSHBUTTON, cancelLeft, kButtonTop, kButtonWidth,
                  kButtonHeight, IDCANCEL, kButtonClass);
    return t;
}

// Moves a control of the dialog down by dy pixels.
void MoveDown(HWND dlg, int id, int dy) {
    // The window rectangle is in screen pixels; mapping its two corners into the dialog's client
    // area gives the position SetWindowPos expects.
    HWND item = ::GetDlgItem(dlg, id);
    RECT r{};
    ::GetWindowRect(item, &r);
    ::MapWindowPoints(HWND_DESKTOP, dlg, reinterpret_cast<POINT*>(&r), 2);
    ::SetWindowPos(item, nullptr, r.left, r.top + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A prompt longer than one line wraps: the prompt grows, and what is below it moves down.
void FitPrompt(HWND dlg, const std::string& prompt) {
    HWND label = ::GetDlgItem(dlg, kPromptId);
    RECT r{};
    ::GetClientRect(label, &r);
    RECT need = r;
    // The text is measured with the label's own font; the DC's default font would give other
    // sizes.
    HDC dc = ::GetDC(label);
    HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0)));
    const std::wstring text = ToUtf16(prompt);
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &need,
                DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    ::SelectObject(dc, old);
    ::ReleaseDC(label, dc);
    // Pixels. dy is how much taller the wrapped text is than the label's single line; 0 or less
    // leaves the layout unchanged.
    const int dy = need.bottom - r.bottom;
    if (dy <= 0) return;
    ::SetWindowPos(label, nullptr, 0, 0, r.right, need.bottom,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Everything below the prompt moves down by the growth, and the dialog grows by the same
    // amount, so the margins are kept.
    for (int id : {kEditId, IDOK, IDCANCEL})
        MoveDown(dlg, id, dy);
    RECT w{};
    ::GetWindowRect(dlg, &w);
    ::SetWindowPos(dlg, nullptr, 0, 0, w.right - w.left, w.bottom - w.top + dy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Over the middle of its owner, as message boxes are, kept inside the owner's work area.
void CenterOnOwner(HWND dlg) {
    // With no usable owner, the position chosen by DS_CENTER stays.
    HWND owner = ::GetWindow(dlg, GW_OWNER);
    if (!owner || !::IsWindowVisible(owner) || ::IsIconic(owner)) return; // DS_CENTER stays
    RECT o{}, d{};
    ::GetWindowRect(owner, &o);
    ::GetWindowRect(dlg, &d);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    ::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &mi);
    const RECT& work = mi.rcWork;
    const int w = d.right - d.left, h = d.bottom - d.top;
    // For an owner spanning x = 100 to 900 and a dialog 300 wide, x = 100 + (800 - 300) / 2 = 350.
    int x = o.left + (o.right - o.left - w) / 2;
    int y = o.top + (o.bottom - o.top - h) / 2;
    // The clamp is min then max, so a dialog larger than the work area keeps its left and top
    // edges inside it.
    x = std::max<int>(work.left, std::min<int>(x, work.right - w));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - h));
    ::SetWindowPos(dlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK InputProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    // Null until WM_INITDIALOG stores the pointer; only the cases after that dereference it.
    auto* st = reinterpret_cast<InputState*>(::GetWindowLongPtrW(dlg, DWLP_USER));
    // The theme handler goes first and may answer a message completely, returning its own result.
    if (INT_PTR themed = 0; ThemedDialogMessage(msg, wp, lp, themed)) return themed;
    switch (msg) {
    case WM_INITDIALOG: {
        ::SetWindowLongPtrW(dlg, DWLP_USER, lp);
        st = reinterpret_cast<InputState*>(lp);
        ::SetWindowTextW(dlg, ToUtf16(st->caption).c_str());
        ::SetDlgItemTextW(dlg, kPromptId, ToUtf16(st->prompt).c_str());
        ::SetDlgItemTextW(dlg, IDOK, L"OK");
        ::SetDlgItemTextW(dlg, IDCANCEL, L"Cancel");
        HWND edit = ::GetDlgItem(dlg, kEditId);
        // The limit counts characters as the edit field does: UTF-16 units.
        if (st->maxLength > 0)
            ::SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(st->maxLength), 0);
        ::SetWindowTextW(edit, ToUtf16(st->text).c_str());
        // The prompt is fitted before centring, so centring uses the final size; the theme is
        // applied after the layout is done.
        FitPrompt(dlg, st->prompt);
        CenterOnOwner(dlg);
        ApplyThemeToWindow(dlg);
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
        ::SetFocus(edit);
        // FALSE stops the dialog manager from moving the focus away from the edit field.
        return FALSE; // the focus is set
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            // The text is read only on OK; on Cancel the caller gets nullopt anyway.
            st->text = WindowText(::GetDlgItem(dlg, kEditId));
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
                                                    const std::string& initial, int maxLength) {
    // The template vector must stay alive until DialogBoxIndirectParamW returns.
    std::vector<WORD> t = InputTemplate();
    InputState st{caption, prompt, initial, maxLength};
    INT_PTR r = ::DialogBoxIndirectParamW(
        App().InstanceHandle(), reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), ::GetActiveWindow(),
        InputProc, reinterpret_cast<LPARAM>(&st));
    // IDCANCEL, closing the dialog and -1 from a failed call all give nullopt.
    if (r != IDOK) return std::nullopt;
    return st.text;
}

// --- scripted dialogs ---

namespace {
// Names a question's kind for Describe.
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
    case Question::Kind::Print:
        return "print";
    }
    // Reached only for a value outside the enum.
    return "?";
}
} // namespace

// Answers are queued in order; each one is taken only by the next question, and only when that
// question is of the same kind.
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
    // The extra values write one custom colour slot when ColorDialog is answered.
    answers_.push_back({Question::Kind::Color, color, {}, customIndex, custom});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::AnswerPrinterSetup(bool ok, std::string device) {
    // The OK flag goes in the value, while the device name is kept beside it.
    answers_.push_back({Question::Kind::PrinterSetup, ok});
    answers_.back().device = std::move(device);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::AnswerPrint(std::optional<PrintRequest> choice) {
    answers_.push_back({Question::Kind::Print, std::move(choice)});
    return *this;
}

// Lists only the questions that found no matching answer, one line each, with whatever text,
// caption and title they had.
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

// Every question is recorded in asked_. A question whose kind differs from the front answer is
// unexpected and consumes nothing: with [Input] queued, a MessageDlg is unexpected and Input stays
// queued.
const ScriptedDialogs::Value* ScriptedDialogs::Take(const Question& q) {
    asked_.push_back(q);
    if (answers_.empty() || answers_.front().kind != q.kind) {
        unexpected_.push_back(q);
        return nullptr;
    }
    // The returned pointer points into current_, so it stays valid only until the next Take.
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
    // Unanswered, the result is No for Yes/No boxes and Cancel otherwise.
    if (!v) return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Cancel;
    // The result is copied out before whileShown runs, because a nested question's Take replaces
    // current_ and with it *v.
    MsgResult result = std::get<MsgResult>(*v);
    // Taken out first: what runs meanwhile may ask questions of its own.
    if (auto whileShown = std::move(current_.whileShown)) whileShown();
    return result;
}

std::optional<std::string> ScriptedDialogs::InputBox(const std::string& caption,
                                                     const std::string& prompt,
                                                     const std::string& initial, int maxLength) {
    Question q;
    q.kind = Question::Kind::Input;
    q.text = prompt;
    q.caption = caption;
    // The preset text travels in file.fileName, so that is where it can be read back from asked_.
    q.file.fileName = initial; // the preset text
    q.maxLength = maxLength;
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
    // An index outside the array, such as the default -1, leaves the custom colours untouched.
    if (current_.customIndex >= 0 && current_.customIndex < static_cast<int>(custom.size()))
        custom[static_cast<size_t>(current_.customIndex)] = current_.custom;
    return std::get<std::optional<COLORREF>>(*v);
}

bool ScriptedDialogs::PrinterSetup(PrinterChoice& printer) {
    Question q;
    q.kind = Question::Kind::PrinterSetup;
    q.printer = printer;
    const Value* v = Take(q);
    if (!v || !std::get<bool>(*v)) return false;
    // A scripted device replaces the choice with that device and empty settings; with no device,
    // the caller's choice is kept.
    if (!current_.device.empty()) printer = {current_.device, {}};
    return true;
}

bool ScriptedDialogs::PrintDialog(PrintRequest& request) {
    Question q;
    q.kind = Question::Kind::Print;
    q.print = request;
    const Value* v = Take(q);
    if (!v) return false;
    const auto& choice = std::get<std::optional<PrintRequest>>(*v);
    if (!choice) return false;
    // A scripted choice without a device keeps the caller's printer, while the pages, copies and
    // collation come from the script.
    const PrinterChoice printer = request.printer;
    request = *choice;
    if (request.printer.device.empty()) request.printer = printer;
    return true;
}

} // namespace winui
