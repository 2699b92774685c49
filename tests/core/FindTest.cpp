#include "core/Find.h"
#include "core/MemoryTree.h"
#include "core/Unicode.h"

#include "ItemTreeConformance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using tyvo_test::Build;

TEST(Find, TheSearchTextIsFoldedOnceLettersOfEveryScript) {
    const struct {
        const char* typed;
        const char* folded;
    } cases[] = {
        {"Buy MILK @[`{ 09", "buy milk @[`{ 09"}, // only letters fold
        {"", ""},
        {"CAF\u00c9 \u00e9", "caf\u00e9 \u00e9"},
        {"\u017b\u00d3\u0141W", "\u017c\u00f3\u0142w"}, // Polish
        {"\u039a\u0391\u039b\u0397\u039c\u0388\u03a1\u0391",
         "\u03ba\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1"}, // Greek
        {"\u039f\u0394\u039f\u03a3 \u03bf\u03b4\u03bf\u03c2",
         "\u03bf\u03b4\u03bf\u03c3 \u03bf\u03b4\u03bf\u03c3"}, // final sigma
        {"\u041c\u041e\u041b\u041e\u041a\u041e",
         "\u043c\u043e\u043b\u043e\u043a\u043e"}, // Cyrillic
        {"\uff21\uff22", "\uff41\uff42"},         // full-width letters
        {"\u1e9e \u00df", "\u00df \u00df"},       // capital sharp s, and no "ss"
        {"\u0130stanbul", "istanbul"},            // capital I with dot above
        {"\u212a\u017f", "ks"},                   // Kelvin sign, long s
        {"\U00010400", "\U00010428"},             // Deseret, beyond 16 bits
        {"\u65e5\u672c \u05e9\u05dc\u05d5\u05dd \U0001F680",
         "\u65e5\u672c \u05e9\u05dc\u05d5\u05dd \U0001F680"}, // no case
        {"A\xE9"
         "B",
         "a\xE9"
         "b"}, // a byte that starts no character stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::FindTextOf(c.typed), c.folded) << c.typed;
}

// Whether an item's text matches the search text as the user typed it.
struct MatchCase {
    const char* item;
    const char* typed;
    bool matches;
};

TEST(Find, ItemMatchesIgnoresTheCaseOfLetters) {
    const MatchCase cases[] = {
        {"Buy milk", "buy", true},
        {"BUY", "buy", true},
        {"Don't buy", "buy", true},
        {"bu y", "buy", false},
        {"Buy milk", "BUY", true},
        {"Buy milk", "milk", true}, // at the end
        {"Buy milk", "y m", true},  // across the space
        {"buy", "buy", true},       // the whole text
        {"bu", "buy", false},       // longer than the text
        {"", "buy", false},
        {"anything", "", false}, // an empty search text matches nothing
        // Letters beyond A to Z, in every script.
        {"caf\u00e9", "CAF\u00c9", true},
        {"CAF\u00c9", "caf\u00e9", true},
        {"caf\u00e9", "cafe", false}, // an accent is no other letter's case
        {"a[b", "A[B", true},         // '[' is not a folded '{'
        {"a{b", "a[b", false},
        {"\u017b\u00f3\u0142w i \u017ad\u017ab\u0142o", "\u017b\u00d3\u0141W", true},
        {"\u017c\u00f3\u0142w", "\u017b\u00f3\u0142w", true},
        {"Dzie\u0144 dobry, \u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1",
         "\u039a\u0391\u039b\u0397\u039c\u0388\u03a1\u0391", true},
        {"\u03bf\u03b4\u03cc\u03c2", "\u039f\u0394\u038c\u03a3", true}, // final sigma
        {"BUY \u00e9", "buy \u00c9", true}, // an ASCII search part in a text with more
        {"\u212a", "k", true},              // the Kelvin sign folds to an ASCII letter
        {"K", "\u212a", true},
        {"milk", "\u00f6", false}, // nothing outside ASCII in an ASCII text
        {"\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd", "\u05e2\u05d5\u05dc\u05dd",
         true}, // Hebrew
        {"Ready \U0001F680 \u2713", "\U0001F680", true},
        // Items beyond ASCII are only folded when they hold a form of one character of the
        // search text: every form counts.
        {"Mleko 2L \u00e9", "2l", true},
        {"\u017bX \u00e9", "\u017cx", true},
        {"\u017cy \u00e9", "\u017cx", false},
        {"STRA\u1e9eE", "stra\u00dfe", true},
        {"\u039f\u0394\u039f\u03a3", "\u03c2", true},
        {"\u017f\u00e9", "S\u00c9", true},
        // The search text compared around its anchor (here "日", the character with one form),
        // back over characters of two and four bytes.
        {"x\u017b\u00d3\u65e5\u0141x", "\u017c\u00f3\u65e5\u0142", true},
        {"x\u017b\u00d2\u65e5\u0141x", "\u017c\u00f3\u65e5\u0142", false},
        {"\u00f3\u65e5\u0142 \u65e5", "\u017c\u00f3\u65e5\u0142", false}, // too near the start
        {"\u017c\u00f3\u65e5 \u017c\u00f3\u65e5\u0142", "\u017c\u00f3\u65e5\u0142",
         true}, // the 2nd
        {"x\U00010400\u65e5", "\U00010428\u65e5", true},
        {"\u0416\U0001F680", "\u0436\U0001F680", true},
        {"Ready \U0001F680 \u2713", "\U0001F681", false},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(core::ItemMatches(c.item, core::FindTextOf(c.typed)), c.matches)
            << "item \"" << c.item << "\", search \"" << c.typed << "\"";
}

TEST(Find, FindItemSearchesFromAnIndexInAbsoluteOrderWithoutWrapping) {
    core::MemoryTree tree;
    // The sub-items of the collapsed "Shop" are searched like any others.
    Build(tree,
          {"Shop", ".Buy milk", "..bread", ".eggs", "Call", "BUY stamps", "bu y", "Don't buy"});
    tree.SetExpanded(tree.NodeAt(0), false);
    const std::string buy = core::FindTextOf("buy");

    struct Case {
        int start;
        int found;
    };
    const Case cases[] = {
        {0, 1},  // the first match
        {-1, 1}, // before the first item: from the top
        {1, 1},  // the start item itself is looked at
        {2, 5},  // further on
        {6, 7},  // skips "bu y"
        {7, 7},  // the last item
        {8, -1}, // past the last item: nothing, no wrap
        {100, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::FindItem(tree, c.start, buy), c.found) << "from " << c.start;

    EXPECT_EQ(core::FindItem(tree, 0, core::FindTextOf("BREAD")), 2); // inside a collapsed item
    EXPECT_EQ(core::FindItem(tree, 0, core::FindTextOf("nothing")), -1);
    EXPECT_EQ(core::FindItem(tree, 0, ""), -1);
}

TEST(Find, EveryCharacterFoldingToALetterIsKnown) {
    const struct {
        char32_t folded;
        std::u32string forms;
    } cases[] = {
        {U'k', U"Kk\u212A"},
        {U'\u03c3', U"\u03a3\u03c2\u03c3"},
        {U'\u00df', U"\u00df\u1e9e"},
        {U'7', U"7"},
        {U'\u65e5', U"\u65e5"},
        {U'i', U"Ii\u0130"},
        {U'\U00010428', U"\U00010400\U00010428"},
        {U'A', U""}, // a capital is no fold
    };
    for (const auto& c : cases) {
        std::u32string forms = core::CharsFoldingTo(c.folded);
        std::sort(forms.begin(), forms.end());
        EXPECT_EQ(forms, c.forms) << static_cast<uint32_t>(c.folded);
        for (char32_t form : forms)
            EXPECT_EQ(core::FoldChar(form), c.folded);
    }
}

TEST(Find, FindItemAcrossScripts) {
    core::MemoryTree tree;
    Build(tree, {"\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1", // Greek
                 "\u017b\u00f3\u0142w i \u017ad\u017ab\u0142o",      // Polish
                 ".\u65e5\u672c\u8a9e",                              // Japanese
                 "Ready \U0001F680 \u2713", "\u05e9\u05dc\u05d5\u05dd", "caf\u00e9"});
    const struct {
        const char* typed;
        int found;
    } cases[] = {
        {"\u65e5\u672c", 2}, // only the Japanese item, none of the others
        {"\u039a\u0391\u039b\u0397\u039c\u0388\u03a1\u0391", 0},
        {"\u0179D\u0179B\u0141O", 1},
        {"\U0001F680", 3},
        {"\u05dc\u05d5", 4},
        {"CAF\u00c9", 5},
        {"\u8a9e\u8a9e", -1},
        {"?", -1}, // what damaged texts once showed instead of the characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::FindItem(tree, 0, core::FindTextOf(c.typed)), c.found) << c.typed;
}

TEST(Find, FindItemInAnEmptyListFindsNothing) {
    core::MemoryTree tree;
    EXPECT_EQ(core::FindItem(tree, 0, "buy"), -1);
    EXPECT_EQ(core::FindItem(tree, -1, "buy"), -1);
}

} // namespace
