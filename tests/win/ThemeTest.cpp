// Light, dark and contrast themes in the real windows: switched through the theme's seam (Wine
// refuses SPI_SETHIGHCONTRAST, and draws no title bars without a window manager), through the
// Theme preference and live through WM_SETTINGCHANGE and WM_SYSCOLORCHANGE; what the tree, the
// toolbar, the preferences pages and the about box show, counted by pixel colours.
#include "ListWindowFixture.h"

#include "listwindow/AboutBox.h"
#include "preferences/PreferencesDialog.h"
#include "winui/Dialogs.h"
#include "winui/PrintProgress.h"
#include "winui/Theme.h"
#include "winui/Timer.h"

#include <algorithm>
#include <map>
#include <optional>

using namespace tyvo_test;

namespace {

using core::ThemeKind;

// Windows as the tests want it: the app mode, a contrast theme, and the title bars set.
class FakeThemeSystem : public winui::ThemeSystem {
public:
    bool appsLight = true;
    bool contrast = false;
    std::vector<std::pair<HWND, bool>> titleBars;

    bool AppsUseLightTheme() override { return appsLight; }
    bool HighContrast() override { return contrast; }
    void SetDarkTitleBar(HWND window, bool dark) override { titleBars.push_back({window, dark}); }
    // The last setting of this window's title bar; nothing when it was never set.
    std::optional<bool> TitleBar(HWND window) const {
        std::optional<bool> last;
        for (auto [w, dark] : titleBars)
            if (w == window) last = dark;
        return last;
    }
};

// The pixels of a window's client area (or of one rectangle of it) as the screen shows them.
class Shot {
public:
    Shot(HWND window, RECT r = {}) {
        if (::IsRectEmpty(&r)) ::GetClientRect(window, &r);
        width_ = r.right - r.left;
        height_ = r.bottom - r.top;
        ::RedrawWindow(window, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump();
        POINT origin{r.left, r.top};
        ::ClientToScreen(window, &origin);
        HDC screen = ::GetDC(nullptr);
        HDC mem = ::CreateCompatibleDC(screen);
        HBITMAP bmp = ::CreateCompatibleBitmap(screen, width_, height_);
        HGDIOBJ old = ::SelectObject(mem, bmp);
        ::BitBlt(mem, 0, 0, width_, height_, screen, origin.x, origin.y, SRCCOPY);
        pixels_.resize(static_cast<size_t>(width_) * height_);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                pixels_[static_cast<size_t>(y) * width_ + x] = ::GetPixel(mem, x, y);
        ::SelectObject(mem, old);
        ::DeleteObject(bmp);
        ::DeleteDC(mem);
        ::ReleaseDC(nullptr, screen);
    }
    // How many pixels show this colour.
    int Count(COLORREF color) const {
        return static_cast<int>(std::count(pixels_.begin(), pixels_.end(), color & 0xFFFFFF));
    }
    template <class Pred> int CountWhere(Pred pred) const {
        return static_cast<int>(std::count_if(pixels_.begin(), pixels_.end(), pred));
    }
    double Share(COLORREF color) const {
        return pixels_.empty() ? 0 : static_cast<double>(Count(color)) / pixels_.size();
    }
    COLORREF MostCommon() const {
        std::map<COLORREF, int> counts;
        for (COLORREF c : pixels_)
            ++counts[c];
        return std::max_element(counts.begin(), counts.end(),
                                [](auto& a, auto& b) { return a.second < b.second; })
            ->first;
    }
    bool operator==(const Shot& other) const {
        return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
    }
    int Width() const { return width_; }

private:
    int width_ = 0, height_ = 0;
    std::vector<COLORREF> pixels_;
};

COLORREF Ref(core::Color c) {
    return static_cast<COLORREF>(c) & 0xFFFFFF;
}

} // namespace

class ThemeTest : public ListWindowTest {
protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        winui::SetThemePreference(core::ThemePreference::System);
        winui::SetThemeSystem(&system);
    }
    void TearDown() override {
        about.reset();
        dialog.reset();
        winui::SetThemePreference(core::ThemePreference::System);
        winui::SetThemeSystem(nullptr);
        ListWindowTest::TearDown();
    }

    // A shown list window on a first start whose list holds one item of each category, all with
    // the same text, and one cut item of category 1.
    ListWindow& MakeShown() {
        std::vector<Item> items;
        for (int c = 1; c <= 9; ++c)
            items.push_back({0, "Sample text", c});
        items.push_back({0, "Sample text", 1});
        WriteBytes(dir + "Start.tyl", ListBytes(items));
        store.SetString("CurrentFile", dir + "Start.tyl");
        ListWindow& f = Make();
        f.Tree.SetCutMark(f.Tree.NodeAt(9), true);
        f.Show();
        Pump();
        return f;
    }
    RECT Cell(int i) const { return form->Tree.TextRect(form->Tree.NodeAt(i)); }
    RECT ToolbarRect() const {
        RECT r{};
        ::GetWindowRect(form->Toolbar.Handle(), &r);
        ::MapWindowPoints(nullptr, form->Handle(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // Where the tree shows only its background: below the last item.
    RECT TreeBackground() const {
        RECT last = form->Tree.TextRect(form->Tree.NodeAt(form->Tree.Count() - 1));
        RECT c{};
        ::GetClientRect(form->Tree.Handle(), &c);
        return {c.left, last.bottom + 4, c.right, c.bottom};
    }
    void SettingChange(const wchar_t* area) {
        ::SendMessageW(form->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(area));
        Pump();
    }

    PreferencesDialog& MakeDialog() {
        PreferencesEnv env;
        env.applyAutoRun = [](bool, const std::string&) {};
        dialog = std::make_unique<PreferencesDialog>(*form, env);
        dialog->Create();
        form->PreferencesForm = dialog.get();
        return *dialog;
    }
    // The page's client area as shown.
    Shot PageShot(int page) {
        dialog->PageList.SetItemIndex(page);
        dialog->PageListClick();
        Pump();
        return Shot(dialog->Pages.Handle());
    }

    FakeThemeSystem system;
    std::unique_ptr<PreferencesDialog> dialog;
    std::unique_ptr<AboutBox> about;
};

TEST_F(ThemeTest, WhichThemeIsInForce) {
    struct Case {
        core::ThemePreference preference;
        bool appsLight, contrast;
        ThemeKind kind;
    };
    const Case cases[] = {
        {core::ThemePreference::System, true, false, ThemeKind::Light},
        {core::ThemePreference::System, false, false, ThemeKind::Dark},
        {core::ThemePreference::Dark, true, false, ThemeKind::Dark},
        {core::ThemePreference::Light, false, false, ThemeKind::Light},
        {core::ThemePreference::Light, true, true, ThemeKind::Contrast},
        {core::ThemePreference::Dark, false, true, ThemeKind::Contrast},
    };
    for (const Case& c : cases) {
        system.appsLight = c.appsLight;
        system.contrast = c.contrast;
        winui::SetThemePreference(c.preference);
        winui::RefreshTheme();
        EXPECT_EQ(winui::CurrentTheme(), c.kind)
            << static_cast<int>(c.preference) << " " << c.appsLight << " " << c.contrast;
    }
}

TEST_F(ThemeTest, LightDrawsAsBeforeAndComesBackPixelForPixelAfterDark) {
    ListWindow& f = MakeShown();
    const Shot light(f.Handle());
    // The light theme is the colours the windows always had, and makes no theme call at all.
    EXPECT_EQ(Shot(f.Handle(), ToolbarRect()).MostCommon(), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(Shot(f.Tree.Handle(), TreeBackground()).MostCommon(), RGB(255, 255, 255));
    EXPECT_EQ(Shot(f.Tree.Handle(), Cell(0)).MostCommon(), 0xDAFCFBu) << "Urgent's own colours";
    EXPECT_TRUE(system.titleBars.empty());
    EXPECT_EQ(light.Count(core::dark::kFace), 0);

    winui::SetThemePreference(core::ThemePreference::Dark);
    const Shot dark(f.Handle());
    EXPECT_FALSE(dark == light);
    EXPECT_GT(dark.Share(core::dark::kFace) + dark.Share(core::dark::kWindow), 0.5);

    winui::SetThemePreference(core::ThemePreference::Light);
    EXPECT_TRUE(Shot(f.Handle()) == light) << "the light theme again, pixel for pixel";
    EXPECT_EQ(system.TitleBar(f.Handle()), std::optional<bool>(false)) << "the title bar back";
}

TEST_F(ThemeTest, DarkTreeToolbarAndTitleBarFollowTheAppModeLive) {
    ListWindow& f = MakeShown();
    ASSERT_EQ(winui::CurrentTheme(), ThemeKind::Light);

    system.appsLight = false;
    SettingChange(L"Environment"); // another setting: nothing is read again
    EXPECT_EQ(winui::CurrentTheme(), ThemeKind::Light);
    SettingChange(L"ImmersiveColorSet");
    ASSERT_EQ(winui::CurrentTheme(), ThemeKind::Dark);
    EXPECT_EQ(system.TitleBar(f.Handle()), std::optional<bool>(true));

    EXPECT_EQ(Shot(f.Handle(), ToolbarRect()).MostCommon(), Ref(core::dark::kFace));
    EXPECT_EQ(Shot(f.Tree.Handle(), TreeBackground()).MostCommon(), Ref(core::dark::kWindow));
    // Each item cell in its category's colours as the dark rule shows them; the stored table and
    // background stay as they were (they are saved and printed).
    for (int c = 1; c <= 9; ++c) {
        const core::TCatRec& cat = f.Settings.Categories[c];
        const core::ColorPair shown = core::DarkCategoryColors(
            {cat.ForeColor, cat.BackColor}, core::dark::kWindowText, core::dark::kWindow);
        EXPECT_EQ(Shot(f.Tree.Handle(), Cell(c - 1)).MostCommon(), Ref(shown.back)) << cat.Name;
    }
    EXPECT_EQ(f.Settings.Categories, core::FirstStartCategories());
    EXPECT_EQ(f.ListBackColor(), 0xFFFFFF);
    f.Close();
    EXPECT_EQ(store.ReadColor("BackColor", 0), 0xFFFFFF);
    EXPECT_EQ(store.ReadInteger("Theme", -1), 0) << "the preference, not the theme, is stored";

    system.appsLight = true;
    ::SendMessageW(f.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    EXPECT_EQ(winui::CurrentTheme(), ThemeKind::Light);
    EXPECT_EQ(system.TitleBar(f.Handle()), std::optional<bool>(false));
}

TEST_F(ThemeTest, TheAppModeIsReadFromTheRegistry) {
    winui::SetThemeSystem(nullptr); // Windows itself: the registry value and the broadcast
    ListWindow& f = MakeShown();
    HKEY key = nullptr;
    ASSERT_EQ(
        ::RegCreateKeyExW(HKEY_CURRENT_USER,
                          L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", 0,
                          nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    auto set = [&](DWORD value) {
        ::RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_DWORD,
                         reinterpret_cast<const BYTE*>(&value), sizeof value);
        SettingChange(L"ImmersiveColorSet");
    };
    set(0);
    EXPECT_EQ(winui::CurrentTheme(), ThemeKind::Dark);
    EXPECT_EQ(Shot(f.Tree.Handle(), TreeBackground()).MostCommon(), Ref(core::dark::kWindow));
    set(1);
    EXPECT_EQ(winui::CurrentTheme(), ThemeKind::Light);
    ::RegDeleteValueW(key, L"AppsUseLightTheme");
    ::RegCloseKey(key);
    SettingChange(L"ImmersiveColorSet");
    EXPECT_EQ(winui::CurrentTheme(), ThemeKind::Light) << "no value: no dark mode";
}

TEST_F(ThemeTest, ContrastShowsNoCategoryColourAndKeepsEachStyle) {
    ListWindow& f = MakeShown();
    winui::SetThemePreference(core::ThemePreference::Dark); // a contrast theme wins over it
    system.contrast = true;
    ::SendMessageW(f.Handle(), WM_SYSCOLORCHANGE, 0, 0);
    Pump();
    ASSERT_EQ(winui::CurrentTheme(), ThemeKind::Contrast);
    EXPECT_EQ(system.TitleBar(f.Handle()), std::optional<bool>(false));

    // Window text on window for every item (the system's colours here are white, black, grey and
    // a blue highlight): no pixel of an item that is not selected has a colour, whatever its
    // category; the selected one shows the highlight.
    const COLORREF window = ::GetSysColor(COLOR_WINDOW), text = ::GetSysColor(COLOR_WINDOWTEXT);
    auto grey = [](COLORREF c) {
        return GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c);
    };
    ASSERT_TRUE(grey(window) && grey(text));
    f.Tree.Select(f.Tree.NodeAt(8));
    Pump();
    for (int i = 0; i < 10; ++i) {
        const Shot cell(f.Tree.Handle(), Cell(i));
        if (i == 8) {
            EXPECT_EQ(cell.MostCommon(), ::GetSysColor(COLOR_HIGHLIGHT)) << "the selection";
            continue;
        }
        EXPECT_EQ(cell.MostCommon(), window) << i;
        EXPECT_EQ(cell.CountWhere([&](COLORREF c) { return !grey(c); }), 0) << "item " << i;
    }
    // The styles still tell the categories apart: the same text bold or struck out covers more
    // pixels than in Normal, in italic other ones.
    auto inked = [&](int i) { return Shot(f.Tree.Handle(), Cell(i)).Count(text); };
    const int normal = inked(1);
    EXPECT_GT(normal, 0);
    EXPECT_GT(inked(5), normal) << "Bold";
    EXPECT_GT(inked(3), normal) << "Done: struck out";
    EXPECT_NE(inked(6), normal) << "Italic";

    system.contrast = false;
    ::SendMessageW(f.Handle(), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
    EXPECT_EQ(winui::CurrentTheme(), ThemeKind::Dark) << "back to the preference";
}

TEST_F(ThemeTest, PreferencesPagesFollowTheThemeAndTheThemeBoxAppliesIt) {
    MakeShown();
    PreferencesDialog& d = MakeDialog();
    d.FormActivate();
    d.Show();
    Pump();
    ASSERT_EQ(d.ThemeBox.ItemIndex(), 0) << "Use the Windows setting";
    const COLORREF lightPanel = winui::ThemeColor(winui::ThemeRole::Panel);
    for (int page = 0; page < 5; ++page)
        EXPECT_EQ(PageShot(page).MostCommon(), lightPanel) << page;

    d.ThemeBox.SetItemIndex(2);
    d.ThemeBox.OnChange();
    ASSERT_TRUE(d.ApplyButton.Enabled());
    d.ApplyClick();
    ASSERT_EQ(winui::CurrentTheme(), ThemeKind::Dark);
    EXPECT_EQ(system.TitleBar(d.Handle()), std::optional<bool>(true));
    EXPECT_EQ(system.TitleBar(form->Handle()), std::optional<bool>(true));
    for (int page = 0; page < 5; ++page) {
        const Shot shot = PageShot(page);
        EXPECT_EQ(shot.MostCommon(), Ref(core::dark::kPanel)) << page;
        EXPECT_EQ(shot.Count(lightPanel), 0) << page;
    }
    // The page list: the selected row in the theme's highlight, the rest on the theme's window.
    const Shot list(d.PageList.Handle());
    EXPECT_GT(list.Count(Ref(core::dark::kHighlight)), 0);
    EXPECT_EQ(list.Count(0xFFE1C4), 0);
    EXPECT_EQ(list.MostCommon(), Ref(core::dark::kWindow));

    form->Close();
    EXPECT_EQ(store.ReadInteger("Theme", -1), 2);
}

TEST_F(ThemeTest, CategoryEditorPreviewsInTheThemeAndTellsTheContrast) {
    MakeShown();
    PreferencesDialog& d = MakeDialog();
    d.FormActivate();
    struct Case {
        int category;
        const char* text;
    };
    // Normal: black on white; Done: grey on light grey (3.2:1).
    const Case light[] = {{2, "Contrast 21.0:1"},
                          {4, "Contrast 3.2:1 - hard to read (below 4.5:1)"}};
    for (const Case& c : light) {
        d.CategoryBox.SetItemIndex(c.category - 1);
        d.CategoryBoxChange();
        EXPECT_EQ(d.ContrastLabel.Text(), c.text);
        EXPECT_EQ(d.ContrastLabel.TextColor(),
                  winui::ThemeColor(c.category == 4 ? winui::ThemeRole::Warning
                                                    : winui::ThemeRole::PanelText));
    }
    winui::SetThemePreference(core::ThemePreference::Dark);
    EXPECT_EQ(d.ContrastLabel.Text(),
              "Contrast 3.2:1 in the light theme and in print - hard to read (below 4.5:1)");
    EXPECT_EQ(d.ContrastLabel.TextColor(), Ref(core::dark::kWarning));
    // The preview row of Urgent shows the dark rule's background.
    d.Show();
    d.PageList.SetItemIndex(2);
    d.PageListClick();
    d.CategoryBox.SetItemIndex(0);
    d.CategoryBoxChange();
    Pump();
    const core::TCatRec& urgent = d.WorkCats[1];
    const core::ColorPair shown = core::DarkCategoryColors(
        {urgent.ForeColor, urgent.BackColor}, core::dark::kWindowText, core::dark::kWindow);
    RECT field{};
    ::GetClientRect(d.CategoryBox.Handle(), &field);
    ::InflateRect(&field, -4, -4);
    field.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    const Shot preview(d.CategoryBox.Handle(), field);
    EXPECT_GT(preview.Count(Ref(shown.back)), 0);
    EXPECT_EQ(preview.Count(Ref(urgent.BackColor)), 0) << "not the stored light colour";
}

TEST_F(ThemeTest, AboutBoxIsDarkAndLightAgain) {
    ListWindow& f = MakeShown();
    about = std::make_unique<AboutBox>(f);
    about->Create();
    about->Show();
    Pump();
    const COLORREF lightPanel = winui::ThemeColor(winui::ThemeRole::Panel);
    EXPECT_EQ(Shot(about->Handle()).MostCommon(), lightPanel);
    winui::SetThemePreference(core::ThemePreference::Dark);
    const Shot dark(about->Handle());
    EXPECT_EQ(dark.MostCommon(), Ref(core::dark::kPanel));
    EXPECT_EQ(dark.Count(lightPanel), 0) << "the picture drawn on the dark panel too";
    EXPECT_EQ(system.TitleBar(about->Handle()), std::optional<bool>(true));
}

// The small windows the list window opens: the Find box (the real input box, in its own loop) and
// the print progress window are dark in the dark theme, with dark title bars, and light otherwise.
TEST_F(ThemeTest, FindBoxAndPrintProgressFollowTheTheme) {
    ListWindow& f = MakeShown();
    auto isDark = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 96; };
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        winui::SetThemePreference(dark ? core::ThemePreference::Dark
                                       : core::ThemePreference::Light);
        {
            winui::PrintProgress progress(f.Handle(), "Printing", "Sample", 0);
            ASSERT_NE(progress.Handle(), nullptr);
            Pump();
            EXPECT_EQ(isDark(Shot(progress.Handle()).MostCommon()), dark);
            if (dark) EXPECT_EQ(system.TitleBar(progress.Handle()), std::optional<bool>(true));
        }
        bool seen = false;
        winui::Timer timer;
        timer.SetInterval(20);
        timer.OnTimer = [&] {
            HWND box = ::FindWindowW(L"#32770", L"Find");
            if (seen || !box || !::IsWindowVisible(box)) return;
            seen = true;
            EXPECT_EQ(isDark(Shot(box).MostCommon()), dark) << "the box";
            HWND edit = ::FindWindowExW(box, nullptr, L"Edit", nullptr);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(isDark(Shot(edit).MostCommon()), dark) << "its field";
            ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
        };
        timer.SetEnabled(true);
        winui::WindowsDialogs real;
        real.InputBox("Find", "Find what:", "", 100);
        timer.SetEnabled(false);
        EXPECT_TRUE(seen) << "the Find box never showed";
    }
}

TEST_F(ThemeTest, TheStoredPreferenceIsReadWithTheOtherSettings) {
    store.SetDword("Theme", 2);
    ListWindow& f = MakeShown();
    EXPECT_EQ(winui::ThemePreferenceInForce(), core::ThemePreference::Dark);
    EXPECT_EQ(winui::CurrentTheme(), ThemeKind::Dark);
    EXPECT_EQ(system.TitleBar(f.Handle()), std::optional<bool>(true));
    EXPECT_EQ(Shot(f.Tree.Handle(), TreeBackground()).MostCommon(), Ref(core::dark::kWindow));
}
