#include "tests/fuzz/FuzzHost.h"
#include "tests/fuzz/FuzzTargets.h"

#include "host/fetch/Cache.h"
#include "host/fetch/DocumentLoader.h"
#include "host/fetch/Pictures.h"
#include "host/script/ScriptError.h"
#include <QFile>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

}

// The index of a cached document and of a cached picture, read offline the
// way the loader and the picture table read them.
void FuzzCacheIndex(const uint8_t* data, size_t size)
{
    FuzzHost fuzz;
    Host& host = fuzz.host();
    const QByteArray index(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString document = QStringLiteral("http://example.org/m.zel");
    const QString picture = QStringLiteral("http://example.org/p.bmp");
    for (const QString& location : { document, picture }) {
        WriteFile(CacheIndexPath(host, location), index);
        WriteFile(CacheDataPath(host, location), "TITLE 'cached'\r\n");
        ReadFirstIndexLine(host, location);
        ReadCacheData(host, location, location == document ? CacheEntryKind::Document : CacheEntryKind::Resource);
    }
    LoadDocument(host, document);
    try {
        GetPicture(host, picture);
    } catch (const ScriptError&) {
    }
}
