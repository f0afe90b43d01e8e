#include "host/script/Functions.h"

#include "host/script/GlobalFuncs.h"
#include "host/script/ValueSources.h"
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Calls nest through their arguments, one native stack level per call. A call
// nested deeper than this evaluates as empty, so that a script cannot exhaust
// the stack; real Moxlets nest a handful of calls at most.
constexpr int MaxCallDepth = 100;

constexpr int MaxComponent = 255;

bool isQuote(QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"'); }

// The sources a call's arguments are read from: the caller's own, except
// that a call inside an argument is evaluated one level deeper.
class NestedSources : public ValueSources {
public:
    NestedSources(ValueSources& outer, int depth)
        : m_outer(outer)
        , m_depth(depth)
    {
    }
    Value GetVariable(const QString& qualifiedName) override { return m_outer.GetVariable(qualifiedName); }
    Value EvaluateCall(const QString& text) override;
    Value ReadObjectProperty(const QString& text) override { return m_outer.ReadObjectProperty(text); }

private:
    ValueSources& m_outer;
    const int m_depth;
};

using Function = Value (*)(ValueSources& sources, const QStringList& arguments);

// ReadLong writes a number beyond the range of reals in its text form
// ("Infinity"), which has no numeric prefix; it stays infinite here so that
// it counts as too large rather than as 0.
double longValue(const QString& longText)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    if (longText == TextForm(infinity))
        return infinity;
    if (longText == TextForm(-infinity))
        return -infinity;
    return NumericPrefixValue(longText);
}

// Argument n read as a LONG operand; a missing argument counts as 0.
double numberArgument(ValueSources& sources, const QStringList& arguments, qsizetype n)
{
    return n < arguments.size() ? longValue(ReadLong(sources, arguments.at(n), 1)) : 0;
}

// A missing or negative component counts as 0, one above 255 (however large)
// as 255; only the range in between is rounded.
int component(ValueSources& sources, const QStringList& arguments, qsizetype n)
{
    const double value = numberArgument(sources, arguments, n);
    if (!(value > 0))
        return 0;
    if (value >= MaxComponent)
        return MaxComponent;
    return IntegerConversion(value);
}

Value rgb(ValueSources& sources, const QStringList& arguments)
{
    const int red = component(sources, arguments, 0);
    const int green = component(sources, arguments, 1);
    const int blue = component(sources, arguments, 2);
    return Value::integer(red + 256 * green + 65536 * blue);
}

Value absolute(ValueSources& sources, const QStringList& arguments)
{
    return Value::integer(IntegerConversion(std::fabs(numberArgument(sources, arguments, 0))));
}

Value upperCase(ValueSources& sources, const QStringList& arguments)
{
    if (arguments.size() != 1)
        return Value::string(QString());
    return Value::string(ReadString(sources, arguments.front(), 1).toUpper());
}

Value lowerCase(ValueSources& sources, const QStringList& arguments)
{
    if (arguments.size() != 1)
        return Value::string(QString());
    return Value::string(ReadString(sources, arguments.front(), 1).toLower());
}

Function functionNamed(const QString& upperName)
{
    if (upperName == QLatin1String("RGB"))
        return rgb;
    if (upperName == QLatin1String("ABS"))
        return absolute;
    if (upperName == QLatin1String("UC"))
        return upperCase;
    if (upperName == QLatin1String("LC"))
        return lowerCase;
    return nullptr;
}

// Index of the ")" that closes the "(" at open, stepping over quoted parts;
// nullopt when the brackets or quotes are not closed.
std::optional<qsizetype> closingBracket(const QString& s, qsizetype open)
{
    int depth = 1;
    for (qsizetype i = open + 1; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char(')') && --depth == 0)
            return i;
        if (c == QLatin1Char('('))
            ++depth;
        else if (isQuote(c)) {
            i = s.indexOf(c, i + 1);
            if (i < 0)
                return std::nullopt;
        }
    }
    return std::nullopt;
}

// The part [begin, begin + length) of text, blanks trimmed, without a copy:
// the part reads the text's own characters, so it must not outlive it.
// Every nesting level reads its argument this way, so a line of nested calls
// costs its own length once, not once per level.
QString blankTrimmedPart(const QString& text, qsizetype begin, qsizetype length)
{
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype end = begin + length;
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    if (begin == 0 && end == text.size())
        return text;
    return QString::fromRawData(text.constData() + begin, end - begin);
}

// SplitArguments over the text's own characters (see blankTrimmedPart).
QStringList argumentParts(const QString& text)
{
    const QString s = blankTrimmedPart(text, 0, text.size());
    QStringList arguments;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char(',') && depth == 0) {
            arguments.append(blankTrimmedPart(s, start, i - start));
            start = i + 1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (--depth < 0)
                return {};
        } else if (isQuote(c)) {
            i = s.indexOf(c, i + 1);
            if (i < 0)
                return {};
        }
    }
    arguments.append(blankTrimmedPart(s, start, s.size() - start));
    return arguments;
}

Value evaluateAt(ValueSources& sources, const QString& text, int depth)
{
    const QString s = blankTrimmedPart(text, 0, text.size());
    const qsizetype open = s.indexOf(QLatin1Char('('));
    if (open <= 0)
        return {};
    // Not trimmed: a blank before the bracket makes the name unknown.
    const Function function = functionNamed(s.left(open).toUpper());
    if (!function)
        return {};
    const std::optional<qsizetype> close = closingBracket(s, open);
    if (!close)
        return {};
    NestedSources nested(sources, depth);
    return function(nested, argumentParts(blankTrimmedPart(s, open + 1, *close - open - 1)));
}

Value NestedSources::EvaluateCall(const QString& text)
{
    if (m_depth >= MaxCallDepth)
        return {};
    return evaluateAt(m_outer, text, m_depth + 1);
}

} // namespace

Value EvaluateCall(ValueSources& sources, const QString& text) { return evaluateAt(sources, text, 1); }

QStringList SplitArguments(const QString& text)
{
    QStringList arguments = argumentParts(text);
    // The parts read the caller's text: each gets characters of its own.
    for (QString& argument : arguments)
        argument = QString(argument.constData(), argument.size());
    return arguments;
}
