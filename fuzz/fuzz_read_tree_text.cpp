// Any bytes as imported text: reading never fails but with core::Error, and the tree it leaves
// writes out as text that reads back to the same tree.
#include "core/Error.h"
#include "core/ListFile.h"
#include "core/MemoryTree.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
