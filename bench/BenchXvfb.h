#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>

// Starts an Xvfb server on the first free display number from the given one
// on (each benchmark keeps to its own range) and returns ":N", or "" when
// none could be started.
inline QByteArray StartXvfb(QProcess& xvfb, int firstNumber)
{
    for (int number = firstNumber; number < firstNumber + 50; ++number) {
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            continue;
        xvfb.start(
            "Xvfb", { QStringLiteral(":%1").arg(number), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-displayfd", "1" });
        while (!xvfb.canReadLine() && xvfb.waitForReadyRead(10000)) { }
        if (xvfb.canReadLine())
            return ":" + xvfb.readLine().trimmed();
        xvfb.kill();
        xvfb.waitForFinished();
    }
    return {};
}
