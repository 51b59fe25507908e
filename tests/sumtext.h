// A paste whose result shows whether every byte arrived: "100001 100002+100003+..."
// is n six-digit numbers added up as they come, so a byte lost or changed
// changes the sum. Shared by the paste tests and the paste benchmarks.
#pragma once
#include <cstdio>
#include <string>

inline std::string sumText(int n)
{
    std::string text;
    char number[16];
    for (int k = 1; k <= n; k++) {
        snprintf(number, sizeof number, k == 1 ? "%d " : "%d+", 100000 + k);
        text += number;
    }
    return text;
}

// The sum, exact in a double for any n a paste can hold.
inline double sumOf(int n)
{
    return 100000.0 * n + n * (n + 1.0) / 2;
}

// The sum as the display shows it in decimal.
inline std::string sumOfText(int n)
{
    char text[32];
    snprintf(text, sizeof text, "%.15g", sumOf(n));
    return text;
}
