#pragma once

#include "host/records/LineOrigins.h"
#include <QSharedData>
#include <QString>
#include <cstdint>

// The records an OBJECT block fills, one table per block kind, numbered from
// 1. Positions and sizes are pixels within frmMain's client area. Fields
// carry their creation values.

// The empty text an absent script or picture reads as.
inline const QString& NoRecordText()
{
    static const QString none;
    return none;
}

// An event script as its block stored it, with where each of its lines came
// from. Most events of most objects have no script, so the text and its
// origins live behind one pointer, shared by the copies each run takes: a
// record's absent scripts cost a pointer each.
class EventScript {
public:
    EventScript() = default;
    EventScript(QString text, LineOrigins origins)
        : m_body(new Body(std::move(text), std::move(origins)))
    {
    }

    const QString& text() const { return m_body ? m_body->text : NoRecordText(); }
    const LineOrigins& origins() const { return m_body ? m_body->origins : NoOrigins(); }
    bool isEmpty() const { return text().isEmpty(); }

private:
    struct Body : QSharedData {
        Body(QString scriptText, LineOrigins scriptOrigins)
            : text(std::move(scriptText))
            , origins(std::move(scriptOrigins))
        {
        }
        const QString text;
        const LineOrigins origins;
    };
    static const LineOrigins& NoOrigins()
    {
        static const LineOrigins none;
        return none;
    }

    QExplicitlySharedDataPointer<const Body> m_body;
};

// A text most records leave empty, such as a button's down and over
// pictures: an empty one costs a pointer instead of a whole string. It reads
// as the string it holds.
class SeldomText {
public:
    SeldomText() = default;
    SeldomText& operator=(const QString& text)
    {
        m_body = text.isEmpty() ? nullptr : new Body(text);
        return *this;
    }

    const QString& text() const { return m_body ? m_body->text : NoRecordText(); }
    operator const QString&() const { return text(); }
    bool isEmpty() const { return m_body == nullptr; }

private:
    struct Body : QSharedData {
        explicit Body(const QString& heldText)
            : text(heldText)
        {
        }
        const QString text;
    };

    QExplicitlySharedDataPointer<const Body> m_body;
};

struct ButtonRecord {
    QString name;
    QString type = QStringLiteral("TEXT");
    QString caption;
    int32_t top = 0;
    int32_t left = 0;
    int32_t width = 100;
    int32_t height = 30;
    SeldomText bitmap;
    SeldomText downBitmap;
    SeldomText overBitmap;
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
