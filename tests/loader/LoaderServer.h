#pragma once

// A test of the real loader against a real HTTP server on 127.0.0.1 that
// serves update information and setups, with a publisher's key pair.
#include "tests/loader/Publisher.h"
#include "tests/support/TestServers.h"

#include <gtest/gtest.h>

class LoaderServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_server.isRunning()); }

    void serve(const QString& path, const QByteArray& body, int status = 200)
    {
        m_server.setRoute(HttpRoute { path, status, body });
    }
    // Settings that send the loader to the test server's repositories.
    QByteArray repositories() const
    {
        return "UPDATEURL=" + m_server.url("/repo1").toUtf8() + "|" + m_server.url("/repo2/").toUtf8() + "\r\n";
    }

    TestHttpServer m_server;
    Publisher m_publisher;
};
