// What controls tell assistive technology (screen readers, UI Automation through its MSAA proxy):
// a control's WM_GETOBJECT (OBJID_CLIENT) is answered with an IAccessible of ours that asks an
// AccessibleSource first and the system's standard object (oleacc.dll, loaded from the system
// folder at the first question) for whatever the source leaves open: location, navigation and hit
// testing of the control itself, its parent and its child windows.
#pragma once

#include "winui/Common.h"

#include <oleacc.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace winui {

// IID_IAccessible, defined here: the one in mingw-w64's import library comes out as other bytes
// when linked statically.
inline constexpr GUID kIidAccessible{
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// What a control says of itself (child 0) and of its elements (children 1 and up). Each answer
// left empty (nullopt) is the system's.
class AccessibleSource {
public:
    virtual ~AccessibleSource() = default;
    virtual std::optional<long> Role(long child) {
        (void)child;
        return {};
    }
    virtual std::optional<std::string> Name(long child) {
        (void)child;
        return {};
    }
    virtual std::optional<std::string> Value(long child) {
        (void)child;
        return {};
    }
    virtual std::optional<std::string> Description(long child) {
        (void)child;
        return {};
    }
    // The state, given the system's (0 for an element of the source's own).
    virtual long State(long child, long systemState) {
        (void)child;
        return systemState;
    }
    virtual std::optional<std::string> DefaultAction(long child) {
        (void)child;
        return {};
    }
    // Runs the default action: true when it ran, false when the element refuses it now, nullopt
    // to leave it to the system.
    virtual std::optional<bool> DoDefaultAction(long child) {
        (void)child;
        return {};
    }

    // Elements of the source's own: their number (ids 1 .. count), -1 when the children are the
    // system's (the getters above are then still asked first for any child id).
    virtual int ChildCount() { return -1; }
    // Where an element of the source's own is, in screen pixels; false when it is not shown.
    virtual bool ChildLocation(long child, RECT& screen) {
        (void)child, (void)screen;
        return false;
    }
    // The element at a screen point; 0 for none.
    virtual long ChildAt(POINT screen) {
        (void)screen;
        return 0;
    }
    // The element with the keyboard focus while the control has it; 0 for none.
    virtual long FocusedChild() { return 0; }
    // The selected element; 0 for none.
    virtual long SelectedChild() { return 0; }
};

// The common case: a role, texts given by functions (read at each question) and a default action.
struct AccessibleInfo {
    long role = 0; // 0: the system's
    std::function<std::string()> name, value, description;
    std::function<std::string()> defaultAction; // none: the system's
    // The state from the system's state.
    std::function<long(long systemState)> state;
    // Runs the default action; returns false when it cannot run now.
    std::function<bool()> doDefaultAction;
};

// From now on hwnd's WM_GETOBJECT for OBJID_CLIENT is answered from `source` (which lives until
// the window goes). A later call for the same window replaces the source.
void SetAccessible(HWND hwnd, std::unique_ptr<AccessibleSource> source);
void SetAccessible(HWND hwnd, AccessibleInfo info);

// Tells assistive technology of a change of the control's element `child` (0: the control):
// EVENT_OBJECT_FOCUS, EVENT_OBJECT_NAMECHANGE, ...
void NotifyAccessible(DWORD event, HWND hwnd, long child);

// The state a window's own styles give: unavailable, invisible, focusable (a tab stop), focused.
long WindowAccessibleState(HWND hwnd);

// A caption as a name: the "&" of its access key taken out ("&&" is one "&"), and a colon and
// spaces at its end.
std::string AccessibleNameOf(const std::string& caption);

// The answers of a standard control of ours by its window class and styles: push buttons,
// check boxes and radio buttons (with their checked state and default action), static texts,
// edits, combo boxes and hot key fields (with their value). The name is the window text for
// buttons and statics, else the system's (for a field, the label before it).
AccessibleInfo StandardAccessibleInfo(HWND hwnd);

// A field named by a label beside it: the standard answers with the label's text as the name.
void NameByLabel(HWND field, HWND label);
// A control with an explicit name and the standard answers otherwise.
void SetAccessibleName(HWND hwnd, const std::string& name);

} // namespace winui
