// Breaking a message into lines of at most a given width, so that it can be
// shown whole: at the last blank that fits, at a newline of its own, or inside
// a word longer than a line.
#pragma once
#include <cstddef>

// The length of the first line of text[0, length) when a line holds at most
// width characters (width >= 1); *next is set to where the next line begins,
// past the blanks or the newline at the break. At the end, *next is length.
size_t wrapLine(const char *text, size_t length, size_t width, size_t *next);

// The whole text broken into lines joined by '\n', in a new buffer the caller
// frees.
char *wrapText(const char *text, size_t width);
