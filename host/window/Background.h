#pragma once

#include <QString>

class Host;

// SETSHAPEBMP: the bitmap background that cuts frmMain to its outline
// (mode 1), or the per-pixel alpha background (mode 2) when an alpha
// location is given.
void ApplyBackground(Host& host, const QString& bitmapLocation, const QString& alphaLocation);
