#pragma once

#include <QString>

class Host;

// Writes frmMain.png, and frmStartUp.png and frmLoading.png when those
// windows are visible, into the folder (created when missing). Failures are
// reported on stderr; returns whether every picture was written.
bool WriteShots(Host& host, const QString& folder);
