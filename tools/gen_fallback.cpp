// Build-time tool: writes the program's fallback resources as a C++ header from
// the app-defaults file, so that the two cannot drift apart.
//   gen_fallback APP_DEFAULTS_FILE OUTPUT_HEADER
// Every line that is neither empty nor a comment ("!") becomes one fallback
// line, verbatim. Lines that only a resource file can hold (a continuation or
// an "#include") are refused: a fallback resource is one line of text.
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool readLines(const char *path, std::vector<std::string> *lines)
{
    FILE *in = fopen(path, "r");
    if (!in)
        return false;
    std::string line;
    int c;
    while ((c = getc(in)) != EOF) {
        if (c == '\n') {
            lines->push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    if (!line.empty())
        lines->push_back(line);
    bool ok = !ferror(in);
    fclose(in);
    return ok;
}

std::string quoteForC(const std::string &text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: gen_fallback APP_DEFAULTS_FILE OUTPUT_HEADER\n");
        return 2;
    }
    std::vector<std::string> lines;
    if (!readLines(argv[1], &lines)) {
        perror(argv[1]);
        return 1;
    }
    std::vector<std::string> resources;
    for (size_t n = 0; n < lines.size(); n++) {
        const std::string &line = lines[n];
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '!')
            continue;
        if (line[start] == '#' || line.back() == '\\') {
            fprintf(stderr, "%s:%zu: a fallback resource must be one plain line\n", argv[1],
                    n + 1);
            return 1;
        }
        resources.push_back(line);
    }

    std::string header =
        "// Generated at build time from the app-defaults file; edit that file instead.\n"
        "// The fallback resources: used by the toolkit only when it finds no\n"
        "// app-defaults file for the class vexa.\n"
        "#pragma once\n\n";
    for (size_t n = 0; n < resources.size(); n++)
        header += "static char fallbackLine" + std::to_string(n) + "[] = " +
                  quoteForC(resources[n]) + ";\n";
    header += "\n// Null-terminated, in the order of the file.\nstatic char *fallbackResources[] = {";
    for (size_t n = 0; n < resources.size(); n++)
        header += "fallbackLine" + std::to_string(n) + ", ";
    header += "nullptr};\n";

    FILE *out = fopen(argv[2], "w");
    if (!out || fputs(header.c_str(), out) == EOF || fclose(out) != 0) {
        perror(argv[2]);
        return 1;
    }
    return 0;
}
