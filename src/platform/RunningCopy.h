// The conversation between two copies of the program that keep to one copy: the copy that
// runs answers a later copy's question "are you there?", the later copy asks it.
//
// The copy that runs listens on a local socket whose name the caller derives from what
// both copies share (the one-copy lock). It answers from its message queue: every look at
// the queue first answers the copies that asked meanwhile, so an answer also says that the
// copy still takes its messages; a copy that is stopped, or hangs in a handler, stays
// silent.
//
// The socket is a file in this user's private runtime folder, or private folder in /tmp
// (platform/PrivateFolder.h), so no other local user can reach it, nor bind the name
// first. The copy that runs records the socket's path beside the lock, so that a copy
// started from another environment (another runtime folder, or none) finds it there. The
// record is only a hint: the running copy answers only processes of its own user, with its
// process id and the name it answers under, and an asker takes an answer only from a
// process of its own user that names the name it asks under; any other listener, at the
// recorded place or another, is passed over for the next place. Every wait of the asking
// copy is bounded by its time: its connects never block, and a copy that listens without
// taking connections only makes it wait that long.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace win {

// Starts answering under `name` as the copy that runs (again after a stop); the caller
// holds the one-copy lock, so a socket file an earlier copy left is replaced. False when
// the socket cannot be made. While it answers, the copy looks now and then whether its
// socket file is still there; one that went (a cleaner of temporary files removed it, or
// its folder) is made again. `onPlace` hears the socket's path every time it is made.
bool AnswerAsRunningCopy(const std::string& name,
                         const std::function<void(const std::string&)>& onPlace = {});
// The socket file this copy listens at; empty when it does not listen.
std::string RunningCopyListeningPath();
// Stops answering (the socket is closed, its file and, when empty, its folder removed).
void StopAnsweringAsRunningCopy();

// What asking the running copy found.
struct RunningCopyReply {
  bool answered = false;  // the copy answered: it takes its messages
  bool gone = false;      // keepWaiting said no: the copy is gone, this one may run
  long pid = 0;           // the copy's process id, 0 when not known
  bool foreign = false;   // only another user's process listened: it was not asked
};
// Asks the copy that answers under `name` and waits at most waitMs for its answer (a copy
// that is only starting may not listen yet: it is asked again until the time is up).
// Between looks `keepWaiting` is asked whether the copy still holds its place; when it
// says no, the wait ends with `gone`. `hinted`, asked at every try, gives socket paths
// where the copy may listen (the one it recorded, those of the process that holds its
// place); they are tried before the places this copy's own environment names. The end of
// the session ends the wait at once.
RunningCopyReply AskRunningCopy(const std::string& name, DWORD waitMs,
                                const std::function<bool()>& keepWaiting,
                                const std::function<std::vector<std::string>()>& hinted = {});

// Removes the socket files of this program in this user's socket folders (in the runtime
// folder and the shared place) that no process listens at or is bound to: those of copies
// that were killed. Links, other users' files and other names stay. Returns how many went.
int RemoveAbandonedSocketFiles();

// The socket file a copy answering under `name` listens at (in the first of its places
// whose folder is there); empty when there is none.
std::string RunningCopySocketPath(const std::string& name);

namespace detail {
// Answers the copies that asked since the last look (the queue's every look calls it).
void answerWaitingCopies();
}  // namespace detail

}  // namespace win
