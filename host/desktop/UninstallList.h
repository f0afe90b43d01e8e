#pragma once

#include <QString>
#include <QStringList>

// The per-user folders of the host, as start-up sets them up: the
// application-data folder + "ZEL/", or the program folder + "/" when the
// system gives no application-data folder. Nothing is created.
QString UserDataFolder(const QString& programFolder);

// The uninstall list "uninsZEL.dat": in the program folder, or in the data
// folder when the program folder cannot be written (a system-wide install).
QString UninstallListPath(const QString& programFolder, const QString& dataFolder);

// Appends one line, ended by CR LF, creating the list (and the data folder
// it may lie in) when needed. False when it cannot be written.
bool AppendToUninstallList(const QString& listPath, const QString& line);

// The lines of the list, empty when it cannot be read.
QStringList ReadUninstallList(const QString& listPath);
