#pragma once

// A publisher's key pair and the update information it signs.
#include "loader/UpdateSignature.h"

#include <QByteArray>
#include <QString>

class Publisher {
public:
    QByteArray publicKey() const { return m_keys.publicKey; }
    QByteArray info(const QString& version, const QByteArray& setup, const QByteArray& entries, qint64 serial = 1) const
    {
        return SignUpdateInfo(body(version, setup, entries, serial), m_keys.secretKey);
    }
    // The file as it was made before files carried a serial.
    QByteArray infoWithoutSerial(const QString& version, const QByteArray& setup, const QByteArray& entries) const
    {
        QByteArray withSerial = body(version, setup, entries, 1);
        return SignUpdateInfo(withSerial.replace("SERIAL=1\r\n", ""), m_keys.secretKey);
    }
    QByteArray sign(const QByteArray& body) const { return SignUpdateInfo(body, m_keys.secretKey); }
    QByteArray infoSignedByOther(const QByteArray& body) const { return SignUpdateInfo(body, GenerateKeyPair().secretKey); }

private:
    static QByteArray body(const QString& version, const QByteArray& setup, const QByteArray& entries, qint64 serial)
    {
        return "#!PUF first line\r\nVERSION=" + version.toUtf8() + "\r\nSERIAL=" + QByteArray::number(serial)
            + "\r\nSETUPSHA256=" + Sha256(setup).toHex() + "\r\nSETUPSIZE=" + QByteArray::number(setup.size()) + "\r\n" + entries;
    }

    KeyPair m_keys = GenerateKeyPair();
};
