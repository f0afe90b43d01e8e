#include "tools/zeltool/ToolOptions.h"

namespace {

// The bare word "help" counts only as the first argument. After "state" the loop tests just the
// dashed forms, so "state help" hands "help" to the host.
bool IsHelp(const QString& argument)
{
    return argument == QLatin1String("--help") || argument == QLatin1String("-h") || argument == QLatin1String("help");
}

// Starts from fresh options, so anything parsed before the help option is dropped: "state
// --verbose --help" gives verbose false.
ToolOptions HelpOnly()
{
    ToolOptions options;
    options.help = true;
    return options;
}

} // namespace

std::optional<ToolOptions> ParseToolOptions(const QStringList& arguments)
{
    if (!arguments.isEmpty() && IsHelp(arguments.first()))
        return HelpOnly();
    if (arguments.isEmpty() || (arguments.first() != QLatin1String("state") && arguments.first() != QLatin1String("check")))
        return std::nullopt;
    ToolOptions options;
    options.check = arguments.first() == QLatin1String("check");
    qsizetype i = 1;
    // zeltool's own options come first; the first other word starts the
    // host's words, so host options such as -x:10 need no "--". The host's
    // options begin with a single "-", so any other "--" word is a mistyped
    // option of zeltool's.
    while (i < arguments.size()) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) {
            ++i;
            break;
        }
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return HelpOnly();
        if (argument == QLatin1String("--verbose") && !options.check) {
            options.verbose = true;
            ++i;
            continue;
        }
        const bool takesValue = argument == QLatin1String("--events") || (argument == QLatin1String("--shot") && !options.check);
        if (!takesValue) {
            if (argument.startsWith(QLatin1String("--")))
                return std::nullopt;
            break;
        }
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
    return "usage: zeltool state [--events FILE] [--shot DIR] [--verbose] [--] WORD...\n"
           "       zeltool check [--events FILE] [--] WORD...\n"
           "       zeltool keygen | make-update | verify-update ...\n"
           "       zeltool --help\n"
           "\n"
           "Runs a Moxlet exactly as ZEL would, on an invisible screen of 1024 x 768\n"
           "pixels at 96 dpi, with the host's command-line words WORD... (a launch\n"
           "document and its options, for example ~/moxlets/clock.txt -x:10), and\n"
           "prints the resulting state as one JSON object on stdout.\n"
           "\n"
           "check runs the Moxlet in the same way and prints, on stdout, one line per\n"
           "diagnostic and per message box as FILE:NUMBER: message (NUMBER is 0 where\n"
           "no line of FILE stands behind it); it exits 1 when it printed any, 0 when\n"
           "none.\n"
           "\n"
           "Options:\n"
           "  --events FILE  apply the user actions of FILE, one a line, in order\n"
           "  --shot DIR     write the windows as PNG pictures into DIR\n"
           "  --verbose      let the messages of Qt and of the browser engine reach\n"
           "                 stderr as well; without it stderr holds only zeltool's\n"
           "                 own reports\n"
           "  --help, -h     print this help and exit\n"
           "  --             end of zeltool's options: every word after it is the host's\n"
           "\n"
           "Actions of an events file (blank lines and lines beginning with # are\n"
           "skipped; NAME is an object's name, X Y a pixel of the main window):\n"
           "  wait MS           let the Moxlet run for MS milliseconds\n"
           "  close             close the main window as the user would\n"
           "  click NAME        click the centre of object NAME's control\n"
           "  doubleclick NAME  double-click it\n"
           "  down NAME         press the mouse button on it\n"
           "  up NAME           release the mouse button on it\n"
           "  move NAME         move the pointer onto it\n"
           "  formdown X Y      press the mouse button on the bare main window\n"
           "  formmove X Y      move the pointer over the bare main window\n"
           "  formup X Y        release the mouse button on the bare main window\n"
           "  startupdown X Y   press the left button on the start-up window, the\n"
           "                    picture of an alpha background, at its pixel X Y\n"
           "  startupmove X Y   move the pointer over the start-up window\n"
           "  startupup X Y     release the left button on the start-up window\n"
           "  restore           restore the minimised main window as the user would\n"
           "  type NAME TEXT    type the characters of TEXT into input box NAME\n"
           "  key NAME CODE     press one key by its character code (13 is Enter)\n"
           "  navigate NAME URL let browser NAME's page follow a link to URL\n"
           "\n"
           "Exit status: 0 whatever the Moxlet did, 1 when a shot could not be\n"
           "written (check: when it printed a line), 2 on bad usage or an\n"
           "unreadable events file.\n"
           "\n"
           "keygen, make-update and verify-update are the publisher's commands for\n"
           "signed updates; each given without its words prints its own usage.\n";
}
