// The application object: where the program runs from, its title, whether another
// instance already runs, and DoEvents.
#pragma once

#include <string>
#include <string_view>

namespace vb {

// One instance's claim on a folder: an advisory lock (flock) on a lock file there. The
// first claim holds the lock until it is destroyed (or the process ends); a later claim,
// from this or another process, sees it without writing to the file or disturbing the
// holder.
class InstanceLock {
 public:
  explicit InstanceLock(const std::string& folder);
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

  // The lock file's name in the folder.
  static constexpr const char* kFileName = ".orvelcalc.lock";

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
// folder of this user in the runtime folder or /tmp, named after the program folder) and
// keeps it for the run.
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
RunningInstanceReply AskRunningInstance(unsigned waitMs);
// Ends the run's claim: the running instance stops answering (its socket goes), and a
// lock held in the fallback folder is removed with that folder. A later PrevInstance
// claims anew.
void ReleaseRunLock();
}  // namespace App

// Handles everything pending once (window messages, input, paint, due timers).
void DoEvents();

}  // namespace vb
