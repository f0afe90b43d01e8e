#include "host/fetch/DocumentLoader.h"

#include "common/ControlCharacters.h"
#include "host/Host.h"
#include "host/fetch/Cache.h"
#include "host/fetch/Locations.h"
#include "host/fetch/ReadError.h"
#include "host/fetch/Transfers.h"
#include "host/script/GlobalFuncs.h"
#include "host/script/ScriptError.h"
#include "platform/LocalFiles.h"
#include <QStringView>
#include <algorithm>
#include <optional>

namespace {

const QString LineEnd = QStringLiteral("\r\n");
// The argument of %INCLUDE starts just after the keyword.
constexpr int IncludeArgumentPosition = 9;

// Keeps the location on the include stack for exactly as long as it loads,
// also when an error leaves the loader early.
class IncludeStackEntry {
public:
    IncludeStackEntry(Host& host, const QString& location)
        : m_host(host)
    {
        m_host.includeStack.append(location);
    }
    ~IncludeStackEntry() { m_host.includeStack.removeLast(); }
    IncludeStackEntry(const IncludeStackEntry&) = delete;
    IncludeStackEntry& operator=(const IncludeStackEntry&) = delete;

private:
    Host& m_host;
};

std::optional<QString> ReadLocalDocument(const QString& location)
{
    if (!LocalFileExists(location))
        return std::nullopt;
    return ReadLocalTextFile(location);
}

// The fetched bytes are kept as received, so the offline read decodes them
// to the same text. A cache that cannot be written costs only the offline
// copy: the document itself has been read.
void KeepDocument(Host& host, const QString& location, const QString& text, const QByteArray& bytes)
{
    if (!WriteDocumentEntry(host, location, text.size(), bytes))
        host.AddDiagnostic(
            location, QStringLiteral("The cache files for %1 could not be written.").arg(location), host.CurrentOrigin(location));
}

// Fetched whenever online, whatever the cache level; only a "200" answer is
// the document. Besides the "Read Error" message, the author keeps the
// reason of a failure, under the document's location.
std::optional<QString> FetchDocument(Host& host, const QString& location)
{
    const QByteArray bytes = FetchBody(host, location, FetchedKind::Document);
    if (host.Inet1.lastErrorCode() != 0 || LastStatusCode(host) != QLatin1String("200")) {
        KeepFetchFailure(host, location, location);
        return std::nullopt;
    }
    const QString text = DecodeText(bytes);
    KeepDocument(host, location, text, bytes);
    return text;
}

std::optional<QString> ReadRemoteDocument(Host& host, const QString& location)
{
    if (IsOnline(host))
        return FetchDocument(host, location);
    const std::optional<QByteArray> cached = ReadCacheData(host, location, CacheEntryKind::Document);
    if (!cached)
        return std::nullopt;
    return DecodeText(*cached);
}

// The file named by a %INCLUDE line, "" when it names none. An operand
// that cannot be read includes nothing; the author keeps a diagnostic.
QString IncludeArgument(Host& host, const QString& raw, const QString& directive)
{
    try {
        return ReadString(host, directive, IncludeArgumentPosition);
    } catch (const ScriptError& error) {
        host.AddDiagnostic(raw, error.message());
        return QString();
    }
}

// The assembled text. While it equals the start of the top document's own
// text (lines ended by CR LF, nothing left out or put in, as in most
// scripts), it is held as that text and a length, so a large script is kept
// once instead of being copied line by line; the first line that differs
// copies what came before it.
class AssembledText {
public:
    // The top document's text, before its lines are appended.
    void share(QString source) { m_source = std::move(source); }
    const QString& source() const { return m_source; }

    qsizetype size() const { return m_copied ? m_text.size() : m_shared; }
    bool isEmpty() const { return size() == 0; }

    // The line and its CR LF.
    void appendLine(QStringView line)
    {
        if (!m_copied && continuesSource(line)) {
            m_shared += line.size() + LineEnd.size();
            return;
        }
        if (!m_copied)
            copySharedPart();
        m_text.append(line);
        m_text.append(LineEnd);
    }

    QString take()
    {
        if (m_copied)
            return std::move(m_text);
        m_source.truncate(m_shared);
        return std::move(m_source);
    }

private:
    // A line that is the source's next one, followed there by CR LF, keeps
    // the text equal to the source's start.
    bool continuesSource(QStringView line) const
    {
        const QStringView rest = QStringView(m_source).sliced(m_shared);
        if (!line.isEmpty() && line.constData() != rest.constData())
            return false;
        const qsizetype end = line.size();
        return rest.size() >= end + LineEnd.size() && rest[end] == QLatin1Char('\r') && rest[end + 1] == QLatin1Char('\n');
    }

    Q_NEVER_INLINE void copySharedPart()
    {
        m_text.reserve(m_source.size());
        m_text.append(QStringView(m_source).first(m_shared));
        m_copied = true;
    }

    QString m_source;
    qsizetype m_shared = 0;
    QString m_text;
    bool m_copied = false;
};

// The text one LoadDocument call assembles, where its lines came from, and
// how far it is within its limits.
struct Assembly {
    AssembledText text;
    LineOrigins origins;
    int includes = 0;
    // How many documents are open: 1 while the top one loads its own lines.
    int depth = 0;
    // A limit was crossed: from here on includes add nothing.
    bool stopped = false;
};

void LoadInto(Host& host, const QString& location, Assembly& assembly);

class DepthEntry {
public:
    explicit DepthEntry(int& depth)
        : m_depth(++depth)
    {
    }
    ~DepthEntry() { --m_depth; }
    DepthEntry(const DepthEntry&) = delete;
    DepthEntry& operator=(const DepthEntry&) = delete;

private:
    int& m_depth;
};

void StopAssembly(Host& host, Assembly& assembly, const QString& location, const QString& limit, const LineOrigin& origin)
{
    assembly.stopped = true;
    host.AddDiagnostic(location,
        QStringLiteral("The script reached its limit of %1 at %2; the included text from there on is left out.")
            .arg(limit, location),
        origin);
}

// An include within the limits counts and loads; past one it adds nothing.
void IncludeDocument(Host& host, const QString& location, Assembly& assembly)
{
    if (assembly.stopped)
        return;
    const DocumentLimits& limits = host.documentLimits;
    if (++assembly.includes > limits.includes) {
        StopAssembly(host, assembly, location, QStringLiteral("%1 includes").arg(limits.includes), host.CurrentOrigin(location));
        return;
    }
    if (assembly.text.size() >= limits.characters) {
        StopAssembly(
            host, assembly, location, QStringLiteral("%1 characters").arg(limits.characters), host.CurrentOrigin(location));
        return;
    }
    LoadInto(host, location, assembly);
}

// The directive a "%" line holds: its statement when that is %INCLUDE in
// any case, else "" (every other "%" line adds nothing). Only an include
// is copied out of the line.
QString IncludeDirective(QStringView raw)
{
    const QStringView directive = StatementText(raw);
    if (!directive.startsWith(QLatin1Char('%')))
        return QString();
    int position = 1;
    QString buffer;
    if (!IsKeyword(NextUpperTokenView(directive, position, buffer), QLatin1String("%INCLUDE")))
        return QString();
    return directive.toString();
}

// A "%" line: the included text for %INCLUDE, nothing for every other one.
// What goes wrong while it is read or its file loads names the line.
void ExpandDirective(Host& host, QStringView raw, const LineOrigin& origin, Assembly& assembly)
{
    const QString directive = IncludeDirective(raw);
    if (directive.isEmpty())
        return;
    const ScriptLineScope naming(host, directive, origin);
    const QString argument = IncludeArgument(host, raw.toString(), directive);
    if (!argument.isEmpty())
        IncludeDocument(host, ResolveLocation(host, argument), assembly);
}

bool StartsAsDirective(QStringView line)
{
    const qsizetype first = std::find_if(line.begin(), line.end(), [](QChar c) {
        return c != QLatin1Char(' ') && c != QLatin1Char('\t');
    }) - line.begin();
    return first < line.size() && line.at(first) == QLatin1Char('%');
}

// A line of an included file that would carry the text past its limit stops
// the assembly, named at that line.
Q_NEVER_INLINE bool IncludedLineFits(Host& host, QStringView line, const LineOrigin& origin, Assembly& assembly)
{
    if (assembly.stopped)
        return false;
    if (assembly.text.size() + line.size() + LineEnd.size() <= host.documentLimits.characters)
        return true;
    StopAssembly(
        host, assembly, host.includeStack.back(), QStringLiteral("%1 characters").arg(host.documentLimits.characters), origin);
    return false;
}

// The top document's own lines always load. A line keeps its origin as the
// interpreter will split the text: an empty line disappears there, unless
// it is the first.
void AppendLine(Host& host, QStringView line, const LineOrigin& origin, Assembly& assembly)
{
    if (assembly.depth > 1 && !IncludedLineFits(host, line, origin, assembly))
        return;
    if (!line.isEmpty() || assembly.text.isEmpty())
        assembly.origins.append(origin);
    assembly.text.appendLine(line);
}

// Where the line that starts at begin ends: at its first CR or LF, or at
// the end of the text. Characters above CR are passed four at a time.
qsizetype EndOfLineFrom(QStringView text, qsizetype begin)
{
    const QChar* const start = text.data();
    const QChar* const end = start + text.size();
    const QChar* at = FirstControlCharacter(start + begin, end);
    while (at != end && !IsLineBreak(*at))
        at = FirstControlCharacter(at + 1, end);
    return at - start;
}

// Line breaks as an editor counts them: CR LF is one, a lone CR or LF one.
int CountBreak(QStringView text, qsizetype at)
{
    return text.at(at) == QLatin1Char('\n') && at > 0 && text.at(at - 1) == QLatin1Char('\r') ? 0 : 1;
}

// The lines as NormalizeLineBreaks and SplitLines would give them (every run
// of CR and LF ends one line; a leading run leaves one empty line), read in
// place: a large script is not copied once more to be split. Each line's
// number counts the empty lines before it too.
void AssembleLines(Host& host, const QString& location, const QString& text, Assembly& assembly)
{
    const QStringView all(text);
    qsizetype begin = 0;
    // One origin whose number follows the lines: the location is not copied
    // for each of them.
    LineOrigin origin { location, 1 };
    if (!all.isEmpty() && IsLineBreak(all.front()))
        AppendLine(host, QStringView(), origin, assembly);
    while (begin < all.size()) {
        for (; begin < all.size() && IsLineBreak(all.at(begin)); ++begin)
            origin.number += CountBreak(all, begin);
        const qsizetype end = EndOfLineFrom(all, begin);
        if (end > begin) {
            const QStringView line = all.sliced(begin, end - begin);
            if (StartsAsDirective(line))
                ExpandDirective(host, line, origin, assembly);
            else
                AppendLine(host, line, origin, assembly);
        }
        begin = end;
    }
}

void LoadInto(Host& host, const QString& location, Assembly& assembly)
{
    if (host.includeStack.contains(location))
        return;
    const IncludeStackEntry onStack(host, location);
    const DepthEntry open(assembly.depth);
    if (!IsRemoteLocation(location))
        host.NoteLocalSource(location);
    std::optional<QString> text = IsRemoteLocation(location) ? ReadRemoteDocument(host, location) : ReadLocalDocument(location);
    if (!text) {
        ShowReadError(host.platform.messages, location);
        return;
    }
    if (assembly.depth > 1) {
        AssembleLines(host, location, *text, assembly);
        return;
    }
    assembly.text.share(std::move(*text));
    AssembleLines(host, location, assembly.text.source(), assembly);
}

}

QString LoadDocument(Host& host, const QString& location)
{
    LineOrigins origins;
    return LoadDocument(host, location, origins);
}

QString LoadDocument(Host& host, const QString& location, LineOrigins& origins)
{
    Assembly assembly;
    LoadInto(host, location, assembly);
    origins = std::move(assembly.origins);
    return assembly.text.take();
}
