#pragma once

#include <QString>
#include <vector>

enum class MessageIcon { None, Critical, Exclamation, Information };

// Modal message boxes with one OK button. The host shows them through this
// interface so that tests and zeltool record them instead of blocking.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Returns when the user has closed the box.
    virtual void showMessage(const QString& title, const QString& text, MessageIcon icon) = 0;
};

// A real modal QMessageBox.
class DialogMessageBoxService : public MessageBoxService {
public:
    void showMessage(const QString& title, const QString& text, MessageIcon icon) override;
};

// Where no window can show (no display), a message goes to standard error
// as "title: text".
class StandardErrorMessageBoxService : public MessageBoxService {
public:
    void showMessage(const QString& title, const QString& text, MessageIcon icon) override;
};

// Keeps every message in order and answers OK at once.
class RecordingMessageBoxService : public MessageBoxService {
public:
    struct Message {
        QString title;
        QString text;
        MessageIcon icon;
    };
    void showMessage(const QString& title, const QString& text, MessageIcon icon) override
    {
        m_messages.push_back({ title, text, icon });
    }
    const std::vector<Message>& messages() const { return m_messages; }

private:
    std::vector<Message> m_messages;
};

const char* MessageIconName(MessageIcon icon); // "none", "critical", ...
