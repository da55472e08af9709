#pragma once

// The system calls through which the file replacement and the bounded reads reach the files,
// kept in one table in the manner of SQLite's os_unix.c: a test puts a failing function in
// place of one entry and so reaches each failure path that a real disk reaches only rarely.
// A plain table of function pointers, filled before the program starts: a call through it
// costs one indirect jump per system call, nothing per byte.

#include <cstddef>
#include <sys/stat.h>
#include <sys/types.h>

struct open_how;

namespace quor::platform {

struct FileCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    long (*openat2)(int directory, const char* path, open_how* how, std::size_t size);
    ssize_t (*read)(int fd, void* data, std::size_t length);
    ssize_t (*write)(int fd, const void* data, std::size_t length);
    off_t (*lseek)(int fd, off_t offset, int whence);
    int (*fstat)(int fd, struct stat* info);
    int (*stat)(const char* path, struct stat* info);
    int (*lstat)(const char* path, struct stat* info);
    ssize_t (*readlink)(const char* path, char* buffer, std::size_t size);
    int (*flock)(int fd, int operation);
    int (*fsync)(int fd);
    int (*sync_file_range)(int fd, off_t offset, off_t length, unsigned int flags);
    int (*fallocate)(int fd, int mode, off_t offset, off_t length);
    int (*ftruncate)(int fd, off_t length);
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* path);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*fchmod)(int fd, mode_t mode);
    ssize_t (*listxattr)(const char* path, char* list, std::size_t size);
    ssize_t (*flistxattr)(int fd, char* list, std::size_t size);
    ssize_t (*getxattr)(const char* path, const char* name, void* value, std::size_t size);
    int (*fsetxattr)(int fd, const char* name, const void* value, std::size_t size, int flags);
    int (*fremovexattr)(int fd, const char* name);
};

// The system's own calls.
extern const FileCalls kSystemFileCalls;
// The calls that are made: the system's own, unless a test has put another in.
extern FileCalls fileCalls;

} // namespace quor::platform
