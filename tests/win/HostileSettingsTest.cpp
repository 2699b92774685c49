// Damaged settings: every value the program stores, all at once stored with the wrong kind, empty,
// huge, negative or as text that is no number, in the real registry. The list window is made to
// the end, shows on the screen at a usable size, the preferences dialog opens on a page, and the
// close writes every value back.
#include "ListWindowFixture.h"

#include "core/Settings.h"
#include "preferences/PreferencesDialog.h"
#include "winui/RegistryStore.h"

#include <cstring>

using namespace tyvo_test;

namespace {

constexpr const char* kTestKey = "Software\\Quenby Software Tests";
constexpr const char* kTestSection = "HostileSettings";

// Every value the reading pass reads (not maximized, so the window bounds too).
std::vector<std::string> ValueNames() {
    core::MemorySettingsStore empty;
    core::Settings s;
    core::ReadSettings(empty, "C:\\", s);
    return empty.Reads;
}

// One way of storing a value badly: its registry type and bytes.
struct Hostile {
    const char* name;
    DWORD type;
    std::string bytes;
};

std::string Dword(uint32_t v) {
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

// A text as the registry keeps it: UTF-16 units, without the terminating zero.
std::string Units(const std::string& s) {
    const std::wstring w = winui::ToUtf16(s);
    return std::string(reinterpret_cast<const char*>(w.data()), w.size() * sizeof(wchar_t));
}

// The same with its terminating zero.
std::string Text(const std::string& s) {
    return Units(s) + std::string(sizeof(wchar_t), '\0');
}

// Whether a window lies on the screen where it can be seen and used: wholly inside the work
// area, at least the smallest size a user can give it.
::testing::AssertionResult OnTheScreen(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const bool inside = r.left >= work.left && r.top >= work.top && r.right <= work.right &&
                        r.bottom <= work.bottom;
    const bool usable = r.right - r.left >= ::GetSystemMetrics(SM_CXMINTRACK) &&
                        r.bottom - r.top >= ::GetSystemMetrics(SM_CYMINTRACK);
    if (inside && usable) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "window at " << r.left << "," << r.top << " to " << r.right << "," << r.bottom
           << "; work area " << work.left << "," << work.top << " to " << work.right << ","
           << work.bottom;
}

} // namespace

class HostileSettingsTest : public ListWindowTest {
protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, winui::ToUtf16(kTestKey).c_str());
    }
    void TearDown() override {
        prefs.reset();
        ListWindowTest::TearDown();
        registry.reset();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, winui::ToUtf16(kTestKey).c_str());
    }

    void StoreValue(const std::string& name, DWORD type, const std::string& bytes) {
        HKEY key = nullptr;
        const std::string path = std::string(kTestKey) + "\\" + kTestSection;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, winui::ToUtf16(path).c_str(), 0, nullptr, 0,
                                    KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(::RegSetValueExW(key, winui::ToUtf16(name).c_str(), 0, type,
                                   reinterpret_cast<const BYTE*>(bytes.data()),
                                   static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
        ::RegCloseKey(key);
    }
    void StoreEverywhere(const Hostile& h) {
        for (const std::string& name : ValueNames())
            StoreValue(name, h.type, h.bytes);
    }

    // The list window made from the registry, as the program makes it.
    ListWindow& MakeFromRegistry() {
        registry = std::make_unique<winui::RegistryStore>(kTestKey, kTestSection);
        ListWindowEnv env;
        env.store = registry.get();
        env.programFolder = dir;
        env.exePath = dir + "TyvoTodoList.exe";
        env.writeAutoRun = [this](const std::string& exe) { autoRunWrites.push_back(exe); };
        form = std::make_unique<ListWindow>(std::move(env));
        form->Create();
        Pump();
        return *form;
    }

    std::unique_ptr<winui::RegistryStore> registry;
    std::unique_ptr<PreferencesDialog> prefs;
};

TEST_F(HostileSettingsTest, StartUpGoesToTheEndAndTheWindowsShowOnTheScreen) {
    const std::string digits(3000, '9');
    const Hostile rows[] = {
        {"binary", REG_BINARY, "\x01\x02\x03"},
        {"empty binary", REG_BINARY, ""},
        {"64-bit number", REG_QWORD, std::string("\xff\xff\xff\xff\xff\xff\xff\x7f", 8)},
        {"several texts", REG_MULTI_SZ, std::string("12\0ab\0\0", 7)},
        {"empty text", REG_SZ, Text("")},
        {"text without its end", REG_SZ, Units("1234")},
        {"text with half a unit at its end", REG_SZ, Units("1234") + "5"},
        {"text with half a surrogate pair", REG_SZ, Units("12") + std::string("\x3D\xD8", 2)},
        {"text that is no number", REG_SZ, Text("twelve")},
        {"text of a huge number", REG_SZ, Text(digits)},
        {"text of the least number", REG_SZ, Text("-2147483648")},
        {"text of a hexadecimal pattern", REG_SZ, Text("$80000000")},
        {"largest number", REG_DWORD, Dword(0x7FFFFFFF)},
        {"all bits set (-1)", REG_DWORD, Dword(0xFFFFFFFF)},
        {"least number", REG_DWORD, Dword(0x80000000)},
        {"short number", REG_DWORD, std::string("\x05\x00", 2)},
        {"long number", REG_DWORD, Dword(5) + Dword(5)},
        {"empty number", REG_DWORD, ""},
    };
    for (const Hostile& h : rows) {
        SCOPED_TRACE(h.name);
        prefs.reset();
        form.reset();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, winui::ToUtf16(kTestKey).c_str());
        StoreEverywhere(h);
        // Stored as not maximized, so that the window's bounds are read too.
        StoreValue("Maximized", REG_SZ, Text("0"));
        winui::App().SetHintHidePause(1);

        ListWindow& f = MakeFromRegistry();
        // The creation ran to its last step.
        EXPECT_EQ(winui::App().HintHidePause(), 8000);
        EXPECT_EQ(f.Caption(), ListWindowTitle(f.CurrentFile, f.ShowFileNameMenu->Checked()));
        EXPECT_TRUE(core::ValidCategory(f.Settings.NewItemPriority));
        for (int n = 1; n <= core::kCategoryCount; ++n) {
            const std::string& name = f.Settings.Categories[n].Name;
            if (name.empty() || name[0] == '(')
                EXPECT_FALSE(f.CategoryMenu[n]->Visible()) << n;
            else
                EXPECT_EQ(f.CategoryMenu[n]->Caption(), name) << n;
        }

        // The window shows where it can be seen, and items can be added and drawn.
        f.Show();
        Pump();
        EXPECT_TRUE(f.IsVisible());
        EXPECT_TRUE(OnTheScreen(f.Handle()));
        f.NewItemClick();
        f.CommitEdit();
        EXPECT_EQ(f.Tree.Count(), 1);
        f.Tree.Update();

        // The preferences dialog opens on one of its pages, on the screen.
        prefs = std::make_unique<PreferencesDialog>(f);
        prefs->Create();
        f.PreferencesForm = prefs.get();
        prefs->Show();
        ASSERT_TRUE(PumpUntil([&] { return prefs->PageList.Focused(); }))
            << "the dialog was not activated";
        EXPECT_GE(prefs->PageList.ItemIndex(), 0);
        EXPECT_EQ(prefs->Pages.ActivePageIndex(), prefs->PageList.ItemIndex());
        EXPECT_TRUE(OnTheScreen(prefs->Handle()));
        prefs->Hide();

        // The close writes every value back; read again, they are what the window holds.
        core::ClearItems(f.Tree); // an empty list is not saved, wherever its file may be
        f.FormCloseQuery();
        core::Settings reread;
        winui::RegistryStore again(kTestKey, kTestSection);
        core::ReadSettings(again, dir, reread);
        // (A custom colour entry is written as at most 15 characters: the 3000 digits are not.)
        reread.CustomColors = f.Settings.CustomColors;
        EXPECT_TRUE(reread == f.Settings);
    }
}
