// Printing the whole list on pages: the command and its dialog, and real jobs on the tests' PDF
// printer read back as text (pdftotext -layout) and as pixels (pdftoppm).
#include "ListWindowFixture.h"
#include "PrintedPages.h"

#include "core/PageLayout.h"
#include "winui/GdiText.h"
#include "tray/TrayWindow.h"

#include <map>

using namespace tyvo_test;
using winui::MsgResult;
using winui::Question;

namespace {

// The notification area, left alone.
BOOL WINAPI NoShell(DWORD, PNOTIFYICONDATAW) {
    return TRUE;
}

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// "Item0042": the mark every item's text begins with.
std::string Mark(int i) {
    char mark[16];
    std::snprintf(mark, sizeof mark, "Item%04d", i);
    return mark;
}

// A list of `count` items at levels 0 to 3, in categories 1, 3 and 2 in turn; every ninth item
// long enough to wrap.
std::vector<Item> LongList(int count) {
    const int levels[] = {0, 1, 1, 2, 3, 2, 1, 0, 1, 2};
    std::vector<Item> items;
    for (int i = 0; i < count; ++i) {
        std::string text = Mark(i);
        if (i % 9 == 4)
            for (int w = 0; w < 40; ++w)
                text += " wrapping";
        items.push_back({levels[i % 10], text, i % 3 == 0 ? 1 : (i % 3 == 1 ? 3 : 2)});
    }
    return items;
}

// The pages of pdftotext's text, each as its lines.
std::vector<std::vector<std::string>> PagesOf(const std::string& text) {
    std::vector<std::vector<std::string>> pages(1);
    std::string line;
    for (char c : text) {
        if (c == '\f') {
            pages.back().push_back(line);
            line.clear();
            pages.emplace_back();
        } else if (c == '\n') {
            pages.back().push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) pages.back().push_back(line);
    if (pages.back().empty()) pages.pop_back();
    return pages;
}

std::string FirstNonBlank(const std::vector<std::string>& lines, bool fromEnd = false) {
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::string& l = lines[fromEnd ? lines.size() - 1 - k : k];
        if (l.find_first_not_of(' ') != std::string::npos) return l;
    }
    return {};
}

class PrintListTest : public ListWindowTest {
protected:
    // A window whose list is `items`, kept in a file named after a fresh token, which names the
    // print job and so the PDF. Category 1 has a red background, category 3 a blue one.
    ListWindow& MakeNamed(const std::vector<Item>& items) {
        token = "TyvoList" + std::to_string(::GetCurrentProcessId()) + "x" +
                std::to_string(::GetTickCount());
        WriteBytes(dir + token + ".tyl", ListBytes(items));
        store.SetString("CurrentFile", dir + token + ".tyl");
        store.SetString("Name1", "Urgent"); // the stored categories, not the first start's
        store.SetString("BackColor1", std::to_string(kRed));
        store.SetString("BackColor3", std::to_string(kBlue));
        return Make();
    }

    static winui::PrintRequest Choice(const std::string& device, int from = 0, int to = 0,
                                      int copies = 1, bool collate = true) {
        winui::PrintRequest r;
        r.printer.device = device;
        r.fromPage = from;
        r.toPage = to;
        r.copies = copies;
        r.collate = collate;
        return r;
    }

    // The printed PDF of the job named `token`, its text split into pages; the PDF is removed.
    std::vector<std::vector<std::string>> PrintedPages(std::string* pdfOut = nullptr) {
        const std::string pdf = WaitForPdf(pdfDir, token);
        EXPECT_FALSE(pdf.empty()) << "no PDF for " << token << " in " << pdfDir;
        if (pdf.empty()) return {};
        const std::optional<std::string> text = PdfText(pdf);
        EXPECT_TRUE(text.has_value()) << "pdftotext read nothing of " << pdf;
        if (pdfOut)
            *pdfOut = pdf;
        else
            winui::RemoveFile(FromUnix(pdf));
        return text ? PagesOf(*text) : std::vector<std::vector<std::string>>{};
    }

    bool HavePrinter() const { return !printer.empty() && !pdfDir.empty(); }

    const std::string printer = Env("TYVO_PDF_PRINTER"), pdfDir = Env("TYVO_PDF_DIR");
    std::string token;
};

} // namespace

TEST_F(PrintListTest, TheKeyCommitsTheEditAndTheDialogCancelledOrFailingChangesNothing) {
    ListWindow& f = MakeWith({{0, "Shopping"}, {1, "Milk"}, {0, "Call"}});
    EXPECT_EQ(f.PrintListMenu->Caption(), "Print List...");
    f.Tree.Select(f.Tree.NodeAt(2));
    f.EditItemClick();
    f.ItemEditor.SetText("Call Anna");
    dialogs.AnswerPrint(std::nullopt);
    PressKey(f.ItemEditor.Handle(), 'P', winui::kCtrl | winui::kShift);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].kind, Question::Kind::Print);
    EXPECT_EQ(dialogs.Asked()[0].print, winui::PrintRequest{}) << "the default printer, all pages";
    EXPECT_FALSE(f.Editing);
    EXPECT_EQ(f.Tree.Text(f.Tree.NodeAt(2)), "Call Anna") << "the edit committed first";

    // Neither a cancelled dialog nor a failing printer changes the list or its history.
    const std::string outline = Outline(f.Tree);
    const int undo = f.History.UndoCount, redo = f.History.RedoCount;
    dialogs.AnswerPrint(Choice("No Such Printer")).AnswerMessage(MsgResult::OK);
    winui::Guard([&] { f.PrintListMenu->Click(); });
    const Question& error = dialogs.Asked().back();
    EXPECT_EQ(error.type, winui::MsgType::Error);
    EXPECT_EQ(error.text.rfind("Cannot print on \"No Such Printer\". ", 0), 0u) << error.text;
    dialogs.AnswerPrint(std::nullopt);
    f.PrintListMenu->Click();
    EXPECT_EQ(dialogs.Asked().back().print.printer.device, "No Such Printer")
        << "the dialog starts with the printer chosen last";
    EXPECT_EQ(Outline(f.Tree), outline);
    EXPECT_EQ(f.History.UndoCount, undo);
    EXPECT_EQ(f.History.RedoCount, redo);
    EXPECT_TRUE(::IsWindowEnabled(f.Handle()));
}

// A few hundred items with levels, categories and long texts: every item once, in order,
// indented by its level (its continuation lines as far as its first), under the list's name and
// over "Page N of M" on every page; and both categories' backgrounds on the page.
TEST_F(PrintListTest, EveryItemPrintsOnceInOrderIndentedByLevelWithHeaderAndFooterOnEveryPage) {
    if (!HavePrinter()) GTEST_SKIP() << "no PDF printer: scripts/test.sh starts one for the tests";
    const std::vector<Item> items = LongList(300);
    ListWindow& f = MakeNamed(items);
    dialogs.AnswerPrint(Choice(printer));
    f.PrintListMenu->Click();
    std::string pdf;
    const auto pages = PrintedPages(&pdf);
    ASSERT_GE(pages.size(), 3u);

    struct Seen {
        size_t page = 0, line = 0, column = 0;
    };
    std::map<int, Seen> seen;
    const int pageCount = static_cast<int>(pages.size());
    for (size_t p = 0; p < pages.size(); ++p) {
        const auto& lines = pages[p];
        EXPECT_NE(FirstNonBlank(lines).find(token), std::string::npos) << "header of page " << p;
        const std::string footer = FirstNonBlank(lines, true);
        EXPECT_NE(footer.find(core::PageNumberText(static_cast<int>(p) + 1, pageCount)),
                  std::string::npos)
            << "footer of page " << p << ": " << footer;
        for (size_t l = 0; l < lines.size(); ++l)
            for (size_t at = lines[l].find("Item"); at != std::string::npos;
                 at = lines[l].find("Item", at + 1)) {
                const int i = std::atoi(lines[l].c_str() + at + 4);
                EXPECT_EQ(seen.count(i), 0u) << Mark(i) << " twice";
                seen[i] = {p, l, at};
            }
    }
    ASSERT_EQ(seen.size(), items.size());
    std::map<int, size_t> columnOfLevel; // on the first page that has the level
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        ASSERT_EQ(seen.count(i), 1u) << Mark(i) << " missing";
        const Seen& s = seen[i];
        if (i > 0) {
            const Seen& before = seen[i - 1];
            EXPECT_TRUE(s.page > before.page || (s.page == before.page && s.line > before.line))
                << Mark(i) << " out of order";
        }
        const int level = items[static_cast<size_t>(i)].level;
        if (!columnOfLevel.count(level)) columnOfLevel[level] = s.column;
        EXPECT_NEAR(static_cast<double>(s.column), static_cast<double>(columnOfLevel[level]), 1)
            << Mark(i) << " at level " << level;
        // A long item's next line holds its continuation, as far in as its first.
        if (items[static_cast<size_t>(i)].text.size() > 100) {
            const std::string& next = pages[s.page].at(s.line + 1);
            EXPECT_EQ(next.find("wrapping"), s.column) << Mark(i) << ": " << next;
        }
    }
    for (int level = 1; level <= 3; ++level)
        EXPECT_GT(columnOfLevel[level], columnOfLevel[level - 1] + 1) << "level " << level;

    // The backgrounds of category 1 (red) and 3 (blue) on the first page.
    const std::optional<Page> page = RenderPdfPage(pdf, 1, 50);
    winui::RemoveFile(FromUnix(pdf));
    ASSERT_TRUE(page.has_value());
    int red = 0, blue = 0;
    for (int y = 0; y < page->height; ++y)
        for (int x = 0; x < page->width; ++x) {
            red += page->At(x, y) == kRed;
            blue += page->At(x, y) == kBlue;
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(blue, 100);
}

// A range of pages prints only those pages; copies uncollated print each page twice in turn.
// Paper is white whatever the screen shows: an item without a category prints in black even when
// the screen's window text is white (a contrast theme), the same page as with the usual colours.
TEST_F(PrintListTest, ItemsWithoutACategoryPrintBlackWhateverTheScreensColours) {
    if (!HavePrinter()) GTEST_SKIP() << "no PDF printer: scripts/test.sh starts one for the tests";
    std::vector<Item> items;
    for (int i = 0; i < 30; ++i)
        items.push_back({0, Mark(i) + " with a few words after it", 0});
    auto darkPixelsPrinted = [&] {
        ListWindow& f = MakeNamed(items);
        // (A list file's invalid categories are mended as it is read: the items lose theirs here.)
        for (core::Node n = f.Tree.First(); n; n = f.Tree.Next(n)) {
            auto rec = std::make_unique<core::TItemRec>();
            rec->Category = 0;
            f.Tree.SetRecord(n, std::move(rec));
        }
        dialogs.AnswerPrint(Choice(printer));
        f.PrintListMenu->Click();
        const std::string pdf = WaitForPdf(pdfDir, token);
        EXPECT_FALSE(pdf.empty()) << "no PDF for " << token;
        if (pdf.empty()) return 0;
        const std::optional<Page> page = RenderPdfPage(pdf, 1, 100);
        winui::RemoveFile(FromUnix(pdf));
        form.reset();
        if (!page) return 0;
        int dark = 0;
        for (int y = 0; y < page->height; ++y)
            for (int x = 0; x < page->width; ++x) {
                const COLORREF c = page->At(x, y);
                dark += GetRValue(c) < 160 && GetGValue(c) < 160 && GetBValue(c) < 160;
            }
        return dark;
    };
    const int usual = darkPixelsPrinted();
    // The screen's window text white for the second print, as it was again at the end.
    struct ScreenText {
        const int element = COLOR_WINDOWTEXT;
        const COLORREF was = ::GetSysColor(COLOR_WINDOWTEXT);
        ~ScreenText() { ::SetSysColors(1, &element, &was); }
    } screenText;
    const COLORREF white = RGB(255, 255, 255);
    ASSERT_TRUE(::SetSysColors(1, &screenText.element, &white));
    ASSERT_EQ(::GetSysColor(COLOR_WINDOWTEXT), white);
    const int whiteOnScreen = darkPixelsPrinted();
    ASSERT_GT(usual, 0);
    EXPECT_NEAR(whiteOnScreen, usual, usual / 50) << "the items' text left the page";
}

TEST_F(PrintListTest, ARangeOfPagesPrintsThosePagesAsManyTimesAsCopiesAsked) {
    if (!HavePrinter()) GTEST_SKIP() << "no PDF printer: scripts/test.sh starts one for the tests";
    ListWindow& f = MakeNamed(LongList(300));
    dialogs.AnswerPrint(Choice(printer, 2, 3, 2, false));
    f.PrintListMenu->Click();
    const auto pages = PrintedPages();
    ASSERT_EQ(pages.size(), 4u);
    const int expected[] = {2, 2, 3, 3};
    for (size_t p = 0; p < 4; ++p) {
        const std::string footer = FirstNonBlank(pages[p], true);
        EXPECT_NE(footer.find("Page " + std::to_string(expected[p]) + " of "), std::string::npos)
            << "sheet " << p << ": " << footer;
        EXPECT_EQ(footer.find("Page 1 of"), std::string::npos);
    }

    // A range past the last page prints nothing and says so.
    dialogs.AnswerPrint(Choice(printer, 40, 41)).AnswerMessage(MsgResult::OK);
    f.PrintListMenu->Click();
    EXPECT_EQ(dialogs.Asked().back().text.rfind(
                  "There is no page 40 to print: \"" + token + "\" fills ", 0),
              0u)
        << dialogs.Asked().back().text;
}

// Cancel in the progress window stops the job: nothing of it is printed, and the user is told.
TEST_F(PrintListTest, CancelInTheProgressWindowDropsTheWholeJob) {
    if (!HavePrinter()) GTEST_SKIP() << "no PDF printer: scripts/test.sh starts one for the tests";
    ListWindow& f = MakeNamed(LongList(300));
    f.PrintProgressDelay = 0;
    int pagesStarted = 0;
    std::string cancelText, status;
    f.PrintListPageHook = [&](HWND progress) {
        if (++pagesStarted != 2) return;
        EXPECT_TRUE(::IsWindowVisible(progress));
        EXPECT_FALSE(::IsWindowEnabled(f.Handle())) << "the list window waits for the job";
        cancelText = winui::WindowText(::GetDlgItem(progress, IDCANCEL));
        ::SendMessageW(::GetDlgItem(progress, IDCANCEL), BM_CLICK, 0, 0);
    };
    dialogs.AnswerPrint(Choice(printer)).AnswerMessage(MsgResult::OK);
    f.PrintListMenu->Click();
    EXPECT_EQ(pagesStarted, 2);
    EXPECT_EQ(cancelText, "Cancel");
    EXPECT_EQ(dialogs.Asked().back().text,
              "Printing \"" + token + "\" was cancelled: nothing of it was printed.");
    EXPECT_TRUE(::IsWindowEnabled(f.Handle()));

    // The printer takes jobs in turn: once a later job is out, the cancelled one would be too.
    const std::string cancelled = token;
    f.PrintListPageHook = {};
    token = "TyvoAfter" + std::to_string(::GetCurrentProcessId()) + "x" +
            std::to_string(::GetTickCount());
    f.CurrentFile = dir + token + ".tyl";
    dialogs.AnswerPrint(Choice(printer, 1, 1));
    f.PrintListMenu->Click();
    EXPECT_EQ(PrintedPages().size(), 1u);
    EXPECT_FALSE(AnyPdf(pdfDir, cancelled));
}

// The copies chosen for Print List, where the printer keeps them in its settings (as the print
// dialog gives them back for a driver that makes copies itself), stay with that job: File > Print
// and the next Print List start with the printer's settings for one copy.
TEST_F(PrintListTest, ItsCopiesStayWithItsJob) {
    if (!HavePrinter()) GTEST_SKIP() << "no PDF printer: scripts/test.sh starts one for the tests";
    ListWindow& f = MakeNamed(LongList(3));
    winui::PrintRequest three = Choice(printer, 0, 0, 3);
    three.printer = winui::WithCopies({printer, winui::PrinterSettings(printer)}, 3);
    ASSERT_EQ(winui::SettingsCopies(three.printer), 3) << "the printer's settings hold copies";
    dialogs.AnswerPrint(three);
    f.PrintListMenu->Click();
    EXPECT_EQ(PrintedPages().size(), 3u) << "three copies of its one page";

    dialogs.AnswerPrinterSetup(false);
    f.PrintMenu->Click();
    const winui::PrinterChoice forPrint = dialogs.Asked().back().printer;
    EXPECT_EQ(forPrint.device, printer) << "the printer chosen last";
    EXPECT_FALSE(forPrint.devMode.empty()) << "with its settings";
    EXPECT_EQ(winui::SettingsCopies(forPrint), 1);
    dialogs.AnswerPrint(std::nullopt);
    f.PrintListMenu->Click();
    EXPECT_EQ(winui::SettingsCopies(dialogs.Asked().back().print.printer), 1);
    EXPECT_EQ(dialogs.Asked().back().print.copies, 1);
}

// The program asked to end while Print List prints, through the hidden main form as the tray menu
// and tyvoquit reach it. "Exit Completely" prints the rest (its Cancel still stops the job); a
// close request cannot wait, so the job is cancelled. Either way the user sees what became of the
// job before the program ends, and the list is saved before the request returns.
TEST_F(PrintListTest, AnEndWhilePrintingFinishesOrCancelsTheJobVisiblyThenEnds) {
    if (!HavePrinter()) GTEST_SKIP() << "no PDF printer: scripts/test.sh starts one for the tests";
    struct Case {
        const char* name;
        bool closeRequest; // tyvoquit's close request, else the tray's "Exit Completely"
        bool userCancels;  // the user presses Cancel in the progress window afterwards
        const char* note;  // under the status from then on
        const char* told;  // the message before the end (%s: the list's name); none: printed
    };
    const Case cases[] = {
        {"Exit Completely", false, false, "Tyvo To-do List will exit when printing is done.",
         nullptr},
        {"Exit Completely, then Cancel", false, true,
         "Tyvo To-do List will exit when printing is done.",
         "Printing \"%s\" was cancelled: nothing of it was printed."},
        {"close request", true, false, "Tyvo To-do List was asked to close.",
         "Printing \"%s\" was cancelled because Tyvo To-do List was asked to close: nothing of it "
         "was printed."},
    };
    const TrayIcon::ShellNotifyFunc savedShell = TrayIcon::ShellNotify;
    TrayIcon::ShellNotify = &NoShell;
    std::vector<std::string> cancelledJobs;
    auto quitPosted = [] {
        MSG m;
        return ::PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.reset();
        TrayWindow tray(store, "");
        ASSERT_TRUE(tray.Create()); // the program's main form: its end posts the quit
        ListWindow& f = MakeNamed(LongList(300));
        tray.SetListWindow(&f);
        f.Tree.Select(f.Tree.NodeAt(0));
        f.NewItemClick();
        f.ItemEditor.SetText("Saved before the request returns");
        f.CommitEdit();
        f.PrintProgressDelay = 60000; // the end request shows the window
        int page = 0;
        std::string status, note;
        bool progressShown = false;
        f.PrintListPageHook = [&](HWND progress) {
            ++page;
            if (page == 2) {
                if (c.closeRequest) {
                    ::SendMessageW(tray.Handle(), tray.CloseMsg, 0, 0);
                    EXPECT_NE(ReadBytes(f.CurrentFile).find("Saved before the request returns"),
                              std::string::npos);
                } else {
                    tray.ExitMenu->Click();
                }
                status = winui::WindowText(::GetDlgItem(progress, 101));
                note = winui::WindowText(::GetDlgItem(progress, 102));
                progressShown =
                    ::IsWindowVisible(progress) && ::IsWindowVisible(::GetDlgItem(progress, 102));
            }
            if (page == 3 && c.userCancels)
                ::SendMessageW(::GetDlgItem(progress, IDCANCEL), BM_CLICK, 0, 0);
        };
        dialogs.AnswerPrint(Choice(printer));
        if (c.told)
            dialogs.AnswerMessage(MsgResult::OK, [&] {
                EXPECT_TRUE(::IsWindow(tray.Handle()) && !quitPosted())
                    << "the program waits for the user";
                // tyvoquit or a second start asking again meanwhile changes nothing.
                ::SendMessageW(tray.Handle(), tray.CloseMsg, 0, 0);
                EXPECT_TRUE(::IsWindow(tray.Handle()) && !quitPosted());
            });
        f.PrintListMenu->Click();
        EXPECT_FALSE(::IsWindow(tray.Handle())) << "the program ended as asked";
        EXPECT_TRUE(quitPosted());
        MSG quit;
        while (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        tray.SetListWindow(nullptr);
        winui::App().SetMainForm(nullptr);
        f.PrintListPageHook = {};
        EXPECT_EQ(note, c.note);
        EXPECT_TRUE(progressShown) << "the progress window shows the note at once";
        if (c.closeRequest) {
            EXPECT_EQ(status, "Cancelling...");
        }
        if (c.told) {
            EXPECT_EQ(dialogs.Asked().back().text, core::Format(c.told, token.c_str()));
            cancelledJobs.push_back(token);
        } else {
            EXPECT_EQ(PrintedPages().size(), static_cast<size_t>(page)) << "every page printed";
        }
    }
    TrayIcon::ShellNotify = savedShell;

    // The printer takes jobs in turn: once a later job is out, the cancelled ones would be too.
    token = "TyvoAfterEnd" + std::to_string(::GetCurrentProcessId()) + "x" +
            std::to_string(::GetTickCount());
    form->CurrentFile = dir + token + ".tyl";
    dialogs.AnswerPrint(Choice(printer, 1, 1));
    form->PrintListMenu->Click();
    EXPECT_EQ(PrintedPages().size(), 1u);
    for (const std::string& job : cancelledJobs)
        EXPECT_FALSE(AnyPdf(pdfDir, job)) << job;
}

// Print List measures text a character at a time (one width per byte, the same for every byte of
// a character): a long line of Japanese, and one of emoji with skin tones, wrap between
// characters, never inside one, each line within its room.
TEST(PrintListLayout, JapaneseAndEmojiWrapBetweenCharacters) {
    HDC dc = ::CreateCompatibleDC(nullptr);
    LOGFONTW lf{};
    lf.lfHeight = -16;
    ::lstrcpyW(lf.lfFaceName, L"MS Sans Serif");
    HFONT font = ::CreateFontIndirectW(&lf);
    HGDIOBJ old = ::SelectObject(dc, font);
    struct Measure final : core::TextMeasure {
        HDC dc = nullptr;
        int LineHeight(int) const override { return 16; }
        void PrefixWidths(int, std::string_view text, std::vector<int>& widths) const override {
            winui::TextPrefixWidths(dc, text, widths);
        }
    } measure;
    measure.dc = dc;
    std::string japanese, emoji;
    for (int i = 0; i < 20; ++i) {
        japanese += "\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8";
        emoji += "\U0001F680\U0001F44D\U0001F3FD";
    }
    const std::vector<core::PrintedItem> items = {{0, japanese, 0}, {1, emoji, 0}};
    const core::PageGeometry page{200, 100000, 30, 4};
    const core::PageLayout layout = core::LayOutPages(items, page, measure);
    for (int i = 0; i < 2; ++i) {
        const std::string& text = items[static_cast<size_t>(i)].text;
        SCOPED_TRACE(text);
        std::string joined;
        int lines = 0;
        for (const core::PrintedLine& line : layout.lines) {
            if (line.item != i) continue;
            ++lines;
            ASSERT_LT(line.begin, text.size());
            EXPECT_NE(static_cast<unsigned char>(text[line.begin]) & 0xC0, 0x80)
                << "a line begins inside a character at byte " << line.begin;
            EXPECT_NE(text.substr(line.begin, 4), "\U0001F3FD") << "a skin tone begins a line";
            const std::string piece = text.substr(line.begin, line.length);
            std::vector<int> widths;
            winui::TextPrefixWidths(dc, piece, widths);
            ASSERT_EQ(widths.size(), piece.size());
            EXPECT_LE(widths.back(), page.width - i * page.indent) << piece;
            joined += piece;
        }
        EXPECT_GE(lines, 3);
        EXPECT_EQ(joined, text);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    ::DeleteDC(dc);
}
