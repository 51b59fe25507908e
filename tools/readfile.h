// The build tools' one way to read a whole input file.
#pragma once
#include <cstdio>
#include <string>

// Appends the file's bytes to text; false when it cannot be opened or read.
inline bool readFile(const char *path, std::string *text)
{
    FILE *in = fopen(path, "r");
    if (!in)
        return false;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, in)) > 0)
        text->append(chunk, got);
    bool ok = !ferror(in);
    fclose(in);
    return ok;
}
