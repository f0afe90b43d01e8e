#pragma once

#include <QString>
#include <stdexcept>

// An error raised while a script line is carried out (a picture that cannot
// be decoded, an overflowing conversion, a colour out of range). The
// interpreter abandons the line, keeps the message in the host's diagnostics
// and goes on with the next line.
class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};
