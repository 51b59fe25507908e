// The words reader: text that arrives whole (a paste, a script, a file) read
// as data, one word at a time, never as keys. Words are split at blanks, tabs
// and line ends; a word is a number, a command name or a variable's form as
// the entry line reads them (engine/entry, engine/dispatch, engine/varcmds;
// purge takes the next word of its line as its name), a complex value
// "(3, 4)" or a matrix "[ 1 2" / "3 4 ]" as the display and Copy write them,
// or "#" and the rest of its line, a comment. No word duplicates. The first bad word stops the text;
// the values the words before it made stay, and the whole text is one step.
#pragma once
#include <cstddef>

constexpr size_t WORDS_SHOWN_MAX = 48; // bytes of a bad word a message shows

// Where a text went wrong, and what.
struct WordsFailure {
    long line;                     // from 1
    long column;                   // from 1, in bytes
    char word[WORDS_SHOWN_MAX + 16]; // the word, cut and with unprintable bytes as \xNN
    char message[1024];            // what is wrong with it, without the word
};

struct WordsOptions {
    // A number at the very end, with no blank or line end after it, is left
    // on the entry line instead of entered (a paste, as typing would).
    bool keepLastNumber;
    // Asked before each word; false stops the text there (vexa-cli's quit).
    bool (*keepGoing)(void);
};

// Reads text[0 .. length) as words. Returns 1 when every word was read (or
// keepGoing stopped it); 0 at the first bad word, with the error line set to
// "LINE:COLUMN: word "w": message" and *failure (when given) filled. A
// command stopped by an interrupt or the memory budget is a bad word too.
int readWords(const char *text, size_t length, const WordsOptions *options,
              WordsFailure *failure);

// A paste as words: the entry line is entered first, the text read with
// keepLastNumber, as one step and one command frame, and the LCD redrawn once.
void feedWords(const char *text, size_t length);
