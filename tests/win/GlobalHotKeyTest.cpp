// The global hot key: a key that another program holds is refused and named until one is taken;
// trying a key keeps nothing; the key's name as the hot key field writes it.
#include "WinTestSupport.h"

#include "winui/DialogControls.h"
#include "winui/GlobalHotKey.h"

#include <gtest/gtest.h>

using namespace tyvo_test;
using winui::ShortCut;

namespace {

// Another program's window holding keys (a window of its own is all RegisterHotKey tells apart).
class OtherProgram {
public:
    OtherProgram() { CreateHost(window_); }
    ~OtherProgram() { LetGo(); }
    void Hold(ShortCut key) {
        ASSERT_TRUE(
            ::RegisterHotKey(window_.Handle(), 5, winui::HotKeyModifiers(key.mods), key.key));
        holding_ = true;
    }
    void LetGo() {
        if (holding_) ::UnregisterHotKey(window_.Handle(), 5);
        holding_ = false;
    }
    // Whether the key is free for anyone: registering it is taken (and let go again).
    bool CanTake(ShortCut key) {
        if (!::RegisterHotKey(window_.Handle(), 6, winui::HotKeyModifiers(key.mods), key.key))
            return false;
        ::UnregisterHotKey(window_.Handle(), 6);
        return true;
    }

private:
    winui::Form window_;
    bool holding_ = false;
};

class GlobalHotKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateHost(owner);
        hotKey.Attach(owner.Handle(), 1);
        hotKey.OnRefusedChange = [this] { changes.push_back(hotKey.Refused()); };
    }

    const ShortCut keyA{VK_F11, winui::kCtrl | winui::kShift};
    const ShortCut keyB{VK_F12, winui::kCtrl | winui::kAlt};
    winui::Form owner;
    winui::GlobalHotKey hotKey;
    std::vector<ShortCut> changes;
    OtherProgram other;
};

TEST_F(GlobalHotKeyTest, AKeyAnotherProgramHoldsIsRefusedAndNamedUntilOneIsTaken) {
    other.Hold(keyA);
    EXPECT_FALSE(hotKey.Register(keyA));
    EXPECT_FALSE(hotKey.Registered());
    EXPECT_EQ(hotKey.Refused(), keyA);
    EXPECT_FALSE(hotKey.Register(keyA)) << "still held";
    EXPECT_EQ(changes, std::vector<ShortCut>{keyA}) << "told once, when it changed";

    other.LetGo();
    EXPECT_TRUE(hotKey.Register(keyA));
    EXPECT_TRUE(hotKey.Registered());
    EXPECT_EQ(hotKey.Refused(), ShortCut{});
    EXPECT_EQ(changes, (std::vector<ShortCut>{keyA, {}}));
    EXPECT_FALSE(other.CanTake(keyA)) << "ours now";

    // Another key in its place: the first is let go.
    EXPECT_TRUE(hotKey.Register(keyB));
    EXPECT_TRUE(other.CanTake(keyA));
    EXPECT_FALSE(other.CanTake(keyB));
    hotKey.Release();
    EXPECT_FALSE(hotKey.Registered());
    EXPECT_TRUE(other.CanTake(keyB));

    // No key registers nothing and is refused by no one.
    other.Hold(keyA);
    EXPECT_FALSE(hotKey.Register(keyA));
    EXPECT_TRUE(hotKey.Register(ShortCut{}));
    EXPECT_FALSE(hotKey.Registered());
    EXPECT_EQ(hotKey.Refused(), ShortCut{});
}

TEST_F(GlobalHotKeyTest, TryingAKeyKeepsWhatWasHeld) {
    struct Case {
        const char* name;
        bool holdA;       // ours before the try
        bool otherHoldsB; // another program's
        ShortCut tried;
        bool taken;
    };
    const Case cases[] = {
        {"a free key, none held", false, false, keyB, true},
        {"a held key, none held", false, true, keyB, false},
        {"the key we hold", true, false, keyA, true},
        {"a free key beside ours", true, false, keyB, true},
        {"a held key beside ours", true, true, keyB, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.holdA) {
            ASSERT_TRUE(hotKey.Register(keyA));
        }
        if (c.otherHoldsB) other.Hold(keyB);
        EXPECT_EQ(hotKey.Try(c.tried), c.taken);
        EXPECT_EQ(hotKey.Refused(), c.taken ? ShortCut{} : c.tried);
        EXPECT_EQ(hotKey.Registered(), c.holdA);
        EXPECT_EQ(other.CanTake(keyA), !c.holdA) << "what we held before, we hold after";
        other.LetGo();
        EXPECT_TRUE(other.CanTake(keyB)) << "the tried key is not kept";
        hotKey.Release();
    }
}

// What a window shows in its client area, cropped to the pixels that differ from its top-left one
// (the background): the text it writes, pixel by pixel.
struct Ink {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    friend bool operator==(const Ink&, const Ink&) = default;
};

Ink InkOf(HWND window) {
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    RECT r{};
    ::GetClientRect(window, &r);
    const int w = r.right, h = r.bottom;
    HDC screen = ::GetDC(window);
    HDC dc = ::CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::BitBlt(dc, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    ::GdiFlush();
    auto at = [&](int x, int y) {
        return static_cast<const uint32_t*>(bits)[y * w + x] & 0xFFFFFF;
    };
    const uint32_t background = at(0, 0);
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y) != background) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    Ink ink;
    if (right >= 0) {
        ink.width = right - left + 1;
        ink.height = bottom - top + 1;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                ink.pixels.push_back(at(x, y));
    }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(window, screen);
    return ink;
}

// Types a key with its modifiers into the field as the keyboard sends it: the modifiers held
// down, then the key with its scan code (marked extended where it is one).
void TypeInto(winui::HotKey& field, ShortCut key) {
    auto keyMessage = [&](UINT message, UINT vk, bool extended) {
        LPARAM lp = 1 | static_cast<LPARAM>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
        if (extended) lp |= 1 << 24;
        if (message == WM_KEYUP || message == WM_SYSKEYUP) lp |= 0xC0000000;
        const bool alt = (key.mods & winui::kAlt) != 0;
        if (alt && message == WM_KEYDOWN) message = WM_SYSKEYDOWN;
        if (alt && message == WM_KEYUP) message = WM_SYSKEYUP;
        ::SendMessageW(field.Handle(), message, vk, lp);
    };
    const std::pair<unsigned, UINT> modifiers[] = {
        {winui::kCtrl, VK_CONTROL}, {winui::kShift, VK_SHIFT}, {winui::kAlt, VK_MENU}};
    for (auto [bit, vk] : modifiers)
        if (key.mods & bit) keyMessage(WM_KEYDOWN, vk, false);
    keyMessage(WM_KEYDOWN, key.key, winui::IsExtendedKey(key.key));
    keyMessage(WM_KEYUP, key.key, winui::IsExtendedKey(key.key));
    for (auto [bit, vk] : modifiers)
        if (key.mods & bit) keyMessage(WM_KEYUP, vk, false);
}

// The field's own drawing is the only record of how it writes a key typed into it: our name for
// the key, written by an edit box in the same font and colours, must show the very same pixels.
TEST(HotKeyTextTest, NamesTheKeyAsTheHotKeyFieldWritesIt) {
    winui::Form host;
    CreateHost(host, 600, 120);
    winui::HotKey field;
    field.Create(host.Handle(), {10, 10, 500, 24});
    winui::Edit edit;
    edit.Create(host.Handle(), {{10, 50, 500, 24}});
    const winui::FontSpec font{"MS Sans Serif", 8};
    field.SetFont(font);
    edit.SetFont(font);
    host.Show();
    // No caret in either.
    ::SetFocus(host.Handle());
    const ShortCut keys[] = {{VK_OEM_2, winui::kCtrl},
                             {'T', winui::kCtrl | winui::kShift | winui::kAlt},
                             {VK_F9, winui::kAlt},
                             {VK_INSERT, winui::kCtrl},
                             {VK_NEXT, winui::kShift | winui::kCtrl},
                             {VK_DIVIDE, winui::kCtrl}};
    for (ShortCut key : keys) {
        SCOPED_TRACE(winui::HotKeyText(key));
        field.SetValue({});
        TypeInto(field, key);
        ASSERT_EQ(field.Value(), key);
        edit.SetText(winui::HotKeyText(key));
        Pump();
        Ink written = InkOf(field.Handle());
        ASSERT_GT(written.width, 0) << "the field shows nothing";
        EXPECT_TRUE(InkOf(edit.Handle()) == written);
    }
    host.Hide();
}

} // namespace
