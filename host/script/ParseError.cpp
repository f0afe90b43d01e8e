/*
 * Puts a script line and its error text into one modal-style warning message.
 */
#include "host/script/ParseError.h"

#include "platform/MessageBox.h"

void ShowParseError(MessageBoxService& messages, const QString& line, const QString& message)
{
    messages.showMessage(QStringLiteral("Parse Error"), line + QStringLiteral("\n\n") + message, MessageIcon::Exclamation);
}
