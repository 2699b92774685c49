// The input box as the user meets it: a real dialog, driven by its keys while its own message
// loop runs.
#include "WinTestSupport.h"
#include "winui/Common.h"
#include "winui/Dialogs.h"
#include "winui/Timer.h"
#include "winui/Utf16.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace winui;

namespace {

constexpr int kPromptId = 100, kEditId = 101;

// The input box of this thread with that caption, once it is shown.
HWND FindInputBox(const std::string& caption) {
    HWND dlg = ::FindWindowW(L"#32770", ToUtf16(caption).c_str());
    return dlg && ::IsWindowVisible(dlg) ? dlg : nullptr;
}

RECT ChildRect(HWND dlg, int id) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dlg, id), &r);
    ::MapWindowPoints(HWND_DESKTOP, dlg, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Shows the real input box over a shown owner; `drive` runs once the box is up, inside its loop.
std::optional<std::string> RunInputBox(const std::string& prompt, const std::string& initial,
                                       int maxLength, const std::function<void(HWND)>& drive) {
    Form owner;
    tyvo_test::CreateHost(owner, 500, 400);
    owner.Show();
    ::SetForegroundWindow(owner.Handle());
    tyvo_test::Pump();
    bool driven = false;
    Timer t;
    t.SetInterval(20);
    t.OnTimer = [&] {
        HWND dlg = FindInputBox("Find");
        if (!dlg || driven) return;
        driven = true;
        drive(dlg);
    };
    t.SetEnabled(true);
    WindowsDialogs real;
    auto answer = real.InputBox("Find", prompt, initial, maxLength);
    t.SetEnabled(false);
    EXPECT_TRUE(driven) << "the box never showed";
    return answer;
}

// Types the text as the keyboard does: a WM_CHAR for each UTF-16 unit (a character outside the
// first plane comes as its two halves).
void Type(HWND edit, const std::string& text) {
    for (wchar_t c : ToUtf16(text))
        ::SendMessageW(edit, WM_CHAR, c, 1);
}

// A key as the dialog's loop receives it from the keyboard.
void PostKey(HWND to, UINT vk) {
    ::PostMessageW(to, WM_KEYDOWN, vk, 1);
    ::PostMessageW(to, WM_KEYUP, vk, 0xC0000001);
}

} // namespace

TEST(InputBoxTest, LaidOutAsADialogWithTheFocusInTheFieldAndEnterForOk) {
    auto answer = RunInputBox("Search for:", "", 255, [](HWND dlg) {
        HWND edit = ::GetDlgItem(dlg, kEditId);
        // The prompt is a static control of its own, above the field; the field has the focus.
        wchar_t cls[32] = {};
        ::GetClassNameW(::GetDlgItem(dlg, kPromptId), cls, 32);
        EXPECT_STREQ(cls, L"Static");
        EXPECT_EQ(WindowText(::GetDlgItem(dlg, kPromptId)), "Search for:");
        EXPECT_EQ(::GetFocus(), edit);
        EXPECT_EQ(::SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 255);
        // OK is the default button; OK and Cancel sit side by side at the bottom right.
        EXPECT_EQ(LOWORD(::SendMessageW(dlg, DM_GETDEFID, 0, 0)), IDOK);
        EXPECT_EQ(WindowText(::GetDlgItem(dlg, IDOK)), "OK");
        EXPECT_EQ(WindowText(::GetDlgItem(dlg, IDCANCEL)), "Cancel");
        RECT client{}, prompt = ChildRect(dlg, kPromptId), field = ChildRect(dlg, kEditId),
                       ok = ChildRect(dlg, IDOK), cancel = ChildRect(dlg, IDCANCEL);
        ::GetClientRect(dlg, &client);
        EXPECT_LE(prompt.bottom, field.top);
        EXPECT_LT(field.bottom, ok.top);
        EXPECT_EQ(ok.top, cancel.top);
        EXPECT_LT(ok.right, cancel.left);
        // The same margin of 7 dialog units all round (a unit across and down differ a little).
        EXPECT_EQ(client.right - cancel.right, prompt.left);
        EXPECT_NEAR(client.bottom - cancel.bottom, prompt.left, 1);
        EXPECT_EQ(field.right, cancel.right);
        // Over the middle of its owner.
        RECT o{}, d{};
        ::GetWindowRect(::GetWindow(dlg, GW_OWNER), &o);
        ::GetWindowRect(dlg, &d);
        EXPECT_NEAR((o.left + o.right) / 2, (d.left + d.right) / 2, 1);
        EXPECT_NEAR((o.top + o.bottom) / 2, (d.top + d.bottom) / 2, 1);
        // The field takes 255 characters at most.
        Type(edit, std::string(300, 'x'));
        PostKey(edit, VK_RETURN);
    });
    EXPECT_EQ(answer, std::string(255, 'x'));
}

TEST(InputBoxTest, EscapeCancelsAndTheStartingTextIsSelectedForReplacing) {
    auto cancelled = RunInputBox("Search for:", "old", 255, [](HWND dlg) {
        HWND edit = ::GetDlgItem(dlg, kEditId);
        DWORD from = 0, to = 0;
        ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                       reinterpret_cast<LPARAM>(&to));
        EXPECT_EQ(from, 0u);
        EXPECT_EQ(to, 3u);
        Type(edit, "new");
        PostKey(edit, VK_ESCAPE);
    });
    EXPECT_EQ(cancelled, std::nullopt);

    // Letters of any script come back as typed.
    for (const std::string typed :
         {"n\u00E9w", "\u017B\u00F3\u0142w", "\u65E5\u672C", "Ready \U0001F680"}) {
        SCOPED_TRACE(typed);
        auto replaced = RunInputBox("Search for:", "old", 255, [&](HWND dlg) {
            HWND edit = ::GetDlgItem(dlg, kEditId);
            Type(edit, typed);
            PostKey(edit, VK_RETURN);
        });
        EXPECT_EQ(replaced, typed);
    }
}

TEST(InputBoxTest, ThePromptCaptionAndStartingTextShowInAnyScript) {
    const std::string caption = "Find", prompt = "\u039F\u03BD\u03CC\u03BC\u03B1:",
                      initial = "\u65E5\u672C \U0001F680";
    auto kept = RunInputBox(prompt, initial, 255, [&](HWND dlg) {
        EXPECT_EQ(WindowText(dlg), caption);
        EXPECT_EQ(WindowText(::GetDlgItem(dlg, kPromptId)), prompt);
        EXPECT_EQ(WindowText(::GetDlgItem(dlg, kEditId)), initial);
        PostKey(::GetDlgItem(dlg, kEditId), VK_RETURN);
    });
    EXPECT_EQ(kept, initial);
}

TEST(InputBoxTest, ALongPromptWrapsAndPushesTheFieldDown) {
    std::string longPrompt;
    for (int i = 0; i < 20; ++i)
        longPrompt += "word" + std::to_string(i) + " ";
    int oneLine = 0;
    RunInputBox("Search for:", "", 0, [&](HWND dlg) {
        oneLine = ChildRect(dlg, kPromptId).bottom - ChildRect(dlg, kPromptId).top;
        PostKey(::GetDlgItem(dlg, kEditId), VK_ESCAPE);
    });
    RunInputBox(longPrompt, "", 0, [&](HWND dlg) {
        RECT p = ChildRect(dlg, kPromptId), field = ChildRect(dlg, kEditId);
        RECT client{}, cancel = ChildRect(dlg, IDCANCEL);
        ::GetClientRect(dlg, &client);
        EXPECT_GE(p.bottom - p.top, 2 * oneLine) << "two lines or more";
        EXPECT_LE(p.bottom, field.top);
        EXPECT_LT(cancel.bottom, client.bottom) << "the buttons still inside";
        EXPECT_NEAR(client.bottom - cancel.bottom, p.left, 1);
        PostKey(::GetDlgItem(dlg, kEditId), VK_ESCAPE);
    });
}
