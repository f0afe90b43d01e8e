/*
 * Builds the critical message for an unreadable document, with the location on a line of its own
 * between blank lines.
 */
#include "host/fetch/ReadError.h"

#include "platform/MessageBox.h"

void ShowReadError(MessageBoxService& messages, const QString& location)
{
    const QString crlf = QStringLiteral("\r\n");
    messages.showMessage(QStringLiteral("Read Error"),
        QStringLiteral("Could not open Moxlet!") + crlf + crlf + location + crlf + crlf
            + QStringLiteral("appears to no longer exist!"),
        MessageIcon::Critical);
}
