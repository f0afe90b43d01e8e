#pragma once

#include <QString>

class Host;

// Writes a shortcut at linkPath that opens targetPath; the working folder,
// the arguments and the icon are set only when given. False when the link
// path or the target is empty or the shortcut cannot be written.
bool CreateShortcut(const QString& linkPath, const QString& targetPath, const QString& workingFolder, const QString& arguments,
    const QString& iconPath, int iconIndex, int showCommand);

// "-postinstall": a shortcut on the user's desktop for each launch document
// in the program's "Desktop" folder ("*.jub", then "*.zel"), titled by its
// ".txt" companion and shown with its ".ico" companion when they exist. Each
// shortcut's path goes to the uninstall list, written or not. Nothing is
// reported, except a document whose name holds a control character: it
// gets no shortcut and no list line (a line break would split the line),
// and one line on standard error.
void CreateDesktopShortcuts(Host& host);

// The file at path is one that CreateDesktopShortcuts writes: an absolute
// path straight into the user's desktop folder, of a regular file holding a
// link with the shortcuts' description to a document in the program's
// "Desktop" folder. "-preuninstall" deletes nothing else that a list names.
bool IsDesktopShortcut(const Host& host, const QString& path);
