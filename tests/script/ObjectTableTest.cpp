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

// Names are found by their full upper-cased form, whether it is made one
// character for one or not; the first entry of a form wins whichever way
// its name was written, loaded or not, and an entry is found from the
// moment it is registered, among many.
TEST(ObjectTableTest, FindObjectAmongManyNamesAndCaseForms)
{
    ObjectTable table;
    QString form = "Main";
    table.RegisterObject(nullptr, form, "FORM");
    for (QString name : { "Straße", "STRASSE", "ıtem", "item", "é", "É", "x" })
        table.RegisterObject(FirstControl, name, "TXTBUTTON");
    for (int n = 9; n <= 2000; ++n) {
        QString name = QStringLiteral("b%1").arg(n);
        EXPECT_EQ(table.FindObject(name.toUpper()), -1) << n;
        table.RegisterObject(SecondControl, name, "TXTBUTTON");
        EXPECT_EQ(table.FindObject(name.toUpper()), n) << n;
    }
    QString late = "Strasse";
    table.RegisterObject(FirstControl, late, "TXTBUTTON");

    const std::vector<FindRow> rows = {
        { "MAIN", 1 },
        { "STRASSE", 2 },
        { "STRAßE", -1 },
        { "ITEM", 4 },
        { "É", 6 },
        { "é", -1 },
        { "X", 8 },
        { "B9", 9 },
        { "B1000", 1000 },
        { "B2000", 2000 },
        { "B2001", -1 },
        { "b9", -1 },
    };
    for (const FindRow& row : rows)
        EXPECT_EQ(table.FindObject(row.upperName), row.expected) << row.upperName.toStdString();
}

} // namespace
