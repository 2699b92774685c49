/*
 * Gives chosen windows their own accessibility answers by replacing each window's procedure.
 * SetAccessible records an AccessibleSource in a per-thread table keyed by window.
 * AccessibleWindowProc answers WM_GETOBJECT for the client area with a new AccessibleObject that
 * wraps that source and the system's standard object. Each IAccessible call asks the source first
 * and falls back to the system object when the source has no answer, except for the source's own
 * elements (child ids 1 to ChildCount), which the system object is never asked about.
 * StandardAccessibleInfo fills a source's callbacks for common control classes, and NameByLabel
 * and SetAccessibleName lay a name over them.
 */
#include "winui/Accessible.h"

#include "winui/SystemLibrary.h"
#include "winui/Utf16.h"

#include <commctrl.h>

#include <memory>
#include <unordered_map>
#include <utility>

namespace winui {

namespace {

// The interfaces by their identifiers, written out rather than taken from import libraries.
constexpr GUID kIidUnknown{0x00000000, 0x0000, 0x0000, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID kIidDispatch{0x00020400, 0x0000, 0x0000, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID kIidOleWindow{0x00000114, 0x0000, 0x0000, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}};

// Resolved from oleacc.dll by name through SystemFunction rather than bound through an import
// library.
SystemFunction<decltype(&::CreateStdAccessibleObject)> createStdAccessibleObject{
    L"oleacc.dll", "CreateStdAccessibleObject"};
SystemFunction<decltype(&::LresultFromObject)> lresultFromObject{L"oleacc.dll",
                                                                 "LresultFromObject"};

// The source of a window, shared by its window procedure and every object handed out for it: an
// object that outlives the window answers that it is no longer connected.
struct Link {
    // Kept after the source is reset, so GetWindow still hands out the handle while reporting
    // E_FAIL.
    HWND hwnd = nullptr;
    // Reset to null at WM_NCDESTROY; Alive and GetWindow test it, and every outstanding object
    // shares this one Link.
    std::unique_ptr<AccessibleSource> source;
};

// A window answered for: its source and the window procedure ours replaced. The window procedure
// is replaced directly rather than through comctl32's subclassing, which looks the subclass up
// in a window property at every message: under Wine each lookup is a round trip to the server,
// and the tree view, told of thousands of items, would pay it for every one. The hooks are
// found by window in a table of the thread's own (a window's procedure runs on its thread).
struct Hook {
    // Every message that is not answered here goes on to this procedure through CallWindowProcW.
    WNDPROC previous = nullptr;
    std::shared_ptr<Link> link;
};
// Owns each Hook; erasing an entry frees the Hook, but the Link lives on while any
// AccessibleObject still holds it.
thread_local std::unordered_map<HWND, std::unique_ptr<Hook>> hooks;

// Null when allocation fails, which Text turns into E_OUTOFMEMORY.
BSTR NewBstr(const std::string& text) {
    const std::wstring wide = ToUtf16(text);
    return ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// VT_EMPTY means the control itself; any type but VT_I4 (a VT_I2 id, say) is E_INVALIDARG.
HRESULT Child(const VARIANT& v, long& child) {
    if (v.vt == VT_EMPTY) {
        child = CHILDID_SELF;
        return S_OK;
    }
    if (v.vt != VT_I4) return E_INVALIDARG;
    child = v.lVal;
    return S_OK;
}

// Used for child ids and also for role and state values, which are all returned as VT_I4.
void SetChild(VARIANT* out, long child) {
    out->vt = VT_I4;
    out->lVal = child;
}

// Reference counted and owned by its clients; link_ ties it to the window and system_ is the
// standard object it falls back on.
class AccessibleObject final : public IAccessible, public IOleWindow {
public:
    AccessibleObject(std::shared_ptr<Link> link, IAccessible* system)
        : link_(std::move(link)), system_(system) {}

    // --- IUnknown ---
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // IUnknown and IDispatch resolve to the IAccessible base, so both return the same pointer
        // that COM identity checks compare.
        if (IsEqualGUID(iid, kIidUnknown) || IsEqualGUID(iid, kIidDispatch) ||
            IsEqualGUID(iid, kIidAccessible))
            *out = static_cast<IAccessible*>(this);
        else if (IsEqualGUID(iid, kIidOleWindow))
            *out = static_cast<IOleWindow*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const long left = --refs_;
        // The destructor is private, so reaching zero here is the only way the object is freed.
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // --- IDispatch: clients of IAccessible call through the table, not by name ---
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        // A count of zero tells clients there is no type information; the name-based IDispatch
        // calls below are not supported.
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    // --- IOleWindow ---
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* hwnd) override {
        if (!hwnd) return E_POINTER;
        *hwnd = link_->hwnd;
        return link_->source ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // --- IAccessible ---
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent) return E_POINTER;
        *parent = nullptr;
        if (!Alive()) return CO_E_OBJNOTCONNECTED;
        return system_ ? system_->get_accParent(parent) : S_FALSE;
    }

    // A negative ChildCount means the source has no elements of its own; e.g. 3 is returned as is,
    // while -1 defers to the system's count.
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        if (!Alive()) return CO_E_OBJNOTCONNECTED;
        const int own = Source().ChildCount();
        if (own >= 0) {
            *count = own;
            return S_OK;
        }
        return system_ ? system_->get_accChildCount(count) : S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT v, IDispatch** child) override {
        if (!child) return E_POINTER;
        *child = nullptr;
        long id = 0;
        if (HRESULT hr = Check(v, id); hr != S_OK) return hr;
        // Our elements are simple elements with no object of their own: S_FALSE tells the client
        // to address them by child id on this object.
        if (OwnsChildren()) return S_FALSE; // an element of ours: no object of its own
        return system_ ? system_->get_accChild(v, child) : E_INVALIDARG;
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT v, BSTR* out) override {
        return Text(v, out, &AccessibleSource::Name, &IAccessible::get_accName);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT v, BSTR* out) override {
        return Text(v, out, &AccessibleSource::Value, &IAccessible::get_accValue);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT v, BSTR* out) override {
        return Text(v, out, &AccessibleSource::Description, &IAccessible::get_accDescription);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT v, BSTR* out) override {
        return Text(v, out, &AccessibleSource::DefaultAction, &IAccessible::get_accDefaultAction);
    }

    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT v, VARIANT* out) override {
        if (!out) return E_POINTER;
        ::VariantInit(out);
        long id = 0;
        if (HRESULT hr = Check(v, id); hr != S_OK) return hr;
        // For one of our elements without a role from the source, the system object is not asked,
        // because it does not know our ids.
        if (std::optional<long> role = Source().Role(id)) {
            SetChild(out, *role);
            return S_OK;
        }
        if (IsOwnElement(id)) return S_FALSE;
        return system_ ? system_->get_accRole(v, out) : S_FALSE;
    }

    // The source always has the last word: it gets the system's state (0 for our elements, which
    // the system is never asked about) and returns the final state.
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT v, VARIANT* out) override {
        if (!out) return E_POINTER;
        ::VariantInit(out);
        long id = 0;
        if (HRESULT hr = Check(v, id); hr != S_OK) return hr;
        long systemState = 0;
        if (!IsOwnElement(id) && system_) {
            VARIANT s;
            ::VariantInit(&s);
            if (SUCCEEDED(system_->get_accState(v, &s)) && s.vt == VT_I4) systemState = s.lVal;
            ::VariantClear(&s);
        }
        SetChild(out, Source().State(id, systemState));
        return S_OK;
    }

    // Help, help topic and shortcut never come from the source: only the system object answers,
    // and only for the control or its own children.
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT v, BSTR* out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        long id = 0;
        if (HRESULT hr = Check(v, id); hr != S_OK) return hr;
        return !IsOwnElement(id) && system_ ? system_->get_accHelp(v, out) : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT v, long* topic) override {
        if (!file || !topic) return E_POINTER;
        *file = nullptr;
        *topic = 0;
        long id = 0;
        if (HRESULT hr = Check(v, id); hr != S_OK) return hr;
        return !IsOwnElement(id) && system_ ? system_->get_accHelpTopic(file, v, topic) : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT v, BSTR* out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        long id = 0;
        if (HRESULT hr = Check(v, id); hr != S_OK) return hr;
        return !IsOwnElement(id) && system_ ? system_->get_accKeyboardShortcut(v, out) : S_FALSE;
    }

    // With elements of our own, focus is reported only while this window holds the keyboard focus,
    // and FocusedChild then names the element.
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* out) override {
        if (!out) return E_POINTER;
        ::VariantInit(out);
        if (!Alive()) return CO_E_OBJNOTCONNECTED;
        if (!OwnsChildren()) return system_ ? system_->get_accFocus(out) : S_FALSE;
        if (::GetFocus() != link_->hwnd) return S_FALSE;
        SetChild(out, Source().FocusedChild());
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* out) override {
        if (!out) return E_POINTER;
        ::VariantInit(out);
        if (!Alive()) return CO_E_OBJNOTCONNECTED;
        if (!OwnsChildren()) return system_ ? system_->get_accSelection(out) : S_FALSE;
        const long selected = Source().SelectedChild();
        // A SelectedChild of 0 or less means nothing is selected.
        if (selected <= 0) return S_FALSE;
        SetChild(out, selected);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT v) override {
        long id = 0;
        if (HRESULT hr = Check(v, id); hr != S_OK) return hr;
        // Our elements cannot be selected through accessibility.
        if (IsOwnElement(id)) return DISP_E_MEMBERNOTFOUND;
        return system_ ? system_->accSelect(flags, v) : DISP_E_MEMBERNOTFOUND;
    }

    // Our element's rectangle comes from the source; otherwise the system's answer is used;
    // failing that, the control itself gets its window rectangle in screen coordinates, e.g.
    // (10,20)-(110,70) gives x 10, y 20, cx 100, cy 50.
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* cx, long* cy,
                                          VARIANT v) override {
        if (!x || !y || !cx || !cy) return E_POINTER;
        *x = *y = *cx = *cy = 0;
        long id = 0;
        if (HRESULT hr = Check(v, id); hr != S_OK) return hr;
        RECT r{};
        if (IsOwnElement(id)) {
            if (!Source().ChildLocation(id, r)) return S_FALSE;
        } else if (system_ && system_->accLocation(x, y, cx, cy, v) == S_OK) {
            return S_OK;
        } else if (id != CHILDID_SELF || !::GetWindowRect(link_->hwnd, &r)) {
            return S_FALSE;
        }
        *x = r.left;
        *y = r.top;
        *cx = r.right - r.left;
        *cy = r.bottom - r.top;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE accNavigate(long dir, VARIANT start, VARIANT* out) override {
        if (!out) return E_POINTER;
        ::VariantInit(out);
        long id = 0;
        if (HRESULT hr = Check(start, id); hr != S_OK) return hr;
        // From the control itself only first and last child are handled here; its siblings and
        // other directions are the system's.
        if (!OwnsChildren() ||
            (id == CHILDID_SELF && dir != NAVDIR_FIRSTCHILD && dir != NAVDIR_LASTCHILD))
            return system_ ? system_->accNavigate(dir, start, out) : S_FALSE;
        // The elements of ours are one flat row, 1 to count.
        const long count = Source().ChildCount();
        long to = 0;
        switch (dir) {
        case NAVDIR_FIRSTCHILD:
            to = id == CHILDID_SELF ? 1 : 0;
            break;
        case NAVDIR_LASTCHILD:
            to = id == CHILDID_SELF ? count : 0;
            break;
        case NAVDIR_NEXT:
        case NAVDIR_DOWN:
            to = id + 1;
            break;
        case NAVDIR_PREVIOUS:
        case NAVDIR_UP:
            to = id - 1;
            break;
        default:
            break;
        }
        if (to < 1 || to > count) return S_FALSE;
        SetChild(out, to);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* out) override {
        if (!out) return E_POINTER;
        ::VariantInit(out);
        if (!Alive()) return CO_E_OBJNOTCONNECTED;
        // When the system finds nothing, a point inside the window rectangle counts as the control
        // itself.
        HRESULT hr = system_ ? system_->accHitTest(x, y, out) : S_FALSE;
        if (hr != S_OK) {
            RECT r{};
            if (!::GetWindowRect(link_->hwnd, &r) || !::PtInRect(&r, POINT{x, y})) return S_FALSE;
            ::VariantClear(out);
            SetChild(out, CHILDID_SELF);
        }
        // A point on the control itself may be on one of our elements.
        if (OwnsChildren() && out->vt == VT_I4 && out->lVal == CHILDID_SELF)
            if (long child = Source().ChildAt(POINT{x, y}); child > 0) out->lVal = child;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT v) override {
        long id = 0;
        if (HRESULT hr = Check(v, id); hr != S_OK) return hr;
        // The source's answer decides: true is S_OK, false is E_FAIL (a disabled button in
        // InfoSource, for example).
        if (std::optional<bool> done = Source().DoDefaultAction(id)) return *done ? S_OK : E_FAIL;
        if (IsOwnElement(id)) return DISP_E_MEMBERNOTFOUND;
        return system_ ? system_->accDoDefaultAction(v) : DISP_E_MEMBERNOTFOUND;
    }

    // Names and values cannot be set through accessibility.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    ~AccessibleObject() {
        // Drops the reference that CreateStdAccessibleObject handed over.
        if (system_) system_->Release();
    }

    // IsWindow is also checked, since the source is reset only when WM_NCDESTROY reaches our
    // procedure.
    bool Alive() const { return link_->source != nullptr && ::IsWindow(link_->hwnd); }
    AccessibleSource& Source() const { return *link_->source; }
    // Asks the source every time, so a source whose count changes sign switches between the two
    // modes from one call to the next.
    bool OwnsChildren() const { return Source().ChildCount() >= 0; }
    bool IsOwnElement(long id) const { return id != CHILDID_SELF && OwnsChildren(); }

    // The window is there and the child id names the control or one of its elements.
    HRESULT Check(const VARIANT& v, long& id) const {
        if (!Alive()) return CO_E_OBJNOTCONNECTED;
        if (HRESULT hr = Child(v, id); hr != S_OK) return hr;
        // With ChildCount 4, ids 0 to 4 pass and 5 is E_INVALIDARG; without elements of our own,
        // any id of 0 or more goes on to the system object.
        if (id < 0 || (OwnsChildren() && id > Source().ChildCount())) return E_INVALIDARG;
        return S_OK;
    }

    using SourceText = std::optional<std::string> (AccessibleSource::*)(long);
    using SystemText = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);
    // Any text from the source, even an empty one, wins; only "no answer" falls back, and never
    // for our own elements.
    HRESULT Text(VARIANT v, BSTR* out, SourceText ours, SystemText theirs) {
        if (!out) return E_POINTER;
        *out = nullptr;
        long id = 0;
        if (HRESULT hr = Check(v, id); hr != S_OK) return hr;
        if (std::optional<std::string> text = (Source().*ours)(id)) {
            *out = NewBstr(*text);
            return *out ? S_OK : E_OUTOFMEMORY;
        }
        if (IsOwnElement(id) || !system_) return S_FALSE;
        return (system_->*theirs)(v, out);
    }

    // The creator's reference: AccessibleWindowProc releases it once LresultFromObject has taken
    // its own.
    long refs_ = 1;
    std::shared_ptr<Link> link_;
    IAccessible* system_;
};

LRESULT CALLBACK AccessibleWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto found = hooks.find(hwnd);
    // A window whose hook is gone, or that never had one, gets default handling.
    if (found == hooks.end()) return ::DefWindowProcW(hwnd, msg, wp, lp);
    Hook& hook = *found->second;
    // The low 32 bits of lParam are compared as a signed LONG because OBJID_CLIENT is a negative
    // object id and LPARAM is wider on 64-bit builds.
    if (msg == WM_GETOBJECT && static_cast<LONG>(static_cast<DWORD>(lp)) == OBJID_CLIENT &&
        hook.link->source) {
        auto lresult = lresultFromObject.Get();
        // The answer is the object marshalled for the asking process, which takes COM on this
        // thread: a window's thread is a single-threaded apartment, started here at the first
        // question and kept while the thread runs.
        thread_local const bool com =
            SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        (void)com;
        if (lresult) {
            IAccessible* system = nullptr;
            void* made = nullptr;
            // The system object is optional: without it every fallback answers on its own.
            if (SUCCEEDED(createStdAccessibleObject(hwnd, OBJID_CLIENT, kIidAccessible, &made)))
                system = static_cast<IAccessible*>(made);
            auto* object = new AccessibleObject(hook.link, system);
            const LRESULT result = lresult(kIidAccessible, wp, static_cast<IAccessible*>(object));
            object->Release();
            // A positive result is the reference for the asking client; zero or an error lets the
            // message go on to the previous procedure.
            if (result > 0) return result;
        }
    }
    // Copied first because erasing the entry frees the Hook.
    const WNDPROC previous = hook.previous;
    if (msg == WM_NCDESTROY) {
        // The window goes: objects handed out answer that it is no longer connected. The
        // procedure stays ours until the window is gone; later messages go straight on.
        hook.link->source.reset();
        hooks.erase(found);
    }
    return ::CallWindowProcW(previous, hwnd, msg, wp, lp);
}

} // namespace

// A null window or null source is ignored. A second call on the same window swaps only the source,
// and objects already handed out see the new one through the shared Link.
void SetAccessible(HWND hwnd, std::unique_ptr<AccessibleSource> source) {
    if (!hwnd || !source) return;
    if (auto found = hooks.find(hwnd); found != hooks.end()) {
        found->second->link->source = std::move(source);
        return;
    }
    auto hook = std::make_unique<Hook>();
    hook->link = std::make_shared<Link>();
    hook->link->hwnd = hwnd;
    hook->link->source = std::move(source);
    Hook* h = hook.get();
    // The entry goes in before the procedure is swapped, so the first message our procedure gets
    // finds it.
    hooks.emplace(hwnd, std::move(hook));
    h->previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AccessibleWindowProc)));
    if (!h->previous) hooks.erase(hwnd); // not a window of this thread
}

namespace {

// An AccessibleSource made of an AccessibleInfo.
class InfoSource : public AccessibleSource {
public:
    explicit InfoSource(AccessibleInfo info) : info_(std::move(info)) {}
    std::optional<long> Role(long child) override {
        if (child != CHILDID_SELF || !info_.role) return {};
        return info_.role;
    }
    std::optional<std::string> Name(long child) override { return Ask(child, info_.name); }
    std::optional<std::string> Value(long child) override { return Ask(child, info_.value); }
    std::optional<std::string> Description(long child) override {
        return Ask(child, info_.description);
    }
    long State(long child, long systemState) override {
        // Without a state callback the system's state passes through unchanged.
        return child == CHILDID_SELF && info_.state ? info_.state(systemState) : systemState;
    }
    std::optional<std::string> DefaultAction(long child) override {
        return Ask(child, info_.defaultAction);
    }
    std::optional<bool> DoDefaultAction(long child) override {
        if (child != CHILDID_SELF || !info_.doDefaultAction) return {};
        return info_.doDefaultAction();
    }

private:
    static std::optional<std::string> Ask(long child, const std::function<std::string()>& fn) {
        if (child != CHILDID_SELF || !fn) return {};
        return fn();
    }
    AccessibleInfo info_;
};

// A class name longer than the buffer is cut short and then matches none of the compared names.
std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    ::GetClassNameW(hwnd, name, 64);
    return name;
}

} // namespace

void SetAccessible(HWND hwnd, AccessibleInfo info) {
    SetAccessible(hwnd, std::make_unique<InfoSource>(std::move(info)));
}

void NotifyAccessible(DWORD event, HWND hwnd, long child) {
    if (hwnd) ::NotifyWinEvent(event, hwnd, OBJID_CLIENT, child);
}

long WindowAccessibleState(HWND hwnd) {
    long state = 0;
    if (!::IsWindowEnabled(hwnd)) state |= STATE_SYSTEM_UNAVAILABLE;
    if (!::IsWindowVisible(hwnd)) state |= STATE_SYSTEM_INVISIBLE;
    if (::GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_TABSTOP) state |= STATE_SYSTEM_FOCUSABLE;
    // A focused window is also marked focusable, even without WS_TABSTOP.
    if (::GetFocus() == hwnd) state |= STATE_SYSTEM_FOCUSED | STATE_SYSTEM_FOCUSABLE;
    return state;
}

// Strips mnemonic ampersands, keeps "&&" as a single "&" and trims trailing colons and spaces:
// "&Save as: " becomes "Save as", and "Fish && Chips" becomes "Fish & Chips"; a lone trailing "&"
// is dropped.
std::string AccessibleNameOf(const std::string& caption) {
    std::string name;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            name += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            name += '&';
            ++i;
        }
    }
    while (!name.empty() && (name.back() == ':' || name.back() == ' '))
        name.pop_back();
    return name;
}

// Class names are compared case-insensitively; any other class gets an empty info, so every
// question falls through to the system object. Each callback reads the window when asked, not when
// it is set up.
AccessibleInfo StandardAccessibleInfo(HWND hwnd) {
    AccessibleInfo info;
    const std::wstring cls = ClassOf(hwnd);
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE));
    auto captionName = [hwnd] { return AccessibleNameOf(WindowText(hwnd)); };
    auto plainState = [hwnd](long system) { return system | WindowAccessibleState(hwnd); };
    if (::lstrcmpiW(cls.c_str(), L"Button") == 0) {
        const DWORD kind = style & BS_TYPEMASK;
        info.name = captionName;
        if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
            kind == BS_AUTO3STATE || kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) {
            const bool radio = kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
            info.role = radio ? ROLE_SYSTEM_RADIOBUTTON : ROLE_SYSTEM_CHECKBUTTON;
            auto checked = [hwnd] {
                return ::SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
            };
            // The system's checked bit is replaced by BM_GETCHECK, so an indeterminate three-state
            // box reads as unchecked.
            info.state = [hwnd, checked](long system) {
                return (system & ~STATE_SYSTEM_CHECKED) | WindowAccessibleState(hwnd) |
                       (checked() ? STATE_SYSTEM_CHECKED : 0);
            };
            // A radio button is always "Check", because clicking it never clears it.
            info.defaultAction = [checked, radio] {
                return radio || !checked() ? "Check" : "Uncheck";
            };
        } else if (kind != BS_GROUPBOX) {
            info.role = ROLE_SYSTEM_PUSHBUTTON;
            info.state = plainState;
            info.defaultAction = [] { return std::string("Press"); };
        }
        if (kind != BS_GROUPBOX)
            info.doDefaultAction = [hwnd] {
                if (!::IsWindowEnabled(hwnd)) return false;
                ::PostMessageW(hwnd, BM_CLICK, 0, 0);
                return true;
            };
    } else if (::lstrcmpiW(cls.c_str(), L"Static") == 0) {
        info.role = ROLE_SYSTEM_STATICTEXT;
        info.name = captionName;
        // Static text is read-only and never focusable, whatever the system says.
        info.state = [hwnd](long system) {
            return (system & ~STATE_SYSTEM_FOCUSABLE) | STATE_SYSTEM_READONLY |
                   WindowAccessibleState(hwnd);
        };
    } else if (::lstrcmpiW(cls.c_str(), L"Edit") == 0) {
        info.role = ROLE_SYSTEM_TEXT;
        info.value = [hwnd] { return WindowText(hwnd); };
        info.state = [hwnd](long system) {
            const bool readOnly = ::GetWindowLongPtrW(hwnd, GWL_STYLE) & ES_READONLY;
            return system | WindowAccessibleState(hwnd) | (readOnly ? STATE_SYSTEM_READONLY : 0);
        };
    } else if (::lstrcmpiW(cls.c_str(), L"ComboBox") == 0) {
        info.role = ROLE_SYSTEM_COMBOBOX;
        info.value = [hwnd] {
            const LRESULT row = ::SendMessageW(hwnd, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL is negative when no row is selected; the edit part's text is used then.
            if (row < 0) return WindowText(hwnd);
            const LRESULT length = ::SendMessageW(hwnd, CB_GETLBTEXTLEN, row, 0);
            if (length <= 0) return std::string();
            // One extra unit for the terminator that CB_GETLBTEXT writes, cut off again before
            // conversion.
            std::wstring text(static_cast<size_t>(length) + 1, L'\0');
            ::SendMessageW(hwnd, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(text.data()));
            text.resize(static_cast<size_t>(length));
            return ToUtf8(text);
        };
        info.state = plainState;
    } else if (::lstrcmpiW(cls.c_str(), HOTKEY_CLASSW) == 0) {
        info.role = ROLE_SYSTEM_HOTKEYFIELD;
        info.state = plainState;
    }
    return info;
}

void NameByLabel(HWND field, HWND label) {
    AccessibleInfo info = StandardAccessibleInfo(field);
    // The label's text is read at each question, so a changed label is followed. This source
    // replaces any earlier one on the field.
    info.name = [label] { return AccessibleNameOf(WindowText(label)); };
    SetAccessible(field, std::move(info));
}

void SetAccessibleName(HWND hwnd, const std::string& name) {
    AccessibleInfo info = StandardAccessibleInfo(hwnd);
    // A fixed copy of the name, taken now.
    info.name = [name] { return name; };
    SetAccessible(hwnd, std::move(info));
}

} // namespace winui
