#pragma once

class BrowserControl;
class QWidget;

// A new browser, hidden, as a child of parent. The browser plugin (and with
// it the browser engine) is loaded on the first call; nullptr, with a
// warning, when it cannot be loaded. The plugin is looked for beside the
// program, or at the path in ZEL_BROWSER_PLUGIN when that is set.
BrowserControl* LoadBrowserControl(QWidget* parent, int index);
