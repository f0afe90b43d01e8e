/*
 * A VariableStore is filled with types, members and variables and then queried by qualified names
 * such as "r.a". A type and its members must be added before a record variable of that type is
 * declared, because the declaration fixes the slots. Lookups that fail return the empty Value or
 * -1, and updates that name something unknown are ignored. Each test builds its own store.
 */
#include "host/script/VariableStore.h"
#include "host/script/Constants.h"

#include <gtest/gtest.h>

namespace {

struct LookupRow {
    QString name;
    Value expected;
};

// Both parts of the name are matched with their letter case, and the member part must match
// exactly, so "ZEL.MPHand.X" finds nothing. The type's own name is no variable and cannot be used
// as the first part.
TEST(VariableStoreTest, QualifiedNamesAfterRegistration)
{
    VariableStore store;
    RegisterConstants(store);
    const std::vector<LookupRow> rows = {
        { "ZEL.MPHand", Value::integer(32649) },
        { "ZEL.MPDefault", Value::string("") },
        { "ZEL.RMNoMove", Value::integer(1) },
        { "zel.MPHand", Value() },
        { "ZEL.mphand", Value() },
        { "ZEL", Value() },
        { "ZEL.", Value() },
        { "ZEL.MPHand.X", Value() },
        { ".MPHand", Value() },
        { "", Value() },
        { "typeZELConstants.MPHand", Value() },
    };
    for (const LookupRow& row : rows)
        EXPECT_EQ(store.GetVariable(row.name), row.expected) << row.name.toStdString();
}

TEST(VariableStoreTest, SlotsStartByKind)
{
    VariableStore store;
    store.AddType("T");
    store.AddMember("T", "l", VariableStore::KindLong);
    store.AddMember("T", "s", VariableStore::KindString);
    store.AddMember("T", "b", VariableStore::KindBoolean);
    // A kind number that isn't one of the named ones used here; its slot starts as the empty
    // Value.
    store.AddMember("T", "x", 7);
    store.DeclareVariable("r", VariableStore::KindRecord, "T");
    store.DeclareVariable("n", VariableStore::KindLong, "");
    store.DeclareVariable("s", VariableStore::KindString, "");
    store.DeclareVariable("b", VariableStore::KindBoolean, "");

    const std::vector<LookupRow> rows = {
        { "r.l", Value::integer(0) },
        { "r.s", Value::string("") },
        { "r.b", Value::boolean(false) },
        { "r.x", Value() },
        { "n", Value::integer(0) },
        { "s", Value::string("") },
        { "b", Value::boolean(false) },
        // A simple variable answers whatever the member part says.
        { "n.anything", Value::integer(0) },
    };
    for (const LookupRow& row : rows)
        EXPECT_EQ(store.GetVariable(row.name), row.expected) << row.name.toStdString();
}

// Duplicates are accepted and counted, which is why there are three variables, but searches from
// the front reach only the first. The later v and m can be neither read nor set by name.
TEST(VariableStoreTest, FirstMatchWins)
{
    VariableStore store;
    store.AddType("T");
    store.AddType("T");
    store.AddMember("T", "m", VariableStore::KindLong);
    store.AddMember("T", "m", VariableStore::KindString);
    store.DeclareVariable("v", VariableStore::KindLong, "");
    store.DeclareVariable("v", VariableStore::KindString, "");
    store.DeclareVariable("r", VariableStore::KindRecord, "T");

    store.SetVariable("v", Value::integer(5));
    store.SetVariable("r.m", Value::integer(9));

    EXPECT_EQ(store.FindType("T"), 0);
    EXPECT_EQ(store.FindVariable("v"), 0);
    EXPECT_EQ(store.GetVariable("v"), Value::integer(5));
    EXPECT_EQ(store.GetVariable("r.m"), Value::integer(9));
    EXPECT_EQ(store.variableCount(), 3);
}

TEST(VariableStoreTest, FindTypeSkipsMembersOfTheSameName)
{
    VariableStore store;
    store.AddType("Outer");
    store.AddMember("Outer", "Inner", VariableStore::KindLong);
    store.AddType("Inner");

    // Types and members share one list of nodes: Outer is 0, its member Inner is 1, and the type
    // Inner is 2. The search has to pass over node 1 although the name fits.
    EXPECT_EQ(store.FindType("Inner"), 2);
    EXPECT_EQ(store.FindType("inner"), -1);
    EXPECT_EQ(store.FindVariable("Inner"), -1);
}

TEST(VariableStoreTest, UnknownNamesChangeNothing)
{
    VariableStore store;
    store.AddType("T");
    store.AddMember("T", "a", VariableStore::KindLong);
    store.DeclareVariable("r", VariableStore::KindRecord, "T");

    store.AddMember("missing", "a", VariableStore::KindLong);
    store.DeclareVariable("q", VariableStore::KindRecord, "missing");
    store.SetVariable("nobody", Value::integer(1));
    store.SetVariable("r.zz", Value::integer(1));
    // A record cannot be set as a whole; without a member part the call leaves r.a at 0.
    store.SetVariable("r", Value::integer(1));

    // Two nodes are the type T and its member a, so the member for the missing type was not added.
    EXPECT_EQ(store.typeNodeCount(), 2);
    EXPECT_EQ(store.variableCount(), 1);
    EXPECT_EQ(store.GetVariable("r.a"), Value::integer(0));
}

// The variable was sized by the members its type had when it was declared.
TEST(VariableStoreTest, MemberAddedAfterDeclarationHasNoSlot)
{
    VariableStore store;
    store.AddType("T");
    store.AddMember("T", "a", VariableStore::KindLong);
    store.DeclareVariable("r", VariableStore::KindRecord, "T");
    store.AddMember("T", "b", VariableStore::KindLong);

    // The type now lists b, but r has just the one slot for a. The write is dropped and reading
    // r.b gives the empty Value.
    store.SetVariable("r.b", Value::integer(4));
    store.SetVariable("r.a", Value::integer(3));

    EXPECT_EQ(store.GetVariable("r.b"), Value());
    EXPECT_EQ(store.GetVariable("r.a"), Value::integer(3));
}

TEST(VariableStoreTest, ResetEmptiesTheStore)
{
    VariableStore store;
    RegisterConstants(store);
    store.ResetStore();

    // Zero nodes means that the types go together with the variables, so the constants would have
    // to be registered again before use.
    EXPECT_EQ(store.typeNodeCount(), 0);
    EXPECT_EQ(store.variableCount(), 0);
    EXPECT_EQ(store.GetVariable("ZEL.MPHand"), Value());
    EXPECT_EQ(store.FindType("typeZELConstants"), -1);
}

} // namespace
