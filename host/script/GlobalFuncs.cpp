#include "host/script/GlobalFuncs.h"

#include <QStringView>
#include <algorithm>

namespace {

const QLatin1Char LineFeed('\n');
const QLatin1Char CarriageReturn('\r');

// Replacements are searched again from the start of the text; a chain of
// them that feeds itself could go on for ever, so after this many more
// replacements than the text has characters the rest is done in one pass.
constexpr qint64 RescanAllowance = 1 << 20;

bool isQuote(QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"'); }

// The line from a 1-based position on; a position before the first
// character counts as the first.
QString fromPosition(const QString& line, int position) { return line.mid(qMax(position, 1) - 1); }

// ReplaceAll's scan. Restarting the search at the front after every
// replacement finds the same occurrences as scanning once from the left
// and, after each replacement, reading the replacement again as if it came
// next in the input: the text before it holds no occurrence, and for a
// search text of fixed length the occurrence that ends first is the
// leftmost one. That keeps the work linear in the length of the text.
class ReplaceScan {
public:
    ReplaceScan(const QString& text, const QString& search, const QString& replacement)
        : m_text(text)
        , m_search(search)
        , m_replacement(replacement)
        , m_rescanLimit(text.size() + RescanAllowance)
        // A replacement holding the search text would be found again and again.
        , m_rescan(!replacement.contains(search, Qt::CaseInsensitive))
    {
        m_output.reserve(text.size());
    }

    void run()
    {
        while (hasInput()) {
            if (m_pushedBack.isEmpty())
                copyUpToCandidate();
            if (hasInput())
                step();
        }
    }
    const QString& output() const { return m_output; }
    qint64 count() const { return m_count; }

private:
    bool hasInput() const { return !m_pushedBack.isEmpty() || m_next < m_text.size(); }

    // Characters unlike the last one of the search text cannot end an
    // occurrence and are copied in one go. A surrogate is compared only as
    // part of its pair, so then every character takes the slow path.
    void copyUpToCandidate()
    {
        const QChar last = m_search.back();
        if (last.isSurrogate())
            return;
        const qsizetype candidate = QStringView(m_text).indexOf(last, m_next, Qt::CaseInsensitive);
        const qsizetype end = candidate < 0 ? m_text.size() : candidate;
        m_output.append(QStringView(m_text).mid(m_next, end - m_next));
        m_next = end;
    }

    void step()
    {
        m_output.append(takeInput());
        if (outputEndsWithSearch())
            replaceAtEnd();
    }

    QChar takeInput()
    {
        if (m_pushedBack.isEmpty())
            return m_text.at(m_next++);
        const QChar c = m_pushedBack.back();
        m_pushedBack.chop(1);
        return c;
    }

    // Only characters after the last replacement kept in place take part.
    bool outputEndsWithSearch() const
    {
        return m_output.size() - m_fixedEnd >= m_search.size() && QStringView(m_output).endsWith(m_search, Qt::CaseInsensitive);
    }

    void replaceAtEnd()
    {
        m_output.chop(m_search.size());
        ++m_count;
        if (m_rescan && m_count <= m_rescanLimit) {
            // Pushed back in reverse, so that its first character comes next.
            for (qsizetype i = m_replacement.size() - 1; i >= 0; --i)
                m_pushedBack.append(m_replacement.at(i));
        } else {
            m_output.append(m_replacement);
            m_fixedEnd = m_output.size();
        }
    }

    const QString& m_text;
    const QString& m_search;
    const QString& m_replacement;
    const qint64 m_rescanLimit;
    const bool m_rescan;
    QString m_output;
    QString m_pushedBack; // input still to read again, last character first
    qsizetype m_next = 0;
    qsizetype m_fixedEnd = 0;
    qint64 m_count = 0;
};

// Character range [begin, end) of one line.
struct LineSpan {
    qsizetype begin = 0;
    qsizetype end = 0;
};

LineSpan lineAt(const QString& text, qsizetype begin)
{
    const qsizetype lineFeed = text.indexOf(LineFeed, begin);
    return { begin, lineFeed < 0 ? text.size() : lineFeed };
}

QString lineText(const QString& text, LineSpan span) { return text.mid(span.begin, span.end - span.begin); }

Value unconvertedValue(ValueSources& sources, const QString& operand)
{
    if (IsNumber(operand))
        return Value::integer(IntegerConversion(operand));
    // ORDER: the store, then a function call, then an object property.
    Value value = sources.GetVariable(operand);
    if (value.isEmpty())
        value = sources.EvaluateCall(operand);
    if (value.isEmpty())
        value = sources.ReadObjectProperty(operand);
    return value;
}

Value converted(const Value& value, const QString& wantedType)
{
    const QString wanted = wantedType.toUpper();
    if (wanted == QLatin1String("STRING"))
        return Value::string(TextForm(value));
    if (wanted == QLatin1String("LONG"))
        return Value::real(NumericPrefixValue(TextForm(value)));
    if (wanted == QLatin1String("BOOLEAN"))
        return Value::boolean(BooleanConversion(value));
    return value;
}

} // namespace

// A search text longer than FindFrom's windows can always hold (16,385
// characters) is found wherever it lies; no caller searches for one.
QString ReplaceAll(QString& text, const QString& search, const QString& replacement)
{
    if (search.isEmpty())
        return QStringLiteral("0");
    ReplaceScan scan(text, search, replacement);
    scan.run();
    if (scan.count() > 0)
        text = scan.output();
    return QString::number(scan.count());
}

// Replacing CR LF, then CR, by LF and collapsing LF LF until none is left
// turns every run of CR and LF characters into a single LF.
QString NormalizeLineBreaks(const QString& text)
{
    QString result(text.size(), Qt::Uninitialized);
    QChar* out = result.data();
    bool inBreak = false;
    for (const QChar c : text) {
        const bool isBreak = c == LineFeed || c == CarriageReturn;
        if (!isBreak)
            *out++ = c;
        else if (!inBreak)
            *out++ = LineFeed;
        inBreak = isBreak;
    }
    result.truncate(out - result.constData());
    return result;
}

int CountLines(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const qsizetype lineFeeds = text.count(LineFeed);
    return static_cast<int>(text.endsWith(LineFeed) ? lineFeeds : lineFeeds + 1);
}

QString GetLine(const QString& text, int n)
{
    LineSpan last;
    int number = 0;
    for (qsizetype begin = 0; begin < text.size();) {
        const LineSpan span = lineAt(text, begin);
        if (++number == n)
            return lineText(text, span);
        last = span;
        begin = span.end + 1;
    }
    return n == -1 ? lineText(text, last) : QString();
}

QStringList SplitLines(const QString& text)
{
    QStringList lines = text.split(LineFeed);
    // The piece after a final LF (or of an empty text) is no line.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString StatementsFromLink(const QString& text)
{
    QString lines;
    lines.reserve(text.size());
    QChar openQuote;
    for (const QChar c : text) {
        if (!openQuote.isNull()) {
            if (c == openQuote)
                openQuote = QChar();
            lines += c;
        } else if (c == QLatin1Char(';')) {
            lines += QLatin1String("\r\n");
        } else {
            if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                openQuote = c;
            lines += c;
        }
    }
    return lines;
}

namespace {

// Every line of a script passes here, often several times: the word is cut
// from the line once, without copying the rest of it first. wordCharacter
// is shown each character of a word that ends at a delimiter.
template <typename WordCharacter> QStringView ScanToken(QStringView line, int& position, WordCharacter wordCharacter)
{
    position = qMax(position, 1);
    // The last character of the line is never skipped.
    while (position < line.size() && IsDelimiter(line[position - 1]))
        ++position;
    const qsizetype begin = std::min<qsizetype>(position - 1, line.size());
    qsizetype end = begin;
    for (; end < line.size() && !IsDelimiter(line[end]); ++end)
        wordCharacter(line[end]);
    // A word that starts on a delimiter is the rest of the line.
    return line.sliced(begin, (end == begin ? line.size() : end) - begin);
}

bool IsCapital(QChar c) { return static_cast<char16_t>(c.unicode() - u'A') < 26; }

} // namespace

QStringView NextTokenView(QStringView line, int& position)
{
    return ScanToken(line, position, [](QChar) {});
}

// A word of capitals, as most keywords are, is recognised while it is read.
QStringView NextUpperTokenView(QStringView line, int& position, QString& buffer)
{
    qsizetype capitals = 0;
    const QStringView word = ScanToken(line, position, [&](QChar c) { capitals += IsCapital(c); });
    return capitals == word.size() ? word : UpperCased(word, buffer);
}

QString NextToken(QStringView line, int& position) { return NextTokenView(line, position).toString(); }

bool TokenIsTrue(QStringView line, int& position) { return NextToken(line, position).toUpper() == QLatin1String("TRUE"); }

// Upper-casing may change the length of a non-ASCII word (a sharp s becomes
// SS) or give ASCII letters (a dotless i becomes I), which only the full
// conversion knows; an ASCII word is upper-cased letter by letter.
QStringView UpperCased(QStringView word, QString& buffer)
{
    const auto isLower = [](char16_t u) { return static_cast<char16_t>(u - u'a') < 26; };
    char16_t allBits = 0;
    bool hasLower = false;
    for (const QChar c : word) {
        allBits |= c.unicode();
        hasLower |= isLower(c.unicode());
    }
    if (allBits >= 0x80) {
        buffer = word.toString().toUpper();
        return buffer;
    }
    if (!hasLower)
        return word;
    buffer.resize(word.size());
    QChar* out = buffer.data();
    for (const QChar c : word)
        *out++ = isLower(c.unicode()) ? QChar(c.unicode() - (u'a' - u'A')) : c;
    return buffer;
}

// Only the quoted text is copied out of the line.
QString QuotedText(QStringView line, int position)
{
    qsizetype open = std::min<qsizetype>(qMax(position, 1) - 1, line.size());
    while (open < line.size() && !isQuote(line[open]))
        ++open;
    if (open == line.size())
        return QString();
    qsizetype close = open + 1;
    while (close < line.size() && line[close] != line[open])
        ++close;
    if (close == line.size())
        return QString();
    return line.sliced(open + 1, close - open - 1).toString();
}

QString ReadString(ValueSources& sources, const QString& line, int position)
{
    const QString rest = TrimBlanks(fromPosition(line, position));
    if (rest.isEmpty() || isQuote(rest.front()))
        return QuotedText(rest, 1);
    return ResolveValue(sources, rest, 1, QStringLiteral("STRING")).asString();
}

QString ReadLong(ValueSources& sources, const QString& line, int position)
{
    const QString rest = TrimBlanks(fromPosition(line, position));
    const double prefix = NumericPrefixValue(rest);
    if (prefix != 0)
        return TextForm(prefix);
    return TextForm(ResolveValue(sources, rest, 1, QStringLiteral("LONG")));
}

bool ReadBoolean(ValueSources& sources, const QString& line, int position)
{
    const QString rest = TrimBlanks(fromPosition(line, position));
    const QString word = rest.toUpper();
    if (word == QLatin1String("TRUE"))
        return true;
    if (word == QLatin1String("FALSE"))
        return false;
    return BooleanConversion(ResolveValue(sources, rest, 1, QStringLiteral("BOOLEAN")));
}

Value ResolveValue(ValueSources& sources, const QString& text, int position, const QString& wantedType)
{
    const QString operand = TrimBlanks(fromPosition(text, position));
    return converted(unconvertedValue(sources, operand), wantedType);
}
