// Find and Find Next in the list window: the input box's question, the selection stepping from
// match to match through collapsed items, and the end of the list. Which texts match is tested
// with the core.
#include "ListWindowFixture.h"

using namespace tyvo_test;
using winui::MsgResult;
using winui::Question;

namespace {

// "Shop" is collapsed (as every item of a fixture list is) and holds two of the matches.
const std::vector<Item> kList = {{0, "Shop"}, {1, "Buy milk"}, {2, "bread"},      {1, "Don't BUY"},
                                 {0, "bu y"}, {0, "Call"},     {0, "buy stamps"}, {0, "Last"}};
const char* const kNotFound = "End of list. Item not found";

} // namespace

class FindTest : public ListWindowTest {
protected:
    int Selected() { return form->Tree.IndexOf(form->Tree.Selected()); }
    // The not-found box is asked and answered.
    void ExpectNotFound() { dialogs.AnswerMessage(MsgResult::OK); }
    void CheckNotFoundBox(size_t asked) {
        ASSERT_GT(dialogs.Asked().size(), asked);
        const Question& q = dialogs.Asked()[asked];
        EXPECT_EQ(q.kind, Question::Kind::Message);
        EXPECT_EQ(q.text, kNotFound);
        EXPECT_EQ(q.caption, "Error");
        EXPECT_EQ(q.type, winui::MsgType::Error);
        EXPECT_EQ(q.buttons, winui::MsgButtons::OK);
    }
};

TEST_F(FindTest, FindAsksThenF3StepsFromMatchToMatchWithoutWrapping) {
    ListWindow& f = MakeWith(kList);
    dialogs.AnswerInput("BuY");
    f.FindClick();
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    const Question& q = dialogs.Asked()[0];
    EXPECT_EQ(q.kind, Question::Kind::Input);
    EXPECT_EQ(q.caption, "Find");
    EXPECT_EQ(q.text, "Search for:");
    EXPECT_EQ(q.file.fileName, "") << "the box starts empty";
    EXPECT_EQ(q.maxLength, 255);
    EXPECT_EQ(f.FindText, "buy");

    // The first match lies in the collapsed "Shop": selected, and its parent opened to show it.
    EXPECT_EQ(Selected(), 1);
    EXPECT_TRUE(f.Tree.Expanded(f.Tree.NodeAt(0)));
    EXPECT_NE(f.Tree.TextRect(f.Tree.NodeAt(1)).bottom, 0) << "scrolled into view";

    f.FindNextClick();
    EXPECT_EQ(Selected(), 3); // skips "bread"
    f.FindNextClick();
    EXPECT_EQ(Selected(), 6); // skips "bu y" and "Call"
    ExpectNotFound();
    f.FindNextClick();
    CheckNotFoundBox(1);
    EXPECT_EQ(Selected(), 6) << "the selection stays, and the search does not start again";
    EXPECT_EQ(f.History.UndoCount, 0) << "finding changes nothing";
}

TEST_F(FindTest, TheKeysRunFindAndFindNext) {
    ListWindow& f = MakeWith(kList);
    f.Show();
    Pump();
    dialogs.AnswerInput("stamps");
    PressKey(f.Tree.Handle(), 'F', winui::kCtrl);
    EXPECT_EQ(Selected(), 6);
    ExpectNotFound();
    PressKey(f.Tree.Handle(), VK_F3);
    CheckNotFoundBox(1);
}

TEST_F(FindTest, CancelOrAnEmptyAnswerForgetsTheSearchAndFindNextAsksAgain) {
    ListWindow& f = MakeWith(kList);
    for (std::optional<std::string> answer :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        dialogs.AnswerInput("call");
        f.FindClick();
        ASSERT_EQ(Selected(), 5);
        dialogs.AnswerInput(answer);
        f.FindClick();
        EXPECT_EQ(f.FindText, "");
        EXPECT_EQ(Selected(), 5) << "nothing else happens";
        // Find Next without a search text is Find.
        dialogs.AnswerInput("last");
        f.FindNextClick();
        EXPECT_EQ(Selected(), 7);
        EXPECT_EQ(dialogs.Asked().back().caption, "Find");
    }
}

TEST_F(FindTest, WhereFindNextStarts) {
    // The last item selected: nothing after it, the box at once.
    ListWindow& f = MakeWith(kList);
    f.FindText = "last";
    f.Tree.Select(f.Tree.NodeAt(7));
    ExpectNotFound();
    f.FindNextClick();
    CheckNotFoundBox(0);
    EXPECT_EQ(Selected(), 7);

    // The selected item itself is not looked at.
    f.FindText = "call";
    f.Tree.Select(f.Tree.NodeAt(5));
    ExpectNotFound();
    f.FindNextClick();
    CheckNotFoundBox(1);

    // No item selected: from the first item on.
    f.Tree.Select(nullptr);
    f.FindText = "shop";
    f.FindNextClick();
    EXPECT_EQ(Selected(), 0);
}

TEST_F(FindTest, FindInAnEmptyListOrWithNoMatchSaysSoAndLeavesTheSelection) {
    ListWindow& f = MakeWith({});
    dialogs.AnswerInput("milk");
    ExpectNotFound();
    f.FindClick();
    CheckNotFoundBox(1);

    form.reset();
    MakeWith(kList);
    form->Tree.Select(form->Tree.NodeAt(4));
    dialogs.AnswerInput("cafe");
    ExpectNotFound();
    form->FindClick();
    CheckNotFoundBox(3);
    EXPECT_EQ(Selected(), 4);
}

TEST_F(FindTest, FindCommitsAnOpenEditFirstAndSearchesItsNewText) {
    ListWindow& f = MakeWith(kList);
    f.Show();
    f.Tree.Select(f.Tree.NodeAt(7));
    f.EditItemClick();
    f.ItemEditor.SetText("Last: buy glue");
    dialogs.AnswerInput("glue");
    f.FindClick();
    EXPECT_FALSE(f.Editing);
    EXPECT_EQ(f.Tree.Text(f.Tree.NodeAt(7)), "Last: buy glue");
    EXPECT_EQ(Selected(), 7);
}
