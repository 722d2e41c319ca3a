// The application object: where the program runs from, its title, whether another
// instance already runs, and DoEvents.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Product.h"

namespace vb {

// One instance's claim on a folder: an advisory lock (flock) on a lock file there. The
// first claim holds the lock until it is destroyed (or the process ends); a later claim,
// from this or another process, sees it without writing to the file or disturbing the
// holder.
class InstanceLock {
 public:
  explicit InstanceLock(const std::string& folder, const char* fileName = kFileName);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when another claim held the lock at construction.
  bool PrevInstance() const { return prevInstance_; }
  // True when this claim holds the lock.
  bool Holds() const { return fd_ >= 0 && !prevInstance_; }
  // A name for the lock file that every claim on it shares (this user's, the file's
  // device and inode), for the holder and the later claims to talk under; empty when the
  // file could not be opened.
  const std::string& Name() const { return name_; }

  // Removes the lock file and lets go of the lock (only a claim that holds it).
  void ReleaseAndRemove();
  // Lets go of the lock, leaving the file, for a holder found by other means: the claim
  // then stands as a later one (PrevInstance).
  void GiveWay();

  // The holder writes a line into the lock file for the later claims to read (where it
  // answers them); false when it cannot. A later claim reads it back: empty when the
  // holder wrote none, or when the file is not this user's.
  bool Record(const std::string& line);
  std::string Recorded() const;

  // The lock file's path.
  const std::string& FilePath() const { return path_; }

  // The lock file's name in the folder.
  static constexpr const char* kFileName = "." ORVEL_PROGRAM_NAME ".lock";
  // The most of the lock file a later claim reads back.
  static constexpr size_t kMaxRecorded = 4096;

 private:
  std::string path_;
  int fd_ = -1;
  bool prevInstance_ = false;
  std::string name_;
};

namespace App {
// The program's folder (no trailing '/'): ORVELCALC_HOME when it names a folder, else
// the user's program folder (win::ModuleFolder).
std::string Path();
// The executable's file name without folder.
std::string EXEName();
const std::string& Title();
void set_Title(std::string_view title);
// Whether another instance of the program runs: the first call claims the instance lock
// in the program folder (or, when that folder cannot hold the lock file, in a private
// folder of this user in /tmp, in a file named after the program folder; the same place
// for every start, whatever its environment) and keeps it for the run. Beside it the run
// holds a lock on the program folder itself, which no start can replace or remove as it
// can the lock file: a claim whose lock file is free while another process holds the
// folder asks whether a copy runs before it takes the run (RunningInstanceReply).
// The instance that holds the lock answers later instances from its message queue
// (platform/RunningCopy.h).
bool PrevInstance();
// What the instance that holds the lock says when asked, within waitMs. When it lets go
// of the lock meanwhile (it ended), this instance takes the lock and PrevInstance becomes
// false: the reply is then `gone`.
struct RunningInstanceReply {
  bool answered = false;
  bool gone = false;
  long pid = 0;  // the running instance's process id, 0 when not known
  bool foreign = false;  // another user's process listened in its place
};
// When only the program folder's own lock was found held and nothing answered as a copy
// of this user's (a process that is none holds the folder), this instance takes the lock
// file and runs: `gone`.
RunningInstanceReply AskRunningInstance(unsigned waitMs);
// The name the instances of this program folder talk under: this user's, and the
// folder's device and inode (the lock file's when the folder cannot be looked at).
std::string RunName();
// Ends the run's claim: the running instance stops answering (its socket goes), and a
// lock held in the fallback folder is removed with that folder. A later PrevInstance
// claims anew.
void ReleaseRunLock();
}  // namespace App

// Handles everything pending once (window messages, input, paint, due timers).
void DoEvents();
// The same, leaving key input (and what was typed or clicked after it) for a later pump.
void DoEventsExceptKeys();

}  // namespace vb
