#pragma once

#include <QString>

class Host;

// Interprets script text line by line: the whole script at start-up, stored
// event scripts and the statements of "ZEL:" links alike.
void parseContent(Host& host, const QString& text);
