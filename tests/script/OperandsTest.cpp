/*
 * Tables of script operands are run through ReadString, ReadLong, ReadBoolean and ResolveValue,
 * and the results are compared with the expected text, boolean or typed value. The readers get
 * their names resolved through a ValueSources object; the one defined here answers from a real
 * VariableStore and from a few fixed texts, and logs each question. A new source object is built
 * for each row, so the log starts empty and no row can influence the next. Positions handed to the
 * readers count from 1, not 0.
 */
#include "host/script/Constants.h"
#include "host/script/GlobalFuncs.h"
#include "host/script/ScriptError.h"
#include "host/script/VariableStore.h"

#include <gtest/gtest.h>

namespace {

// The constants in a real store, one function and a few object properties;
// every question is noted so that the order of resolution can be checked.
class TestSources : public ValueSources {
public:
    TestSources() { RegisterConstants(m_store); }

    // A name the store doesn't know comes back as the empty Value, which is what lets the resolver
    // move on to the next source.
    Value GetVariable(const QString& qualifiedName) override
    {
        m_asked.append("variable " + qualifiedName);
        return m_store.GetVariable(qualifiedName);
    }
    // Only this exact text counts as a call. The result is 255 + 0 * 256 + 255 * 65536 = 16711935.
    Value EvaluateCall(const QString& text) override
    {
        m_asked.append("call " + text);
        return text == "RGB(255, 0, 255)" ? Value::integer(16711935) : Value();
    }
    // The properties give a plain text, a text with a numeric prefix and a boolean, so that the
    // conversions behave differently on each.
    Value ReadObjectProperty(const QString& text) override
    {
        m_asked.append("property " + text);
        if (text == "okButton.CAPTION")
            return Value::string("OK");
        if (text == "okButton.LEFT")
            return Value::string("42px");
        if (text == "okButton.VISIBLE")
            return Value::boolean(true);
        return Value();
    }
    const QStringList& asked() const { return m_asked; }

private:
    VariableStore m_store;
    QStringList m_asked;
};

struct StringRow {
    QString line;
    int position;
    QString expected;
};

// A quoted operand ends at the next matching quote, so a doubled quote is no escape and an
// unclosed one gives an empty text. An unquoted number goes through integer conversion before it
// becomes text: 2.5 rounds to the even 2, and 1.5E3 becomes 1500. Constant names are
// case-sensitive, hence the empty result for zel.MPHand.
TEST(OperandsTest, ReadString)
{
    const std::vector<StringRow> rows = {
        { "x  \"a # b\"  ", 2, "a # b" },
        { "TITLE 'It''s'", 7, "It" },
        { "TITLE \"open", 7, "" },
        { "SETFORMCURSOR ZEL.MPHand", 15, "32649" },
        { "X ZEL.MPDefault", 3, "" },
        { "X zel.MPHand", 3, "" },
        { "X 2.5", 3, "2" },
        { "X 1.5E3", 3, "1500" },
        { "X 12", 3, "12" },
        { "X RGB(255, 0, 255)", 3, "16711935" },
        { "X okButton.CAPTION", 3, "OK" },
        { "X okButton.VISIBLE", 3, "True" },
        { "X unknown", 3, "" },
        { "X   ", 2, "" },
        { "X", 3, "" },
    };
    for (const StringRow& row : rows) {
        TestSources sources;
        EXPECT_EQ(ReadString(sources, row.line, row.position), row.expected) << row.line.toStdString();
    }
}

// The number comes back as text and unrounded: 1.5 stays 1.5 where ReadString gives 2. Blanks
// within the digits are skipped, so "1 2" reads as 12, and reading stops at the first character
// that doesn't fit, so 42px gives 42.
TEST(OperandsTest, ReadLong)
{
    const std::vector<StringRow> rows = {
        { "12abc", 1, "12" },
        { "&H10", 1, "16" },
        { "-0", 1, "0" },
        { "abc", 1, "0" },
        { "", 1, "0" },
        { "1.5", 1, "1.5" },
        { "1 2", 1, "12" },
        { "CACHELEVEL   7  ", 11, "7" },
        { "1E20", 1, "1E+20" },
        { "RGB(255, 0, 255)", 1, "16711935" },
        { "ZEL.MPHand", 1, "32649" },
        { "ZEL.RMNoMove", 1, "1" },
        { "ZEL.MPDefault", 1, "0" },
        { "okButton.CAPTION", 1, "0" },
        { "okButton.LEFT", 1, "42" },
        // A boolean's text form has no numeric prefix.
        { "okButton.VISIBLE", 1, "0" },
    };
    for (const StringRow& row : rows) {
        TestSources sources;
        EXPECT_EQ(ReadLong(sources, row.line, row.position), row.expected) << row.line.toStdString();
    }
}

struct BooleanRow {
    QString line;
    bool expected;
};

// Besides the two words in any letter case, a number counts as true when it isn't zero, so 2.5 is
// true. Other text, "yes" included, is false rather than an error.
TEST(OperandsTest, ReadBoolean)
{
    const std::vector<BooleanRow> rows = {
        { " true ", true },
        { "tRUE", true },
        { "FALSE", false },
        { "1", true },
        { "0", false },
        { "2.5", true },
        { "yes", false },
        { "", false },
        { "okButton.VISIBLE", true },
        { "ZEL.RMNoMove", true },
        { "ZEL.RMNone", false },
    };
    for (const BooleanRow& row : rows) {
        TestSources sources;
        EXPECT_EQ(ReadBoolean(sources, row.line, 1), row.expected) << row.line.toStdString();
    }
}

struct ResolveRow {
    QString text;
    int position;
    QString wantedType;
    Value expected;
    // The exact log, in order; an empty list means that the operand was settled without asking a
    // source.
    QStringList expectedQuestions;
};

TEST(OperandsTest, ResolveValueAsksSourcesInOrderAndConverts)
{
    // A numeric literal asks nobody. Otherwise the order is variable, call, property, and the
    // first non-empty Value ends the search: ZEL.MPDefault is an empty string, which still counts
    // as an answer. LONG yields a real holding a whole number, while ANY and an empty type leave
    // an integer.
    const std::vector<ResolveRow> rows = {
        { "2.5", 1, "STRING", Value::string("2"), {} },
        { "2.5", 1, "string", Value::string("2"), {} },
        { "2.5", 1, "LONG", Value::real(2), {} },
        { "2.5", 1, "BOOLEAN", Value::boolean(true), {} },
        { "2.5", 1, "ANY", Value::integer(2), {} },
        { "&HFFFFFFFF", 1, "", Value::integer(-1), {} },
        { "  x  ZEL.MPNo ", 4, "", Value::integer(32648), { "variable ZEL.MPNo" } },
        { "ZEL.MPDefault", 1, "", Value::string(""), { "variable ZEL.MPDefault" } },
        { "RGB(255, 0, 255)", 1, "LONG", Value::real(16711935), { "variable RGB(255, 0, 255)", "call RGB(255, 0, 255)" } },
        { "okButton.CAPTION", 1, "", Value::string("OK"),
            { "variable okButton.CAPTION", "call okButton.CAPTION", "property okButton.CAPTION" } },
        { "okButton.VISIBLE", 1, "LONG", Value::real(0),
            { "variable okButton.VISIBLE", "call okButton.VISIBLE", "property okButton.VISIBLE" } },
        { "unknown", 1, "", Value(), { "variable unknown", "call unknown", "property unknown" } },
        { "unknown", 1, "STRING", Value::string(""), { "variable unknown", "call unknown", "property unknown" } },
        { "unknown", 1, "LONG", Value::real(0), { "variable unknown", "call unknown", "property unknown" } },
        { "unknown", 1, "BOOLEAN", Value::boolean(false), { "variable unknown", "call unknown", "property unknown" } },
    };
    for (const ResolveRow& row : rows) {
        TestSources sources;
        EXPECT_EQ(ResolveValue(sources, row.text, row.position, row.wantedType), row.expected)
            << row.text.toStdString() << " as " << row.wantedType.toStdString();
        // This has to follow the call above, because the log fills while ResolveValue runs.
        EXPECT_EQ(sources.asked(), row.expectedQuestions) << row.text.toStdString();
    }
}

TEST(OperandsTest, OverflowingNumberRaisesScriptError)
{
    // 3000000000 exceeds the 32-bit maximum of 2147483647, so both calls that convert to an
    // integer throw.
    TestSources sources;
    EXPECT_THROW(ResolveValue(sources, "3000000000", 1, "LONG"), ScriptError);
    EXPECT_THROW(ReadString(sources, "X 3000000000", 3), ScriptError);
    // A non-zero prefix is returned as text; the caller converts it.
    EXPECT_EQ(ReadLong(sources, "3000000000", 1), "3000000000");
}

} // namespace
