#pragma once

#include <QString>
#include <QStringList>

class Host;

// Interprets script text line by line: the whole script at start-up, stored
// event scripts and the statements of "ZEL:" links alike. A text handed over
// (moved) is prepared in its own memory, so a large script is not copied.
void parseContent(Host& host, QString text);

// The keywords of the statement table: the statements recognised wherever
// they stand, in the order they are looked up.
QStringList StatementKeywords();
