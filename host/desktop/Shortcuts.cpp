#include "host/desktop/Shortcuts.h"

#include "common/Folders.h"
#include "host/Host.h"
#include "host/desktop/UninstallList.h"
#include "platform/LocalFiles.h"
#include "platform/ShellLink.h"
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace {

const QString LinkSuffix = QStringLiteral(".desktop");
const QString ShortcutDescription = QStringLiteral("JUB Shortcut");

QString ProgramFolder(const Host& host) { return QFileInfo(host.platform.programFile).absolutePath(); }

// The "Desktop" folder below the program folder, with a trailing "/"; its
// name is matched without regard to case, as on Windows.
QString DocumentsFolder(const QString& programFolder)
{
    return MapLocalPath(programFolder + QStringLiteral("/Desktop")) + QLatin1Char('/');
}

// "*.jub" first, then "*.zel", each in the order the file system lists them;
// the patterns ignore letter case, as on Windows.
QStringList DesktopDocuments(const QString& folder)
{
    QStringList documents;
    for (const QString& pattern : { QStringLiteral("*.jub"), QStringLiteral("*.zel") })
        documents += QDir(folder).entryList({ pattern }, QDir::Files | QDir::Readable, QDir::Unsorted);
    return documents;
}

QString FirstLine(const QString& text)
{
    qsizetype end = 0;
    while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
        ++end;
    return text.left(end);
}

// A title is a file name in the desktop folder: a "/" in it would make the
// shortcut land in another folder, and "." or ".." name folders.
QString PlainFileName(QString title, const QString& base)
{
    title.replace(QLatin1Char('/'), QLatin1Char('_'));
    title.remove(QChar(0));
    if (title.isEmpty() || title == QLatin1String(".") || title == QLatin1String(".."))
        return base;
    return title;
}

// The first line of base + ".txt" when that file exists and the line is not
// empty, else base.
QString ShortcutTitle(const QString& folder, const QString& base)
{
    const QString companion = folder + base + QStringLiteral(".txt");
    if (!IsPlainLocalFile(companion))
        return base;
    const QString line = FirstLine(ReadLocalTextFile(companion).value_or(QString()));
    return PlainFileName(line, base);
}

QString ShortcutIcon(const QString& folder, const QString& base)
{
    const QString icon = folder + base + QStringLiteral(".ico");
    return IsPlainLocalFile(icon) ? MapLocalPath(icon) : QString();
}

bool HoldsControlCharacter(const QString& name)
{
    return std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// The name as one printable line: control characters as \xHH.
QString PrintableName(const QString& name)
{
    QString printable;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            printable += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            printable += c;
    }
    return printable;
}

void ReportUnnamedShortcut(const QString& document)
{
    std::fprintf(stderr, "No shortcut for \"%s\": its name holds a control character.\n",
        PrintableName(document).toLocal8Bit().constData());
}

bool SameFolder(const QString& a, const QString& b) { return QDir::cleanPath(a) == QDir::cleanPath(b); }

// Windows always has a desktop folder; a fresh home here may lack it.
std::optional<QString> DesktopFolder()
{
    const std::optional<QString> folder = GetSpecialFolder(SpecialFolder::Desktop);
    if (folder)
        QDir().mkpath(*folder);
    return folder;
}

}

bool CreateShortcut(const QString& linkPath, const QString& targetPath, const QString& workingFolder, const QString& arguments,
    const QString& iconPath, int iconIndex, int showCommand)
{
    if (targetPath.isEmpty() || linkPath.isEmpty())
        return false;
    // ORDER: the fields as a shell-link object takes them.
    ShellLink link;
    link.target = targetPath;
    if (!workingFolder.isEmpty())
        link.workingFolder = workingFolder;
    if (!arguments.isEmpty())
        link.arguments = arguments;
    link.description = ShortcutDescription;
    if (!iconPath.isEmpty()) {
        link.iconPath = iconPath;
        link.iconIndex = iconIndex;
    }
    link.showCommand = showCommand;
    return SaveShellLink(linkPath, link);
}

void CreateDesktopShortcuts(Host& host)
{
    const QString programFolder = ProgramFolder(host);
    const QString folder = DocumentsFolder(programFolder);
    const QStringList documents = DesktopDocuments(folder);
    const std::optional<QString> desktop = DesktopFolder();
    if (!desktop)
        return;
    const QString list = UninstallListPath(programFolder, UserDataFolder(programFolder));
    for (const QString& document : documents) {
        if (HoldsControlCharacter(document)) {
            ReportUnnamedShortcut(document);
            continue;
        }
        const QString base = document.left(document.size() - 4);
        const QString link = *desktop + QLatin1Char('/') + ShortcutTitle(folder, base) + LinkSuffix;
        CreateShortcut(link, folder + document, programFolder, QString(), ShortcutIcon(folder, base), 0, 0);
        AppendToUninstallList(list, link);
    }
}

bool IsDesktopShortcut(const Host& host, const QString& path)
{
    const std::optional<QString> desktop = GetSpecialFolder(SpecialFolder::Desktop);
    const QFileInfo file(path);
    if (!desktop || !path.startsWith(QLatin1Char('/')) || QDir::cleanPath(path) != path || !SameFolder(file.path(), *desktop))
        return false;
    const std::optional<ShellLink> link = LoadShellLink(path);
    return link && link->description == ShortcutDescription
        && SameFolder(QFileInfo(link->target).path(), DocumentsFolder(ProgramFolder(host)));
}
