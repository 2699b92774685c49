/*
 * Wraps Win32 child windows (edit, memo, push and tool buttons, panel, labels, image) in Control
 * objects whose handles are kept in one process-wide table. A parent's window procedure, such as
 * PanelProc, passes each WM_COMMAND, WM_NOTIFY, WM_DRAWITEM and WM_CTLCOLOR* message to
 * ReflectToControl or ReflectColor. These look up the child's wrapper and call its OnReflect*
 * method, which runs the event handlers through Fire. Every wrapper is built by its Create, which
 * goes through CreateControl once: it creates the window, records it, takes the parent's DPI and
 * sets the default GUI font. SetDpi and OnThemeChanged later remake fonts and reload pictures.
 * ToolButton and Panel use window classes of their own, and LinkLabel puts a hook in front of a
 * static control's procedure.
 */
#include "winui/Control.h"

#include "core/Error.h"
#include "winui/Accessible.h"
#include "winui/Application.h"
#include "winui/Dpi.h"
#include "winui/Form.h"
#include "winui/Utf16.h"

#include <commctrl.h>

#include <algorithm>
#include <unordered_map>

namespace winui {

namespace {
const wchar_t kPanelClass[] = L"WinuiPanel";
const wchar_t kToolButtonClass[] = L"WinuiToolButton";

// The wrapper of each control window. A parent looks it up for every WM_COMMAND and WM_NOTIFY it
// reflects (a tree view sends one for each item it deletes), so the table is kept here rather
// than in a window property, which costs a round trip to the window server under Wine.
std::unordered_map<HWND, Control*>& Controls() {
    static auto* controls = new std::unordered_map<HWND, Control*>; // outlives every control
    return *controls;
}

// Runs an event handler; exceptions become the error box.
template <class Fn, class... Args> void Fire(const Fn& fn, Args&&... args) {
    if (fn) Guard([&] { fn(std::forward<Args>(args)...); });
}
} // namespace

void EnsureCommonControls() {
    // The flag makes InitCommonControlsEx run once per process. The bar classes include tooltips,
    // which ToolButton::Create needs before it creates one.
    static bool done = false;
    if (done) return;
    INITCOMMONCONTROLSEX icc{sizeof icc,
                             ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&icc);
    done = true;
}

// --- Control ---

Control::~Control() {
    // The entry is erased only while it still names this object, because Attach of another wrapper
    // may have taken over the same handle. The window may already be gone with its parent, so it
    // is destroyed only if it still exists.
    if (hwnd_) {
        auto it = Controls().find(hwnd_);
        if (it != Controls().end() && it->second == this) Controls().erase(it);
        if (::IsWindow(hwnd_)) ::DestroyWindow(hwnd_);
    }
    hwnd_ = nullptr;
}

Control* Control::FromHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto it = Controls().find(hwnd);
    return it == Controls().end() ? nullptr : it->second;
}

// The wrapper's old handle is dropped, but only if the entry is still its own. The new entry then
// replaces any wrapper recorded for that handle.
void Control::Attach(HWND hwnd) {
    if (hwnd_) {
        auto it = Controls().find(hwnd_);
        if (it != Controls().end() && it->second == this) Controls().erase(it);
    }
    hwnd_ = hwnd;
    Controls()[hwnd] = this;
}

void Control::CreateControl(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent,
                            const Rect& r, const std::string& text) {
    // A wrapper creates its window only once. WS_CHILD is always added, and no control ID is
    // given, so the ID stays 0 unless set later, as Button does.
    if (hwnd_) throw core::Error("The control is already created");
    HWND h = ::CreateWindowExW(exStyle, className, ToUtf16(text).c_str(), style | WS_CHILD, r.left,
                               r.top, r.width, r.height, parent, nullptr, App().InstanceHandle(),
                               nullptr);
    if (!h) throw core::Error("Cannot create a " + ToUtf8(className) + " control");
    Attach(h);
    // The font is chosen for the parent's DPI. FALSE skips a redraw of the window just created.
    dpi_ = WindowDpi(parent);
    ::SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultGuiFont(dpi_)), FALSE);
    // Standard controls answer assistive technology alike wherever they run.
    AccessibleInfo info = StandardAccessibleInfo(h);
    // The information is set only when StandardAccessibleInfo returns a nonzero role.
    if (info.role) SetAccessible(h, std::move(info));
}

HFONT Control::ShownFont() const {
    // Falls back to the default GUI font at the control's own DPI when no font was set with
    // SetFont.
    return font_.Handle() ? font_.Handle() : DefaultGuiFont(dpi_);
}

void Control::SetDpi(int dpi) {
    if (dpi == dpi_) return;
    dpi_ = dpi;
    // An own font is remade from its kept spec at the new DPI; otherwise the default font for that
    // DPI is sent. TRUE makes the control redraw.
    if (font_.Handle()) font_.Set(font_.Spec(), dpi_);
    ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(ShownFont()), TRUE);
}

bool Control::Visible() const {
    // This reads only the window's own style, so a control inside a hidden parent still reports
    // true.
    return (::GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
}

// SW_SHOWNA shows the control without activating it.
void Control::SetVisible(bool visible) {
    ::ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

bool Control::Enabled() const {
    return ::IsWindowEnabled(hwnd_) != FALSE;
}

void Control::SetEnabled(bool enabled) {
    ::EnableWindow(hwnd_, enabled);
}

void Control::SetFocus() {
    ::SetFocus(hwnd_);
}

bool Control::Focused() const {
    // Without the handle check, an uncreated control would report focus whenever no window has it,
    // since GetFocus would then return null.
    return hwnd_ && ::GetFocus() == hwnd_;
}

Rect Control::Bounds() const {
    RECT r{};
    ::GetWindowRect(hwnd_, &r);
    ::MapWindowPoints(nullptr, ::GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void Control::SetBounds(const Rect& r) {
    ::MoveWindow(hwnd_, r.left, r.top, r.width, r.height, TRUE);
}

std::string Control::Text() const {
    return WindowText(hwnd_);
}

void Control::SetText(const std::string& text) {
    ::SetWindowTextW(hwnd_, ToUtf16(text).c_str());
}

void Control::SetFont(const FontSpec& spec) {
    // The spec is kept in font_, so SetDpi can make the font again at another DPI.
    font_.Set(spec, dpi_);
    ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), TRUE);
}

void Control::Invalidate() {
    ::InvalidateRect(hwnd_, nullptr, TRUE);
}

void Control::Update() {
    ::UpdateWindow(hwnd_);
}

bool IsCtlColorMessage(UINT msg) {
    // The seven WM_CTLCOLOR* messages have consecutive numbers from WM_CTLCOLORMSGBOX to
    // WM_CTLCOLORSTATIC.
    return msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC;
}

HBRUSH ReflectColor(WPARAM wp, LPARAM lp, HBRUSH parentBrush) {
    // In WM_CTLCOLOR* messages, lParam is the child's handle and wParam its DC. A child without a
    // wrapper gets the parent's brush unchanged.
    Control* c = Control::FromHandle(reinterpret_cast<HWND>(lp));
    return c ? c->OnReflectColor(reinterpret_cast<HDC>(wp), parentBrush) : parentBrush;
}

bool ReflectToControl(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_DRAWITEM && lp) {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        // For a menu item, hwndItem holds a menu handle rather than a window, so the message is
        // left to the owner.
        if (dis->CtlType == ODT_MENU) return false;
        if (Control* c = Control::FromHandle(dis->hwndItem)) {
            // TRUE is the answer to WM_DRAWITEM for an item drawn by the control.
            result = TRUE;
            return c->OnReflectDrawItem(*dis);
        }
    } else if (msg == WM_COMMAND && lp) {
        if (Control* c = Control::FromHandle(reinterpret_cast<HWND>(lp))) {
            result = 0;
            return c->OnReflectCommand(HIWORD(wp));
        }
    } else if (msg == WM_NOTIFY && lp) {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        if (Control* c = Control::FromHandle(hdr->hwndFrom)) {
            result = 0;
            // result starts at 0, and OnReflectNotify may set another answer.
            return c->OnReflectNotify(hdr, result);
        }
    }
    // False means the caller must handle the message itself, for example with DefWindowProc.
    return false;
}

// --- Edit ---

Edit::~Edit() {
    if (brush_) ::DeleteObject(brush_);
}

void Edit::Create(HWND parent, const EditParams& p) {
    selectAllOnFocus_ = p.selectAllOnFocus;
    CreateControl(L"EDIT",
                  ES_AUTOHSCROLL | (p.tabStop ? WS_TABSTOP : 0) | (p.visible ? WS_VISIBLE : 0) |
                      (p.readOnly ? ES_READONLY : 0),
                  p.border ? WS_EX_CLIENTEDGE : 0, parent, p.bounds);
}

void Edit::SetColor(COLORREF color) {
    if (brush_) ::DeleteObject(brush_);
    // CLR_INVALID removes the custom background, and OnReflectColor then returns the parent's
    // brush.
    brush_ = color == CLR_INVALID ? nullptr : ::CreateSolidBrush(color);
    color_ = color;
    Invalidate();
}

HBRUSH Edit::OnReflectColor(HDC dc, HBRUSH parentBrush) {
    if (!brush_) return parentBrush;
    ::SetBkColor(dc, color_);
    return brush_;
}

void Edit::SelectAll() {
    ::SendMessageW(Handle(), EM_SETSEL, 0, -1);
}

bool Edit::OnReflectCommand(int code) {
    switch (code) {
    case EN_SETFOCUS:
        // The text is selected before OnEnter runs, so the handler sees the whole text selected.
        if (selectAllOnFocus_) SelectAll();
        Fire(OnEnter);
        return true;
    case EN_KILLFOCUS:
        Fire(OnExit);
        return true;
    case EN_CHANGE:
        Fire(OnChange);
        return true;
    default:
        return false;
    }
}

// --- Memo ---

void Memo::Create(HWND parent, const MemoParams& p) {
    // Word wrap leaves out horizontal auto-scroll and its scroll bar, so lines break at the right
    // edge. ES_WANTRETURN makes Enter insert a line break.
    DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | ES_WANTRETURN |
                  (p.wordWrap ? 0 : ES_AUTOHSCROLL | WS_HSCROLL) | (p.visible ? WS_VISIBLE : 0);
    CreateControl(L"EDIT", style, WS_EX_CLIENTEDGE, parent, p.bounds);
    ::SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0); // no 30000-character limit
}

void Memo::SelectAll() {
    ::SendMessageW(Handle(), EM_SETSEL, 0, -1);
}

void Memo::CopyToClipboard() {
    ::SendMessageW(Handle(), WM_COPY, 0, 0);
}

// --- ToolButton: a window class of our own, so that a click never takes the focus ---

namespace {
// The state lives in a window property: Create sets it, and WM_NCDESTROY deletes it. bitmap is
// only borrowed, because the ToolButton owns it in bitmap_.
struct ToolButtonState {
    bool hot = false;
    bool pressed = false;
    HBITMAP bitmap = nullptr;
};
const wchar_t kToolStateProp[] = L"winui.ToolButtonState";

LRESULT CALLBACK ToolButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The property is absent for messages sent during CreateWindowExW, before Create sets it. That
    // is why every use checks st.
    auto* st = static_cast<ToolButtonState*>(::GetPropW(hwnd, kToolStateProp));
    switch (msg) {
    case WM_NCDESTROY:
        delete st;
        ::RemovePropW(hwnd, kToolStateProp);
        break;
    case WM_MOUSEACTIVATE:
        // Clicks leave the active window as it is, and nothing here sets the focus.
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
        // Leave tracking is asked for once on becoming hot. WM_MOUSELEAVE clears hot, so the next
        // move asks again.
        if (st && !st->hot) {
            st->hot = true;
            TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd, 0};
            ::TrackMouseEvent(&tme);
            ::InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_MOUSELEAVE:
        if (st) st->hot = false;
        ::InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
    // A double click counts as a press as well, because the class has CS_DBLCLKS and the second
    // click of a pair arrives as WM_LBUTTONDBLCLK.
    case WM_LBUTTONDBLCLK:
        if (st) st->pressed = true;
        ::SetCapture(hwnd);
        ::InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONUP: {
        bool was = st && st->pressed;
        if (st) st->pressed = false;
        if (::GetCapture() == hwnd) ::ReleaseCapture();
        ::InvalidateRect(hwnd, nullptr, TRUE);
        RECT rc;
        ::GetClientRect(hwnd, &rc);
        // The coordinates are signed, because with capture the release can come left of or above
        // the button.
        POINT pt{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
        // A click needs a press that began here and a release inside the client area. It arrives
        // at the parent as a push button's BN_CLICKED, which ReflectToControl routes to
        // OnReflectCommand.
        if (was && ::PtInRect(&rc, pt))
            ::SendMessageW(::GetParent(hwnd), WM_COMMAND,
                           MAKEWPARAM(::GetDlgCtrlID(hwnd), BN_CLICKED),
                           reinterpret_cast<LPARAM>(hwnd));
        return 0;
    }
    case WM_CAPTURECHANGED:
        // When capture is taken away, the press is cancelled without a click.
        if (st && st->pressed) {
            st->pressed = false;
            ::InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_ENABLE:
        ::InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd, &ps);
        RECT rc;
        ::GetClientRect(hwnd, &rc);
        ::FillRect(dc, &rc, ThemeBrush(ThemeRole::Face));
        bool enabled = ::IsWindowEnabled(hwnd);
        // A frame is drawn only while the button is enabled and hot or pressed: flat in the dark
        // theme, sunken when pressed and raised when hot in the light theme.
        if (st && enabled && (st->pressed || st->hot)) {
            if (CurrentTheme() == core::ThemeKind::Dark) // the system's edges are light
                ::FrameRect(dc, &rc, ThemeBrush(ThemeRole::Border));
            else
                ::DrawEdge(dc, &rc, st->pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        }
        // While pressed, the picture or caption moves one pixel right and down. For example, a
        // 16×16 bitmap in a 24×24 button sits at 4,4, and at 5,5 while pressed.
        int offset = st && st->pressed ? 1 : 0;
        if (st && st->bitmap) {
            BITMAP bm{};
            ::GetObjectW(st->bitmap, sizeof bm, &bm);
            int x = (rc.right - bm.bmWidth) / 2 + offset,
                y = (rc.bottom - bm.bmHeight) / 2 + offset;
            if (enabled) {
                // Pictures mark their transparent pixels with magenta.
                HDC mem = ::CreateCompatibleDC(dc);
                HGDIOBJ old = ::SelectObject(mem, st->bitmap);
                ::GdiTransparentBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, bm.bmWidth,
                                    bm.bmHeight, RGB(255, 0, 255));
                ::SelectObject(mem, old);
                ::DeleteDC(mem);
            } else {
                ::DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(st->bitmap), 0, x, y,
                             bm.bmWidth, bm.bmHeight, DST_BITMAP | DSS_DISABLED);
            }
        } else {
            // Without a bitmap, the caption is drawn centred on one line in the default GUI font
            // at the button's DPI.
            const std::wstring text = ToUtf16(WindowText(hwnd));
            ::SetBkMode(dc, TRANSPARENT);
            ::SetTextColor(dc, ThemeColor(ThemeRole::FaceText));
            ::SelectObject(dc, DefaultGuiFont(WindowDpi(hwnd)));
            ::OffsetRect(&rc, offset, offset);
            ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rc,
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        break;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

} // namespace

ToolButton::~ToolButton() {
    if (tooltip_) {
        // The tooltip is unregistered from the application before its window is destroyed.
        App().UnregisterTooltip(tooltip_);
        ::DestroyWindow(tooltip_);
    }
    // The window goes first (in ~Control) would paint with a deleted bitmap: take it away now.
    if (Handle() && ::IsWindow(Handle()))
        if (auto* st = static_cast<ToolButtonState*>(::GetPropW(Handle(), kToolStateProp)))
            st->bitmap = nullptr;
    if (bitmap_) ::DeleteObject(bitmap_);
}

void ToolButton::Create(HWND parent, const ToolButtonParams& p) {
    EnsureCommonControls();
    // The class is registered first, and the state property is set right after creation, because
    // SetBitmap writes the bitmap into it.
    RegisterWindowClass(kToolButtonClass, ToolButtonProc);
    CreateControl(kToolButtonClass, WS_VISIBLE, 0, parent, p.bounds, p.caption);
    ::SetPropW(Handle(), kToolStateProp, new ToolButtonState);
    if (p.bitmap) {
        SetBitmap(p.bitmap);
    } else if (p.bitmapResource) {
        // Only a resource picture is remembered, so only that picture is reloaded on theme or DPI
        // changes. A bitmap passed in is kept as given.
        resource_ = p.bitmapResource;
        SetBitmap(LoadPicture(resource_, Dpi()));
    }

    // The tooltip is a topmost popup owned by the parent. TTS_ALWAYSTIP shows it even when the
    // window is inactive. If creation fails, tooltip_ stays null and SetHint only keeps the text.
    tooltip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent,
                                 nullptr, App().InstanceHandle(), nullptr);
    if (tooltip_) {
        TTTOOLINFOW ti{};
        ti.cbSize = TTTOOLINFOW_V1_SIZE;
        // TTF_IDISHWND makes uId the button's handle. TTF_SUBCLASS lets the tooltip see the
        // button's mouse messages itself. The text starts empty, and SetHint fills it.
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.hwnd = parent;
        ti.uId = reinterpret_cast<UINT_PTR>(Handle());
        ti.lpszText = const_cast<wchar_t*>(L"");
        ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        App().RegisterTooltip(tooltip_);
    }
    SetHint(p.hint);

    // A push button named by its hint. It never takes the focus (its commands have menu items
    // and keys); its default action presses it, as a click does.
    AccessibleInfo info;
    info.role = ROLE_SYSTEM_PUSHBUTTON;
    // The name is read from hint_ each time it is asked for, so later SetHint calls change it.
    info.name = [this] { return hint_; };
    info.state = [h = Handle()](long system) {
        return (system & ~(STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED)) |
               (WindowAccessibleState(h) & (STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_INVISIBLE));
    };
    info.defaultAction = [] { return std::string("Press"); };
    // Posting returns at once. The click then runs when the parent handles the queued BN_CLICKED,
    // and a disabled button refuses it.
    info.doDefaultAction = [h = Handle()] {
        if (!::IsWindowEnabled(h)) return false;
        ::PostMessageW(::GetParent(h), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(h), BN_CLICKED),
                       reinterpret_cast<LPARAM>(h));
        return true;
    };
    SetAccessible(Handle(), std::move(info));
}

void ToolButton::SetBitmap(HBITMAP bitmap) {
    // The window state gets the new bitmap before the old one is deleted. Passing the current
    // bitmap again does not delete it, and the ToolButton owns the bitmap from now on.
    if (auto* st = static_cast<ToolButtonState*>(::GetPropW(Handle(), kToolStateProp)))
        st->bitmap = bitmap;
    if (bitmap_ && bitmap_ != bitmap) ::DeleteObject(bitmap_);
    bitmap_ = bitmap;
    Invalidate();
}

void ToolButton::OnThemeChanged() {
    // A failed reload keeps the current picture.
    if (resource_)
        if (HBITMAP picture = LoadPicture(resource_, Dpi())) SetBitmap(picture);
}

void ToolButton::SetDpi(int dpi) {
    if (dpi == Dpi()) return;
    // Calling again with the same DPI does nothing. Otherwise the font is remade first, then the
    // picture is loaded for the new DPI.
    Control::SetDpi(dpi);
    if (resource_)
        if (HBITMAP picture = LoadPicture(resource_, dpi)) SetBitmap(picture);
}

SIZE ToolButton::PictureSize() const {
    BITMAP bm{};
    // Without a readable bitmap the size is 0×0.
    if (!bitmap_ || !::GetObjectW(bitmap_, sizeof bm, &bm)) return {0, 0};
    return {bm.bmWidth, bm.bmHeight};
}

void ToolButton::SetHint(const std::string& hint) {
    hint_ = hint;
    // The hint is kept even without a tooltip, because it is also the accessible name. The fields
    // must match the tool added in Create for the update to find it, and text stays alive through
    // the call.
    if (!tooltip_) return;
    std::wstring text = ToUtf16(hint_);
    TTTOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V1_SIZE;
    ti.uFlags = TTF_IDISHWND;
    ti.hwnd = ::GetParent(Handle());
    ti.uId = reinterpret_cast<UINT_PTR>(Handle());
    ti.lpszText = text.data();
    ::SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}

void ToolButton::Click() {
    // Unlike OnReflectCommand, this calls OnClick without Fire, so exceptions reach the caller.
    if (OnClick) OnClick();
}

bool ToolButton::OnReflectCommand(int code) {
    if (code != BN_CLICKED) return false;
    Fire(OnClick);
    return true;
}

// --- Button ---

void Button::Create(HWND parent, const std::string& caption, const Rect& r, int id,
                    bool isDefault) {
    // CreateControl gives no ID, so the ID is set afterwards for the parent's WM_COMMAND.
    CreateControl(L"BUTTON",
                  WS_VISIBLE | WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0,
                  parent, r, caption);
    ::SetWindowLongPtrW(Handle(), GWLP_ID, id);
}

int Button::IdealWidth() const {
    const std::wstring text = ToUtf16(Text());
    HDC dc = ::GetDC(Handle());
    HGDIOBJ old = ::SelectObject(dc, ShownFont());
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(Handle(), dc);
    // The width is the caption's width in the shown font plus 16 pixels of margin. For example, 60
    // pixels of text gives 76.
    return size.cx + 16;
}

void Button::Click() {
    if (OnClick) OnClick();
}

bool Button::OnReflectCommand(int code) {
    if (code != BN_CLICKED) return false;
    Fire(OnClick);
    return true;
}

// --- Panel ---

LRESULT CALLBACK Panel::PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    // self is null for messages that arrive before CreateControl attaches the panel. Those get
    // only the default handling and reflection below.
    auto* self = static_cast<Panel*>(Control::FromHandle(hwnd));
    // A panel of the face colour is the system's own (its class background), except in the dark
    // theme; any other is painted in its colour.
    if (self && (self->background_ != ThemeRole::Face || CurrentTheme() == core::ThemeKind::Dark)) {
        const ThemeRole back = self->background_;
        if (msg == WM_ERASEBKGND) {
            RECT rc;
            ::GetClientRect(hwnd, &rc);
            ::FillRect(reinterpret_cast<HDC>(wp), &rc, ThemeBrush(back));
            return 1;
        }
        // Static and button children get the panel's colour and the matching text colour.
        // ReflectColor runs afterwards, so a Label's own text colour overrides this one.
        if (msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN) {
            HDC dc = reinterpret_cast<HDC>(wp);
            ::SetBkColor(dc, ThemeColor(back));
            ::SetTextColor(dc, ThemeColor(back == ThemeRole::Panel ? ThemeRole::PanelText
                                                                   : ThemeRole::FaceText));
            return reinterpret_cast<LRESULT>(ReflectColor(wp, lp, ThemeBrush(back)));
        }
        // Other WM_CTLCOLOR* messages use ThemedControlColor's brush when it returns one;
        // otherwise they fall through to the default.
        if (HBRUSH brush = ThemedControlColor(msg, reinterpret_cast<HDC>(wp), back))
            return reinterpret_cast<LRESULT>(ReflectColor(wp, lp, brush));
    }
    // The default brush becomes the parent brush that the child's wrapper may keep or replace.
    if (IsCtlColorMessage(msg)) {
        auto brush = reinterpret_cast<HBRUSH>(::DefWindowProcW(hwnd, msg, wp, lp));
        return reinterpret_cast<LRESULT>(ReflectColor(wp, lp, brush));
    }
    if (msg == WM_COMMAND || msg == WM_NOTIFY || msg == WM_DRAWITEM) {
        bool handled = false;
        // An exception from a reflected handler is shown and the message counted as handled, so it
        // never leaves the window procedure.
        try {
            handled = ReflectToControl(msg, wp, lp, result);
        } catch (const std::exception& e) {
            App().ShowException(e);
            handled = true;
        }
        if (handled) return result;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

void Panel::Create(HWND parent, const PanelParams& p) {
    RegisterWindowClass(kPanelClass, PanelProc);
    background_ = p.background;
    // WS_CLIPCHILDREN keeps the panel's background fill off its children. lowered adds a static
    // edge, and controlParent lets dialog keyboard navigation enter the children.
    CreateControl(kPanelClass, WS_CLIPCHILDREN | (p.visible ? WS_VISIBLE : 0),
                  (p.lowered ? WS_EX_STATICEDGE : 0) | (p.controlParent ? WS_EX_CONTROLPARENT : 0),
                  parent, p.bounds);
}

ToolButton& Panel::AddButton(ToolButtonParams params) {
    // Buttons are laid left to right from nextLeft_ at the top, each as wide as its params say.
    // The panel owns them through unique_ptr, so the returned reference stays valid while the
    // panel lives.
    params.bounds.left = nextLeft_;
    params.bounds.top = 0;
    auto button = std::make_unique<ToolButton>();
    button->Create(Handle(), params);
    nextLeft_ += params.bounds.width;
    buttons_.push_back(std::move(button));
    return *buttons_.back();
}

void Panel::AddSeparator(int width) {
    int height = Height();
    HWND line = ::CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ETCHEDVERT,
                                  nextLeft_ + width / 2, 3, 2, height > 6 ? height - 6 : height,
                                  Handle(), nullptr, App().InstanceHandle(), nullptr);
    if (line) {
        SetAccessible(line, AccessibleInfo{.role = ROLE_SYSTEM_SEPARATOR,
                                           .name = [] { return std::string(); }});
        separators_.push_back(line);
    }
    nextLeft_ += width;
}

// --- Label ---

void Label::Create(HWND parent, const std::string& text, const Rect& r, DWORD align) {
    // extraStyle_ lets a subclass add styles, as LinkLabel does. align is one of the static
    // alignment styles that DrawFocus reads back.
    CreateControl(L"STATIC", WS_VISIBLE | align | extraStyle_, 0, parent, r, text);
}

// --- LinkLabel ---

// The label's own window procedure in front of the static control's.
struct LinkLabel::Hook : WindowProcHook {
    explicit Hook(LinkLabel& label) : label(label) {}
    LinkLabel& label;

    LRESULT HookProc(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
        case WM_SETCURSOR:
            ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
            return TRUE;
        case WM_GETDLGCODE: {
            // Enter and Space are the link's own keys, not the dialog's.
            const MSG* m = reinterpret_cast<const MSG*>(lp);
            // For other keys the static control's own answer is kept.
            if (m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_SPACE))
                return DLGC_WANTMESSAGE;
            return CallPrevious(msg, wp, lp);
        }
        case WM_KEYDOWN:
            if (wp == VK_RETURN || wp == VK_SPACE) {
                label.Click();
                return 0;
            }
            break;
        case WM_SETFOCUS:
        // The repaint adds or removes the focus rectangle.
        case WM_KILLFOCUS:
            ::InvalidateRect(Hooked(), nullptr, TRUE);
            break;
        case WM_PAINT: {
            // The static control paints its text first, and the focus rectangle is drawn over it
            // only while the label has the focus.
            LRESULT r = CallPrevious(msg, wp, lp);
            if (::GetFocus() == Hooked()) DrawFocus();
            return r;
        }
        default:
            break;
        }
        return CallPrevious(msg, wp, lp);
    }

    // A dotted rectangle around the text, where the static control put it.
    void DrawFocus() {
        HWND h = Hooked();
        RECT client{};
        ::GetClientRect(h, &client);
        HDC dc = ::GetDC(h);
        HGDIOBJ old = ::SelectObject(dc, label.ShownFont());
        const std::wstring text = ToUtf16(label.Text());
        SIZE size{};
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        ::SelectObject(dc, old);
        // The rectangle follows the alignment: the text width plus 2, no wider than the client.
        // For example, 40-pixel text centred in 100 pixels gives width 42 at left 29. The text is
        // measured as one line.
        LONG style = static_cast<LONG>(::GetWindowLongPtrW(h, GWL_STYLE)) & SS_TYPEMASK;
        int width = std::min<int>(size.cx + 2, client.right);
        int left = style == SS_CENTER  ? (client.right - width) / 2
                   : style == SS_RIGHT ? client.right - width
                                       : 0;
        RECT r{left, 0, left + width, std::min<int>(size.cy + 1, client.bottom)};
        ::DrawFocusRect(dc, &r);
        ::ReleaseDC(h, dc);
    }
};

LinkLabel::LinkLabel() : hook_(std::make_unique<Hook>(*this)) {
    // SS_NOTIFY makes the static control send STN_CLICKED when clicked, and WS_TABSTOP lets Tab
    // reach it. Both are set here so that Create finds them.
    extraStyle_ = SS_NOTIFY | WS_TABSTOP;
}

LinkLabel::~LinkLabel() {
    // Member hook_ is destroyed before ~Control destroys the window, so the hook is uninstalled
    // while it still exists.
    hook_->Uninstall();
}

void LinkLabel::Create(HWND parent, const std::string& text, const Rect& r, DWORD align) {
    Label::Create(parent, text, r, align);
    // The hook needs the handle, so it is installed only after Label::Create.
    hook_->Install(Handle());
    AccessibleInfo info = StandardAccessibleInfo(Handle());
    info.role = ROLE_SYSTEM_LINK;
    // The link reports itself as linked and not read-only. Its default action posts STN_CLICKED,
    // which reaches OnReflectCommand as a click does.
    info.state = [h = Handle()](long system) {
        return (system & ~STATE_SYSTEM_READONLY) | STATE_SYSTEM_LINKED | WindowAccessibleState(h);
    };
    info.defaultAction = [] { return std::string("Jump"); };
    info.doDefaultAction = [h = Handle()] {
        ::PostMessageW(::GetParent(h), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(h), STN_CLICKED),
                       reinterpret_cast<LPARAM>(h));
        return true;
    };
    SetAccessible(Handle(), std::move(info));
}

void LinkLabel::Click() const {
    Fire(OnClick);
}

bool LinkLabel::OnReflectCommand(int code) {
    if (code != STN_CLICKED) return false;
    Click();
    return true;
}

// --- Image ---

Image::~Image() {
    if (bitmap_) ::DeleteObject(bitmap_);
}

void Image::Create(HWND parent, const wchar_t* bitmapResource, POINT topLeft) {
    resource_ = bitmapResource;
    // The window starts at size 0, and Load sizes it to the picture. The accessible name starts
    // empty.
    CreateControl(L"STATIC", WS_VISIBLE | SS_BITMAP, 0, parent, {topLeft.x, topLeft.y, 0, 0});
    Load();
    SetAccessibleName({});
}

void Image::SetAccessibleName(const std::string& name) {
    SetAccessible(Handle(), AccessibleInfo{.role = ROLE_SYSTEM_GRAPHIC,
                                           .name = [name] { return name; },
                                           .state =
                                               [h = Handle()](long system) {
                                                   return system | STATE_SYSTEM_READONLY |
                                                          WindowAccessibleState(h);
                                               }});
}

void Image::Load() {
    // A missing picture throws. The new bitmap is given to the control before the old one is
    // deleted, so the control never holds a deleted bitmap; then the window is sized to the new
    // picture.
    HBITMAP picture = LoadPicture(resource_, Dpi());
    if (!picture) throw core::Error("Cannot load a picture of the program");
    ::SendMessageW(Handle(), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
    if (bitmap_) ::DeleteObject(bitmap_);
    bitmap_ = picture;
    const SIZE size = PictureSize();
    ::SetWindowPos(Handle(), nullptr, 0, 0, size.cx, size.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE Image::PictureSize() const {
    BITMAP bm{};
    if (!bitmap_ || !::GetObjectW(bitmap_, sizeof bm, &bm)) return {0, 0};
    return {bm.bmWidth, bm.bmHeight};
}

void Image::OnThemeChanged() {
    Load();
}

void Image::SetDpi(int dpi) {
    if (dpi == Dpi()) return;
    // Calling again with the same DPI does nothing; otherwise the font is remade, then the picture
    // is reloaded.
    Control::SetDpi(dpi);
    Load();
}

void Label::SetTextColor(COLORREF color) {
    // CLR_INVALID means the label keeps the text colour its parent sets.
    textColor_ = color;
    Invalidate();
}

void Label::FitToText(int maxWidth) {
    const std::wstring text = ToUtf16(Text());
    HDC dc = ::GetDC(Handle());
    // The text is measured in the font the control uses. Empty text is measured as one space, so
    // the label keeps one line's height.
    HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    RECT r{0, 0, maxWidth, 0};
    ::DrawTextW(dc, text.empty() ? L" " : text.c_str(), -1, &r,
                DT_CALCRECT | (maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    ::SelectObject(dc, old);
    ::ReleaseDC(Handle(), dc);
    Rect b = Bounds();
    SetBounds({b.left, b.top, std::max(maxWidth, static_cast<int>(r.right)), r.bottom});
}

HBRUSH Label::OnReflectColor(HDC dc, HBRUSH parentBrush) {
    // Only the text colour changes; the background stays the parent's brush.
    if (textColor_ != CLR_INVALID) ::SetTextColor(dc, textColor_);
    return parentBrush;
}

} // namespace winui
