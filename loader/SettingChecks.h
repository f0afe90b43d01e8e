#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// Checks for the settings that decide where files go and what runs. Each
// returns the reason a value is refused, "" when it is acceptable.

// One folder name: letters, digits, ".", "_" and "-", neither "." nor "..".
QString RefusedFolderName(const QString& name);
// A plain file name in a folder: no separator, not "." or "..", not empty.
QString RefusedFileName(const QString& name);
// A file name that may be empty, meaning none.
QString RefusedOptionalFileName(const QString& name);
// URLs joined by "|", each http, https or ftp; the empty text names none.
QString RefusedUrlList(const QString& urls);

// The loader's own file and its program folder (with a trailing "/"), where
// APPNAME names the host.
struct ProgramFiles {
    QString programFolder;
    QString loaderFile;
};
// APPNAME: a plain file name that names, by file identity (a link counts),
// neither the loader itself (which would start itself without end) nor the
// setup's uninstall nor zeltool.
QString RefusedHostProgram(const QString& name, const ProgramFiles& files);

// The integer conversion of the text's numeric prefix value; nullopt when it
// does not fit 32 bits.
std::optional<int32_t> IntegerSetting(const QString& text);
