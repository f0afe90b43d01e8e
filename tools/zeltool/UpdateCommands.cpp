#include "tools/zeltool/UpdateCommands.h"

#include "loader/EntryText.h"
#include "loader/LoaderLog.h"
#include "loader/LoaderSettings.h"
#include "loader/PublisherKey.h"
#include "loader/ShellText.h"
#include "loader/UpdateInfo.h"
#include "loader/UpdateSignature.h"
#include "platform/LocalFiles.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <cstdio>

namespace {

// For verify-update, 1 means the file was rejected, while 2 covers wrong words and a key or file
// that could not be read.
constexpr int Succeeded = 0;
constexpr int Failed = 1;
constexpr int BadUsage = 2;

// The publisher's secret key file beside the public one.
constexpr char SecretKeyFileName[] = "ZELLoader.key";
// Bounds how much of a secret key file is read, whatever its size; the key has to stand on the
// first line within this many bytes.
constexpr qint64 KeyFileLimit = 4096;

// Entries that make-update writes itself.
const QStringList OwnKeys = { "VERSION", "SERIAL", "SETUPSHA256", "SETUPSIZE", "SIGNATURE" };

const char* UpdateUsage()
{
    return "usage: zeltool keygen DIR\n"
           "       zeltool make-update --key SECRETFILE --version V --setup FILE [--serial N] [KEY=VALUE...]\n"
           "       zeltool verify-update --pub FILE INFO [--setup FILE]\n";
}

// Stops at the first zero byte and converts to the local encoding, so it suits messages only;
// make-update writes its signed bytes with fwrite instead.
void Print(FILE* stream, const QString& text) { std::fputs(text.toLocal8Bit().constData(), stream); }

// Returns the status so that a handler can report and leave in one statement. Without a problem
// text only the usage is printed.
int UsageError(const QString& problem = QString())
{
    if (!problem.isEmpty())
        Print(stderr, QStringLiteral("zeltool: ") + problem + QLatin1Char('\n'));
    std::fputs(UpdateUsage(), stderr);
    return BadUsage;
}

int Failure(const QString& problem)
{
    Print(stderr, QStringLiteral("zeltool: ") + problem + QLatin1Char('\n'));
    return Failed;
}

// "--name value" pairs and the words that are not options.
struct CommandWords {
    // Keyed by the full option name with its dashes, such as "--key".
    QMap<QString, QString> options;
    QStringList words;
};

// Options and words may be mixed: "--key k A=1 --setup s" gives two options and the word "A=1". An
// unknown "--" word, a repeated option or a missing value gives nullopt.
std::optional<CommandWords> ReadWords(const QStringList& arguments, const QStringList& optionNames)
{
    CommandWords read;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        if (!optionNames.contains(word)) {
            if (word.startsWith(QLatin1String("--")))
                return std::nullopt;
            read.words.append(word);
        } else if (i + 1 < arguments.size() && !read.options.contains(word)) {
            // The increment consumes the value, so the loop does not see it as a word. The value
            // is taken as it stands, even if it begins with "--".
            read.options.insert(word, arguments[++i]);
        } else {
            return std::nullopt;
        }
    }
    return read;
}

// Written by its owner only, and never over an existing file.
bool WriteNewFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    QFile file(path);
    // NewOnly makes creation itself fail when the file exists, which also covers a file that
    // appears after KeyGen's own check.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    // The permissions are set before any byte is written, so the secret key is not stored under
    // wider ones. The flush brings buffered write errors to light before success is reported.
    return file.setPermissions(permissions) && file.write(bytes) == bytes.size() && file.flush();
}

int KeyGen(const QStringList& arguments)
{
    if (arguments.size() != 1)
        return UsageError();
    const QDir folder(arguments[0]);
    // The folder will hold the secret key: only its owner may enter it.
    if (!folder.exists() && !QDir().mkdir(arguments[0], QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return Failure(QStringLiteral("cannot create the folder %1").arg(arguments[0]));
    const QString secretPath = folder.filePath(QLatin1String(SecretKeyFileName));
    const QString publicPath = folder.filePath(QLatin1String(PublisherKeyFileName));
    if (QFileInfo::exists(secretPath) || QFileInfo::exists(publicPath))
        return Failure(QStringLiteral("%1 already holds a key pair; it is left as it is").arg(arguments[0]));
    const KeyPair pair = GenerateKeyPair();
    if (!WriteNewFile(secretPath, pair.secretKey.toBase64() + '\n', QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return Failure(QStringLiteral("cannot write %1").arg(secretPath));
    const auto readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (!WriteNewFile(publicPath, PublisherKeyFileText(pair.publicKey), readable))
        return Failure(QStringLiteral("cannot write %1").arg(publicPath));
    Print(stdout, QStringLiteral("%1\n%2\n").arg(secretPath, publicPath));
    return Succeeded;
}

// Reads back what KeyGen writes, one line of Base64. A file that cannot be opened gives nullopt.
std::optional<QByteArray> ReadSecretKey(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return DecodeKey(file.read(KeyFileLimit).split('\n').value(0), SecretKeyBytes);
}

// What the entry format cannot carry: a line break ends the entry, "#" a
// comment, and a second "=" the value.
QString RefusedEntry(const QString& entry)
{
    // Below 1 covers both a missing "=" (-1) and an empty key as in "=x" (0).
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    if (equals < 1)
        return QStringLiteral("%1 is no KEY=VALUE entry").arg(entry);
    // Trimming and ignoring case keep " version =2" from slipping in a second VERSION.
    const QString key = entry.left(equals).trimmed();
    if (OwnKeys.contains(key, Qt::CaseInsensitive))
        return QStringLiteral("%1 is written by make-update itself").arg(key);
    if (entry.indexOf(QLatin1Char('='), equals + 1) >= 0 || entry.contains(QLatin1Char('#')) || entry.contains(QLatin1Char('\n'))
        || entry.contains(QLatin1Char('\r')) || entry.startsWith(QLatin1Char('<')))
        return QStringLiteral("%1 cannot be written as an entry (no second \"=\", no \"#\", no line break)").arg(entry);
    return QString();
}

// The serial the file carries: the one given, or the current time in
// seconds, so that each file made later supersedes the earlier ones.
std::optional<qint64> UpdateSerial(const QMap<QString, QString>& options)
{
    if (!options.contains("--serial"))
        return QDateTime::currentSecsSinceEpoch();
    const QString text = options.value("--serial");
    bool ok = false;
    const qint64 serial = text.toLongLong(&ok);
    const bool digitsOnly = std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c.unicode() < 0x80; });
    if (!ok || !digitsOnly || serial < 1)
        return std::nullopt;
    return serial;
}

int MakeUpdate(const QStringList& arguments)
{
    const auto read = ReadWords(arguments, { "--key", "--version", "--setup", "--serial" });
    if (!read || !read->options.contains("--key") || !read->options.contains("--version") || !read->options.contains("--setup"))
        return UsageError();
    const QString version = read->options.value("--version");
    if (version.isEmpty() || !RefusedEntry(QStringLiteral("V=") + version).isEmpty())
        return UsageError(QStringLiteral("the version must be a plain text"));
    const std::optional<qint64> serial = UpdateSerial(read->options);
    if (!serial)
        return UsageError(QStringLiteral("the serial must be a positive whole number"));
    for (const QString& entry : read->words) {
        if (const QString problem = RefusedEntry(entry); !problem.isEmpty())
            return UsageError(problem);
    }
    const std::optional<QByteArray> secretKey = ReadSecretKey(read->options.value("--key"));
    if (!secretKey)
        return Failure(QStringLiteral("%1 holds no secret key").arg(read->options.value("--key")));
    const std::optional<QByteArray> setup = ReadLocalFile(read->options.value("--setup"));
    if (!setup)
        return Failure(QStringLiteral("cannot read the setup %1").arg(read->options.value("--setup")));

    QByteArray body = "#!PUF\r\n";
    body += "VERSION=" + version.toUtf8() + "\r\n";
    body += "SERIAL=" + QByteArray::number(*serial) + "\r\n";
    body += "SETUPSHA256=" + Sha256(*setup).toHex() + "\r\n";
    body += "SETUPSIZE=" + QByteArray::number(setup->size()) + "\r\n";
    for (const QString& entry : read->words)
        body += entry.toUtf8() + "\r\n";
    const QByteArray signedFile = SignUpdateInfo(body, *secretKey);
    std::fwrite(signedFile.constData(), 1, size_t(signedFile.size()), stdout);
    return Succeeded;
}

// Why the loader would not take the verified file's release, "" when it
// would: it must offer a version with the setup's hash and size, and every
// setting it names must pass the loader's checks.
QString OfferProblem(const Entries& entries, const std::optional<QByteArray>& setup)
{
    LoaderSettings settings = DefaultSettings();
    for (const SettingSlot& slot : SettingSlots(settings)) {
        const int position = FindInList(entries.keys, slot.key, true, false);
        const QString value = position >= 1 ? entries.values[position - 1] : QString();
        if (slot.refused && !value.isEmpty()) {
            if (const QString reason = slot.refused(value); !reason.isEmpty())
                return slot.key + QStringLiteral(": ") + reason;
        }
    }
    LoaderLog silent;
    const std::optional<UpdateOffer> offer = ApplyUpdateInfo(entries, settings, silent);
    if (!offer)
        return QStringLiteral("it offers no version with a valid SETUPSHA256 and SETUPSIZE");
    if (setup && setup->size() != offer->setupSize)
        return QStringLiteral("the setup has %1 bytes, not %2").arg(setup->size()).arg(offer->setupSize);
    if (setup && Sha256(*setup) != offer->setupSha256)
        return QStringLiteral("the setup does not match SETUPSHA256");
    return QString();
}

int VerifyUpdate(const QStringList& arguments)
{
    const auto read = ReadWords(arguments, { "--pub", "--setup" });
    if (!read || !read->options.contains("--pub") || read->words.size() != 1)
        return UsageError();
    const PublisherKey key = ReadPublisherKeyFile(read->options.value("--pub"));
    if (!key.key)
        return UsageError(key.problem);
    const std::optional<QByteArray> info = ReadLocalFile(read->words[0]);
    if (!info)
        return UsageError(QStringLiteral("cannot read %1").arg(read->words[0]));
    std::optional<QByteArray> setup;
    if (read->options.contains("--setup")) {
        setup = ReadLocalFile(read->options.value("--setup"));
        if (!setup)
            return UsageError(QStringLiteral("cannot read the setup %1").arg(read->options.value("--setup")));
    }
    QString problem;
    if (!IsUpdateInfoText(*info)) {
        problem = QStringLiteral("it does not begin with #!PUF");
    } else {
        const CheckedUpdateInfo checked = CheckUpdateInfo(*info, *key.key, 0);
        problem = checked.reason.isEmpty() ? OfferProblem(checked.entries, setup) : checked.reason;
    }
    Print(stdout, problem.isEmpty() ? QStringLiteral("accepted\n") : QStringLiteral("rejected: ") + problem + QLatin1Char('\n'));
    return problem.isEmpty() ? Succeeded : Failed;
}

} // namespace

// An empty list gives an empty command, which matches nothing. main calls this first and goes on
// to ParseToolOptions on nullopt, so these commands run before any QApplication exists.
std::optional<int> RunUpdateCommand(const QStringList& arguments)
{
    const QString command = arguments.value(0);
    const QStringList rest = arguments.mid(1);
    if (command == QLatin1String("keygen"))
        return KeyGen(rest);
    if (command == QLatin1String("make-update"))
        return MakeUpdate(rest);
    if (command == QLatin1String("verify-update"))
        return VerifyUpdate(rest);
    return std::nullopt;
}
