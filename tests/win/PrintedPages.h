// Reading back what the tests' PDF printer printed: the printer's name and folder, paths of the
// Unix side, starting Unix programs (pdftoppm, pdftotext), and PDF pages as text and pixels.
#pragma once

#include "ListWindowFixture.h"

#include <windows.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

namespace tyvo_test {

// An environment variable, or empty.
inline std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A path of the Unix side as Wine's Z: drive shows it.
inline std::string FromUnix(const std::string& unixPath) {
    std::string p = "Z:" + unixPath;
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

// Starts a program of the Unix side (Wine starts those too, but gives no handle to wait on: its
// results are waited for on disk). False when it could not be started.
inline bool StartUnix(const std::string& commandLine) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring cmd = winui::ToUtf16(commandLine);
    if (!::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                          &pi))
        return false;
    if (pi.hThread) ::CloseHandle(pi.hThread);
    if (pi.hProcess) ::CloseHandle(pi.hProcess);
    return true;
}

// The number of pages of a PDF as its page tree counts them; 0 until the file is whole (its end
// marker written).
inline int PdfPages(const std::string& path) {
    const std::string pdf = ReadBytes(path);
    const size_t end = pdf.rfind("%%EOF");
    if (end == std::string::npos || end + 8 < pdf.size()) return 0;
    const size_t pages = pdf.find("/Type /Pages");
    const size_t count = pdf.find("/Count ", pages == std::string::npos ? 0 : pages);
    return count == std::string::npos ? 0 : std::atoi(pdf.c_str() + count + 7);
}

// A page rendered to a binary PPM file.
struct Page {
    int width = 0, height = 0;
    std::string rgb; // 3 bytes a pixel, row by row
    COLORREF At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
        const size_t i = 3 * (static_cast<size_t>(y) * width + x);
        return RGB(static_cast<unsigned char>(rgb[i]), static_cast<unsigned char>(rgb[i + 1]),
                   static_cast<unsigned char>(rgb[i + 2]));
    }
};

inline std::optional<Page> ReadPpm(const std::string& path) {
    std::istringstream in(ReadBytes(path));
    std::string magic;
    int max = 0;
    Page page;
    in >> magic >> page.width >> page.height >> max;
    if (magic != "P6" || max != 255 || page.width <= 0 || page.height <= 0) return std::nullopt;
    in.get();
    page.rgb.resize(3 * static_cast<size_t>(page.width) * page.height);
    in.read(page.rgb.data(), static_cast<std::streamsize>(page.rgb.size()));
    if (in.gcount() != static_cast<std::streamsize>(page.rgb.size())) return std::nullopt;
    return page;
}

inline bool Near(COLORREF a, COLORREF b) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(GetRValue(a), GetRValue(b)) <= 8 && d(GetGValue(a), GetGValue(b)) <= 8 &&
           d(GetBValue(a), GetBValue(b)) <= 8;
}

// The PDF the printer made of a job whose name holds `token` (a Unix path), once it is whole;
// empty when none came within the time.
inline std::string WaitForPdf(const std::string& pdfDir, const std::string& token,
                              DWORD timeoutMs = 60000) {
    std::string pdf;
    auto whole = [&] {
        WIN32_FIND_DATAW fd;
        HANDLE h = ::FindFirstFileW(
            winui::ToUtf16(FromUnix(pdfDir) + "\\*" + token + "*.pdf").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return false;
        ::FindClose(h);
        pdf = pdfDir + "/" + winui::ToUtf8(fd.cFileName);
        return PdfPages(FromUnix(pdf)) > 0;
    };
    return PumpUntil(whole, timeoutMs) ? pdf : std::string();
}

// Whether the printer made any PDF of a job whose name holds `token`.
inline bool AnyPdf(const std::string& pdfDir, const std::string& token) {
    WIN32_FIND_DATAW fd;
    HANDLE h =
        ::FindFirstFileW(winui::ToUtf16(FromUnix(pdfDir) + "\\*" + token + "*.pdf").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::FindClose(h);
    return true;
}

// The text of a PDF as `pdftotext -layout` lays it out (pages end with a form feed); nullopt
// when it could not be read.
inline std::optional<std::string> PdfText(const std::string& pdf) {
    const std::string out = pdf + ".txt";
    // Written under another name and then renamed: the text is read only when it is whole.
    if (!StartUnix("/bin/sh -c \"/usr/bin/pdftotext -layout '" + pdf + "' '" + out +
                   ".part' && mv '" + out + ".part' '" + out + "'\""))
        return std::nullopt;
    if (!PumpUntil([&] { return winui::FileExists(FromUnix(out)); }, 60000)) return std::nullopt;
    std::string text = ReadBytes(FromUnix(out));
    winui::RemoveFile(FromUnix(out));
    return text;
}

// One page of a PDF rendered at `dpi`.
inline std::optional<Page> RenderPdfPage(const std::string& pdf, int page, int dpi) {
    const std::string base = pdf + ".p" + std::to_string(page);
    const std::string p = std::to_string(page);
    if (!StartUnix("/usr/bin/pdftoppm -r " + std::to_string(dpi) + " -f " + p + " -l " + p +
                   " -singlefile \"" + pdf + "\" \"" + base + "\""))
        return std::nullopt;
    std::optional<Page> rendered;
    PumpUntil([&] { return (rendered = ReadPpm(FromUnix(base + ".ppm"))).has_value(); }, 60000);
    winui::RemoveFile(FromUnix(base + ".ppm"));
    return rendered;
}

} // namespace tyvo_test
