// The plain file work behind the files the program keeps (the session's
// state, the tape, the face cache): the folder a path is in, making the
// folders above a file, reading a whole file, making a fresh file to write,
// writing a whole text, replacing a file whole, putting a bad file aside. Each keeper decides its own place, format and how it replaces an old
// file.
#pragma once
#include <cstddef>
#include <string>

// The folder of path: "." for a bare name, "/" for a file at the root.
std::string folderOf(const std::string &path);

// Makes the folder and those above it that are missing, each 0700. False with
// errno set when one cannot be made (ENOTDIR when a file stands in its place).
bool makeFolder(const std::string &folder);

// Reads the whole regular file open on fd, of at most limit bytes, into a new
// buffer terminated by a NUL that the caller frees. False with problem set
// ("it is a folder", "it is larger than 1 MiB", the system's message).
bool readWholeFile(int fd, size_t limit, char **text, size_t *length, char *problem,
                   size_t problemSize);

// Opens a new, empty file at path for writing (0600), after taking away
// whatever stood there: a stale temporary file, a hard link to another file,
// a symlink. The file opened is always one this call made, so nothing is ever
// written through an old name. -1 with errno set when it cannot be made (a
// folder in its place).
int createFreshFile(const std::string &path);

// Writes all of text to fd, going on after interrupted writes.
bool writeAll(int fd, const char *text, size_t length);

// Replaces the file at path with text: written to path.tmp (a fresh file),
// flushed, renamed over path, and the folder flushed, so that the file is
// always the old text or the new. False with errno set; the old file is then
// left whole.
bool replaceFile(const std::string &path, const char *text, size_t length);

// Renames path to path.bad-<local time> (with -2, -3 ... when that is taken:
// a file put aside is never overwritten), a link as the link itself. False
// with errno set.
bool putFileAside(const std::string &path, std::string *asName);
