// The text of a saved session: the Stack, deepest first, the modes and the
// variables, in a form a person can read and a script can write. It owns no
// state: writing reads the Stack, the modes and the variables, reading fills
// them. The files themselves
// (where, when, locks, safety) belong to engine/statefile.
//
//     vexa-stack 3
//     modes base=dec angle=rad coords=rect lcd=long format=std word=twos:64
//     0x1.8p+1                      a real: hexadecimal floating point, nan, inf
//     c 0x1p+0 -0x1p+1              a complex value: its real and imaginary parts
//     m 2 1                         a matrix of 2 rows, 1 column: its elements follow,
//     0x1p+0                        row by row, each a value of its own (nested too)
//     0x1p+1
//     w 0xff                        a word: its bits in hexadecimal, within the word size
//     var x                         the next value is the variable x's, not the
//     0x1p-1                        Stack's; the variables follow the Stack in
//     end                           the order of their names
//
// A real is read as the calculator reads a typed decimal number, so a script
// may write 2.5 or 1e-3 as well. The display format other than std carries
// its digit count (format=fix:2), the word mode its size (word=unsigned:16).
// The modes line may leave a mode out (it keeps
// its first value; files of the first vexa that kept them have no format) and
// may name modes this version does not know (ignored). Version 1 had no
// variables, versions 1 and 2 no words and no word mode; every older version
// is read, a newer one refused. A name given
// twice, or one that is no variable's (a constant's), refuses the text.
#pragma once
#include <cstddef>

constexpr int STATE_VERSION = 3; // versions 1 ... STATE_VERSION are read
// A state text longer than this is refused, by the writer too: its values
// would take several times as much memory.
constexpr size_t STATE_TEXT_LIMIT = size_t(64) << 20;

// The text of the Stack and the modes: a new buffer (terminated) that the
// caller frees; *length is its length.
char *writeStateText(size_t *length);

// Reads text[0 .. length), which must be followed by a NUL, onto an empty
// Stack and into the modes, and puts its variables in place of all there
// were; returns 1. A text that is not a whole state
// changes nothing: it returns 0 with what is wrong, and on which line, in
// problem (cut to problemSize). Inside a command frame (engine/interrupt) the
// reading stops, and changes nothing, when the frame is stopped: past the
// memory budget, or interrupted.
int readStateText(const char *text, size_t length, char *problem, size_t problemSize);
