#include "core/ListFile.h"

#include "core/Error.h"

#include <vector>

namespace core {

namespace {

constexpr size_t kRecordSize = 8;

void PutInt32(std::string& out, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                     static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
    out.append(bytes, 4);
}

int32_t GetInt32(const char* p) {
    auto b = [p](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(p[i])); };
    return static_cast<int32_t>(b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24));
}

} // namespace

void WriteTreeText(const ItemTree& tree, std::string& out) {
    // Pre-order walk that keeps the level as it goes, so deep trees cost no walk to the root.
    int level = 0;
    for (Node n = tree.First(); n;) {
        out.append(static_cast<size_t>(level), '\t');
        out += tree.Text(n);
        out += "\r\n";
        if (Node child = tree.FirstChild(n)) {
            n = child;
            ++level;
            continue;
        }
        while (n && !tree.NextSibling(n)) {
            n = tree.Parent(n);
            --level;
        }
        if (n) n = tree.NextSibling(n);
    }
}

void ReadTreeText(ItemTree& tree, std::string_view text) {
    tree.Clear();
    UpdateGuard guard(tree);

    if (size_t zero = text.find('\0'); zero != std::string_view::npos) text = text.substr(0, zero);

    // path[k] is the ancestor at level k of the node made last, path.back() that node itself.
    std::vector<Node> path;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end;
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;

        size_t level = line.find_first_not_of("\t ");
        if (level == std::string_view::npos) level = line.size();
        std::string item(line.substr(level));

        if (path.empty()) {
            path.push_back(tree.AddChild(nullptr, item)); // the first line is top-level, always
            continue;
        }
        size_t prevLevel = path.size() - 1;
        if (level > prevLevel + 1) {
            // Report the level as the int the message shows; a line cannot be that long anyway.
            int shown = level > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(level);
            throw Error(Format("Invalid level (%d) for item \"%s\"", shown, item.c_str()));
        }
        path.resize(level); // keep the ancestors of the new node
        Node parent = level == 0 ? nullptr : path[level - 1];
        path.push_back(tree.AddChild(parent, item));
    }
}

void WriteSnapshot(const ItemTree& tree, int32_t newItemPriority, std::string& stream) {
    stream.clear();
    const int count = tree.Count();
    PutInt32(stream, count);
    // Walk in pre-order instead of looking up each index: the same order, one step per node.
    for (Node n = tree.First(); n; n = tree.Next(n)) {
        PutInt32(stream, CategoryOf(tree, n, newItemPriority));
        stream += static_cast<char>(tree.Expanded(n) ? 1 : 0);
        stream += static_cast<char>(tree.IsSelected(n) ? 1 : 0);
        stream.append(2, '\0');
    }
    WriteTreeText(tree, stream);
}

std::string WriteSnapshot(const ItemTree& tree, int32_t newItemPriority) {
    std::string stream;
    WriteSnapshot(tree, newItemPriority, stream);
    return stream;
}

void ReadSnapshot(ItemTree& tree, std::string_view data, int32_t newItemPriority) {
    tree.Clear();
    if (data.size() < 3) return; // an empty list
    // Only damaged data has exactly 3 bytes, a negative count or a record table past the end.
    if (data.size() < 4) throw Error(kDamagedListText);
    const int32_t count = GetInt32(data.data());
    const uint64_t textStart = 4 + kRecordSize * static_cast<uint64_t>(count < 0 ? 0 : count);
    if (count < 0 || textStart > data.size()) throw Error(kDamagedListText);

    ReadTreeText(tree, data.substr(static_cast<size_t>(textStart)));

    const int32_t fallback = ValidCategory(newItemPriority) ? newItemPriority : 2;
    UpdateGuard guard(tree);
    for (int32_t i = 0; i < count; ++i) {
        const char* p = data.data() + 4 + kRecordSize * static_cast<size_t>(i);
        auto rec = std::make_unique<TItemRec>();
        rec->Category = GetInt32(p);
        if (!ValidCategory(rec->Category)) rec->Category = fallback;
        rec->Expanded = static_cast<uint8_t>(p[4]);
        rec->Selected = static_cast<uint8_t>(p[5]);

        Node n = tree.NodeAt(i); // "Invalid index" when the text part has fewer lines
        const uint8_t expanded = rec->Expanded;
        const uint8_t selected = rec->Selected;
        tree.SetRecord(n, std::move(rec));
        if (expanded == 1 && !tree.Expanded(n))
            tree.SetExpanded(n, true);
        else if (expanded == 0 && tree.Expanded(n))
            tree.SetExpanded(n, false);
        if (selected == 1)
            tree.Select(n);
        else if (selected == 0 && tree.IsSelected(n))
            tree.Select(nullptr);
    }
}

} // namespace core
