#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class InternetTransfer;
class ProcessStarter;
class SplashScreen;

struct LoaderStart {
    // The loader's own file.
    QString loaderFile;
    // The loader's words joined by single blanks.
    QString commandLine;
    // The publisher's public key built into the loader (base64), "" for none.
    QByteArray builtInKey;
};

struct LoaderServices {
    InternetTransfer& transfer;
    ProcessStarter& processes;
    // The splash, opened on its first use; nullptr where none can be shown:
    // without a display, or with the reason in problem.
    std::function<SplashScreen*(QString& problem)> openSplash;
};

// One pass of the loader: settings, log, update check across the
// repositories, download and silent installation of a verified newer
// setup, or the start of the host with the loader's words.
void RunLoaderPass(const LoaderStart& start, LoaderServices& services);
