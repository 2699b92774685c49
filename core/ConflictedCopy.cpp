#include "core/ConflictedCopy.h"

#include "core/Unicode.h"
#include "core/Utf8.h"

#include <string>

namespace core {

namespace {

// Reads what a service writes after the list's name, from the front.
class Reader {
public:
    explicit Reader(std::string_view text) : rest_(text) {}

    bool AtEnd() const { return rest_.empty(); }

    // The words `word` (ASCII), letters in either case.
    bool Word(std::string_view word) {
        if (rest_.size() < word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i)
            if (Lower(rest_[i]) != Lower(word[i])) return false;
        rest_.remove_prefix(word.size());
        return true;
    }

    // Exactly `count` digits, read as a number no larger than `most` and no smaller than `least`.
    bool Number(size_t count, int least, int most) {
        if (rest_.size() < count) return false;
        int value = 0;
        for (size_t i = 0; i < count; ++i) {
            if (rest_[i] < '0' || rest_[i] > '9') return false;
            value = value * 10 + (rest_[i] - '0');
        }
        if (value < least || value > most) return false;
        rest_.remove_prefix(count);
        return true;
    }

    // A date written YYYY-MM-DD (dashes) or YYYYMMDD (no dashes).
    bool Date(bool dashes) {
        return Number(4, 1970, 9999) && (!dashes || Word("-")) && Number(2, 1, 12) &&
               (!dashes || Word("-")) && Number(2, 1, 31);
    }
    // A time written HHMMSS.
    bool Time() { return Number(2, 0, 23) && Number(2, 0, 59) && Number(2, 0, 59); }

    // A count of one or more digits, not beginning with 0.
    bool Count() {
        size_t n = 0;
        while (n < rest_.size() && rest_[n] >= '0' && rest_[n] <= '9')
            ++n;
        if (n == 0 || n > 9 || rest_[0] == '0') return false;
        rest_.remove_prefix(n);
        return true;
    }

    // Capitals and digits, at least one.
    bool Capitals() {
        size_t n = 0;
        while (n < rest_.size() && (IsCapital(rest_[n]) || IsDigit(rest_[n])))
            ++n;
        if (n == 0) return false;
        rest_.remove_prefix(n);
        return true;
    }

    // Everything up to `word` (not empty), and the word.
    bool UpTo(std::string_view word) {
        for (size_t i = 1; i + word.size() <= rest_.size(); ++i) {
            Reader r(rest_.substr(i));
            if (r.Word(word)) {
                rest_ = r.rest_;
                return true;
            }
        }
        return false;
    }

    std::string_view Rest() const { return rest_; }

    static bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

private:
    static char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

    std::string_view rest_;
};

// Dropbox: " (Laptop's conflicted copy 2026-12-14)", maybe followed by " (1)".
bool IsDropboxCopy(std::string_view tail) {
    for (std::string_view apostrophe : {"'", "\u2019"}) {
        Reader r(tail);
        if (!r.Word(" (") || !r.UpTo(std::string(apostrophe) + "s conflicted copy ") ||
            !r.Date(true) || !r.Word(")"))
            continue;
        if (r.AtEnd()) return true;
        if (r.Word(" (") && r.Count() && r.Word(")") && r.AtEnd()) return true;
    }
    return false;
}

// Nextcloud and ownCloud: " (conflicted copy 2026-12-14 101500)", maybe with a user's name
// before the date; older ownCloud: "_conflict-20261214-101500".
bool IsNextcloudCopy(std::string_view tail) {
    Reader old(tail);
    if (old.Word("_conflict-") && old.Date(false) && old.Word("-") && old.Time() && old.AtEnd())
        return true;
    Reader r(tail);
    if (!r.Word(" (conflicted copy ")) return false;
    // The date, time and ")" are the last 18 bytes; before them the start or a name and a space.
    std::string_view rest = r.Rest();
    constexpr size_t kStamp = 18; // "2026-12-14 101500)"
    if (rest.size() < kStamp) return false;
    const std::string_view user = rest.substr(0, rest.size() - kStamp);
    if (!user.empty() && (user.size() < 2 || user.back() != ' ')) return false;
    Reader stamp(rest.substr(rest.size() - kStamp));
    return stamp.Date(true) && stamp.Word(" ") && stamp.Time() && stamp.Word(")") && stamp.AtEnd();
}

// Syncthing: ".sync-conflict-20261214-101500-ABC1234", the device part maybe missing.
bool IsSyncthingCopy(std::string_view tail) {
    Reader r(tail);
    if (!r.Word(".sync-conflict-") || !r.Date(false) || !r.Word("-") || !r.Time()) return false;
    if (r.AtEnd()) return true;
    return r.Word("-") && r.Capitals() && r.AtEnd();
}

// OneDrive: "-LAPTOP", the computer's name as Windows gives it.
bool IsOneDriveCopy(std::string_view tail) {
    if (tail.size() < 2 || tail.size() > 16 || tail[0] != '-') return false;
    const std::string_view computer = tail.substr(1);
    bool capital = false;
    for (char c : computer) {
        if (Reader::IsCapital(c))
            capital = true;
        else if (!Reader::IsDigit(c) && c != '-')
            return false;
    }
    return capital && computer.front() != '-' && computer.back() != '-';
}

// Google Drive: " (1)".
bool IsNumberedCopy(std::string_view tail) {
    Reader r(tail);
    return r.Word(" (") && r.Count() && r.Word(")") && r.AtEnd();
}

// The number of bytes at the front of `text` whose folded case is `folded`, or npos.
size_t FoldedPrefix(std::string_view text, std::string_view folded) {
    std::string done;
    size_t i = 0;
    while (done.size() < folded.size() && i < text.size()) {
        char32_t c;
        const size_t length = DecodeUtf8Char(text.substr(i), c);
        if (length == 0) {
            done += text[i];
            ++i;
        } else {
            AppendUtf8(FoldChar(c), done);
            i += length;
        }
    }
    return done == folded ? i : std::string_view::npos;
}

} // namespace

bool IsConflictedCopyName(std::string_view name, std::string_view listName) {
    const size_t listDot = listName.rfind('.');
    const std::string_view stem =
        listDot == std::string_view::npos ? listName : listName.substr(0, listDot);
    const std::string_view extension =
        listDot == std::string_view::npos ? std::string_view() : listName.substr(listDot);
    std::string_view rest = name;
    if (!extension.empty()) {
        const size_t dot = name.rfind('.');
        if (dot == std::string_view::npos || FoldCase(name.substr(dot)) != FoldCase(extension))
            return false;
        rest = name.substr(0, dot);
    }
    const size_t stemEnd = FoldedPrefix(rest, FoldCase(stem));
    if (stemEnd == std::string_view::npos) return false;
    const std::string_view tail = rest.substr(stemEnd);
    if (tail.empty()) return false;
    return IsDropboxCopy(tail) || IsOneDriveCopy(tail) || IsSyncthingCopy(tail) ||
           IsNextcloudCopy(tail) || IsNumberedCopy(tail);
}

} // namespace core
