#pragma once

#include "loader/SettingChecks.h"
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class LoaderLog;

// The loader's twelve settings. Several URLs in UPDATEURL and SETUPURL are
// joined by "|".
struct LoaderSettings {
    QString updateUrl;
    QString updateFile = QStringLiteral("updateinfo.txt");
    QString setupUrl;
    QString startSplash;
    QString updateSplash = QStringLiteral("updsplash.gif");
    int32_t splashTime = 5;
    bool silentUpdate = false;
    QString repository = QStringLiteral("Updates");
    int32_t historyCount = 1;
    QString appName = QStringLiteral("ZEL");
    QString silentUpdatePars = QStringLiteral("/SP- /VERYSILENT");
    QString normalUpdatePars;

    bool operator==(const LoaderSettings&) const = default;
};

// The built-in defaults; the publisher's URLs are build settings.
LoaderSettings DefaultSettings();

// Replaces settings from the file's entries; a missing file leaves them and
// is logged. APPNAME is checked against the program files when they are given.
void LoadSettings(LoaderSettings& settings, const QString& path, LoaderLog& log, const ProgramFiles& files = {});

// Writes every setting, one KEY=value line each, in the fixed key order.
void SaveSettings(const LoaderSettings& settings, const QString& path, LoaderLog& log);

// One setting as the readers and the writer see it: exactly one of text,
// integer and boolean is set. A text setting may carry a check whose
// refusal keeps the setting as it was.
struct SettingSlot {
    QString key;
    QString* text = nullptr;
    std::function<QString(const QString&)> refused = nullptr;
    int32_t* integer = nullptr;
    bool* boolean = nullptr;
};

// ORDER: the keys in the order they are read, applied and written.
std::vector<SettingSlot> SettingSlots(LoaderSettings& settings, const ProgramFiles& files = {});

// Sets a text setting unless its check refuses the value, which is logged.
void SetTextSetting(const SettingSlot& slot, const QString& value, LoaderLog& log);
