#pragma once

#include <QString>

class Host;

// The script text of an already resolved location with its %INCLUDE lines
// expanded, every line ended by CR LF; "" when it cannot be read (a "Read
// Error" message has been shown) or is already being loaded.
QString LoadDocument(Host& host, const QString& location);
