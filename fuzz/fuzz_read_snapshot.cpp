// Any bytes as a list file, read as the program reads a file (its text from Windows-1252, or UTF-8
// when marked): the snapshot holds well-formed UTF-8 and, for a file without the mark, gives the
// file's very bytes back when saved; reading never fails but with core::Error; and whatever the
// reader left in the tree (also after an error) saves and reads back to the very same snapshot,
// whose text part is the tree's text.
#include "core/Error.h"
#include "core/ListFile.h"
#include "core/ListFileEncoding.h"
#include "core/MemoryTree.h"
#include "core/Utf8.h"

#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <string_view>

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

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks NewItemPriority, out of range included; the rest is the list file.
    if (size == 0) return 0;
    const int32_t newItemPriority = static_cast<int8_t>(data[0]) % 12;
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
    const core::CodePage& page = core::Windows1252();

    const std::string snapshot = core::SnapshotOfListFile(file, page);
    const size_t start = TextStart(file);
    if (start == std::string_view::npos) {
        if (snapshot != file) Fail("damaged data is not left for the reader to report");
    } else {
        if (!core::IsValidUtf8(std::string_view(snapshot).substr(start)))
            Fail("the snapshot of a list file holds text that is not UTF-8");
        // A file not written in marked UTF-8 saves back byte for byte (record 0's reserved bytes
        // zero, as the writer always wrote them).
        const bool utf8 = start > 4 && file.substr(core::kUtf8MarkOffset, 2) == "U8" &&
                          core::IsValidUtf8(file.substr(start));
        std::string expected(file);
        if (start > 4) expected[core::kUtf8MarkOffset] = expected[core::kUtf8MarkOffset + 1] = 0;
        if (!utf8 && core::ListFileBytes(snapshot, page) != expected)
            Fail("a list file written before does not save back to its bytes");
    }

    core::MemoryTree tree;
    try {
        core::ReadSnapshot(tree, snapshot, newItemPriority);
    } catch (const core::Error&) {
    }
    for (core::Node n = tree.First(); n; n = tree.Next(n)) {
        if (const core::TItemRec* rec = tree.Record(n);
            rec && !core::ValidCategory(rec->Category)) {
            std::fprintf(stderr, "category %d read into the tree\n", rec->Category);
            std::abort();
        }
    }
    if (tree.UpdateDepth() != 0) std::abort();

    const int32_t writePriority = core::ValidCategory(newItemPriority) ? newItemPriority : 2;
    const std::string first = core::WriteSnapshot(tree, writePriority);
    const std::string saved = core::ListFileBytes(first, page);
    if (core::SnapshotOfListFile(saved, page) != first) Fail("a saved list reads back otherwise");
    core::MemoryTree again;
    core::ReadSnapshot(again, first, writePriority); // must not throw: the writer's own bytes
    if (core::WriteSnapshot(again, writePriority) != first)
        Fail("a written list reads back differently");

    // The text part (what Copy all takes) is the writer's text of the same tree, and of any
    // bytes a part of their end.
    std::string treeText;
    core::WriteTreeText(tree, treeText);
    const std::string_view part = core::TextPart(file);
    if (core::TextPart(first) != treeText ||
        (!part.empty() && part != file.substr(file.size() - part.size())))
        Fail("the text part is not the list's text");
    return 0;
}
