// Any bytes as imported text: telling its encoding stays within the bytes, reading never fails
// but with core::Error, and the tree it leaves writes out as text that reads back to the same tree.
#include "core/Error.h"
#include "core/ListFile.h"
#include "core/MemoryTree.h"
#include "core/TextEncoding.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Telling the encoding reads within the bytes and names a mark that is there.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const core::DetectedEncoding detected = core::DetectTextEncoding(bytes);
    if (detected.byteOrderMark > size || (detected.encoding == core::TextEncoding::Utf8 &&
                                          !detected.byteOrderMark && !core::IsValidUtf8(bytes)))
        std::abort();

    core::MemoryTree tree;
    try {
        core::ReadTreeText(tree, std::string_view(reinterpret_cast<const char*>(data), size));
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
    return 0;
}
