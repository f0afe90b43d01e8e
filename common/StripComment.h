#pragma once

#include <QString>
#include <QStringView>

// The line cut before the first marker that stands outside a quoted part.
// A quoted part opens with any character of quotes and closes only with the
// same character.
QString StripComment(const QString& line, QChar marker, const QString& quotes);
// The same as a view into line, for readers that only look at it.
QStringView StripComment(QStringView line, QChar marker, QStringView quotes);
