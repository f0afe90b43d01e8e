// The libFuzzer entry of one target, chosen by ZEL_FUZZ_TARGET when built.
#include "tests/fuzz/FuzzTargets.h"

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> home;
std::unique_ptr<QApplication> application;

}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    home = std::make_unique<QTemporaryDir>();
    PrepareFuzzEnvironment(home->path().toLocal8Bit().constData());
    application = std::make_unique<QApplication>(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEL_FUZZ_TARGET(data, size);
    return 0;
}
