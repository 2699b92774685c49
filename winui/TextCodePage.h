// Text from other programs in the program's own code page: UTF-8 and UTF-16 files converted.
#pragma once

#include <string>
#include <string_view>

namespace winui {

// The bytes of a text file as text in the program's code page (the system's ANSI code page).
// UTF-8 (with or without its byte order mark) and UTF-16 with its mark, as core::DetectTextEncoding
// tells them, are converted; a character the code page lacks becomes "?", and `replaced` (when
// given) tells whether one did. Other bytes are taken as they are.
std::string TextInCodePage(std::string_view bytes, bool* replaced = nullptr);

} // namespace winui
