// Whole-file reading and writing: stamps of file versions, writing a new file beside others,
// folders with long paths, and the clean-up of temporary files an interrupted write left behind.
#include "winui/FileIO.h"

#include "winui/Utf16.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

using winui::FileStamp;

namespace {

// A fresh folder under the temporary folder, its name ending in `suffix`; given a length, nested
// folders make its path exactly that long (in bytes of UTF-8). Removed with its content.
class ScratchFolder {
public:
    explicit ScratchFolder(size_t length = 0, const std::string& suffix = "") {
        wchar_t temp[MAX_PATH + 1] = {};
        ::GetTempPathW(MAX_PATH + 1, temp);
        root_ =
            winui::ToUtf8(temp) + "tyvo-fileio-" + std::to_string(::GetCurrentProcessId()) + suffix;
        path_ = root_;
        Make(path_);
        while (path_.size() < length) {
            size_t room = length - path_.size() - 1; // one for the separator
            path_ += "\\" + std::string(room <= 100 ? room : room == 101 ? 99 : 100, 'd');
            Make(path_);
        }
        path_ += "\\";
    }
    ~ScratchFolder() { Remove(Long(root_)); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; } // ends with a backslash

    // Names of the files and folders directly inside.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        WIN32_FIND_DATAW found{};
        HANDLE find = ::FindFirstFileW((Long(path_) + L"*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE) return names;
        do {
            std::wstring n = found.cFileName;
            if (n != L"." && n != L"..") names.push_back(winui::ToUtf8(n));
        } while (::FindNextFileW(find, &found));
        ::FindClose(find);
        std::sort(names.begin(), names.end());
        return names;
    }

    void Write(const std::string& name, const std::string& data) const {
        HANDLE h = ::CreateFileW(Long(path_ + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
        DWORD wrote = 0;
        ::WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &wrote, nullptr);
        ::CloseHandle(h);
    }

    void MakeFolder(const std::string& name) const { Make(path_ + name); }

private:
    static std::wstring Long(const std::string& path) { return L"\\\\?\\" + winui::ToUtf16(path); }
    static void Make(const std::string& path) { ::CreateDirectoryW(Long(path).c_str(), nullptr); }
    static void Remove(const std::wstring& path) {
        WIN32_FIND_DATAW found{};
        HANDLE find = ::FindFirstFileW((path + L"\\*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                std::wstring n = found.cFileName;
                if (n == L"." || n == L"..") continue;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    Remove(path + L"\\" + n);
                else
                    ::DeleteFileW((path + L"\\" + n).c_str());
            } while (::FindNextFileW(find, &found));
            ::FindClose(find);
        }
        ::RemoveDirectoryW(path.c_str());
    }
    std::string root_;
    std::string path_;
};

} // namespace

TEST(FileIOTest, StampsTellTheVersionsOfAFileApart) {
    ScratchFolder folder;
    std::string file = folder.Path() + "List.tyl";
    EXPECT_FALSE(winui::StampOf(file).exists);

    FileStamp written = winui::ReplaceWholeFile(file, "first");
    EXPECT_TRUE(written.exists);
    EXPECT_EQ(written.size, 5u);
    EXPECT_EQ(winui::StampOf(file), written) << "the stamp of the program's own write";
    FileStamp read;
    EXPECT_EQ(winui::ReadWholeFile(file, &read), "first");
    EXPECT_EQ(read, written);

    folder.Write("List.tyl", "another version");
    EXPECT_NE(winui::StampOf(file), written);

    folder.MakeFolder("ScratchFolder.tyl");
    EXPECT_FALSE(winui::StampOf(folder.Path() + "ScratchFolder.tyl").exists)
        << "a folder is no file";
}

// Folders and files named in any script: every operation on them reaches the very file, and the
// names come back as they were given.
TEST(FileIOTest, PathsInAnyScriptAreKeptWhole) {
    const struct {
        const char* name;
        std::string folder, file; // a suffix of the folder's name, the file's name
    } cases[] = {
        {"Japanese and Polish", " \u65E5\u672C \u0141\u00F3d\u017A", "\u65E5\u672C.tyl"},
        {"Greek", " \u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1", "\u03BB.tyl"},
        {"an emoji (a surrogate pair)", " \u2713 \U0001F680", "Ready \U0001F680.tyl"},
        {"a letter of the ANSI code page", " Caf\u00E9", "R\u00E9sum\u00E9.tyl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder(0, c.folder);
        const std::string file = folder.Path() + c.file;
        const FileStamp written = winui::ReplaceWholeFile(file, "first");
        EXPECT_EQ(folder.Names(), std::vector<std::string>{c.file});
        EXPECT_TRUE(winui::FileExists(file));
        EXPECT_EQ(winui::StampOf(file), written);
        EXPECT_EQ(winui::ReadWholeFile(file), "first");
        EXPECT_EQ(winui::CreateNewWholeFile(file, "second"), std::nullopt);
        const std::string renamed = folder.Path() + "\u00C9" + c.file;
        EXPECT_TRUE(winui::RenameFile(file, renamed));
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"\u00C9" + c.file});
        EXPECT_TRUE(winui::MakeFolders(folder.Path() + c.file + ".d\\\u65E5"));
        EXPECT_TRUE(winui::RemoveFile(renamed));
        EXPECT_EQ(folder.Names(), std::vector<std::string>{c.file + ".d"});
        EXPECT_EQ(winui::FullPath(file), file);
        // A folder of the program that can be written keeps its default list.
        EXPECT_EQ(winui::DefaultListFolder(folder.Path(), "Default.tyl"), folder.Path());
    }
}

TEST(FileIOTest, CreateNewWholeFileNeverWritesOverAFile) {
    ScratchFolder folder;
    std::string file = folder.Path() + "Copy.tyl";
    folder.Write("Copy.tyl", "someone else's");
    EXPECT_EQ(winui::CreateNewWholeFile(file, "mine"), std::nullopt);
    EXPECT_EQ(winui::ReadWholeFile(file), "someone else's");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Copy.tyl"}) << "no temporary file left";

    std::string fresh = folder.Path() + "Fresh.tyl";
    auto stamp = winui::CreateNewWholeFile(fresh, "mine");
    ASSERT_TRUE(stamp.has_value());
    EXPECT_EQ(*stamp, winui::StampOf(fresh));
    EXPECT_EQ(winui::ReadWholeFile(fresh), "mine");
}

// A held file tells other programs that its holder runs: nobody opens, replaces or removes it
// meanwhile. Let go of without removing (a program killed), it is there and held by nobody.
TEST(FileIOTest, AHeldFileTellsWhetherItsHolderRuns) {
    ScratchFolder folder;
    const std::string path = folder.Path() + "0badcafe.lock";
    EXPECT_EQ(winui::HoldStateOf(path), winui::HoldState::Absent);
    {
        winui::HeldFile held;
        ASSERT_TRUE(held.Create(path));
        EXPECT_TRUE(held.Held());
        EXPECT_EQ(winui::HoldStateOf(path), winui::HoldState::Held);
        winui::HeldFile other;
        EXPECT_FALSE(other.Create(path)) << "never over one that is there";
        EXPECT_FALSE(winui::RemoveFile(path)) << "removed by another while held";
        EXPECT_THROW(winui::ReadWholeFile(path), std::exception);
        EXPECT_EQ(winui::HoldStateOf(path), winui::HoldState::Held);
    }
    EXPECT_EQ(winui::HoldStateOf(path), winui::HoldState::Left);
    winui::HeldFile taken;
    EXPECT_FALSE(taken.Create(path)) << "a file left behind is not taken over";
    ASSERT_TRUE(winui::RemoveFile(path));

    winui::HeldFile ending;
    ASSERT_TRUE(ending.Create(path));
    ending.Remove();
    EXPECT_FALSE(ending.Held());
    EXPECT_EQ(winui::HoldStateOf(path), winui::HoldState::Absent);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{});
}

TEST(FileIOTest, FilesInNamesTheFilesWithAnEnding) {
    ScratchFolder folder;
    for (const char* name : {"Work 1a2b3c4d.tyl", "Upper.TYL", "notes.txt", "0badcafe.lock"})
        folder.Write(name, "x");
    folder.MakeFolder("Folder.tyl");
    std::vector<std::string> lists = winui::FilesIn(folder.Path(), ".tyl");
    std::sort(lists.begin(), lists.end());
    EXPECT_EQ(lists, (std::vector<std::string>{"Upper.TYL", "Work 1a2b3c4d.tyl"}));
    EXPECT_EQ(winui::FilesIn(folder.Path() + "Missing\\", ".tyl"), std::vector<std::string>{});
}

// A list that opened fine saves fine, however long its folder's path.
TEST(FileIOTest, SavesInAFolderWithALongPath) {
    ScratchFolder folder(250);
    ASSERT_EQ(folder.Path().size(), 251u);
    std::string file = folder.Path() + "L.tyl";
    for (const char* data : {"created", "replaced"}) {
        winui::ReplaceWholeFile(file, data);
        EXPECT_EQ(winui::ReadWholeFile(file), data);
    }
    EXPECT_TRUE(winui::CreateNewWholeFile(folder.Path() + "L (conflict 2024-05-01 0910).tyl", "x"));
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"L (conflict 2024-05-01 0910).tyl", "L.tyl"}));
}

// Windows refuses a plain path of 260 characters or more. A list whose own path is shorter must
// save all the same, although its temporary file's name is longer.
TEST(FileIOTest, SavesAListWhosePathIsJustUnderTheLimit) {
    struct PathLimit {
        PathLimit() { winui::SetPathLimitForTests(true); }
        ~PathLimit() { winui::SetPathLimitForTests(false); }
    } limit;
    for (size_t length : {230u, 240u, 245u, 246u, 247u, 248u, 255u, 259u}) {
        SCOPED_TRACE(length);
        ScratchFolder folder(length - 6);
        std::string file = folder.Path() + "L.tyl";
        ASSERT_EQ(file.size(), length);
        for (const char* data : {"created", "replaced"}) {
            EXPECT_NO_THROW(winui::ReplaceWholeFile(file, data));
            EXPECT_EQ(winui::ReadWholeFile(file), data);
        }
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"L.tyl"});
    }
}

// A write that was killed leaves its temporary file; the next successful write of that file
// removes it, and nothing else.
TEST(FileIOTest, TheNextWriteRemovesTemporaryFilesLeftBehind) {
    ScratchFolder folder;
    const std::vector<std::string> leftovers = {"Work.tyl.~0123abcd.tmp", "Work.tyl.~ffffffff.tmp",
                                                "work.TYL.~00000000.tmp"};
    const std::vector<std::string> others = {
        "Other.tyl.~0123abcd.tmp", // another list's
        "Work.tyl.~0123abcg.tmp",  // not made by the program: not eight hex digits
        "Work.tyl.~0123abc.tmp",   "Work.tyl.~4567ABCD.tmp", "Work.tyl.~0123abcd.tmp.txt",
        "Work.tyl.~0123abcd.tmpx", "Work.tyl.0123abcd.tmp",  "notes.tmp"};
    for (const auto& name : leftovers)
        folder.Write(name, "half a list");
    for (const auto& name : others)
        folder.Write(name, "keep");
    folder.MakeFolder("Work.tyl.~11112222.tmp");

    winui::SetWriteFaultForTests([](winui::WriteStep s) -> unsigned long {
        return s == winui::WriteStep::Replace ? ERROR_DISK_FULL : 0;
    });
    EXPECT_ANY_THROW(winui::ReplaceWholeFile(folder.Path() + "Work.tyl", "list"));
    winui::SetWriteFaultForTests({});
    EXPECT_EQ(folder.Names().size(), leftovers.size() + others.size() + 1)
        << "a failed write removes only its own temporary file";

    winui::ReplaceWholeFile(folder.Path() + "Work.tyl", "list");
    std::vector<std::string> expected = others;
    expected.push_back("Work.tyl");
    expected.push_back("Work.tyl.~11112222.tmp");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Names(), expected);
}

// A write that fails at any of its steps leaves the file as it was and no temporary file behind,
// and says which file and why; a new file is then not made at all. The next write succeeds.
TEST(FileIOTest, AWriteThatFailsAtAnyStepLeavesTheOldFileWhole) {
    using winui::WriteStep;
    const struct {
        WriteStep step;
        unsigned long code;
    } faults[] = {
        {WriteStep::Create, ERROR_ACCESS_DENIED},
        {WriteStep::Write, ERROR_DISK_FULL},
        {WriteStep::Flush, ERROR_WRITE_FAULT},
        {WriteStep::Replace, ERROR_SHARING_VIOLATION},
    };
    const std::string data(100000, 'n'); // written in part before a failed write step
    for (const auto& fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault.step));
        ScratchFolder folder;
        std::string file = folder.Path() + "List.tyl";
        std::string fresh = folder.Path() + "New.tyl";
        folder.Write("List.tyl", "old");
        std::vector<WriteStep> seen;
        winui::SetWriteFaultForTests([&](WriteStep s) -> unsigned long {
            seen.push_back(s);
            return s == fault.step ? fault.code : 0;
        });
        const std::string reason = winui::SystemErrorText(fault.code);
        for (const std::string& path : {file, fresh}) {
            try {
                if (path == file)
                    winui::ReplaceWholeFile(path, data);
                else
                    winui::CreateNewWholeFile(path, data);
                ADD_FAILURE() << "the write succeeded";
            } catch (const std::exception& e) {
                EXPECT_STREQ(e.what(), ("Cannot create file \"" + path + "\". " + reason).c_str());
            }
        }
        EXPECT_EQ(seen.back(), fault.step) << "no step after the failed one";
        winui::SetWriteFaultForTests({});
        EXPECT_EQ(winui::ReadWholeFile(file), "old");
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"List.tyl"});

        winui::ReplaceWholeFile(file, data);
        EXPECT_EQ(winui::ReadWholeFile(file), data);
    }
}

// A list file marked read-only is never replaced; once the mark is gone, it is.
TEST(FileIOTest, AReadOnlyFileIsNotReplaced) {
    ScratchFolder folder;
    std::string file = folder.Path() + "List.tyl";
    folder.Write("List.tyl", "old");
    ::SetFileAttributesW(winui::ToUtf16(file).c_str(), FILE_ATTRIBUTE_READONLY);
    try {
        winui::ReplaceWholeFile(file, "new");
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), ("Cannot create file \"" + file + "\". " +
                                winui::SystemErrorText(ERROR_ACCESS_DENIED))
                                   .c_str());
    }
    EXPECT_EQ(winui::ReadWholeFile(file), "old");
    EXPECT_EQ(::GetFileAttributesW(winui::ToUtf16(file).c_str()) & FILE_ATTRIBUTE_READONLY,
              DWORD{FILE_ATTRIBUTE_READONLY});
    ::SetFileAttributesW(winui::ToUtf16(file).c_str(), FILE_ATTRIBUTE_NORMAL);
    winui::ReplaceWholeFile(file, "new");
    EXPECT_EQ(winui::ReadWholeFile(file), "new");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"List.tyl"});
}

// The list a program starts with lives in its folder, unless the user cannot make files there
// (a program installed for all users): then in the user's Documents folder. A list that is in the
// program's folder already stays there.
TEST(FileIOTest, TheDefaultListGoesToDocumentsOnlyWhenTheProgramsFolderCannotBeWritten) {
    wchar_t documents[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(
        ::SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents)));
    const std::string inDocuments = winui::ToUtf8(documents) + "\\";
    const struct {
        const char* name;
        bool writable;
        bool listThere;
        bool inProgramFolder;
    } cases[] = {
        {"writable", true, false, true},
        {"not writable", false, false, false},
        {"not writable, the list there", false, true, true},
        {"writable, the list there", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        if (c.listThere) folder.Write("Default.tyl", "");
        winui::SetWriteFaultForTests([&](winui::WriteStep s) -> unsigned long {
            return !c.writable && s == winui::WriteStep::Create ? ERROR_ACCESS_DENIED : 0;
        });
        const std::string chosen = winui::DefaultListFolder(folder.Path(), "Default.tyl");
        winui::SetWriteFaultForTests({});
        EXPECT_EQ(chosen, c.inProgramFolder ? folder.Path() : inDocuments);
        EXPECT_EQ(folder.Names().size(), c.listThere ? 1u : 0u) << "the test of the folder stays";
    }
}
