#include "platform/ShellLink.h"

#include "platform/LocalFiles.h"
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString EntrySuffix = QStringLiteral(".desktop");

// A shortcut holds a few short lines; anything larger was not written here.
constexpr qint64 LargestEntry = 64 * 1024;

// The escapes of a desktop entry's string values. A leading blank would be
// taken for the space after "=", so it is written as an escape too.
QString EscapeEntryValue(const QString& value)
{
    QString escaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else if (c == QLatin1Char(' ') && i == 0)
            escaped += QStringLiteral("\\s");
        else
            escaped += c;
    }
    return escaped;
}

QString UnescapeEntryValue(const QString& value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const QChar next = value[++i];
        if (next == QLatin1Char('s'))
            text += QLatin1Char(' ');
        else if (next == QLatin1Char('n'))
            text += QLatin1Char('\n');
        else if (next == QLatin1Char('r'))
            text += QLatin1Char('\r');
        else if (next == QLatin1Char('t'))
            text += QLatin1Char('\t');
        else
            text += next;
    }
    return text;
}

QString EntryName(const QString& linkPath)
{
    QString name = QFileInfo(linkPath).fileName();
    if (name.endsWith(EntrySuffix, Qt::CaseInsensitive))
        name.chop(EntrySuffix.size());
    return name;
}

QByteArray EntryText(const QString& linkPath, const ShellLink& link)
{
    QString text = QStringLiteral("[Desktop Entry]\nVersion=1.0\nType=Link\n");
    text += QStringLiteral("Name=") + EscapeEntryValue(EntryName(linkPath)) + QLatin1Char('\n');
    if (!link.description.isEmpty())
        text += QStringLiteral("Comment=") + EscapeEntryValue(link.description) + QLatin1Char('\n');
    text += QStringLiteral("URL=") + QString::fromLatin1(QUrl::fromLocalFile(link.target).toEncoded()) + QLatin1Char('\n');
    // An icon file holds all its sizes; the index picks among them on
    // Windows only, and the first is what desktops show.
    if (!link.iconPath.isEmpty())
        text += QStringLiteral("Icon=") + EscapeEntryValue(link.iconPath) + QLatin1Char('\n');
    return text.toUtf8();
}

// The bytes of a regular file no larger than a shortcut; a link, a pipe or a
// device is neither followed nor waited on.
std::optional<QByteArray> ReadEntryFile(const QString& path)
{
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status { };
    std::optional<QByteArray> bytes;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= LargestEntry) {
        QByteArray buffer(status.st_size, Qt::Uninitialized);
        if (read(fd, buffer.data(), buffer.size()) == buffer.size())
            bytes = buffer;
    }
    close(fd);
    return bytes;
}

// The keys of the entry's main group, each with its first value.
QHash<QString, QString> MainGroup(const QString& text)
{
    QHash<QString, QString> keys;
    bool inMainGroup = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inMainGroup && equals > 0 && !keys.contains(line.left(equals)))
            keys.insert(line.left(equals), UnescapeEntryValue(line.mid(equals + 1)));
    }
    return keys;
}

}

std::optional<ShellLink> LoadShellLink(const QString& linkPath)
{
    const std::optional<QByteArray> bytes = ReadEntryFile(linkPath);
    if (!bytes)
        return std::nullopt;
    const QHash<QString, QString> keys = MainGroup(QString::fromUtf8(*bytes));
    const QUrl url = QUrl::fromEncoded(keys.value(QStringLiteral("URL")).toLatin1());
    if (keys.value(QStringLiteral("Type")) != QLatin1String("Link") || !url.isLocalFile())
        return std::nullopt;
    ShellLink link;
    link.target = url.toLocalFile();
    link.description = keys.value(QStringLiteral("Comment"));
    link.iconPath = keys.value(QStringLiteral("Icon"));
    return link;
}

bool SaveShellLink(const QString& linkPath, const ShellLink& link)
{
    if (linkPath.isEmpty() || link.target.isEmpty() || !QFileInfo::exists(link.target))
        return false;
    const QString absoluteTarget = QFileInfo(link.target).absoluteFilePath();
    ShellLink resolved = link;
    resolved.target = absoluteTarget;
    // Desktops run only launchers marked executable.
    return WriteFileAtomically(linkPath, EntryText(linkPath, resolved), SyncToDisk::Yes, 0755);
}
