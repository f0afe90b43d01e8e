#pragma once

#include <QString>
#include <QStringView>

// Removes leading and trailing blanks: spaces and tabs, nothing else.
QString TrimBlanks(const QString& text);
// The same as a view into text, for readers that only look at it.
QStringView TrimBlanks(QStringView text);

// Removes leading and trailing spaces only, as the loader's trim does: a tab
// stays part of the text.
QString TrimSpaces(const QString& text);
