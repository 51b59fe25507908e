// The modes' values (angle, coordinates, base, display format) and the mode text.
#include "engine/modes.h"

#include <cstdio>
#include <cstring>

#include "engine/browse.h"
#include "engine/stack.h"
#include "numbers/word.h"

// The word of each mode value in the mode text.
// ORDER MODE: the words here and the values in numbers/calcstate.h go together.
static const char DEGREES_WORD[] = " Degrees   ";
static const char RADIANS_WORD[] = " Radians   ";
static const char RECTANGULAR_WORD[] = "Rectangular   ";
static const char POLAR_WORD[] = "Polar   ";
static const char BINARY_WORD[] = "Binary";
static const char OCTAL_WORD[] = "Octal";
static const char DECIMAL_WORD[] = "Decimal";
static const char HEXADECIMAL_WORD[] = "Hexidecimal";
static const char FORMAT_SEPARATOR[] = "   ";

// The name of each display format in the mode line.
struct FormatName {
    int format;
    const char *name;
};
static const FormatName formatNames[] = {
    {STANDARD, "Std"}, {FIXED, "Fix"}, {SCIENTIFIC, "Sci"}, {ENGINEERING, "Eng"}};

static int radixMode = RADIANS;
static int polarMode = RECTANGULAR;
static int baseMode = DECIMAL;
static int formatMode = STANDARD;
static int formatDigits = 0;
static int wordSize = WORD_SIZE_DEFAULT;
static int wordUnsigned = 0;
static char wordText[32];
static char formatText[16];
static void (*formatChangeHandler)(void) = nullptr;

// The longest text is about 65 characters.
static char modeText[256];

int getRadixMode(void)
{
    return radixMode;
}

void setRadixMode(int mode)
{
    if (mode != DEGREES && mode != RADIANS) {
        fputs("setRadixMode invalid mode\n", stdout);
        return;
    }
    radixMode = mode;
}

int getPolarMode(void)
{
    return polarMode;
}

void setPolarMode(int mode)
{
    polarMode = mode;
}

int getBaseMode(void)
{
    return baseMode;
}

void setBaseMode(int mode)
{
    baseMode = mode;
}

int getFormatMode(void)
{
    return formatMode;
}

int getFormatDigits(void)
{
    return formatDigits;
}

void setFormatMode(int format, int digits)
{
    int known = format == STANDARD || format == FIXED || format == SCIENTIFIC ||
                format == ENGINEERING;
    if (!known || digits < 0 || digits > FORMAT_DIGITS_MAX) {
        fputs("setFormatMode invalid mode\n", stdout);
        return;
    }
    formatMode = format;
    formatDigits = format == STANDARD ? 0 : digits;
    if (formatChangeHandler)
        formatChangeHandler();
}

int getWordSize(void)
{
    return wordSize;
}

void setWordSize(int size)
{
    if (size < 1 || size > WORD_SIZE_MAX) {
        fputs("setWordSize invalid size\n", stdout);
        return;
    }
    wordSize = size;
    if (formatChangeHandler)
        formatChangeHandler();
}

int isWordUnsigned(void)
{
    return wordUnsigned;
}

void setWordUnsigned(int isUnsigned)
{
    wordUnsigned = isUnsigned ? 1 : 0;
    if (formatChangeHandler)
        formatChangeHandler();
}

const char *printWordMode(void)
{
    snprintf(wordText, sizeof wordText, "%d bits %s", wordSize, wordUnsigned ? "unsigned" : "signed");
    return wordText;
}

void setFormatChangeHandler(void (*handler)(void))
{
    formatChangeHandler = handler;
}

const char *printFormatMode(void)
{
    for (const FormatName &f : formatNames)
        if (f.format == formatMode) {
            if (formatMode == STANDARD)
                snprintf(formatText, sizeof formatText, "%s", f.name);
            else
                snprintf(formatText, sizeof formatText, "%s %d", f.name, formatDigits);
        }
    return formatText;
}

// An invalid mode is reported and its piece left out; the other pieces still show.
const char *printModes(void)
{
    modeText[0] = '\0';
    if (radixMode == DEGREES)
        strcat(modeText, DEGREES_WORD);
    else if (radixMode == RADIANS)
        strcat(modeText, RADIANS_WORD);
    else
        fputs("invalid Radix mode\n", stderr);

    if (polarMode == RECTANGULAR)
        strcat(modeText, RECTANGULAR_WORD);
    else if (polarMode == POLAR)
        strcat(modeText, POLAR_WORD);
    else
        fputs("invalid Polar mode\n", stderr);

    switch (baseMode) {
    case BINARY:
        strcat(modeText, BINARY_WORD);
        break;
    case OCTAL:
        strcat(modeText, OCTAL_WORD);
        break;
    case DECIMAL:
        strcat(modeText, DECIMAL_WORD);
        break;
    case HEXADECIMAL:
        strcat(modeText, HEXADECIMAL_WORD);
        break;
    default:
        fputs("invalid Base mode\n", stderr);
    }
    // Words are typed in the other bases, so their size shows there, and
    // wherever a word is on the Stack, whose value depends on it.
    if (baseMode == BINARY || baseMode == OCTAL || baseMode == HEXADECIMAL ||
        getStackWordCount() > 0) {
        strcat(modeText, FORMAT_SEPARATOR);
        strcat(modeText, printWordMode());
    }
    // The display format only when it is not the standard one, so that the
    // line stays as it always was by default.
    if (formatMode != STANDARD) {
        strcat(modeText, FORMAT_SEPARATOR);
        strcat(modeText, printFormatMode());
    }
    if (getBrowseLevel() > 0) {
        char browse[32];
        snprintf(browse, sizeof browse, "%sBrowse %d", FORMAT_SEPARATOR, getBrowseLevel());
        strcat(modeText, browse);
    }
    return modeText;
}
