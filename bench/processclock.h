// The clocks the window benchmarks read: wall time, and a started program's
// CPU time and resident memory from /proc (Linux).
#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

// Milliseconds on a clock that never goes back.
inline double nowMs(void)
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The CPU time the process has used, in milliseconds.
inline double cpuMs(pid_t pid)
{
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    double ns = 0;
    schedstat >> ns;
    return ns / 1e6;
}

// The process's resident memory in KiB, or -1 when it cannot be read.
inline long residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return atol(line.c_str() + 6);
    return -1;
}
