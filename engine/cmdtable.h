// The command table: every button of the pad and every name that can be typed,
// as data. The button pad, the prefix lookup and the help text walk it; the
// dispatch that runs its entries is engine/dispatch.
#pragma once
#include <cstddef>
#include <cstdint>

// The toolkit's callback form (widget, client datum, call data). The client
// datum is the Command entry; the widget and the call data are not used.
typedef void (*CommandCallback)(void *widget, void *clientData, void *callData);

// One pointer-sized datum: an action for commandCB, a character for charCB.
union CommandData {
    void (*action)(void);
    intptr_t character;
    constexpr CommandData(std::nullptr_t) : action(nullptr) {}
    constexpr CommandData(void (*a)(void)) : action(a) {}
    constexpr CommandData(char c) : character(c) {}
};

struct Command {
    const char *label;        // button label, "\n" starts a second line; null for an empty cell
    const char *name;         // the typed name; null when it can only be pressed
    const char *help;         // one-line help text, or null
    CommandCallback callback; // commandCB, charCB or negCB; null for the empty cell
    CommandData data;
};

struct CommandRow {
    int32_t count;            // entries in the row
    int32_t columns;          // columns of the button pad for this row
    const Command *entries;
};

constexpr int32_t COMMAND_ROW_COUNT = 6; // checked against the rows in cmdtable.cpp

struct CommandTable {
    int32_t padRowCount;      // the first rows, top to bottom, are the button pad
    int32_t rowCount;         // all rows; the last holds commands without a button
    CommandRow tableRows[COMMAND_ROW_COUNT];
};

extern const CommandTable commandTable;
