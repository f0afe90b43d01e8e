#pragma once

#include <QtGlobal>

// What one request of a host fetch may cost. Scripts and pictures come from
// any server: a hostile one must neither hold the host for ever nor fill its
// memory. Tests make the limits small.
struct TransferLimits {
    qint64 documentBytes = 16 * 1024 * 1024;
    // Pictures and the files handed to the system by name.
    qint64 resourceBytes = 64 * 1024 * 1024;
    long totalSeconds = 120;
};
