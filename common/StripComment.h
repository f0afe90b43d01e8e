#pragma once

#include <QString>

// The line cut before the first marker that stands outside a quoted part.
// A quoted part opens with any character of quotes and closes only with the
// same character.
QString StripComment(const QString& line, QChar marker, const QString& quotes);
