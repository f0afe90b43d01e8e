/*
 * Checks that registering the script constants fills a variable store with exactly the expected
 * type, variable and values. One table of names and values serves both tests, and the counts make
 * sure that nothing else is in the store. The second test spoils the store between two
 * registrations to show that the later one starts afresh.
 */
#include "host/script/Constants.h"
#include "host/script/VariableStore.h"

#include <gtest/gtest.h>

namespace {

struct ConstantRow {
    const char* member;
    Value value;
};

const std::vector<ConstantRow>& expectedConstants()
{
    static const std::vector<ConstantRow> rows = {
        { "MPDefault", Value::string("") },
        { "MPAppStarting", Value::integer(32650) },
        { "MPArrow", Value::integer(32512) },
        { "MPCross", Value::integer(32515) },
        { "MPHand", Value::integer(32649) },
        { "MPHelp", Value::integer(32651) },
        { "MPIBeam", Value::integer(32513) },
        { "MPWait", Value::integer(32514) },
        { "MPUpArrow", Value::integer(32516) },
        { "MPSizeWE", Value::integer(32644) },
        { "MPSizeNWSE", Value::integer(32642) },
        { "MPSizeNS", Value::integer(32645) },
        { "MPSizeNESW", Value::integer(32643) },
        { "MPSizeAll", Value::integer(32646) },
        { "MPNo", Value::integer(32648) },
        { "RMNone", Value::integer(0) },
        { "RMNoMove", Value::integer(1) },
        { "RMHorizontalOnly", Value::integer(2) },
        { "RMVerticalOnly", Value::integer(3) },
    };
    return rows;
}

void expectExactlyTheConstants(const VariableStore& store)
{
    // The nineteen members and one node for their type make 20. The type and the variable ZEL both
    // sit at index 0.
    EXPECT_EQ(store.typeNodeCount(), 20);
    EXPECT_EQ(store.variableCount(), 1);
    EXPECT_EQ(store.FindType("typeZELConstants"), 0);
    EXPECT_EQ(store.FindVariable("ZEL"), 0);
    for (const ConstantRow& row : expectedConstants())
        EXPECT_EQ(store.GetVariable(QStringLiteral("ZEL.") + row.member), row.value) << row.member;
}

TEST(ConstantsTest, RegistersTheNineteenConstants)
{
    VariableStore store;
    RegisterConstants(store);
    expectExactlyTheConstants(store);
}

TEST(ConstantsTest, RegisteringAgainRebuildsTheSameContent)
{
    VariableStore store;
    RegisterConstants(store);
    // Both changes must be gone afterwards: the value 5 would fail the row of MPHand, and extra
    // would raise the variable count to 2.
    store.SetVariable("ZEL.MPHand", Value::integer(5));
    store.DeclareVariable("extra", VariableStore::KindLong, "");

    RegisterConstants(store);

    expectExactlyTheConstants(store);
}

} // namespace
