/*
 * Tests the table that gives script objects their numbers, names, kinds and controls. Entries are
 * numbered from 1 in the order of registration, and FindObject turns an upper-case name back into
 * that number. The name is passed as a variable, because RegisterObject writes a generated name
 * back into it when it is empty.
 */
#include "host/script/ObjectTable.h"

#include <gtest/gtest.h>

namespace {

// Entries only carry the control; these addresses are never followed.
Control* const FirstControl = reinterpret_cast<Control*>(0x10);
// Differs from FirstControl so that swapped entries would show.
Control* const SecondControl = reinterpret_cast<Control*>(0x20);

TEST(ObjectTableTest, RegisteredEntriesKeepTheirOrderNameKindAndControl)
{
    ObjectTable table;
    QString first = "okButton";
    QString second = "page";
    table.RegisterObject(FirstControl, first, "TXTBUTTON");
    table.RegisterObject(SecondControl, second, "BROWSER");

    ASSERT_EQ(table.count(), 2);
    // A name that was given must come back unchanged.
    EXPECT_EQ(first, "okButton");
    EXPECT_EQ(table.entry(1).name, "okButton");
    EXPECT_EQ(table.entry(1).kind, "TXTBUTTON");
    EXPECT_EQ(table.entry(1).control, FirstControl);
    EXPECT_EQ(table.entry(2).name, "page");
    EXPECT_EQ(table.entry(2).kind, "BROWSER");
    EXPECT_EQ(table.entry(2).control, SecondControl);
}

TEST(ObjectTableTest, UnnamedObjectsAreNamedByTheirNumber)
{
    ObjectTable table;
    QString first;
    QString named = "ok";
    QString third;
    table.RegisterObject(nullptr, first, "FORM");
    table.RegisterObject(FirstControl, named, "TXTBUTTON");
    table.RegisterObject(SecondControl, third, "INPUTBOX");

    EXPECT_EQ(first, "1Object");
    EXPECT_EQ(named, "ok");
    // The number is the position in the table and not a count of unnamed objects, so the named
    // second entry makes this one 3Object.
    EXPECT_EQ(third, "3Object");
    EXPECT_EQ(table.entry(1).name, "1Object");
    EXPECT_EQ(table.entry(3).name, "3Object");
    EXPECT_EQ(table.FindObject("3OBJECT"), 3);
}

struct FindRow {
    QString upperName;
    int expected;
};

TEST(ObjectTableTest, FindObject)
{
    ObjectTable table;
    EXPECT_EQ(table.FindObject("OKBUTTON"), -1);
    EXPECT_EQ(table.FindObject(""), -1);

    for (QString name : { "okButton", "Page", "OKBUTTON", "Grüße" })
        table.RegisterObject(FirstControl, name, "TXTBUTTON");

    // Numbers start at 1 and -1 means not found. Stored names are matched by their full upper-case
    // form, so Grüße is found as GRÜSSE; part of a name or a trailing blank does not match.
    const std::vector<FindRow> rows = {
        // The first of two names alike wins.
        { "OKBUTTON", 1 },
        { "PAGE", 2 },
        { "GRÜSSE", 4 },
        // The caller upper-cases; a name that is not upper case matches nothing.
        { "okButton", -1 },
        { "Page", -1 },
        { "OK", -1 },
        { "OKBUTTON ", -1 },
        { "", -1 },
    };
    for (const FindRow& row : rows)
        EXPECT_EQ(table.FindObject(row.upperName), row.expected) << row.upperName.toStdString();
}

} // namespace
