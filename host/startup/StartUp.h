#pragma once

#include <QString>

class Host;

enum class StartOutcome {
    // Start-up ended the program: a start-up error, or no document.
    Ended,
    // "-postinstall" or "-preuninstall" has run; the program ends.
    InstallActionDone,
    // The script text was empty: all windows have been unloaded.
    NothingLoaded,
    // parseContent has run; the Moxlet is driven by events until it closes,
    // unless its script already ended it (all forms are unloaded then).
    Running,
};

// Creates the windows in their order: frmStartUp's load handler sets the
// default mask colour, hides itself and shows frmMain, whose load handler
// runs the start-up sequence with the command-line text (the program's
// arguments joined by single blanks).
StartOutcome StartHost(Host& host, const QString& commandLine);
