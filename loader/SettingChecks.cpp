#include "loader/SettingChecks.h"

#include "host/script/ScriptError.h"
#include "host/script/Value.h"
#include <QFile>
#include <QStringList>
#include <cstring>
#include <optional>
#include <sys/stat.h>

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

// A file as the system knows it, whatever names or links lead to it.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const QString& path)
{
    struct stat status { };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity { status.st_dev, status.st_ino };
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

QString RefusedHostProgram(const QString& name, const ProgramFiles& files)
{
    if (QString reason = RefusedFileName(name); !reason.isEmpty())
        return reason;
    if (files.programFolder.isEmpty())
        return QString();
    const std::optional<FileIdentity> named = IdentityOf(files.programFolder + name);
    if (!named)
        return QString();
    const struct {
        QString path;
        const char* reason;
    } others[] = {
        { files.loaderFile, "it names the loader itself" },
        { files.programFolder + QStringLiteral("uninstall"), "it names the setup's uninstall" },
        { files.programFolder + QStringLiteral("zeltool"), "it names zeltool" },
    };
    for (const auto& other : others) {
        if (!other.path.isEmpty() && IdentityOf(other.path) == named)
            return QString::fromLatin1(other.reason);
    }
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
