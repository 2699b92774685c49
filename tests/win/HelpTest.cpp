// Help, the about box and the web links: the help requests as viewer commands, the Help menu and
// F1 of the list window, the about box's texts and links, and the built help file's context map.
#include "ListWindowFixture.h"

#include "listwindow/AboutBox.h"
#include "winui/HtmlHelp.h"

#include <htmlhelp.h>
#include <objbase.h>

using namespace tyvo_test;

namespace {

// A help request and the viewer command it must become.
struct HelpCase {
    UINT command;
    ULONG_PTR data;
    UINT viewerCommand;
    DWORD_PTR viewerData;
};

} // namespace

TEST(HtmlHelpRoutingTest, EveryRequestBecomesAViewerCommandAndIsHandled) {
    static const char keyword[] = "hot key";
    const auto keywordData = reinterpret_cast<ULONG_PTR>(keyword);
    const HelpCase cases[] = {
        {HELP_CONTEXT, 400, HH_HELP_CONTEXT, 400},
        {HELP_CONTEXTPOPUP, 300, HH_HELP_CONTEXT, 300},
        {HELP_QUIT, 7, HH_CLOSE_ALL, 0},
        {HELP_INDEX, 7, HH_DISPLAY_TOC, 0},
        {HELP_FINDER, 0, HH_DISPLAY_TOPIC, 0},
        {HELP_FINDER, 42, HH_DISPLAY_TOPIC, 42},
        {HELP_KEY, keywordData, HH_DISPLAY_INDEX, keywordData},
        {HELP_SETINDEX, 5, HH_DISPLAY_TOPIC, 0},
        {HELP_PARTIALKEY, keywordData, HH_DISPLAY_TOPIC, 0},
    };
    winui::Form mainForm;
    CreateHost(mainForm);
    winui::Form* savedMain = winui::App().MainForm();
    std::string savedFile = winui::App().HelpFile();
    winui::App().SetMainForm(&mainForm);
    winui::App().SetHelpFile("C:\\Program Files\\Tyvo\\tyvotodolist.chm");
    winui::RecordingHelpViewer viewer;
    winui::SetHelpViewer(&viewer);
    {
        winui::HtmlHelpRouting routing;
        for (const HelpCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "help command " << c.command);
            viewer.calls.clear();
            EXPECT_TRUE(winui::App().HelpCommand(c.command, c.data));
            ASSERT_EQ(viewer.calls.size(), 1u);
            EXPECT_EQ(viewer.calls[0].owner, mainForm.Handle());
            EXPECT_EQ(viewer.calls[0].file, "C:\\Program Files\\Tyvo\\tyvotodolist.chm");
            EXPECT_EQ(viewer.calls[0].command, c.viewerCommand);
            EXPECT_EQ(viewer.calls[0].data, c.viewerData);
        }
    }
    viewer.calls.clear();
    EXPECT_FALSE(winui::App().HelpContents()) << "the routing ends with its object";
    EXPECT_TRUE(viewer.calls.empty());
    winui::SetHelpViewer(nullptr);
    winui::App().SetMainForm(savedMain);
    winui::App().SetHelpFile(savedFile);
}

// The list window with the help routed to a recording viewer and an about box of its own.
class HelpMenuTest : public ListWindowTest {
protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        winui::SetHelpViewer(&viewer);
        routing = std::make_unique<winui::HtmlHelpRouting>();
    }
    void TearDown() override {
        about.reset();
        routing.reset();
        winui::SetHelpViewer(nullptr);
        ListWindowTest::TearDown();
    }
    ListWindow& Shown() {
        ListWindow& f = MakeWith({{0, "Shopping"}, {1, "Milk"}, {0, "Call the bank"}});
        about = std::make_unique<AboutBox>(f);
        about->Create();
        f.AboutForm = about.get();
        f.Show();
        ::SetForegroundWindow(f.Handle());
        f.Tree.Select(f.Tree.NodeAt(1));
        Pump();
        return f;
    }
    // Opens the editor on the selected item and types over its text.
    void StartEdit(ListWindow& f, const std::string& text) {
        f.EditItemClick();
        ASSERT_TRUE(f.Editing);
        f.ItemEditor.SetText(text);
    }

    winui::RecordingHelpViewer viewer;
    std::unique_ptr<winui::HtmlHelpRouting> routing;
    std::unique_ptr<AboutBox> about;
};

// "Help File...", F1 in the tree and F1 in the editor open the help file at its default topic;
// "Keyboard Shortcuts..." opens the topic of context 600. Each keeps the text being typed first.
TEST_F(HelpMenuTest, HelpCommandsCommitTheEditThenAskTheViewer) {
    ListWindow& f = Shown();
    const std::string helpFile = dir + "tyvotodolist.chm";
    struct Command {
        const char* name;
        std::function<void()> run;
        bool editing;
        UINT viewerCommand;
        DWORD_PTR data;
    };
    const Command commands[] = {
        {"Help File...", [&] { f.HelpContentsMenu->Click(); }, true, HH_DISPLAY_TOPIC, 0},
        {"Keyboard Shortcuts...", [&] { f.KeyboardShortcutsMenu->Click(); }, true, HH_HELP_CONTEXT,
         600},
        {"F1 in the editor", [&] { PressKey(f.ItemEditor.Handle(), VK_F1); }, true,
         HH_DISPLAY_TOPIC, 0},
        {"Shift+F1 in the editor", [&] { PressKey(f.ItemEditor.Handle(), VK_F1, winui::kShift); },
         true, HH_DISPLAY_TOPIC, 0},
        {"F1 in the tree", [&] { PressKey(f.Tree.Handle(), VK_F1); }, false, HH_DISPLAY_TOPIC, 0},
    };
    int n = 0;
    for (const Command& c : commands) {
        SCOPED_TRACE(c.name);
        viewer.calls.clear();
        std::string typed = "Oat milk " + std::to_string(++n);
        if (c.editing) StartEdit(f, typed);
        c.run();
        EXPECT_FALSE(f.Editing);
        EXPECT_FALSE(f.ItemEditor.Visible());
        if (c.editing) {
            EXPECT_EQ(f.Tree.Text(f.Tree.NodeAt(1)), typed) << "the typed text is kept";
        }
        ASSERT_EQ(viewer.calls.size(), 1u);
        EXPECT_EQ(viewer.calls[0].command, c.viewerCommand);
        EXPECT_EQ(viewer.calls[0].data, c.data);
        EXPECT_EQ(viewer.calls[0].file, helpFile);
    }
}

TEST_F(HelpMenuTest, GoToWebsiteOpensTheProductPage) {
    ListWindow& f = Shown();
    StartEdit(f, "Soy milk");
    f.WebSiteMenu->Click();
    EXPECT_EQ(f.Tree.Text(f.Tree.NodeAt(1)), "Soy milk");
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].owner, f.Handle());
    EXPECT_EQ(shell.calls[0].text, "https://www.quenby.example.com/tyvotodolist/");
    EXPECT_TRUE(viewer.calls.empty());
}

namespace {

// What a timer saw while the about box was up, before it closed the box.
struct ModalLook {
    HWND about = nullptr;
    HWND list = nullptr;
    bool seen = false;
    bool aboutVisible = false;
    bool listEnabled = true;
};
ModalLook g_look;

void CALLBACK LookThenClose(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    g_look.seen = true;
    g_look.aboutVisible = ::IsWindowVisible(g_look.about) != FALSE;
    g_look.listEnabled = ::IsWindowEnabled(g_look.list) != FALSE;
    ::PostMessageW(g_look.about, WM_CLOSE, 0, 0);
}

void CALLBACK PressEscape(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    g_look.seen = true;
    PressKey(g_look.about, VK_ESCAPE);
}

} // namespace

// "About..." keeps the typed text, then shows the about box modally: the list window is disabled
// until the box closes.
TEST_F(HelpMenuTest, AboutShowsTheAboutBoxModally) {
    ListWindow& f = Shown();
    StartEdit(f, "Rice milk");
    g_look = {about->Handle(), f.Handle()};
    ::SetTimer(nullptr, 0, 10, LookThenClose);
    f.AboutMenu->Click();
    EXPECT_EQ(f.Tree.Text(f.Tree.NodeAt(1)), "Rice milk");
    ASSERT_TRUE(g_look.seen) << "the box did not wait";
    EXPECT_TRUE(g_look.aboutVisible);
    EXPECT_FALSE(g_look.listEnabled);
    EXPECT_FALSE(about->IsVisible());
    EXPECT_TRUE(::IsWindowEnabled(f.Handle()));
}

// Every text is a static control of its own, where the layout puts it.
TEST_F(HelpMenuTest, AboutBoxLayout) {
    Shown();
    AboutBox& a = *about;
    EXPECT_EQ(a.Caption(), "About Tyvo To-do List");
    EXPECT_EQ(a.ClientSize().cx, 335);
    EXPECT_EQ(a.ClientSize().cy, 158);
    LONG style = static_cast<LONG>(::GetWindowLongPtrW(a.Handle(), GWL_STYLE));
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX))
        << "fixed size, close box only";
    EXPECT_TRUE(style & WS_SYSMENU);
    struct Expected {
        const winui::Control& control;
        const char* text;
        winui::Rect bounds;
        LONG align;
    };
    const Expected expected[] = {
        {a.Picture, "", {16, 16, 108, 125}, SS_BITMAP},
        {a.MakerLabel, "Quenby Software", {136, 16, 178, 35}, SS_LEFTNOWORDWRAP},
        {a.WebSiteLink, "www.quenby.example.com", {136, 64, 178, 13}, SS_CENTER},
        {a.SupportLink, "support@quenby.example.com", {136, 88, 178, 13}, SS_CENTER},
        {a.VersionLabel, "Tyvo To-do List   Version 1.5", {136, 124, 183, 16}, SS_CENTER},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.text);
        wchar_t cls[32] = {};
        ::GetClassNameW(e.control.Handle(), cls, 32);
        EXPECT_STREQ(cls, L"Static");
        EXPECT_EQ(e.control.Text(), e.text);
        EXPECT_EQ(e.control.Bounds(), e.bounds);
        EXPECT_EQ(::GetWindowLongPtrW(e.control.Handle(), GWL_STYLE) & SS_TYPEMASK, e.align);
    }
}

// The two links open the web site and a mail to support, by mouse and, after Tab, by Enter or
// Space; the pointer turns into a hand over them.
TEST_F(HelpMenuTest, AboutBoxLinksOpenTheSiteAndAMailBySupport) {
    Shown();
    AboutBox& a = *about;
    a.Show();
    ::SetForegroundWindow(a.Handle());
    Pump();
    const std::string site = "https://www.quenby.example.com";
    const std::string mail = "mailto:support@quenby.example.com?subject=Tyvo To-do List";

    ::SendMessageW(a.WebSiteLink.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(a.WebSiteLink.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ::SendMessageW(a.SupportLink.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageW(a.SupportLink.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[0].text, site);
    EXPECT_EQ(shell.calls[1].text, mail);
    EXPECT_EQ(shell.calls[0].owner, a.Handle());
    EXPECT_EQ(shell.calls[1].owner, a.Handle());

    shell.calls.clear();
    ::SetFocus(a.Handle());
    PressKey(a.Handle(), VK_TAB);
    EXPECT_TRUE(a.WebSiteLink.Focused()) << "Tab reaches the web site first";
    PressKey(::GetFocus(), VK_RETURN);
    PressKey(::GetFocus(), VK_TAB);
    EXPECT_TRUE(a.SupportLink.Focused());
    PressKey(::GetFocus(), VK_SPACE);
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[0].text, site);
    EXPECT_EQ(shell.calls[1].text, mail);

    ::SendMessageW(a.SupportLink.Handle(), WM_SETCURSOR,
                   reinterpret_cast<WPARAM>(a.SupportLink.Handle()),
                   MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_HAND));
    a.Hide();
}

// Escape closes the box, as a polished dialog does.
TEST_F(HelpMenuTest, EscapeClosesTheAboutBox) {
    Shown();
    g_look = {about->Handle(), form->Handle()};
    ::SetTimer(nullptr, 0, 10, PressEscape);
    about->ShowModal();
    EXPECT_TRUE(g_look.seen);
    EXPECT_FALSE(about->IsVisible());
}

// The ITStorage class of itss.dll, the reader of compiled help files the viewer itself uses. (The
// interface has external linkage: in an unnamed namespace the compiler sees no class implementing
// it and would not call through the table.)
const CLSID kClsidITStorage = {
    0x5d02926a, 0x212e, 0x11d0, {0x9d, 0xf9, 0x00, 0xa0, 0xc9, 0x22, 0xe6, 0xec}};
const IID kIidITStorage = {
    0x88cc31de, 0x27ab, 0x11d0, {0x9d, 0xf9, 0x00, 0xa0, 0xc9, 0x22, 0xe6, 0xec}};
struct IITStorage : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE StgCreateDocfile(const WCHAR*, DWORD, DWORD, IStorage**) = 0;
    virtual HRESULT STDMETHODCALLTYPE StgCreateDocfileOnILockBytes(ILockBytes*, DWORD, DWORD,
                                                                   IStorage**) = 0;
    virtual HRESULT STDMETHODCALLTYPE StgIsStorageFile(const WCHAR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE StgIsStorageILockBytes(ILockBytes*) = 0;
    virtual HRESULT STDMETHODCALLTYPE StgOpenStorage(const WCHAR*, IStorage*, DWORD, SNB, DWORD,
                                                     IStorage**) = 0;
};

namespace {

template <class T> struct ComPtr {
    T* p = nullptr;
    ~ComPtr() {
        if (p) p->Release();
    }
};

// A stream of the help file, whole; nullopt when it is not there.
std::optional<std::string> ReadStream(IStorage* storage, const std::string& name) {
    std::wstring wide(name.begin(), name.end());
    ComPtr<IStream> stream;
    if (FAILED(storage->OpenStream(wide.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                   &stream.p)))
        return std::nullopt;
    std::string data;
    char buffer[4096];
    ULONG got = 0;
    while (SUCCEEDED(stream.p->Read(buffer, sizeof buffer, &got)) && got > 0)
        data.append(buffer, got);
    return data;
}

uint32_t Dword(const std::string& data, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(data[at + i]);
    return v;
}

} // namespace

// The built help file maps each context number the program asks for to a page inside the file:
// the viewer looks the number up in #IVB, takes the page's name from #STRINGS and opens it at
// "/" + that name (a leading "/" is not doubled). A name that points outside the file, like a
// build folder's path, would show an error page instead.
TEST(HelpFileTest, ContextNumbersLeadToTheirPagesInsideTheFile) {
    const struct {
        uint32_t context;
        const char* title;
    } topics[] = {
        {100, "Preferences: General"},
        {200, "Preferences: Appearance"},
        {300, "Preferences: New Items"},
        {400, "Preferences: Categories"},
        {500, "Preferences: Save / Load"},
        {600, "Keyboard shortcuts"},
        {700, "Accessibility"},
    };
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    {
        ComPtr<IITStorage> its;
        ASSERT_TRUE(SUCCEEDED(::CoCreateInstance(kClsidITStorage, nullptr, CLSCTX_INPROC_SERVER,
                                                 kIidITStorage, reinterpret_cast<void**>(&its.p))));
        ComPtr<IStorage> chm;
        ASSERT_TRUE(SUCCEEDED(its.p->StgOpenStorage(
            TYVO_HELP_FILE, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &chm.p)))
            << "cannot open the built help file";
        std::optional<std::string> ivb = ReadStream(chm.p, "#IVB");
        std::optional<std::string> strings = ReadStream(chm.p, "#STRINGS");
        ASSERT_TRUE(ivb && strings) << "the help file has no context map";
        ASSERT_GE(ivb->size(), 4u);
        const size_t size = Dword(*ivb, 0);
        ASSERT_EQ(size, ivb->size() - 4) << "#IVB begins with the size of its pairs";
        for (const auto& topic : topics) {
            SCOPED_TRACE(topic.title);
            std::optional<std::string> target;
            for (size_t at = 4; at + 8 <= ivb->size(); at += 8) {
                if (Dword(*ivb, at) != topic.context) continue;
                size_t offset = Dword(*ivb, at + 4);
                ASSERT_LT(offset, strings->size());
                target = std::string(strings->c_str() + offset);
            }
            ASSERT_TRUE(target) << "context " << topic.context << " is not mapped";
            std::string page = (*target)[0] == '/' ? target->substr(1) : *target;
            std::optional<std::string> html = ReadStream(chm.p, page);
            ASSERT_TRUE(html) << "context " << topic.context << " leads to \"" << *target
                              << "\", which is no page of the help file";
            EXPECT_NE(html->find(std::string("<title>") + topic.title + "</title>"),
                      std::string::npos);
        }
    }
    ::CoUninitialize();
}
