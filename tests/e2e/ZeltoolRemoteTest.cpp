// zeltool on a Moxlet that lives on an HTTP server: the script, its include
// and its skin come over the network into the disk cache, and the same
// Moxlet opens from the cache in a network namespace that has no network.
#include "tests/e2e/MoxletFolder.h"
#include "tests/e2e/ZeltoolProcess.h"
#include "tests/support/TestServers.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Encodes a 40 by 30 picture in memory, white with a blue block set in by 5 pixels on each side.
// The test below expects a form of exactly this size, so the two must change together.
QByteArray SkinPng()
{
    QImage skin(40, 30, QImage::Format_RGB32);
    skin.fill(Qt::white);
    QPainter painter(&skin);
    painter.fillRect(QRect(5, 5, 30, 20), Qt::blue);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    skin.save(&buffer, "PNG");
    return bytes;
}

// zeltool with the given home, optionally inside a fresh network namespace.
ZeltoolRun RunZeltool(const QString& home, const QString& launch, bool offline)
{
    return RunZeltoolState({ launch }, ZeltoolEnvironment(home), QString(), offline ? Network::Offline : Network::Online);
}

TEST(ZeltoolRemote, ARemoteMoxletLoadsOnlineAndThenFromTheCacheOffline)
{
    TestHttpServer http;
    ASSERT_TRUE(http.isRunning());
    http.setRoute({ .path = "/m/main.zel",
        .body = "TITLE 'Remote'\r\n%INCLUDE 'more.zel'\r\nOBJECT FORM\r\nBITMAP 'skin.png'\r\nSETSHAPEBMP\r\nENDOBJECT\r\n" });
    http.setRoute({ .path = "/m/more.zel", .body = "RESTRICTMOVE VERTICALONLY\r\n" });
    http.setRoute({ .path = "/m/skin.png", .body = SkinPng() });
    MoxletFolder moxlet;
    const QString launch = moxlet.launch(http.url("/m/main.zel").toUtf8());
    QTemporaryDir home;

    const ZeltoolRun online = RunZeltool(home.path(), launch, false);
    ASSERT_EQ(online.exitCode, 0) << online.errors.toStdString();
    const QJsonObject main = online.state["windows"].toObject()["frmMain"].toObject();
    EXPECT_EQ(main["caption"].toString(), "Remote");
    EXPECT_EQ(main["width"].toInt(), 40);
    EXPECT_EQ(main["height"].toInt(), 30);
    EXPECT_EQ(online.state["settings"].toObject()["moveRestriction"].toInt(), 3);
    EXPECT_EQ(online.state["settings"].toObject()["baseFolder"].toString(), http.url("/m/"));
    EXPECT_TRUE(online.state["messages"].toArray().isEmpty());
    EXPECT_EQ(http.count("GET /m/skin.png"), 1);

    if (!CanMakeNetworkNamespace())
        GTEST_SKIP() << "no network namespace can be made here";
    const ZeltoolRun offline = RunZeltool(home.path(), launch, true);
    ASSERT_EQ(offline.exitCode, 0) << offline.errors.toStdString();
    const QJsonObject cachedMain = offline.state["windows"].toObject()["frmMain"].toObject();
    EXPECT_EQ(cachedMain["caption"].toString(), "Remote");
    EXPECT_EQ(cachedMain["width"].toInt(), 40);
    EXPECT_EQ(offline.state["settings"].toObject()["moveRestriction"].toInt(), 3);
    EXPECT_TRUE(offline.state["messages"].toArray().isEmpty()) << QJsonDocument(offline.state).toJson().toStdString();
    EXPECT_EQ(http.count("GET /m/main.zel"), 1);
}

} // namespace
