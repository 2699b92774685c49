// Printing the list window: the size of the printed picture, the toolbar around a print job, and
// a real page printed on a PDF printer under Wine and read back.
#include "ListWindowFixture.h"
#include "PrintedPages.h"

#include "winui/Printing.h"

using namespace tyvo_test;
using winui::MsgResult;
using winui::Question;

namespace {

constexpr int kToolbarHeight = 30;

TEST(PrintGeometryTest, ThePictureKeepsItsSizeOnScreenAtEachPrinterResolution) {
    struct Case {
        int width, height, ppiX, ppiY, screenPpi;
        LONG cx, cy;
    };
    const Case cases[] = {
        {334, 400, 300, 300, 96, 1044, 1250}, // 1043.75 rounds up
        {100, 50, 300, 300, 96, 313, 156},    // 312.5: a half rounds up; 156.25 down
        {334, 400, 600, 600, 96, 2088, 2500}, // 2087.5
        {101, 51, 600, 600, 96, 631, 319},    // 631.25 and 318.75
        {334, 400, 600, 300, 96, 2088, 1250}, // across and down apart
        {100, 50, 300, 300, 120, 250, 125},   // a screen of 120 pixels per inch
        {0, 0, 600, 600, 96, 0, 0},
    };
    for (const Case& c : cases) {
        SIZE s = winui::PrintedSize(c.width, c.height, c.ppiX, c.ppiY, c.screenPpi);
        EXPECT_EQ(s.cx, c.cx) << c.width << " at " << c.ppiX << "/" << c.screenPpi;
        EXPECT_EQ(s.cy, c.cy) << c.height << " at " << c.ppiY << "/" << c.screenPpi;
    }
}

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kTreeBack = RGB(255, 255, 200);

} // namespace

class PrintTest : public ListWindowTest {
protected:
    void ExpectToolbar(bool shown) {
        EXPECT_EQ(form->ShowToolbarMenu->Checked(), shown);
        EXPECT_EQ(form->Toolbar.Visible(), shown);
        EXPECT_EQ(form->Tree.Bounds().top, shown ? form->Scale(kToolbarHeight) : 0)
            << "the tree below it";
    }
};

TEST_F(PrintTest, CancelledInThePrintSetupNothingChanges) {
    ListWindow& f = MakeWith({{0, "A"}});
    dialogs.AnswerPrinterSetup(false);
    f.PrintMenu->Click();
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].kind, Question::Kind::PrinterSetup);
    EXPECT_EQ(dialogs.Asked()[0].printer.device, "") << "the default printer at first";
    ExpectToolbar(true);
    EXPECT_EQ(f.History.UndoCount, 0);
}

TEST_F(PrintTest, APrintingErrorIsReportedAndTheToolbarIsAsBefore) {
    ListWindow& f = MakeWith({{0, "A"}});
    for (bool toolbar : {true, false}) {
        if (f.ShowToolbarMenu->Checked() != toolbar) f.ShowToolbarMenu->Click();
        dialogs.AnswerPrinterSetup(true, "No Such Printer").AnswerMessage(MsgResult::OK);
        winui::Guard([&] { f.PrintMenu->Click(); });
        const Question& error = dialogs.Asked().back();
        EXPECT_EQ(error.type, winui::MsgType::Error);
        EXPECT_EQ(error.text.rfind("Cannot print on \"No Such Printer\". ", 0), 0u) << error.text;
        ExpectToolbar(toolbar);
    }
    // The printer chosen is where the print setup starts next time.
    EXPECT_EQ(dialogs.Asked()[2].printer.device, "No Such Printer");
}

// A real page: the window printed on the tests' PDF printer (scripts/test.sh starts it), the PDF
// rendered at the printer's resolution with pdftoppm, and the page compared with the window.
// At 100 % and with the window on a monitor at 150 %: the window's pixels are its DPI to the inch.
class PrintAtScaleTest : public PrintTest, public ::testing::WithParamInterface<int> {};

TEST_P(PrintAtScaleTest, PrintsOnePageWithThePictureOfTheWindowAtItsSizeOnScreen) {
    const std::string printer = Env("TYVO_PDF_PRINTER"), pdfDir = Env("TYVO_PDF_DIR");
    if (printer.empty() || pdfDir.empty())
        GTEST_SKIP() << "no PDF printer: scripts/test.sh starts one for the tests";

    // A list file named uniquely: the window's caption names the print job, and the job the PDF.
    const std::string token = "TyvoPrint" + std::to_string(::GetCurrentProcessId()) + "x" +
                              std::to_string(::GetTickCount());
    WriteBytes(dir + token + ".tyl",
               ListBytes({{0, "Shopping", 1}, {1, "Milk", 3}, {1, "Bread", 3}, {0, "Call", 1}}));
    store.SetString("CurrentFile", dir + token + ".tyl");
    store.SetString("Name1", "Urgent");
    store.SetString("BackColor1", std::to_string(kRed));
    store.SetString("BackColor3", std::to_string(kBlue));
    store.SetString("BackColor", std::to_string(kTreeBack));
    ListWindow& f = Make();
    f.Show();
    MoveToDpi(f, GetParam());
    f.Tree.SetExpanded(f.Tree.NodeAt(0), true);
    Pump();

    dialogs.AnswerPrinterSetup(true, printer);
    f.PrintMenu->Click();
    ExpectToolbar(true);

    // What the window showed while it printed: the toolbar hidden, the tree in its room.
    f.ShowToolbarMenu->Click();
    auto picture = winui::CaptureClient(f.Handle());
    std::vector<RECT> rows;
    for (int i = 0; i < 4; ++i) {
        RECT r = f.Tree.TextRect(f.Tree.NodeAt(i));
        ::MapWindowPoints(f.Tree.Handle(), f.Handle(), reinterpret_cast<POINT*>(&r), 2);
        rows.push_back(r);
    }
    f.ShowToolbarMenu->Click();
    // The picture shows the items in their categories' colours, and no toolbar above them.
    const COLORREF rowColors[] = {kRed, kBlue, kBlue, kRed};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(picture->At(rows[i].right - 2, (rows[i].top + rows[i].bottom) / 2), rowColors[i])
            << "item " << i;
    EXPECT_EQ(picture->At(picture->Width() - 20, 12), kTreeBack) << "the tree at the top";

    // The PDF, once the printer has written it whole.
    const std::string pdf = WaitForPdf(pdfDir, token);
    ASSERT_FALSE(pdf.empty()) << "no PDF for " << token << " in " << pdfDir;
    const int pages = PdfPages(FromUnix(pdf));
    EXPECT_EQ(pages, 1);

    HDC dc = ::CreateDCW(L"WINSPOOL", winui::ToUtf16(printer).c_str(), nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    const int ppiX = ::GetDeviceCaps(dc, LOGPIXELSX), ppiY = ::GetDeviceCaps(dc, LOGPIXELSY);
    const int paperWidth = ::GetDeviceCaps(dc, PHYSICALWIDTH);
    const int paperHeight = ::GetDeviceCaps(dc, PHYSICALHEIGHT);
    const POINT corner{::GetDeviceCaps(dc, PHYSICALOFFSETX), ::GetDeviceCaps(dc, PHYSICALOFFSETY)};
    ::DeleteDC(dc);
    ASSERT_EQ(ppiX, ppiY) << "pdftoppm renders square pixels";

    // The page rendered at a multiple of the printer's resolution: pdftoppm smooths a picture it
    // scales up less than four times, which would blur the window's edges.
    const int screenPpi = GetParam();
    int render = ppiX;
    while (render < 4 * screenPpi)
        render += ppiX;
    const int k = render / ppiX; // page pixels a printer pixel
    const std::string ppm = pdfDir + "/" + token + ".ppm";
    ASSERT_TRUE(StartUnix("/usr/bin/pdftoppm -r " + std::to_string(render) + " -singlefile \"" +
                          pdf + "\" \"" + pdfDir + "/" + token + "\""));
    std::optional<Page> page;
    EXPECT_TRUE(PumpUntil([&] { return (page = ReadPpm(FromUnix(ppm))).has_value(); }, 60000));
    winui::RemoveFile(FromUnix(pdf));
    winui::RemoveFile(FromUnix(ppm));
    ASSERT_TRUE(page.has_value()) << "pdftoppm made no page";
    EXPECT_NEAR(page->width, paperWidth * k, k);
    EXPECT_NEAR(page->height, paperHeight * k, k);

    // Every screen pixel of the window at its place on the page: from the printable area's
    // corner, each screen pixel covering ppi / screen ppi printer pixels each way.
    const SIZE size =
        winui::PrintedSize(picture->Width(), picture->Height(), ppiX, ppiY, screenPpi);
    int wrong = 0;
    for (int y = 0; y < picture->Height(); ++y)
        for (int x = 0; x < picture->Width(); ++x) {
            const int px = k * corner.x + static_cast<int>((x + 0.5) * k * ppiX / screenPpi);
            const int py = k * corner.y + static_cast<int>((y + 0.5) * k * ppiY / screenPpi);
            if (!Near(page->At(px, py), picture->At(x, y))) ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "of " << picture->Width() * picture->Height() << " pixels";
    // Nothing else on the page: white right of and below the picture.
    int marks = 0;
    for (int y = corner.y; y < corner.y + size.cy + 40; y += 3)
        for (int x = corner.x; x < corner.x + size.cx + 40; x += 3)
            if ((x >= corner.x + size.cx + 1 || y >= corner.y + size.cy + 1) &&
                page->At(k * x, k * y) != kWhite)
                ++marks;
    EXPECT_EQ(marks, 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, PrintAtScaleTest, ::testing::Values(96, 144));
