// Whole-file reading and writing for list files: reads with writers locked out, writes in one step.
#pragma once

#include <functional>
#include <string>

namespace winui {

// Reads the whole file, with other writers locked out while it is read.
// Throws core::Error("Cannot open file \"<path>\". <reason>").
std::string ReadWholeFile(const std::string& path);

// Replaces the file with data in one step: the bytes go to a temporary file in the same folder,
// are flushed to disk, and only then take the file's place. A failure at any point (full disk,
// no right to write, a crash) leaves the old file as it was.
// Throws core::Error("Cannot create file \"<path>\". <reason>").
void ReplaceWholeFile(const std::string& path, const std::string& data);

// The system's text for an error code, without the trailing line break.
std::string SystemErrorText(unsigned long code);

// Tests make a write fail between writing the temporary file and replacing the real one.
// The hook runs there; when it returns false the write fails as a full disk would.
void SetReplaceFaultForTests(std::function<bool()> hook);

bool FileExists(const std::string& path);

} // namespace winui
