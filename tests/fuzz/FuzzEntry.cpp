// The libFuzzer entry of one target, chosen by ZEL_FUZZ_TARGET when built.
#include "tests/fuzz/FuzzTargets.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

// The application and its home live as long as the process: libFuzzer ends
// it with exit(), and a QApplication torn down by exit handlers after the
// windows' platform is gone crashes on the way out. Only the home folder
// is removed then.
namespace {

QTemporaryDir* home = nullptr;

void RemoveHome() { QDir(home->path()).removeRecursively(); }

}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    home = new QTemporaryDir;
    std::atexit(RemoveHome);
    PrepareFuzzEnvironment(home->path().toLocal8Bit().constData());
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEL_FUZZ_TARGET(data, size);
    return 0;
}
