// Any bytes as an imported text file, read as the program reads one (Windows-1252 as the code
// page): telling its encoding stays within the bytes, the text comes out well-formed UTF-8, a file
// refused as no text is told apart the same way each time, reading never fails but with
// core::Error, and the tree it leaves writes out as text that reads back to the same tree and
// exports to bytes that import as that text.
#include "core/Error.h"
#include "core/ListFile.h"
#include "core/MemoryTree.h"
#include "core/TextEncoding.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const core::CodePage& page = core::Windows1252();
    const core::DetectedEncoding detected = core::DetectTextEncoding(bytes);
    if (detected.byteOrderMark > size || (detected.encoding == core::TextEncoding::Utf8 &&
                                          !detected.byteOrderMark && !core::IsValidUtf8(bytes)))
        std::abort();
    if (core::IsTextFile(bytes) != (detected.encoding != core::TextEncoding::NotText)) std::abort();
    const std::string text = core::TextOfFileBytes(bytes, page);
    if (!core::IsValidUtf8(text)) {
        std::fprintf(stderr, "imported text is not UTF-8\n");
        std::abort();
    }

    core::MemoryTree tree;
    try {
        core::ReadTreeText(tree, text);
    } catch (const core::Error&) {
    }
    if (tree.UpdateDepth() != 0) std::abort();

    std::string first;
    core::WriteTreeText(tree, first);
    core::MemoryTree again;
    core::ReadTreeText(again, first); // must not throw: the writer's own text
    std::string second;
    core::WriteTreeText(again, second);
    if (second != first || again.Count() != tree.Count()) {
        std::fprintf(stderr, "written text reads back differently\n");
        std::abort();
    }
    if (core::TextOfFileBytes(core::TextFileBytes(first, page), page) != first) {
        std::fprintf(stderr, "an export imports as other text\n");
        std::abort();
    }
    return 0;
}
