/*
 * Checks setting values before they are stored. The text checks return a reason that the caller
 * can log, and an empty reason means accepted; IntegerSetting converts instead and returns no
 * value on failure.
 */
#include "loader/SettingChecks.h"

#include "host/script/ScriptError.h"
#include "host/script/Value.h"
#include <QStringList>
#include <cstring>

namespace {

// Spelled out as ASCII ranges, so accented letters and other scripts' digits are refused.
bool IsFolderNameCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('_')
        || c == QLatin1Char('-');
}

bool IsTransferUrl(const QString& url)
{
    for (const char* scheme : { "http://", "https://", "ftp://" }) {
        if (url.startsWith(QLatin1String(scheme), Qt::CaseInsensitive) && url.size() > qsizetype(std::strlen(scheme)))
            return true;
    }
    return false;
}

} // namespace

QString RefusedFolderName(const QString& name)
{
    // Both dot names consist of permitted characters, so the loop below would let them through.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("not a folder name");
    for (const QChar c : name) {
        if (!IsFolderNameCharacter(c))
            return QStringLiteral("a folder name holds only letters, digits, \".\", \"_\" and \"-\"");
    }
    return QString();
}

QString RefusedFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("not a file name");
    // Both kinds of slash are refused on every system.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return QStringLiteral("not a plain file name in the program folder");
    return QString();
}

QString RefusedOptionalFileName(const QString& name) { return name.isEmpty() ? QString() : RefusedFileName(name); }

QString RefusedUrlList(const QString& urls)
{
    if (urls.isEmpty())
        return QString();
    for (const QString& url : urls.split(QLatin1Char('|'))) {
        if (!IsTransferUrl(url.trimmed()))
            return QStringLiteral("only http, https and ftp addresses are used");
    }
    return QString();
}

std::optional<int32_t> IntegerSetting(const QString& text)
{
    // The conversion reports failure by throwing; caught here, a bad number in the settings does
    // not end the load.
    try {
        return IntegerConversion(text);
    } catch (const ScriptError&) {
        return std::nullopt;
    }
}
