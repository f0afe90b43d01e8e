#pragma once

#include "host/Host.h"
#include "platform/MessageBox.h"
#include "platform/NetworkState.h"
#include "platform/Platform.h"
#include "platform/ProcessStarter.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A host on recording services, with a program file in one temporary
// folder and the Moxlet files of a test in another.
struct TestHost {
    explicit TestHost(const ScreenMetrics& screen = ScreenMetrics { 1024, 768, 15.0, 15.0 })
        : platform { messages, network, processes, screen, programFolder.path() + QStringLiteral("/ZEL") }
        , host(platform)
    {
        QApplication::setQuitOnLastWindowClosed(false);
    }

    // Writes a file below the Moxlet folder (creating its folders) and
    // returns its full path.
    QString write(const QString& relativePath, const QByteArray& bytes)
    {
        const QString path = moxlets.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(bytes);
        return path;
    }

    QString moxletFolder() const { return moxlets.path() + QLatin1Char('/'); }

    const std::vector<RecordingMessageBoxService::Message>& shown() const { return messages.messages(); }

    QTemporaryDir programFolder;
    QTemporaryDir moxlets;
    RecordingMessageBoxService messages;
    FixedNetworkState network { false };
    RecordingProcessStarter processes;
    Platform platform;
    Host host;
};
