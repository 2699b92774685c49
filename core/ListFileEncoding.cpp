#include "core/ListFileEncoding.h"

#include "core/Utf8.h"

#include <cstdint>

namespace core {

namespace {

// Where the text part begins, or npos when the record table does not fit the data.
size_t TextStart(std::string_view data) {
    if (data.size() < 4) return std::string_view::npos;
    uint32_t count = 0;
    for (int i = 3; i >= 0; --i)
        count = (count << 8) | static_cast<unsigned char>(data[static_cast<size_t>(i)]);
    if (count > 0x7FFFFFFF || count > (data.size() - 4) / 8) return std::string_view::npos;
    return 4 + 8 * static_cast<size_t>(count);
}

bool HasRecords(size_t textStart) {
    return textStart > 4;
}

bool Marked(std::string_view data, size_t textStart) {
    return HasRecords(textStart) && data[kUtf8MarkOffset] == kUtf8Mark[0] &&
           data[kUtf8MarkOffset + 1] == kUtf8Mark[1];
}

constexpr char kNoMark[2] = {0, 0};

// Sets record 0's reserved bytes of list data to `mark` (two bytes), when there is a record 0.
void PutMark(std::string& data, size_t textStart, const char* mark) {
    if (!HasRecords(textStart)) return;
    data[kUtf8MarkOffset] = mark[0];
    data[kUtf8MarkOffset + 1] = mark[1];
}

} // namespace

std::string ListFileBytes(std::string_view snapshot, const CodePage& codePage) {
    const size_t textStart = TextStart(snapshot);
    if (textStart == std::string_view::npos) return std::string(snapshot);
    std::string_view text = snapshot.substr(textStart);
    std::string out;
    if (IsAscii(text)) {
        out = snapshot;
        PutMark(out, textStart, kNoMark);
        return out;
    }
    std::string mended;
    if (!IsValidUtf8(text)) text = mended = ValidUtf8(text);
    // One string for the result: the records, then the text in the code page or, when it does
    // not fit, in UTF-8.
    out.reserve(textStart + text.size());
    out.assign(snapshot.substr(0, textStart));
    PutMark(out, textStart, kNoMark);
    if (AppendEncoded(text, codePage, out)) return out;
    if (!HasRecords(textStart)) return std::string(snapshot);
    out.resize(textStart);
    PutMark(out, textStart, kUtf8Mark);
    return out += text;
}

std::string SnapshotOfListFile(std::string_view fileBytes, const CodePage& codePage) {
    const size_t textStart = TextStart(fileBytes);
    if (textStart == std::string_view::npos) return std::string(fileBytes);
    const std::string_view text = fileBytes.substr(textStart);
    const bool marked = Marked(fileBytes, textStart);
    std::string out;
    if (IsAscii(text) || (marked && IsValidUtf8(text))) {
        out = fileBytes;
    } else {
        out.reserve(textStart + text.size() + text.size() / 4);
        out.assign(fileBytes.substr(0, textStart));
        AppendDecoded(text, codePage, out);
    }
    if (marked) PutMark(out, textStart, kNoMark);
    return out;
}

} // namespace core
