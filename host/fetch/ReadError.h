#pragma once

#include <QString>

class MessageBoxService;

// The "Read Error" message for a Moxlet document that could not be read.
void ShowReadError(MessageBoxService& messages, const QString& location);
