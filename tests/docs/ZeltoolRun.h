#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A home of its own for zeltool runs: the data folder and the cache lie
// below it, so runs that share it see the same folders.
struct ZeltoolHome {
    QTemporaryDir folder;
};

struct ZeltoolRun {
    int exitCode = -1;
    QByteArray output;
    QString errors;
    // stdout read as one JSON object; empty when it is none.
    QJsonObject state;
};

// Runs the real zeltool with the arguments, waiting for it to end.
ZeltoolRun RunZeltool(const QStringList& arguments, const ZeltoolHome& home);

// The same in the working folder (the test's own when empty), started by the
// launcher words when there are any (`unshare --net --`).
ZeltoolRun RunZeltool(
    const QStringList& arguments, const ZeltoolHome& home, const QString& workingFolder, const QStringList& launcher);
