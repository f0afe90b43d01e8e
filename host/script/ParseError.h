#pragma once

#include <QString>

class MessageBoxService;

// Shows line + LF LF + message in a "Parse Error" box with the exclamation icon.
void ShowParseError(MessageBoxService& messages, const QString& line, const QString& message);
