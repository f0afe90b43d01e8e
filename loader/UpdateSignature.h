#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The signed form of an update information file: its last line is
// "SIGNATURE=" followed by the base64 Ed25519 signature of every byte before
// that line. The entry format ignores the key, so the file stays readable.

inline constexpr int PublicKeyBytes = 32;
inline constexpr int SecretKeyBytes = 64;

struct VerifiedUpdateInfo {
    // The signed bytes, without the signature line; valid when reason is "".
    QByteArray body;
    QString reason;
};

// Checks the signature of the file's bytes with the publisher's public key.
VerifiedUpdateInfo VerifyUpdateInfo(const QByteArray& file, const QByteArray& publicKey);

// The body followed by its signature line. The body should end with a line
// break; one is added when it does not.
QByteArray SignUpdateInfo(QByteArray body, const QByteArray& secretKey);

struct KeyPair {
    QByteArray publicKey;
    QByteArray secretKey;
};
KeyPair GenerateKeyPair();

// The SHA-256 of the bytes, 32 bytes.
QByteArray Sha256(const QByteArray& bytes);

// A key of exactly that many bytes from its base64 text (surrounding
// blanks ignored); nullopt when the text is anything else.
std::optional<QByteArray> DecodeKey(const QByteArray& base64, int bytes);
