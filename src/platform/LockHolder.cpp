/*
 * Identifies processes and their sockets by matching numbers across the kernel's /proc tables and
 * stat results. A lock is matched to a path by device and inode, a socket to a process by the
 * inode in its descriptor links, and a program to this one by the file behind its exe link. The
 * functions share no state, and a failed lookup gives 0, an empty list or false.
 */
#include "platform/LockHolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace win {

namespace {

// The inode numbers of the sockets process `pid` holds open ("socket:[N]" links in its
// descriptor folder).
std::vector<unsigned long> SocketInodes(long pid) {
  std::vector<unsigned long> inodes;
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return inodes;
  while (const dirent* e = ::readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    char target[64];
    // readlink writes no terminator, so one byte of the buffer is kept back for it.
    const ssize_t n = ::readlink((folder + "/" + e->d_name).c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    target[n] = '\0';
    unsigned long inode = 0;
    if (std::sscanf(target, "socket:[%lu]", &inode) == 1) inodes.push_back(inode);
  }
  ::closedir(dir);
  return inodes;
}

}  // namespace

long LockHolder(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  std::ifstream table("/proc/locks");
  std::string line;
  // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10953058 0 EOF"; a process waiting for the lock
  // is listed as "1: -> FLOCK ...".
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, device;
    long pid = 0;
    // On a waiting entry "->" lands in kind, so only locks already granted get past this test.
    if (!(fields >> number >> kind >> mode >> access >> pid >> device) || kind != "FLOCK") continue;
    unsigned major = 0, minor = 0;
    unsigned long inode = 0;
    // Device numbers are hexadecimal but the inode is decimal: fe:00:10953058 is major 254, minor
    // 0, inode 10953058.
    if (std::sscanf(device.c_str(), "%x:%x:%lu", &major, &minor, &inode) != 3) continue;
    if (major == ::major(st.st_dev) && minor == ::minor(st.st_dev) && inode == st.st_ino && pid > 0)
      return pid;
  }
  return 0;
}

std::vector<std::string> ListeningSocketPaths(long pid) {
  std::vector<std::string> paths;
  const std::vector<unsigned long> inodes = SocketInodes(pid);
  if (inodes.empty()) return paths;
  // "Num: RefCount Protocol Flags Type St Inode Path", in the process's own network
  // namespace; flag 00010000 marks a socket that listens.
  std::ifstream table("/proc/" + std::to_string(pid) + "/net/unix");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string number, references, protocol, flags, type, state, path;
    unsigned long inode = 0;
    // Unnamed sockets have no path column, so the last read fails and skips them; past this point
    // path is not empty.
    if (!(fields >> number >> references >> protocol >> flags >> type >> state >> inode >> path))
      continue;
    const bool listening = (std::strtoul(flags.c_str(), nullptr, 16) & 0x10000u) != 0;
    // The table covers the whole network namespace, so the inode match narrows it to this process.
    // Abstract names start with "@" and fail the slash test.
    if (listening && path.front() == '/' &&
        std::find(inodes.begin(), inodes.end(), inode) != inodes.end())
      paths.push_back(path);
  }
  return paths;
}

bool RunsThisProgram(long pid) {
  const std::string process = "/proc/" + std::to_string(pid);
  struct stat owner {};
  struct stat program {};
  struct stat own {};
  // stat follows the exe links to the files themselves, so the same program started through
  // another link matches, while a separate copy on disk does not.
  return ::stat(process.c_str(), &owner) == 0 && owner.st_uid == ::getuid() &&
         ::stat((process + "/exe").c_str(), &program) == 0 && ::stat("/proc/self/exe", &own) == 0 &&
         program.st_dev == own.st_dev && program.st_ino == own.st_ino;
}

}  // namespace win
