#pragma once

#include <QString>

// Some process holds the named mutex; the loader never holds it itself.
bool IsMutexPresent(const QString& name);

// The system counts as current.
bool IsXPOrLater();

// Starts the program with the arguments its argument text splits into and
// waits for that child to end, letting window events run every 10 ms.
// 0 when it has ended (whatever its exit status), -1 when timeoutMs (above
// 0) passed first; when it cannot be started, the shell's code: 2 no such
// file, 3 no such path, 5 not permitted, 8 no resources, 11 no program the
// system can run.
int RunAndWait(const QString& file, const QString& parameters, int timeoutMs);
