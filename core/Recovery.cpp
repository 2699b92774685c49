#include "core/Recovery.h"

#include "core/Error.h"
#include "core/ListFile.h"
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

bool IsHexDigits(std::string_view s, size_t count) {
    return s.size() == count && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The name without ".tyl", or nullopt for a name that does not end so.
std::optional<std::string_view> Stem(std::string_view name) {
    constexpr std::string_view ext = ".tyl";
    if (name.size() <= ext.size() || name.substr(name.size() - ext.size()) != ext)
        return std::nullopt;
    return name.substr(0, name.size() - ext.size());
}

// The record's lines.
constexpr std::string_view kRecordHeader = "Tyvo To-do List recovery copy";
constexpr std::string_view kOwnerKey = "Owner: ";
constexpr std::string_view kListKey = "List: ";
constexpr std::string_view kBaseKey = "Base: ";
constexpr std::string_view kNoFile = "none";

bool ReadNumber(std::string_view& text, uint64_t& value, int base) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (text.empty()) return false;
    uint64_t v = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] != ' '; ++i) {
        char c = text[i];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 99;
        if (digit >= base) return false;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    value = v;
    text.remove_prefix(i);
    return true;
}

std::optional<FileVersion> ParseBase(std::string_view text) {
    if (text == kNoFile) return FileVersion{};
    FileVersion v;
    v.exists = true;
    if (!ReadNumber(text, v.size, 10) || !ReadNumber(text, v.lastWrite, 10) ||
        !ReadNumber(text, v.hash, 16) || !text.empty())
        return std::nullopt;
    return v;
}

std::optional<RecoveryRecord> ParseRecord(std::string_view text) {
    RecoveryRecord record;
    bool header = false;
    while (!text.empty()) {
        size_t end = text.find("\r\n");
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
        if (!header) {
            if (line != kRecordHeader) return std::nullopt;
            header = true;
        } else if (line.substr(0, kOwnerKey.size()) == kOwnerKey) {
            record.owner = line.substr(kOwnerKey.size());
        } else if (line.substr(0, kListKey.size()) == kListKey) {
            record.listPath = line.substr(kListKey.size());
        } else if (line.substr(0, kBaseKey.size()) == kBaseKey) {
            record.base = ParseBase(line.substr(kBaseKey.size()));
        }
    }
    if (!header) return std::nullopt;
    return record;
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

std::string RecoveryFileName(const std::string& listPath, const std::string& owner) {
    if (listPath.empty()) return "Untitled " + owner + ".tyl";
    const std::string name = NameWithHash(ListName(listPath), Fnv1a(PathKey(listPath)));
    return name.substr(0, name.size() - 4) + " " + owner + ".tyl";
}

bool IsRecoveryFileName(const std::string& name) {
    auto stem = Stem(name);
    if (!stem) return false;
    if (*stem == "Untitled") return true;
    return stem->size() > 9 && (*stem)[stem->size() - 9] == ' ' &&
           IsHexDigits(stem->substr(stem->size() - 8), 8);
}

std::string ListNameOfRecoveryFile(const std::string& name) {
    auto stem = Stem(name);
    if (!stem || *stem == "Untitled" || !IsRecoveryFileName(name)) return {};
    return std::string(stem->substr(0, stem->size() - 9));
}

std::string RecoveryOwner(uint32_t number) {
    return Format("%08x", static_cast<unsigned>(number));
}

bool SamePath(std::string_view a, std::string_view b) {
    return PathKey(a) == PathKey(b);
}

uint64_t ContentHash(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;
    for (char c : bytes)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

std::string RecoveryCopyBytes(std::string_view list, const RecoveryRecord& record) {
    std::string copy(list);
    copy += '\0';
    copy += kRecordHeader;
    copy += "\r\n";
    copy += std::string(kOwnerKey) + record.owner + "\r\n";
    copy += std::string(kListKey) + record.listPath + "\r\n";
    if (record.base) {
        const FileVersion& b = *record.base;
        copy += std::string(kBaseKey) +
                (b.exists ? Format("%llu %llu %016llx", static_cast<unsigned long long>(b.size),
                                   static_cast<unsigned long long>(b.lastWrite),
                                   static_cast<unsigned long long>(b.hash))
                          : std::string(kNoFile)) +
                "\r\n";
    }
    return copy;
}

RecoveryCopyParts SplitRecoveryCopy(std::string_view copy) {
    // The record follows the first zero byte of the text part (the record table has zero bytes
    // of its own; a text part has none). Damaged data has no text part, and no record.
    const std::string_view text = TextPart(copy);
    const size_t zero = text.find('\0');
    if (zero == std::string_view::npos) return {copy, std::nullopt};
    const size_t at = copy.size() - text.size() + zero;
    return {copy.substr(0, at), ParseRecord(copy.substr(at + 1))};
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
