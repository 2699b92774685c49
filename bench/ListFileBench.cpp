// Reading and writing large lists in the in-memory tree, against a plain copy of the same bytes.
#include "core/ListFile.h"
#include "core/MemoryTree.h"
#include "core/Recovery.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <random>

namespace {

// Each benchmark runs on 10,000 and on 100,000 items: equal items per second show linear time.
// A list such as a heavy user keeps: levels 0 to 4, texts of 5 to 60 characters, all nine
// categories, some items expanded, one selected. Always the same list (fixed seed).
std::string MakeList(int items) {
    std::mt19937 rng(20240607);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    core::MemoryTree tree;
    std::vector<core::Node> path; // the last node at each level
    for (int i = 0; i < items; ++i) {
        int level = path.empty() ? 0 : pick(0, std::min<int>(static_cast<int>(path.size()), 4));
        std::string text(static_cast<size_t>(pick(5, 60)), ' ');
        for (char& c : text)
            c = static_cast<char>(pick('a', 'z'));
        text[0] = static_cast<char>(pick('A', 'Z'));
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

const std::string& LargeList(int items) {
    static std::map<int, std::string> lists;
    auto it = lists.find(items);
    if (it == lists.end()) it = lists.emplace(items, MakeList(items)).first;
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

} // namespace

BENCHMARK_MAIN();
