// The file work the kept files share: folders, whole reads within a limit, whole writes.
#include "engine/savedfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "numbers/fatal.h"

// Replaces a kept file by writing a temporary one beside it, syncing that, renaming it over the
// old name and syncing the folder, so a reader finds either the old contents or the new. Reading
// is bounded by a limit and explains a failure in words, while the other calls leave the reason in
// errno. A file can also be renamed out of the way without overwriting an earlier one.
std::string folderOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool makeFolder(const std::string &folder)
{
    struct stat st;
    if (stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) || (errno = ENOTDIR, false);
    // Parents are made first, by recursion: "a/b" asks for "a", which asks for ".". The comparison
    // ends it at "/" and ".", which are their own parents.
    std::string parent = folderOf(folder);
    if (parent != folder && !makeFolder(parent))
        return false;
    // EEXIST passes because another process may make the folder after the stat above.
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool readWholeFile(int fd, size_t limit, char **text, size_t *length, char *problem,
                   size_t problemSize)
{
    struct stat st;
    if (fstat(fd, &st) != 0) {
        snprintf(problem, problemSize, "%s", strerror(errno));
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        snprintf(problem, problemSize, "it is a folder");
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        snprintf(problem, problemSize, "it is not a regular file");
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        snprintf(problem, problemSize, "it is larger than %zu MiB", limit >> 20);
        return false;
    }
    // The size from fstat fixes how much is read: later growth is ignored, and a file that shrank
    // ends the loop early with a smaller count.
    size_t capacity = static_cast<size_t>(st.st_size);
    char *buffer = static_cast<char *>(checkedMalloc(capacity + 1, "Malloc"));
    size_t got = 0;
    while (got < capacity) {
        ssize_t n = read(fd, buffer + got, capacity - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            snprintf(problem, problemSize, "%s", strerror(errno));
            free(buffer);
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    // The spare byte ends the text even for an empty file; the caller must free the buffer, which
    // is handed over only on success.
    buffer[got] = '\0';
    *text = buffer;
    *length = got;
    return true;
}

int createFreshFile(const std::string &path)
{
    // O_EXCL with O_CREAT never opens an existing name, symlinks included; a
    // name made again between the unlink and the open is taken away again.
    for (int attempt = 0; attempt < 3; attempt++) {
        if (unlink(path.c_str()) != 0 && errno != ENOENT)
            return -1;
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAll(int fd, const char *text, size_t length)
{
    size_t done = 0;
    while (done < length) {
        ssize_t n = write(fd, text + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes no bytes counts as failure, since retrying it could loop forever.
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

namespace {

bool syncFolder(const std::string &folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = fsync(fd) == 0;
    int saved = errno;
    close(fd);
    errno = saved;
    return ok;
}

} // namespace

bool replaceFile(const std::string &path, const char *text, size_t length)
{
    std::string temporary = path + ".tmp";
    int fd = createFreshFile(temporary);
    if (fd < 0)
        return false;
    // The data is synced before the rename, so that a crash cannot leave the real name on contents
    // that never reached the disk.
    bool ok = writeAll(fd, text, length) && fsync(fd) == 0;
    int saved = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        unlink(temporary.c_str());
        errno = saved;
        return false;
    }
    // False here comes after the rename, so the new contents already stand under the path.
    return syncFolder(folderOf(path));
}

bool putFileAside(const std::string &path, std::string *asName)
{
    char stamp[32];
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    for (int n = 1; n < 1000; n++) {
        std::string name = path + ".bad-" + stamp;
        if (n > 1)
            name += "-" + std::to_string(n);
        // The kernel refuses a taken name with EEXIST, and the loop then tries the suffix "-2", up
        // to "-999".
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
            *asName = name;
            return true;
        }
        if (errno == EINVAL) {
            // A file system without the flag: look first, then rename.
            struct stat st;
            // lstat counts a dangling symlink as a taken name too.
            if (lstat(name.c_str(), &st) == 0)
                continue;
            if (rename(path.c_str(), name.c_str()) == 0) {
                *asName = name;
                return true;
            }
        }
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}
