// Times the list window's commands on large lists in the real tree view, and the same commands
// done by the core alone on its in-memory tree. The window is made in this process as the program
// makes it, with settings in memory, scripted dialogs and a temporary folder as the program's
// folder. Prints each command's median, its ratio to the core's median, and the process's memory.
// Print List, which the core does not do, stands beside its floor instead: a bare program printing
// as many pages.
//
// A command is one row of kCommands; each side (the window, the core) says in one function how it
// runs a command.
#include "core/Find.h"
#include "core/History.h"
#include "core/ListFile.h"
#include "core/MemoryTree.h"
#include "core/Moving.h"
#include "core/PageLayout.h"
#include "core/Recovery.h"
#include "listwindow/ListWindow.h"
#include "winui/Application.h"
#include "winui/Dialogs.h"
#include "winui/FileIO.h"
#include "winui/Shell.h"
#include "winui/Utf16.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each case runs kRuns times, or fewer once its runs took kBudget seconds together.
constexpr int kRuns = 5;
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
// before), texts of 5 to 60 characters, every category, about one item with sub-items in ten
// expanded, the item ten from the end selected (and shown). Another seed gives another list of
// the same size.
std::string MakeList(int count, unsigned seed) {
    std::mt19937 rng(seed);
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
        tree.SetExpanded(n, pick(0, 9) == 0);
    tree.Select(tree.NodeAt(std::max(0, count - 10)));
    return core::WriteSnapshot(tree, 2);
}

// A list of `count` items whose first item holds all but the last one as its sub-items (in the
// shape MakeList gives, a level deeper); the last item stands after it.
std::string MakeBranchList(int count, unsigned seed) {
    core::MemoryTree inner;
    core::ReadSnapshot(inner, MakeList(std::max(0, count - 2), seed), 2);
    core::MemoryTree tree;
    core::Node branch = tree.AddChild(nullptr, "the branch");
    tree.SetRecord(branch, std::make_unique<core::TItemRec>());
    std::vector<core::Node> path{branch};
    for (core::Node n = inner.First(); n; n = inner.Next(n)) {
        const auto level = static_cast<size_t>(inner.Level(n)) + 1;
        path.resize(level);
        core::Node copy = tree.AddChild(path.back(), inner.Text(n));
        tree.SetRecord(copy, std::make_unique<core::TItemRec>(*inner.Record(n)));
        path.push_back(copy);
    }
    tree.SetRecord(tree.AddChild(nullptr, "after the branch"), std::make_unique<core::TItemRec>());
    for (core::Node n = tree.First(); n; n = tree.Next(n))
        tree.SetExpanded(n, true);
    tree.Select(tree.First());
    return core::WriteSnapshot(tree, 2);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

double MemoryMB() {
    PROCESS_MEMORY_COUNTERS_EX pmc{};
    pmc.cb = sizeof pmc;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc),
                           sizeof pmc);
    return static_cast<double>(pmc.WorkingSetSize) / (1024.0 * 1024.0);
}

// What a check of the last run compares with: the selected item's level and category before it.
struct Before {
    int level = 0;
    int category = 0;
    bool painted = false;
    std::string text;
    std::string file;
    // Print List's last job: the printer, the sheets it printed and the list's font, for the
    // floor under it.
    std::string printer;
    int printedPages = 0;
    winui::FontSpec printFont;
} before;

// The print jobs sent and not yet made into PDFs by the benchmark's printer.
std::vector<std::string> sentJobs;

// A new name for a print job: its PDF is told apart by it.
std::string NewJobName(const char* stem) {
    static int jobs = 0;
    sentJobs.push_back(stem + std::to_string(++jobs) + "x");
    return sentJobs.back();
}

// Waits, untimed, until the benchmark's printer (its PDFs in TYVO_PDF_DIR) has made every job
// sent into a whole PDF, and removes them: a job the printer is still converting would take the
// processor from the next one timed. Without that folder there is nothing to wait for.
void WaitForPrinter() {
    const char* unixDir = std::getenv("TYVO_PDF_DIR");
    if (!unixDir || !*unixDir) {
        sentJobs.clear();
        return;
    }
    const std::filesystem::path dir(std::string("Z:") + unixDir);
    const double giveUp = Now() + 600;
    while (!sentJobs.empty() && Now() < giveUp) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
            const std::string name = e.path().filename().string();
            auto job = std::find_if(sentJobs.begin(), sentJobs.end(), [&](const std::string& j) {
                return name.find(j) != std::string::npos;
            });
            if (job == sentJobs.end() || e.path().extension() != ".pdf") continue;
            // Whole once its end marker is written.
            std::ifstream f(e.path(), std::ios::binary | std::ios::ate);
            const std::streamoff size = f.tellg();
            std::string tail(static_cast<size_t>(std::min<std::streamoff>(size, 32)), '\0');
            f.seekg(size - static_cast<std::streamoff>(tail.size()));
            f.read(tail.data(), static_cast<std::streamsize>(tail.size()));
            f.close();
            if (tail.find("%%EOF") == std::string::npos) continue;
            std::filesystem::remove(e.path(), ec);
            sentJobs.erase(job);
        }
        if (!sentJobs.empty()) ::Sleep(200);
    }
    if (!sentJobs.empty()) std::printf("!! the printer made no PDF of %s\n", sentJobs[0].c_str());
    sentJobs.clear();
}

// The floor under Print List: a bare program printing as many pages on the same printer, one
// line of text on each in the list's font at the printer's resolution, spooled as Print List
// spools (a job on a printer DC, a page between StartPage and EndPage) until EndDoc returns.
// False when it printed nothing.
bool PrintFloor(const std::string& printer, int pages, const winui::FontSpec& font) {
    // (The screen's raster font does not scale to a printer: Print List prints its TrueType twin.)
    if (pages <= 0) return false;
    const std::string face = font.name == "MS Sans Serif" ? "Microsoft Sans Serif" : font.name;
    auto wide = [](const std::string& text) {
        std::wstring w(text.size(), L'\0');
        w.resize(static_cast<size_t>(::MultiByteToWideChar(CP_UTF8, 0, text.data(),
                                                           static_cast<int>(text.size()), w.data(),
                                                           static_cast<int>(w.size()))));
        return w;
    };
    HDC dc = ::CreateDCW(L"WINSPOOL", wide(printer).c_str(), nullptr, nullptr);
    if (!dc) return false;
    const std::wstring faceName = wide(face);
    HFONT f = ::CreateFontW(-::MulDiv(std::max(font.size, 1), ::GetDeviceCaps(dc, LOGPIXELSY), 72),
                            0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                            faceName.c_str());
    HGDIOBJ old = ::SelectObject(dc, f);
    const std::wstring jobName = wide(NewJobName("TyvoBenchFloor"));
    DOCINFOW doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = jobName.c_str();
    bool printed = ::StartDocW(dc, &doc) > 0;
    const int margin = ::GetDeviceCaps(dc, LOGPIXELSX) / 2;
    for (int page = 1; printed && page <= pages; ++page) {
        const std::wstring line = wide(core::PageNumberText(page, pages));
        printed = ::StartPage(dc) > 0 &&
                  ::TextOutW(dc, margin, margin, line.c_str(), static_cast<int>(line.size())) &&
                  ::EndPage(dc) > 0;
    }
    if (printed)
        printed = ::EndDoc(dc) > 0;
    else
        ::AbortDoc(dc);
    if (!printed) sentJobs.pop_back(); // no PDF to wait for
    ::SelectObject(dc, old);
    ::DeleteObject(f);
    ::DeleteDC(dc);
    return printed;
}

// What a command does, said once for the list window and once for the core alone.
class Side {
public:
    virtual ~Side() = default;
    virtual core::ItemTree& Tree() = 0;
    // A fresh start that reads the list at `path` (the window: made anew, as at the program's
    // start; the core: a new tree and history).
    virtual void Load(const std::string& path) = 0;
    virtual void Open(const std::string& path) = 0;
    virtual void Save() = 0;
    virtual void Autosave() = 0;
    // The recovery copy of the changed list, written when it is due; whether it is there.
    virtual void RecoveryCopy() = 0;
    virtual bool HasRecoveryCopy() = 0;
    virtual void NewItem(const std::string& typed) = 0; // inserted, then the typed text committed
    virtual void NewSubItem(const std::string& typed) = 0;
    virtual void Edit(const std::string& typed) = 0;
    virtual void Delete() = 0;
    virtual void Duplicate() = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual void NewList() = 0;
    virtual void DoubleClick() = 0;
    // The moving commands (each a function of the core on the tree, after a snapshot).
    virtual void Move(bool (*move)(core::ItemTree&)) = 0;
    virtual void ExpandAll() = 0;
    virtual void CollapseAll() = 0;
    // The selected item dropped on the item at `target` (shown).
    virtual void DragDrop(int target) = 0;
    virtual void SetCategory(int category) = 0;
    // The item clipboard on the selected item.
    virtual void Cut() = 0;
    virtual void Copy() = 0;
    virtual void Paste() = 0;
    // Find Next for the search text (lowered) from the selected item on.
    virtual void FindNext(const std::string& findText) = 0;
    // Every item as text to the clipboard (the core: into a string); the length it copied.
    virtual void CopyAll() = 0;
    virtual size_t CopiedLength() = 0;
    virtual void Export(const std::string& path) = 0;
    virtual void Import(const std::string& path) = 0;
    // Paints the tree (the window only): the view as a repaint shows it. True when the top row
    // shows its category's background.
    virtual bool Repaint() { return true; }
    // The window only: the item at `index` scrolled into view; a large window from `top` on.
    virtual void Show(int index) { (void)index; }
    virtual void ShowLarge(int top) { (void)top; }
    // Print List on the benchmark's printer, until the job is spooled. Beside the window, not the
    // core (which prints nothing) but the floor under it: as many pages printed by a bare
    // program. False when it printed nothing.
    virtual bool PrintList() = 0;
};

// The list window, as the program makes it.
class WindowSide : public Side {
public:
    explicit WindowSide(std::string dir) : dir_(std::move(dir)) {
        store_.SetString("Name1", "Urgent"); // not a first start
        winui::SetDialogs(&dialogs_);
        winui::SetShell(&shell_);
    }
    ~WindowSide() override {
        form_.reset();
        winui::SetDialogs(nullptr);
        winui::SetShell(nullptr);
    }
    bool DialogsOk() const { return dialogs_.Unexpected().empty(); }
    void Close() { form_.reset(); }

    core::ItemTree& Tree() override { return form_->Tree; }
    void Load(const std::string& path) override {
        form_.reset();
        store_.SetString("CurrentFile", path);
        ListWindowEnv env;
        env.store = &store_;
        env.programFolder = dir_;
        env.exePath = dir_ + "TyvoTodoList.exe";
        env.writeAutoRun = [](const std::string&) {};
        env.terminate = [] {};
        // A clean start: no copy from an earlier run to offer.
        std::error_code ec;
        std::filesystem::remove_all(dir_ + "Recovery", ec);
        env.recoveryFolder = dir_ + "Recovery\\";
        env.clock = [this] { return clock_; };
        form_ = std::make_unique<ListWindow>(std::move(env));
        form_->Create();
        Pump();
    }
    void Open(const std::string& path) override {
        dialogs_.AnswerOpen(path);
        Run([&] { form_->OpenClick(); });
    }
    void Save() override {
        Run([&] { form_->SaveClick(); });
    }
    void Autosave() override {
        Run([&] { form_->AutosaveTimerTick(); });
    }
    void RecoveryCopy() override {
        clock_ += 2000;
        Run([&] { form_->RecoveryTimerTick(); });
    }
    bool HasRecoveryCopy() override { return winui::FileExists(form_->RecoveryPath()); }
    void NewItem(const std::string& typed) override {
        Run([&] {
            form_->NewItemClick();
            form_->ItemEditor.SetText(typed);
            form_->CommitEdit();
        });
    }
    void NewSubItem(const std::string& typed) override {
        Run([&] {
            form_->NewSubItemClick();
            form_->ItemEditor.SetText(typed);
            form_->CommitEdit();
        });
    }
    void Edit(const std::string& typed) override {
        Run([&] {
            form_->EditItemClick();
            form_->ItemEditor.SetText(typed);
            form_->CommitEdit();
        });
    }
    void Delete() override {
        Run([&] { form_->DeleteItemClick(); });
    }
    void Duplicate() override {
        Run([&] { form_->DuplicateItemClick(); });
    }
    void Undo() override {
        Run([&] { form_->UndoClick(); });
    }
    void Redo() override {
        Run([&] { form_->RedoClick(); });
    }
    void NewList() override {
        Run([&] { form_->NewClick(); });
    }
    void DoubleClick() override {
        Run([&] { form_->TreeDblClick(); });
    }
    void Move(bool (*move)(core::ItemTree&)) override {
        Run([&] {
            if (move == core::MoveUp)
                form_->MoveUpClick();
            else if (move == core::MoveDown)
                form_->MoveDownClick();
            else if (move == core::LevelIn)
                form_->LevelInClick();
            else
                form_->LevelOutClick();
        });
    }
    void ExpandAll() override {
        Run([&] { form_->ExpandAllClick(); });
    }
    void CollapseAll() override {
        Run([&] { form_->CollapseAllClick(); });
    }
    void DragDrop(int target) override {
        RECT r = form_->Tree.TextRect(form_->Tree.NodeAt(target));
        Run([&] { form_->TreeDragDrop({r.left + 2, (r.top + r.bottom) / 2}); });
    }
    void SetCategory(int category) override {
        Run([&] { form_->CategoryMenuClick(*form_->CategoryMenu[static_cast<size_t>(category)]); });
    }
    void Cut() override {
        Run([&] { form_->CutItemClick(); });
    }
    void Copy() override {
        Run([&] { form_->CopyItemClick(); });
    }
    void Paste() override {
        Run([&] { form_->PasteItemClick(); });
    }
    void FindNext(const std::string& findText) override {
        form_->FindText = findText;
        Run([&] { form_->FindNextClick(); });
    }
    void CopyAll() override {
        Run([&] { form_->CopyAllClick(); });
    }
    size_t CopiedLength() override {
        size_t length = 0;
        if (!::OpenClipboard(nullptr)) return 0;
        if (HANDLE h = ::GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* p = static_cast<const wchar_t*>(::GlobalLock(h))) {
                length = winui::ToUtf8(p).size(); // in bytes of UTF-8, as the core counts
                ::GlobalUnlock(h);
            }
        }
        ::CloseClipboard();
        return length;
    }
    void Export(const std::string& path) override {
        dialogs_.AnswerSave(path);
        Run([&] { form_->ExportTextClick(); });
    }
    void Import(const std::string& path) override {
        // An untitled list is not saved first.
        if (form_->CurrentFile.empty()) dialogs_.AnswerMessage(winui::MsgResult::No);
        dialogs_.AnswerOpen(path);
        Run([&] { form_->ImportTextClick(); });
    }
    bool Repaint() override {
        // The tree's client area painted into a memory bitmap, as a repaint paints the window.
        RECT c{};
        ::GetClientRect(form_->Tree.Handle(), &c);
        HDC screen = ::GetDC(nullptr);
        HDC dc = ::CreateCompatibleDC(screen);
        HBITMAP bmp = ::CreateCompatibleBitmap(screen, c.right, c.bottom);
        ::ReleaseDC(nullptr, screen);
        HGDIOBJ old = ::SelectObject(dc, bmp);
        ::SendMessageW(form_->Tree.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc),
                       PRF_CLIENT | PRF_ERASEBKGND);
        core::Node top = form_->Tree.TopItem();
        RECT r = form_->Tree.TextRect(top);
        // (An earlier command may have scrolled the tree sideways.)
        const COLORREF painted = ::GetPixel(dc, std::max(r.left, 0L), r.top);
        ::SelectObject(dc, old);
        ::DeleteObject(bmp);
        ::DeleteDC(dc);
        const core::TItemRec* rec = form_->Tree.Record(top);
        return rec &&
               painted ==
                   static_cast<COLORREF>(
                       form_->Settings.Categories[static_cast<size_t>(rec->Category)].BackColor);
    }
    bool PrintList() override {
        // The job goes by the list's name: one the printer's folder can be cleared of.
        const std::string file = form_->CurrentFile;
        form_->CurrentFile = dir_ + NewJobName("TyvoBenchPrint") + ".tyl";
        winui::PrintRequest request;
        const char* printer = std::getenv("TYVO_PDF_PRINTER");
        request.printer.device = printer ? printer : "";
        dialogs_.AnswerPrint(request);
        int pages = 0;
        form_->PrintListPageHook = [&pages](HWND) { ++pages; };
        bool printed = true;
        Run([&] {
            try {
                form_->PrintListClick();
            } catch (const std::exception& e) {
                std::printf("!! Print List: %s\n", e.what());
                printed = false;
            }
        });
        form_->PrintListPageHook = {};
        form_->CurrentFile = file;
        if (!printed) sentJobs.pop_back(); // no PDF to wait for
        before.printer = request.printer.device;
        before.printedPages = printed ? pages : 0;
        before.printFont = form_->Tree.GetFont();
        return printed && pages > 0;
    }
    void Show(int index) override {
        form_->Tree.EnsureVisible(form_->Tree.NodeAt(index));
        Pump();
    }
    void ShowLarge(int top) override {
        form_->SetBounds({0, 0, 1000, 1000});
        form_->Tree.SetTopItem(form_->Tree.NodeAt(top));
        Pump();
    }

private:
    // A command, then the messages it left (the repaint is part of what the user waits for).
    template <class Fn> void Run(Fn fn) {
        fn();
        Pump();
    }
    static void Pump() { winui::App().ProcessMessages(); }

    std::string dir_;
    core::MemorySettingsStore store_;
    winui::ScriptedDialogs dialogs_;
    winui::RecordingShell shell_;
    std::unique_ptr<ListWindow> form_;
    uint64_t clock_ = 0;
};

// The same commands on the core alone: the in-memory tree and the history, no window.
class CoreSide : public Side {
public:
    core::ItemTree& Tree() override { return list_->tree; }
    void Load(const std::string& path) override {
        list_ = std::make_unique<List>();
        Read(path);
        list_->history.ResetHistory();
    }
    void Open(const std::string& path) override {
        Save(); // the save step before the list is replaced
        Read(path);
        list_->history.ResetHistory();
    }
    void Save() override {
        list_->history.TakeSnapshot();
        winui::ReplaceWholeFile(list_->path, list_->history.UndoStreams[0]);
    }
    void Autosave() override { Save(); }
    void RecoveryCopy() override {
        // The list's bytes, compared with the saved list, then written in one step.
        std::string list = core::WriteSnapshot(list_->tree, list_->newItemPriority);
        sink_ += std::hash<std::string>{}(core::ItemsOnly(list));
        winui::ReplaceWholeFile(list_->path + ".recovery", list);
    }
    bool HasRecoveryCopy() override { return winui::FileExists(list_->path + ".recovery"); }
    void NewItem(const std::string& typed) override {
        list_->history.TakeSnapshot();
        core::ItemTree& t = list_->tree;
        core::Node sel = t.Selected();
        core::Node n = !sel                 ? t.AddChild(nullptr, "New Item")
                       : t.NextSibling(sel) ? t.InsertBefore(t.NextSibling(sel), "New Item")
                                            : t.AddLastSibling(sel, "New Item");
        Attach(n, typed);
    }
    void NewSubItem(const std::string& typed) override {
        list_->history.TakeSnapshot();
        Attach(list_->tree.AddChild(list_->tree.Selected(), "New Item"), typed);
    }
    void Edit(const std::string& typed) override {
        list_->history.TakeSnapshot();
        list_->tree.SetText(list_->tree.Selected(), typed);
    }
    void Delete() override {
        list_->history.TakeSnapshot();
        list_->tree.Remove(list_->tree.Selected());
    }
    void Duplicate() override {
        core::ItemTree& t = list_->tree;
        std::string text = t.Text(t.Selected());
        list_->history.TakeSnapshot();
        core::Node sel = t.Selected();
        core::Node n =
            t.NextSibling(sel) ? t.InsertBefore(t.NextSibling(sel), "") : t.AddLastSibling(sel, "");
        Attach(n, text);
    }
    void Undo() override { list_->history.Undo(); }
    void Redo() override { list_->history.Redo(); }
    void NewList() override {
        Save();
        core::ClearItems(list_->tree);
        list_->history.ResetUndo();
    }
    void DoubleClick() override { sink_ += list_->tree.Text(list_->tree.Selected()).size(); }
    void Move(bool (*move)(core::ItemTree&)) override {
        list_->history.TakeSnapshot();
        move(list_->tree);
    }
    void ExpandAll() override {
        list_->history.TakeSnapshot();
        core::ExpandAll(list_->tree);
    }
    void CollapseAll() override {
        list_->history.TakeSnapshot();
        core::CollapseAll(list_->tree);
    }
    void DragDrop(int target) override {
        list_->history.TakeSnapshot();
        core::Drop(list_->tree, {core::DropArea::Item, list_->tree.NodeAt(target)});
    }
    void SetCategory(int category) override {
        list_->history.TakeSnapshot();
        list_->tree.Record(list_->tree.Selected())->Category = category;
    }
    void Cut() override {
        cut_ = list_->tree.Selected();
        core::SetSubtreeCutMarks(list_->tree, cut_, true);
    }
    void Copy() override {
        cut_ = nullptr;
        copy_ = list_->tree.Text(list_->tree.Selected());
    }
    void Paste() override {
        core::ItemTree& t = list_->tree;
        list_->history.TakeSnapshot();
        if (cut_) {
            core::SetSubtreeCutMarks(t, cut_, false);
            core::PasteCut(t, std::exchange(cut_, nullptr), t.Selected());
            return;
        }
        core::Node sel = t.Selected();
        core::Node n =
            t.NextSibling(sel) ? t.InsertBefore(t.NextSibling(sel), "") : t.AddLastSibling(sel, "");
        Attach(n, copy_);
    }
    void FindNext(const std::string& findText) override {
        core::ItemTree& t = list_->tree;
        int found = core::FindItem(t, t.IndexOf(t.Selected()) + 1, findText);
        if (found >= 0) t.Select(t.NodeAt(found));
    }
    void CopyAll() override {
        list_->history.TakeSnapshot();
        copied_ = std::string(core::TextPart(list_->history.UndoStreams[0]));
    }
    size_t CopiedLength() override { return copied_.size(); }
    void Export(const std::string& path) override {
        std::string text;
        core::WriteTreeText(list_->tree, text);
        winui::ReplaceWholeFile(path, text);
    }
    void Import(const std::string& path) override {
        Save(); // the list secured first
        const std::string text = winui::ReadWholeFile(path);
        core::ClearItems(list_->tree);
        core::ReadTreeText(list_->tree, text);
        for (core::Node n = list_->tree.First(); n; n = list_->tree.Next(n))
            list_->tree.SetRecord(n, std::make_unique<core::TItemRec>());
    }
    bool PrintList() override {
        return PrintFloor(before.printer, before.printedPages, before.printFont);
    }

private:
    struct NullView : core::HistoryView {
        void EndEdit() override {}
        void ClearCutMarks() override {}
        void CancelCut() override {}
        void SetUndoEnabled(bool) override {}
        void SetRedoEnabled(bool) override {}
        int TopIndex() override { return -1; }
        void MakeVisible(int) override {}
        void Repaint() override {}
    };
    struct List {
        core::MemoryTree tree;
        NullView view;
        int32_t newItemPriority = 2;
        core::History history{tree, view, newItemPriority};
        std::string path;
    };
    void Read(const std::string& path) {
        list_->history.UndoStreams[0] = winui::ReadWholeFile(path);
        list_->history.Undo();
        list_->path = path;
    }
    void Attach(core::Node n, const std::string& text) {
        list_->tree.Select(n);
        list_->tree.SetRecord(n, std::make_unique<core::TItemRec>());
        list_->tree.SetText(n, text);
    }
    std::unique_ptr<List> list_;
    size_t sink_ = 0;
    core::Node cut_ = nullptr;
    std::string copy_;
    std::string copied_;
};

// The two lists of one size: `a` is the one loaded at the start, `b` another one of the same size;
// `text` is where the list is exported as text.
struct Lists {
    int count;
    std::string a, b, text;
    std::string branch; // MakeBranchList's
};

// Selects the item `fromEnd` items before the last, or the first one before it for which `fits`
// holds.
void SelectNearEnd(Side& s, int fromEnd, bool (*fits)(core::ItemTree&, core::Node) = nullptr) {
    core::ItemTree& t = s.Tree();
    core::Node n = t.NodeAt(std::max(0, t.Count() - 1 - fromEnd));
    while (fits && n && !fits(t, n))
        n = t.Prev(n);
    t.Select(n);
}

bool HasPrevSibling(core::ItemTree& t, core::Node n) {
    return t.PrevSibling(n) != nullptr;
}
bool HasParent(core::ItemTree& t, core::Node n) {
    return t.Parent(n) != nullptr;
}
bool HasChildren(core::ItemTree& t, core::Node n) {
    return t.HasChildren(n);
}

// The length of the list as text (untimed, for the checks).
size_t TextLength(Side& s) {
    std::string text;
    core::WriteTreeText(s.Tree(), text);
    return text.size();
}

void Remember(Side& s) {
    core::Node sel = s.Tree().Selected();
    before.level = sel ? s.Tree().Level(sel) : -1;
}

int SelectedLevel(Side& s) {
    core::Node sel = s.Tree().Selected();
    return sel ? s.Tree().Level(sel) : -1;
}

struct Command {
    const char* name;
    // Untimed, before each run: brings the list to where the command starts.
    std::function<void(Side&, const Lists&, int run)> prepare;
    std::function<void(Side&, const Lists&, int run)> run;
    // The item count after a run, from the count before it and the list's size.
    std::function<int(int before, int size)> count;
    // Whether the run did what it should (besides the count).
    std::function<bool(Side&)> check = {};
    bool windowOnly = false; // no counterpart in the core
    int maxItems = 0;        // run on lists of at most this many items (0: any)
};

int Same(int before, int) {
    return before;
}
int OneMore(int before, int) {
    return before + 1;
}
int OneLess(int before, int) {
    return before - 1;
}
int ListSize(int, int size) {
    return size;
}
int None(int, int) {
    return 0;
}

const Command kCommands[] = {
    {"start-up load", {}, [](Side& s, const Lists& l, int) { s.Load(l.a); }, ListSize},
    // Another list of the same size, then the first again: each run replaces the whole list.
    {"Open",
     {},
     [](Side& s, const Lists& l, int run) { s.Open(run % 2 == 0 ? l.b : l.a); },
     ListSize},
    {"Save", {}, [](Side& s, const Lists&, int) { s.Save(); }, Same},
    {"autosave", {}, [](Side& s, const Lists&, int) { s.Autosave(); }, Same},
    // The list changed (untimed), then its recovery copy written.
    {"recovery copy",
     [](Side& s, const Lists&, int) {
         SelectNearEnd(s, 10);
         s.Duplicate();
     },
     [](Side& s, const Lists&, int) { s.RecoveryCopy(); }, Same,
     [](Side& s) { return s.HasRecoveryCopy(); }},
    {"New Item + commit", [](Side& s, const Lists&, int) { SelectNearEnd(s, 10); },
     [](Side& s, const Lists&, int run) { s.NewItem("typed " + std::to_string(run)); }, OneMore},
    {"New Sub-item + commit", [](Side& s, const Lists&, int) { SelectNearEnd(s, 20); },
     [](Side& s, const Lists&, int run) { s.NewSubItem("typed " + std::to_string(run)); }, OneMore},
    {"Edit Item + commit", [](Side& s, const Lists&, int) { SelectNearEnd(s, 30); },
     [](Side& s, const Lists&, int run) { s.Edit("edited " + std::to_string(run)); }, Same},
    {"Delete Item (no sub-items)", [](Side& s, const Lists&, int) { SelectNearEnd(s, 0); },
     [](Side& s, const Lists&, int) { s.Delete(); }, OneLess},
    {"Duplicate Item", [](Side& s, const Lists&, int) { SelectNearEnd(s, 40); },
     [](Side& s, const Lists&, int) { s.Duplicate(); }, OneMore},
    {"double click", [](Side& s, const Lists&, int) { SelectNearEnd(s, 50); },
     [](Side& s, const Lists&, int) { s.DoubleClick(); }, Same},
    // Undo and Redo of a single-item change: a new item near the end.
    {"Undo (one new item)",
     [](Side& s, const Lists&, int run) {
         SelectNearEnd(s, 10);
         s.NewItem("undone " + std::to_string(run));
     },
     [](Side& s, const Lists&, int) { s.Undo(); }, OneLess},
    {"Redo (one new item)",
     [](Side& s, const Lists&, int run) {
         SelectNearEnd(s, 10);
         s.NewItem("redone " + std::to_string(run));
         s.Undo();
     },
     [](Side& s, const Lists&, int) { s.Redo(); }, OneMore},
    {"Move up", [](Side& s, const Lists&, int) { SelectNearEnd(s, 30, HasPrevSibling); },
     [](Side& s, const Lists&, int) { s.Move(core::MoveUp); }, Same},
    {"Move down", [](Side& s, const Lists&, int) { SelectNearEnd(s, 40, HasParent); },
     [](Side& s, const Lists&, int) { s.Move(core::MoveDown); }, Same},
    {"Level ->",
     [](Side& s, const Lists&, int) {
         SelectNearEnd(s, 50, HasPrevSibling);
         Remember(s);
     },
     [](Side& s, const Lists&, int) { s.Move(core::LevelIn); }, Same,
     [](Side& s) { return SelectedLevel(s) == before.level + 1; }},
    {"Level <-",
     [](Side& s, const Lists&, int) {
         SelectNearEnd(s, 60, HasParent);
         Remember(s);
     },
     [](Side& s, const Lists&, int) { s.Move(core::LevelOut); }, Same,
     [](Side& s) { return SelectedLevel(s) == before.level - 1; }},
    // A leaf near the end dropped on an item fifty rows above it.
    {"drag and drop",
     [](Side& s, const Lists&, int) {
         SelectNearEnd(s, 0);
         s.Show(s.Tree().Count() - 50);
     },
     [](Side& s, const Lists&, int) { s.DragDrop(s.Tree().Count() - 50); }, Same,
     [](Side& s) { return s.Tree().IndexOf(s.Tree().Selected()) != s.Tree().Count() - 1; }},
    {"Collapse All", [](Side& s, const Lists&, int) { core::ExpandAll(s.Tree()); },
     [](Side& s, const Lists&, int) { s.CollapseAll(); }, Same,
     [](Side& s) {
         return !s.Tree().Expanded(s.Tree().First()) || !s.Tree().HasChildren(s.Tree().First());
     }},
    {"Expand All", [](Side& s, const Lists&, int) { core::CollapseAll(s.Tree()); },
     [](Side& s, const Lists&, int) { s.ExpandAll(); }, Same,
     [](Side& s) {
         return s.Tree().Expanded(s.Tree().First()) || !s.Tree().HasChildren(s.Tree().First());
     }},
    {"category change", [](Side& s, const Lists&, int) { SelectNearEnd(s, 10); },
     [](Side& s, const Lists&, int run) {
         before.category = run % 9 + 1;
         s.SetCategory(before.category);
     },
     Same,
     [](Side& s) {
         const core::TItemRec* rec = s.Tree().Record(s.Tree().Selected());
         return rec && rec->Category == before.category;
     }},
    // An item with sub-items cut and pasted after the last item: marked, unmarked and moved.
    {"Cut + Paste (with sub-items)",
     [](Side& s, const Lists&, int) {
         SelectNearEnd(s, 200, HasChildren);
         before.text = s.Tree().Text(s.Tree().Selected());
     },
     [](Side& s, const Lists&, int) {
         s.Cut();
         SelectNearEnd(s, 0);
         s.Paste();
     },
     Same,
     [](Side& s) {
         core::Node sel = s.Tree().Selected();
         return sel && s.Tree().Text(sel) == before.text && !s.Tree().CutMark(sel) &&
                !s.Tree().NextSibling(sel);
     }},
    // Cut of an item that holds every other item but one: each one marked.
    {"Cut of a branch",
     [](Side& s, const Lists& l, int) {
         s.Load(l.branch);
         s.Tree().Select(s.Tree().First());
     },
     [](Side& s, const Lists&, int) { s.Cut(); }, Same,
     [](Side& s) {
         core::ItemTree& t = s.Tree();
         return t.CutMark(t.First()) && t.CutMark(t.Prev(t.NextSibling(t.First())));
     }},
    // ... and its paste after the last item: unmarked and moved.
    {"Paste of the branch",
     [](Side& s, const Lists& l, int) {
         s.Load(l.branch);
         s.Tree().Select(s.Tree().First());
         s.Cut();
         s.Tree().Select(s.Tree().NextSibling(s.Tree().First()));
     },
     [](Side& s, const Lists&, int) { s.Paste(); }, Same,
     [](Side& s) {
         core::ItemTree& t = s.Tree();
         core::Node moved = t.NextSibling(t.First());
         return moved && t.Text(moved) == "the branch" && !t.CutMark(moved) &&
                !t.CutMark(t.FirstChild(moved));
     }},
    {"Copy + Paste",
     [](Side& s, const Lists&, int) {
         SelectNearEnd(s, 10);
         before.text = s.Tree().Text(s.Tree().Selected());
     },
     [](Side& s, const Lists&, int) {
         s.Copy();
         s.Paste();
     },
     OneMore,
     [](Side& s) {
         core::Node sel = s.Tree().Selected();
         return sel && s.Tree().Text(sel) == before.text;
     }},
    // Every row of a large window painted in its category's look, near the end of the list.
    {"repaint (1000 x 1000 window)",
     [](Side& s, const Lists&, int) { s.ShowLarge(s.Tree().Count() - 60); },
     [](Side& s, const Lists&, int) { before.painted = s.Repaint(); }, Same,
     [](Side&) { return before.painted; }, true},
    // Find Next from the first item to the only match, the last item: every item looked at.
    {"Find Next (through the list)",
     [](Side& s, const Lists&, int) {
         core::ItemTree& t = s.Tree();
         t.SetText(t.NodeAt(t.Count() - 1), "the one to find");
         t.Select(t.First());
     },
     [](Side& s, const Lists&, int) { s.FindNext("one to find"); }, Same,
     [](Side& s) { return s.Tree().IndexOf(s.Tree().Selected()) == s.Tree().Count() - 1; }},
    // The whole list on pages, spooled to the printer (the tests' PDF printer in make bench);
    // beside it the floor: a bare program printing as many pages.
    {"Print List (spooled)", [](Side&, const Lists&, int) { WaitForPrinter(); },
     [](Side& s, const Lists&, int) { before.painted = s.PrintList(); }, Same,
     [](Side&) { return before.painted; }, false, 10000},
    {"Copy all items to Clipboard",
     {},
     [](Side& s, const Lists&, int) { s.CopyAll(); },
     Same,
     [](Side& s) { return s.CopiedLength() == TextLength(s) && TextLength(s) > 0; }},
    {"Export to Text File",
     {},
     [](Side& s, const Lists& l, int) {
         before.file = l.text;
         s.Export(l.text);
     },
     Same,
     [](Side& s) {
         return std::filesystem::file_size(std::filesystem::path(before.file)) == TextLength(s);
     }},
    // The list exported (untimed), then read back as the new list.
    {"Import from Text File", [](Side& s, const Lists& l, int) { s.Export(l.text); },
     [](Side& s, const Lists& l, int) { s.Import(l.text); }, Same,
     [](Side& s) { return s.Tree().Count() > 0 && s.Tree().Record(s.Tree().First()); }},
    // New empties the list (saving it first); each run starts from the loaded list.
    {"New", [](Side& s, const Lists& l, int) { s.Load(l.a); },
     [](Side& s, const Lists&, int) { s.NewList(); }, None},
};

struct Result {
    std::string name;
    int items;
    int runs;
    double window; // median seconds
    double core;
    int pages = 0; // the sheets Print List printed
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

class Bench {
public:
    explicit Bench(std::string dir) : dir_(std::move(dir)), window_(dir_) {}

    void Run(int count, std::vector<Result>& results) {
        Lists lists{count, dir_ + "A" + std::to_string(count) + ".tyl",
                    dir_ + "B" + std::to_string(count) + ".tyl",
                    dir_ + "T" + std::to_string(count) + ".txt",
                    dir_ + "C" + std::to_string(count) + ".tyl"};
        WriteFile(lists.a, MakeList(count, static_cast<unsigned>(count)));
        WriteFile(lists.branch, MakeBranchList(count, static_cast<unsigned>(count) + 2));
        WriteFile(lists.b, MakeList(count, static_cast<unsigned>(count) + 1));
        const double fileMB =
            static_cast<double>(std::filesystem::file_size(std::filesystem::path(lists.a))) /
            (1024.0 * 1024.0);

        window_.Load(lists.a);
        core_.Load(lists.a);
        const double withList = MemoryMB();
        std::printf("memory with %d items: %.1f MB (empty program %.1f MB, list file %.2f MB: "
                    "%.1f times the file)\n",
                    count, withList, emptyMB_, fileMB, (withList - emptyMB_) / fileMB);
        std::fflush(stdout);

        const char* only = std::getenv("WINBENCH_COMMANDS");
        for (const Command& c : kCommands) {
            if (only && !std::strstr(c.name, only)) continue;
            if (c.maxItems > 0 && count > c.maxItems) continue;
            Result r{c.name, count, 0, 0, 0};
            r.window = Time(window_, c, lists, "window", r.runs);
            r.pages = before.printedPages;
            int coreRuns = 0;
            if (!c.windowOnly) r.core = Time(core_, c, lists, "core", coreRuns);
            results.push_back(r);
        }
        window_.Close();
    }

    void MeasureEmpty() {
        const std::string empty = dir_ + "Empty.tyl";
        WriteFile(empty, "");
        window_.Load(empty);
        emptyMB_ = MemoryMB();
        window_.Close();
    }

    bool Failed() const { return failed_ || !window_.DialogsOk(); }

private:
    double Time(Side& side, const Command& c, const Lists& lists, const char* sideName, int& runs) {
        std::vector<double> times;
        double total = 0;
        for (int i = 0; i < kRuns && total < kBudget; ++i) {
            if (c.prepare) c.prepare(side, lists, i);
            const int countBefore = side.Tree().Count();
            const double start = Now();
            c.run(side, lists, i);
            times.push_back(Now() - start);
            total += times.back();
            const int expected = c.count(countBefore, lists.count);
            if (c.check && !c.check(side)) {
                std::printf("!! %s (%s) did not do its work\n", c.name, sideName);
                failed_ = true;
            }
            if (side.Tree().Count() != expected) {
                std::printf("!! %s (%s): the list holds %d items, expected %d\n", c.name, sideName,
                            side.Tree().Count(), expected);
                failed_ = true;
            }
            std::fprintf(stderr, "%s, %d items, %s: %.1f ms\n", c.name, lists.count, sideName,
                         times.back() * 1000);
            std::fflush(stderr);
        }
        runs = static_cast<int>(times.size());
        return Median(times);
    }

    std::string dir_;
    WindowSide window_;
    CoreSide core_;
    double emptyMB_ = 0;
    bool failed_ = false;
};

} // namespace

// Arguments: the list sizes (default 10000 100000). WINBENCH_COMMANDS in the environment runs only
// the commands whose names contain it.
int wmain(int argc, wchar_t** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(static_cast<int>(std::wcstol(argv[i], nullptr, 10)));
    if (sizes.empty()) sizes = {10000, 100000};

    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::string dir =
        winui::ToUtf8(temp) + "tyvo-winbench-" + std::to_string(::GetCurrentProcessId()) + "\\";
    std::filesystem::create_directories(winui::ToUtf16(dir));

    std::vector<Result> results;
    bool failed = false;
    {
        Bench bench(dir);
        bench.MeasureEmpty();
        for (int count : sizes)
            bench.Run(count, results);
        failed = bench.Failed();
    }
    std::error_code ec;
    std::filesystem::remove_all(winui::ToUtf16(dir), ec);

    std::printf("%-28s %8s %5s %12s %10s %8s\n", "command", "items", "runs", "median ms", "core ms",
                "ratio");
    for (const Result& r : results)
        if (r.core > 0)
            std::printf("%-28s %8d %5d %12.1f %10.2f %8.1f\n", r.name.c_str(), r.items, r.runs,
                        r.window * 1000, r.core * 1000, r.window / r.core);
        else
            std::printf("%-28s %8d %5d %12.1f %10s %8s\n", r.name.c_str(), r.items, r.runs,
                        r.window * 1000, "-", "-");
    for (const Result& r : results)
        if (r.name == "Print List (spooled)" && r.core > 0)
            std::printf(
                "Print List of %d items, %d pages: %.1f s; the floor, a bare program printing "
                "as many pages of one line each: %.1f s; Print List takes %.2f times the floor\n",
                r.items, r.pages, r.window, r.core, r.window / r.core);
    if (failed) std::printf("!! a case did not do what it should, or a dialog asked something\n");
    return failed ? 1 : 0;
}
