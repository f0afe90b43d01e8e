#pragma once

#include "platform/MessageBox.h"
#include <QStringList>

class Host;

// What "zeltool check" prints: every diagnostic and every message box, in
// the order they came, as "FILE:NUMBER: message". It stands between the
// host and the recorder of message boxes, so a box is named by the line
// that showed it.
class CheckLines : public MessageBoxService {
public:
    explicit CheckLines(MessageBoxService& recorder);

    // From now on the host's diagnostics are kept here too, and its line
    // being carried out names the boxes.
    void watch(Host& host);
    void showMessage(const QString& title, const QString& text, MessageIcon icon) override;
    const QStringList& lines() const { return m_lines; }

private:
    MessageBoxService& m_recorder;
    const Host* m_host = nullptr;
    QStringList m_lines;
};
