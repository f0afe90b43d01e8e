#include "host/interpreter/Commands_p.h"

#include "host/Host.h"
#include "host/startup/LoadingWindow.h"
#include "host/startup/Shutdown.h"

void ExitCommand(Host& host, ParseState&, const QString&)
{
    UnloadLoadingWindow(host);
    UnloadMainForm(host);
}
