// Whole-file reading and writing for list files: reads with writers locked out, writes in one step.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace winui {

// What a file looked like at one moment: whether a file (not a folder) of that name was there,
// its size and its last-write time. Two stamps that differ mean another version of the file.
struct FileStamp {
    bool exists = false;
    uint64_t size = 0;
    uint64_t lastWrite = 0; // FILETIME, 100 ns units
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The file's stamp now; exists is false when there is no file of that name (or a folder).
FileStamp StampOf(const std::string& path);

// Reads the whole file, with other writers locked out while it is read. When stamp is given it
// receives the stamp of the version read.
// Throws core::Error("Cannot open file \"<path>\". <reason>").
std::string ReadWholeFile(const std::string& path, FileStamp* stamp = nullptr);

// Replaces the file with data in one step: the bytes go to a temporary file in the same folder,
// are flushed to disk, and only then take the file's place. A failure at any point (full disk,
// no right to write, a crash) leaves the old file as it was. A file marked read-only is not
// replaced (Access denied), as the system itself refuses to. After a successful write the
// temporary files that an earlier write of this file left behind (a killed program) are removed.
// Works in folders of any path length. Returns the stamp of the file written.
// Throws core::Error("Cannot create file \"<path>\". <reason>").
FileStamp ReplaceWholeFile(const std::string& path, const std::string& data);

// Writes data to a new file of that name in the same way, never over an existing one: nullopt
// (and nothing written) when the name is taken. Throws as ReplaceWholeFile on other failures.
std::optional<FileStamp> CreateNewWholeFile(const std::string& path, const std::string& data);

// Writes data to a new file under the first free name of nameFor(1), nameFor(2), ... (up to
// nameFor(100)), never over an existing file; returns the name and the stamp of the file written.
// Throws as ReplaceWholeFile, and when every name is taken.
std::pair<std::string, FileStamp>
CreateNewNumberedFile(const std::function<std::string(int attempt)>& nameFor,
                      const std::string& data);

// The system's text for an error code, without the trailing line break.
std::string SystemErrorText(unsigned long code);

// The steps of a write, each of which can fail: the temporary file is created, the data written
// to it and flushed to disk, and the file replaced by it.
enum class WriteStep { Create, Write, Flush, Replace };

// Tests make a write fail at a step: the hook runs before each step, and a result other than 0 is
// the system error code that step then fails with (ERROR_DISK_FULL, say). A write that fails
// writes half the data first, as a disk that fills up would. No hook: nothing fails on purpose.
void SetWriteFaultForTests(std::function<unsigned long(WriteStep)> hook);

// Tests have the writes refuse a plain path (without the long-path prefix) of MAX_PATH characters
// or more, as Windows does; Wine takes such paths.
void SetPathLimitForTests(bool on);
// A test's hook, run after ReadWholeFile has read a file (with its path): what another program
// does in that moment.
void SetReadProbeForTests(std::function<void(const std::string& path)> probe);

bool FileExists(const std::string& path);
// The path made absolute (from the current folder), whatever its length; the path as it is when
// the system cannot say.
std::string FullPath(const std::string& path);
// Removes the file; true when no file of that name is left.
bool RemoveFile(const std::string& path);
// Gives the file another name (in any folder of the same drive), never over an existing file;
// false when that failed.
bool RenameFile(const std::string& from, const std::string& to);
// Makes the folder and every folder above it that is missing; false when it is not there after.
bool MakeFolders(const std::string& folder);
// The names (not paths) of the files in the folder whose names end with `suffix` (".tyl"), letter
// case aside; none when the folder is not there.
std::vector<std::string> FilesIn(const std::string& folder, const std::string& suffix);

// A file that this program holds open for as long as it runs, shared with no other opener: while
// it is held, every other attempt to open it is refused, and so tells that the program runs. A
// program that is killed lets go of it and leaves it behind; one that ends normally removes it.
class HeldFile {
public:
    HeldFile() = default;
    // Lets go of the file and leaves it, as a program that is killed does.
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // Makes the file, never over one that is there, and holds it. False (nothing held) when the
    // name is taken or the file cannot be made.
    bool Create(const std::string& path);
    bool Held() const { return handle_ != nullptr; }
    // Removes the file while still holding it, then lets go: no other process ever finds it there
    // and not held.
    void Remove();

private:
    void* handle_ = nullptr;
};

// What is known of a file that a HeldFile may hold.
enum class HoldState {
    Absent, // no such file
    Held,   // a running program (this one included) holds it, or it cannot be told
    Left,   // there, held by nobody: the program that held it was killed
};
HoldState HoldStateOf(const std::string& path);

// The user's folder for the programs' local data (%LOCALAPPDATA%), ending with a path separator;
// empty when the system does not say.
std::string LocalAppDataFolder();

// Where a program keeps the list it starts with when none was chosen yet: its own folder, when the
// user can make files there or the list is there already; otherwise (a program installed for all
// users, whose folder a standard user cannot write) the user's Documents folder. Both end with a
// path separator. The test of the folder is the Create step of a write (SetWriteFaultForTests).
std::string DefaultListFolder(const std::string& programFolder, const std::string& listName);

} // namespace winui
