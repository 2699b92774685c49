// Printing the whole list on pages: every item in list order, indented by level and in its
// category's look, under a header with the list's name and over a footer with the page number
// and the time of printing.
#include "listwindow/ListWindow.h"

#include "core/Error.h"
#include "core/PageLayout.h"
#include "winui/Application.h"
#include "winui/GdiText.h"
#include "winui/PrintProgress.h"

#include <windows.h>

using winui::dialogs;

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace {

// Font styles as bits of a style number.
constexpr int kBold = 1, kItalic = 2, kUnderline = 4, kStrikeout = 8;

// The list font at the printer's resolution in each combination of styles, made on first use.
class PrintFonts {
public:
    PrintFonts(const winui::FontSpec& base, int ppiY) : base_(base), ppiY_(ppiY) {
        // The screen's raster font does not scale to a printer: its TrueType twin does.
        if (base_.name == "MS Sans Serif") base_.name = "Microsoft Sans Serif";
    }
    ~PrintFonts() {
        for (HFONT f : fonts_)
            if (f) ::DeleteObject(f);
    }
    PrintFonts(const PrintFonts&) = delete;
    PrintFonts& operator=(const PrintFonts&) = delete;

    HFONT Get(int style) {
        HFONT& f = fonts_[static_cast<size_t>(style & 15)];
        if (!f) {
            winui::FontSpec spec = base_;
            spec.size = std::max(base_.size, 1);
            spec.bold = (style & kBold) != 0;
            spec.italic = (style & kItalic) != 0;
            spec.underline = (style & kUnderline) != 0;
            spec.strikeout = (style & kStrikeout) != 0;
            f = winui::MakeFont(spec, ppiY_, true);
        }
        return f;
    }

private:
    winui::FontSpec base_;
    int ppiY_;
    std::array<HFONT, 16> fonts_{};
};

// Text measured on the printer's DC in the print fonts.
class PrinterMeasure : public core::TextMeasure {
public:
    PrinterMeasure(HDC dc, PrintFonts& fonts) : dc_(dc), fonts_(fonts) {}

    void Select(int style) const {
        if (style == selected_) return;
        ::SelectObject(dc_, fonts_.Get(style));
        selected_ = style;
    }
    int LineHeight(int style) const override {
        int& h = heights_[static_cast<size_t>(style & 15)];
        if (h == 0) {
            Select(style);
            TEXTMETRICW tm{};
            ::GetTextMetricsW(dc_, &tm);
            h = std::max(1, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
        }
        return h;
    }
    // One width per byte of the UTF-8 text: the width up to and including the character the
    // byte belongs to.
    void PrefixWidths(int style, std::string_view text, std::vector<int>& widths) const override {
        Select(style);
        winui::TextPrefixWidths(dc_, text, widths);
    }
    int Width(int style, std::string_view text) const {
        Select(style);
        return winui::TextExtent(dc_, text).cx;
    }

private:
    HDC dc_;
    PrintFonts& fonts_;
    mutable int selected_ = -1;
    mutable std::array<int, 16> heights_{};
};

// How an item looks on paper.
struct PrintedLook {
    COLORREF fore = 0;
    COLORREF back = 0;
    bool band = false; // the background behind the text
};

// Where things go on a page, in printer pixels from the printable area's corner.
struct PageFrame {
    int left = 0, right = 0, top = 0, bottom = 0; // within the margins
    int ruleTop = 0, ruleHeight = 1;
    int bodyTop = 0, bodyHeight = 0;
    int footerTop = 0;
    int pad = 0; // between the background band's edge and the text
};

// A length in tenths of a millimetre as printer pixels at ppi.
int Tenths(int tenthsOfMm, int ppi) {
    return ::MulDiv(tenthsOfMm, ppi, 254);
}

PageFrame FrameOf(HDC dc, const PrinterMeasure& measure, int headerStyle, int footerStyle) {
    const int ppiX = std::max(::GetDeviceCaps(dc, LOGPIXELSX), 1);
    const int ppiY = std::max(::GetDeviceCaps(dc, LOGPIXELSY), 1);
    const int width = ::GetDeviceCaps(dc, HORZRES), height = ::GetDeviceCaps(dc, VERTRES);
    const int paperWidth = ::GetDeviceCaps(dc, PHYSICALWIDTH);
    const int paperHeight = ::GetDeviceCaps(dc, PHYSICALHEIGHT);
    const int offsetX = ::GetDeviceCaps(dc, PHYSICALOFFSETX);
    const int offsetY = ::GetDeviceCaps(dc, PHYSICALOFFSETY);
    // Margins of 15 mm from the paper's edges, or the printable area's edge where that is
    // further in.
    const int marginX = Tenths(150, ppiX), marginY = Tenths(150, ppiY);
    PageFrame f;
    f.left = std::max(marginX - offsetX, 0);
    f.top = std::max(marginY - offsetY, 0);
    f.right = paperWidth > 0 ? std::min(paperWidth - marginX - offsetX, width) : width;
    f.bottom = paperHeight > 0 ? std::min(paperHeight - marginY - offsetY, height) : height;
    if (f.right - f.left < ppiX || f.bottom - f.top < ppiY) { // a tiny paper: no margins
        f = PageFrame{};
        f.right = width;
        f.bottom = height;
    }
    f.ruleTop = f.top + measure.LineHeight(headerStyle) + Tenths(10, ppiY);
    f.ruleHeight = std::max(1, Tenths(3, ppiY));
    f.bodyTop = f.ruleTop + f.ruleHeight + Tenths(30, ppiY);
    f.footerTop = f.bottom - measure.LineHeight(footerStyle);
    f.bodyHeight = std::max(f.footerTop - Tenths(30, ppiY) - f.bodyTop, 1);
    f.pad = Tenths(5, ppiX);
    return f;
}

// Draws text in one font, setting the text colour only when it changes; a text wider than its
// room is cut off at the right edge (the others are drawn unclipped: a clip costs a printer
// driver more than the text).
class TextPen {
public:
    TextPen(HDC dc, const PrinterMeasure& measure) : dc_(dc), measure_(measure) {}
    void Put(int style, int x, int y, int right, int bottom, std::string_view text, COLORREF color,
             int width) {
        if (color != color_) ::SetTextColor(dc_, color_ = color);
        measure_.Select(style);
        if (x + width <= right) {
            winui::PaintText(dc_, x, y, text);
        } else {
            const RECT clip{x, y, std::max(x, right), bottom};
            winui::PaintTextClipped(dc_, x, y, clip, text);
        }
    }

private:
    HDC dc_;
    const PrinterMeasure& measure_;
    COLORREF color_ = CLR_INVALID;
};

// One page: the header with the list's name over a thin rule, the page's lines, and the footer
// with the time of printing and the page number. The lines go one font at a time, each font
// chosen once a page: a printer driver may send a font again each time the page changes to it
// (Wine's PostScript driver sends the whole font). Lines do not overlap, so the order in which
// they are drawn changes nothing on paper.
void PrintPage(HDC dc, const PageFrame& frame, const PrinterMeasure& measure,
               const std::string& name, const std::string& printedAt, int page, int pageCount,
               const core::PageLayout& layout, const std::vector<core::PrintedItem>& items,
               const std::vector<PrintedLook>& looks) {
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const COLORREF ink = RGB(0, 0, 0);
    const std::span<const core::PrintedLine> lines = layout.Page(page - 1);

    ::SetBkColor(dc, ink);
    COLORREF back = ink;
    const RECT rule{frame.left, frame.ruleTop, frame.right, frame.ruleTop + frame.ruleHeight};
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rule, nullptr, 0, nullptr);

    // The styles on the page, the header's and footer's first.
    std::vector<int> styles{0};
    for (const core::PrintedLine& line : lines) {
        const int style = items[static_cast<size_t>(line.item)].style;
        if (std::find(styles.begin(), styles.end(), style) == styles.end()) styles.push_back(style);
    }
    TextPen pen(dc, measure);
    for (const int style : styles) {
        if (style == 0) {
            pen.Put(0, frame.left, frame.top, frame.right, frame.ruleTop, name, ink,
                    measure.Width(0, name));
            pen.Put(0, frame.left, frame.footerTop, frame.right, frame.bottom, printedAt, ink,
                    measure.Width(0, printedAt));
            const std::string number = core::PageNumberText(page, pageCount);
            const int numberWidth = measure.Width(0, number);
            pen.Put(0, std::max(frame.right - numberWidth, frame.left), frame.footerTop,
                    frame.right, frame.bottom, number, ink, numberWidth);
        }
        for (const core::PrintedLine& line : lines) {
            const core::PrintedItem& item = items[static_cast<size_t>(line.item)];
            if (item.style != style) continue;
            const PrintedLook& look = looks[static_cast<size_t>(line.item)];
            const std::string_view piece =
                std::string_view(item.text).substr(line.begin, line.length);
            const int width = measure.Width(style, piece);
            const int x = frame.left + line.x, y = frame.bodyTop + line.y;
            if (look.band) {
                if (look.back != back) ::SetBkColor(dc, back = look.back);
                const RECT band{x, y, std::min(x + width + 2 * frame.pad, frame.right),
                                y + line.height};
                ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &band, nullptr, 0, nullptr);
            }
            pen.Put(style, x + frame.pad, y, frame.right, y + line.height, piece, look.fore, width);
        }
    }
}

} // namespace

void ListWindow::PrintListClick() {
    CommitEdit();
    winui::PrintRequest request;
    request.printer = Printer;
    if (!dialogs().PrintDialog(request)) return;
    // The printer is kept for the next print, without this job's copies.
    Printer = winui::WithCopies(request.printer, 1);

    // The items as they are now, in list order, with their looks.
    std::vector<core::PrintedItem> items;
    std::vector<PrintedLook> looks;
    items.reserve(static_cast<size_t>(Tree.Count()));
    looks.reserve(items.capacity());
    for (core::Node n = Tree.First(); n; n = Tree.Next(n)) {
        core::PrintedItem item{Tree.Level(n), Tree.Text(n), 0};
        // An item without a valid category is printed as the light tree draws it, in black: the
        // paper is white whatever theme the screen is in (a contrast theme's window text may be
        // white).
        PrintedLook look{RGB(0, 0, 0), 0, false};
        const core::TItemRec* rec = Tree.Record(n);
        if (rec && core::ValidCategory(rec->Category)) {
            const core::TCatRec& cat = Settings.Categories[static_cast<size_t>(rec->Category)];
            item.style = (cat.Bold ? kBold : 0) | (cat.Italic ? kItalic : 0) |
                         (cat.Underline ? kUnderline : 0) | (cat.Strikethrough ? kStrikeout : 0);
            look = {winui::ToColorRef(cat.ForeColor), winui::ToColorRef(cat.BackColor), true};
            if (Tree.CutMark(n)) {
                look.fore =
                    static_cast<COLORREF>(core::FadeColor(static_cast<core::Color>(look.fore)));
                look.back =
                    static_cast<COLORREF>(core::FadeColor(static_cast<core::Color>(look.back)));
            }
            // A white background is the paper's own: nothing to print.
            look.band = look.back != RGB(255, 255, 255);
        }
        items.push_back(std::move(item));
        looks.push_back(look);
    }
    const std::string name = core::ListName(CurrentFile);

    winui::PrintJob job(request.printer);
    HDC dc = job.Dc();
    PrintFonts fonts(Tree.GetFont(), std::max(::GetDeviceCaps(dc, LOGPIXELSY), 1));
    PrinterMeasure measure(dc, fonts);
    // The header in the list's own font: the rule under it sets it apart, and a page in one font
    // costs a printer driver the least.
    const PageFrame frame = FrameOf(dc, measure, 0, 0);
    const int ppiX = std::max(::GetDeviceCaps(dc, LOGPIXELSX), 1);
    const core::PageGeometry geometry{frame.right - frame.left - 2 * frame.pad, frame.bodyHeight,
                                      Tenths(60, ppiX), Tenths(8, ::GetDeviceCaps(dc, LOGPIXELSY))};
    const core::PageLayout layout = core::LayOutPages(items, geometry, measure);
    const int pageCount = layout.PageCount();

    int first = 1, last = pageCount;
    if (request.fromPage > 0) {
        first = request.fromPage;
        last = std::min(std::max(request.toPage, first), pageCount);
    }
    if (first > pageCount) {
        dialogs().MessageDlg(core::Format("There is no page %d to print: \"%s\" fills %d %s.",
                                          first, name.c_str(), pageCount,
                                          pageCount == 1 ? "page" : "pages"),
                             "Information", winui::MsgType::Information, winui::MsgButtons::OK);
        return;
    }
    // The order of the sheets: each copy whole, or each page as many times as there are copies.
    const int copies = std::max(request.copies, 1);
    std::vector<std::pair<int, int>> sheets; // page (1-based), copy
    for (int outer = 0; outer < (request.collate ? copies : last - first + 1); ++outer)
        for (int inner = 0; inner < (request.collate ? last - first + 1 : copies); ++inner)
            sheets.emplace_back(request.collate ? first + inner : first + outer,
                                request.collate ? outer + 1 : inner + 1);

    enum class Outcome { Printed, Cancelled, NotStarted, Failed };
    auto printSheets = [&](winui::PrintProgress& progress) {
        if (!job.Begin(name, [&] { return progress.KeepGoing(); })) return Outcome::NotStarted;
        const std::string printedAt = winui::NowText();
        for (const auto& [page, copy] : sheets) {
            std::string status = core::PageNumberText(page, pageCount);
            if (copies > 1) status += core::Format(", copy %d of %d", copy, copies);
            progress.SetStatus(status);
            if (PrintListPageHook) PrintListPageHook(progress.Handle());
            if (!progress.KeepGoing()) {
                job.Abort();
                return Outcome::Cancelled;
            }
            job.StartPage();
            PrintPage(dc, frame, measure, name, printedAt, page, pageCount, layout, items, looks);
            if (!job.EndPage()) return Outcome::Cancelled;
        }
        job.End();
        return Outcome::Printed;
    };
    // From here on an end of the program waits for the job and for what the user is told of it.
    struct Printing {
        ListWindow& form;
        explicit Printing(ListWindow& f) : form(f) { form.printing_ = true; }
        ~Printing() {
            form.printing_ = false;
            form.printProgress_ = nullptr;
        }
    } printing{*this};
    Outcome outcome;
    try {
        winui::PrintProgress progress(
            Handle(), "Printing",
            core::Format("Printing \"%s\" on %s", name.c_str(), job.Device().c_str()),
            PrintProgressDelay);
        printProgress_ = &progress;
        outcome = printSheets(progress);
        printProgress_ = nullptr;
    } catch (const std::exception& e) {
        printProgress_ = nullptr;
        if (!endAfterPrinting_) throw;
        // Told before the program ends.
        winui::App().ShowException(e);
        outcome = Outcome::Failed;
    }
    if (outcome == Outcome::Cancelled) {
        const char* text = endAfterPrinting_ == EndOfPrinting::Cancel
                               ? "Printing \"%s\" was cancelled because Tyvo To-do List was asked "
                                 "to close: nothing of it was printed."
                               : "Printing \"%s\" was cancelled: nothing of it was printed.";
        dialogs().MessageDlg(core::Format(text, name.c_str()), "Information",
                             winui::MsgType::Information, winui::MsgButtons::OK);
    }
    EndIfAskedWhilePrinting();
}

void ListWindow::EndAfterPrinting(EndOfPrinting how, std::function<void()> end) {
    if (!printing_) return;
    if (!endAfterPrinting_ || how == EndOfPrinting::Cancel) endAfterPrinting_ = how;
    endProgram_ = std::move(end);
    if (!printProgress_) return; // the job is over: the end comes when the command ends
    if (endAfterPrinting_ == EndOfPrinting::Cancel)
        printProgress_->Cancel("Tyvo To-do List was asked to close.");
    else
        printProgress_->SetNote("Tyvo To-do List will exit when printing is done.");
}

void ListWindow::EndIfAskedWhilePrinting() {
    if (!endAfterPrinting_) return;
    endAfterPrinting_.reset();
    std::function<void()> end = std::move(endProgram_);
    endProgram_ = {};
    if (end) end();
}
