#pragma once

// The contract between the host and the browser plugin, which alone links
// the browser engine and is loaded when the first browser is made.
class BrowserControl;
class QWidget;

// Makes a browser, hidden, as a child of parent, with that instance number.
using CreateBrowserControlFunction = BrowserControl* (*)(QWidget* parent, int index);

inline constexpr char BrowserPluginFileName[] = "libzelbrowser.so";
inline constexpr char BrowserFactoryName[] = "zelCreateBrowserControl";
