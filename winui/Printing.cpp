/*
 * Turns a window into a 32-bit top-down bitmap and sends bitmaps or whole page runs to a printer
 * through GDI and the spooler. CaptureClient fills a Bitmap by sending WM_PRINT to the window and,
 * through PrintChildren, to each visible descendant. PrintPicture prints one such picture on a
 * single page, scaled by PrintedSize. PrintJob carries a document of many pages, and its static
 * AbortProc reaches the running job through the file-level currentJob. Printer settings travel as
 * raw DEVMODE bytes in a std::string, and WholeDevMode checks them before any field is read or
 * changed.
 */
#include "winui/Printing.h"

#include "core/Error.h"
#include "winui/FileIO.h"
#include "winui/SystemLibrary.h"
#include "winui/Utf16.h"

#include <winspool.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>

namespace winui {

// --- Bitmap ---

Bitmap::Bitmap(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    // Width and height are at least 1, so an empty client area still gives a 1 × 1 bitmap.
    info_.bmiHeader.biSize = sizeof info_.bmiHeader;
    info_.bmiHeader.biWidth = width_;
    // A negative height makes row 0 the top row, so pixel (x, y) sits at index y × width + x.
    info_.bmiHeader.biHeight = -height_; // top-down
    info_.bmiHeader.biPlanes = 1;
    info_.bmiHeader.biBitCount = 32;
    info_.bmiHeader.biCompression = BI_RGB;
    dc_ = ::CreateCompatibleDC(nullptr);
    bitmap_ = ::CreateDIBSection(dc_, &info_, DIB_RGB_COLORS, &bits_, nullptr, 0);
    // On failure, whichever of the DC or the bitmap was made is released before the throw, since
    // no destructor runs for an object whose constructor throws.
    if (!dc_ || !bitmap_) {
        if (bitmap_) ::DeleteObject(bitmap_);
        if (dc_) ::DeleteDC(dc_);
        throw core::Error("Not enough memory for a picture of the window.");
    }
    // The DC's previous bitmap is kept so the destructor can select it back before deleting this
    // one.
    old_ = ::SelectObject(dc_, bitmap_);
}

Bitmap::~Bitmap() {
    ::SelectObject(dc_, old_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(dc_);
}

const void* Bitmap::Bits() const {
    ::GdiFlush();
    return bits_;
}

COLORREF Bitmap::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
    // For example, a bitmap 10 pixels wide reads (3, 2) at index 23. A 32-bit BI_RGB pixel holds
    // blue in the low byte, then green, then red.
    uint32_t v = static_cast<const uint32_t*>(Bits())[static_cast<size_t>(y) * width_ + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// --- the picture of a window ---

namespace {

// Draws the visible children of `parent`, bottom of the z-order first, each with its frame, into
// dc, whose logical origin is at parent's client area.
void PrintChildren(HWND parent, HDC dc) {
    HWND first = ::GetWindow(parent, GW_CHILD);
    // GW_CHILD gives the top of the z-order, so the walk starts at the last sibling and goes
    // backwards; windows higher in the z-order then paint over lower ones.
    for (HWND child = first ? ::GetWindow(first, GW_HWNDLAST) : nullptr; child;
         child = ::GetWindow(child, GW_HWNDPREV)) {
        if (!::IsWindowVisible(child)) continue;
        RECT w{};
        ::GetWindowRect(child, &w);
        ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&w), 2);
        RECT client{};
        ::GetClientRect(child, &client);
        ::MapWindowPoints(child, parent, reinterpret_cast<POINT*>(&client), 2);

        // Clip and origin changes are saved and restored so they do not spill over to the next
        // sibling.
        const int saved = ::SaveDC(dc);
        ::IntersectClipRect(dc, w.left, w.top, w.right, w.bottom);
        POINT org{};
        ::GetViewportOrgEx(dc, &org);
        // The frame first, the window's origin at its top-left corner; then the client area with
        // the origin at its own corner, so it looks the same whatever the frame did to the DC.
        ::SetViewportOrgEx(dc, org.x + w.left, org.y + w.top, nullptr);
        ::SendMessageW(child, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_NONCLIENT);
        ::SetViewportOrgEx(dc, org.x + client.left, org.y + client.top, nullptr);
        ::IntersectClipRect(dc, 0, 0, client.right - client.left, client.bottom - client.top);
        ::SendMessageW(child, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
        // The origin is now at the child's client corner, which is the precondition of this
        // function; nested offsets add up because each one is set relative to the saved origin.
        PrintChildren(child, dc);
        ::RestoreDC(dc, saved);
    }
}

} // namespace

std::unique_ptr<Bitmap> CaptureClient(HWND hwnd) {
    RECT c{};
    ::GetClientRect(hwnd, &c);
    auto picture = std::make_unique<Bitmap>(c.right, c.bottom);
    // The background of the window's own colour, in case a part of it paints nothing.
    RECT all{0, 0, picture->Width(), picture->Height()};
    ::FillRect(picture->Dc(), &all, ::GetSysColorBrush(COLOR_BTNFACE));
    ::SendMessageW(hwnd, WM_PRINT, reinterpret_cast<WPARAM>(picture->Dc()),
                   PRF_CLIENT | PRF_ERASEBKGND);
    PrintChildren(hwnd, picture->Dc());
    return picture;
}

// --- printing ---

SIZE PrintedSize(int width, int height, int printerPpiX, int printerPpiY, int screenPpi) {
    auto scale = [screenPpi](int pixels, int ppi) {
        const int64_t product = static_cast<int64_t>(pixels) * ppi;
        // Doubling both terms rounds to the nearest integer, halves up. For example, 100 pixels at
        // 600 ppi over 96 gives (120000 + 96) / 192 = 625, and 1 pixel at 48 ppi gives (96 + 96) /
        // 192 = 1. The 64-bit product keeps pixels × ppi from overflowing.
        return static_cast<LONG>((2 * product + screenPpi) / (2 * static_cast<int64_t>(screenPpi)));
    };
    return {scale(width, printerPpiX), scale(height, printerPpiY)};
}

namespace {

std::string DefaultPrinter() {
    // winspool.drv is not one of Windows' known DLLs: looked up in the system folder, not imported.
    static SystemFunction<decltype(&::GetDefaultPrinterW)> getDefaultPrinter{L"winspool.drv",
                                                                             "GetDefaultPrinterW"};
    DWORD size = 0;
    // The first call, with no buffer, only reports the needed length in characters. A size of 0
    // means there is no default printer.
    getDefaultPrinter(nullptr, &size);
    if (size == 0) return {};
    std::wstring name(size, L'\0');
    if (!getDefaultPrinter(name.data(), &size)) return {};
    // The name is cut at its first terminator.
    name.resize(name.find(L'\0') == std::wstring::npos ? name.size() : name.find(L'\0'));
    return ToUtf8(name);
}

[[noreturn]] void FailPrint(const std::string& device, DWORD code,
                            const char* unknown = "The printer did not take the page.") {
    // A code of 0 means the system gave no reason, so the caller's text is used instead.
    std::string reason = code ? SystemErrorText(code) : unknown;
    throw core::Error(core::Format("Cannot print on \"%s\". %s", device.c_str(), reason.c_str()));
}

// A printer DC, deleted at the end of the scope.
struct PrinterDc {
    HDC dc = nullptr;
    ~PrinterDc() {
        if (dc) ::DeleteDC(dc);
    }
};

} // namespace

std::string NoPrinterText() {
    return "There is no printer to print on. Add a printer in the settings of Windows, then "
           "print again.";
}

namespace {
// The DEVMODE in `bytes` when they hold a whole one, else nullptr (the printer's own settings).
const DEVMODEW* WholeDevMode(const std::string& bytes) {
    // The bytes must reach at least to the end of dmFields before dmSize, dmDriverExtra or
    // dmFields are read. The size the DEVMODE declares, plus its driver data, must then fit as
    // well; an empty string gives nullptr.
    if (bytes.size() < offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) return nullptr;
    const auto* dm = reinterpret_cast<const DEVMODEW*>(bytes.data());
    if (static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra > bytes.size()) return nullptr;
    return dm;
}

// Whether the DEVMODE reaches as far as its collation.
template <class DevMode> bool HasCopyFields(const DevMode* dm) {
    // dmCopies comes before dmCollate, so a DEVMODE that reaches past dmCollate holds both fields.
    return dm && dm->dmSize >= offsetof(DevMode, dmCollate) + sizeof dm->dmCollate;
}

// The job that is printing, for its abort procedure (one at a time, on the program's thread).
PrintJob* currentJob = nullptr;
} // namespace

std::string PrinterSettings(const std::string& device) {
    static SystemFunction<decltype(&::OpenPrinterW)> openPrinter{L"winspool.drv", "OpenPrinterW"};
    static SystemFunction<decltype(&::ClosePrinter)> closePrinter{L"winspool.drv", "ClosePrinter"};
    static SystemFunction<decltype(&::DocumentPropertiesW)> documentProperties{
        L"winspool.drv", "DocumentPropertiesW"};
    std::wstring name = ToUtf16(device);
    HANDLE printer = nullptr;
    if (!openPrinter(name.data(), &printer, nullptr)) return {};
    std::string settings;
    // With no output buffer, DocumentPropertiesW returns the size of the printer's DEVMODE; the
    // second call with DM_OUT_BUFFER fills it. A failure leaves the result empty.
    const LONG size = documentProperties(nullptr, printer, name.data(), nullptr, nullptr, 0);
    if (size > 0) {
        settings.assign(static_cast<size_t>(size), '\0');
        if (documentProperties(nullptr, printer, name.data(),
                               reinterpret_cast<DEVMODEW*>(settings.data()), nullptr,
                               DM_OUT_BUFFER) != IDOK)
            settings.clear();
    }
    closePrinter(printer);
    return settings;
}

int SettingsCopies(const PrinterChoice& printer) {
    const auto* dm = WholeDevMode(printer.devMode);
    // A count is taken only when DM_COPIES is flagged and above 1; anything else counts as one
    // copy.
    return HasCopyFields(dm) && (dm->dmFields & DM_COPIES) && dm->dmCopies > 1 ? dm->dmCopies : 1;
}

PrinterChoice WithCopies(PrinterChoice printer, int copies) {
    // dm points into printer.devMode of this by-value copy, so the edits change only the returned
    // choice.
    auto* dm = const_cast<DEVMODEW*>(WholeDevMode(printer.devMode));
    if (!HasCopyFields(dm)) return printer;
    // dmCopies is a short: 0 becomes 1 and 40000 becomes 32767.
    dm->dmCopies = static_cast<short>(std::clamp(copies, 1, SHRT_MAX));
    dm->dmCollate = DMCOLLATE_FALSE;
    dm->dmFields |= DM_COPIES | DM_COLLATE;
    return printer;
}

PrintJob::PrintJob(const PrinterChoice& printer)
    : device_(printer.device.empty() ? DefaultPrinter() : printer.device) {
    if (device_.empty()) throw core::Error(NoPrinterText());
    // The program prints each copy itself.
    const std::string settings = WithCopies(printer, 1).devMode;
    ::SetLastError(0);
    // settings must stay alive until this call, because WholeDevMode returns a pointer into its
    // bytes. The last error is cleared first so that a failure with no code gives "The printer is
    // not available."
    dc_ = ::CreateDCW(L"WINSPOOL", ToUtf16(device_).c_str(), nullptr, WholeDevMode(settings));
    if (!dc_) FailPrint(device_, ::GetLastError(), "The printer is not available.");
}

PrintJob::~PrintJob() {
    // Aborting happens before the DC is deleted, and currentJob is cleared so AbortProc never
    // reaches a destroyed job.
    if (begun_) Abort();
    if (currentJob == this) currentJob = nullptr;
    ::DeleteDC(dc_);
}

BOOL CALLBACK PrintJob::AbortProc(HDC, int) {
    // Printing stops only when a job is current, has a keepGoing, and that call returns false; in
    // every other case it goes on.
    return currentJob && currentJob->keepGoing_ && !currentJob->keepGoing_() ? FALSE : TRUE;
}

void PrintJob::Fail(DWORD code) {
    Abort();
    FailPrint(device_, code);
}

bool PrintJob::Begin(const std::string& docName, std::function<bool()> keepGoing) {
    keepGoing_ = std::move(keepGoing);
    // The job is made current and given its callback before StartDocW, because the spooler may
    // call AbortProc from then on.
    currentJob = this;
    ::SetAbortProc(dc_, &PrintJob::AbortProc);
    const std::wstring name = ToUtf16(docName);
    DOCINFOW doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = name.c_str();
    ::SetLastError(0);
    if (::StartDocW(dc_, &doc) <= 0) {
        // A cancelled start returns false with begun_ still false, so neither Abort nor the
        // destructor touches the spooler.
        if (::GetLastError() == ERROR_CANCELLED) return false;
        FailPrint(device_, ::GetLastError());
    }
    begun_ = true;
    return true;
}

void PrintJob::StartPage() {
    ::SetLastError(0);
    if (::StartPage(dc_) <= 0) Fail(::GetLastError());
}

bool PrintJob::EndPage() {
    ::SetLastError(0);
    const int r = ::EndPage(dc_);
    // EndPage gives SP_APPABORT after AbortProc returned FALSE. The job is dropped and the caller
    // is told to stop, with nothing thrown.
    if (r == SP_APPABORT) {
        Abort();
        return false;
    }
    if (r <= 0) Fail(::GetLastError());
    return true;
}

void PrintJob::End() {
    // The flag is cleared before EndDoc, so a failing EndDoc throws without the destructor then
    // calling AbortDoc.
    begun_ = false;
    ::SetLastError(0);
    if (::EndDoc(dc_) <= 0) FailPrint(device_, ::GetLastError());
}

void PrintJob::Abort() {
    if (!begun_) return;
    begun_ = false;
    ::AbortDoc(dc_);
}

void PrintPicture(const PrinterChoice& printer, const std::string& docName, const Bitmap& picture,
                  int screenPpi) {
    const std::string device = printer.device.empty() ? DefaultPrinter() : printer.device;
    if (device.empty()) throw core::Error(NoPrinterText());
    // Settings that do not hold a whole DEVMODE (the printer's own then) are not passed on.
    const DEVMODEW* settings = WholeDevMode(printer.devMode);

    ::SetLastError(0);
    PrinterDc p{::CreateDCW(L"WINSPOOL", ToUtf16(device).c_str(), nullptr, settings)};
    if (!p.dc) FailPrint(device, ::GetLastError(), "The printer is not available.");

    // A screenPpi of zero or less is taken as 96, which keeps PrintedSize from dividing by zero.
    const SIZE size =
        PrintedSize(picture.Width(), picture.Height(), ::GetDeviceCaps(p.dc, LOGPIXELSX),
                    ::GetDeviceCaps(p.dc, LOGPIXELSY), screenPpi > 0 ? screenPpi : 96);

    const std::wstring name = ToUtf16(docName);
    DOCINFOW doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = name.c_str();
    ::SetLastError(0);
    if (::StartDocW(p.dc, &doc) <= 0) {
        // A print to file whose name the user did not give: nothing to report.
        if (::GetLastError() == ERROR_CANCELLED) return;
        FailPrint(device, ::GetLastError());
    }
    // The document is aborted before the throw; PrinterDc then deletes the DC as the stack
    // unwinds.
    auto abort = [&](DWORD code) {
        ::AbortDoc(p.dc);
        FailPrint(device, code);
    };
    if (::StartPage(p.dc) <= 0) abort(::GetLastError());
    ::SetStretchBltMode(p.dc, COLORONCOLOR);
    // The printable area's top-left corner is the origin of the printer's device coordinates.
    const int lines =
        ::StretchDIBits(p.dc, 0, 0, size.cx, size.cy, 0, 0, picture.Width(), picture.Height(),
                        picture.Bits(), &picture.Info(), DIB_RGB_COLORS, SRCCOPY);
    // StretchDIBits returns the number of lines copied, so 0 is a failure as well as GDI_ERROR.
    if (lines == 0 || lines == static_cast<int>(GDI_ERROR)) abort(::GetLastError());
    if (::EndPage(p.dc) <= 0) abort(::GetLastError());
    // After EndPage the page is already spooled, so a failing EndDoc is reported without AbortDoc.
    if (::EndDoc(p.dc) <= 0) FailPrint(device, ::GetLastError());
}

} // namespace winui
