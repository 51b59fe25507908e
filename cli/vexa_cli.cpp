// vexa-cli: the calculator without a window, for scripts and end-to-end tests.
// The texts of -e, or else standard input, are fed byte by byte through the
// keyboard's character path, as keys typed into the window would be; with -w
// they, and the files of -f, are read as words (engine/words), as a paste
// is. Then the display (or every stack value) is printed on standard output.
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/frontend.h"
#include "version.h"

namespace {

// The window's first size with its first font: 400 x 200 pixels of 12 x 24 cells.
constexpr int DEFAULT_ROWS = 8;
constexpr int DEFAULT_COLS = 33;
// Far beyond any screen; keeps rows * cols well inside an int.
constexpr long GRID_LIMIT = 10000;

const char usageText[] =
    "usage: vexa-cli [--base bin|oct|dec|hex] [--angle deg|rad] [--coords rect|polar]\n"
    "                [--format std|fix:N|sci:N|eng:N] [--short] [--cols N] [--rows N]\n"
    "                [--word-size N] [--unsigned]\n"
    "                [--values] [--state FILE] [--tape FILE] [--no-undo] [--memory SIZE]\n"
    "                [-w|--words] [-e TEXT]... [-f FILE]... [-h|--help] [-V|--version]\n"
    "Types each TEXT given with -e (a line still typed after it is entered), or\n"
    "else standard input, and prints the display of rows x cols cells (8 x 33\n"
    "unless given), or with --values every stack value, deepest first, after\n"
    "entering a line still typed at the end. Every error message is printed on\n"
    "standard error as it happens; the status is then 1. With -w (--words) the\n"
    "texts and standard input are read as words, as a script: a blank, tab or\n"
    "line end only separates, '-4' and '_4' are numbers, '#' begins a comment,\n"
    "and the first error stops the script (FILE:LINE:COLUMN on standard error).\n"
    "-f FILE reads FILE as words ('-' for standard input), in order with the -e\n"
    "texts. The command vars prints each variable's name and value, one a line,\n"
    "when it runs. With --state the stack, modes and variables start from FILE\n"
    "and are saved back to it at the end. With --tape a line for each step (what\n"
    "was entered or ran, and its result or message) is appended to FILE. One command may take the heap to SIZE\n"
    "bytes (K, M or G: powers of 1024; 0: no limit; half the memory by default).\n"
    "An interrupt (Ctrl+C) stops the running command and the input (status\n"
    "130), a second one the program.\n";

// A text to read: an -e text, or an -f file ("-" for standard input).
struct Source {
    bool file;
    const char *text; // the -e text, or the file's name
};

struct CliOptions {
    int base = DECIMAL;
    int angle = RADIANS;
    int coords = RECTANGULAR;
    int format = STANDARD;
    int formatDigits = 0;
    int displayLength = LONG_LCD;
    int rows = DEFAULT_ROWS;
    int cols = DEFAULT_COLS;
    bool values = false;
    const char *stateFile = nullptr; // --state: the saved session to start from and save to
    const char *tapeFile = nullptr;  // --tape: the tape appended to
    // The modes given on the command line, which win over those of the state file.
    bool baseGiven = false, angleGiven = false, coordsGiven = false, formatGiven = false;
    int wordSize = 0;            // --word-size, 1 ... 64; 0 when not given
    bool wordUnsigned = false;   // --unsigned
    bool undo = true;
    size_t memoryBudget = defaultMemoryBudget();
    bool words = false;                    // -w: the texts and standard input as words
    std::vector<Source> sources;           // the -e texts and -f files, in order
};

// One word of an option and the mode it stands for.
struct ModeWord {
    const char *word;
    int mode;
};

const ModeWord baseWords[] = {
    {"bin", BINARY}, {"oct", OCTAL}, {"dec", DECIMAL}, {"hex", HEXADECIMAL}, {nullptr, 0}};
const ModeWord angleWords[] = {{"deg", DEGREES}, {"rad", RADIANS}, {nullptr, 0}};
const ModeWord coordsWords[] = {{"rect", RECTANGULAR}, {"polar", POLAR}, {nullptr, 0}};
// The formats that take ":N", 0 ... 15; "std" takes none.
const ModeWord formatWords[] = {
    {"fix", FIXED}, {"sci", SCIENTIFIC}, {"eng", ENGINEERING}, {nullptr, 0}};

int quitRequested = 0;

void stopFeeding(void)
{
    quitRequested = 1;
}

[[noreturn]] void failUsage(const char *problem, const char *option)
{
    fprintf(stderr, "vexa-cli: %s '%s'\n%s", problem, option, usageText);
    exit(2);
}

// The value of an option given as "--name value" or "--name=value"; advances *i
// past a separate value.
const char *takeOptionValue(int argc, char **argv, int *i, const char *name)
{
    const char *arg = argv[*i];
    size_t length = strlen(name);
    if (arg[length] == '=')
        return arg + length + 1;
    if (*i + 1 >= argc)
        failUsage("missing value for", name);
    *i += 1;
    return argv[*i];
}

int readModeWord(const ModeWord *words, const char *value, const char *name)
{
    for (const ModeWord *w = words; w->word; w++)
        if (strcmp(w->word, value) == 0)
            return w->mode;
    fprintf(stderr, "vexa-cli: bad value '%s' for %s\n%s", value, name, usageText);
    exit(2);
}

int readGridSize(const char *value, const char *name)
{
    // strtol alone would take blanks, a sign or an empty text.
    if (value[0] < '0' || value[0] > '9') {
        fprintf(stderr, "vexa-cli: %s needs a non-negative integer, not '%s'\n%s", name, value,
                usageText);
        exit(2);
    }
    errno = 0;
    char *end = nullptr;
    long n = strtol(value, &end, 10);
    if (*end != '\0' || errno == ERANGE || n > GRID_LIMIT) {
        fprintf(stderr, "vexa-cli: %s needs an integer from 0 to %ld, not '%s'\n%s", name,
                GRID_LIMIT, value, usageText);
        exit(2);
    }
    return static_cast<int>(n);
}

// "std", or a format word, a colon and its digit count: "fix:2".
void readFormat(const char *value, CliOptions *options)
{
    if (strcmp(value, "std") == 0) {
        options->format = STANDARD;
        options->formatDigits = 0;
        return;
    }
    const char *colon = strchr(value, ':');
    const char *digits = colon ? colon + 1 : "";
    size_t length = colon ? static_cast<size_t>(colon - value) : 0;
    bool twoDigits = digits[0] >= '1' && digits[0] <= '9' && digits[1] >= '0' && digits[1] <= '9';
    bool oneDigit = digits[0] >= '0' && digits[0] <= '9' && digits[1] == '\0';
    int n = oneDigit ? digits[0] - '0' : twoDigits ? atoi(digits) : -1;
    if (twoDigits && digits[2] != '\0')
        n = -1;
    for (const ModeWord *w = formatWords; colon && n >= 0 && n <= FORMAT_DIGITS_MAX && w->word;
         w++)
        if (strlen(w->word) == length && strncmp(w->word, value, length) == 0) {
            options->format = w->mode;
            options->formatDigits = n;
            return;
        }
    fprintf(stderr, "vexa-cli: bad value '%s' for --format\n%s", value, usageText);
    exit(2);
}

// Does arg name the option, alone or with "=value" attached?
bool isOption(const char *arg, const char *name, bool takesValue)
{
    size_t length = strlen(name);
    if (strncmp(arg, name, length) != 0)
        return false;
    return arg[length] == '\0' || (takesValue && arg[length] == '=');
}

[[noreturn]] void printHelp(void)
{
    fputs(usageText, stdout);
    exit(0);
}

[[noreturn]] void printVersion(void)
{
    puts("vexa-cli " VEXA_VERSION);
    exit(0);
}

// Short options, alone or together ("-wf FILE", the line "#!/usr/bin/vexa-cli
// -wf" of a script): -w, -h and -V stand alone; -e and -f come last and take
// the next argument, so a text glued on ("-e2") is refused, not guessed at.
void readShortOptions(int argc, char **argv, int *i, CliOptions *options)
{
    const char *arg = argv[*i];
    for (const char *p = arg + 1; *p; p++) {
        switch (*p) {
        case 'w':
            options->words = true;
            break;
        case 'h':
            printHelp();
        case 'V':
            printVersion();
        case 'e':
        case 'f': {
            if (p[1])
                failUsage("unknown option", arg);
            if (*i + 1 >= argc)
                failUsage(*p == 'e' ? "missing text for" : "missing file for",
                          *p == 'e' ? "-e" : "-f");
            options->sources.push_back(Source{*p == 'f', argv[++*i]});
            return;
        }
        default: {
            char option[3] = {'-', *p, '\0'};
            failUsage("unknown option", p == arg + 1 ? arg : option);
        }
        }
    }
}

CliOptions readOptions(int argc, char **argv)
{
    CliOptions options;
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (strcmp(arg, "--help") == 0) {
            printHelp();
        } else if (strcmp(arg, "--version") == 0) {
            printVersion();
        } else if (strcmp(arg, "--words") == 0) {
            options.words = true;
        } else if (arg[0] == '-' && arg[1] != '-' && arg[1] != '\0') {
            readShortOptions(argc, argv, &i, &options);
        } else if (isOption(arg, "--base", true)) {
            options.base = readModeWord(baseWords, takeOptionValue(argc, argv, &i, "--base"),
                                        "--base");
            options.baseGiven = true;
        } else if (isOption(arg, "--angle", true)) {
            options.angle = readModeWord(angleWords, takeOptionValue(argc, argv, &i, "--angle"),
                                         "--angle");
            options.angleGiven = true;
        } else if (isOption(arg, "--coords", true)) {
            options.coords = readModeWord(
                coordsWords, takeOptionValue(argc, argv, &i, "--coords"), "--coords");
            options.coordsGiven = true;
        } else if (isOption(arg, "--format", true)) {
            readFormat(takeOptionValue(argc, argv, &i, "--format"), &options);
            options.formatGiven = true;
        } else if (isOption(arg, "--state", true)) {
            options.stateFile = takeOptionValue(argc, argv, &i, "--state");
        } else if (isOption(arg, "--tape", true)) {
            options.tapeFile = takeOptionValue(argc, argv, &i, "--tape");
        } else if (isOption(arg, "--cols", true)) {
            options.cols = readGridSize(takeOptionValue(argc, argv, &i, "--cols"), "--cols");
        } else if (isOption(arg, "--rows", true)) {
            options.rows = readGridSize(takeOptionValue(argc, argv, &i, "--rows"), "--rows");
        } else if (isOption(arg, "--memory", true)) {
            const char *value = takeOptionValue(argc, argv, &i, "--memory");
            if (!parseMemorySize(value, &options.memoryBudget)) {
                fprintf(stderr, "vexa-cli: --memory needs a size such as 4096, 64K, 512M or 2G, "
                        "not '%s'\n%s", value, usageText);
                exit(2);
            }
        } else if (isOption(arg, "--word-size", true)) {
            const char *value = takeOptionValue(argc, argv, &i, "--word-size");
            char *end = nullptr;
            long n = value[0] >= '0' && value[0] <= '9' ? strtol(value, &end, 10) : 0;
            if (!end || *end != '\0' || n < 1 || n > WORD_SIZE_MAX) {
                fprintf(stderr, "vexa-cli: --word-size needs a number of bits from 1 to %d, "
                        "not '%s'\n%s", WORD_SIZE_MAX, value, usageText);
                exit(2);
            }
            options.wordSize = static_cast<int>(n);
        } else if (strcmp(arg, "--unsigned") == 0) {
            options.wordUnsigned = true;
        } else if (strcmp(arg, "--short") == 0) {
            options.displayLength = SHORT_LCD;
        } else if (strcmp(arg, "--values") == 0) {
            options.values = true;
        } else if (strcmp(arg, "--no-undo") == 0) {
            options.undo = false;
        } else {
            failUsage("unknown option", arg);
        }
    }
    return options;
}

// The first interrupt stops the running command and the reading; a second
// one ends the program at once.
void onInterrupt(int)
{
    if (isStopRequested())
        _exit(130);
    requestStop();
}

// Installed without SA_RESTART, so that an interrupt also ends a wait for input.
// An interrupt ignored by the program that started this one (a shell's
// background job) stays ignored: the terminal's Ctrl+C is not meant for it.
void catchInterrupts(void)
{
    struct sigaction action;
    if (sigaction(SIGINT, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
        return;
    memset(&action, 0, sizeof action);
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

bool isFeeding(void)
{
    return !quitRequested && !isStopRequested();
}

// Where a typed byte came from: source is the number of its -e text (from 1),
// or 0 for standard input; its line and column count from 1.
struct InputPlace {
    int source;
    long line;
    long column;
};

int errorsSeen = 0;

// Every key clears the error line first, so a message standing after a byte
// is that byte's own: it is printed at once with where the byte was.
void reportError(const char *where)
{
    if (!hasError())
        return;
    errorsSeen++;
    fprintf(stderr, "vexa-cli: %s: %s\n", where, getErrorText());
}

void feedByte(const char *byte, InputPlace *place)
{
    feedKeys(byte, 1);
    if (hasError()) {
        char where[96];
        if (place->source == 0)
            snprintf(where, sizeof where, "line %ld, column %ld", place->line, place->column);
        else if (place->line == 1)
            snprintf(where, sizeof where, "-e %d, column %ld", place->source, place->column);
        else
            snprintf(where, sizeof where, "-e %d, line %ld, column %ld", place->source,
                     place->line, place->column);
        reportError(where);
    }
    if (*byte == '\n') {
        place->line++;
        place->column = 1;
    } else {
        place->column++;
    }
}

// Every byte goes through the character path, as a paste does, until the text
// ends, a typed "quit" asks to stop or an interrupt comes.
void feedText(const char *text, int source)
{
    InputPlace place = {source, 1, 1};
    for (const char *p = text; *p && isFeeding(); p++)
        feedByte(p, &place);
}

// Return, for a line that still holds text once a text has been fed.
void enterPendingLine(const char *where)
{
    if (hasEntry() && isFeeding()) {
        feedKeys("\n", 1);
        reportError(where);
    }
}

void feedInput(FILE *input)
{
    static char buffer[65536];
    InputPlace place = {0, 1, 1};
    while (isFeeding()) {
        size_t got = fread(buffer, 1, sizeof buffer, input);
        if (got == 0)
            return;
        // One byte at a time, so that nothing after a typed "quit" is read.
        for (size_t k = 0; k < got && isFeeding(); k++)
            feedByte(&buffer[k], &place);
    }
}

// A text read as words; the first bad word stops it and every text after
// it, and is told as label:LINE:COLUMN.
bool stoppedByWords = false;

void readWordsText(const char *label, const char *text, size_t length)
{
    if (stoppedByWords || !isFeeding())
        return;
    static const WordsOptions script = {false, isFeeding};
    WordsFailure failure;
    if (readWords(text, length, &script, &failure))
        return;
    stoppedByWords = true;
    errorsSeen++;
    fprintf(stderr, "vexa-cli: %s:%ld:%ld: word \"%s\": %s\n", label, failure.line,
            failure.column, failure.word, failure.message);
}

// A whole file ("-": standard input) read as words: a word, a matrix or a
// complex value may span the pieces a pipe delivers.
void readWordsFile(const char *name)
{
    if (stoppedByWords || !isFeeding())
        return;
    bool standardInput = strcmp(name, "-") == 0;
    FILE *input = standardInput ? stdin : fopen(name, "rb");
    if (!input) {
        fprintf(stderr, "vexa-cli: %s: %s\n", name, strerror(errno));
        errorsSeen++;
        stoppedByWords = true;
        return;
    }
    size_t size = 65536;
    size_t length = 0;
    char *text = static_cast<char *>(checkedMalloc(size, "Malloc"));
    for (;;) {
        if (length == size) {
            size *= 2;
            text = static_cast<char *>(checkedRealloc(text, size, "Malloc"));
        }
        size_t got = fread(text + length, 1, size - length, input);
        if (got == 0)
            break;
        length += got;
    }
    bool failed = ferror(input) && !isStopRequested();
    if (!standardInput)
        fclose(input);
    if (failed) {
        fprintf(stderr, "vexa-cli: %s: %s\n", name, strerror(errno));
        errorsSeen++;
        stoppedByWords = true;
    } else {
        readWordsText(standardInput ? "-" : name, text, length);
    }
    free(text);
}

// The -e texts (as keys, or with -w as words) and the -f files, in order.
void runSources(const CliOptions &options)
{
    int expression = 0;
    for (const Source &source : options.sources) {
        if (stoppedByWords)
            return;
        if (source.file) {
            readWordsFile(source.text);
            continue;
        }
        expression++;
        char label[32];
        if (options.words) {
            snprintf(label, sizeof label, "-e %d", expression);
            readWordsText(label, source.text, strlen(source.text));
            continue;
        }
        // The newline after each text ends a word still being typed, so "-e 2 -e 3"
        // pushes two numbers; on an empty line it would duplicate level 1, and
        // "-e '2 3 +'" would leave 5 twice, so it is typed only after a word.
        feedText(source.text, expression);
        snprintf(label, sizeof label, "end of -e %d", expression);
        enterPendingLine(label);
    }
}

// The modes of the command line: all of them, or with a state file only those
// given, over the file's.
void setGivenModes(const CliOptions &options, bool all)
{
    if (all || options.baseGiven)
        setBaseMode(options.base);
    if (all || options.angleGiven)
        setRadixMode(options.angle);
    if (all || options.coordsGiven)
        setPolarMode(options.coords);
    if (all || options.formatGiven)
        setFormatMode(options.format, options.formatDigits);
    if (all || options.displayLength == SHORT_LCD)
        setShortLCD(options.displayLength);
    // After the state file only, whose words are read at the file's own size
    // and then cut to a smaller one, as wsize cuts them.
    bool afterState = !all || !options.stateFile;
    if (afterState && options.wordSize)
        changeWordSize(options.wordSize);
    if (afterState && options.wordUnsigned)
        setWordUnsigned(1);
}

// The saved session: refused while another program holds it, since this run's
// result could not be saved; a bad file, or one too large for the memory
// budget, is put aside and the run starts empty.
void startState(const char *file)
{
    setStateFile(file);
    char message[1024];
    if (lockStateFile(1, message, sizeof message) == STATE_BUSY) {
        long holder = getStateLockHolder();
        if (holder > 0)
            fprintf(stderr,
                    "vexa-cli: %s is in use by another vexa (process %ld); nothing was run\n", file,
                    holder);
        else
            fprintf(stderr, "vexa-cli: %s is in use by another vexa; nothing was run\n", file);
        exit(1);
    }
    int loaded = loadStateFile(message, sizeof message);
    if (loaded != STATE_LOADED) {
        fprintf(stderr, "vexa-cli: %s\n", message);
        errorsSeen++;
    }
    if (loaded == STATE_TOO_LARGE && getAsideStateFile()[0]) {
        char budget[32];
        formatMemorySize(getMemoryBudget(), budget, sizeof budget);
        fprintf(stderr,
                "vexa-cli: to load it: vexa-cli --state %s --memory SIZE, with SIZE above %s\n",
                getAsideStateFile(), budget);
    }
}

void saveState(void)
{
    char message[1024];
    if (saveStateFile(message, sizeof message) == STATE_FAILED) {
        fprintf(stderr, "vexa-cli: %s\n", message);
        errorsSeen++;
    }
}

// The tape file: a bad one is put aside and the run goes on with a new one.
void startTape(const char *file)
{
    setTapeRecording(true);
    setTapeFile(file);
    char message[1024];
    if (loadTapeFile(message, sizeof message) != TAPE_LOADED) {
        fprintf(stderr, "vexa-cli: %s\n", message);
        errorsSeen++;
    }
}

void saveTape(void)
{
    char message[1024];
    if (saveTapeFile(message, sizeof message) == TAPE_FAILED) {
        fprintf(stderr, "vexa-cli: %s\n", message);
        errorsSeen++;
    }
}

void printScreen(void)
{
    for (int r = 0; r < numRows; r++) {
        int length = numCols;
        while (length > 0 && lcdLines[r][length - 1] == ' ')
            length--;
        fwrite(lcdLines[r], 1, static_cast<size_t>(length), stdout);
        putchar('\n');
    }
}

// Every value, deepest first, in its long text form at the display's width.
// Walks the Stack once: peeking each level from the bottom would cost the
// square of the depth.
void printValues(void)
{
    int depth = getStackDepth();
    Number **levels = static_cast<Number **>(
        checkedMalloc(static_cast<size_t>(depth) * sizeof(Number *), "Malloc"));
    for (int level = 0; level < depth; level++)
        levels[level] = popStack();
    for (int level = depth - 1; level >= 0; level--) {
        char *text = printNumber(levels[level]);
        if (text)
            fputs(text, stdout);
        putchar('\n');
        free(text);
    }
    for (int level = depth - 1; level >= 0; level--)
        pushStack(levels[level]);
    free(levels);
}

// The vars command: each variable's name and value, one a line, in the order
// of the names, printed when it runs.
void listVariables(void)
{
    for (int i = 0; i < getVariableCount(); i++) {
        const Variable *v = getVariable(i);
        char *text = printVariableValue(v->value);
        printf("%s %s\n", v->name, text);
        free(text);
    }
}

} // namespace

int main(int argc, char **argv)
{
    CliOptions options = readOptions(argc, argv);
    // A write past a file size limit fails with EFBIG, which the save
    // reports, instead of ending the program.
    signal(SIGXFSZ, SIG_IGN);

    initConstants();
    initStack();
    setGivenModes(options, true);
    setMemoryBudget(options.memoryBudget); // the state file's values too
    if (options.stateFile) {
        startState(options.stateFile);
        setGivenModes(options, false);
    }
    setHistoryRecording(options.undo);
    setTapeRecording(false);
    if (options.tapeFile)
        startTape(options.tapeFile);
    setQuitHandler(stopFeeding);
    setVarsHandler(listVariables);
    catchInterrupts();

    // The grid stays unsized while the input is fed, so the redraw after every
    // byte lays out nothing; long texts of complex values then see the final
    // width only when printed below.
    if (options.sources.empty()) {
        if (options.words)
            readWordsFile("-");
        else
            feedInput(stdin);
    } else {
        runSources(options);
    }
    // A script's last word, such as "2 sqrt" without a newline, would otherwise
    // wait in the entry line and be lost without a word. The screen shows the
    // keys' own result, entry line included, so only the values enter it.
    if (options.values)
        enterPendingLine("end of input");
    // An interrupt between two commands stopped none; it is told all the same.
    bool interrupted = isStopRequested();
    if (interrupted && getStopReason() != STOP_INTERRUPTED) {
        setError("Error: Interrupted.");
        reportError("interrupt");
    }
    // The saved stack is the one before the stopped command, as on any failure.
    if (options.stateFile)
        saveState();
    if (options.tapeFile)
        saveTape();

    resizeLCDGrid(options.rows, options.cols);
    layoutLCD();

    if (options.values)
        printValues();
    else
        printScreen();
    fflush(stdout);
    if (interrupted)
        return 130;
    return errorsSeen > 0 ? 1 : 0;
}
