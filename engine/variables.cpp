// The variables' table: the records in one array in the order they came, a
// hash index over their names for the lookups, and the name order for the
// listings, made again only when it is read after a change.
#include "engine/variables.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "numbers/fatal.h"

namespace {

Variable *records = nullptr; // count in use, capacity slots
int count = 0;
int capacity = 0;
// Open addressing with linear probing: a record's index + 1, 0 for a free
// slot. A power of two, at least twice the records.
int32_t *slots = nullptr;
uint32_t slotCount = 0;
int32_t *order = nullptr; // record indexes in name order, while orderFresh
bool orderFresh = true;
unsigned long serial = 0;
void (*changeHandler)(void) = nullptr;

uint32_t hashName(const char *name)
{
    uint32_t h = 2166136261u; // FNV-1a
    for (; *name; name++)
        h = (h ^ static_cast<unsigned char>(*name)) * 16777619u;
    return h;
}

// The slot that holds name, or the free slot where it would go.
uint32_t findSlot(const char *name)
{
    uint32_t mask = slotCount - 1;
    uint32_t i = hashName(name) & mask;
    while (slots[i] != 0 && strcmp(records[slots[i] - 1].name, name) != 0)
        i = (i + 1) & mask;
    return i;
}

void rebuildIndex(uint32_t newSlotCount)
{
    free(slots);
    slotCount = newSlotCount;
    slots = static_cast<int32_t *>(checkedMalloc(sizeof(int32_t) * slotCount, "Malloc"));
    memset(slots, 0, sizeof(int32_t) * slotCount);
    for (int k = 0; k < count; k++)
        slots[findSlot(records[k].name)] = k + 1;
}

void noteChange(void)
{
    orderFresh = false;
    serial++;
    if (changeHandler)
        changeHandler();
}

void makeOrder(void)
{
    if (orderFresh)
        return;
    free(order);
    order = static_cast<int32_t *>(checkedMalloc(sizeof(int32_t) * (count + 1), "Malloc"));
    for (int k = 0; k < count; k++)
        order[k] = k;
    std::sort(order, order + count,
              [](int32_t a, int32_t b) { return strcmp(records[a].name, records[b].name) < 0; });
    orderFresh = true;
}

bool isNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

int checkVariableName(const char *name, size_t length)
{
    if (length == 0)
        return NAME_EMPTY;
    for (size_t k = 0; k < length; k++)
        if (!isNameByte(name[k]))
            return NAME_INVALID;
    bool digit = name[0] >= '0' && name[0] <= '9';
    if (name[0] == '_' || (digit && length > 1))
        return NAME_INVALID;
    return length > VARIABLE_NAME_MAX ? NAME_TOO_LONG : NAME_OK;
}

int getVariableCount(void) { return count; }

const Variable *getVariable(int i)
{
    if (i < 0 || i >= count)
        return nullptr;
    makeOrder();
    return &records[order[i]];
}

const Number *findVariable(const char *name)
{
    if (count == 0)
        return nullptr;
    int32_t k = slots[findSlot(name)];
    return k ? records[k - 1].value : nullptr;
}

Number *swapVariable(const char *name, Number *value)
{
    if (slotCount == 0)
        rebuildIndex(64);
    uint32_t slot = findSlot(name);
    Number *old = nullptr;
    if (slots[slot] != 0) {
        int32_t k = slots[slot] - 1;
        old = records[k].value;
        if (value) {
            records[k].value = value;
            serial++; // the names are as they were: the order holds
            if (changeHandler)
                changeHandler();
            return old;
        }
        // The last record takes the freed place; the index is made again,
        // which a removal by hand can afford.
        records[k] = records[--count];
        rebuildIndex(slotCount);
    } else if (value) {
        if (count == capacity) {
            capacity = capacity ? capacity * 2 : 16;
            records = static_cast<Variable *>(
                checkedRealloc(records, sizeof(Variable) * capacity, "Malloc"));
        }
        Variable *v = &records[count++];
        strncpy(v->name, name, VARIABLE_NAME_MAX);
        v->name[VARIABLE_NAME_MAX] = '\0';
        v->value = value;
        if (static_cast<uint32_t>(count) * 2 > slotCount)
            rebuildIndex(slotCount * 2);
        else
            slots[slot] = count;
    } else {
        return nullptr; // nothing was there and nothing comes
    }
    noteChange();
    return old;
}

void clearVariables(void)
{
    for (int k = 0; k < count; k++)
        freeNumber(records[k].value);
    bool had = count > 0;
    count = 0;
    if (slotCount)
        memset(slots, 0, sizeof(int32_t) * slotCount);
    if (had)
        noteChange();
}

int findDuplicateVariable(const Variable *list, int n)
{
    int32_t *byName = static_cast<int32_t *>(checkedMalloc(sizeof(int32_t) * (n + 1), "Malloc"));
    for (int k = 0; k < n; k++)
        byName[k] = k;
    // Equal names in the order they came, so the later one is reported.
    std::stable_sort(byName, byName + n, [list](int32_t a, int32_t b) {
        return strcmp(list[a].name, list[b].name) < 0;
    });
    int found = -1;
    for (int k = 1; k < n; k++)
        if (strcmp(list[byName[k - 1]].name, list[byName[k]].name) == 0 &&
            (found < 0 || byName[k] < found))
            found = byName[k];
    free(byName);
    return found;
}

void replaceVariables(Variable *list, int n)
{
    for (int k = 0; k < count; k++)
        freeNumber(records[k].value);
    free(records);
    records = list;
    count = n;
    capacity = n;
    uint32_t size = 64;
    while (size < static_cast<uint32_t>(n) * 2)
        size *= 2;
    rebuildIndex(size);
    noteChange();
}

void setVariablesChangeHandler(void (*handler)(void)) { changeHandler = handler; }

unsigned long getVariablesSerial(void) { return serial; }
