/*
 * Splits the text in one pass over its characters, steered by two flags: inside an argument and
 * inside quotes.
 */
#include "loader/ArgumentText.h"

namespace {

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

} // namespace

QStringList SplitArgumentText(const QString& text)
{
    QStringList arguments;
    QString current;
    // Tracked apart from current, so that "" gives an empty argument while a run of blanks gives
    // none.
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) {
            inArgument = true;
            // Checked before toggling: "a""b" gives a"b as one argument.
            if (quoted && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                current += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (IsBlank(c) && !quoted) {
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.append(current);
    return arguments;
}
