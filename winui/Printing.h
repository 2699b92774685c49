// Printing a picture of a window: the printer chosen in the print setup dialog, the window's
// client area as a bitmap, and a one-page print job that carries it at its size on screen.
#pragma once

#include "winui/Common.h"

#include <functional>
#include <memory>
#include <string>

namespace winui {

// A printer as the print setup dialog leaves it: the device name (empty: the system's default
// printer) and its settings, the DEVMODE bytes (empty: the printer's own defaults).
struct PrinterChoice {
    std::string device;
    std::string devMode;
    friend bool operator==(const PrinterChoice&, const PrinterChoice&) = default;
};

// A 32-bit top-down bitmap in memory (a DIB section) with a DC selected into it.
class Bitmap {
public:
    Bitmap(int width, int height);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    HDC Dc() const { return dc_; }
    const BITMAPINFO& Info() const { return info_; }
    const void* Bits() const; // after GDI has finished drawing
    COLORREF At(int x, int y) const;

private:
    int width_, height_;
    BITMAPINFO info_{};
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};

// The client area of a window as it looks on screen: the window and every visible child window
// draw themselves into the bitmap (WM_PRINT), so windows that cover it, or its being hidden,
// change nothing. Frames and scroll bars of child windows come as the system draws them for
// WM_PRINT (Wine leaves them out); windows that paint only on WM_PAINT show their background.
std::unique_ptr<Bitmap> CaptureClient(HWND hwnd);

// The size in printer pixels of a picture of width x height screen pixels printed at its size on
// screen: width x printerPpiX / screenPpi by height x printerPpiY / screenPpi, each rounded to the
// nearest integer (halves up).
SIZE PrintedSize(int width, int height, int printerPpiX, int printerPpiY, int screenPpi);

// The printer's own settings, its DEVMODE bytes as a print dialog gives them back; empty when the
// printer cannot be asked.
std::string PrinterSettings(const std::string& device);
// How many copies the choice's settings ask the printer for: 1 when they name none.
int SettingsCopies(const PrinterChoice& printer);
// The choice with its settings asking for `copies` copies, not collated. Settings that hold no
// whole DEVMODE stay as they are.
PrinterChoice WithCopies(PrinterChoice printer, int copies);

// The message for a computer without a printer.
std::string NoPrinterText();

// A print job of any number of pages. The printer's settings are taken with one copy: the caller
// prints each copy itself. While the spooler works, its abort procedure runs `keepGoing`, which
// lets the program's windows answer and says whether to go on.
class PrintJob {
public:
    // Opens the printer (the system's default printer for an empty device name). Throws
    // core::Error when there is no printer or it cannot be opened.
    explicit PrintJob(const PrinterChoice& printer);
    // A job begun and not ended is aborted: the spooler drops it and nothing of it prints.
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    HDC Dc() const { return dc_; }
    const std::string& Device() const { return device_; }

    // Starts the job, named docName in the printer's queue. False when the user cancelled it
    // (printing to a file whose name was not given).
    bool Begin(const std::string& docName, std::function<bool()> keepGoing);
    // Each page between these two. EndPage gives false when keepGoing stopped the job (it is
    // aborted then). Both throw core::Error when the printer fails (the job aborted).
    void StartPage();
    bool EndPage();
    // Ends the job: the spooler prints it.
    void End();
    // Drops the job: nothing of it prints.
    void Abort();

private:
    static BOOL CALLBACK AbortProc(HDC dc, int error);
    [[noreturn]] void Fail(DWORD code);
    std::string device_;
    HDC dc_ = nullptr;
    bool begun_ = false;
    std::function<bool()> keepGoing_;
};

// Prints one page on the printer: the picture stretched to PrintedSize from the top-left corner
// of the printable area. docName names the job in the printer's queue.
// Throws core::Error when there is no such printer or the job fails.
void PrintPicture(const PrinterChoice& printer, const std::string& docName, const Bitmap& picture,
                  int screenPpi);

} // namespace winui
