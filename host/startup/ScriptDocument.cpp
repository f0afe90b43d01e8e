#include "host/startup/ScriptDocument.h"

#include "common/ControlCharacters.h"
#include "host/interpreter/parseContent.h"
#include "host/script/GlobalFuncs.h"
#include <QStringList>

namespace {

QString FirstNonEmptyLine(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !IsLineBreak(text[end]))
            ++end;
        const QString line = TrimBlanks(text.mid(start, end - start));
        if (!line.isEmpty())
            return line;
        start = end + 1;
    }
    return QString();
}

bool EndsKeyword(const QString& line, qsizetype at)
{
    return at == line.size() || line[at] == QLatin1Char(' ') || line[at] == QLatin1Char('\t') || line[at] == QLatin1Char('=');
}

bool BeginsWithStatement(const QString& line)
{
    const QStringList keywords = StatementKeywords();
    for (const QString& keyword : keywords) {
        if (line.startsWith(keyword, Qt::CaseInsensitive) && EndsKeyword(line, keyword.size()))
            return true;
    }
    return false;
}

bool IsIncludeLine(const QString& line)
{
    int position = 1;
    return NextToken(line, position).toUpper() == QLatin1String("%INCLUDE");
}

}

bool ReadsAsMoxletScript(const QString& text)
{
    const QString line = FirstNonEmptyLine(text);
    if (line.isEmpty())
        return false;
    return line.startsWith(QLatin1Char('#')) || IsIncludeLine(line) || BeginsWithStatement(line);
}
