// Libraries loaded at run time come from the system folder only: every load the program makes
// when help is opened, when it first prints and when it first draws a themed button, seen through
// the loader's seam with its flags; the full-path way where Windows refuses the search flag; and
// the process-wide search that leaves out a library planted beside the program.
#include "ListWindowFixture.h"

#include "resources/resource.h"
#include "winui/DialogControls.h"
#include "winui/HtmlHelp.h"
#include "winui/Printing.h"
#include "winui/SystemLibrary.h"

#include <cwctype>

using namespace tyvo_test;

namespace {

struct Load {
    std::wstring file;
    DWORD flags;
};

std::wstring Lower(std::wstring s) {
    for (wchar_t& c : s)
        c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

// Where a load may look: the search flag with a file name alone, or a full path in the system
// folder with the dependencies searched from there.
bool SystemFolderOnly(const Load& load) {
    if (load.flags == LOAD_LIBRARY_SEARCH_SYSTEM32)
        return load.file.find_first_of(L"\\/:") == std::wstring::npos;
    const std::wstring folder = Lower(winui::SystemFolder()) + L'\\';
    return load.flags == LOAD_WITH_ALTERED_SEARCH_PATH && Lower(load.file).rfind(folder, 0) == 0 &&
           load.file.find_first_of(L"\\/", folder.size()) == std::wstring::npos;
}

// While it lives, every load goes to `answer` and is recorded.
class LoadRecorder {
public:
    explicit LoadRecorder(std::function<HMODULE(const Load&)> answer) {
        winui::SetLibraryLoader([this, answer](const wchar_t* file, HANDLE, DWORD flags) {
            loads.push_back({file, flags});
            return answer(loads.back());
        });
    }
    ~LoadRecorder() { winui::SetLibraryLoader({}); }
    LoadRecorder(const LoadRecorder&) = delete;
    LoadRecorder& operator=(const LoadRecorder&) = delete;

    std::vector<Load> loads;
};

// As if the library were not there: nothing is shown and nothing printed for real.
HMODULE Missing(const Load&) {
    ::SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

std::string Describe(const std::vector<Load>& loads) {
    std::ostringstream out;
    for (const Load& l : loads)
        out << "\n  " << std::string(l.file.begin(), l.file.end()) << " flags 0x" << std::hex
            << l.flags;
    return out.str();
}

} // namespace

class SystemLibraryTest : public ListWindowTest {
protected:
    void TearDown() override {
        winui::SetHelpViewer(nullptr);
        ListWindowTest::TearDown();
    }
};

// The first use of each library the program loads at run time asks for it by the system folder;
// no load of any other kind happens on the way.
TEST_F(SystemLibraryTest, EachFirstUseLoadsFromTheSystemFolderOnly) {
    ListWindow& f = MakeWith({{0, "Shopping"}, {1, "Milk"}});
    f.Show();
    ::SetForegroundWindow(f.Handle());
    f.Tree.Select(f.Tree.NodeAt(1));
    Pump();
    winui::SetHelpViewer(nullptr); // the system's viewer, as the program has it
    winui::HtmlHelpRouting routing;
    winui::Form host; // hidden: the button is drawn only when the test asks
    CreateHost(host);
    winui::BitButton button;
    button.Create(host.Handle(), "Save", {0, 0, 120, 30}, MAKEINTRESOURCEW(IDB_SAVEPREFS), 4);
    winui::Bitmap canvas(120, 30);

    struct FirstUse {
        const char* what;
        std::function<void()> run;
        const wchar_t* library;
    };
    const FirstUse uses[] = {
        {"F1 in the tree opens help", [&] { PressKey(f.Tree.Handle(), VK_F1); }, L"hhctrl.ocx"},
        {"Print... on the default printer",
         [&] {
             dialogs.AnswerPrinterSetup(true).AnswerMessage(winui::MsgResult::OK);
             winui::Guard([&] { f.PrintMenu->Click(); });
             EXPECT_EQ(dialogs.Asked().back().text, winui::NoPrinterText())
                 << "without its library there is no printer";
         },
         L"winspool.drv"},
        {"a picture button drawn in the visual style",
         [&] {
             DRAWITEMSTRUCT dis{};
             dis.CtlType = ODT_BUTTON;
             dis.hwndItem = button.Handle();
             dis.hDC = canvas.Dc();
             dis.rcItem = {0, 0, 120, 30};
             button.OnReflectDrawItem(dis);
         },
         L"uxtheme.dll"},
    };
    for (const FirstUse& use : uses) {
        SCOPED_TRACE(use.what);
        LoadRecorder recorder(Missing);
        use.run();
        Pump();
        const std::vector<Load>& loads = recorder.loads;
        EXPECT_TRUE(std::any_of(loads.begin(), loads.end(),
                                [&](const Load& l) { return Lower(l.file) == use.library; }))
            << "loads:" << Describe(loads);
        for (const Load& l : loads)
            EXPECT_TRUE(SystemFolderOnly(l)) << "loads:" << Describe(loads);
    }
}

// Where Windows refuses the search flag (no KB2533623) the library is loaded by its full path in
// the system folder; a library that is missing is not looked for anywhere else.
TEST(SystemLibraryLoadTest, TheFullPathOnlyWhereTheSearchFlagIsRefused) {
    const std::wstring system = winui::SystemFolder() + L'\\';
    struct Case {
        const char* what;
        DWORD refusal; // the error of a load with the search flag
        std::vector<Load> loads;
        bool loaded;
    };
    const Case cases[] = {
        {"flag refused",
         ERROR_INVALID_PARAMETER,
         {{L"winspool.drv", LOAD_LIBRARY_SEARCH_SYSTEM32},
          {system + L"winspool.drv", LOAD_WITH_ALTERED_SEARCH_PATH}},
         true},
        {"library missing",
         ERROR_MOD_NOT_FOUND,
         {{L"winspool.drv", LOAD_LIBRARY_SEARCH_SYSTEM32}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadRecorder recorder([&](const Load& l) -> HMODULE {
            if (l.flags & LOAD_LIBRARY_SEARCH_SYSTEM32) {
                ::SetLastError(c.refusal);
                return nullptr;
            }
            return ::LoadLibraryExW(l.file.c_str(), nullptr, l.flags);
        });
        HMODULE module = winui::LoadSystemLibrary(L"winspool.drv");
        EXPECT_EQ(module != nullptr, c.loaded);
        ASSERT_EQ(recorder.loads.size(), c.loads.size()) << Describe(recorder.loads);
        for (size_t i = 0; i < c.loads.size(); ++i) {
            EXPECT_EQ(Lower(recorder.loads[i].file), Lower(c.loads[i].file));
            EXPECT_EQ(recorder.loads[i].flags, c.loads[i].flags);
        }
    }
}

// A library beside the program (tyvoplanted.dll, built next to the tests) is found by a plain
// search, and no longer once the search is restricted. Each in a process of its own: the
// restriction holds for the rest of the process.
TEST(RestrictLibrarySearchDeathTest, ALibraryBesideTheProgramIsNotFound) {
    const struct {
        const char* what;
        bool restricted;
        int exitCode; // 1: the planted library was loaded
    } cases[] = {{"plain search", false, 1}, {"restricted search", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                if (c.restricted) winui::RestrictLibrarySearch();
                std::exit(::LoadLibraryW(L"tyvoplanted.dll") ? 1 : 0);
            },
            testing::ExitedWithCode(c.exitCode), "");
    }
}
