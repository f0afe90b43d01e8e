#pragma once

#include "platform/Controls.h"
#include <QPointer>
#include <QWebEnginePage>
#include <functional>

class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;
class WebBrowserControl;

// A browser's page: asks its control about every navigation and passes the
// page's script errors on.
class ZelWebPage : public QWebEnginePage {
public:
    ZelWebPage(QWebEngineProfile& profile, QObject* parent, WebBrowserControl& control);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(
        JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber, const QString& sourceId) override;

private:
    WebBrowserControl& m_control;
};

// The embedded browser: a QWebEngineView on the host's window.
class WebBrowserControl final : public BrowserControl {
public:
    WebBrowserControl(QWebEngineProfile& profile, QWidget* parent, int index);
    ~WebBrowserControl() override;
    WebBrowserControl(const WebBrowserControl&) = delete;
    WebBrowserControl& operator=(const WebBrowserControl&) = delete;

    ControlKind kind() const override { return ControlKind::Browser; }
    int index() const override { return m_index; }
    int tag() const override { return m_tag; }
    void setTag(int tag) override { m_tag = tag; }

    int left() const override;
    int top() const override;
    int width() const override;
    int height() const override;
    void setLeft(int pixels) override;
    void setTop(int pixels) override;
    void setWidth(int pixels) override;
    void setHeight(int pixels) override;

    bool isVisible() const override;
    void setVisible(bool visible) override;

    std::optional<QRegion> mask() const override { return m_mask; }
    void setMask(const std::optional<QRegion>& region) override;

    // A browser has no caption, text or picture, and raises no mouse events.
    QString caption() const override { return {}; }
    void setCaption(const QString&) override { }
    QString text() const override { return {}; }
    void setText(const QString&) override { }
    QString pictureLocation() const override { return {}; }
    QImage picture() const override { return {}; }
    void setPicture(const QString&, const QImage&) override { }
    void setEvents(SharedControlEvents) override { }

    void Navigate(const QString& address) override;
    void GoBack() override;
    void GoForward() override;
    void Refresh() override;
    void Stop() override;
    bool Silent() const override { return m_silent; }
    void setSilent(bool silent) override { m_silent = silent; }
    QString LocationURL() const override;
    void FollowLink(const QString& url) override;

    void setBrowserEvents(Events events) override { m_events = std::move(events); }

    // Called by the page: true lets the navigation go on.
    bool decideNavigation(const QUrl& url, bool isMainFrame);
    void reportScriptError(const QString& message, int lineNumber, const QString& sourceId);

private:
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    // A "zel:" navigation of a frame: it runs only when no frame of the page
    // could have sent it from another origin.
    void decideFrameLink(const QString& address);
    void raiseBeforeNavigate(const QString& address);
    // Runs the action at once, or after the engine has returned when it is
    // asked from inside a navigation decision: the engine must not start or
    // stop navigations while it waits for that decision.
    void whenEngineFree(std::function<void()> action);

    QPointer<QWebEngineView> m_view;
    ZelWebPage* m_page = nullptr;
    int m_index = 0;
    int m_tag = 0;
    bool m_silent = false;
    bool m_deciding = false;
    std::optional<QRegion> m_mask;
    Events m_events;
};
