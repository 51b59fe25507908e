// The window's start-up with one allocation failing, the n-th for n over a
// spread, as on a heap that runs out at that moment: vexa may end with a
// message, or go on, but never on a signal from its own code. The preloaded
// malloc (tests/ui/failmalloc.cpp) reports the innermost frames of a signal:
// a fault counts against vexa when the first frame outside the C library is
// vexa's own code, or is the X library called straight from it (a null
// graphics context handed to XSetFont). The toolkits' own faults on an
// exhausted heap (Motif's among them, even when linked into vexa) are theirs.
#include <signal.h>

#include <cstdio>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ui/uitest.h"

namespace {

struct Frame {
    std::string object;
    std::string offset; // "0x..." within the object
};

// The frames that failmalloc reported, innermost first.
std::vector<Frame> reportedFrames(const std::string &err)
{
    std::vector<Frame> frames;
    std::istringstream lines(err);
    std::string line;
    const std::string mark = "failmalloc: frame ";
    while (std::getline(lines, line)) {
        if (line.rfind(mark, 0) != 0)
            continue;
        size_t in = line.find(" in ");
        size_t offset = line.rfind(" +");
        if (in != std::string::npos && offset != std::string::npos && offset > in)
            frames.push_back({line.substr(in + 4, offset - in - 4), line.substr(offset + 2)});
    }
    return frames;
}

bool isObject(const Frame &frame, const char *name)
{
    return frame.object.find(name) != std::string::npos;
}

// Whether a frame in vexa is vexa's own code: its functions are C++ (mangled
// names) or main, while the toolkit linked into it (a static Motif) is C.
bool isVexasOwn(const Frame &frame)
{
    if (frame.object != vexaPath())
        return false;
    std::string command = "addr2line -f -e '" + frame.object + "' " + frame.offset;
    FILE *out = popen(command.c_str(), "r");
    if (!out)
        return true;
    char name[512] = "";
    if (!fgets(name, sizeof name, out))
        name[0] = '\0';
    pclose(out);
    std::string function = name;
    return function.rfind("_Z", 0) == 0 || function == "main\n" || function.rfind("??", 0) == 0;
}

// Whether the fault lies in vexa's own code, by the rule above.
bool faultIsVexas(const std::vector<Frame> &frames)
{
    size_t i = 0;
    while (i < frames.size() && isObject(frames[i], "/libc.so"))
        i++;
    if (i == frames.size())
        return false;
    if (isVexasOwn(frames[i]))
        return true;
    return isObject(frames[i], "/libX11.so") && i + 1 < frames.size() &&
           isVexasOwn(frames[i + 1]);
}

class AllocationFailureTest : public VexaWindowTest {};

TEST_F(AllocationFailureTest, StartUpNeverEndsOnASignalFromVexasCode)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's own malloc cannot be replaced by a preloaded one";
#endif
    const std::string preload = "LD_PRELOAD=" FAILMALLOC_PATH;
    // How many allocations a start-up makes, up to its close.
    start({}, {preload, "VEXA_FAIL_MALLOC_NTH=0"});
    std::string counted;
    ASSERT_EQ(closeVexa(app, &counted), 0) << counted;
    app = nullptr;
    size_t total = 0;
    ASSERT_EQ(sscanf(counted.c_str(), "failmalloc: %zu requests", &total), 1) << counted;
    ASSERT_GT(total, 1000u);

    // A spread over all of it, and every second of the last hundred and fifty: the
    // first exposure (the LCD's font and graphics contexts) comes last.
    std::vector<size_t> spread;
    for (size_t n = 1; n < total; n *= 2)
        spread.push_back(n);
    for (size_t n = total > 150 ? total - 150 : 1; n < total; n += 2)
        spread.push_back(n);
    int ended = 0;
    for (size_t n : spread) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(total));
        UiApp *run = startVexa(server, {}, {preload, "VEXA_FAIL_MALLOC_NTH=" + std::to_string(n)},
                               2000);
        std::string err;
        bool running = isRunning(run);
        // One that goes on is of no more interest, whatever state it is in.
        if (running)
            kill(run->pid, SIGKILL);
        int status = closeVexa(run, &err);
        if (running)
            continue;
        ended++;
        bool signalled = err.find("failmalloc: signal") != std::string::npos;
        EXPECT_FALSE(signalled && faultIsVexas(reportedFrames(err))) << err;
        if (!signalled) {
            EXPECT_EQ(status, 1) << err;
        }
    }
    // The spread reaches allocations whose failure ends the program.
    EXPECT_GT(ended, 0);
}

} // namespace
