#pragma once

#include <QString>
#include <optional>

// Shell folder ids the programs ask for.
enum class SpecialFolder { Desktop = 0, ApplicationData = 26 };

// Creates the folder when it does not exist (one level; the parent must exist).
void EnsureFolder(const QString& path);

// The path of a special folder, trimmed of surrounding blanks and one trailing
// NUL; nullopt when the system has none.
std::optional<QString> GetSpecialFolder(SpecialFolder folder);
