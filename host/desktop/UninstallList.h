#pragma once

#include <QString>
#include <QStringList>

// The per-user folders of the host, as start-up sets them up: the
// application-data folder + "ZEL/", or the program folder + "/" when the
// system gives no application-data folder. Nothing is created.
QString UserDataFolder(const QString& programFolder);

// Where "-postinstall" keeps the uninstall list "uninsZEL.dat": in the
// program folder when that folder is the running user's own and no system
// installation, else in the user's data folder, so that nothing of a user
// lands in a folder that a package or another user owns.
QString UninstallListPath(const QString& programFolder, const QString& dataFolder);

// Every place a list may have been kept, for "-preuninstall": the program
// folder and the data folder, each once.
QStringList UninstallListPaths(const QString& programFolder, const QString& dataFolder);

// Appends one line, ended by CR LF, creating the list (and the data folder
// it may lie in) when needed. False when it cannot be written.
bool AppendToUninstallList(const QString& listPath, const QString& line);

// The lines of the list, empty when it cannot be read.
QStringList ReadUninstallList(const QString& listPath);
