// Helpers for the tests of the installed files: running a shell command, a
// temporary folder, installing the build into a temporary DESTDIR and listing
// what landed there. Header-only, for the install and the window tests alike.
#pragma once
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ShellResult {
    int status = -1;     // the exit status, or -1 when the shell could not be run
    std::string output;  // standard output and standard error together
};

inline std::string shellQuote(const std::string &text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs command with sh; its standard error joins the output unless the command
// redirects it itself (a "2>" in it).
inline ShellResult runShell(const std::string &command)
{
    ShellResult result;
    bool ownStderr = command.find("2>") != std::string::npos;
    FILE *pipe = popen((ownStderr ? command : command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        result.output.append(chunk, got);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline bool haveProgram(const char *name)
{
    return runShell(std::string("command -v ") + name + " >/dev/null").status == 0;
}

inline std::string readWholeFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A new empty folder, removed with its contents when the record goes.
struct TempDir {
    std::string path;
    TempDir()
    {
        const char *base = getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vexa-install-XXXXXX";
        if (mkdtemp(&pattern[0]))
            path = pattern;
    }
    ~TempDir()
    {
        if (!path.empty())
            runShell("rm -rf " + shellQuote(path));
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
};

// Every file and link below root, as paths relative to it, sorted.
inline void collectFiles(const std::string &root, const std::string &relative,
                         std::vector<std::string> *files)
{
    DIR *dir = opendir((root + "/" + relative).c_str());
    if (!dir)
        return;
    while (dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string path = relative.empty() ? name : relative + "/" + name;
        struct stat info;
        if (lstat((root + "/" + path).c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            collectFiles(root, path, files);
        else
            files->push_back(path);
    }
    closedir(dir);
}

inline std::vector<std::string> listFiles(const std::string &root)
{
    std::vector<std::string> files;
    collectFiles(root, "", &files);
    std::sort(files.begin(), files.end());
    return files;
}

#ifdef VEXA_CMAKE_COMMAND
// Runs the build's install rules with DESTDIR=destdir and the given prefix.
inline ShellResult installBuild(const std::string &destdir, const std::string &prefix)
{
    return runShell("DESTDIR=" + shellQuote(destdir) + " " + shellQuote(VEXA_CMAKE_COMMAND) +
                    " --install " + shellQuote(VEXA_BINARY_DIR) + " --prefix " +
                    shellQuote(prefix));
}
#endif
