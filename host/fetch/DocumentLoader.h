#pragma once

#include "host/records/LineOrigins.h"
#include <QString>

class Host;

// What one LoadDocument call assembles at most: a script from any server
// may include itself without end through files that include each other. Past
// a limit further includes add nothing; the other lines still load.
struct DocumentLimits {
    qsizetype characters = 32 * 1024 * 1024;
    int includes = 10'000;
};

// The script text of an already resolved location with its %INCLUDE lines
// expanded, every line ended by CR LF; "" when it cannot be read (a "Read
// Error" message has been shown) or is already being loaded. Within
// host.documentLimits; the include that crosses one leaves a diagnostic.
QString LoadDocument(Host& host, const QString& location);
// The same, with where each line of the text came from (its file's
// location and line number, through the includes), as parseContent takes
// them.
QString LoadDocument(Host& host, const QString& location, LineOrigins& origins);
