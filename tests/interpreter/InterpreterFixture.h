#pragma once

#include "host/Host.h"
#include "platform/MessageBox.h"
#include "platform/NetworkState.h"
#include "platform/Platform.h"
#include "platform/ProcessStarter.h"
#include <QColor>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// What the directives can change, gathered so that a test can tell that a
// script left everything as it was.
struct HostSettings {
    QString mainCaption;
    QString startUpCaption;
    bool mainTopmost = false;
    bool startUpTopmost = false;
    int32_t cacheLevel = 0;
    int maskRed = 0;
    int maskGreen = 0;
    int maskBlue = 0;
    int32_t moveRestriction = 0;
    bool showInTaskbar = false;
    bool clipObjects = false;
    QString loadingImagePath;
    bool loadingImageShaped = false;
    int32_t backgroundMode = 0;
    QColor clipBackColor;
    QColor clipMaskColor;
    bool clipVisible = false;

    bool operator==(const HostSettings&) const = default;
};

// A real host on the offscreen platform, with recording message boxes and
// process starts, the constants registered as start-up does, and a folder of
// its own as the base folder for picture files.
class InterpreterTest : public ::testing::Test {
protected:
    InterpreterTest();

    void run(const QString& script);
    HostSettings settings() const;

    // A small PNG picture, or a file that is no picture, in the base folder.
    void writePicture(const QString& name);
    void writeFile(const QString& name, const QByteArray& bytes);

    QTemporaryDir m_folder;
    RecordingMessageBoxService m_messages;
    FixedNetworkState m_network { false };
    RecordingProcessStarter m_processes;
    Platform m_platform;
    Host m_host;
};
