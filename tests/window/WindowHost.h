#pragma once

#include "host/Host.h"
#include "platform/MessageBox.h"
#include "platform/NetworkState.h"
#include "platform/Platform.h"
#include "platform/ProcessStarter.h"
#include <QTemporaryDir>

// A real host on the offscreen platform with a screen of the given size and
// dpi, recording message boxes and process starts, offline, and a folder of
// its own as the base folder for picture files.
struct WindowHost {
    explicit WindowHost(const ScreenMetrics& screen);

    // Writes the picture as a file in the base folder; false when it cannot.
    bool writePicture(const QString& name, const QImage& picture, const char* format);

    QTemporaryDir folder;
    RecordingMessageBoxService messages;
    FixedNetworkState network { false };
    RecordingProcessStarter processes;
    Platform platform;
    Host host;
};
