#pragma once

#include <QStringList>
#include <optional>

// The publisher's commands: "keygen", "make-update" and "verify-update".
// The exit status of the command the arguments name; nullopt when they name
// none of these.
std::optional<int> RunUpdateCommand(const QStringList& arguments);
