#pragma once

#include "platform/MouseHook.h"

class Host;

// The mouse hook of the alpha background: the drag of the pair by the PNG
// on frmStartUp. True swallows the message.
bool MouseHookProc(Host& host, const MouseHookRecord& record);
