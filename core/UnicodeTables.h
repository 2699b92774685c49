// The character data the core needs (case folding, extending characters), as compact ranges.
// The data is generated into UnicodeTables.cpp by make_unicode_tables.py.
#pragma once

#include <cstddef>
#include <cstdint>

namespace core::unicode {

// The code points first, first + stride, ... up to last each fold to themselves plus delta.
struct CaseRange {
    char32_t first;
    char32_t last;
    int32_t delta;
    uint8_t stride; // 1 or 2
};
// Sorted, not overlapping.
extern const CaseRange kCaseRanges[];
extern const size_t kCaseRangeCount;
// kCasePageStart[p]: the index of the first range that ends at or after code point p * 256, for
// the 256 pages of the Basic Multilingual Plane and, at 256, for everything above it.
extern const uint16_t kCasePageStart[257];

struct CodeRange {
    char32_t first;
    char32_t last;
};
// The characters that extend the one before them, sorted, not overlapping.
extern const CodeRange kExtendingRanges[];
extern const size_t kExtendingRangeCount;

} // namespace core::unicode
