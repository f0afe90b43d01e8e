/*
 * Joins the arguments from argv[1] on, decoded from the locale's 8-bit encoding.
 */
#include "common/CommandLineText.h"

#include <QStringList>

QString CommandLineText(int argc, char** argv)
{
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words.append(QString::fromLocal8Bit(argv[i]));
    return words.join(QLatin1Char(' '));
}
