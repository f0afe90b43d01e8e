#pragma once

#include <QString>

class Host;

// Lets window events run until the transfer service is idle; a request
// started by an event handler meanwhile runs to its end too. No time limit
// of its own: every request ends at the latest with its time-out.
void WaitForTransfer(Host& host);

// The status code of the last response ("200", "404"), "" when no response
// came (no server, refused, time-out, a cut transfer).
QString LastStatusCode(Host& host);

// The last request reached its server and was answered with a 2xx status
// (FTP reports 200 on success).
bool LastTransferSucceeded(Host& host);

// The system's temporary folder, with a trailing "/".
QString TempFolder();

// A new, empty file with a unique name beginning with "jub" in TempFolder;
// "" when none could be made.
QString TempFileName();
