// The list window as a screen reader in another process sees it: the toolbar's buttons are push
// buttons named by their hints, and the tree tells the selected item's category.
#include "Harness.h"
#include "ListFiles.h"

#include <gtest/gtest.h>
#include <oleacc.h>

using namespace e2e;
using namespace std::chrono_literals;

namespace {

// IID_IAccessible, written out: the import library's comes out as other bytes.
constexpr GUID kIidAccessible{
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// The defaults, role -1 and empty texts, make any failed query show up as a mismatch in the
// expectations rather than as a crash.
struct Answer {
    long role = -1;
    std::string name, description;
};

// Ask fetches the window's client-area IAccessible and asks it for the role, name and description
// of child. Any failing step just leaves that part of the answer at its default. Callers must have
// initialised COM first.
Answer Ask(HWND window, long child = CHILDID_SELF) {
    Answer answer;
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), kIidAccessible,
                                          reinterpret_cast<void**>(&object))) ||
        !object)
        return answer;
    VARIANT id;
    VariantInit(&id);
    id.vt = VT_I4;
    id.lVal = child;
    VARIANT role;
    VariantInit(&role);
    if (SUCCEEDED(object->get_accRole(id, &role)) && role.vt == VT_I4) answer.role = role.lVal;
    // Pointers to the two BSTR getters let the name and the description share one fetch, convert
    // and free step.
    for (auto [getter, out] : {std::pair{&IAccessible::get_accName, &answer.name},
                               std::pair{&IAccessible::get_accDescription, &answer.description}}) {
        BSTR text = nullptr;
        if (SUCCEEDED((object->*getter)(id, &text)) && text)
            *out = Utf8(std::wstring(text, SysStringLen(text)));
        // The BSTR is freed whether or not the getter succeeded; SysFreeString accepts null.
        SysFreeString(text);
    }
    object->Release();
    return answer;
}

} // namespace

// The registry sandbox and the temporary folder keep the user's settings and files apart from the
// run. The list file is written before the program starts so it opens Work.tyl. The window is
// looked up by the caption that file's name produces.
TEST(AccessibilityFromOutsideTest, ToolbarButtonsAndTreeItemsAreNamed) {
    RegistrySandbox registry;
    TempFolder folder;
    const std::filesystem::path exe = folder.Stage("TyvoTodoList.exe");
    const std::filesystem::path work = folder.Path() / "Work.tyl";
    WriteBytes(work, ListFile(WorkItems));
    Process p = Process::Start(exe, {work.string()}, folder.Path());
    HWND list = WaitForWindow({p.Id(), "WinuiForm", "Work  -  Tyvo To-do List", true}, 15s);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    std::vector<HWND> buttons;
    // The buttons are collected in child-window order, which the hints below must match one for
    // one.
    EnumChildWindows(
        list,
        [](HWND h, LPARAM lp) {
            if (ClassName(h) == "WinuiToolButton")
                reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&buttons));
    const char* const hints[] = {
        "New Item",     "New Sub-Item",   "Edit Item",      "Delete Item",     "Undo",
        "Move Item Up", "Move Item Down", "Move Item Left", "Move Item Right", "Preferences"};
    // A count mismatch stops the test here, because the loop below indexes hints by button.
    ASSERT_EQ(buttons.size(), std::size(hints));
    for (size_t i = 0; i < buttons.size(); ++i) {
        const Answer a = Ask(buttons[i]);
        EXPECT_EQ(a.role, ROLE_SYSTEM_PUSHBUTTON) << hints[i];
        EXPECT_EQ(a.name, hints[i]);
    }
    // The tree: an outline whose items tell their category (the first start's names).
    HWND tree = FindWindowExW(list, nullptr, L"SysTreeView32", nullptr);
    ASSERT_NE(tree, nullptr);
    const Answer outline = Ask(tree);
    EXPECT_EQ(outline.role, ROLE_SYSTEM_OUTLINE);
    EXPECT_EQ(outline.name, "To-do list");
    const struct {
        long child;
        const char* name;
        const char* category;
    } items[] = {{2, "Bread", "Low Priority"}, {4, "Call the bank", "Urgent"}};
    // Child ids address single tree items through the tree's accessible object. The category name
    // is expected as each item's description.
    for (const auto& item : items) {
        const Answer a = Ask(tree, item.child);
        EXPECT_EQ(a.role, ROLE_SYSTEM_OUTLINEITEM) << item.name;
        EXPECT_EQ(a.name, item.name);
        EXPECT_EQ(a.description, item.category) << item.name;
    }
    CoUninitialize();
    // The program is closed through its registered broadcast message, and it must exit on its own
    // within 15 seconds.
    Broadcast("TyvoTodoListClose");
    EXPECT_TRUE(p.WaitForExit(15s).has_value());
}
