#include "platform/ShellLink.h"

#include "platform/LocalFiles.h"
#include <QFileInfo>
#include <QUrl>

namespace {

const QString EntrySuffix = QStringLiteral(".desktop");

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
