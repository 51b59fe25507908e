// Records handed out again after freeing: each must read as a new one, none
// may be handed to two owners, and a freed null is never handed out.
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "numbers/number.h"
#include "numbers/real.h"
#include "numbers/recordcache.h"

namespace {

// More than a cache holds, so that both the kept records and the heap's are
// handed out.
constexpr int MANY = 2 * RECORD_CACHE_SLOTS + 3;

TEST(RecordCache, FreedRecordsComeBackAsNewAndToOneOwnerEach)
{
    for (int round = 0; round < 3; round++) {
        std::vector<Number *> made;
        for (int i = 0; i < MANY; i++)
            made.push_back(setNumberDouble(newNumber(), 7.0 + i));
        for (Number *n : made)
            freeNumber(n);
        std::set<void *> handed;
        std::vector<Number *> numbers;
        std::vector<Real *> reals;
        for (int i = 0; i < MANY; i++) {
            Number *n = newNumber();
            Real *r = newReal();
            ASSERT_NE(n, nullptr);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(n->kind, 0);
            EXPECT_EQ(n->value, nullptr);
            EXPECT_EQ(r->type, REAL_FINITE);
            EXPECT_EQ(r->value, 0.0);
            EXPECT_TRUE(handed.insert(n).second) << "a Number handed out twice, round " << round;
            EXPECT_TRUE(handed.insert(r).second) << "a Real handed out twice, round " << round;
            numbers.push_back(n);
            reals.push_back(r);
        }
        for (Number *n : numbers)
            freeNumber(setNumberDouble(n, 1.0));
        for (Real *r : reals)
            freeReal(r);
    }
}

TEST(RecordCache, AFreedNullIsNeverHandedOut)
{
    for (int i = 0; i < 3; i++)
        freeReal(nullptr);
    Real *r = newReal();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->type, REAL_FINITE);
    freeReal(r);
}

} // namespace
