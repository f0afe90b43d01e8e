#pragma once

#include <QString>
#include <optional>

// The fields of a shell link, the shortcut file that opens a document. On
// this desktop a shortcut is a freedesktop desktop entry of type Link: it
// names the document by URL and opens it with the application that the
// document's type is associated with. Such an entry has no place for a
// working folder, arguments or a show command; they are kept here because
// callers set them, and left out of the file.
struct ShellLink {
    QString target;
    QString workingFolder;
    QString arguments;
    QString description;
    QString iconPath;
    int iconIndex = 0;
    int showCommand = 0;
};

// Writes the link as a desktop entry under linkPath, whose file name without
// ".desktop" is the entry's name, and makes it executable, as desktops
// require of entries that start something. A link to a target that does not
// exist is not written. False on any failure.
bool SaveShellLink(const QString& linkPath, const ShellLink& link);

// The link at linkPath read back, as SaveShellLink wrote it: its
// description, its target and its icon. nullopt unless linkPath is a
// regular file of its own (not a link to one, not larger than a shortcut
// ever is) that holds a desktop entry of type Link.
std::optional<ShellLink> LoadShellLink(const QString& linkPath);
