// LD_PRELOAD helper of the display tests: a full disk at the moment a file is saved. While
// the file SAVE_FAULT_WHILE names exists, every rename onto a file named in SAVE_FAULT_NAME
// (the last part of the new name, e.g. OrvelCalc.ini; several names are separated by ':')
// fails with ENOSPC, as the write of its new contents does on a disk that filled; the file
// keeps its old contents. Once the test removes the file SAVE_FAULT_WHILE names, saves go
// through again. With SAVE_DELAY_MS set, every rename onto such a file first waits that
// many milliseconds, as on a slow disk (whether or not it then fails).
// A disk that does not answer: while the SAVE_FAULT_WHILE file exists and SAVE_FAULT_FSYNC_MS
// is set, every flush of a file or folder (fsync, fdatasync) first waits that many
// milliseconds, as a flush held up in the kernel does.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

// Whether `to` is a file named in SAVE_FAULT_NAME.
static int named(const char* to);

// Waits SAVE_DELAY_MS before a rename onto a named file.
static void delay(const char* to) {
  const char* ms = getenv("SAVE_DELAY_MS");
  if (!ms || !named(to)) return;
  const long wait = strtol(ms, NULL, 10);
  if (wait > 0) usleep((useconds_t)(wait * 1000));
}

// Whether a rename onto `to` is to fail now.
static int failing(const char* to) {
  const char* flag = getenv("SAVE_FAULT_WHILE");
  delay(to);
  return flag && named(to) && access(flag, F_OK) == 0;
}

static int named(const char* to) {
  const char* name = getenv("SAVE_FAULT_NAME");
  if (!name || !to) return 0;
  const char* last = strrchr(to, '/');
  last = last ? last + 1 : to;
  const size_t length = strlen(last);
  for (const char* n = name; *n;) {
    const char* end = strchr(n, ':');
    const size_t size = end ? (size_t)(end - n) : strlen(n);
    if (size == length && strncmp(n, last, size) == 0) return 1;
    if (!end) break;
    n = end + 1;
  }
  return 0;
}

int rename(const char* from, const char* to) {
  if (failing(to)) {
    errno = ENOSPC;
    return -1;
  }
  int (*real)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  if (failing(to)) {
    errno = ENOSPC;
    return -1;
  }
  int (*real)(int, const char*, int, const char*) =
      (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
  return real(fromDir, from, toDir, to);
}

// Holds a flush up while the test wants.
static void stall(void) {
  const char* ms = getenv("SAVE_FAULT_FSYNC_MS");
  const char* flag = getenv("SAVE_FAULT_WHILE");
  if (!ms || !flag || access(flag, F_OK) != 0) return;
  const long wait = atol(ms);
  struct timespec t = {wait / 1000, (wait % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

int fsync(int fd) {
  stall();
  int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  return real(fd);
}

int fdatasync(int fd) {
  stall();
  int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
  return real(fd);
}
