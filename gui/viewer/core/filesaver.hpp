// "Save Changes to File": the pending edits, deletes and new records of the
// open data file written into a complete new copy, and a corrections log
// beside it.
//
// The save is all or nothing. The file read is first claimed under a backup
// name (a hard link where possible, else a rename) or, when that is refused,
// the user names a new file; the new copy streams through kx::AtomicFile and
// replaces its target only when whole; the log lines are built in memory and
// appended after that. Any failure before the commit abandons the copy and
// undoes the claim, so the data read are back under their name and the change
// tables and DataFile are as they were.
//
// Changes are merged in one pass: the pending edits and new records sorted
// by (record number, table order) are walked beside the input records, and
// the untouched runs between them are copied as blocks, byte for byte.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "viewer/core/viewer_state.hpp"

namespace kv {

// File access of the save other than the new copy (which goes through
// kx::AtomicFile), so tests can make any step fail. Each int result is 0 or
// the system's error number.
class SaveFileSystem {
 public:
  virtual ~SaveFileSystem() = default;
  virtual bool Exists(const std::string& path);
  virtual int Link(const std::string& from, const std::string& to);
  virtual int Rename(const std::string& from, const std::string& to);
  virtual int Remove(const std::string& path);
  // Device and inode of a file (a link followed); false when it has none.
  virtual bool Identity(const std::string& path, std::uint64_t& dev, std::uint64_t& ino);
  // Opens the log for appending (creating it), without writing.
  virtual int OpenLog(const std::string& path);
  virtual int AppendLog(const std::string& path, const std::string& text);
};

struct SaveEnv {
  SaveFileSystem* fs = nullptr;          // null: the real file system
  std::function<std::string()> now;      // the log's date-time; null: local time
};

// The local date and time as "YYYY-MM-DD HH:MM:SS".
std::string LocalDateTime();

// The corrections log of a saved file: in the file's directory, its name cut
// at the first "." after the first character, + ".log" (".log" appended
// when there is no such "."); a log name equal to the file's own becomes
// the file's name + ".log".
std::string CorrectionsLogName(const std::string& savedFile);

// The backup name of a file: base + "_" + n + ext for the first n whose file
// does not exist (ext: the file name's extension with its dot).
std::string BackupName(const std::string& file, SaveFileSystem& fs);

// Steps over untouched lines of a text file, from `p` (a line's start) past
// `records` lines that are not blank (blank lines: only blanks, tabs and
// carriage returns; those in between go along), or to `end`. Returns the
// start of the line after the last one passed; adds the lines that counted
// to `passed` and says in `endsWithNl` whether the last line passed ended
// with a newline. One pass over the bytes, no call per line.
const char* SkipTextRecords(const char* p, const char* end, std::int64_t records, std::int64_t& passed,
                            bool& endsWithNl);

// Saves the changes of st to its DataFile as above, asking through the UI
// services. True: the tables are empty and DataFile names the saved file.
// False: cancelled or failed (the failure shown), nothing of st changed.
bool SaveChangesToFile(OpenDataState& st, const SaveEnv& env = {});

}  // namespace kv
