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
    const std::string_view text = snapshot.substr(textStart);
    std::string out;
    if (IsAscii(text)) {
        out = snapshot;
        PutMark(out, textStart, kNoMark);
        return out;
    }
    const std::string utf8 = ValidUtf8(text);
    std::string encoded;
    if (EncodeCodePage(utf8, codePage, encoded)) {
        out.reserve(textStart + encoded.size());
        out.assign(snapshot.substr(0, textStart));
        PutMark(out, textStart, kNoMark);
        return out += encoded;
    }
    if (!HasRecords(textStart)) return std::string(snapshot);
    out.reserve(textStart + utf8.size());
    out.assign(snapshot.substr(0, textStart));
    PutMark(out, textStart, kUtf8Mark);
    return out += utf8;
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
        const std::string decoded = DecodeCodePage(text, codePage);
        out.reserve(textStart + decoded.size());
        out.assign(fileBytes.substr(0, textStart));
        out += decoded;
    }
    if (marked) PutMark(out, textStart, kNoMark);
    return out;
}

} // namespace core
