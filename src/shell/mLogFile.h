// The files of the calculation log: where log.txt, its temporary files and its dated
// backups live and what they are called, how the log text becomes file bytes and back,
// and how a file is written so that a failure never leaves a broken log behind.
//
// The log text is the entries joined by CR LF. It is stored as "ANSI" text (UTF-8 on
// this system) with no byte-order mark and no line break after the last entry; when
// read, bytes that are not UTF-8 are taken as Windows-1252 and NUL characters become
// blanks, so a damaged file still loads as text.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Product.h"

namespace mLogFile {

// The log file's name in the program folder.
inline constexpr std::string_view kLogFileName = Product::kLogFile;
// The folder of the backups inside the user's documents folder.
inline constexpr std::string_view kBackupFolderName = Product::kLogBackupFolder;
// The largest log file that is read at start-up (a log is a few megabytes at most; a
// larger file is not a log the window could show).
inline constexpr size_t kMaxLogFileBytes = size_t{256} << 20;
// How many random temporary names are tried before the save gives up.
inline constexpr int kTempNameAttempts = 16;
// The digits of a temporary name: the random whole number is below 1,000,000,000.
inline constexpr size_t kTempNameMaxDigits = 9;
// The name a log file that was not read is kept under before its log is written
// ("log unread 2011-08-21 9-05-07.txt"), and the name a temporary file of the exit save
// that a killed run left behind is kept under at the next start ("log unsaved ...").
inline constexpr std::string_view kUnreadLogPrefix = "log unread ";
inline constexpr std::string_view kUnsavedLogPrefix = "log unsaved ";
// The name a temporary file the exit save did not finish writing is kept under when it
// holds lines log.txt does not ("log incomplete 2011-08-21 9-05-07.txt"): its last lines,
// the newest, are missing.
inline constexpr std::string_view kIncompleteLogPrefix = "log incomplete ";
// How many numbered names ("... (2).txt" and on) a kept file tries when its dated name
// is taken already (two files kept within one second).
inline constexpr int kKeptNameAttempts = 100;

// <app>/log.txt for the program folder `app`.
std::string LogFilePath(std::string_view app);

// "TempLog_<digits>.txt" with the digits of `draw` (0 <= draw < 1) times 1,000,000,000.
std::string TempLogFileName(double draw);

// Whether a name is one TempLogFileName gives ("TempLog_" + digits + ".txt").
bool IsTempLogFileName(std::string_view name);
// The name a temporary file has while it is written: TempLogFileName's with ".part" in
// place of ".txt". It takes its TempLogFileName only once it is whole, so that a run ended
// in the middle leaves a name that says so.
std::string PartialTempLogFileName(std::string_view tempLogFileName);
bool IsPartialTempLogFileName(std::string_view name);

// The prefix followed by the date and time and ".txt" ("<prefix>2011-08-21 9-05-07.txt"):
// year with four digits, month, day, minute and second with two, the hour without a
// leading zero.
std::string DatedFileName(std::string_view prefix, const std::tm& when);

// "LogBackup 2011-08-21 9-05-07.txt".
std::string BackupFileName(const std::tm& when);

// The date and time now, in the local time zone.
std::tm LocalTimeNow();

// Keeps the file at a native path under DatedFileName(prefix, when) in the same folder,
// so that a save does not write over it: the file is renamed, never copied, and never
// over another file (a taken name gets " (2)", " (3)", ... before ".txt"). Returns true
// when the file is kept or there is nothing to keep (no file, an empty file, or not a
// regular file: a folder or a link is no log); false when it is still where it was.
bool KeepFileAside(const std::string& path, std::string_view prefix, const std::tm& when);
// Keeps whatever is at a native path (a folder, a link, a device; moved as it is, a link
// never followed) under DatedFileName(prefix, when) without its ".txt", numbered as
// KeepFileAside numbers. True when it was moved or nothing is there.
bool KeepNonFileAside(const std::string& path, std::string_view prefix, const std::tm& when);

// The temporary files of the exit save that a run ended during its save left in the
// program folder `app`. A whole one (TempLog_<digits>.txt) that holds something is kept as
// "log unsaved <its last-write time>.txt" beside log.txt, since it may hold the newest log.
// One that was still being written (TempLog_<digits>.part) is removed when log.txt starts
// with all it holds (it has nothing log.txt lacks), and kept as "log incomplete <its
// last-write time>.txt" otherwise. Empty ones are removed; links and folders of such names
// are left alone. Returns what the start is to tell: each file kept and its new name, and
// each save of which nothing, or less than log.txt holds, was written (its lines lost).
struct UnsavedTempLog {
  std::string found;   // the temporary file's name
  std::string keptAs;  // the name it is kept under, empty when it went
  bool kept = false;   // kept aside (false: removed, the lines it was to hold lost)
};
std::vector<UnsavedTempLog> KeepUnsavedTempLogFiles(std::string_view app);

// The name the log is written under by "Save log as...": the chosen name trimmed of
// blanks; a name without any "." gets ".txt"; a name ending in a folder separator gets
// "log"; a name that does not end in ".txt" (exact case) gets ".txt". Applying it twice
// gives the same name.
std::string SaveAsFileName(std::string_view chosen);

// The bytes of log.txt for a log text (the text itself: "ANSI" is UTF-8 here, so a long
// log is written without a copy), and the log text of log.txt's bytes.
std::string_view EncodeLogText(std::string_view text);
std::string DecodeLogBytes(std::string bytes);

// The outcome of writing a new temporary file beside log.txt.
struct TempWrite {
  bool ok = false;
  std::string path;  // the file written, whole; empty when nothing was left behind
};

// Writes the bytes to a new TempLog_<digits>.txt in the folder `app` whose name is
// not taken yet (random names from `draw`), checks that the file holds exactly that
// many bytes, and returns it. The bytes go to the file's partial name first, which it
// leaves once they are on the disk. A file that could not be written whole is removed.
TempWrite WriteTempLogFile(std::string_view app, std::string_view bytes,
                           const std::function<double()>& draw);

// What WriteTempLogFile and then ReplaceWithFile(its file, target) do, for a save group
// (File.h): the bytes are written to the partial name of a new TempLog_<digits>.txt at
// once; its flush, its rename to that name and then over `target`, and the folder's flush
// come at the group's commit, where a failure goes to `late` (with how many of the two
// renames were made: after one the temporary file keeps the log). Outside a group all of
// it is done now. Returns the temporary file's name; ok false (errno set) when the bytes
// could not be written, and nothing is left behind then.
// With `afterTarget` the new file holds what `target` holds when it is written (after the
// saves of earlier runs: File.h, StageNewFileAfter), a line break, then the bytes: the
// lines of a run that did not load the log are added to it.
TempWrite StageLogFile(std::string_view app, std::string_view bytes, const std::string& target,
                       const std::function<double()>& draw,
                       std::function<void(int error, size_t renamed)> late,
                       bool afterTarget = false);

// Puts a whole temporary file in the place of `target` in one step (a rename over it),
// so that at every moment `target` is either the old file or the new one, and flushes
// the rename to the disk. A missing target is simply created.
bool ReplaceWithFile(const std::string& tempPath, const std::string& target);

// A uniform random number 0 <= r < 1 for the temporary names.
double RandomDraw();

}  // namespace mLogFile
