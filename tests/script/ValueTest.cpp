#include "host/script/Value.h"
#include "host/script/ScriptError.h"

#include <QLocale>
#include <QRandomGenerator>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

struct TextRow {
    Value value;
    QString expected;
};

// Reals carry at most 15 significant digits. Exponent form starts where the exponent reaches 15 or
// falls below -4: 1e14 is written out, 1e15 is 1E+15, and 0.00001 is 1E-05. Rounding comes first,
// so 999999999999999.9 also becomes 1E+15.
TEST(ValueTest, TextForm)
{
    const std::vector<TextRow> rows = {
        { Value(), "" },
        { Value::integer(0), "0" },
        { Value::integer(-5), "-5" },
        { Value::integer(std::numeric_limits<int32_t>::min()), "-2147483648" },
        { Value::boolean(true), "True" },
        { Value::boolean(false), "False" },
        { Value::string(" a b "), " a b " },
        { Value::real(1000), "1000" },
        { Value::real(2.5), "2.5" },
        { Value::real(-1.5), "-1.5" },
        { Value::real(0.1), "0.1" },
        { Value::real(123.456), "123.456" },
        { Value::real(1.0 / 3), "0.333333333333333" },
        { Value::real(2.0 / 3), "0.666666666666667" },
        { Value::real(0.0001), "0.0001" },
        { Value::real(0.00001), "1E-05" },
        { Value::real(0.000123456789012345678), "0.000123456789012346" },
        { Value::real(1e14), "100000000000000" },
        { Value::real(1e15), "1E+15" },
        { Value::real(999999999999999.9), "1E+15" },
        { Value::real(123456789012345678.0), "1.23456789012346E+17" },
        { Value::real(1e300), "1E+300" },
        { Value::real(-1.5e-300), "-1.5E-300" },
        { Value::real(5e-324), "4.94065645841247E-324" },
        { Value::real(-0.0), "0" },
        { Value::real(Infinity), "Infinity" },
        { Value::real(-Infinity), "-Infinity" },
    };
    for (const TextRow& row : rows)
        EXPECT_EQ(TextForm(row.value), row.expected) << row.expected.toStdString();
}

// The text form of reals is C's "%.15G" (with minus zero as "0").
TEST(ValueTest, RealTextFormMatchesCFormatting)
{
    // snprintf takes its decimal point from the C locale, so the reference would be wrong under
    // one that uses a comma.
    std::setlocale(LC_NUMERIC, "C");
    QRandomGenerator random(20240601);
    for (int i = 0; i < 20000; ++i) {
        const double mantissa = random.generateDouble() * 20 - 10;
        const int digits = random.bounded(1, 18);
        // A whole number of up to about 18 digits is scaled by a power from -330 to 299, which
        // reaches both ends of the double range.
        const double real = std::round(mantissa * std::pow(10.0, digits)) * std::pow(10.0, random.bounded(-330, 300));
        // The scaling can underflow to zero or overflow to infinity, and for these TextForm
        // departs from "%.15G" on purpose: "0" for minus zero and "Infinity" for INF.
        if (real == 0 || !std::isfinite(real))
            continue;
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.15G", real);
        ASSERT_EQ(TextForm(real), QString::fromLatin1(expected)) << expected;
    }
}

TEST(ValueTest, LocaleNeverChangesNumbers)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char* const cLocale = std::setlocale(LC_ALL, "de_DE.UTF-8");

    EXPECT_EQ(TextForm(1.5), "1.5");
    EXPECT_EQ(NumericPrefixValue(u"1,5"), 1.0);
    EXPECT_EQ(NumericPrefixValue(u"1.5"), 1.5);
    EXPECT_FALSE(IsNumber("1,5"));

    if (cLocale)
        std::setlocale(LC_ALL, "C");
    QLocale::setDefault(saved);
}

struct PrefixRow {
    QString text;
    double expected;
};

// Blanks, tabs and line feeds are skipped anywhere, but a carriage return ends the number. An
// exponent without digits is dropped, so "1E+" is 1. Hex and octal values that fit 32 bits are
// read as signed: &H80000000 is -2147483648 and &HFFFFFFFF is -1, while &H100000000 is 4294967296.
// A sign before the & gives 0. Too large a number becomes infinity instead of throwing.
TEST(ValueTest, NumericPrefixValue)
{
    const std::vector<PrefixRow> rows = {
        { "", 0 },
        { "abc", 0 },
        { "12abc", 12 },
        { "  -3.5", -3.5 },
        { "+2", 2 },
        { "1 2", 12 },
        { "1\t2\n3", 123 },
        { "- 5", -5 },
        { "1.2.3", 1.2 },
        { ".5", 0.5 },
        { "5.", 5 },
        { "-", 0 },
        { ".e5", 0 },
        { "1E3", 1000 },
        { "1e+3", 1000 },
        { "2E-2", 0.02 },
        { "1.5D2", 150 },
        { "1 E 2", 100 },
        { "1E", 1 },
        { "1E+", 1 },
        { "1Ex", 1 },
        { "$5", 0 },
        { "5$", 5 },
        { "1,000", 1 },
        { "1\r2", 1 },
        { "&H10", 16 },
        { "&h1f", 31 },
        { "& H 1 0", 16 },
        { "&H1G", 1 },
        { "&HFFFF", 65535 },
        { "&H7FFFFFFF", 2147483647 },
        { "&H80000000", -2147483648.0 },
        { "&HFFFFFFFF", -1 },
        { "&H0000FFFFFFFF", -1 },
        { "&H100000000", 4294967296.0 },
        { "&O17", 15 },
        { "&O37777777777", -1 },
        { "&O8", 0 },
        { "&H", 0 },
        { "&X1", 0 },
        { "-&H10", 0 },
        { "1E400", Infinity },
        { "-1E400", -Infinity },
        { "1E99999999999999", Infinity },
        { "1E-400", 0 },
        { "123456789012345678901234567890", 1.2345678901234568e29 },
    };
    for (const PrefixRow& row : rows)
        EXPECT_EQ(NumericPrefixValue(row.text), row.expected) << row.text.toStdString();
}

struct NumberRow {
    QString text;
    bool expected;
};

// Stricter than the prefix reading: outer blanks and tabs are allowed, inner ones are not, and D
// is no exponent letter here. "1 2" and "1D5" therefore fail although NumericPrefixValue accepts
// such forms.
TEST(ValueTest, IsNumber)
{
    const std::vector<NumberRow> rows = {
        { "12", true },
        { " 12\t", true },
        { "-5", true },
        { "+5", true },
        { "2.5", true },
        { "5.", true },
        { ".5", true },
        { "1e5", true },
        { "1E-5", true },
        { "&H1F", true },
        { "&h1f", true },
        { "&O17", true },
        { "", false },
        { "  ", false },
        { ".", false },
        { "-", false },
        { "1 2", false },
        { "\n12", false },
        { "1e", false },
        { "1E+", false },
        { "1D5", false },
        { "1.2.3", false },
        { "&H", false },
        { "&HG", false },
        { "&O8", false },
        { "-&H1", false },
        { "12abc", false },
        { "1,000", false },
        { "$5", false },
        { "ZEL.MPHand", false },
    };
    for (const NumberRow& row : rows)
        EXPECT_EQ(IsNumber(row.text), row.expected) << row.text.toStdString();
}

struct RoundRow {
    double number;
    int32_t expected;
};

// A tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The range applies to the
// rounded number: -2147483648.5 rounds to the even -2147483648 and still fits.
TEST(ValueTest, IntegerConversionRoundsHalfToEven)
{
    const std::vector<RoundRow> rows = {
        { 2.5, 2 },
        { 3.5, 4 },
        { 0.5, 0 },
        { 1.5, 2 },
        { -0.5, 0 },
        { -2.5, -2 },
        { -3.5, -4 },
        { 2.4999999, 2 },
        { 2.5000001, 3 },
        { -2.6, -3 },
        { 2147483647.4, 2147483647 },
        { -2147483648.5, std::numeric_limits<int32_t>::min() },
    };
    for (const RoundRow& row : rows)
        EXPECT_EQ(IntegerConversion(row.number), row.expected) << row.number;
}

TEST(ValueTest, IntegerConversionOverflowThrows)
{
    // 2147483647.5 ties to the even 2147483648, one above the maximum, whereas 2147483647.4 in the
    // rows above still converts. NaN counts as overflow too.
    const std::vector<double> rows = { 2147483648.0, 2147483647.5, -2147483649.0, -2147483648.6, 1e300, Infinity, -Infinity,
        std::numeric_limits<double>::quiet_NaN() };
    for (const double number : rows) {
        // Caught by hand, because the message is compared as well as the exception type.
        try {
            IntegerConversion(number);
            ADD_FAILURE() << number << " converted";
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.message(), "Overflow");
        }
    }
}

TEST(ValueTest, IntegerConversionOfText)
{
    // Text is read by its numeric prefix and then rounded, so "2.5" gives 2, and text without a
    // prefix gives 0. The range check still applies: 1E10 throws.
    EXPECT_EQ(IntegerConversion(QString("2.5")), 2);
    EXPECT_EQ(IntegerConversion(QString("12abc")), 12);
    EXPECT_EQ(IntegerConversion(QString("abc")), 0);
    EXPECT_EQ(IntegerConversion(QString("&HFFFFFFFF")), -1);
    EXPECT_THROW(IntegerConversion(QString("1E10")), ScriptError);
}

struct BooleanRow {
    Value value;
    bool expected;
};

// Numbers are tested unrounded, so 0.1 is true although it would convert to the integer 0. Text
// other than the two words must be a number as a whole: "12abc" is false despite its prefix of 12.
TEST(ValueTest, BooleanConversion)
{
    const std::vector<BooleanRow> rows = {
        { Value(), false },
        { Value::integer(0), false },
        { Value::integer(-1), true },
        { Value::real(0.0), false },
        { Value::real(0.1), true },
        { Value::boolean(true), true },
        { Value::boolean(false), false },
        { Value::string("True"), true },
        { Value::string("tRuE"), true },
        { Value::string(" false "), false },
        { Value::string("FALSE"), false },
        { Value::string("1"), true },
        { Value::string("0"), false },
        { Value::string("-2.5"), true },
        { Value::string("&H0"), false },
        { Value::string("&H1"), true },
        { Value::string("yes"), false },
        { Value::string("12abc"), false },
        { Value::string(""), false },
    };
    for (const BooleanRow& row : rows)
        EXPECT_EQ(BooleanConversion(row.value), row.expected) << TextForm(row.value).toStdString();
}

} // namespace
