#include "core/Recovery.h"

#include "core/Error.h"
#include "core/Unicode.h"
#include "core/Utf8.h"

#include <algorithm>

namespace core {

namespace {

// The list's name: the file name without its extension; "Untitled" without a file.
std::string ListName(const std::string& listPath) {
    if (listPath.empty()) return "Untitled";
    std::string name = listPath.substr(listPath.find_last_of("\\/") + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// FNV-1a over bytes; the same in 32- and 64-bit builds.
uint32_t Fnv1a(std::string_view bytes) {
    uint32_t h = 2166136261u;
    for (char c : bytes)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// The path as Windows compares paths: letters folded, either slash a backslash. An ASCII path
// gives the bytes the names have always been hashed from (only A to Z fold there).
std::string PathKey(std::string_view path) {
    std::string key = FoldCase(path);
    std::replace(key.begin(), key.end(), '/', '\\');
    return key;
}

std::string NameWithHash(const std::string& listName, uint32_t hash) {
    return Format("%s %08x.tyl", listName.c_str(), static_cast<unsigned>(hash));
}

} // namespace

void RecoverySchedule::Changed(uint64_t now) {
    if (!pending_) first_ = now;
    pending_ = true;
    last_ = now;
}

void RecoverySchedule::Written(uint64_t) {
    pending_ = false;
    retryAt_ = 0;
}

void RecoverySchedule::WriteFailed(uint64_t now) {
    retryAt_ = now + timing_.retry;
}

void RecoverySchedule::Saved() {
    pending_ = false;
    retryAt_ = 0;
}

uint64_t RecoverySchedule::DueAt() const {
    return std::max(std::min(last_ + timing_.idle, first_ + timing_.stream), retryAt_);
}

std::string ItemsOnly(std::string_view list) {
    std::string items(list);
    if (items.size() < 4) return items;
    uint32_t count = 0;
    for (int i = 3; i >= 0; --i)
        count = (count << 8) | static_cast<unsigned char>(items[static_cast<size_t>(i)]);
    if (count > (items.size() - 4) / 8) return items;
    for (size_t r = 0; r < count; ++r) {
        items[4 + 8 * r + 4] = 0; // expanded
        items[4 + 8 * r + 5] = 0; // selected
    }
    return items;
}

std::string RecoveryFileName(const std::string& listPath) {
    if (listPath.empty()) return "Untitled.tyl";
    return NameWithHash(ListName(listPath), Fnv1a(PathKey(listPath)));
}

std::optional<std::string> LegacyRecoveryFileName(const std::string& listPath,
                                                  const CodePage& codePage) {
    std::string bytes;
    if (listPath.empty() || IsAscii(listPath) || !EncodeCodePage(listPath, codePage, bytes))
        return std::nullopt;
    // The name and the hash exactly as the bytes gave them: the name after the last byte that is
    // a slash or backslash (a trail byte of a double-byte character may be one), the hash with
    // those slashes made backslashes and the bytes A to Z made small (trail bytes too).
    const std::string name = DecodeCodePage(ListName(bytes), codePage);
    std::string key = bytes;
    for (char& c : key) {
        if (c == '/') c = '\\';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    const std::string legacy = NameWithHash(name, Fnv1a(key));
    if (legacy == RecoveryFileName(listPath)) return std::nullopt;
    return legacy;
}

std::string KeptRecoveryName(const std::string& listPath, const std::string& reason,
                             const Minute& when, int attempt) {
    std::string name =
        Format("%s (%s %04d-%02d-%02d %02d%02d)", ListName(listPath).c_str(), reason.c_str(),
               when.year, when.month, when.day, when.hour, when.minute);
    if (attempt > 1) name += Format(" (%d)", attempt);
    return name + ".tyl";
}

} // namespace core
