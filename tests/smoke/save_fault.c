// LD_PRELOAD helper of the display tests: a full disk at the moment a file is saved. While
// the file SAVE_FAULT_WHILE names exists, every rename onto a file named in SAVE_FAULT_NAME
// (the last part of the new name, e.g. OrvelCalc.ini; several names are separated by ':')
// fails with ENOSPC, as the write of its new contents does on a disk that filled; the file
// keeps its old contents. Once the test removes the file SAVE_FAULT_WHILE names, saves go
// through again. With SAVE_DELAY_MS set, every rename onto such a file first waits that
// many milliseconds, as on a slow disk (whether or not it then fails).
// A disk that does not answer: while the SAVE_FAULT_WHILE file exists and SAVE_FAULT_FSYNC_MS
// is set, every flush of a file or folder (fsync, fdatasync) first waits that many
// milliseconds, as a flush held up in the kernel does. With SAVE_HOLD_WRITE_MS and
// SAVE_HOLD_FOLDER set, every write to a file in that folder (write, pwrite, writev) first
// waits that many milliseconds while the SAVE_FAULT_WHILE file exists; with
// SAVE_HOLD_RENAME_MS, every rename onto a name in that folder likewise; with
// SAVE_HOLD_OPEN_MS every opening of a file or folder in that folder or of the folder itself
// (open, openat, creat, fopen, opendir, and the temporary files mkstemp and mkostemp make);
// with SAVE_HOLD_MKDIR_MS every folder made there (mkdir, mkdirat); with SAVE_HOLD_UNLINK_MS
// every removal there (unlink, unlinkat, rmdir, remove).
// A file that cannot be read: while the SAVE_FAULT_WHILE file exists, opening a file named in
// SAVE_UNREADABLE_NAME (':'-separated last parts, as SAVE_FAULT_NAME) for reading only fails
// with the errno SAVE_UNREADABLE_ERRNO gives (EACCES unless given), as for a file without the
// right to read it (which root, who runs the tests, always has) or a disk's I/O error.
// A file that cannot be made: making a file named in SAVE_UNCREATABLE_NAME that is not there
// yet (an open with O_CREAT) fails with EACCES, as in a folder without the right to write.
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

// Whether `to` is a file named in SAVE_FAULT_NAME.
static int named(const char* to);
// Whether the last part of `path` is one of the ':'-separated names in the list.
static int listed(const char* list, const char* path);
static void pause_ms(long ms);

// Waits SAVE_DELAY_MS before a rename onto a named file.
static void delay(const char* to) {
  const char* ms = getenv("SAVE_DELAY_MS");
  if (!ms || !named(to)) return;
  const long wait = strtol(ms, NULL, 10);
  if (wait > 0) usleep((useconds_t)(wait * 1000));
}

static void hold_rename(const char* to);

// Whether a rename onto `to` is to fail now.
static int failing(const char* to) {
  const char* flag = getenv("SAVE_FAULT_WHILE");
  delay(to);
  hold_rename(to);
  return flag && named(to) && access(flag, F_OK) == 0;
}

static int named(const char* to) {
  return listed(getenv("SAVE_FAULT_NAME"), to);
}

static int listed(const char* name, const char* to) {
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
  int (*real)(const char*, const char*) =
      (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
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
  pause_ms(atol(ms));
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

// Sleeps `ms` milliseconds, whatever signals come.
static void pause_ms(long ms) {
  struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// Holds a write to a file of SAVE_HOLD_FOLDER up while the test wants.
static void hold_write(int fd) {
  const char* ms = getenv("SAVE_HOLD_WRITE_MS");
  const char* folder = getenv("SAVE_HOLD_FOLDER");
  const char* flag = getenv("SAVE_FAULT_WHILE");
  if (!ms || !folder || !flag || access(flag, F_OK) != 0) return;
  char link[64], path[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return;
  path[n] = '\0';
  const size_t length = strlen(folder);
  if (strncmp(path, folder, length) != 0 || path[length] != '/') return;
  pause_ms(atol(ms));
}

// Holds a rename onto a name in SAVE_HOLD_FOLDER up while the test wants.
static void hold_rename(const char* to) {
  const char* ms = getenv("SAVE_HOLD_RENAME_MS");
  const char* folder = getenv("SAVE_HOLD_FOLDER");
  const char* flag = getenv("SAVE_FAULT_WHILE");
  if (!ms || !folder || !flag || !to || access(flag, F_OK) != 0) return;
  const size_t length = strlen(folder);
  if (strncmp(to, folder, length) != 0 || to[length] != '/') return;
  pause_ms(atol(ms));
}

// Whether `path` (relative to the folder `at` when it is not absolute) is SAVE_HOLD_FOLDER
// or lies in it.
static int in_held_folder(int at, const char* path) {
  const char* folder = getenv("SAVE_HOLD_FOLDER");
  if (!folder || !path) return 0;
  char full[2 * PATH_MAX + 2];
  if (path[0] == '/') {
    snprintf(full, sizeof full, "%s", path);
  } else {
    char base[PATH_MAX];
    if (at == AT_FDCWD) {
      if (!getcwd(base, sizeof base)) return 0;
    } else {
      char link[64];
      snprintf(link, sizeof link, "/proc/self/fd/%d", at);
      const ssize_t n = readlink(link, base, sizeof base - 1);
      if (n <= 0) return 0;
      base[n] = '\0';
    }
    snprintf(full, sizeof full, "%s/%s", base, path);
  }
  const size_t length = strlen(folder);
  return strncmp(full, folder, length) == 0 && (full[length] == '/' || full[length] == '\0');
}

// Holds a call of the kind `variable` names (SAVE_HOLD_OPEN_MS, ...) on `path` up while the
// test wants.
static void hold_call(const char* variable, int at, const char* path) {
  const char* ms = getenv(variable);
  const char* flag = getenv("SAVE_FAULT_WHILE");
  if (!ms || !flag || access(flag, F_OK) != 0 || !in_held_folder(at, path)) return;
  pause_ms(atol(ms));
}

#define HOLD_OPEN(at, path) hold_call("SAVE_HOLD_OPEN_MS", at, path)

int creat(const char* path, mode_t mode) {
  HOLD_OPEN(AT_FDCWD, path);
  int (*real)(const char*, mode_t) = (int (*)(const char*, mode_t))dlsym(RTLD_NEXT, "creat");
  return real(path, mode);
}

FILE* fopen(const char* path, const char* mode) {
  HOLD_OPEN(AT_FDCWD, path);
  FILE* (*real)(const char*, const char*) =
      (FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, "fopen");
  return real(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  HOLD_OPEN(AT_FDCWD, path);
  FILE* (*real)(const char*, const char*) =
      (FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, "fopen64");
  return real(path, mode);
}

DIR* opendir(const char* path) {
  HOLD_OPEN(AT_FDCWD, path);
  DIR* (*real)(const char*) = (DIR * (*)(const char*)) dlsym(RTLD_NEXT, "opendir");
  return real(path);
}

// The temporary file's folder: the template's.
int mkstemp(char* path) {
  HOLD_OPEN(AT_FDCWD, path);
  int (*real)(char*) = (int (*)(char*))dlsym(RTLD_NEXT, "mkstemp");
  return real(path);
}

int mkstemp64(char* path) {
  HOLD_OPEN(AT_FDCWD, path);
  int (*real)(char*) = (int (*)(char*))dlsym(RTLD_NEXT, "mkstemp64");
  return real(path);
}

int mkostemp(char* path, int flags) {
  HOLD_OPEN(AT_FDCWD, path);
  int (*real)(char*, int) = (int (*)(char*, int))dlsym(RTLD_NEXT, "mkostemp");
  return real(path, flags);
}

int mkostemp64(char* path, int flags) {
  HOLD_OPEN(AT_FDCWD, path);
  int (*real)(char*, int) = (int (*)(char*, int))dlsym(RTLD_NEXT, "mkostemp64");
  return real(path, flags);
}

int mkdir(const char* path, mode_t mode) {
  hold_call("SAVE_HOLD_MKDIR_MS", AT_FDCWD, path);
  int (*real)(const char*, mode_t) = (int (*)(const char*, mode_t))dlsym(RTLD_NEXT, "mkdir");
  return real(path, mode);
}

int mkdirat(int at, const char* path, mode_t mode) {
  hold_call("SAVE_HOLD_MKDIR_MS", at, path);
  int (*real)(int, const char*, mode_t) =
      (int (*)(int, const char*, mode_t))dlsym(RTLD_NEXT, "mkdirat");
  return real(at, path, mode);
}

int unlink(const char* path) {
  hold_call("SAVE_HOLD_UNLINK_MS", AT_FDCWD, path);
  int (*real)(const char*) = (int (*)(const char*))dlsym(RTLD_NEXT, "unlink");
  return real(path);
}

int unlinkat(int at, const char* path, int flags) {
  hold_call("SAVE_HOLD_UNLINK_MS", at, path);
  int (*real)(int, const char*, int) = (int (*)(int, const char*, int))dlsym(RTLD_NEXT, "unlinkat");
  return real(at, path, flags);
}

int rmdir(const char* path) {
  hold_call("SAVE_HOLD_UNLINK_MS", AT_FDCWD, path);
  int (*real)(const char*) = (int (*)(const char*))dlsym(RTLD_NEXT, "rmdir");
  return real(path);
}

int remove(const char* path) {
  hold_call("SAVE_HOLD_UNLINK_MS", AT_FDCWD, path);
  int (*real)(const char*) = (int (*)(const char*))dlsym(RTLD_NEXT, "remove");
  return real(path);
}

ssize_t write(int fd, const void* bytes, size_t count) {
  hold_write(fd);
  ssize_t (*real)(int, const void*, size_t) =
      (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  return real(fd, bytes, count);
}

ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) {
  hold_write(fd);
  ssize_t (*real)(int, const void*, size_t, off_t) =
      (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
  return real(fd, bytes, count, offset);
}

ssize_t writev(int fd, const struct iovec* pieces, int count) {
  hold_write(fd);
  ssize_t (*real)(int, const struct iovec*, int) =
      (ssize_t(*)(int, const struct iovec*, int))dlsym(RTLD_NEXT, "writev");
  return real(fd, pieces, count);
}

// Whether opening `path` with `flags` is to fail now (errno set).
static int unreadable(const char* path, int flags) {
  const char* flag = getenv("SAVE_FAULT_WHILE");
  struct stat st;
  if ((flags & O_CREAT) && listed(getenv("SAVE_UNCREATABLE_NAME"), path) && stat(path, &st) != 0) {
    errno = EACCES;
    return 1;
  }
  // Only a file that is there (a missing one stays missing).
  if ((flags & O_ACCMODE) != O_RDONLY || !flag || !listed(getenv("SAVE_UNREADABLE_NAME"), path) ||
      access(flag, F_OK) != 0 || stat(path, &st) != 0)
    return 0;
  const char* error = getenv("SAVE_UNREADABLE_ERRNO");
  errno = error ? atoi(error) : EACCES;
  return 1;
}

// The mode argument of an open that creates a file.
#define OPEN_MODE(flags, mode)             \
  do {                                     \
    if ((flags) & (O_CREAT | O_TMPFILE)) { \
      va_list arguments;                   \
      va_start(arguments, flags);          \
      mode = va_arg(arguments, mode_t);    \
      va_end(arguments);                   \
    }                                      \
  } while (0)

#define OPEN_THROUGH(name, ...)                                                                   \
  int name(const char* path, int flags, ...) {                                                    \
    mode_t mode = 0;                                                                              \
    OPEN_MODE(flags, mode);                                                                       \
    if (unreadable(path, flags)) return -1;                                                       \
    HOLD_OPEN(AT_FDCWD, path);                                                                    \
    int (*real)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, #name); \
    return real(path, flags, mode);                                                               \
  }
OPEN_THROUGH(open)
OPEN_THROUGH(open64)

#define OPENAT_THROUGH(name)                                          \
  int name(int folder, const char* path, int flags, ...) {            \
    mode_t mode = 0;                                                  \
    OPEN_MODE(flags, mode);                                           \
    if (unreadable(path, flags)) return -1;                           \
    HOLD_OPEN(folder, path);                                          \
    int (*real)(int, const char*, int, ...) =                         \
        (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, #name); \
    return real(folder, path, flags, mode);                           \
  }
OPENAT_THROUGH(openat)
OPENAT_THROUGH(openat64)
