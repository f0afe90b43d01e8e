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

// Runs the loader under its own X server and describes its splash. Display
// numbers start at 220, clear of the other tests' servers; a server that
// another test started on the same number in the same moment makes
// xvfb-run fail, and the next numbers are tried.
QString DescribeUnderXvfb(const QProcessEnvironment& environment, const QString& loaderFile)
{
    for (const char* first : { "220", "240", "260" }) {
        QProcess xvfb;
        xvfb.setProcessEnvironment(environment);
        xvfb.start("xvfb-run",
            { "-a", "-n", first, "-s", "-screen 0 1024x768x24 -nolisten tcp", "sh", "-c", DescribeSplash, "sh", loaderFile });
        if (!xvfb.waitForFinished(60000))
            return {};
        const QString errors = QString::fromLocal8Bit(xvfb.readAllStandardError());
        if (xvfb.exitCode() == 0 || !errors.contains("Xvfb failed to start"))
            return QString::fromLocal8Bit(xvfb.readAllStandardOutput());
    }
    return {};
}

QString Field(const QString& description, const QString& name)
{
    const QRegularExpression line(QRegularExpression::escape(name) + QStringLiteral(":\\s*(.*)"));
    return line.match(description).captured(1).trimmed();
}

TEST(SplashUnderXvfbTest, TheSplashShowsCentredInItsShape)
{
    TestHttpServer server;
    ASSERT_TRUE(server.isRunning());
    server.setRoute(HttpRoute { "/slow/updateinfo.txt", 404, "not found", {}, 5.0 });

    LoaderInstall install;
    install.trust(GenerateKeyPair().publicKey);
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(qRgb(254, 1, 254));
    QPainter(&picture).fillRect(QRect(20, 10, 160, 80), QColor(40, 90, 160));
    ASSERT_TRUE(picture.save(install.programFolder() + "start.png"));
    install.writeSettings("STARTSPLASH=start.png\r\nUPDATEURL=" + server.url("/slow").toUtf8() + "\r\n");

    QProcessEnvironment environment = install.environment();
    environment.remove("QT_QPA_PLATFORM");
    const QString description = DescribeUnderXvfb(environment, install.loaderFile());
    EXPECT_EQ(Field(description, "Map State"), "IsViewable") << description.toStdString();
    EXPECT_EQ(Field(description, "Absolute upper-left X"), "412");
    EXPECT_EQ(Field(description, "Absolute upper-left Y"), "334");
    EXPECT_EQ(Field(description, "Window shape extents"), "160x80+20+10");
    EXPECT_EQ(install.hostArguments(), QStringList());
}

} // namespace
