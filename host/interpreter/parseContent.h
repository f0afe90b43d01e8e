#pragma once

#include "host/records/LineOrigins.h"
#include <QString>
#include <QStringList>

class Host;

// Interprets script text line by line: the whole script at start-up, stored
// event scripts and the statements of "ZEL:" links alike. A text handed over
// (moved) is prepared in its own memory, so a large script is not copied.
void parseContent(Host& host, QString text);
// The same with where each line of the text came from, for diagnostics:
// line n of the text as it is split at its line breaks (empty lines after
// the first dropped) has origins.at(n).
void parseContent(Host& host, QString text, LineOrigins origins);

// The keywords of the statement table: the statements recognised wherever
// they stand, in the order they are looked up.
QStringList StatementKeywords();
