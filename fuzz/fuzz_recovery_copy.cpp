// Any bytes as a recovery copy: splitting never fails, the list is the bytes' beginning, and a
// record that was found writes out and splits back to the same list and record.
#include "core/Recovery.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const core::RecoveryCopyParts parts = core::SplitRecoveryCopy(bytes);
    if (bytes.substr(0, parts.list.size()) != parts.list) {
        std::fprintf(stderr, "the list is not the copy's beginning\n");
        std::abort();
    }
    if (!parts.record) {
        if (parts.list.size() != bytes.size() && bytes[parts.list.size()] != '\0') std::abort();
        return 0;
    }
    const std::string again = core::RecoveryCopyBytes(parts.list, *parts.record);
    const core::RecoveryCopyParts back = core::SplitRecoveryCopy(again);
    if (back.list != parts.list || !back.record || !(*back.record == *parts.record)) {
        std::fprintf(stderr, "a record reads back differently\n");
        std::abort();
    }
    return 0;
}
