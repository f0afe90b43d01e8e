#pragma once

#include <QString>

class Host;

// A local path for a file handed to the system by name (cursor files, the
// alpha image): the resolved location itself when it is local, the cache
// data file for a remote one that is cached or downloaded now, and the
// resolved location unchanged for a remote one that cannot be had (the use
// of it then fails). Raises ScriptError when the cache cannot be written.
QString GetLocalFile(Host& host, const QString& location);
