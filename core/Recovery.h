// The recovery copy of the list: when to write it after the list changes, and what it is called.
#pragma once

#include "core/CodePage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// How long the schedule waits, in milliseconds.
struct RecoveryTiming {
    uint64_t idle = 2000;    // after the last change, when no other change follows
    uint64_t stream = 10000; // at most, after the first change not yet written
    uint64_t retry = 5000;   // after a write that failed
};

// When the recovery copy is due. A change is written once the list has been left alone for a
// moment; while changes keep coming, no change waits longer than `stream`. The clock is any
// steady count of milliseconds the caller gives.
class RecoverySchedule {
public:
    explicit RecoverySchedule(RecoveryTiming timing = {}) : timing_(timing) {}

    // The list changed at `now`.
    void Changed(uint64_t now);
    // The copy was written at `now`: nothing is due until the next change.
    void Written(uint64_t now);
    // The write failed at `now`: the copy is due again after the retry time.
    void WriteFailed(uint64_t now);
    // The list is in its file (saved, or just read): nothing is due.
    void Saved();

    // Whether a change waits to be written.
    bool Pending() const { return pending_; }
    bool Due(uint64_t now) const { return pending_ && now >= DueAt(); }
    // Milliseconds from `now` until the copy is due (0 when due now); only while Pending().
    uint64_t Wait(uint64_t now) const { return now >= DueAt() ? 0 : DueAt() - now; }

private:
    uint64_t DueAt() const;

    RecoveryTiming timing_;
    bool pending_ = false;
    uint64_t first_ = 0; // the first change not yet written
    uint64_t last_ = 0;  // the last change
    uint64_t retryAt_ = 0;
};

// The recovery copy's file name for the list file `listPath` (UTF-8) as versions before copies had
// owners named it: the list's name, a short hash of its whole path (letter case, in any script,
// and the kind of slash do not count, as on Windows) and ".tyl": "Work 1a2b3c4d.tyl". An untitled
// list (empty path) has "Untitled.tyl".
std::string RecoveryFileName(const std::string& listPath);

// The name that versions of the program which kept paths in the code page gave the recovery copy
// of the same list, when it differs from RecoveryFileName: for a path with characters beyond
// ASCII that all fit the code page (those versions could open no other), hashed from its code
// page bytes. nullopt when there is no other name to look for.
std::optional<std::string> LegacyRecoveryFileName(const std::string& listPath,
                                                  const CodePage& codePage);

// The name of the copy that the running program `owner` writes for the list file `listPath`: the
// name above with the owner before ".tyl": "Work 1a2b3c4d 0badcafe.tyl", "Untitled 0badcafe.tyl".
// Each running program has copies of its own, so no two write or remove the same file.
std::string RecoveryFileName(const std::string& listPath, const std::string& owner);

// Whether a name in the recovery folder is a recovery copy's (of this version or an older one),
// not a copy kept aside under a dated name.
bool IsRecoveryFileName(const std::string& name);

// The list's name in the name of a copy that an older version wrote without a record: "Work" of
// "Work 1a2b3c4d.tyl", "" of "Untitled.tyl".
std::string ListNameOfRecoveryFile(const std::string& name);

// The owner name of a running program: 8 hex digits.
std::string RecoveryOwner(uint32_t number);

// Whether two paths (UTF-8) name the same file as Windows compares them (letter case, in any
// script, and the kind of slash aside).
bool SamePath(std::string_view a, std::string_view b);

// A 64-bit hash of the bytes (FNV-1a): the same in every build of the program.
uint64_t ContentHash(std::string_view bytes);

// One version of a list's file.
struct FileVersion {
    bool exists = false; // false: there was no file of that name
    uint64_t size = 0;
    uint64_t lastWrite = 0; // FILETIME, 100 ns units
    uint64_t hash = 0;      // ContentHash of its bytes
    friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

// What a recovery copy says of itself after its list.
struct RecoveryRecord {
    // The running program that writes the copy; empty: none (the copy is for the next start).
    std::string owner;
    // The list's file; empty: the list is untitled.
    std::string listPath;
    // The version of that file the list started from (as last read or written); none: unknown.
    std::optional<FileVersion> base;
    friend bool operator==(const RecoveryRecord&, const RecoveryRecord&) = default;
};

// The bytes of a recovery copy: the list's bytes, a zero byte, then the record as lines of text.
// A reader of list files stops at the zero byte, so the copy opens as the list it holds.
std::string RecoveryCopyBytes(std::string_view list, const RecoveryRecord& record);

struct RecoveryCopyParts {
    std::string_view list;                // the list's bytes
    std::optional<RecoveryRecord> record; // none in the copies of older versions
};
// The list and the record of a recovery copy's bytes. Data that is no copy of this version is
// all list.
RecoveryCopyParts SplitRecoveryCopy(std::string_view copy);

// The list file's bytes with what only the view keeps (which items are expanded and selected)
// cleared: two lists that differ in nothing else need no recovery copy of one for the other.
// Data whose record table does not fit is returned as it is.
std::string ItemsOnly(std::string_view list);

// A local date and time to the minute.
struct Minute {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

// The name a recovery copy is kept aside under, never overwritten: the list's name, the reason
// and the moment: "Work (not restored 2026-12-13 1530).tyl"; attempt 2 on adds " (2)", " (3)",
// ... for when that name is taken.
std::string KeptRecoveryName(const std::string& listPath, const std::string& reason,
                             const Minute& when, int attempt);

} // namespace core
