#include "tools/zeltool/CheckLines.h"

#include "host/Host.h"

CheckLines::CheckLines(MessageBoxService& recorder)
    : m_recorder(recorder)
{
}

void CheckLines::watch(Host& host)
{
    m_host = &host;
    host.diagnosticKept = [this](const Diagnostic& diagnostic) {
        m_lines.append(DiagnosticLine({ diagnostic.file, diagnostic.number }, diagnostic.message));
    };
}

// The title tells the kind of message ("Read Error", "Parse Error").
void CheckLines::showMessage(const QString& title, const QString& text, MessageIcon icon)
{
    m_recorder.showMessage(title, text, icon);
    const LineOrigin origin = m_host ? m_host->CurrentOrigin(QString()) : LineOrigin();
    m_lines.append(DiagnosticLine(origin, title + QStringLiteral(": ") + text));
}
