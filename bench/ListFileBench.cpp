// Reading and writing large lists in the in-memory tree, against a plain copy of the same bytes.
#include "core/Find.h"
#include "core/ListFile.h"
#include "core/ListFileEncoding.h"
#include "core/Merge.h"
#include "core/MemoryTree.h"
#include "core/Recovery.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <random>

namespace {

// The letters the items' texts are made of (UTF-8), apart from the first, a capital.
enum class Script {
    Ascii,    // a to z
    Accented, // a to z and 18 accented letters of Polish, French and German
    Japanese, // kana and kanji
};

const std::vector<std::string>& Letters(Script script) {
    static const std::vector<std::string> ascii = [] {
        std::vector<std::string> v;
        for (char c = 'a'; c <= 'z'; ++c)
            v.emplace_back(1, c);
        return v;
    }();
    static const std::vector<std::string> accented = [] {
        std::vector<std::string> v = ascii;
        for (const char* s : {"\u0105", "\u0107", "\u0119", "\u0142", "\u0144", "\u00f3", "\u015b",
                              "\u017a", "\u017c", "\u00e9", "\u00e8", "\u00e0", "\u00e7", "\u00fc",
                              "\u00f6", "\u00e4", "\u00df", "\u00ea"})
            v.emplace_back(s);
        return v;
    }();
    static const std::vector<std::string> japanese = {
        "\u3042", "\u3044", "\u3046", "\u3048", "\u304a", "\u304b", "\u304d", "\u304f",
        "\u3053", "\u3055", "\u3057", "\u3059", "\u305f", "\u3061", "\u306e", "\u306b",
        "\u65e5", "\u672c", "\u8a9e", "\u8cb7", "\u7269", "\u4ed5", "\u4e8b", "\u96fb",
        "\u8a71", "\u9280", "\u884c", "\u30ab", "\u30bf", "\u30ca", "\u30ea", "\u30fc"};
    return script == Script::Ascii ? ascii : script == Script::Accented ? accented : japanese;
}

// Each benchmark runs on 10,000 and on 100,000 items: equal items per second show linear time.
// A list such as a heavy user keeps: levels 0 to 4, texts of 5 to 60 characters, all nine
// categories, some items expanded, one selected. Always the same list (fixed seed).
std::string MakeList(int items, Script script = Script::Ascii) {
    std::mt19937 rng(20240607);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const std::vector<std::string>& letters = Letters(script);
    core::MemoryTree tree;
    std::vector<core::Node> path; // the last node at each level
    for (int i = 0; i < items; ++i) {
        int level = path.empty() ? 0 : pick(0, std::min<int>(static_cast<int>(path.size()), 4));
        std::string text(1, static_cast<char>(pick('A', 'Z')));
        for (int k = pick(5, 60); k > 1; --k)
            text += letters[static_cast<size_t>(pick(0, static_cast<int>(letters.size()) - 1))];
        path.resize(static_cast<size_t>(level));
        core::Node n = tree.AddChild(level ? path.back() : nullptr, text);
        path.push_back(n);
        auto rec = std::make_unique<core::TItemRec>();
        rec->Category = pick(1, 9);
        tree.SetRecord(n, std::move(rec));
    }
    for (core::Node n = tree.First(); n; n = tree.Next(n))
        if (pick(0, 2) == 0) tree.SetExpanded(n, true);
    tree.Select(tree.NodeAt(items / 2));
    return core::WriteSnapshot(tree, 2);
}

const std::string& LargeList(int items, Script script = Script::Ascii) {
    static std::map<std::pair<int, Script>, std::string> lists;
    auto it = lists.find({items, script});
    if (it == lists.end())
        it = lists.emplace(std::pair{items, script}, MakeList(items, script)).first;
    return it->second;
}

void Report(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    state.SetItemsProcessed(state.iterations() * items);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(LargeList(items).size()));
}

// The floor: copying the bytes of the list once.
void BM_CopyBytes(benchmark::State& state) {
    const std::string& bytes = LargeList(static_cast<int>(state.range(0)));
    std::string copy(bytes.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    Report(state);
}
BENCHMARK(BM_CopyBytes)->Arg(10000)->Arg(100000);

void BM_WriteSnapshot(benchmark::State& state) {
    core::MemoryTree tree;
    core::ReadSnapshot(tree, LargeList(static_cast<int>(state.range(0))), 2);
    std::string stream;
    for (auto _ : state) {
        core::WriteSnapshot(tree, 2, stream);
        benchmark::DoNotOptimize(stream.data());
    }
    Report(state);
}
BENCHMARK(BM_WriteSnapshot)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Includes ClearItems of the previous list, as Undo and Open do.
void BM_ReadSnapshot(benchmark::State& state) {
    core::MemoryTree tree;
    for (auto _ : state) {
        core::ClearItems(tree);
        core::ReadSnapshot(tree, LargeList(static_cast<int>(state.range(0))), 2);
        benchmark::DoNotOptimize(tree.Count());
    }
    Report(state);
}
BENCHMARK(BM_ReadSnapshot)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// What the recovery copy costs before the disk: the list's bytes, and whether they differ from
// the saved list's in more than the view's states.
void BM_RecoveryCopyBytes(benchmark::State& state) {
    core::MemoryTree tree;
    core::ReadSnapshot(tree, LargeList(static_cast<int>(state.range(0))), 2);
    const size_t saved = std::hash<std::string>{}(core::ItemsOnly(LargeList(1000)));
    for (auto _ : state) {
        std::string list = core::WriteSnapshot(tree, 2);
        bool differs = std::hash<std::string>{}(core::ItemsOnly(list)) != saved;
        benchmark::DoNotOptimize(differs);
    }
    Report(state);
}
BENCHMARK(BM_RecoveryCopyBytes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Undo and Redo of one new item: restoring a snapshot that differs from the list in one node.
void BM_RestoreOneItemChange(benchmark::State& state) {
    const std::string& list = LargeList(static_cast<int>(state.range(0)));
    core::MemoryTree tree;
    core::ReadSnapshot(tree, list, 2);
    tree.InsertBefore(tree.NodeAt(tree.Count() - 10), "New Item");
    const std::string changed = core::WriteSnapshot(tree, 2);
    bool back = true;
    for (auto _ : state) {
        core::RestoreSnapshot(tree, back ? list : changed, 2);
        back = !back;
        benchmark::DoNotOptimize(tree.Count());
    }
    Report(state);
}
BENCHMARK(BM_RestoreOneItemChange)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The list file's bytes in the code page (Windows-1252) from a snapshot, as Save writes them:
// ASCII as it is, accented text converted, Japanese in UTF-8 with the mark.
template <Script script> void BM_ListFileBytes(benchmark::State& state) {
    const std::string& snapshot = LargeList(static_cast<int>(state.range(0)), script);
    for (auto _ : state) {
        std::string file = core::ListFileBytes(snapshot, core::Windows1252());
        benchmark::DoNotOptimize(file.data());
    }
    Report(state);
}
BENCHMARK(BM_ListFileBytes<Script::Ascii>)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFileBytes<Script::Accented>)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFileBytes<Script::Japanese>)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// The snapshot of a list file's bytes, as Open reads them.
template <Script script> void BM_SnapshotOfListFile(benchmark::State& state) {
    const std::string file = core::ListFileBytes(
        LargeList(static_cast<int>(state.range(0)), script), core::Windows1252());
    for (auto _ : state) {
        std::string snapshot = core::SnapshotOfListFile(file, core::Windows1252());
        benchmark::DoNotOptimize(snapshot.data());
    }
    Report(state);
}
BENCHMARK(BM_SnapshotOfListFile<Script::Ascii>)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotOfListFile<Script::Accented>)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotOfListFile<Script::Japanese>)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// Save and Open whole, before the disk: WriteSnapshot then ListFileBytes; SnapshotOfListFile then
// ReadSnapshot (with ClearItems of the list before).
template <Script script> void BM_SaveList(benchmark::State& state) {
    core::MemoryTree tree;
    core::ReadSnapshot(tree, LargeList(static_cast<int>(state.range(0)), script), 2);
    std::string stream;
    for (auto _ : state) {
        core::WriteSnapshot(tree, 2, stream);
        std::string file = core::ListFileBytes(stream, core::Windows1252());
        benchmark::DoNotOptimize(file.data());
    }
    Report(state);
}
BENCHMARK(BM_SaveList<Script::Ascii>)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveList<Script::Japanese>)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

template <Script script> void BM_OpenList(benchmark::State& state) {
    const std::string file = core::ListFileBytes(
        LargeList(static_cast<int>(state.range(0)), script), core::Windows1252());
    core::MemoryTree tree;
    for (auto _ : state) {
        core::ClearItems(tree);
        core::ReadSnapshot(tree, core::SnapshotOfListFile(file, core::Windows1252()), 2);
        benchmark::DoNotOptimize(tree.Count());
    }
    Report(state);
}
BENCHMARK(BM_OpenList<Script::Ascii>)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenList<Script::Japanese>)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Find over the whole list for a word that no item holds, typed in capitals where it has them:
// every item compared. (Letters only: each letter of the word occurs in many items.)
template <Script script> void BM_Find(benchmark::State& state) {
    core::MemoryTree tree;
    core::ReadSnapshot(tree, LargeList(static_cast<int>(state.range(0)), script), 2);
    const char* typed = script == Script::Ascii      ? "QZXJV"
                        : script == Script::Accented ? "\u017bQ\u0179XJ"
                                                     : "\u65e5\u672c\u8a9e\u65e5\u672c";
    const std::string findText = core::FindTextOf(typed);
    for (auto _ : state) {
        int found = core::FindItem(tree, 0, findText);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Find<Script::Ascii>)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Find<Script::Accented>)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Find<Script::Japanese>)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The merge of two versions of a large list against their common one. "A few changes": on each
// side 10 items changed, 5 added, 5 deleted, spread over the list, and one item changed on both.
struct MergeSides {
    std::vector<core::MergeItem> base, here, there;
};

const MergeSides& SidesOf(int items) {
    static std::map<int, MergeSides> sides;
    auto it = sides.find(items);
    if (it != sides.end()) return it->second;
    MergeSides s;
    core::MemoryTree tree;
    core::ReadSnapshot(tree, LargeList(items), 2);
    s.base = core::MergeItemsOf(tree, 2);
    auto edit = [&](int seed, const char* side) {
        std::vector<core::MergeItem> list = s.base;
        std::mt19937 rng(static_cast<unsigned>(seed));
        auto at = [&] { return std::uniform_int_distribution<int>(1, items - 2)(rng); };
        for (int i = 0; i < 10; ++i)
            list[static_cast<size_t>(at())].text += std::string(" changed ") + side;
        list[static_cast<size_t>(items / 2)].text += std::string(" changed ") + side;
        for (int i = 0; i < 5; ++i) {
            const int k = at();
            list.insert(list.begin() + k, {list[static_cast<size_t>(k)].level, "new", 1});
        }
        for (int i = 0; i < 5; ++i) {
            const int k = at(); // a leaf only, so that the list stays a tree
            if (list[static_cast<size_t>(k) + 1].level <= list[static_cast<size_t>(k)].level)
                list.erase(list.begin() + k);
        }
        return list;
    };
    s.here = edit(1, "here");
    s.there = edit(2, "there");
    return sides.emplace(items, std::move(s)).first->second;
}

void BM_MergeFewChanges(benchmark::State& state) {
    const MergeSides& s = SidesOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        core::MergeResult r = core::MergeLists(s.base, s.here, s.there);
        benchmark::DoNotOptimize(r.items.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MergeFewChanges)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Many changes: on each side every 20th item changed and every 50th deleted or added before,
// so that the shortest-edit search gives up and items found once on each side anchor the rest.
void BM_MergeManyChanges(benchmark::State& state) {
    const MergeSides& s = SidesOf(static_cast<int>(state.range(0)));
    auto edit = [&](int offset, const char* side) {
        std::vector<core::MergeItem> list;
        for (size_t k = 0; k < s.base.size(); ++k) {
            if ((k + static_cast<size_t>(offset)) % 50 == 0)
                list.push_back({s.base[k].level, std::string("new ") + side, 1});
            list.push_back(s.base[k]);
            if ((k + static_cast<size_t>(offset)) % 20 == 0) list.back().text += side;
        }
        return list;
    };
    const auto here = edit(0, "here"), there = edit(7, "there");
    for (auto _ : state) {
        core::MergeResult r = core::MergeLists(s.base, here, there);
        benchmark::DoNotOptimize(r.items.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MergeManyChanges)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Nothing changed on either side: what merging costs when a check finds the same list.
void BM_MergeNoChange(benchmark::State& state) {
    const MergeSides& s = SidesOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        core::MergeResult r = core::MergeLists(s.base, s.base, s.base);
        benchmark::DoNotOptimize(r.items.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MergeNoChange)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The items of the list in the window and of a file's bytes, as a merge takes them.
void BM_MergeItemsOfTree(benchmark::State& state) {
    core::MemoryTree tree;
    core::ReadSnapshot(tree, LargeList(static_cast<int>(state.range(0))), 2);
    for (auto _ : state) {
        std::vector<core::MergeItem> items = core::MergeItemsOf(tree, 2);
        benchmark::DoNotOptimize(items.data());
    }
    Report(state);
}
BENCHMARK(BM_MergeItemsOfTree)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
