/*
 * Signs and verifies update information with libsodium's Ed25519 functions, and supplies key
 * pairs, SHA-256 hashes and decoding of base64 keys. Signing and verifying must split the file at
 * the same byte: the signature covers everything before its own line, including the line break
 * that ends the body. A file that fails verification is reported through reason, while a secret
 * key of the wrong size or a failing libsodium throws.
 */
#include "loader/UpdateSignature.h"

#include <sodium.h>
#include <stdexcept>

namespace {

const QByteArray SignatureKey = "SIGNATURE=";

void RequireSodium()
{
    // sodium_init gives 1 when it has already run, so calling this before each use is fine; only a
    // negative result is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
}

const unsigned char* Bytes(const QByteArray& bytes) { return reinterpret_cast<const unsigned char*>(bytes.constData()); }

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// Where the last line begins, line breaks at the very end not counted.
qsizetype LastLineStart(const QByteArray& file)
{
    // For "ab\r\nSIG\r\n" the end moves back from 9 to 7 and the start stops at 4. A file of one
    // line, or an empty one, gives 0.
    qsizetype end = file.size();
    while (end > 0 && IsLineBreak(file[end - 1]))
        --end;
    qsizetype start = end;
    while (start > 0 && !IsLineBreak(file[start - 1]))
        --start;
    return start;
}

QByteArray WithoutTrailingLineBreaks(QByteArray line)
{
    while (!line.isEmpty() && IsLineBreak(line.back()))
        line.chop(1);
    return line;
}

} // namespace

VerifiedUpdateInfo VerifyUpdateInfo(const QByteArray& file, const QByteArray& publicKey)
{
    RequireSodium();
    // libsodium reads a fixed number of bytes from the bare pointer, so a shorter key must not get
    // that far.
    if (publicKey.size() != PublicKeyBytes)
        return { {}, QStringLiteral("no valid update key") };
    const qsizetype start = LastLineStart(file);
    const QByteArray lastLine = WithoutTrailingLineBreaks(file.mid(start));
    // A start of 0 means that nothing precedes the last line, so there is no body to verify.
    if (start == 0 || !lastLine.startsWith(SignatureKey))
        return { {}, QStringLiteral("it carries no signature") };
    const std::optional<QByteArray> signature = DecodeKey(lastLine.mid(SignatureKey.size()), crypto_sign_BYTES);
    if (!signature)
        return { {}, QStringLiteral("its signature is malformed") };
    // The body keeps its final line break, because that was signed too. Line breaks after the
    // signature line are not covered and are dropped.
    const QByteArray body = file.left(start);
    if (crypto_sign_verify_detached(Bytes(*signature), Bytes(body), quint64(body.size()), Bytes(publicKey)) != 0)
        return { {}, QStringLiteral("its signature does not match") };
    return { body, QString() };
}

QByteArray SignUpdateInfo(QByteArray body, const QByteArray& secretKey)
{
    RequireSodium();
    if (secretKey.size() != SecretKeyBytes)
        throw std::invalid_argument("an Ed25519 secret key has 64 bytes");
    // The break is added before signing so that the signature covers it: "a" is signed as the
    // three bytes "a\r\n".
    if (!body.isEmpty() && !IsLineBreak(body.back()))
        body += "\r\n";
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(
        reinterpret_cast<unsigned char*>(signature.data()), nullptr, Bytes(body), quint64(body.size()), Bytes(secretKey));
    return body + SignatureKey + signature.toBase64() + "\r\n";
}

KeyPair GenerateKeyPair()
{
    RequireSodium();
    // libsodium writes into these buffers through bare pointers, so they must have their full size
    // beforehand.
    KeyPair pair { QByteArray(PublicKeyBytes, '\0'), QByteArray(SecretKeyBytes, '\0') };
    crypto_sign_keypair(
        reinterpret_cast<unsigned char*>(pair.publicKey.data()), reinterpret_cast<unsigned char*>(pair.secretKey.data()));
    return pair;
}

QByteArray Sha256(const QByteArray& bytes)
{
    RequireSodium();
    QByteArray hash(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char*>(hash.data()), Bytes(bytes), quint64(bytes.size()));
    return hash;
}

std::optional<QByteArray> DecodeKey(const QByteArray& base64, int bytes)
{
    // By default Qt skips characters that are not base64; this option makes them an error. A key
    // of 32 bytes is 44 characters with padding, and the size test refuses any other length.
    const auto decoded = QByteArray::fromBase64Encoding(base64.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != bytes)
        return std::nullopt;
    return decoded.decoded;
}
