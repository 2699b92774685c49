// What the core knows of characters beyond ASCII: case folding (letters of every script without
// regard to case, one character to one) and the characters that extend the one before them.
#pragma once

#include <string>
#include <string_view>

namespace core {

// The character every case form of c folds to (most often its small letter): "A" and "a" give
// "a", "Σ", "σ" and the final "ς" give "σ", "ẞ" gives "ß", "İ" gives "i". A fold never changes
// the number of characters: "ß" stays "ß" (not "ss"). Characters without case fold to themselves.
char32_t FoldChar(char32_t c);

// Every character whose fold is f (f itself among them when it is folded already): "k" gives
// "k", "K" and the Kelvin sign; "σ" gives "Σ", "σ" and "ς".
std::u32string CharsFoldingTo(char32_t f);

// The UTF-8 text with every character folded, appended to `out`; ASCII folds A to Z only. A byte
// that starts no well-formed character is copied as it is.
void AppendFoldedCase(std::string_view utf8, std::string& out);
std::string FoldCase(std::string_view utf8);

// Whether c belongs to the character before it, so that no line may begin with it: a combining
// mark (variation selectors among them), the zero-width joiner and non-joiner, an emoji skin-tone
// modifier, a tag character.
bool IsExtendingChar(char32_t c);

} // namespace core
