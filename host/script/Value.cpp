#include "host/script/Value.h"

#include "host/script/GlobalFuncs.h"
#include "host/script/ScriptError.h"
#include <QByteArray>
#include <QStringView>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// ---- Reading numbers ----

// Where blanks may stand: the numeric prefix skips spaces, tabs and line
// feeds anywhere in the number; the number test allows none inside it.
enum class InnerBlanks { Skipped, Refused };

// The largest exponent worth keeping; beyond it every double is 0 or infinite.
constexpr int ExponentCap = 100000;

bool isInnerBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'); }

// Starting from radix makes a character that is no digit at all fail the final test in the same
// way as a digit too large for the radix: "9" gives 9 in radix 10 but -1 in radix 8.
int digitValue(QChar c, int radix)
{
    const char16_t u = c.unicode();
    int value = radix;
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'a' && u <= u'f')
        value = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        value = u - u'A' + 10;
    return value < radix ? value : -1;
}

// Walks the characters of a number, stepping over inner blanks when they are
// allowed. position/restore take back a part that turned out to be no number.
class NumberCursor {
public:
    NumberCursor(QStringView text, InnerBlanks blanks)
        : m_text(text)
        , m_blanks(blanks)
    {
    }
    // The null character returned at the end matches no digit and no wanted character, so callers
    // need no end test of their own. With blanks skipped, peeking moves the position even when
    // nothing is taken afterwards.
    QChar peek()
    {
        skipBlanks();
        return m_position < m_text.size() ? m_text.at(m_position) : QChar();
    }
    // Has no bounds check: call it only after peek has shown a character worth taking.
    void advance() { ++m_position; }
    // wanted is an upper-case ASCII character; its lower-case form matches too.
    bool take(char16_t wanted)
    {
        const char16_t c = peek().unicode();
        const char16_t upper = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
        if (upper != wanted)
            return false;
        advance();
        return true;
    }
    // Gives -1 and leaves the character in place when it is no digit of the radix, which is what
    // ends the digit loops.
    int takeDigit(int radix)
    {
        const int digit = digitValue(peek(), radix);
        if (digit >= 0)
            advance();
        return digit;
    }
    qsizetype position() const { return m_position; }
    void restore(qsizetype position) { m_position = position; }

private:
    void skipBlanks()
    {
        if (m_blanks == InnerBlanks::Skipped) {
            while (m_position < m_text.size() && isInnerBlank(m_text.at(m_position)))
                ++m_position;
        }
    }
    // A view only: the text handed to the cursor must outlive it.
    QStringView m_text;
    InnerBlanks m_blanks;
    qsizetype m_position = 0;
};

struct ScannedNumber {
    double value = 0;
    bool hasDigits = false;
};

// An integer of up to 32 bits reads as two's complement, so "&HFFFFFFFF" is
// -1 and "&H80000000" the least integer; a larger one keeps its unsigned value.
double fromUnsigned32(double magnitude)
{
    constexpr double TwoTo31 = 2147483648.0;
    constexpr double TwoTo32 = 4294967296.0;
    return magnitude >= TwoTo31 && magnitude < TwoTo32 ? magnitude - TwoTo32 : magnitude;
}

// The sum is kept in a double, so a long run of digits cannot wrap round as an integer would. A
// bare "&H" gives 0 with hasDigits false, which the number test refuses.
ScannedNumber scanRadixInteger(NumberCursor& cursor, int radix)
{
    ScannedNumber number;
    for (int digit = cursor.takeDigit(radix); digit >= 0; digit = cursor.takeDigit(radix)) {
        number.value = number.value * radix + digit;
        number.hasDigits = true;
    }
    number.value = fromUnsigned32(number.value);
    return number;
}

// The parts of a decimal number as plain ASCII, ready for from_chars.
struct DecimalParts {
    bool negative = false;
    QByteArray integerDigits;
    QByteArray fractionDigits;
    int exponent = 0;
};

// Blanks the cursor skips do not reach the buffer, so "1 2" is collected as "12".
void takeDigits(NumberCursor& cursor, QByteArray& digits)
{
    for (int digit = cursor.takeDigit(10); digit >= 0; digit = cursor.takeDigit(10))
        digits.append(static_cast<char>('0' + digit));
}

bool takeExponentMarker(NumberCursor& cursor, InnerBlanks blanks)
{
    // The prefix reader also knows the "D" of double-precision literals.
    return cursor.take(u'E') || (blanks == InnerBlanks::Skipped && cursor.take(u'D'));
}

// The exponent is taken only when digits follow its marker and sign.
void scanExponent(NumberCursor& cursor, InnerBlanks blanks, DecimalParts& parts)
{
    const qsizetype start = cursor.position();
    if (!takeExponentMarker(cursor, blanks))
        return;
    const bool negative = cursor.take(u'-');
    if (!negative)
        cursor.take(u'+');
    bool hasDigits = false;
    int exponent = 0;
    for (int digit = cursor.takeDigit(10); digit >= 0; digit = cursor.takeDigit(10)) {
        // Capping at every step keeps the int from overflowing: the largest intermediate is 100000
        // * 10 + 9.
        exponent = qMin(exponent * 10 + digit, ExponentCap);
        hasDigits = true;
    }
    if (!hasDigits) {
        // In "12 days" the "d" is taken as a marker but no digit follows; going back leaves the
        // number at 12 and the position before the marker, so the number test still sees unread
        // text.
        cursor.restore(start);
        return;
    }
    parts.exponent = negative ? -exponent : exponent;
}

// Decimal exponent of the first significant digit, to tell an overflow from
// an underflow when from_chars reports the value out of range.
int leadingExponent(const DecimalParts& parts)
{
    const qsizetype integerZeros = std::distance(parts.integerDigits.cbegin(),
        std::find_if(parts.integerDigits.cbegin(), parts.integerDigits.cend(), [](char c) { return c != '0'; }));
    // "00123" has five digits and two leading zeros, so its first significant digit has exponent 5
    // - 2 - 1 = 2.
    if (integerZeros < parts.integerDigits.size())
        return static_cast<int>(parts.integerDigits.size() - integerZeros - 1) + parts.exponent;
    const qsizetype fractionZeros = std::distance(parts.fractionDigits.cbegin(),
        std::find_if(parts.fractionDigits.cbegin(), parts.fractionDigits.cend(), [](char c) { return c != '0'; }));
    // For ".005" two zeros precede the 5, which gives 0 - 2 - 1 = -3.
    return parts.exponent - static_cast<int>(fractionZeros) - 1;
}

double decimalValue(const DecimalParts& parts)
{
    // from_chars accepts a leading minus but no plus, so only the minus is written back. It also
    // ignores the locale, so the point always works as the decimal sign.
    QByteArray ascii = parts.negative ? QByteArray("-") : QByteArray();
    ascii += parts.integerDigits.isEmpty() ? QByteArray("0") : parts.integerDigits;
    if (!parts.fractionDigits.isEmpty())
        ascii += '.' + parts.fractionDigits;
    ascii += 'e' + QByteArray::number(parts.exponent);

    double value = 0;
    const std::from_chars_result result = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves value untouched when out of range, so the limit is filled in here:
        // 1E400 becomes infinity, 1E-400 becomes zero.
        const double magnitude = leadingExponent(parts) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        value = parts.negative ? -magnitude : magnitude;
    }
    return value;
}

ScannedNumber scanDecimal(NumberCursor& cursor, InnerBlanks blanks)
{
    DecimalParts parts;
    parts.negative = cursor.take(u'-');
    if (!parts.negative)
        cursor.take(u'+');
    takeDigits(cursor, parts.integerDigits);
    if (cursor.take(u'.'))
        takeDigits(cursor, parts.fractionDigits);

    ScannedNumber number;
    // Digits on either side of the point are enough, so "5." and ".5" are numbers while a lone
    // sign or point is not.
    number.hasDigits = !parts.integerDigits.isEmpty() || !parts.fractionDigits.isEmpty();
    if (!number.hasDigits)
        return number;
    scanExponent(cursor, blanks, parts);
    number.value = decimalValue(parts);
    return number;
}

// The "&" forms take no sign: "-&H10" goes to the decimal reader, which finds no digits after the
// minus and yields 0.
ScannedNumber scanNumber(NumberCursor& cursor, InnerBlanks blanks)
{
    const qsizetype start = cursor.position();
    if (cursor.take(u'&')) {
        if (cursor.take(u'H'))
            return scanRadixInteger(cursor, 16);
        if (cursor.take(u'O'))
            return scanRadixInteger(cursor, 8);
        cursor.restore(start);
        return ScannedNumber();
    }
    return scanDecimal(cursor, blanks);
}

// ---- Writing reals ----

constexpr int SignificantDigits = 15;

// The value is digit one, a point, the other digits, times ten to the exponent: 1234.5 is "12345"
// with exponent 3.
struct Scientific {
    QByteArray digits; // significant digits without trailing zeros
    int exponent = 0;
};

// One digit stands before the point, hence the precision of SignificantDigits - 1. Rounding comes
// before the choice of form, so a carry counts: 999999999999999.9 becomes "1" with exponent 15 and
// prints as "1E+15". Likewise 0.1 + 0.2 becomes "3" with exponent -1.
Scientific roundedScientific(double magnitude)
{
    char buffer[64];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, SignificantDigits - 1);
    const QByteArray text(buffer, result.ptr - buffer);
    const qsizetype e = text.indexOf('e');
    Scientific scientific;
    scientific.digits = text.left(e);
    scientific.digits.remove(1, 1); // the decimal point
    while (scientific.digits.size() > 1 && scientific.digits.endsWith('0'))
        scientific.digits.chop(1);
    scientific.exponent = text.mid(e + 1).toInt();
    return scientific;
}

QByteArray exponentForm(const Scientific& s)
{
    QByteArray text = s.digits.left(1);
    if (s.digits.size() > 1)
        text += '.' + s.digits.mid(1);
    text += s.exponent < 0 ? "E-" : "E+";
    // The exponent has at least two digits: 1.5E-7 prints as "1.5E-07", 1E100 as "1E+100".
    text += QByteArray::number(std::abs(s.exponent)).rightJustified(2, '0');
    return text;
}

// Three layouts: "12" with exponent -4 gets three zeros after the point, "0.00012"; with exponent
// 3 it is padded to "1200"; "125" with exponent 1 is split into "12.5".
QByteArray positionalForm(const Scientific& s)
{
    if (s.exponent < 0)
        return "0." + QByteArray(-s.exponent - 1, '0') + s.digits;
    const qsizetype integerLength = s.exponent + 1;
    if (s.digits.size() <= integerLength)
        return s.digits + QByteArray(integerLength - s.digits.size(), '0');
    return s.digits.left(integerLength) + '.' + s.digits.mid(integerLength);
}

// Expects a finite number; TextForm has dealt with NaN and the infinities before calling.
QString finiteTextForm(double real)
{
    // Minus zero prints as plain zero.
    if (real == 0)
        return QStringLiteral("0");
    const Scientific s = roundedScientific(std::abs(real));
    // The choice between the forms is C's "%G" rule.
    const bool useExponent = s.exponent < -4 || s.exponent >= SignificantDigits;
    const QByteArray text = (real < 0 ? "-" : "") + (useExponent ? exponentForm(s) : positionalForm(s));
    return QString::fromLatin1(text);
}

} // namespace

QString TextForm(double real)
{
    if (std::isnan(real))
        return QStringLiteral("NaN");
    if (std::isinf(real))
        return real < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    return finiteTextForm(real);
}

QString TextForm(const Value& value)
{
    switch (value.kind()) {
    case Value::Kind::Empty:
        return QString();
    case Value::Kind::Integer:
        return QString::number(value.asInteger());
    case Value::Kind::Real:
        return TextForm(value.asReal());
    case Value::Kind::String:
        return value.asString();
    case Value::Kind::Boolean:
        return value.asBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    }
    return QString();
}

namespace {

// A text of nothing but a few digits, as most operands are, is its own
// value; nullopt for every other text.
std::optional<int32_t> PlainDigitsValue(QStringView text)
{
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int32_t value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

}

double NumericPrefixValue(QStringView text)
{
    if (const std::optional<int32_t> digits = PlainDigitsValue(text))
        return *digits;
    NumberCursor cursor(text, InnerBlanks::Skipped);
    return scanNumber(cursor, InnerBlanks::Skipped).value;
}

bool IsNumber(const QString& text)
{
    const QString trimmed = TrimBlanks(text);
    NumberCursor cursor(trimmed, InnerBlanks::Refused);
    const ScannedNumber number = scanNumber(cursor, InnerBlanks::Refused);
    // Both tests are needed: "12x" has digits but stops short of the end, and "-" reaches the end
    // without any digit.
    return number.hasDigits && cursor.position() == trimmed.size();
}

int32_t IntegerConversion(double number)
{
    const double below = std::floor(number);
    const double fraction = number - below;
    double rounded = below;
    // With floor as the base, halves work for both signs: 2.5 stays 2, 3.5 goes to 4, and -2.5 has
    // floor -3, which is odd, so it goes up to -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0))
        rounded = below + 1;
    // NaN fails both comparisons and so overflows too.
    if (!(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max()))
        throw ScriptError(QStringLiteral("Overflow"));
    return static_cast<int32_t>(rounded);
}

// Plain digits are their own integer, with no rounding to do.
int32_t IntegerConversion(QStringView numericText)
{
    if (const std::optional<int32_t> digits = PlainDigitsValue(numericText))
        return *digits;
    return IntegerConversion(NumericPrefixValue(numericText));
}

bool BooleanConversion(const Value& value)
{
    switch (value.kind()) {
    case Value::Kind::Empty:
        return false;
    case Value::Kind::Integer:
        return value.asInteger() != 0;
    case Value::Kind::Real:
        return value.asReal() != 0;
    case Value::Kind::Boolean:
        return value.asBoolean();
    case Value::Kind::String:
        break;
    }
    const QString word = TrimBlanks(value.asString());
    if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Any other text counts as false unless it is a number.
    return IsNumber(word) && NumericPrefixValue(word) != 0;
}
