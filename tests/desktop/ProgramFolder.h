#pragma once

#include "tests/desktop/InstallRun.h"
#include <QFile>
#include <QFileInfo>

// A program folder with ZEL and the "Desktop" folder of the usual case.
class ProgramFolder {
public:
    ProgramFolder()
    {
        QFile::setPermissions(path(), QFileInfo(path()).permissions() | QFileDevice::ReadOther | QFileDevice::ExeOther);
        QFile::copy(ZEL_PROGRAM, program());
        WriteFile(path() + "/Desktop/clock.jub", "clock.zel\r\n");
        WriteFile(path() + "/Desktop/clock.txt", "World Clock\r\n");
        WriteFile(path() + "/Desktop/clock.ico", "icon");
        WriteFile(path() + "/Desktop/notes.zel", "notes.script\r\n");
    }
    QString path() const { return m_folder.path(); }
    QString program() const { return path() + "/ZEL"; }
    QString list() const { return path() + "/uninsZEL.dat"; }

private:
    QTemporaryDir m_folder;
};
