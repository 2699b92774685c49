/*
 * Builds list files byte for byte from Item vectors, writes and reads files whole, and waits until
 * a file holds an expected content, reporting what it last held if not.
 */
#include "ListFiles.h"

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace e2e {

std::string ListFile(const std::vector<Item>& items) {
    std::string bytes;
    // Little-endian, lowest byte first: 0x01020304 gives 04 03 02 01, and the unsigned cast keeps
    // a negative value as its two's-complement bytes.
    auto put32 = [&](int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    };
    put32(static_cast<int32_t>(items.size()));
    for (const Item& item : items) {
        put32(item.category);
        bytes += static_cast<char>(item.expanded);
        bytes += static_cast<char>(item.selected);
        // Two zero bytes pad each record to 8; those of the first record sit at offsets 10 and 11.
        bytes += std::string(2, '\0');
    }
    for (const Item& item : items)
        bytes += std::string(item.level, '\t') + item.text + "\r\n";
    return bytes;
}

const std::vector<Item> WorkItems = {
    {0, "Shopping", 2, 1, 0},
    {1, "Bread", 3, 0, 1},
    {1, "Eggs", 2, 0, 0},
    {0, "Call the bank", 1, 0, 0},
};

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::optional<std::string> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

::testing::AssertionResult FileBecomes(const fs::path& file, const std::string& expected,
                                       milliseconds timeout) {
    std::optional<std::string> seen;
    if (WaitUntil(
            [&] {
                // Kept outside the wait so that the failure message can show the content last
                // read.
                seen = ReadBytes(file);
                return seen == expected;
            },
            timeout))
        return ::testing::AssertionSuccess();
    if (!seen) return ::testing::AssertionFailure() << file.string() << " does not exist";
    return ::testing::AssertionFailure()
           << file.string() << " holds " << ::testing::PrintToString(*seen) << "\n  expected "
           << ::testing::PrintToString(expected);
}

} // namespace e2e
