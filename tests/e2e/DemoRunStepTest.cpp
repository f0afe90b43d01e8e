// The README's demo command, run the way a user without a display runs it:
// scripts/run-demo.sh against the built ZEL, under the Xvfb it starts itself.
// A broken run step (quoting, a missing tool, a window that never shows)
// fails here instead of on a user's machine.
#include <QColor>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct RunResult {
    int exitCode = -1;
    QString standardOutput;
    QString standardError;
};

RunResult RunDemoStep(const QString& shot)
{
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    run.setProcessEnvironment(environment);
    run.start("bash", { QStringLiteral(ZEL_SOURCE_DIR "/scripts/run-demo.sh"), QStringLiteral(ZEL_PROGRAM), shot });
    if (!run.waitForFinished(120000)) {
        run.kill();
        run.waitForFinished();
    }
    return { run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1, QString::fromLocal8Bit(run.readAllStandardOutput()),
        QString::fromLocal8Bit(run.readAllStandardError()) };
}

// How many pixels of the square of the given half-size around the point are
// not the screen's black.
int NonBlackPixelsAround(const QImage& image, QPoint centre, int half)
{
    int count = 0;
    for (int y = centre.y() - half; y < centre.y() + half; ++y)
        for (int x = centre.x() - half; x < centre.x() + half; ++x)
            if (image.valid(x, y) && (image.pixel(x, y) & 0xffffffu) != 0)
                ++count;
    return count;
}

TEST(DemoRunStep, PrintsTheScreenshotOfTheDemoWindow)
{
    QTemporaryDir folder;
    const QString shot = folder.filePath("shot.png");

    const RunResult result = RunDemoStep(shot);

    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    const QStringList lines = result.standardOutput.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), shot);
    const QImage image(shot);
    ASSERT_FALSE(image.isNull()) << "no picture at " << shot.toStdString();
    ASSERT_EQ(image.size(), QSize(1024, 768));
    // The demo's window is centred on the screen; outside it the screen is black.
    EXPECT_GT(NonBlackPixelsAround(image, { 512, 384 }, 40), 80 * 80 * 9 / 10);
    EXPECT_EQ(NonBlackPixelsAround(image, { 40, 40 }, 20), 0);
}

} // namespace
