/*
 * Puts a message into a modal dialog or prints it to standard error, and maps its icon to a Qt
 * icon or a lowercase word.
 */
#include "platform/MessageBox.h"

#include <QMessageBox>
#include <cstdio>

namespace {

QMessageBox::Icon DialogIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

}

void DialogMessageBoxService::showMessage(const QString& title, const QString& text, MessageIcon icon)
{
    QMessageBox box(DialogIcon(icon), title, text, QMessageBox::Ok);
    // Without this Qt guesses the format, and a text holding "<b>" could lose its tags instead of
    // showing them.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void StandardErrorMessageBoxService::showMessage(const QString& title, const QString& text, MessageIcon)
{
    // The temporary byte arrays live until the call ends, so both pointers stay valid.
    std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
}

const char* MessageIconName(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Critical:
        return "critical";
    case MessageIcon::Exclamation:
        return "exclamation";
    case MessageIcon::Information:
        return "information";
    case MessageIcon::None:
        break;
    }
    return "none";
}
