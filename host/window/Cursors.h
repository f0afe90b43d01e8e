#pragma once

#include "host/window/CursorFiles.h"
#include <QCursor>
#include <QString>
#include <QTimer>
#include <array>
#include <memory>
#include <optional>

class Host;

// ORDER: CursorClass of platform/Form.h.
enum class CursorTarget { Form, TextButtons, GraphButtons, InputBoxes };

// The cursor the module last installed for a target.
struct CustomCursor {
    // The cursor text as the script wrote it: a system identifier or a
    // cursor file's location.
    QString cursorText;
    std::vector<CursorFrame> frames;
    bool fromFile = false;
    size_t shownFrame = 0;
};

struct CursorTargetState {
    // The class cursor before the first change (nullopt inside: the class's
    // own cursor); taken once.
    std::optional<std::optional<QCursor>> saved;
    std::optional<CustomCursor> custom;
    // Steps an animated file cursor.
    std::unique_ptr<QTimer> animation;
};

struct CursorTargets {
    std::array<CursorTargetState, 4> targets;
    CursorTargetState& operator[](CursorTarget target) { return targets[static_cast<size_t>(target)]; }
    const CursorTargetState& operator[](CursorTarget target) const { return targets[static_cast<size_t>(target)]; }
};

// Each takes a cursor text: "" restores the saved cursor, a number
// names a system cursor, anything else is a cursor file's location. False
// when the cursor could not be loaded; the cursor then stays as it was.
bool SetGlobalCursor(Host& host, const QString& cursorText);
bool SetFormCursor(Host& host, const QString& cursorText);
bool SetButtonCursor(Host& host, const QString& cursorText);
bool SetTextButtonCursor(Host& host, const QString& cursorText);
bool SetGraphButtonCursor(Host& host, const QString& cursorText);
bool SetInputBoxCursor(Host& host, const QString& cursorText);

// What a target shows: "default", a system identifier as decimal text, or
// the cursor file's location as the script wrote it.
QString CursorDescription(const Host& host, CursorTarget target);

// The desktop's shape for a system cursor identifier; nullopt for a number
// that names none.
std::optional<Qt::CursorShape> SystemCursorShape(int32_t identifier);
