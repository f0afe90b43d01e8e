// Two sites whose locations have the same cache name ("." and "m" have the
// same code modulo 63): each site's Moxlet gets only its own files from the
// cache, online at CACHELEVEL 2 and offline in a network namespace with no
// network. Both sites are one test server on 127.0.0.1 that the transfers
// reach as their HTTP proxy, so it sees each request with the site's name.
#include "tests/e2e/MoxletFolder.h"
#include "tests/e2e/ZeltoolProcess.h"
#include "tests/support/TestServers.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString TrustedSite = "http://moxlets.example.com";
const QString OtherSite = "http://moxletsmexample.com";

QByteArray Png(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// Each site's script picks cache level 2 before it names its skin, so a
// cached skin is taken without asking the server.
void ServeSite(TestHttpServer& server, const QString& site, const QString& title, const QSize& skin)
{
    server.setRoute({ .path = site + "/m.zel",
        .body
        = "TITLE '" + title.toUtf8() + "'\r\nCACHELEVEL 2\r\nOBJECT FORM\r\nBITMAP 'skin.png'\r\nSETSHAPEBMP\r\nENDOBJECT\r\n" });
    server.setRoute({ .path = site + "/skin.png", .body = Png(skin.width(), skin.height()) });
}

// The titles of the message boxes the run showed.
QStringList MessageTitles(const ZeltoolRun& run)
{
    QStringList titles;
    for (const QJsonValue& message : run.state["messages"].toArray())
        titles.append(message.toObject()["title"].toString());
    return titles;
}

class CacheSites : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.isRunning());
        ServeSite(m_server, TrustedSite, "Trusted", QSize(40, 30));
        ServeSite(m_server, OtherSite, "Other", QSize(20, 10));
        m_trusted.launch((TrustedSite + "/m.zel").toUtf8());
        m_other.launch((OtherSite + "/m.zel").toUtf8());
    }

    ZeltoolRun run(const MoxletFolder& site, Network network)
    {
        QProcessEnvironment environment = ZeltoolEnvironment(m_home.path());
        environment.insert("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(m_server.port()));
        environment.remove("no_proxy");
        environment.remove("NO_PROXY");
        return RunZeltoolState({ site.path("launch.txt") }, environment, QString(), network);
    }

    TestHttpServer m_server;
    QTemporaryDir m_home;
    MoxletFolder m_trusted;
    MoxletFolder m_other;
};

TEST_F(CacheSites, AtCacheLevel2AnotherSitesCopyUnderTheSameNameIsDownloadedAfresh)
{
    const ZeltoolRun other = run(m_other, Network::Online);
    ASSERT_EQ(other.exitCode, 0) << other.dump();
    ASSERT_EQ(other.mainWindow()["caption"].toString(), "Other") << other.dump();
    ASSERT_EQ(m_server.count("GET " + OtherSite + "/skin.png"), 1);

    const ZeltoolRun trusted = run(m_trusted, Network::Online);
    ASSERT_EQ(trusted.exitCode, 0) << trusted.dump();
    EXPECT_EQ(trusted.mainWindow()["caption"].toString(), "Trusted");
    EXPECT_EQ(trusted.mainWindow()["width"].toInt(), 40) << trusted.dump();
    EXPECT_EQ(trusted.mainWindow()["height"].toInt(), 30);
    EXPECT_EQ(m_server.count("GET " + TrustedSite + "/skin.png"), 1);

    // The download replaced the entry: the trusted copy is now the cached one.
    const ZeltoolRun again = run(m_trusted, Network::Online);
    EXPECT_EQ(again.mainWindow()["width"].toInt(), 40) << again.dump();
    EXPECT_EQ(m_server.count("GET " + TrustedSite + "/skin.png"), 1);
}

TEST_F(CacheSites, OfflineAnotherSitesCachedScriptIsNoCopyOfThisOne)
{
    if (!CanMakeNetworkNamespace())
        GTEST_SKIP() << "no network namespace can be made here";
    ASSERT_EQ(run(m_trusted, Network::Online).exitCode, 0);
    const ZeltoolRun other = run(m_other, Network::Online);
    ASSERT_EQ(other.mainWindow()["caption"].toString(), "Other") << other.dump();

    const ZeltoolRun trusted = run(m_trusted, Network::Offline);

    EXPECT_NE(trusted.mainWindow()["caption"].toString(), "Other") << trusted.dump();
    EXPECT_EQ(MessageTitles(trusted), QStringList { "Read Error" }) << trusted.dump();

    // The other site's own files still open offline.
    const ZeltoolRun otherOffline = run(m_other, Network::Offline);
    EXPECT_EQ(otherOffline.mainWindow()["caption"].toString(), "Other") << otherOffline.dump();
    EXPECT_EQ(otherOffline.mainWindow()["width"].toInt(), 20);
    EXPECT_TRUE(MessageTitles(otherOffline).isEmpty()) << otherOffline.dump();
}

} // namespace
