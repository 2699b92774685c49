// The list window's keys, row by row, outside the editor and in it. Each key is posted to the
// focused control and goes through the message loop's key routing; it must do exactly what its
// command does. Two windows on the same list go through the table in step: one gets the key, the
// other has the command run directly (or nothing, or the editor's own message), and after each
// row both must look alike and, unless the key is to do nothing, different from before.
#include "ItemTreeConformance.h"
#include "ListWindowFixture.h"
#include "winui/Utf16.h"

#include <functional>

using namespace tyvo_test;
using winui::kAlt;
using winui::kCtrl;
using winui::kNoMods;
using winui::kShift;

namespace {

const std::vector<Item> kList = {{0, "A"},    {1, "A1", 1}, {1, "A2", 4},
                                 {0, "B", 3}, {1, "B1"},    {0, "C", 9}};

// Stands in for the preferences dialog: counts its showings and closes itself at once.
class ProbeForm : public winui::Form {
public:
    int shown = 0;

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_SHOWWINDOW && wp) {
            ++shown;
            ::PostMessageW(Handle(), WM_CLOSE, 0, 0);
        }
        return Form::WndProc(msg, wp, lp);
    }
};

std::string ClipboardText() {
    std::string text;
    if (!::OpenClipboard(nullptr)) return "(clipboard busy)";
    if (HANDLE h = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(::GlobalLock(h))) {
            text = winui::ToUtf8(p);
            ::GlobalUnlock(h);
        }
    }
    ::CloseClipboard();
    return text;
}

void SetClipboardText(const std::string& text) {
    const std::wstring wide = winui::ToUtf16(text);
    const size_t size = (wide.size() + 1) * sizeof(wchar_t);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, size);
    memcpy(::GlobalLock(h), wide.c_str(), size);
    ::GlobalUnlock(h);
    ::SetClipboardData(CF_UNICODETEXT, h);
    ::CloseClipboard();
}

// Everything a key could change: the items (level, text, selection, cut mark, category), the
// editor, the item clipboard, the history, the window, its file, the system clipboard.
std::string Look(ListWindow& f) {
    std::string s;
    for (core::Node n : PreOrder(f.Tree)) {
        s += std::string(static_cast<size_t>(f.Tree.Level(n)), '.') + f.Tree.Text(n);
        if (f.Tree.IsSelected(n)) s += '*';
        if (f.Tree.CutMark(n)) s += '~';
        if (const core::TItemRec* rec = f.Tree.Record(n)) s += ':' + std::to_string(rec->Category);
        s += ' ';
    }
    s += f.Editing ? "| editing '" + f.ItemEditor.Text() + "'" : "| idle";
    s += " | cut " + std::to_string(f.CutIndex) + " copy " + std::to_string(f.CopyIndex) + " '" +
         f.CopyText + "'";
    s += " | undo " + std::to_string(f.History.UndoCount) + (f.UndoMenu->Enabled() ? "+" : "-") +
         " redo " + std::to_string(f.History.RedoCount) + (f.RedoMenu->Enabled() ? "+" : "-");
    s += f.IsVisible() ? " | shown" : " | hidden";
    s += " | file '" + f.CurrentFile.substr(FolderPart(f.CurrentFile).size()) + "' " +
         std::to_string(std::hash<std::string>{}(ReadBytes(f.CurrentFile)));
    s += " | clipboard '" + ClipboardText() + "'";
    return s;
}

using Action = std::function<void(ListWindow&)>;

Action Do(void (ListWindow::*command)()) {
    return [command](ListWindow& f) { (f.*command)(); };
}
Action Category(int n) {
    return [n](ListWindow& f) { f.CategoryMenuClick(*f.CategoryMenu[static_cast<size_t>(n)]); };
}
// What the editor does with a key of its own.
Action Editor(UINT msg, WPARAM wp = 0) {
    return [msg, wp](ListWindow& f) { ::SendMessageW(f.ItemEditor.Handle(), msg, wp, 0); };
}
Action Select(const char* text) {
    return [text](ListWindow& f) {
        core::Node n = Find(f.Tree, text);
        if (!n) ADD_FAILURE() << "no item " << text;
        f.Tree.Select(n);
    };
}
// Replaces the editor's text as typing does (it can be undone) and selects all of it.
Action Type(const char* text) {
    return [text](ListWindow& f) {
        const std::wstring typed = winui::ToUtf16(text);
        ::SendMessageW(f.ItemEditor.Handle(), EM_SETSEL, 0, -1);
        ::SendMessageW(f.ItemEditor.Handle(), EM_REPLACESEL, TRUE,
                       reinterpret_cast<LPARAM>(typed.c_str()));
        ::SendMessageW(f.ItemEditor.Handle(), EM_SETSEL, 0, -1);
    };
}
Action Then(Action a, Action b) {
    return [a, b](ListWindow& f) {
        a(f);
        b(f);
    };
}
Action Edit(const char* item, const char* text) {
    return Then(Select(item), Then(Do(&ListWindow::EditItemClick), Type(text)));
}

} // namespace

class KeyboardTest : public ListWindowTest {
protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        winui::App().SetHelpHandler([this](UINT command, ULONG_PTR data) {
            help.push_back(std::to_string(command) + ":" + std::to_string(data));
            return true;
        });
        CreateHost(probe);
    }
    void TearDown() override {
        other.reset();
        winui::App().SetHelpHandler({});
        ListWindowTest::TearDown();
    }

    // The window that gets the commands: the same list in a folder of its own.
    ListWindow& MakeOther() {
        std::string folder = dir + "other\\";
        std::filesystem::create_directories(folder);
        WriteBytes(folder + "Start.tyl", ListBytes(kList));
        otherStore.SetString("CurrentFile", folder + "Start.tyl");
        otherStore.SetString("Name1", "Urgent");
        ListWindowEnv env;
        env.store = &otherStore;
        env.programFolder = folder;
        env.exePath = folder + "TyvoTodoList.exe";
        env.terminate = [] {};
        other = std::make_unique<ListWindow>(std::move(env));
        other->Create();
        return *other;
    }

    static void Prepare(ListWindow& f, ProbeForm& probe) {
        f.PreferencesForm = &probe;
        f.Show();
        core::ExpandAll(f.Tree);
        f.Tree.Select(Find(f.Tree, "B"));
        Pump();
    }

    static void Activate(ListWindow& f) {
        if (!f.IsVisible()) return;
        ::SetForegroundWindow(f.Handle());
        Pump();
    }

    // What happened outside the window since the marks: questions, help requests, showings of the
    // preferences dialog.
    struct Marks {
        size_t asked, help;
        int shown;
    };
    Marks Mark() const { return {dialogs.Asked().size(), help.size(), probe.shown}; }
    std::string Events(const Marks& m) const {
        std::string s;
        for (size_t i = m.asked; i < dialogs.Asked().size(); ++i)
            s += " | asked " + std::to_string(static_cast<int>(dialogs.Asked()[i].kind)) + " '" +
                 dialogs.Asked()[i].text + "'";
        for (size_t i = m.help; i < help.size(); ++i)
            s += " | help " + help[i];
        if (probe.shown != m.shown) s += " | preferences shown";
        return s;
    }

    core::MemorySettingsStore otherStore;
    std::unique_ptr<ListWindow> other;
    std::vector<std::string> help;
    ProbeForm probe;
};

TEST_F(KeyboardTest, EachKeyDoesWhatItsCommandDoes) {
    struct Row {
        const char* name;
        Action setup; // done to both windows first
        UINT key;
        unsigned mods;
        Action command; // nullptr: the key does nothing
        std::function<void()> answers = {};
    };
    const Action none;
    const Action cancel = Do(&ListWindow::CancelEdit);
    const Action commit = Do(&ListWindow::CommitEditByEnter);
    const Action edit = Do(&ListWindow::EditItemClick);
    const Action endPending = [](ListWindow& f) { f.CancelCutOrCopy(); };
    const Action hide = [](ListWindow& f) { f.Hide(); };
    const Action show = [](ListWindow& f) {
        f.Show();
        Pump();
    };
    const Action escapeHides = [](ListWindow& f) { f.Settings.Escape = true; };
    auto saveCancelled = [this] { dialogs.AnswerSave(std::nullopt).AnswerSave(std::nullopt); };
    auto openTheirFiles = [this] {
        dialogs.AnswerOpen(dir + "Start.tyl").AnswerOpen(dir + "other\\Start.tyl");
    };
    const Row rows[] = {
        // The shortcut hook, which does not look at modifiers.
        {"Space edits", none, VK_SPACE, kNoMods, edit},
        {"Escape in the editor cancels", Type("typed"), VK_ESCAPE, kNoMods, cancel},
        {"Shift+Space edits", none, VK_SPACE, kShift, edit},
        {"Space in the editor types a space", none, VK_SPACE, kNoMods, Editor(WM_CHAR, ' ')},
        {"Ctrl+Escape in the editor cancels", none, VK_ESCAPE, kCtrl, cancel},
        {"Enter edits", none, VK_RETURN, kNoMods, edit},
        {"Enter in the editor commits", Type("Bee"), VK_RETURN, kNoMods, commit},
        {"Alt+Enter edits", none, VK_RETURN, kAlt, edit},
        {"Shift+Enter in the editor commits", Type("B"), VK_RETURN, kShift, commit},
        {"Escape with nothing pending does nothing", none, VK_ESCAPE, kNoMods, none},
        {"Escape ends a cut", Do(&ListWindow::CutItemClick), VK_ESCAPE, kNoMods, endPending},
        {"Shift+Escape ends a copy", Do(&ListWindow::CopyItemClick), VK_ESCAPE, kShift, endPending},
        {"F1 asks for the help file's contents", none, VK_F1, kNoMods,
         Do(&ListWindow::HelpContentsClick)},
        {"Shift+F1 in the editor commits and asks for help", Edit("A1", "A1!"), VK_F1, kShift,
         Do(&ListWindow::HelpContentsClick)},

        // The menu shortcuts, also in the editor (after committing it).
        {"Insert", none, VK_INSERT, kNoMods, Do(&ListWindow::NewItemClick)},
        {"Insert in the editor", Type("N1"), VK_INSERT, kNoMods, Do(&ListWindow::NewItemClick)},
        {"Ctrl+Insert in the editor", Type("N2"), VK_INSERT, kCtrl,
         Do(&ListWindow::NewSubItemClick)},
        {"F2 in the editor", Type("N3"), VK_F2, kNoMods, edit},
        {"Ctrl+Delete in the editor", Type("N3!"), VK_DELETE, kCtrl,
         Do(&ListWindow::DeleteItemClick)},
        {"Ctrl+D", Select("N1"), 'D', kCtrl, Do(&ListWindow::DuplicateItemClick)},
        {"Ctrl+Up", none, VK_UP, kCtrl, Do(&ListWindow::MoveUpClick)},
        {"Ctrl+Down in the editor", Edit("N1", "D"), VK_DOWN, kCtrl,
         Do(&ListWindow::MoveDownClick)},
        {"Ctrl+Right", Select("C"), VK_RIGHT, kCtrl, Do(&ListWindow::LevelInClick)},
        {"Ctrl+Left", none, VK_LEFT, kCtrl, Do(&ListWindow::LevelOutClick)},
        {"Ctrl+3", none, '3', kCtrl, Category(3)},
        {"Ctrl+keypad 5", none, VK_NUMPAD5, kCtrl, Category(5)},
        {"Ctrl+keypad 6 in the editor is the editor's", Edit("C", "C"), VK_NUMPAD6, kCtrl, none},
        {"Ctrl+9 in the editor", none, '9', kCtrl, Category(9)},
        {"Ctrl+Shift+X", Select("A"), 'X', kCtrl | kShift, Do(&ListWindow::CutItemClick)},
        {"Ctrl+Shift+V", Select("C"), 'V', kCtrl | kShift, Do(&ListWindow::PasteItemClick)},
        {"Ctrl+Shift+C in the editor", Edit("B1", "B1"), 'C', kCtrl | kShift,
         Do(&ListWindow::CopyItemClick)},
        {"Ctrl+Shift+V in the editor", Edit("D", "D"), 'V', kCtrl | kShift,
         Do(&ListWindow::PasteItemClick)},
        {"Ctrl+X", Select("B"), 'X', kCtrl, Do(&ListWindow::CutItemClick)},
        {"Ctrl+V", Select("A"), 'V', kCtrl, Do(&ListWindow::PasteItemClick)},
        {"Ctrl+C", Select("C"), 'C', kCtrl, Do(&ListWindow::CopyItemClick)},
        {"Ctrl+V of a copy", Select("B1"), 'V', kCtrl, Do(&ListWindow::PasteItemClick)},
        {"Ctrl+X in the editor cuts text", Edit("C", "text"), 'X', kCtrl, Editor(WM_CUT)},
        {"Ctrl+V in the editor pastes text", none, 'V', kCtrl, Editor(WM_PASTE)},
        {"Ctrl+C in the editor copies text",
         Then([](ListWindow&) { SetClipboardText("other"); }, Type("copied")), 'C', kCtrl,
         Editor(WM_COPY)},
        {"Ctrl+A in the editor is Save As", none, 'A', kCtrl, Do(&ListWindow::SaveAsClick),
         saveCancelled},
        {"Ctrl+S", none, 'S', kCtrl, Do(&ListWindow::SaveClick)},
        {"Ctrl+Z", none, 'Z', kCtrl, Do(&ListWindow::UndoClick)},
        {"Ctrl+Shift+Z", none, 'Z', kCtrl | kShift, Do(&ListWindow::RedoClick)},
        // The editor would undo its typing if the key reached it.
        {"Ctrl+Shift+Z in the editor with nothing to redo does nothing", Edit("A", "A typed"), 'Z',
         kCtrl | kShift, none},
        {"Escape in the editor", none, VK_ESCAPE, kNoMods, cancel},
        {"Ctrl+P", none, 'P', kCtrl, Do(&ListWindow::PreferencesClick)},
        {"Ctrl+N", none, 'N', kCtrl, Do(&ListWindow::NewClick)},
        // The toolbar's Undo would bring the list back.
        {"Ctrl+Z with nothing to undo does nothing", none, 'Z', kCtrl, none},
        {"Ctrl+O", none, 'O', kCtrl, Do(&ListWindow::OpenClick), openTheirFiles},

        // Escape with the "Escape" setting on: a pending copy or cut first, then the window.
        {"Escape with the setting on ends a copy", escapeHides, VK_ESCAPE, kNoMods, endPending},
        {"and then hides the window", none, VK_ESCAPE, kNoMods, hide},
        {"Escape with the setting on ends a cut",
         Then(show, Then(Select("A"), Do(&ListWindow::CutItemClick))), VK_ESCAPE, kNoMods,
         endPending},
        {"and then hides the window", none, VK_ESCAPE, kNoMods, hide},

        // The system keys are the window's, also while the tree has the focus.
        {"Alt+F4 closes the window", show, VK_F4, kAlt, [](ListWindow& f) { f.Close(); }},
    };

    ListWindow& k = MakeWith(kList);
    ListWindow& c = MakeOther();
    Prepare(k, probe);
    Prepare(c, probe);
    ASSERT_EQ(Look(k), Look(c));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.setup) {
            Activate(k);
            row.setup(k);
            Activate(c);
            row.setup(c);
        }
        if (row.answers) row.answers();
        Activate(k);
        const std::string before = Look(k);
        Marks m = Mark();
        PressKey(k.Editing ? k.ItemEditor.Handle() : k.Tree.Handle(), row.key, row.mods);
        const std::string byKey = Look(k) + Events(m);

        Activate(c);
        m = Mark();
        if (row.command) row.command(c);
        Pump();
        const std::string byCommand = Look(c) + Events(m);

        EXPECT_EQ(byKey, byCommand);
        if (row.command) {
            EXPECT_NE(byKey, before) << "the row shows nothing of its command";
        } else {
            EXPECT_EQ(byKey, before);
        }
        if (HasFailure()) break; // the rows after a failed one start from different states
    }
}
