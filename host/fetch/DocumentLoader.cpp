#include "host/fetch/DocumentLoader.h"

#include "host/Host.h"
#include "host/fetch/Cache.h"
#include "host/fetch/Locations.h"
#include "host/fetch/ReadError.h"
#include "host/fetch/Transfers.h"
#include "host/script/GlobalFuncs.h"
#include "host/script/ScriptError.h"
#include "platform/LocalFiles.h"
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
        host.diagnostics.push_back({ location, QStringLiteral("The cache files for %1 could not be written.").arg(location) });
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
    const std::optional<QByteArray> cached = ReadCacheData(host, location);
    if (!cached)
        return std::nullopt;
    return DecodeText(*cached);
}

// The trimmed line without its comment: what decides whether a line is a
// "%" line.
QString DirectivePart(const QString& raw)
{
    return TrimBlanks(StripComment(TrimBlanks(raw), QLatin1Char('#'), QStringLiteral("\"")));
}

// The file named by a %INCLUDE line, "" when it names none. An operand
// that cannot be read includes nothing; the author keeps a diagnostic.
QString IncludeArgument(Host& host, const QString& raw, const QString& directive)
{
    try {
        return ReadString(host, directive, IncludeArgumentPosition);
    } catch (const ScriptError& error) {
        host.diagnostics.push_back({ raw, error.message() });
        return QString();
    }
}

// What a "%" line contributes: the included text for %INCLUDE, nothing for
// every other one.
QString ExpandDirective(Host& host, const QString& raw, const QString& directive)
{
    int position = 1;
    if (NextToken(directive, position).toUpper() != QLatin1String("%INCLUDE"))
        return QString();
    const QString argument = IncludeArgument(host, raw, directive);
    if (argument.isEmpty())
        return QString();
    return LoadDocument(host, ResolveLocation(host, argument));
}

QString AssembleLines(Host& host, const QString& text)
{
    QString assembled;
    for (const QString& raw : SplitLines(NormalizeLineBreaks(text))) {
        const QString directive = DirectivePart(raw);
        if (directive.startsWith(QLatin1Char('%')))
            assembled += ExpandDirective(host, raw, directive);
        else
            assembled += raw + LineEnd;
    }
    return assembled;
}

}

QString LoadDocument(Host& host, const QString& location)
{
    if (host.includeStack.contains(location))
        return QString();
    const IncludeStackEntry onStack(host, location);
    const std::optional<QString> text
        = IsRemoteLocation(location) ? ReadRemoteDocument(host, location) : ReadLocalDocument(location);
    if (!text) {
        ShowReadError(host.platform.messages, location);
        return QString();
    }
    return AssembleLines(host, *text);
}
