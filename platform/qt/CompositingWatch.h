#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <functional>

// Whether a compositing manager runs on the X display: the selection
// "_NET_WM_CM_S<screen>" has an owner. XFixes tells when the owner changes.
// On other platforms (offscreen) no compositing manager counts as running.
class CompositingWatch : public QAbstractNativeEventFilter {
public:
    explicit CompositingWatch(std::function<void(bool composited)> changed);
    ~CompositingWatch() override;
    CompositingWatch(const CompositingWatch&) = delete;
    CompositingWatch& operator=(const CompositingWatch&) = delete;

    bool composited() const { return m_composited; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool queryOwner() const;

    std::function<void(bool)> m_changed;
    void* m_display = nullptr;
    unsigned long m_selection = 0;
    int m_xfixesEventBase = -1;
    bool m_composited = false;
};
