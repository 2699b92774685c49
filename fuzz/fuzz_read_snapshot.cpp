// Any bytes as a list file: reading never fails but with core::Error, and whatever the reader left
// in the tree (also after an error) writes out and reads back to the very same bytes, whose text
// part is the tree's text.
#include "core/Error.h"
#include "core/ListFile.h"
#include "core/MemoryTree.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks NewItemPriority, out of range included; the rest is the list file.
    if (size == 0) return 0;
    const int32_t newItemPriority = static_cast<int8_t>(data[0]) % 12;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    core::MemoryTree tree;
    try {
        core::ReadSnapshot(tree, bytes, newItemPriority);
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
    core::MemoryTree again;
    core::ReadSnapshot(again, first, writePriority); // must not throw: the writer's own bytes
    if (core::WriteSnapshot(again, writePriority) != first) {
        std::fprintf(stderr, "a written list reads back differently\n");
        std::abort();
    }

    // The text part (what Copy all takes) is the writer's text of the same tree, and of any
    // bytes a part of their end.
    std::string text;
    core::WriteTreeText(tree, text);
    const std::string_view part = core::TextPart(bytes);
    if (core::TextPart(first) != text ||
        (!part.empty() && part != bytes.substr(bytes.size() - part.size()))) {
        std::fprintf(stderr, "the text part is not the list's text\n");
        std::abort();
    }
    return 0;
}
