// Any bytes through a code page (the first byte picks Windows-1252, UTF-8 or a double-byte code
// page): decoded they are well-formed UTF-8 that encodes back to the very same bytes; any
// well-formed UTF-8 that encodes at all decodes back to itself; a text export of it imports as it.
#include "core/CodePage.h"
#include "core/TextEncoding.h"

#include "tests/shared/TextSamples.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const tyvo_test::TestDoubleByteCodePage dbcs;
    const core::CodePage* pages[] = {&core::Windows1252(), &core::Utf8AsCodePage(), &dbcs};
    const core::CodePage& page = *pages[data[0] % 3];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string text = core::DecodeCodePage(bytes, page);
    if (!core::IsValidUtf8(text)) Fail("decoded bytes are not UTF-8");
    std::string back;
    if (!core::EncodeCodePage(text, page, back) || back != bytes)
        Fail("decoded bytes do not encode back to themselves");

    if (core::IsValidUtf8(bytes)) {
        std::string encoded;
        if (core::EncodeCodePage(bytes, page, encoded) &&
            core::DecodeCodePage(encoded, page) != bytes)
            Fail("text that fits the code page reads back otherwise");
        if (bytes.find('\0') == std::string_view::npos &&
            core::TextOfFileBytes(core::TextFileBytes(bytes, page), page) != bytes)
            Fail("an export imports as other text");
    }
    return 0;
}
