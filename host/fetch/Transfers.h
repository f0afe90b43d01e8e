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

// What a host fetch asks for: a script, or a picture or file.
enum class FetchedKind { Document, Resource };

// The whole body of the location within the limits of its kind: a body past
// the size limit, or a request past the total time, fails.
QByteArray FetchBody(Host& host, const QString& location, FetchedKind kind);

// Starts a HEAD request within the total time limit.
void StartHeadRequest(Host& host, const QString& location);

// Keeps a diagnostic for the last request, which failed: its line is the
// given one, its message the location and the reason (the transfer's own
// description, or the server's status line).
void KeepFetchFailure(Host& host, const QString& location, const QString& line);

// The system's temporary folder, with a trailing "/".
QString TempFolder();

// A new, empty file with a unique name beginning with "jub" in TempFolder;
// "" when none could be made.
QString TempFileName();
