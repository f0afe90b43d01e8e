#pragma once

#include "host/records/LineOrigins.h"
#include <QString>
#include <cstdint>
#include <memory>

// The records an OBJECT block fills, one table per block kind, numbered from
// 1. Positions and sizes are pixels within frmMain's client area. Fields
// carry their creation values.

// An event script as its block stored it, with where each of its lines came
// from. Most events of most objects have no script, so the text and its
// origins live behind one pointer, shared by the copies each run takes: a
// record's absent scripts cost a pointer each.
class EventScript {
public:
    EventScript() = default;
    EventScript(QString text, LineOrigins origins)
        : m_body(std::make_shared<const Body>(Body { std::move(text), std::move(origins) }))
    {
    }

    const QString& text() const { return m_body ? m_body->text : NoText(); }
    const LineOrigins& origins() const { return m_body ? m_body->origins : NoOrigins(); }
    bool isEmpty() const { return text().isEmpty(); }

private:
    struct Body {
        QString text;
        LineOrigins origins;
    };
    static const QString& NoText()
    {
        static const QString none;
        return none;
    }
    static const LineOrigins& NoOrigins()
    {
        static const LineOrigins none;
        return none;
    }

    std::shared_ptr<const Body> m_body;
};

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
    EventScript clickScript;
    EventScript doubleClickScript;
    EventScript mouseDownScript;
    EventScript mouseUpScript;
    EventScript mouseOverScript;
};

struct InputBoxRecord {
    QString name;
    int32_t top = 0;
    int32_t left = 0;
    int32_t width = 200;
    int32_t height = 20;
    QString text;
    bool visible = true;
    EventScript changedScript;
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
    EventScript beforeNavigateScript;
    EventScript afterNavigateScript;
};

struct FormRecord {
    QString name;
};
