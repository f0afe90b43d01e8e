#pragma once

#include "platform/Controls.h"
#include <QString>

class Host;

// The event handlers of frmMain, as its controls and its bare background
// raise them. Control handlers take the instance number in the control's
// array; instance 0 and numbers without a control are ignored. Positions
// are frmMain's pixels; button is 1 left, 2 right, 4 middle.

void Form_MouseDown(Host& host, int button, int x, int y);
void Form_MouseMove(Host& host, int button, int x, int y);
void Form_MouseUp(Host& host, int button, int x, int y);

void grfButton_MouseDown(Host& host, int index);
void shpButton_MouseDown(Host& host, int index);
void txtButton_MouseDown(Host& host, int index);
void tgrButton_MouseDown(Host& host, int index);

void grfButton_MouseUp(Host& host, int index);
void shpButton_MouseUp(Host& host, int index);
void txtButton_MouseUp(Host& host, int index);
void tgrButton_MouseUp(Host& host, int index);

void grfButton_MouseMove(Host& host, int index);
void shpButton_MouseMove(Host& host, int index);
void txtButton_MouseMove(Host& host, int index);
void tgrButton_MouseMove(Host& host, int index);

void txtButton_Click(Host& host, int index);
void tgrButton_Click(Host& host, int index);
void grfButton_Click(Host& host, int index);
void shpButton_Click(Host& host, int index);

void txtButton_DoubleClick(Host& host, int index);
void tgrButton_DoubleClick(Host& host, int index);
void grfButton_DoubleClick(Host& host, int index);
void shpButton_DoubleClick(Host& host, int index);

// keyAscii is the character code of the key, 13 for Enter, raised before
// the key reaches the box's text.
void inputBox_KeyPress(Host& host, int index, int keyAscii);
// Raised after every change of the box's text.
void inputBox_Change(Host& host, int index);

// Raised before the browser navigates to url; cancel stops the navigation.
void Browser_BeforeNavigate2(Host& host, int index, const QString& url, bool& cancel);
void Browser_NavigateComplete2(Host& host, int index);
// A frame's "ZEL:" link that ran nothing, because the page holds a frame of
// another origin or an opaque one (frameOrigin): the author keeps a
// diagnostic.
void Browser_FrameLinkRefused(Host& host, int index, const QString& url, const QString& frameOrigin);

// Connects a control that an OBJECT block made to the handlers of its kind.
// A browser's navigation events come from BrowserNavigationEvents.
void AttachControlEvents(Host& host, Control& control);
// The navigation events of a browser, for its setBrowserEvents call;
// scriptError is left to the caller.
BrowserControl::Events BrowserNavigationEvents(Host& host, const BrowserControl& browser);
// Connects the mouse events of frmMain's bare background.
void AttachFormEvents(Host& host);
