#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The file in the program folder that replaces the built-in key: the
// 32-byte Ed25519 public key in base64 on its first line.
inline constexpr char PublisherKeyFileName[] = "ZELLoader.pub";

struct PublisherKey {
    std::optional<QByteArray> key;
    // Why there is none, "" when there is one or none was configured.
    QString problem;
};

// The public key a key file holds.
PublisherKey ReadPublisherKeyFile(const QString& path);

// The publisher's public key: from the program folder's key file when it
// holds one, otherwise the built-in key (base64, empty for none).
PublisherKey LoadPublisherKey(const QString& programFolder, const QByteArray& builtInKey);

// The key file's text for a public key.
QByteArray PublisherKeyFileText(const QByteArray& publicKey);
