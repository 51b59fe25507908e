// Build-time tool: fills in a manual page template.
//   gen_manpage TEMPLATE OUTPUT [NAME=VALUE]...
// A line holding only @COMMANDS@ becomes the list of commands, one tagged
// paragraph per line of the command lines (the same lines as the help window);
// @VEXA_VERSION@, @VEXA_DATE@ and every @NAME@ given on the command line are
// replaced. The date is SOURCE_DATE_EPOCH's (a reproducible build) or today's,
// in UTC, written YYYY-MM-DD: the one form man-page linters take on every day
// of the month without a note.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "engine/helptext.h"
#include "tools/readfile.h"
#include "version.h"

namespace {

// Text as roff prints it literally: backslashes and minus signs escaped, and a
// leading period or quote kept from being read as a request.
std::string escapeRoff(const std::string &text)
{
    std::string out;
    if (!text.empty() && (text[0] == '.' || text[0] == '\''))
        out = "\\&";
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    return out;
}

// "name        help\n" lines into tagged paragraphs.
bool formatCommands(const char *lines, std::string *roff)
{
    const char *p = lines;
    while (*p) {
        const char *end = strchr(p, '\n');
        if (!end)
            end = p + strlen(p);
        std::string line(p, end);
        size_t gap = line.find(' ');
        size_t help = line.find_first_not_of(' ', gap);
        if (gap == 0 || gap == std::string::npos)
            return false;
        *roff += ".TP 12\n.B " + escapeRoff(line.substr(0, gap)) + "\n";
        *roff += (help == std::string::npos ? std::string("\\&") : escapeRoff(line.substr(help))) +
                 "\n";
        p = *end ? end + 1 : end;
    }
    return true;
}

void replaceAll(std::string *text, const std::string &from, const std::string &to)
{
    size_t at = 0;
    while ((at = text->find(from, at)) != std::string::npos) {
        text->replace(at, from.size(), to);
        at += to.size();
    }
}

// The first "@NAME@" (capitals and underscores) left in text, or "".
std::string findPlaceholder(const std::string &text)
{
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
        size_t end = text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_", at + 1);
        if (end != std::string::npos && end > at + 1 && text[end] == '@')
            return text.substr(at, end + 1 - at);
    }
    return "";
}

// The page's date: SOURCE_DATE_EPOCH when it is a whole number of seconds,
// else now. False when neither gives a date.
bool formatPageDate(std::string *date)
{
    time_t when = time(nullptr);
    const char *epoch = getenv("SOURCE_DATE_EPOCH");
    if (epoch && *epoch) {
        char *end = nullptr;
        long long seconds = strtoll(epoch, &end, 10);
        if (*end != '\0' || seconds < 0) {
            fprintf(stderr, "gen_manpage: SOURCE_DATE_EPOCH '%s' is not a number of seconds\n", epoch);
            return false;
        }
        when = static_cast<time_t>(seconds);
    }
    struct tm utc;
    char text[32];
    if (!gmtime_r(&when, &utc) || strftime(text, sizeof text, "%Y-%m-%d", &utc) == 0)
        return false;
    *date = text;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: gen_manpage TEMPLATE OUTPUT [NAME=VALUE]...\n");
        return 2;
    }
    std::string page;
    if (!readFile(argv[1], &page)) {
        perror(argv[1]);
        return 1;
    }

    char *lines = static_cast<char *>(malloc(helpTextCapacity()));
    if (!lines) {
        perror("malloc");
        return 1;
    }
    writeCommandLines(lines);
    std::string commands;
    bool formatted = formatCommands(lines, &commands);
    free(lines);
    if (!formatted) {
        fprintf(stderr, "gen_manpage: a command line without a name and help\n");
        return 1;
    }

    const std::string marker = "\n@COMMANDS@\n";
    size_t at = page.find(marker);
    if (at != std::string::npos)
        page.replace(at, marker.size(), "\n" + commands);
    replaceAll(&page, "@VEXA_VERSION@", VEXA_VERSION);
    std::string date;
    if (!formatPageDate(&date))
        return 2;
    replaceAll(&page, "@VEXA_DATE@", date);
    for (int i = 3; i < argc; i++) {
        const char *equals = strchr(argv[i], '=');
        if (!equals) {
            fprintf(stderr, "gen_manpage: '%s' is not NAME=VALUE\n", argv[i]);
            return 2;
        }
        std::string name(argv[i], static_cast<size_t>(equals - argv[i]));
        replaceAll(&page, "@" + name + "@", escapeRoff(equals + 1));
    }
    std::string unfilled = findPlaceholder(page);
    if (!unfilled.empty()) {
        fprintf(stderr, "%s: %s is left unfilled\n", argv[1], unfilled.c_str());
        return 1;
    }

    FILE *out = fopen(argv[2], "w");
    if (!out || fputs(page.c_str(), out) == EOF || fclose(out) != 0) {
        perror(argv[2]);
        return 1;
    }
    return 0;
}
