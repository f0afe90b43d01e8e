#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QPoint>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class ChildProcess;
class Host;

// What a host that a reload started was given by its starter: the place of
// the window it replaces and the descriptor on which it says that its own
// window shows. Taking it clears it from the environment, so that no host
// this one starts takes it for its own.
struct ReloadRequest {
    std::optional<QPoint> position;
    int reportFd = -1;
};
ReloadRequest TakeReloadRequest();

// Tells the starter once frmMain (with frmStartUp, for the alpha pair) is
// mapped and shown, then calls shown.
void ReportWhenShown(Host& host, int reportFd, std::function<void()> shown);

// The author's -reload: watches the local files the Moxlet was read from.
// When one changes, a new host starts with the same words at the window's
// present place; as soon as its window shows this host ends, and when it
// cannot start (it ends first, or shows nothing within 5 s) this host stays
// and says why on stderr.
class ReloadWatch : public QObject {
public:
    ReloadWatch(Host& host, QStringList words);
    ~ReloadWatch() override;

private:
    void watch(const QString& file);
    void fileChanged(const QString& file);
    void folderChanged(const QString& folder);
    void startSuccessor();
    void readSuccessorReport();
    void successorFailed(const QString& reason);
    void dropSuccessor();

    Host& m_host;
    QStringList m_words;
    QFileSystemWatcher m_watcher;
    // Editors write a file in several steps: the new host starts once they
    // are done.
    QTimer m_settle;
    QTimer m_deadline;
    std::unique_ptr<ChildProcess> m_successor;
    int m_reportFd = -1;
    std::unique_ptr<QSocketNotifier> m_reportNotifier;
    QByteArray m_report;
};
