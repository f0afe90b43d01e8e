// Every input kept in the corpus and every input that ever crashed, hung or
// blew up a fuzz target runs again here, through the same target code.
#include "tests/fuzz/FuzzTargets.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using Target = void (*)(const uint8_t*, size_t);

struct TargetFolder {
    const char* name;
    Target target;
};

const TargetFolder Targets[] = {
    { "script", FuzzScript },
    { "picture", FuzzPicture },
    { "cache_index", FuzzCacheIndex },
    { "entry_text", FuzzEntryText },
    { "update_info", FuzzUpdateInfo },
};

QStringList InputsOf(const QString& kind, const char* target)
{
    // Needs ZEL_SOURCE_DIR in the environment. A folder that does not exist gives an empty list,
    // so a target without regressions is passed over.
    const QDir folder(qEnvironmentVariable("ZEL_SOURCE_DIR") + "/tests/fuzz/" + kind + "/" + target);
    QStringList inputs;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
        inputs.append(folder.filePath(name));
    return inputs;
}

void RunInputs(const QString& kind)
{
    for (const TargetFolder& target : Targets) {
        for (const QString& path : InputsOf(kind, target.name)) {
            SCOPED_TRACE(path.toStdString());
            QFile file(path);
            // Leaves RunInputs at the first unreadable file; the inputs after it are not run.
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            target.target(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
        }
    }
}

TEST(FuzzInputs, TheSeedCorpusRunsThrough)
{
    // Without this an unset ZEL_SOURCE_DIR would find no inputs and the test would pass having run
    // nothing.
    ASSERT_FALSE(InputsOf("corpus", "script").isEmpty());
    RunInputs("corpus");
}

TEST(FuzzInputs, EveryInputThatEverFailedRunsThrough) { RunInputs("regressions"); }

}
