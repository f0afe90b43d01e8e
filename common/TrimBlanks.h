#pragma once

#include <QString>

// Removes leading and trailing blanks: spaces and tabs, nothing else.
QString TrimBlanks(const QString& text);

// Removes leading and trailing spaces only, as the loader's trim does: a tab
// stays part of the text.
QString TrimSpaces(const QString& text);
