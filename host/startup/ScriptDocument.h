#pragma once

#include <QString>

// Whether a launch document's text is itself a Moxlet script rather than a
// line naming one: its first line that is not empty after trimming is a
// comment, a %INCLUDE line, or begins with a statement keyword (any letter
// case) followed by a blank, "=" or the end of the line. "exit.zel" is a
// script name, "EXIT" a statement.
bool ReadsAsMoxletScript(const QString& text);
