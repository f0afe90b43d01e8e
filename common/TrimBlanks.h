#pragma once

#include <QString>

// Removes leading and trailing blanks: spaces and tabs, nothing else.
QString TrimBlanks(const QString& text);
