#include "tests/fuzz/FuzzTargets.h"

#include "loader/LoaderLog.h"
#include "loader/LoaderSettings.h"
#include "loader/UpdateInfo.h"
#include "loader/UpdateSignature.h"
#include <QByteArray>

// The input as the body of update information its publisher signed: signed
// with a test key, so that every mutation passes the signature check and
// reaches what lies behind it (the serial check, the entries and their
// application to the settings, with their checks), as a file from a
// trusted but careless publisher would.
void FuzzUpdateInfo(const uint8_t* data, size_t size)
{
    static const KeyPair keys = GenerateKeyPair();
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray file = SignUpdateInfo(body, keys.secretKey);
    if (!IsUpdateInfoText(file))
        return;
    const CheckedUpdateInfo checked = CheckUpdateInfo(file, keys.publicKey, 1700000000);
    if (!checked.reason.isEmpty())
        return;
    LoaderSettings settings = DefaultSettings();
    // Never opened: the entries it would write are dropped.
    LoaderLog log;
    const std::optional<UpdateOffer> offer = ApplyUpdateInfo(checked.entries, settings, log);
    if (offer && (offer->setupSize < 1 || offer->setupSize > SetupSizeLimit || offer->setupSha256.size() != 32))
        __builtin_trap();
}
