#pragma once

#include <QString>
#include <QStringList>

// The arguments of a command's argument text, split the way a Windows
// program's runtime splits it: blanks separate, double quotes group, and a
// doubled quote inside quotes is one quote character.
QStringList SplitArgumentText(const QString& text);
