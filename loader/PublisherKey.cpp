/*
 * Finds the publisher's key in a key file or in the built-in text, and reports either the decoded
 * key or the problem with it.
 */
#include "loader/PublisherKey.h"

#include "loader/UpdateSignature.h"
#include <QFile>

namespace {

// A key file is one short line; anything longer is no key.
constexpr qint64 KeyFileLimit = 4096;

} // namespace

PublisherKey ReadPublisherKeyFile(const QString& path)
{
    const QChar q = QLatin1Char('"');
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { std::nullopt, q + path + q + QStringLiteral(" cannot be read: ") + file.errorString() };
    const QByteArray firstLine = file.read(KeyFileLimit).split('\n').value(0);
    if (const auto key = DecodeKey(firstLine, PublicKeyBytes))
        return { key, QString() };
    return { std::nullopt, q + path + q + QStringLiteral(" holds no valid update key.") };
}

PublisherKey LoadPublisherKey(const QString& programFolder, const QByteArray& builtInKey)
{
    const QString path = programFolder + QLatin1String(PublisherKeyFileName);
    // An existing key file decides alone: if it cannot be read or decoded, the result is a
    // problem, not the built-in key. The folder must end with a separator, as the name is simply
    // appended.
    if (QFile::exists(path))
        return ReadPublisherKeyFile(path);
    // Neither key nor problem, so callers can tell "none configured" from "damaged".
    if (builtInKey.trimmed().isEmpty())
        return {};
    if (const auto key = DecodeKey(builtInKey, PublicKeyBytes))
        return { key, QString() };
    return { std::nullopt, QStringLiteral("The built-in update key is not a valid key.") };
}

QByteArray PublisherKeyFileText(const QByteArray& publicKey) { return publicKey.toBase64() + '\n'; }
