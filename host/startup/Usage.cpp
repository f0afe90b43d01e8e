#include "host/startup/Usage.h"

#include <cstring>

namespace {

const char UsageText[] = R"(Usage: ZEL LAUNCH-DOCUMENT [-x:N[-]] [-y:N[-]] [-ox:N] [-oy:N] [-relative] [-nomove]
       ZEL -postinstall | -preuninstall
       ZEL --help | --version
Runs the Moxlet that the launch document names until its window is closed.
-postinstall puts shortcuts for the shipped Moxlets on the desktop, and
-preuninstall removes them and ZEL's per-user folders. ZELLoader, the program
users start, checks for updates and then starts ZEL. See ZEL(1).
)";

}

std::optional<QString> RequestedInformation(int argc, char** argv)
{
    if (argc != 2)
        return std::nullopt;
    if (std::strcmp(argv[1], "--help") == 0)
        return QString::fromLatin1(UsageText);
    if (std::strcmp(argv[1], "--version") == 0)
        return QStringLiteral("ZEL " ZEL_PROGRAM_VERSION "\n");
    return std::nullopt;
}
