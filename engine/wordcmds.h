// The programmer's commands on words: and, or, exclusive or, complement,
// shifts and rotates by 1 or by n from level 1, the conversions between reals
// and words, and the word mode (wsize, unsigned, twos). Each leaves the Stack
// as it was, with a message, on an operand it does not take.
#pragma once

void bandCmd(void);
void borCmd(void);
void bxorCmd(void);
void bnotCmd(void);
void bslCmd(void);    // shift left by 1
void bsrCmd(void);    // logical shift right by 1
void basrCmd(void);   // arithmetic shift right by 1: the top bit stays
void brlCmd(void);    // rotate left by 1
void brrCmd(void);    // rotate right by 1
void bslnCmd(void);   // the same by n (level 1, a whole number 0 ... the word size)
void bsrnCmd(void);
void basrnCmd(void);
void brlnCmd(void);
void brrnCmd(void);
void toWordCmd(void); // r>b: a real truncated toward zero, modulo 2^size
void toRealCmd(void); // b>r: a word's value as a real
// wsize: the word size from level 1 (1 ... 64); the words on the Stack are
// cut to it, all in one step that undo takes back with the old size.
void wsizeCmd(void);
void setWordSizeStep(int size); // the same with the size given (the menus' 8 ... 64)
void unsignedCmd(void);
void twosCmd(void);

// The word size set outside a command (vexa-cli --word-size): the words on
// the Stack are cut to it as wsize cuts them, without a step.
void changeWordSize(int size);
