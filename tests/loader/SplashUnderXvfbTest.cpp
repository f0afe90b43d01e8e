// The real ZELLoader on a real X server: while its update check waits for
// a slow repository, its splash shows as a frameless window in the middle
// of the screen, cut to the picture's shape.
#include "loader/UpdateSignature.h"
#include "tests/loader/LoaderInstall.h"
#include "tests/support/TestServers.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>

namespace {

// Finds the loader's 200 x 100 window while the loader runs and describes
// it: geometry, map state and shape extents.
const char* const DescribeSplash = R"(
"$1" & loader=$!
for i in $(seq 1 100); do
  id=$(xwininfo -root -tree | awk '/ 200x100\+/ {print $1; exit}')
  [ -n "$id" ] && break
  sleep 0.1
done
[ -n "$id" ] && xwininfo -id "$id" -shape
wait $loader
)";

QString Field(const QString& description, const QString& name)
{
    const QRegularExpression line(QRegularExpression::escape(name) + QStringLiteral(":\\s*(.*)"));
    return line.match(description).captured(1).trimmed();
}

TEST(SplashUnderXvfbTest, TheSplashShowsCentredInItsShape)
{
    TestHttpServer server;
    ASSERT_TRUE(server.isRunning());
    server.setRoute(HttpRoute { "/slow/updateinfo.txt", 404, "not found", {}, 3.0 });

    LoaderInstall install;
    install.trust(GenerateKeyPair().publicKey);
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(qRgb(254, 1, 254));
    QPainter(&picture).fillRect(QRect(20, 10, 160, 80), QColor(40, 90, 160));
    ASSERT_TRUE(picture.save(install.programFolder() + "start.png"));
    install.writeSettings("STARTSPLASH=start.png\r\nUPDATEURL=" + server.url("/slow").toUtf8() + "\r\n");

    QProcess xvfb;
    QProcessEnvironment environment = install.environment();
    environment.remove("QT_QPA_PLATFORM");
    xvfb.setProcessEnvironment(environment);
    // Display numbers from 170 on, clear of the other tests' servers.
    xvfb.start("xvfb-run",
        { "-a", "-n", "170", "-s", "-screen 0 1024x768x24 -nolisten tcp", "sh", "-c", DescribeSplash, "sh",
            install.loaderFile() });
    ASSERT_TRUE(xvfb.waitForFinished(60000));
    const QString description = QString::fromLocal8Bit(xvfb.readAllStandardOutput());
    EXPECT_EQ(Field(description, "Map State"), "IsViewable") << description.toStdString();
    EXPECT_EQ(Field(description, "Absolute upper-left X"), "412");
    EXPECT_EQ(Field(description, "Absolute upper-left Y"), "334");
    EXPECT_EQ(Field(description, "Window shape extents"), "160x80+20+10");
    EXPECT_EQ(install.hostArguments(), QStringList());
}

} // namespace
