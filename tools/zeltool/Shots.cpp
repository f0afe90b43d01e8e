/*
 * Saves the host's windows as PNG files in one folder. A failed picture is reported and makes the
 * result false, but the remaining windows are still tried.
 */
#include "tools/zeltool/Shots.h"

#include "host/Host.h"
#include <QDir>
#include <QImage>
#include <cstdio>

namespace {

void ReportFailure(const QString& text)
{
    std::fputs(QStringLiteral("zeltool: %1\n").arg(text).toLocal8Bit().constData(), stderr);
}

// A window without a pixel still gets its picture: one transparent pixel,
// since a PNG cannot be empty.
QImage ShotOf(Form& form)
{
    QImage image = form.grabImage();
    if (!image.isNull())
        return image;
    // ARGB32, because the pixel needs an alpha channel to be transparent.
    QImage empty(1, 1, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    return empty;
}

bool WriteShot(Form& form, const QDir& folder, const QString& name)
{
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (ShotOf(form).save(path, "PNG"))
        return true;
    ReportFailure(QStringLiteral("cannot write %1").arg(path));
    return false;
}

} // namespace

bool WriteShots(Host& host, const QString& folder)
{
    const QDir dir(folder);
    // mkpath(".") creates the folder itself with any missing parents, and succeeds when it already
    // exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        ReportFailure(QStringLiteral("cannot create the folder %1").arg(folder));
        return false;
    }
    bool written = WriteShot(*host.frmMain, dir, QStringLiteral("frmMain"));
    // The write stands left of &&, so it runs even after an earlier failure; the other way round
    // it would be skipped.
    if (host.frmStartUp->isVisible())
        written = WriteShot(*host.frmStartUp, dir, QStringLiteral("frmStartUp")) && written;
    if (host.frmLoading->isVisible())
        written = WriteShot(*host.frmLoading, dir, QStringLiteral("frmLoading")) && written;
    return written;
}
