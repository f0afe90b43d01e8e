// The loader's work that grows with its input: reading the entries of an
// update information file of the largest accepted size (1 MiB), checking
// its signature, trimming a 2 MiB log to the 1 MiB limit, and tracing a
// full-screen splash picture. The main, with the loader's start under Xvfb,
// is in LoaderStartBench.cpp.
#include "loader/EntryText.h"
#include "loader/LoaderLog.h"
#include "loader/SplashShape.h"
#include "loader/UpdateSignature.h"
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times four pieces of loader work, each on input built before its loop, so that only the loader's
// own functions are measured. The same generated update text feeds the parser and, once signed,
// the signature check. The three text benchmarks also report bytes processed, which gives a
// throughput; no result is compared with a limit here.
constexpr qsizetype Mebibyte = 1024 * 1024;

QByteArray UpdateText()
{
    QByteArray text = "#!PUF\r\nVERSION=2.0.0\r\n<NOTES>\r\n";
    // The 64 bytes leave room for the last round and the closing tag. With five-digit numbers a
    // round adds 55 bytes and the tag 10, so the longest result is 1048511 + 55 + 10 = 1048576,
    // exactly 1 MiB.
    for (int i = 0; text.size() < Mebibyte - 64; ++i)
        text += "A line of release notes, number " + QByteArray::number(i) + "\r\nKEY" + QByteArray::number(i) + "=value\r\n";
    return text + "</NOTES>\r\n";
}

void BM_ParseEntries(benchmark::State& state)
{
    const QString text = QString::fromUtf8(UpdateText());
    for (auto _ : state) {
        const Entries entries = ParseEntries(text);
        benchmark::DoNotOptimize(entries.count());
    }
    // size() counts UTF-16 units, which equal the bytes here because the text is pure ASCII.
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_VerifyUpdateInfo(benchmark::State& state)
{
    const KeyPair keys = GenerateKeyPair();
    const QByteArray file = SignUpdateInfo(UpdateText(), keys.secretKey);
    for (auto _ : state) {
        const VerifiedUpdateInfo verified = VerifyUpdateInfo(file, keys.publicKey);
        benchmark::DoNotOptimize(verified.body.size());
    }
    state.SetBytesProcessed(state.iterations() * file.size());
}

void BM_OpenLogTrimsToTheLimit(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ZELLoader.log");
    QByteArray old;
    while (old.size() < 2 * Mebibyte)
        old += "18/12/2026 19:30:00: Failed to load UpdateInfo from \"https://updates1.zel.invalid/download/updateinfo.txt\"\r\n";
    for (auto _ : state) {
        // OpenLog shortens the file, so every iteration needs the full log again; writing it is
        // kept out of the time.
        state.PauseTiming();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(old) != old.size())
            state.SkipWithError("cannot write the log");
        // Closing flushes the data, so OpenLog finds the whole file.
        file.close();
        state.ResumeTiming();
        LoaderLog log;
        log.OpenLog(path, Mebibyte);
    }
    state.SetBytesProcessed(state.iterations() * old.size());
}

// The ellipse leaves 4 pixels free on every side and is drawn without antialiasing, so the picture
// holds exactly two colours and a curved edge to trace.
void BM_TraceEdgeOutline(benchmark::State& state)
{
    QImage picture(1024, 768, QImage::Format_RGB32);
    picture.fill(qRgb(254, 1, 254));
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 90, 160));
    painter.drawEllipse(QRect(4, 4, 1016, 760));
    painter.end();
    for (auto _ : state) {
        const QRegion region = SplashRegion(TraceEdgeOutline(picture), {});
        benchmark::DoNotOptimize(region.rectCount());
    }
}

BENCHMARK(BM_ParseEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyUpdateInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLogTrimsToTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceEdgeOutline)->Unit(benchmark::kMillisecond);

} // namespace
