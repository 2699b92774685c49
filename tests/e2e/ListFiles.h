// List files as the end-to-end tests write and expect them, byte for byte.
#pragma once

#include "Harness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct Item {
    int level;
    std::string text;
    int32_t category;
    uint8_t expanded = 0;
    uint8_t selected = 0;
};

// The list file: the item count, an 8-byte record per item, then the text part in pre-order.
std::string ListFile(const std::vector<Item>& items);

// A small list with sub-items: "Bread" is the selected item, its parent is open.
extern const std::vector<Item> WorkItems;

void WriteBytes(const std::filesystem::path& file, const std::string& bytes);
// The file's content, or nullopt while it does not exist or cannot be read.
std::optional<std::string> ReadBytes(const std::filesystem::path& file);
// Waits until the file exists with exactly that content; the content last seen otherwise.
::testing::AssertionResult FileBecomes(const std::filesystem::path& file,
                                       const std::string& expected, milliseconds timeout);

} // namespace e2e
