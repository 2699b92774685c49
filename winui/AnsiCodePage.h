// The machine's ANSI code page as a core::CodePage: the one every stored format in 8-bit text
// (list files, exported text, the clipboard's 8-bit text) is written in.
#pragma once

#include "core/CodePage.h"

#include <memory>

namespace winui {

// The code page in force (GetACP()): 1252 as core::Windows1252(), 65001 (UTF-8) as
// core::Utf8AsCodePage(), any other through the system's conversions (SystemCodePage). Looked up
// once; a code page set for tests takes its place.
const core::CodePage& AnsiCodePage();

// A code page by its number through MultiByteToWideChar and WideCharToMultiByte: a character is
// taken only when the system has it exactly (no best-fit look-alike, no default character) and its
// bytes read back as the same character; a byte that starts no such character is not defined.
// Null when the system does not know the number.
std::unique_ptr<core::CodePage> SystemCodePage(unsigned id);

// Tests choose the code page: AnsiCodePage() gives `page` until it is set back to nullptr (the
// system's). The page must outlive its use.
void SetAnsiCodePageForTests(const core::CodePage* page);

} // namespace winui
