// The copies a sync service makes of a file that two computers changed at once.
#pragma once

#include <string_view>

namespace core {

// Whether the file name `name` is a sync service's conflicted copy of the list file `listName`
// in the same folder (both file names without their folder, UTF-8). With the list's name
// "Work.tyl", the copies are named:
// - "Work (Laptop's conflicted copy 2026-12-14).tyl", maybe followed by " (1)" before ".tyl"
//   (Dropbox; any name before "'s", the apostrophe straight or curly);
// - "Work-LAPTOP.tyl" (OneDrive: the computer's name as Windows gives it, 1 to 15 capitals,
//   digits and hyphens with at least one capital, beginning and ending with a capital or digit;
//   so "Work-Plan.tyl" and "Work-2027.tyl" are lists of their own);
// - "Work.sync-conflict-20261214-101500-ABC1234.tyl" (Syncthing; the device's capitals and
//   digits after the time may be missing, as older versions wrote them);
// - "Work (conflicted copy 2026-12-14 101500).tyl", also with a user's name before the date
//   (Nextcloud, ownCloud), and "Work_conflict-20261214-101500.tyl" (older ownCloud);
// - "Work (1).tyl", "Work (2).tyl", ... (Google Drive, and a browser's second download).
// The list's name and extension are compared without regard to case, letters of every script, as
// Windows compares file names; so are the words the services write. Dates and times must be
// real ones (month 01 to 12, day 01 to 31, hour 00 to 23, minutes and seconds 00 to 59). The
// list file itself is not its own copy, and neither are this program's own conflict files
// ("Work (conflict 2026-12-14 1530).tyl").
bool IsConflictedCopyName(std::string_view name, std::string_view listName);

} // namespace core
