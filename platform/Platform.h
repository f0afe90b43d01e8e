#pragma once

#include "platform/MessageBox.h"
#include "platform/NetworkState.h"
#include "platform/ProcessStarter.h"
#include "platform/Screen.h"
#include <QString>

// The system services a host uses, chosen by the program that makes the
// host: real dialogs and process starts in ZEL, recording ones in tests and
// zeltool.
struct Platform {
    MessageBoxService& messages;
    NetworkState& network;
    ProcessStarter& processes;
    ScreenMetrics screen;
    // Full path of the host program file (ZEL).
    QString programFile;
};
