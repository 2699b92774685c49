// The settings store on the real registry (the tests' own Wine prefix) and the autorun values.
#include "winui/RegistryStore.h"

#include "core/Settings.h"
#include "winui/Utf16.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A key of the tests' own; removed after each test.
constexpr const char* kTestKey = "Software\\Quenby Software Tests";
// The section is a subkey of the test key, so the tests can check apart when the key and when the
// section comes into being; kSectionPath joins the two with a backslash as a path under
// HKEY_CURRENT_USER.
constexpr const char* kTestSection = "RegistryStoreTest";
const std::string kSectionPath = std::string(kTestKey) + "\\" + kTestSection;

// Opens the key read-only and closes it at once; any failure to open counts as the key not
// existing.
bool KeyExists(const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, winui::ToUtf16(path).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Writes a value straight through the registry, past the store, so a test can lay out exactly what
// the store will find. A failed ASSERT here returns only from this helper, and the calling test
// goes on.
void SetRaw(const std::string& path, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, winui::ToUtf16(path).c_str(), 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, winui::ToUtf16(name).c_str(), 0, type,
                             static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// The size counts the terminating null: "12" is 2 wide characters plus 1, times sizeof(wchar_t).
// `type` lets the same helper write REG_EXPAND_SZ values.
void SetSz(const std::string& path, const char* name, const std::string& text,
           DWORD type = REG_SZ) {
    const std::wstring wide = winui::ToUtf16(text);
    SetRaw(path, name, type, wide.c_str(), static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

void SetDword(const std::string& path, const char* name, DWORD v) {
    SetRaw(path, name, REG_DWORD, &v, sizeof v);
}

// The type and bytes of a value, read straight from the registry.
struct Stored {
    DWORD type = REG_NONE;
    std::string text;
    DWORD dword = 0;
};

std::optional<Stored> Get(const std::string& path, const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, winui::ToUtf16(path).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // The buffer starts zeroed and the size offered leaves its last wchar_t unused, so the text
    // always ends in a null even when the stored data has none. A value longer than that space
    // makes the query fail and comes back as nullopt.
    wchar_t buf[1024] = {};
    DWORD size = sizeof buf - sizeof(wchar_t);
    Stored s;
    LONG rc = RegQueryValueExW(key, winui::ToUtf16(name).c_str(), nullptr, &s.type,
                               reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) return std::nullopt;
    // A DWORD is taken from the first four bytes of the buffer; any other type is read as wide
    // text up to its first null.
    if (s.type == REG_DWORD)
        memcpy(&s.dword, buf, sizeof s.dword);
    else
        s.text = winui::ToUtf8(buf);
    return s;
}

// Removes the test key with every subkey; the result is ignored, so a key that is already gone is
// no error.
void DeleteTestKey() {
    RegDeleteTreeW(HKEY_CURRENT_USER, winui::ToUtf16(kTestKey).c_str());
}

class RegistryStoreTest : public ::testing::Test {
protected:
    // Deleting before as well as after means a test never sees values left by an earlier run that
    // stopped halfway.
    void SetUp() override { DeleteTestKey(); }
    void TearDown() override { DeleteTestKey(); }
};

// Making the store creates only the parent key; reads that fall back to their defaults leave the
// section uncreated, and the first write creates it.
TEST_F(RegistryStoreTest, MakingTheStoreCreatesTheKeyAndTheFirstWriteTheSection) {
    winui::RegistryStore store(kTestKey, kTestSection);
    EXPECT_TRUE(KeyExists(kTestKey));
    EXPECT_FALSE(KeyExists(kSectionPath));
    EXPECT_EQ(store.ReadString("FontName", "MS Sans Serif"), "MS Sans Serif");
    EXPECT_EQ(store.ReadInteger("FontSize", 10), 10);
    EXPECT_FALSE(KeyExists(kSectionPath));

    store.WriteString("FontName", "Arial");
    EXPECT_TRUE(KeyExists(kSectionPath));
    EXPECT_EQ(store.ReadString("FontName", ""), "Arial");
}

// A value already stored as REG_SZ is rewritten as text ("14"), while a new integer becomes a
// REG_DWORD; -1 is kept as 0xFFFFFFFF and reads back as -1.
TEST_F(RegistryStoreTest, IntegerStoredAsTextStaysText) {
    SetSz(kSectionPath, "FontSize", "12");
    winui::RegistryStore store(kTestKey, kTestSection);
    EXPECT_EQ(store.ReadInteger("FontSize", 10), 12);
    store.WriteInteger("FontSize", 14);
    store.WriteInteger("Top", -1);

    auto fontSize = Get(kSectionPath, "FontSize");
    ASSERT_TRUE(fontSize);
    EXPECT_EQ(fontSize->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(fontSize->text, "14");
    auto top = Get(kSectionPath, "Top");
    ASSERT_TRUE(top);
    EXPECT_EQ(top->type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(top->dword, 0xFFFFFFFFu);
    EXPECT_EQ(store.ReadInteger("Top", 0), -1);
}

// DWORD 1 and text "1" both read as true and "0" as false; "$FF" reads as 255 for integers and
// colours alike; "twelve", a binary value and a DWORD read as a string all fall back to the
// default given.
TEST_F(RegistryStoreTest, ValueKindsAsRead) {
    SetDword(kSectionPath, "DwordOne", 1);
    SetSz(kSectionPath, "TextOne", "1");
    SetSz(kSectionPath, "TextZero", "0");
    SetSz(kSectionPath, "Hex", "$FF");
    SetSz(kSectionPath, "Word", "twelve");
    SetSz(kSectionPath, "Expand", "%TEMP%", REG_EXPAND_SZ);
    const BYTE bytes[] = {1, 2, 3};
    SetRaw(kSectionPath, "Binary", REG_BINARY, bytes, sizeof bytes);

    winui::RegistryStore store(kTestKey, kTestSection);
    EXPECT_TRUE(store.ReadBool("DwordOne", false));
    EXPECT_TRUE(store.ReadBool("TextOne", false));
    EXPECT_FALSE(store.ReadBool("TextZero", true));
    EXPECT_EQ(store.ReadInteger("Hex", 0), 255);
    EXPECT_EQ(store.ReadColor("Hex", 0), 255);
    EXPECT_EQ(store.ReadInteger("Word", 7), 7);
    EXPECT_EQ(store.ReadColor("Word", 7), 7);
    EXPECT_TRUE(store.ReadBool("Word", true));
    EXPECT_EQ(store.ReadString("Expand", ""), "%TEMP%"); // taken as it is, not expanded
    EXPECT_EQ(store.ReadInteger("Binary", 9), 9);
    EXPECT_EQ(store.ReadString("Binary", "def"), "def");
    EXPECT_EQ(store.ReadString("DwordOne", "def"), "def");
}

TEST_F(RegistryStoreTest, TextsOfAnyScriptRoundTripAndAreStoredAsUnicode) {
    const struct {
        const char* name;
        std::string text;
        std::wstring stored;
    } cases[] = {
        {"Latin", "Caf\u00E9", L"Caf\u00E9"},
        {"Polish", "\u017B\u00F3\u0142w", L"\u017B\u00F3\u0142w"},
        {"Greek", "\u039A\u03B1\u03BB\u03AC", L"\u039A\u03B1\u03BB\u03AC"},
        {"Japanese", "\u65E5\u672C", L"\u65E5\u672C"},
        {"emoji", "\U0001F680", L"\U0001F680"},
    };
    // Each case writes in one store and reads in a fresh one made after the first is destroyed, so
    // the text has to pass through the registry. Comparing the raw value with a wide literal shows
    // it is stored as UTF-16; the emoji needs a surrogate pair.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            winui::RegistryStore store(kTestKey, kTestSection);
            store.WriteString("Name9", c.text);
            store.WriteString("\u00C9t\u00E9", c.text); // a value name of such letters too
        }
        winui::RegistryStore store(kTestKey, kTestSection);
        EXPECT_EQ(store.ReadString("Name9", ""), c.text);
        EXPECT_EQ(store.ReadString("\u00C9t\u00E9", ""), c.text);
        EXPECT_EQ(winui::ToUtf16(Get(kSectionPath, "Name9")->text), c.stored);
    }
}

// The bytes 0xE9 stand for é only in code page 1252, so on any other ANSI code page the test is
// skipped rather than failed.
TEST_F(RegistryStoreTest, ATextAnOlderVersionWroteReadsAsItWasMeant) {
    // The older version wrote the ANSI code page's bytes (1252 here) through the ANSI function;
    // the registry keeps them as Unicode, and they read back as the letters they stood for.
    if (::GetACP() != 1252) GTEST_SKIP() << "the test's bytes are of code page 1252";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, winui::ToUtf16(kSectionPath).c_str(), 0, nullptr,
                              0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // sizeof old counts the terminating null, so the ANSI write stores it too.
    const char old[] = "D:\\Listes\\R\xE9sum\xE9.tyl";
    EXPECT_EQ(RegSetValueExA(key, "CurrentFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(old),
                             sizeof old),
              ERROR_SUCCESS);
    RegCloseKey(key);
    winui::RegistryStore store(kTestKey, kTestSection);
    EXPECT_EQ(store.ReadString("CurrentFile", ""), "D:\\Listes\\R\u00E9sum\u00E9.tyl");
}

// Writes a 5000-character text; an empty value reads back as an empty string, told apart from a
// missing one, which ReadOptionalString gives as nullopt.
TEST_F(RegistryStoreTest, TextsOfAnyLengthRoundTrip) {
    winui::RegistryStore store(kTestKey, kTestSection);
    const std::string longText(5000, 'x');
    store.WriteString("Empty", "");
    store.WriteString("Long", longText);
    store.WriteString("Path", "C:\\Program Files\\Tyvo\\Default.tyl");
    EXPECT_EQ(store.ReadOptionalString("Empty"), std::string());
    EXPECT_EQ(store.ReadString("Long", ""), longText);
    EXPECT_EQ(store.ReadString("Path", ""), "C:\\Program Files\\Tyvo\\Default.tyl");
    EXPECT_EQ(store.ReadOptionalString("Missing"), std::nullopt);
}

// Refuses the write of one value, as a registry without the right to write would.
class RefusingStore : public winui::RegistryStore {
public:
    // The value name to refuse is kept; the section is the same one the other tests use and
    // TearDown removes.
    RefusingStore(std::string refused) : RegistryStore(kTestKey, kTestSection), refused_(refused) {}

protected:
    LONG SetValue(HKEY key, const std::string& name, DWORD type, const BYTE* data,
                  DWORD size) override {
        // Only the refused name fails, with ERROR_ACCESS_DENIED; every other write goes through to
        // the real registry.
        if (name == refused_) return ERROR_ACCESS_DENIED;
        return RegistryStore::SetValue(key, name, type, data, size);
    }

private:
    std::string refused_;
};

// The test expects the error to name 'Escape', HotVirtKey (written before it) to stay, and Escape
// together with the values after it never to be written.
TEST_F(RegistryStoreTest, ARefusedWriteEndsThePassAtThatValue) {
    RefusingStore store("Escape");
    try {
        core::WriteSettings(store, core::DefaultSettings("C:\\Tyvo\\"));
        FAIL() << "expected an error";
    } catch (const core::Error& e) {
        EXPECT_STREQ(e.what(), "Failed to set data for 'Escape'");
    }
    EXPECT_TRUE(Get(kSectionPath, "HotVirtKey"));
    for (const char* notWritten : {"Escape", "Maximized", "Timer", "Name1", "Strikethrough9"})
        EXPECT_FALSE(Get(kSectionPath, notWritten)) << notWritten;
}

// The settings are written by one store and read by a fresh one, and the read must equal what was
// written. A custom colour "ColorH=00FF00" is stored as the value ColorH holding 00FF00, a true
// bool as the text "1", and Timer as a REG_DWORD even at 0.
TEST_F(RegistryStoreTest, SettingsRoundTripThroughTheRegistry) {
    core::Settings s = core::DefaultSettings("C:\\Tyvo\\");
    core::ApplyFirstStart(s);
    s.FontName = "Courier New";
    s.FontSize = 11;
    s.Maximized = false;
    s.Left = -8;
    s.CurrentFile = "D:\\lists\\Work.tyl";
    s.NewItemPriority = 5;
    s.BackColor = 0x00E0F0FF;
    s.HotShift = true;
    s.HotVirtKey = 0x7B;
    s.Timer = 0;
    s.TopItem = -1;
    s.CustomColors[7] = "ColorH=00FF00";
    s.Categories[3].Underline = true;
    s.Categories[9].Name = "Rot";
    {
        winui::RegistryStore store(kTestKey, kTestSection);
        core::WriteSettings(store, s);
    }
    winui::RegistryStore store(kTestKey, kTestSection);
    core::Settings read;
    EXPECT_FALSE(core::ReadSettings(store, "C:\\Tyvo\\", read));
    EXPECT_EQ(read, s);
    EXPECT_EQ(Get(kSectionPath, "ColorH")->text, "00FF00");
    EXPECT_EQ(Get(kSectionPath, "HotShift")->text, "1");
    EXPECT_EQ(Get(kSectionPath, "Timer")->type, static_cast<DWORD>(REG_DWORD));
}

// The Run values of the tests' own Wine prefix, put back as they were after each test.
class AutoRunTest : public ::testing::Test {
protected:
    // Both Run values of the prefix are saved before they are deleted, so TearDown can put back
    // whatever was there before the test.
    void SetUp() override {
        for (int i = 0; i < 2; ++i)
            saved_[i] = Get(winui::kRunKeys[i], winui::kAutoRunValue);
        winui::DeleteAutoRun();
    }
    void TearDown() override {
        winui::DeleteAutoRun();
        for (int i = 0; i < 2; ++i)
            if (saved_[i]) SetSz(winui::kRunKeys[i], winui::kAutoRunValue, saved_[i]->text);
    }
    // "<missing>" marks an absent value, so it is never mistaken for an empty text.
    static std::string Value(int i) {
        auto v = Get(winui::kRunKeys[i], winui::kAutoRunValue);
        return v ? v->text : "<missing>";
    }

private:
    std::optional<Stored> saved_[2];
};

// A path without a space is stored bare and one with a space in quotes, in both Run keys alike;
// afterwards DeleteAutoRun removes both.
TEST_F(AutoRunTest, BothValuesWrittenQuotedWhenThePathHasASpace) {
    const struct {
        const char* path;
        const char* stored;
    } cases[] = {
        {"C:\\Tyvo\\TyvoTodoList.exe", "C:\\Tyvo\\TyvoTodoList.exe"},
        {"C:\\Program Files\\Tyvo\\TyvoTodoList.exe",
         "\"C:\\Program Files\\Tyvo\\TyvoTodoList.exe\""},
    };
    for (const auto& c : cases) {
        winui::WriteAutoRun(c.path);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(Value(i), c.stored) << winui::kRunKeys[i];
            EXPECT_FALSE(winui::AutoRunMissingOrEmpty(winui::kRunKeys[i]));
        }
    }
    winui::DeleteAutoRun();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Value(i), "<missing>");
        EXPECT_TRUE(winui::AutoRunMissingOrEmpty(winui::kRunKeys[i]));
    }
    // A second delete, when neither value is left, must also run without failing.
    winui::DeleteAutoRun(); // nothing to delete is no error
}

// The value pointing elsewhere is kept and the empty one is overwritten; unticking then deletes
// both, including the one that pointed elsewhere.
TEST_F(AutoRunTest, ApplyWritesOnlyMissingOrEmptyValuesAndUntickedDeletes) {
    SetSz(winui::kRunKeys[0], winui::kAutoRunValue, "D:\\elsewhere\\Tyvo.exe");
    SetSz(winui::kRunKeys[1], winui::kAutoRunValue, "");
    EXPECT_TRUE(winui::AutoRunMissingOrEmpty(winui::kRunKeys[1]));

    winui::ApplyAutoRun(true, "C:\\Tyvo\\TyvoTodoList.exe");
    EXPECT_EQ(Value(0), "D:\\elsewhere\\Tyvo.exe");
    EXPECT_EQ(Value(1), "C:\\Tyvo\\TyvoTodoList.exe");

    winui::ApplyAutoRun(false, "C:\\Tyvo\\TyvoTodoList.exe");
    EXPECT_EQ(Value(0), "<missing>");
    EXPECT_EQ(Value(1), "<missing>");
}

} // namespace
