#include "tools/zeltool/ToolOptions.h"

std::optional<ToolOptions> ParseToolOptions(const QStringList& arguments)
{
    if (arguments.isEmpty() || arguments.first() != QLatin1String("state"))
        return std::nullopt;
    ToolOptions options;
    qsizetype i = 1;
    // zeltool's own options come first; the first other word starts the
    // host's words, so host options such as -x:10 need no "--".
    while (i < arguments.size()) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) {
            ++i;
            break;
        }
        const bool takesValue = argument == QLatin1String("--events") || argument == QLatin1String("--shot");
        if (!takesValue)
            break;
        if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
            return std::nullopt;
        (argument == QLatin1String("--events") ? options.eventsFile : options.shotFolder) = arguments[i + 1];
        i += 2;
    }
    options.words = arguments.mid(i);
    return options;
}

const char* ToolUsage()
{
    return "usage: zeltool state [--events FILE] [--shot DIR] [--] WORD...\n"
           "  Runs the host headlessly with the command-line words WORD... and prints\n"
           "  the resulting state as one JSON object.\n";
}
