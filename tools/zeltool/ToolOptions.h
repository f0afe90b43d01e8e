#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What "zeltool state [--events FILE] [--shot DIR] [--] WORD..." asks for.
struct ToolOptions {
    QString eventsFile;
    QString shotFolder;
    // The host's command-line words.
    QStringList words;
};

// The arguments after the program name; nullopt on bad usage.
std::optional<ToolOptions> ParseToolOptions(const QStringList& arguments);

const char* ToolUsage();
