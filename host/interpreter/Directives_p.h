/*
 * Declares handlers that share the signature of StatementHandler, so one table or dispatcher can
 * call them alike. Each gets the statement already trimmed and without its comment, works on the
 * shared Host and on the state of the running parseContent call, and abandons its statement by
 * throwing a ScriptError.
 */
#pragma once

#include "host/interpreter/ParseState_p.h"

// The window directives. Each computes everything it needs before it changes
// anything, so a failing operand leaves the windows and settings as they were.
void AlwaysOnTopDirective(Host& host, ParseState& state, const QString& line);
void RestrictMoveDirective(Host& host, ParseState& state, const QString& line);
void ShowInTaskbarDirective(Host& host, ParseState& state, const QString& line);
void ClipObjectsDirective(Host& host, ParseState& state, const QString& line);
void LoadingImageDirective(Host& host, ParseState& state, const QString& line);
void CacheLevelDirective(Host& host, ParseState& state, const QString& line);
void TitleDirective(Host& host, ParseState& state, const QString& line);
// Consumes lines after its own, so state.lineNumber moves; a caller must go on from that number,
// or the consumed lines would be carried out again as statements.
void PreloadDirective(Host& host, ParseState& state, const QString& line);
void SetMaskColorDirective(Host& host, ParseState& state, const QString& line);

void SetGlobalCursorDirective(Host& host, ParseState& state, const QString& line);
void SetFormCursorDirective(Host& host, ParseState& state, const QString& line);
void SetButtonCursorDirective(Host& host, ParseState& state, const QString& line);
void SetTextButtonCursorDirective(Host& host, ParseState& state, const QString& line);
void SetGraphButtonCursorDirective(Host& host, ParseState& state, const QString& line);
void SetInputBoxCursorDirective(Host& host, ParseState& state, const QString& line);
