#pragma once

#include "host/Host.h"
#include "platform/MessageBox.h"
#include "platform/NetworkState.h"
#include "platform/Platform.h"
#include "platform/ProcessStarter.h"
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh host for one input: offline, recording message boxes and process
// starts, with a Moxlet folder and a cache of its own and the limits made
// small, so that an input cannot buy its way past the fuzzer's time limit.
class FuzzHost {
public:
    FuzzHost();

    // Writes a file into the Moxlet folder; returns its full path.
    QString write(const QString& name, const QByteArray& bytes);

    Host& host() { return m_host; }

private:
    QTemporaryDir m_folder;
    RecordingMessageBoxService m_messages;
    FixedNetworkState m_network { false };
    RecordingProcessStarter m_processes;
    Platform m_platform;
    Host m_host;
};
