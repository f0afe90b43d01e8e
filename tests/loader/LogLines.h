#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

// The messages of a loader log, one per entry, without date and time; an
// entry line that does not have the entry form is kept whole, marked "?".
inline QStringList LogMessages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression entry(QStringLiteral("^\\S.* \\d\\d:\\d\\d:\\d\\d: (.*)$"));
    QStringList messages;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"))) {
        const QRegularExpressionMatch match = entry.match(line);
        messages.append(match.hasMatch() ? match.captured(1) : QStringLiteral("?") + line);
    }
    if (!messages.isEmpty() && messages.last() == QLatin1String("?"))
        messages.removeLast();
    return messages;
}
