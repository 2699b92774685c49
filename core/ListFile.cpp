#include "core/ListFile.h"

#include "core/Error.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace core {

namespace {

constexpr size_t kRecordSize = 8;

void PutInt32At(std::string& out, size_t at, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (size_t k = 0; k < 4; ++k)
        out[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
}

int32_t GetInt32(const char* p) {
    auto b = [p](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(p[i])); };
    return static_cast<int32_t>(b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24));
}

// Calls fn(text, level) for each line of a text part: its text after the leading tabs and spaces,
// and their number. The text ends at its end or its first zero byte; a line ends at CR LF, a lone
// CR or a lone LF.
template <class Fn> void ForEachLine(std::string_view text, Fn fn) {
    if (size_t zero = text.find('\0'); zero != std::string_view::npos) text = text.substr(0, zero);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        std::string_view line = text.substr(pos, end - pos);
        pos = end;
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;

        size_t level = 0;
        while (level < line.size() && (line[level] == '\t' || line[level] == ' '))
            ++level;
        fn(line.substr(level), level);
    }
}

std::string LevelError(size_t level, const std::string& item) {
    // Report the level as the int the message shows; a line cannot be that long anyway.
    int shown = level > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(level);
    return Format("Invalid level (%d) for item \"%s\"", shown, item.c_str());
}

// Calls visit(node, level) for every node in pre-order, keeping the level as it goes, so deep
// trees cost no walk to the root.
template <class Fn> void ForEachNode(const ItemTree& tree, Fn visit) {
    int level = 0;
    for (Node n = tree.First(); n;) {
        visit(n, level);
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

} // namespace

void WriteTreeText(const ItemTree& tree, std::string& out) {
    ForEachNode(tree, [&](Node n, int level) {
        out.append(static_cast<size_t>(level), '\t');
        tree.AppendText(n, out);
        out += "\r\n";
    });
}

void ReadTreeText(ItemTree& tree, std::string_view text) {
    tree.Clear();
    UpdateGuard guard(tree);

    // path[k] is the ancestor at level k of the node made last, path.back() that node itself.
    std::vector<Node> path;
    ForEachLine(text, [&](std::string_view line, size_t level) {
        std::string item(line);
        if (path.empty()) {
            path.push_back(tree.AddChild(nullptr, item)); // the first line is top-level, always
            return;
        }
        size_t prevLevel = path.size() - 1;
        if (level > prevLevel + 1) throw Error(LevelError(level, item));
        path.resize(level); // keep the ancestors of the new node
        Node parent = level == 0 ? nullptr : path[level - 1];
        path.push_back(tree.AddChild(parent, item));
    });
}

void WriteSnapshot(const ItemTree& tree, int32_t newItemPriority, std::string& stream) {
    // One pre-order walk (one step per node, the level kept as it goes): record i goes into the
    // table at the front, line i onto the end.
    const int count = tree.Count();
    stream.assign(4 + kRecordSize * static_cast<size_t>(count), '\0');
    PutInt32At(stream, 0, count);
    const Node selected = tree.Selected();
    int i = 0;
    ForEachNode(tree, [&](Node n, int level) {
        if (i < count) {
            const size_t at = 4 + kRecordSize * static_cast<size_t>(i);
            PutInt32At(stream, at, CategoryOf(tree, n, newItemPriority));
            stream[at + 4] = static_cast<char>(tree.Expanded(n) ? 1 : 0);
            stream[at + 5] = static_cast<char>(n == selected ? 1 : 0);
        }
        ++i;
        stream.append(static_cast<size_t>(level), '\t');
        tree.AppendText(n, stream);
        stream += "\r\n";
    });
}

std::string WriteSnapshot(const ItemTree& tree, int32_t newItemPriority) {
    std::string stream;
    WriteSnapshot(tree, newItemPriority, stream);
    return stream;
}

std::string_view TextPart(std::string_view snapshot) {
    if (snapshot.size() < 4) return {};
    const int32_t count = GetInt32(snapshot.data());
    const uint64_t textStart = 4 + kRecordSize * static_cast<uint64_t>(count < 0 ? 0 : count);
    if (count < 0 || textStart > snapshot.size()) return {};
    return snapshot.substr(static_cast<size_t>(textStart));
}

namespace {

// The record table of a snapshot: its count and bytes, or nullopt when the data is damaged.
struct RecordTable {
    int32_t count = 0;
    std::string_view records; // count records of kRecordSize bytes
    std::string_view text;    // the text part
};

// Fewer than 3 bytes are an empty list (count 0); other damage throws.
RecordTable ReadRecordTable(std::string_view data) {
    if (data.size() < 3) return {}; // an empty list
    // Only damaged data has exactly 3 bytes, a negative count or a record table past the end.
    if (data.size() < 4) throw Error(kDamagedListText);
    const int32_t count = GetInt32(data.data());
    const uint64_t textStart = 4 + kRecordSize * static_cast<uint64_t>(count < 0 ? 0 : count);
    if (count < 0 || textStart > data.size()) throw Error(kDamagedListText);
    return {count, data.substr(4, static_cast<size_t>(textStart) - 4),
            data.substr(static_cast<size_t>(textStart))};
}

// Record i as ReadSnapshot attaches it.
TItemRec RecordAt(const RecordTable& table, int32_t i, int32_t newItemPriority) {
    const char* p = table.records.data() + kRecordSize * static_cast<size_t>(i);
    TItemRec rec;
    rec.Category = GetInt32(p);
    if (!ValidCategory(rec.Category))
        rec.Category = ValidCategory(newItemPriority) ? newItemPriority : 2;
    rec.Expanded = static_cast<uint8_t>(p[4]);
    rec.Selected = static_cast<uint8_t>(p[5]);
    return rec;
}

} // namespace

void ReadSnapshot(ItemTree& tree, std::string_view data, int32_t newItemPriority) {
    // One update for the whole read: a screen learns of the list once, with its states in place.
    UpdateGuard guard(tree);
    tree.Clear();
    const RecordTable table = ReadRecordTable(data);
    if (data.size() < 3) return;

    ReadTreeText(tree, table.text);

    for (int32_t i = 0; i < table.count; ++i) {
        auto rec = std::make_unique<TItemRec>(RecordAt(table, i, newItemPriority));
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

namespace {

// One line of a snapshot's text part as ReadTreeText makes it into a node.
struct Line {
    std::string_view text;
    int level;
};

// The lines of a snapshot, each with the level of its node; false when ReadSnapshot would fail on
// the data (a level jump, fewer lines than records, damage).
bool ReadLines(std::string_view data, RecordTable& table, std::vector<Line>& lines) {
    try {
        table = ReadRecordTable(data);
    } catch (const Error&) {
        return false;
    }
    lines.reserve(static_cast<size_t>(table.count) + 1);
    bool ok = true;
    ForEachLine(table.text, [&](std::string_view text, size_t level) {
        if (lines.empty()) level = 0; // the first line is top-level, always
        if (!ok || level > static_cast<size_t>(lines.empty() ? 0 : lines.back().level + 1)) {
            ok = false;
            return;
        }
        lines.push_back({text, static_cast<int>(level)});
    });
    return ok && lines.size() >= static_cast<size_t>(table.count);
}

} // namespace

void RestoreSnapshot(ItemTree& tree, std::string_view data, int32_t newItemPriority) {
    RecordTable table;
    std::vector<Line> lines;
    if (tree.Count() == 0 || data.size() < 3 || !ReadLines(data, table, lines)) {
        ReadSnapshot(tree, data, newItemPriority); // nothing to keep, or an error to report
        return;
    }

    // The list as it stands, in pre-order with levels.
    struct Old {
        Node node;
        int level;
    };
    std::vector<Old> old;
    old.reserve(static_cast<size_t>(tree.Count()));
    int level = 0;
    for (Node n = tree.First(); n;) {
        old.push_back({n, level});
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

    // What both lists begin and end with stays: the nodes in between are replaced.
    const size_t oldCount = old.size(), newCount = lines.size();
    auto same = [&](size_t o, size_t n) {
        return old[o].level == lines[n].level && tree.TextEquals(old[o].node, lines[n].text);
    };
    size_t prefix = 0;
    while (prefix < std::min(oldCount, newCount) && same(prefix, prefix))
        ++prefix;
    size_t suffix = 0;
    while (suffix < std::min(oldCount, newCount) - prefix &&
           same(oldCount - 1 - suffix, newCount - 1 - suffix))
        ++suffix;
    const size_t oldEnd = oldCount - suffix, newEnd = newCount - suffix; // middles end here

    std::vector<Node> nodes; // the restored list in pre-order
    nodes.reserve(newCount);
    bool sameShape = oldEnd - prefix == newEnd - prefix;
    for (size_t i = prefix; sameShape && i < oldEnd; ++i)
        sameShape = old[i].level == lines[i].level;

    UpdateGuard guard(tree);
    if (sameShape) {
        // Only texts differ: the nodes stay.
        for (const Old& o : old)
            nodes.push_back(o.node);
        for (size_t i = prefix; i < oldEnd; ++i)
            tree.SetText(nodes[i], std::string(lines[i].text));
    } else {
        // A node of the kept end stays under its parent only when no replaced node is of its
        // parent's level; otherwise the kept end begins after that node's subtree.
        int maxLevel = 0;
        for (const Line& l : lines)
            maxLevel = std::max(maxLevel, l.level);
        for (const Old& o : old)
            maxLevel = std::max(maxLevel, o.level);
        std::vector<char> replacedLevel(static_cast<size_t>(maxLevel) + 1, 0);
        for (size_t i = prefix; i < oldEnd; ++i)
            replacedLevel[static_cast<size_t>(old[i].level)] = 1;
        for (size_t i = prefix; i < newEnd; ++i)
            replacedLevel[static_cast<size_t>(lines[i].level)] = 1;
        size_t keptFrom = 0; // the kept end begins this many nodes into the common end
        for (bool again = true; again;) {
            again = false;
            int top = 0;
            for (size_t k = keptFrom; k < suffix; ++k) {
                const int l = old[oldEnd + k].level;
                if (k != keptFrom && l > top) continue; // its parent is a kept node
                top = l;
                if (l == 0 || !replacedLevel[static_cast<size_t>(l - 1)]) continue;
                // Its parent would change: the kept end begins after its subtree.
                size_t end = k + 1;
                while (end < suffix && old[oldEnd + end].level > l)
                    ++end;
                for (size_t j = keptFrom; j < end; ++j)
                    replacedLevel[static_cast<size_t>(old[oldEnd + j].level)] = 1;
                keptFrom = end;
                again = true;
                break;
            }
        }
        const size_t oldMid = oldEnd + keptFrom - prefix, newMid = newEnd + keptFrom - prefix;
        if (2 * (oldMid + newMid) > std::max(oldCount, newCount)) {
            // Most of the list differs: read it afresh.
            ReadSnapshot(tree, data, newItemPriority);
            return;
        }
        const size_t keptOld = oldEnd + keptFrom, keptNew = newEnd + keptFrom;

        // The replaced nodes go: each subtree that begins among them, whole.
        int minLevel = std::numeric_limits<int>::max();
        for (size_t i = prefix; i < keptOld; ++i) {
            if (old[i].level <= minLevel) tree.Remove(old[i].node);
            minLevel = std::min(minLevel, old[i].level);
        }
        // The new ones go in before the first kept node of their level (which then is their
        // sibling), or last under their parent.
        std::vector<Node> keptAtLevel(static_cast<size_t>(maxLevel) + 1, nullptr);
        minLevel = std::numeric_limits<int>::max();
        for (size_t i = keptOld; i < oldCount; ++i) {
            const int l = old[i].level;
            if (l < minLevel && !keptAtLevel[static_cast<size_t>(l)])
                keptAtLevel[static_cast<size_t>(l)] = old[i].node;
            minLevel = std::min(minLevel, l);
        }
        std::vector<Node> path; // path[k]: the last node at level k so far
        if (prefix > 0) {
            path.resize(static_cast<size_t>(old[prefix - 1].level) + 1);
            Node n = old[prefix - 1].node;
            for (size_t k = path.size(); k-- > 0; n = tree.Parent(n))
                path[k] = n;
        }
        for (size_t i = 0; i < prefix; ++i)
            nodes.push_back(old[i].node);
        for (size_t i = prefix; i < keptNew; ++i) {
            const auto l = static_cast<size_t>(lines[i].level);
            path.resize(l);
            const std::string text(lines[i].text);
            Node n = keptAtLevel[l] ? tree.InsertBefore(keptAtLevel[l], text)
                                    : tree.AddChild(l ? path[l - 1] : nullptr, text);
            path.push_back(n);
            nodes.push_back(n);
        }
        for (size_t i = keptOld; i < oldCount; ++i)
            nodes.push_back(old[i].node);
    }

    // The records, states and selection that ReadSnapshot leaves: a node is expanded when it has
    // children and its record says so or it is an ancestor of a node whose record selects it;
    // the last node whose record selects it is the selected one; nothing carries a cut mark.
    std::vector<char> opened(newCount, 0);
    int selected = -1;
    std::vector<size_t> path; // the ancestors of line i, then line i itself
    for (size_t i = 0; i < std::min(newCount, static_cast<size_t>(table.count)); ++i) {
        path.resize(static_cast<size_t>(lines[i].level));
        path.push_back(i);
        if (RecordAt(table, static_cast<int32_t>(i), newItemPriority).Selected != 1) continue;
        selected = static_cast<int>(i);
        for (size_t k = path.size() - 1; k-- > 0 && !opened[path[k]];)
            opened[path[k]] = 1; // (an opened one's ancestors are open already)
    }
    for (size_t i = 0; i < newCount; ++i) {
        Node n = nodes[i];
        bool expand = opened[i] != 0;
        if (i < static_cast<size_t>(table.count)) {
            const TItemRec rec = RecordAt(table, static_cast<int32_t>(i), newItemPriority);
            expand = expand || rec.Expanded == 1;
            if (TItemRec* r = tree.Record(n))
                *r = rec;
            else
                tree.SetRecord(n, std::make_unique<TItemRec>(rec));
        } else if (tree.Record(n)) {
            tree.SetRecord(n, nullptr);
        }
        if (tree.CutMark(n)) tree.SetCutMark(n, false);
        const bool hasChildren = i + 1 < newCount && lines[i + 1].level == lines[i].level + 1;
        if (tree.Expanded(n) != (expand && hasChildren)) tree.SetExpanded(n, expand && hasChildren);
    }
    tree.Select(selected >= 0 ? nodes[static_cast<size_t>(selected)] : nullptr);
    tree.ViewAsRebuilt();
}

} // namespace core
