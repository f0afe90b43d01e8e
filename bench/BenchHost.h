#pragma once

#include "host/Host.h"
#include "host/script/Constants.h"
#include "platform/MessageBox.h"
#include "platform/NetworkState.h"
#include "platform/Platform.h"
#include "platform/ProcessStarter.h"
#include <QDir>

// A host on the 1024 x 768 screen zeltool promises, with its data folder in
// the benchmark's home; message boxes and program starts are recorded, the
// network state is fixed. The built-in constants are registered and the
// base folder is the home, as start-up leaves them before a script runs.
class BenchHost {
public:
    enum class Network { Offline, Online };

    explicit BenchHost(Network network = Network::Offline)
        : m_network { network == Network::Online }
        , m_platform { m_messages, m_network, m_processes, ScreenMetrics { 1024, 768, 15, 15 }, QDir::homePath() + "/ZEL" }
        , m_host(m_platform)
    {
        RegisterConstants(m_host.store);
        m_host.baseFolder = QDir::homePath() + '/';
    }
    Host& host() { return m_host; }

private:
    RecordingMessageBoxService m_messages;
    FixedNetworkState m_network;
    RecordingProcessStarter m_processes;
    Platform m_platform;
    Host m_host;
};
