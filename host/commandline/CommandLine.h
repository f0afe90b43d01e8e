#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class Host;

// The pieces of the host's command line: split before every " -", each
// trimmed of blanks, empty ones dropped. Quotes do not protect a " -".
QStringList SplitCommandLine(const QString& text);

enum class ScreenUnit { Pixels, Twips };

// A screen coordinate text: its leading number in the unit given; a
// trailing "-" counts from the right (X) or bottom (Y) edge of the screen.
// Every step rounds halves to the even neighbour; a result outside the
// 32-bit range raises ScriptError.
int32_t ReadScreenX(const Host& host, const QString& text, ScreenUnit textUnit, ScreenUnit resultUnit);
int32_t ReadScreenY(const Host& host, const QString& text, ScreenUnit textUnit, ScreenUnit resultUnit);

// The caption for a document path: its file name without the extension,
// in the letter case stored on disk when the file exists locally.
QString DocumentTitle(const QString& path);

// ORDER: matched in the order of the option table.
enum class CommandOption { X, Y, OriginX, OriginY, Relative, PostInstall, PreUninstall, NoMove, Reload };

struct OptionMatch {
    CommandOption option;
    // The text after the compared characters.
    QString value;
};

// The first option of the table whose name equals the piece's first
// characters, lower-cased; options are thus matched by prefix.
std::optional<OptionMatch> MatchOption(const QString& piece);

// One of the pieces is "-postinstall" or "-preuninstall": the run carries
// out that install action and shows no Moxlet.
bool NamesInstallOption(const QStringList& pieces);

// One of the pieces is "-reload": the author's option that starts the
// Moxlet anew whenever one of its local files changes.
bool NamesReloadOption(const QStringList& pieces);

// The document path a piece names: a piece that begins with a double quote
// loses its first and last character.
QString DocumentPath(const QString& piece);
