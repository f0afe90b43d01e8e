#pragma once

#include <QString>
#include <cstdint>

// The records an OBJECT block fills, one table per block kind, numbered from
// 1. Positions and sizes are pixels within frmMain's client area. Fields
// carry their creation values.

struct ButtonRecord {
    QString name;
    QString type = QStringLiteral("TEXT");
    QString caption;
    int32_t top = 0;
    int32_t left = 0;
    int32_t width = 100;
    int32_t height = 30;
    QString bitmap;
    QString downBitmap;
    QString overBitmap;
    bool shaped = false;
    bool visible = true;
    QString clickScript;
    QString doubleClickScript;
    QString mouseDownScript;
    QString mouseUpScript;
    QString mouseOverScript;
};

struct InputBoxRecord {
    QString name;
    int32_t top = 0;
    int32_t left = 0;
    int32_t width = 200;
    int32_t height = 20;
    QString text;
    bool visible = true;
    QString changedScript;
};

struct BrowserRecord {
    QString name;
    QString type;
    QString mask;
    QString location;
    QString targetUrl;
    bool shaped = false;
    bool jsErrors = false;
    int32_t top = 0;
    int32_t left = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool visible = true;
    QString beforeNavigateScript;
    QString afterNavigateScript;
};

struct FormRecord {
    QString name;
};
