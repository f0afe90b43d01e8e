#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What "zeltool state [--events FILE] [--shot DIR] [--verbose] [--] WORD...",
// "zeltool check [--events FILE] [--] WORD..." or "zeltool --help" asks for.
struct ToolOptions {
    // Only the usage is wanted, on stdout; nothing runs.
    bool help = false;
    // check: one line per diagnostic and message box instead of the JSON.
    bool check = false;
    // Qt's and the browser engine's own messages reach stderr too.
    bool verbose = false;
    QString eventsFile;
    QString shotFolder;
    // The host's command-line words.
    QStringList words;
};

// The arguments after the program name; nullopt on bad usage.
std::optional<ToolOptions> ParseToolOptions(const QStringList& arguments);

// Every option and every action of an events file.
const char* ToolUsage();
