// Undo and redo on whole-list snapshots, against the in-memory tree and a recording window.
#include "core/History.h"

#include "core/Error.h"
#include "core/ListFile.h"
#include "core/MemoryTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using core::History;
using core::MemoryTree;

// Stands in for the list window: records what the history asks of it.
struct RecordingView : core::HistoryView {
    // The names of EndEdit, ClearCutMarks, CancelCut, MakeVisible and Repaint calls, in the order
    // the history made them; tests compare whole sequences, so order matters. The enable setters
    // and ListChanged are not recorded here.
    std::vector<std::string> calls;
    // Hold the last value the history set, which is what a toolbar button would show.
    bool undoEnabled = false;
    bool redoEnabled = false;
    // Returned by TopIndex; tests set it before Undo or Redo to see whether the history scrolls
    // back to that index, and -1 stands for no top item.
    int top = -1;
    std::vector<int> madeVisible;
    int repaints = 0;
    int changes = 0;                   // ListChanged calls
    std::function<void()> pendingEdit; // an in-place edit that EndEdit commits

    void EndEdit() override {
        calls.push_back("EndEdit");
        // std::exchange empties pendingEdit before the edit runs, so each pending edit is
        // committed once and a later EndEdit does nothing.
        if (pendingEdit) std::exchange(pendingEdit, nullptr)();
    }
    void ClearCutMarks() override { calls.push_back("ClearCutMarks"); }
    void CancelCut() override { calls.push_back("CancelCut"); }
    void SetUndoEnabled(bool e) override { undoEnabled = e; }
    void SetRedoEnabled(bool e) override { redoEnabled = e; }
    int TopIndex() override { return top; }
    void MakeVisible(int index) override {
        calls.push_back("MakeVisible");
        madeVisible.push_back(index);
    }
    void Repaint() override {
        calls.push_back("Repaint");
        ++repaints;
    }
    void ListChanged() override { ++changes; }
};

// The list as text, one item per line indented by level, with each item's category.
std::string Describe(const core::ItemTree& tree) {
    std::string out;
    // Walks the items in display order with First and Next; the level becomes leading spaces, so a
    // level-1 "Milk" of category 4 prints as " Milk/4".
    for (core::Node n = tree.First(); n; n = tree.Next(n)) {
        out.append(static_cast<size_t>(tree.Level(n)), ' ');
        out += tree.Text(n);
        out += "/" + std::to_string(core::CategoryOf(tree, n, 2)) + "\n";
    }
    return out;
}

// The history holds the tree, the view and newItemPriority; they are declared before it and so are
// constructed first. The recordless-items test changes newItemPriority after construction and
// expects the history to use the new value.
class HistoryTest : public ::testing::Test {
protected:
    MemoryTree tree;
    RecordingView view;
    int32_t newItemPriority = 2;
    History history{tree, view, newItemPriority};

    // Adds an item (parent nullptr means top level) with a record of the given category; no
    // snapshot is taken, so Undo does not remove an item added this way.
    core::Node Add(const std::string& text, int32_t category = 2, core::Node parent = nullptr) {
        core::Node n = tree.AddChild(parent, text);
        auto rec = std::make_unique<core::TItemRec>();
        rec->Category = category;
        tree.SetRecord(n, std::move(rec));
        return n;
    }

    // A command that changes the list: snapshot first, then the change.
    void Change(const std::string& text) {
        // The snapshot must come before the change, so that Undo brings back the list without the
        // new item.
        history.TakeSnapshot();
        Add(text);
    }
};

TEST_F(HistoryTest, SixChangesThenSixUndosFromTheToolbar) {
    std::vector<std::string> before; // before[k]: the list before change k+1
    for (int k = 1; k <= 6; ++k) {
        before.push_back(Describe(tree));
        Change("change " + std::to_string(k));
    }
    // Six snapshots were taken, but the count stops at five; the state before change 1 is no
    // longer kept.
    EXPECT_EQ(history.UndoCount, 5);

    // Five undos, for k = 6 down to 2, restore before[5] through before[1] in turn.
    for (int k = 6; k >= 2; --k) {
        history.Undo();
        EXPECT_EQ(Describe(tree), before[k - 1]) << "Undo back over change " << k;
    }
    EXPECT_EQ(history.UndoCount, 0);
    EXPECT_FALSE(view.undoEnabled);

    // The toolbar button still works: slot 0 now holds a copy of the oldest retained state.
    history.Undo();
    // before[1] is the list before change 2, the oldest state still kept, and this undo restores
    // it a second time.
    EXPECT_EQ(Describe(tree), before[1]);
    EXPECT_EQ(history.UndoCount, 0);
    EXPECT_FALSE(view.undoEnabled);
    // This sixth undo also gives a redo step, but the redo count stays at its cap of five.
    EXPECT_EQ(history.RedoCount, 5);
}

TEST_F(HistoryTest, RotationCopiesSoTheLastSlotKeepsItsContent) {
    for (int k = 1; k <= 5; ++k)
        Change("c" + std::to_string(k));
    // Copied by value, so the comparison still sees the old bytes after Undo has shifted the
    // slots.
    const std::string oldest = history.UndoStreams[4];
    history.Undo();
    EXPECT_EQ(history.UndoStreams[3], oldest);
    EXPECT_EQ(history.UndoStreams[4], oldest);
}

TEST_F(HistoryTest, RedoRestoresTheListBeforeUndoAndOffersUndoAgain) {
    Add("a");
    Change("b");
    const std::string afterChange = Describe(tree);
    history.Undo();
    // Only "b" is gone, because "a" was added without a snapshot.
    EXPECT_EQ(Describe(tree), "a/2\n");
    EXPECT_TRUE(view.redoEnabled);
    EXPECT_EQ(history.RedoCount, 1);
    EXPECT_FALSE(view.undoEnabled);

    history.Redo();
    EXPECT_EQ(Describe(tree), afterChange);
    EXPECT_TRUE(view.undoEnabled);
    EXPECT_EQ(history.UndoCount, 1);
    EXPECT_EQ(history.RedoCount, 0);
    EXPECT_FALSE(view.redoEnabled);
    EXPECT_FALSE(history.InRedo);
}

// after[k] is the list after change k+1; three undos, then three redos that should reach those
// lists in order.
TEST_F(HistoryTest, SeveralRedosWalkForwardThroughTheUndos) {
    std::vector<std::string> after;
    for (int k = 1; k <= 3; ++k) {
        Change("c" + std::to_string(k));
        after.push_back(Describe(tree));
    }
    for (int k = 0; k < 3; ++k)
        history.Undo();
    EXPECT_EQ(history.RedoCount, 3);
    for (int k = 0; k < 3; ++k) {
        history.Redo();
        EXPECT_EQ(Describe(tree), after[k]);
    }
    EXPECT_FALSE(view.redoEnabled);
}

TEST_F(HistoryTest, AChangeAfterUndoDropsTheRedoSteps) {
    Change("a");
    Change("b");
    history.Undo();
    history.Undo();
    ASSERT_EQ(history.RedoCount, 2);
    // After two undos the list is empty, so "c" becomes the only item, and the two redo steps are
    // dropped.
    Change("c");
    EXPECT_EQ(history.RedoCount, 0);
    EXPECT_FALSE(view.redoEnabled);
    history.Redo(); // not offered: nothing happens
    EXPECT_EQ(Describe(tree), "c/2\n");
}

TEST_F(HistoryTest, UndoRightAfterASaveShowsTheSameList) {
    Change("a");
    history.Undo();
    ASSERT_TRUE(view.redoEnabled);
    Add("b");
    const std::string saved = Describe(tree);
    history.TakeSnapshot(); // a save: snapshot, slot 0 goes to the file
    EXPECT_TRUE(view.undoEnabled);
    EXPECT_FALSE(view.redoEnabled);
    history.Undo();
    EXPECT_EQ(Describe(tree), saved);
}

TEST_F(HistoryTest, RedoThenUndoReturnsToTheListBeforeRedo) {
    Change("a");
    Change("b");
    history.Undo();
    const std::string beforeRedo = Describe(tree);
    history.Redo();
    ASSERT_NE(Describe(tree), beforeRedo);
    history.Undo();
    EXPECT_EQ(Describe(tree), beforeRedo);
}

TEST_F(HistoryTest, StartUpLoadThenUndoEmptiesTheListAndRedoBringsItBack) {
    // The initial load: the file's bytes go into undo slot 0, Undo restores them, the history is
    // reset.
    MemoryTree file;
    core::Node shopping = file.AddChild(nullptr, "Shopping");
    file.AddChild(shopping, "Milk");
    file.SetExpanded(shopping, true);
    // file has no records, so WriteSnapshot gives both items category 4, the value passed here.
    history.UndoStreams[0] = core::WriteSnapshot(file, 4);
    history.Undo();
    // Clears the counts and empties undo slot 0, as the next expectations check.
    history.ResetHistory();
    const std::string loaded = Describe(tree);
    ASSERT_EQ(loaded, "Shopping/4\n Milk/4\n");
    EXPECT_TRUE(history.UndoStreams[0].empty());
    EXPECT_FALSE(view.undoEnabled);
    EXPECT_FALSE(view.redoEnabled);

    view.calls.clear();
    view.top = 0;
    // Slot 0 is empty and the count is zero, but the button still works: the list empties and the
    // list as it was becomes a redo step.
    history.Undo();
    EXPECT_EQ(tree.Count(), 0);
    EXPECT_EQ(history.UndoCount, 0);
    EXPECT_EQ(history.RedoCount, 1);
    EXPECT_TRUE(view.redoEnabled);
    // Stopped before the restore: no repaint, no scrolling.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"EndEdit", "CancelCut"}));

    history.Redo();
    EXPECT_EQ(Describe(tree), loaded);
    // The expanded state of "Shopping" comes back along with the text.
    EXPECT_TRUE(tree.Expanded(tree.First()));
}

TEST_F(HistoryTest, UndoAfterNewRestoresTheListBeforeNew) {
    Add("a");
    Add("b");
    const std::string beforeNew = Describe(tree);
    Change("c");
    history.Undo(); // a redo step is on offer
    ASSERT_TRUE(view.redoEnabled);

    history.TakeSnapshot(); // New with a current file saves first
    core::ClearItems(tree);
    // Only the undo side is reset; the redo step was already dropped by the snapshot just before.
    history.ResetUndo();
    EXPECT_EQ(history.UndoCount, 0);
    EXPECT_FALSE(view.undoEnabled);
    EXPECT_FALSE(view.redoEnabled); // the save dropped it

    // The count is zero, yet slot 0 still holds the save's snapshot, so the list before New comes
    // back.
    history.Undo();
    EXPECT_EQ(Describe(tree), beforeNew);
}

TEST_F(HistoryTest, ResetUndoLeavesAnOfferedRedo) {
    Change("a");
    history.Undo();
    history.ResetUndo();
    EXPECT_TRUE(view.redoEnabled);
    EXPECT_EQ(history.RedoCount, 1);
    history.ResetHistory();
    EXPECT_FALSE(view.redoEnabled);
    EXPECT_EQ(history.RedoCount, 0);
    // ResetHistory zeroes the counts but does not clear the redo slots.
    EXPECT_FALSE(history.RedoStreams[0].empty()); // the slots keep their bytes
}

TEST_F(HistoryTest, CountsStopAtFive) {
    for (int k = 0; k < 8; ++k)
        Change("c" + std::to_string(k));
    EXPECT_EQ(history.UndoCount, 5);
    for (int k = 0; k < 8; ++k)
        history.Undo();
    EXPECT_EQ(history.RedoCount, 5);
}

TEST_F(HistoryTest, SnapshotsWriteRecordlessItemsWithTheCurrentNewItemPriority) {
    tree.AddChild(nullptr, "no record");
    newItemPriority = 7; // changed by the preferences after the history was made
    Change("x");
    history.Undo();
    // The item had no record, so the snapshot wrote it with the priority that was current then, 7,
    // rather than the 2 the history was built with.
    EXPECT_EQ(Describe(tree), "no record/7\n");
}

// Damaged bytes in a slot: the reader's error ends the restore where it happened.
struct DamagedCase {
    const char* name;
    std::string bytes;
    const char* error;
    // The list that Describe should show once the failing read has stopped.
    const char* itemsLeft;
};

// Lets gtest print each case by its name rather than by its raw bytes.
void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

// Little-endian, e.g. Int32(3) gives the bytes 03 00 00 00; the shift works on uint32_t so that
// negative values convert well.
std::string Int32(int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

// A whole eight-byte record: the category, then zero expanded and selected flags and two zero
// reserved bytes.
std::string Record(int32_t category) {
    return Int32(category) + std::string(4, '\0');
}

class HistoryDamagedTest : public HistoryTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(HistoryDamagedTest, UndoStopsAtTheReadKeepingWhatWasRead) {
    const DamagedCase& c = GetParam();
    // Gives one undo step, whose slot 0 is then overwritten with the damaged bytes.
    Change("before");
    history.UndoStreams[0] = c.bytes;
    history.UndoStreams[1] = "slot 1";
    view.top = 0;
    view.calls.clear();
    // Kept so that the test can check the failed undo leaves the count as it was.
    const int undoCount = history.UndoCount;

    try {
        history.Undo();
        FAIL() << "expected an error";
    } catch (const core::Error& e) {
        EXPECT_STREQ(e.what(), c.error);
    }
    EXPECT_EQ(Describe(tree), c.itemsLeft);
    EXPECT_EQ(history.UndoCount, undoCount);
    EXPECT_EQ(history.UndoStreams[0], c.bytes); // not rotated
    // The list as it stood before the failed read was still pushed as a redo step.
    EXPECT_EQ(history.RedoCount, 1);            // the list before was pushed
    EXPECT_EQ(view.repaints, 0);
    EXPECT_TRUE(view.madeVisible.empty());
}

TEST_P(HistoryDamagedTest, RedoStopsAtTheReadKeepingWhatWasRead) {
    const DamagedCase& c = GetParam();
    Change("a");
    history.Undo();
    // The redo step made by the undo just above is replaced by the damaged bytes.
    history.RedoStreams[0] = c.bytes;
    view.top = 0;
    view.calls.clear();
    view.repaints = 0;

    EXPECT_THROW(history.Redo(), core::Error);
    EXPECT_EQ(Describe(tree), c.itemsLeft);
    EXPECT_FALSE(history.InRedo);
    EXPECT_EQ(history.RedoCount, 1);
    // Redo took its own undo snapshot before the read failed.
    EXPECT_EQ(history.UndoCount, 1); // Redo's own snapshot was taken
    EXPECT_EQ(view.repaints, 0);
    EXPECT_TRUE(view.madeVisible.empty());
}

// MoreRecordsThanLines gives three records for two lines, so A gets 1, B gets 5 and the third
// record fails. In LevelJump, A shows 2 rather than its record's 3, because the level error comes
// before any record is attached.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryDamagedTest,
    ::testing::Values(DamagedCase{"MoreRecordsThanLines",
                                  Int32(3) + Record(1) + Record(5) + Record(1) + "A\r\nB\r\n",
                                  "Invalid index", "A/1\nB/5\n"},
                      DamagedCase{"LevelJump", Int32(2) + Record(3) + Record(3) + "A\r\n\t\tB\r\n",
                                  "Invalid level (2) for item \"B\"", "A/2\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HistoryTest, UndoKeepsTheTopItemInViewByIndex) {
    for (int i = 0; i < 50; ++i)
        Add("item " + std::to_string(i));
    Change("one more");
    view.top = 40;
    view.calls.clear();
    history.Undo();
    // The item at index 40 is scrolled to again, by index, even though the item there changed.
    EXPECT_EQ(view.madeVisible, std::vector<int>{40});
    // Scrolled into view before the repaint.
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"EndEdit", "CancelCut", "MakeVisible", "Repaint"}));

    view.calls.clear();
    history.Redo();
    EXPECT_EQ(view.madeVisible, (std::vector<int>{40, 40}));
    // Redo repaints first, then scrolls.
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"EndEdit", "ClearCutMarks", "Repaint", "MakeVisible"}));
}

// After the first undo the list has three items, indices 0 to 2, so top index 3 is out of range;
// the list is still repainted but not scrolled.
TEST_F(HistoryTest, ATopItemPastTheRestoredListOrNoneIsLeftAlone) {
    Add("a");
    Add("b");
    Change("c");
    Change("d");
    view.top = 3; // "d" is gone after Undo
    history.Undo();
    EXPECT_EQ(Describe(tree), "a/2\nb/2\nc/2\n");
    EXPECT_TRUE(view.madeVisible.empty());
    EXPECT_EQ(view.repaints, 1);

    view.top = -1;
    history.Undo();
    EXPECT_EQ(Describe(tree), "a/2\nb/2\n");
    EXPECT_TRUE(view.madeVisible.empty());
    EXPECT_EQ(view.repaints, 2);
}

TEST_F(HistoryTest, SnapshotsEndAPendingCutAndUndoForgetsIt) {
    Add("a");
    view.calls.clear();
    history.TakeSnapshot();
    // A snapshot only clears the cut marks; it does not cancel the cut.
    EXPECT_EQ(view.calls, std::vector<std::string>{"ClearCutMarks"});
    view.calls.clear();
    history.Undo();
    EXPECT_EQ(view.calls.front(), "EndEdit");
    EXPECT_NE(std::find(view.calls.begin(), view.calls.end(), "CancelCut"), view.calls.end());
}

TEST_F(HistoryTest, UndoCommitsAnOpenEditBeforeTheRedoSnapshot) {
    Add("a");
    Change("b");
    // Stands for an in-place edit of "b" that is still open when Undo is pressed.
    view.pendingEdit = [&] { tree.SetText(tree.NodeAt(1), "b edited"); };
    history.Undo();
    // The undo restores the list before "b" was added, so the committed edit shows up only in what
    // Redo brings back.
    EXPECT_EQ(Describe(tree), "a/2\n");
    history.Redo();
    EXPECT_EQ(Describe(tree), "a/2\nb edited/2\n");
}

} // namespace

// The recovery copy is written after the window hears of a change: every way the history
// changes the list must tell it, and what changes nothing must not.
TEST_F(HistoryTest, TellsTheWindowOfEveryChangeItMakes) {
    Add("a");
    // Each step runs in turn on the state the one before left, together with how many ListChanged
    // calls it should cause.
    const struct {
        const char* name;
        std::function<void()> run;
        int changes;
    } steps[] = {
        {"a snapshot before a change", [&] { Change("b"); }, 1},
        {"Undo", [&] { history.Undo(); }, 1},
        {"Redo", [&] { history.Redo(); }, 1},
        {"Redo with nothing to redo", [&] { history.Redo(); }, 0},
        {"Undo of an empty slot",
         [&] {
             // An empty slot 0 still empties the list, so the window must hear of it.
             history.UndoStreams[0].clear();
             history.Undo();
         },
         1},
        {"reset", [&] { history.ResetHistory(); }, 0},
    };
    for (const auto& s : steps) {
        // Counts only the ListChanged calls this one step causes.
        const int before = view.changes;
        s.run();
        EXPECT_EQ(view.changes - before, s.changes) << s.name;
    }
}
