// Any bytes as a list file (read as the program reads a file, its text from Windows-1252 or
// marked UTF-8) restored over a list that mostly matches them (the list they read to, then changed
// in one place picked by the input): the tree ends as a fresh read of the bytes leaves it, and the
// restore fails exactly when and as the fresh read does.
#include "core/Error.h"
#include "core/ListFile.h"
#include "core/ListFileEncoding.h"
#include "core/MemoryTree.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Every node: level, text, record, expanded, selected and cut mark.
std::string Describe(const core::ItemTree& t) {
    std::string out;
    int level = 0;
    for (core::Node n = t.First(); n;) {
        out += std::to_string(level) + ":" + t.Text(n);
        if (const core::TItemRec* r = t.Record(n))
            out += "/" + std::to_string(r->Category) + "," + std::to_string(r->Expanded) + "," +
                   std::to_string(r->Selected);
        out += t.Expanded(n) ? "+" : "";
        out += t.IsSelected(n) ? "*" : "";
        out += t.CutMark(n) ? "c" : "";
        out += "\n";
        if (core::Node c = t.FirstChild(n)) {
            n = c;
            ++level;
            continue;
        }
        while (n && !t.NextSibling(n)) {
            n = t.Parent(n);
            --level;
        }
        if (n) n = t.NextSibling(n);
    }
    return out;
}

std::string Read(core::ItemTree& t, std::string_view bytes, int32_t priority, bool restore) {
    try {
        if (restore)
            core::RestoreSnapshot(t, bytes, priority);
        else
            core::ReadSnapshot(t, bytes, priority);
    } catch (const core::Error& e) {
        return e.what();
    }
    return "";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks NewItemPriority (out of range included), the second the change; the
    // rest is the list file.
    if (size < 2) return 0;
    const int32_t priority = static_cast<int8_t>(data[0]) % 12;
    const unsigned change = data[1];
    const std::string snapshot = core::SnapshotOfListFile(
        std::string_view(reinterpret_cast<const char*>(data + 2), size - 2), core::Windows1252());
    const std::string_view bytes = snapshot;

    core::MemoryTree fresh;
    const std::string freshError = Read(fresh, bytes, priority, false);

    core::MemoryTree t;
    Read(t, bytes, priority, false);
    if (t.Count() > 0) {
        core::Node n = t.NodeAt(static_cast<int>(change / 8) % t.Count());
        switch (change % 8) {
        case 0:
            t.Remove(n);
            break;
        case 1:
            t.InsertBefore(n, "new");
            break;
        case 2:
            t.AddChild(n, "new");
            break;
        case 3:
            t.SetText(n, "changed");
            break;
        case 4:
            t.Move(n, t.First(), core::AttachMode::Insert);
            break;
        case 5:
            t.SetExpanded(n, !t.Expanded(n));
            break;
        case 6:
            t.SetCutMark(n, true);
            break;
        case 7:
            t.Select(n);
            break;
        }
    }
    const std::string error = Read(t, bytes, priority, true);
    if (error != freshError || Describe(t) != Describe(fresh)) {
        std::fprintf(stderr, "restored (%s):\n%s\nread afresh (%s):\n%s\n", error.c_str(),
                     Describe(t).c_str(), freshError.c_str(), Describe(fresh).c_str());
        std::abort();
    }
    if (t.UpdateDepth() != 0) std::abort();
    return 0;
}
