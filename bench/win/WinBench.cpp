// Times the list window's commands on large lists in the real tree view: the window is made in
// this process as the program makes it, with settings in memory, dialogs that answer nothing and
// a temporary folder as the program's folder. Prints the median of a few runs per case.
#include "core/ListFile.h"
#include "core/MemoryTree.h"
#include "listwindow/Unit1.h"
#include "winui/Application.h"
#include "winui/Dialogs.h"
#include "winui/Shell.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Each case runs kRuns times, or fewer once its runs took kBudget seconds together.
constexpr int kRuns = 3;
constexpr double kBudget = 10;

double Now() {
    static const double ticksPerSecond = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / ticksPerSecond;
}

// The bytes of a list of `count` items: levels 0 to 4 (each at most one deeper than the item
// before), texts of 5 to 60 characters, every category, everything expanded, the item ten from
// the end selected.
std::string MakeList(int count) {
    std::mt19937 rng(static_cast<unsigned>(count));
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    core::MemoryTree tree;
    std::vector<core::Node> path;
    for (int i = 0; i < count; ++i) {
        const int level = pick(0, std::min(static_cast<int>(path.size()), 4));
        path.resize(static_cast<size_t>(level));
        std::string text(static_cast<size_t>(pick(5, 60)), ' ');
        for (char& c : text)
            c = pick(0, 5) == 0 ? ' ' : static_cast<char>('a' + pick(0, 25));
        text.front() = text.back() = 'x';
        core::Node n = tree.AddChild(path.empty() ? nullptr : path.back(), text);
        auto rec = std::make_unique<core::TItemRec>();
        rec->Category = pick(1, 9);
        tree.SetRecord(n, std::move(rec));
        path.push_back(n);
    }
    for (core::Node n = tree.First(); n; n = tree.Next(n))
        tree.SetExpanded(n, true);
    tree.Select(tree.NodeAt(std::max(0, count - 10)));
    return core::WriteSnapshot(tree, 2);
}

struct Result {
    std::string name;
    int items;
    double median; // seconds
    int runs;
};

// Runs `prepare` (untimed) and `body` (timed) up to kRuns times and adds the median of the timed
// parts to the results. Each run is logged on stderr as it ends.
void Time(std::vector<Result>& results, const std::string& name, int items,
          const std::function<void()>& prepare, const std::function<void()>& body) {
    std::vector<double> times;
    double total = 0;
    for (int i = 0; i < kRuns && total < kBudget; ++i) {
        if (prepare) prepare();
        const double start = Now();
        body();
        times.push_back(Now() - start);
        total += times.back();
        std::fprintf(stderr, "%s: %.1f ms\n", name.c_str(), times.back() * 1000);
        std::fflush(stderr);
    }
    std::sort(times.begin(), times.end());
    results.push_back({name, items, times[times.size() / 2], static_cast<int>(times.size())});
}

void Pump() {
    winui::App().ProcessMessages();
}

class Bench {
public:
    explicit Bench(std::string dir) : dir_(std::move(dir)) {
        store_.SetString("Name1", "Urgent"); // not a first start
        winui::SetDialogs(&dialogs_);
        winui::SetShell(&shell_);
    }
    ~Bench() {
        form_.reset();
        winui::SetDialogs(nullptr);
        winui::SetShell(nullptr);
    }

    // A list window whose list is read from `path` at creation.
    void Make(const std::string& path) {
        store_.SetString("CurrentFile", path);
        ListWindowEnv env;
        env.store = &store_;
        env.programFolder = dir_;
        env.exePath = dir_ + "TyvoTodoList.exe";
        env.writeAutoRun = [](const std::string&) {};
        env.terminate = [] {};
        form_ = std::make_unique<TForm1>(std::move(env));
        form_->Create();
        Pump();
    }

    void Run(int count, std::vector<Result>& results) {
        const std::string path = dir_ + "List" + std::to_string(count) + ".tyl";
        {
            const std::string bytes = MakeList(count);
            std::ofstream f(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
            f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        const std::string n = std::to_string(count);

        Time(
            results, "start-up load " + n, count, [this] { form_.reset(); }, [&] { Make(path); });
        Check(count);

        Time(results, "Save1Click " + n, count, {}, [&] { form_->Save1Click(); });
        Check(count);

        // Undo restores the snapshot taken just before it: the whole tree is rebuilt.
        Time(
            results, "UndoBtnClick " + n, count, [&] { form_->History.TakeSnapshot(); },
            [&] {
                form_->UndoBtnClick();
                Pump();
            });
        Check(count);

        // A category for an item near the end: the snapshot and the tree redrawn.
        int category = 1;
        Time(
            results, "Priority11Click " + n, count,
            [&] {
                form_->TV.Select(form_->TV.NodeAt(count - 10));
                category = category % 9 + 1;
            },
            [&] {
                form_->Priority11Click(*form_->Priority[static_cast<size_t>(category)]);
                Pump();
            });
        CheckCategory(count - 10, category);

        // Every row on a large window painted in its category's look, near the end of the list.
        form_->SetBounds({0, 0, 1000, 1000});
        form_->TV.SetTopItem(form_->TV.NodeAt(count - 60));
        Time(results, "repaint " + n, count, {}, [&] { PaintTree(); });
        CheckPainted(count - 60);

        // A new item after one near the end, its editor opened and closed.
        int expected = count;
        Time(
            results, "NewBtnClick+Edit1Exit " + n, count,
            [&] {
                form_->TV.Select(form_->TV.NodeAt(form_->TV.Count() - 10));
                ++expected;
            },
            [&] {
                form_->NewBtnClick();
                form_->Edit1Exit();
                Pump();
            });
        Check(expected);
        form_.reset();
        std::filesystem::remove(path);
    }

    bool Failed() const { return failed_ || !dialogs_.Asked().empty(); }

private:
    // The tree's client area painted into a memory bitmap, as a repaint paints the window.
    void PaintTree() {
        RECT c{};
        ::GetClientRect(form_->TV.Handle(), &c);
        HDC screen = ::GetDC(nullptr);
        HDC dc = ::CreateCompatibleDC(screen);
        HBITMAP bmp = ::CreateCompatibleBitmap(screen, c.right, c.bottom);
        ::ReleaseDC(nullptr, screen);
        HGDIOBJ old = ::SelectObject(dc, bmp);
        ::SendMessageA(form_->TV.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc),
                       PRF_CLIENT | PRF_ERASEBKGND);
        RECT r = form_->TV.TextRect(form_->TV.TopItem());
        painted_ = ::GetPixel(dc, r.left, r.top);
        ::SelectObject(dc, old);
        ::DeleteObject(bmp);
        ::DeleteDC(dc);
    }

    // A case that did not do its work would make its time meaningless.
    void CheckCategory(int index, int category) {
        const core::TItemRec* rec = form_->TV.Record(form_->TV.NodeAt(index));
        if (!rec || rec->Category != category) {
            std::printf("!! item %d does not have category %d\n", index, category);
            failed_ = true;
        }
    }
    void CheckPainted(int index) {
        const core::TItemRec* rec = form_->TV.Record(form_->TV.NodeAt(index));
        const auto back = static_cast<COLORREF>(
            form_->Settings.Categories[static_cast<size_t>(rec->Category)].BackColor);
        if (painted_ != back) {
            std::printf("!! item %d was not painted in its category's background\n", index);
            failed_ = true;
        }
    }

    void Check(int count) {
        if (form_->TV.Count() != count) {
            std::printf("!! the list holds %d items, expected %d\n", form_->TV.Count(), count);
            failed_ = true;
        }
    }

    std::string dir_;
    core::MemorySettingsStore store_;
    winui::ScriptedDialogs dialogs_;
    winui::RecordingShell shell_;
    std::unique_ptr<TForm1> form_;
    bool failed_ = false;
    COLORREF painted_ = 0; // the first visible row's cell, as last painted
};

} // namespace

// Arguments: the list sizes (default 10000 100000).
int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {10000, 100000};

    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    const std::string dir =
        std::string(temp) + "tyvo-winbench-" + std::to_string(::GetCurrentProcessId()) + "\\";
    std::filesystem::create_directories(dir);

    std::vector<Result> results;
    bool failed = false;
    {
        Bench bench(dir);
        for (int count : sizes)
            bench.Run(count, results);
        failed = bench.Failed();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);

    std::printf("%-28s %8s %5s %12s %12s\n", "case", "items", "runs", "median ms", "items/s");
    for (const Result& r : results)
        std::printf("%-28s %8d %5d %12.1f %12.0f\n", r.name.c_str(), r.items, r.runs,
                    r.median * 1000, r.items / r.median);
    if (failed) std::printf("!! a case did not do what it should, or a dialog asked something\n");
    return failed ? 1 : 0;
}
