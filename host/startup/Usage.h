#pragma once

#include <QString>
#include <optional>

// "--help" or "--version" as the program's only word: the short usage or
// the version, for standard output. nullopt for any other command line,
// which start-up reads as the system always has.
std::optional<QString> RequestedInformation(int argc, char** argv);
