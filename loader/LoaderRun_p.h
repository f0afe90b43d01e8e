#pragma once

#include "loader/LoaderLog.h"
#include "loader/LoaderPass.h"
#include "loader/LoaderSettings.h"
#include "loader/UpdateInfo.h"
#include "platform/StartGate.h"
#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <memory>
#include <optional>

// The state of one pass, shared by the steps of the flow.
struct LoaderRun {
    explicit LoaderRun(LoaderServices& s)
        : services(s)
    {
    }

    LoaderServices& services;
    LoaderLog log;
    LoaderSettings settings = DefaultSettings();
    QString loaderFile;
    QString passThrough;
    bool runFromIde = false;
    QString programFolder;
    ProgramFiles programFiles;
    QString dataFolder;
    QString settingsPath;
    QString hostVersion;
    std::optional<UpdateOffer> offer;
    QString previousRepository = QStringLiteral("Updates");
    bool downloaded = false;
    QString setupPath;
    // The host started while the update check runs, held until step 18 lets
    // it through; it goes before a setup runs.
    std::unique_ptr<GatedStart> gatedHost;
};

// A value for a log entry, in quotes; a long one is cut (LogExcerpt).
inline QString Quoted(const QString& text) { return QLatin1Char('"') + LogExcerpt(text) + QLatin1Char('"'); }

// The body of a request, or the reason it failed as the transfer service
// reports it, with the HTTP status that came before any failure (0 for none).
struct FetchResult {
    bool succeeded = false;
    QByteArray body;
    int errorCode = 0;
    QString errorText;
    int status = 0;
};

// Fetches the URL's bytes; a body that would pass limit stops the transfer
// and fails the request, and so does the deadline.
FetchResult FetchBounded(LoaderRun& run, const QString& url, qint64 limit, QDeadlineTimer deadline = QDeadlineTimer::Forever);

// Steps 13 and 14: the verified update information applied, within one
// deadline for all repositories; false when the pass goes straight on to
// the start of the host.
bool CheckForUpdate(LoaderRun& run, const QByteArray& publisherKey);
// Step 15.
void MoveRepository(LoaderRun& run);
// Steps 16 and 17.
void InstallNewerVersion(LoaderRun& run);
// Shows the picture file of the program folder when the name is not empty
// and the file exists.
void ShowSplashIfPresent(LoaderRun& run, const QString& pictureName);
