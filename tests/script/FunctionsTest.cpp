/*
 * Tests the functions that scripts can call inside values: RGB, ABS, UC and LC, along with the
 * splitting of their arguments. Most tests are tables of call text and expected value, run by
 * expectCalls through a CallSources object. That object hands each call back to the global
 * EvaluateCall with itself as the source, so nested calls, constants and object properties in
 * arguments resolve as operands do. An empty Value marks text that is no valid call and differs
 * from an empty string, which is a result.
 */
#include "host/script/Functions.h"
#include "host/script/Constants.h"
#include "host/script/GlobalFuncs.h"
#include "host/script/ScriptError.h"
#include "host/script/VariableStore.h"

#include <gtest/gtest.h>

// Failures show the kind and text of a value instead of its bytes.
static void PrintTo(const Value& value, std::ostream* out)
{
    // Indexed by the kind of the value, so the order has to match the enumerators and a new kind
    // needs an entry here.
    static const char* const kinds[] = { "empty", "integer", "real", "string", "boolean" };
    *out << kinds[static_cast<int>(value.kind())] << " \"" << TextForm(value).toStdString() << '"';
}

namespace {

// The constants in a real store, calls through EvaluateCall itself and two
// object properties, as value resolution sees them in a host.
class CallSources : public ValueSources {
public:
    CallSources() { RegisterConstants(m_store); }

    Value GetVariable(const QString& qualifiedName) override { return m_store.GetVariable(qualifiedName); }
    // The leading :: is needed, because the plain name would find this member, which takes only
    // the text.
    Value EvaluateCall(const QString& text) override { return ::EvaluateCall(*this, text); }
    Value ReadObjectProperty(const QString& text) override
    {
        if (text == "okButton.CAPTION")
            return Value::string("Cancel");
        if (text == "okButton.LEFT")
            return Value::integer(-7);
        // Other properties read as the empty Value.
        return {};
    }

private:
    VariableStore m_store;
};

struct CallRow {
    QString text;
    Value expected;
};

void expectCalls(const std::vector<CallRow>& rows)
{
    CallSources sources;
    for (const CallRow& row : rows)
        EXPECT_EQ(EvaluateCall(sources, row.text), row.expected) << row.text.toStdString();
}

TEST(FunctionsTest, CallSyntax)
{
    // Red is the lowest byte: 255 + 256 * 0 + 65536 * 255 = 16711935, and 1 + 256 * 2 + 65536 * 3
    // = 197121. Function names ignore case, and text after the matching closing bracket is
    // ignored. An unknown name and an unclosed bracket or quote give the empty Value.
    expectCalls({
        { "RGB(255, 0, 255)", Value::integer(16711935) },
        { "rgb(255,0,255)", Value::integer(16711935) },
        { "  Rgb( 255 , 0 , 255 )  ", Value::integer(16711935) },
        { "RGB(1, 2, 3) and more", Value::integer(197121) },
        { "RGB(1, 2, 3)) (", Value::integer(197121) },
        // A blank between name and bracket makes the name unknown.
        { "RGB (255,0,255)", Value() },
        { "(255,0,255)", Value() },
        { "RGB", Value() },
        { "", Value() },
        { "MAX(1, 2)", Value() },
        { "RGB(1, 2, 3", Value() },
        { "RGB(1, (2, 3)", Value() },
        { "UC('x)", Value() },
        { "UC(\"x)", Value() },
        // Brackets inside quotes do not count.
        { "UC(')')", Value::string(")") },
        { "UC('(')", Value::string("(") },
        { "UC(\"it's\")", Value::string("IT'S") },
    });
}

TEST(FunctionsTest, Rgb)
{
    // Halves round to the even neighbour, so 1.5 and 2.5 both give 2 and 254.5 gives 254.
    // Components are held to 0 to 255: 300 becomes 255 and -1 becomes 0. A missing component or
    // one that is no number counts as 0, so RGB(5) is 5.
    expectCalls({
        { "RGB(0, 0, 0)", Value::integer(0) },
        { "RGB(255, 255, 255)", Value::integer(16777215) },
        { "RGB(300, 0, 0)", Value::integer(255) },
        { "RGB(0, 256, 0)", Value::integer(255 * 256) },
        { "RGB(1.5, 2.5, 0)", Value::integer(2 + 256 * 2) },
        { "RGB(254.5, 0, 255.5)", Value::integer(254 + 65536 * 255) },
        { "RGB(&HFF, &H10, 0)", Value::integer(255 + 256 * 16) },
        { "RGB(ZEL.RMNoMove, 0, 0)", Value::integer(1) },
        { "RGB(ZEL.RMVerticalOnly, ZEL.RMHorizontalOnly, ZEL.RMNoMove)", Value::integer(3 + 256 * 2 + 65536) },
        // Missing, negative and out-of-range components.
        { "RGB(5)", Value::integer(5) },
        { "RGB(5, 6)", Value::integer(5 + 256 * 6) },
        { "RGB()", Value::integer(0) },
        { "RGB(-1, -40000, 3)", Value::integer(65536 * 3) },
        { "RGB(-0.4, 0, 0)", Value::integer(0) },
        { "RGB(70000, 1E300, 1E999)", Value::integer(16777215) },
        { "RGB(0, 0, -1E999)", Value::integer(0) },
        { "RGB(junk, 'text', ZEL.MPDefault)", Value::integer(0) },
        // Further arguments are ignored.
        { "RGB(1, 2, 3, 4)", Value::integer(197121) },
    });
}

TEST(FunctionsTest, Abs)
{
    // Halves round to even here as well, so -2.5 gives 2 and -3.5 gives 4. Of -12abc only the
    // leading number counts. RGB(-1, 2, 0) inside ABS is 256 * 2 = 512.
    expectCalls({
        { "ABS(-2.5)", Value::integer(2) },
        { "ABS(-3.5)", Value::integer(4) },
        { "ABS(2.5)", Value::integer(2) },
        { "abs(-7)", Value::integer(7) },
        { "ABS(0)", Value::integer(0) },
        { "ABS()", Value::integer(0) },
        { "ABS(-12abc)", Value::integer(12) },
        { "ABS(okButton.LEFT)", Value::integer(7) },
        { "ABS(-2147483647)", Value::integer(2147483647) },
        { "ABS(-5, 99)", Value::integer(5) },
        { "ABS(RGB(-1, 2, 0))", Value::integer(512) },
    });
}

TEST(FunctionsTest, AbsBeyondTheIntegerRangeOverflows)
{
    CallSources sources;
    // The largest result is 2147483647, so the magnitude of -2147483648 is one too many.
    for (const QString text : { "ABS(-2147483648)", "ABS(3E9)", "ABS(1E999)" }) {
        try {
            EvaluateCall(sources, text);
            // Reached only when the call returned without throwing; the loop still goes on to the
            // other texts.
            ADD_FAILURE() << "no error for " << text.toStdString();
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.message(), "Overflow") << text.toStdString();
        }
    }
}

TEST(FunctionsTest, UpperAndLowerCase)
{
    // Upper case can be longer than its source, as ß becomes SS. A quoted comma belongs to the
    // text, while two arguments, like none, give an empty string. Numbers are converted through
    // their text, so MPHand reads as 32649.
    expectCalls({
        { "UC('a,b')", Value::string("A,B") },
        { "UC(a, b)", Value::string("") },
        { "LC()", Value::string("") },
        { "UC()", Value::string("") },
        { "LC('Mixed')", Value::string("mixed") },
        { "uc(\"Grüße\")", Value::string("GRÜSSE") },
        { "UC(LC('Mixed'))", Value::string("MIXED") },
        { "LC(UC(LC('MiXeD')))", Value::string("mixed") },
        { "UC(okButton.CAPTION)", Value::string("CANCEL") },
        { "UC(ZEL.MPHand)", Value::string("32649") },
        { "UC(RGB(1, 2, 3))", Value::string("197121") },
        { "UC(unknown)", Value::string("") },
        { "LC('A', 'B')", Value::string("") },
        { "LC('a'", Value() },
    });
}

TEST(FunctionsTest, CallsAreValuesOfOperands)
{
    CallSources sources;
    // The last argument is the position of the operand counted from 1: SETMASKCOLOR and its blank
    // take 13 characters, so the operand starts at 14.
    EXPECT_EQ(ReadLong(sources, "SETMASKCOLOR RGB(255, 0, 255)", 14), "16711935");
    EXPECT_EQ(ReadString(sources, "CAPTION UC(LC('Mixed'))", 9), "MIXED");
    EXPECT_EQ(ReadString(sources, "CAPTION RGB (1,2,3)", 9), "");
    EXPECT_TRUE(ReadBoolean(sources, "VISIBLE ABS(-1)", 9));
    // 0.5 rounds to the even 0, which reads as false.
    EXPECT_FALSE(ReadBoolean(sources, "VISIBLE ABS(0.5)", 9));
}

QString nested(int depth, const QString& innermost)
{
    // For depth 2 and the text x this gives UC(UC(x)).
    return QString("UC(").repeated(depth) + innermost + QString(")").repeated(depth);
}

// Every nested call takes native stack; the nesting depth is bounded so that
// no text can exhaust it. Calls deeper than the bound read as empty.
TEST(FunctionsTest, NestingIsBounded)
{
    CallSources sources;
    EXPECT_EQ(EvaluateCall(sources, nested(100, "'deep'")), Value::string("DEEP"));
    // With 101 levels the innermost call lies beyond the bound and reads as empty; the 100 calls
    // around it then turn that into an empty string, not an empty Value.
    EXPECT_EQ(EvaluateCall(sources, nested(101, "'deep'")), Value::string(""));
    EXPECT_EQ(EvaluateCall(sources, nested(10000, "'deep'")), Value::string(""));
    // No bracket is closed here, so the text is no valid call at all and the result is the empty
    // Value.
    EXPECT_EQ(EvaluateCall(sources, QString("UC(").repeated(10000)), Value());
    // The innermost 1 is beyond the bound, so an empty component, counted as 0, is what travels
    // outwards.
    EXPECT_EQ(EvaluateCall(sources, QString("RGB(").repeated(10000) + QString("1)").repeated(10000)), Value::integer(0));
}

// A long line of nested calls: every level reads its argument in the line's
// own characters (memory is held by bench_script_memory); the text, its
// blanks and the arguments of other calls come through whole.
TEST(FunctionsTest, LongNestedCallsGiveTheWholeText)
{
    CallSources sources;
    // Four characters times 262144 make 1048576. The text holds no quotes, so it can be quoted
    // whole.
    const QString text = QString("ab c").repeated(1 << 18);
    struct Row {
        QString call;
        Value expected;
    };
    // The LC row has 1 + 99 = 100 levels and so sits exactly at the bound. In the RGB row the long
    // text is no number and adds 0, which leaves 1 + 65536 * 3.
    const Row rows[] = {
        { nested(100, "'" + text + "'"), Value::string(text.toUpper()) },
        { "LC(" + nested(99, " '" + text + "' ") + ")", Value::string(text.toLower()) },
        { "RGB(1, " + nested(50, "'" + text + "'") + ", ABS(-3))", Value::integer(1 + 65536 * 3) },
        { "UC(  UC( LC(  'x' )  )  )", Value::string("X") },
        // Nothing to change: the result still owns its characters.
        { nested(3, "'ALREADY UPPER'"), Value::string("ALREADY UPPER") },
        { nested(2, "okButton.CAPTION"), Value::string("CANCEL") },
    };
    for (const Row& row : rows)
        EXPECT_EQ(EvaluateCall(sources, row.call), row.expected);
}

struct SplitRow {
    QString text;
    QStringList expected;
};

TEST(FunctionsTest, SplitArguments)
{
    // An empty list reports broken text: a closing bracket without an opening one, or an open
    // quote. In "a), (b" the brackets match in number, but the first one closes too early. Blank
    // text is valid and gives one empty argument. Commas split only outside brackets and quotes,
    // and the quotes stay in the argument.
    const std::vector<SplitRow> rows = {
        { "", { "" } },
        { "   ", { "" } },
        { "a", { "a" } },
        { " a , b ,c ", { "a", "b", "c" } },
        { "a,", { "a", "" } },
        { ",", { "", "" } },
        { "a,,b", { "a", "", "b" } },
        { "\ta\t,\tb", { "a", "b" } },
        { "RGB(1, 2, 3), 4", { "RGB(1, 2, 3)", "4" } },
        { "f(g(1, 2), 3), h", { "f(g(1, 2), 3)", "h" } },
        { "'a,b', \"c,d\"", { "'a,b'", "\"c,d\"" } },
        { "'it\"s', x", { "'it\"s'", "x" } },
        { "')', x", { "')'", "x" } },
        // Unclosed brackets stay in the last argument.
        { "f(1, 2", { "f(1, 2" } },
        { "a)", {} },
        { "a), (b", {} },
        { "'open, x", {} },
        { "x, \"open", {} },
    };
    for (const SplitRow& row : rows)
        EXPECT_EQ(SplitArguments(row.text), row.expected) << row.text.toStdString();
}

} // namespace
