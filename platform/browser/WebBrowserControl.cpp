#include "platform/browser/WebBrowserControl_p.h"

#include "platform/WindowLimits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

const QString ZelScheme = QStringLiteral("zel");

// The address as the host reads it. A "zel:" address carries statements,
// which must arrive exactly as the page wrote them (the engine escapes
// blanks and quotes); every other address in its readable form.
QString AddressText(const QUrl& url)
{
    if (url.scheme() == ZelScheme)
        return QUrl::fromPercentEncoding(url.toEncoded());
    return url.toString();
}

// A path from "/" is a local file; an empty address shows a blank page.
QUrl UrlFromAddress(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return QUrl(QStringLiteral("about:blank"));
    if (trimmed.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(trimmed);
    return QUrl::fromUserInput(trimmed);
}

// Uncaught exceptions and syntax errors; other error-level messages (a
// missing picture, a page's own console.error) are no script errors.
bool IsScriptError(QWebEnginePage::JavaScriptConsoleMessageLevel level, const QString& message)
{
    return level == QWebEnginePage::ErrorMessageLevel && message.startsWith(QLatin1String("Uncaught"));
}

QString ScriptErrorText(const QString& message, int lineNumber, const QString& sourceId)
{
    return QStringLiteral("%1\n\nLine: %2\nURL: %3").arg(message).arg(lineNumber).arg(sourceId);
}

// The text as a script's string literal.
QString ScriptString(const QString& text)
{
    const QString array = QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact));
    return array.mid(1, array.size() - 2);
}

// The frames of the page that could send a "zel:" link the main frame's own
// frames cannot vouch for: every frame, at any depth, not of the main
// frame's origin, of an opaque origin (sandboxed, data:, the main frame's
// own opaque origin), or of no URL of its own (srcdoc, about:), as a list of
// origins ("null" for opaque ones). A frame's origin cannot be told from the
// navigation itself, so the whole page is looked at. It runs in a world of
// its own, which the page's scripts cannot reach or change.
const QString UntrustedFramesScript = QStringLiteral(R"((function () {
  const origin = window.origin;
  const untrusted = [];
  // What the parent's element says of a frame the main frame cannot look into.
  function described(element) {
    if (!element)
      return 'an unknown origin';
    if (element.hasAttribute('sandbox'))
      return 'null';
    if (element.hasAttribute('srcdoc'))
      return 'about:srcdoc';
    try {
      const url = new URL(element.getAttribute('src') || element.getAttribute('data') || 'about:blank', element.baseURI);
      return url.protocol === 'about:' ? url.href : url.origin;
    } catch (error) {
      return 'an unknown origin';
    }
  }
  function originOf(child, document, element) {
    if (!document)
      return described(element);
    return /^about:/i.test(document.URL) ? document.URL : child.origin;
  }
  function elementOf(parent, child) {
    for (const element of parent.document.querySelectorAll('iframe, frame, object, embed')) {
      if (element.contentWindow === child)
        return element;
    }
    return null;
  }
  function visit(parent) {
    for (let i = 0; i < parent.frames.length; ++i) {
      const child = parent.frames[i];
      let document = null;
      try {
        document = child.document;
      } catch (error) {
      }
      const element = elementOf(parent, child);
      const trusted = document && origin !== 'null' && child.origin === origin
          && !/^(about|data):/i.test(document.URL) && !(element && element.hasAttribute('sandbox'));
      if (trusted)
        visit(child);
      else
        untrusted.push(originOf(child, document, element));
    }
  }
  visit(window);
  return untrusted;
})())");

} // namespace

ZelWebPage::ZelWebPage(QWebEngineProfile& profile, QObject* parent, WebBrowserControl& control)
    : QWebEnginePage(&profile, parent)
    , m_control(control)
{
}

bool ZelWebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    return m_control.decideNavigation(url, isMainFrame);
}

void ZelWebPage::javaScriptConsoleMessage(
    JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber, const QString& sourceId)
{
    if (IsScriptError(level, message))
        m_control.reportScriptError(message, lineNumber, sourceId);
}

WebBrowserControl::WebBrowserControl(QWebEngineProfile& profile, QWidget* parent, int index)
    : m_view(new QWebEngineView(parent))
    , m_index(index)
{
    m_page = new ZelWebPage(profile, m_view, *this);
    m_view->setPage(m_page);
    m_view->hide();
    QObject::connect(
        m_page, &QWebEnginePage::loadingChanged, m_view, [this](const QWebEngineLoadingInfo& info) { onLoadingChanged(info); });
}

WebBrowserControl::~WebBrowserControl() { delete m_view; }

int WebBrowserControl::left() const { return m_view->x(); }
int WebBrowserControl::top() const { return m_view->y(); }
int WebBrowserControl::width() const { return m_view->width(); }
int WebBrowserControl::height() const { return m_view->height(); }
void WebBrowserControl::setLeft(int pixels) { m_view->move(ClampedPosition(pixels), m_view->y()); }
void WebBrowserControl::setTop(int pixels) { m_view->move(m_view->x(), ClampedPosition(pixels)); }
void WebBrowserControl::setWidth(int pixels) { m_view->resize(ClampedExtent(pixels, MaxBrowserExtent), m_view->height()); }
void WebBrowserControl::setHeight(int pixels) { m_view->resize(m_view->width(), ClampedExtent(pixels, MaxBrowserExtent)); }

bool WebBrowserControl::isVisible() const { return !m_view->isHidden(); }
void WebBrowserControl::setVisible(bool visible) { m_view->setVisible(visible); }

void WebBrowserControl::setMask(const std::optional<QRegion>& region)
{
    m_mask = region;
    if (region)
        m_view->setMask(*region);
    else
        m_view->clearMask();
}

void WebBrowserControl::Navigate(const QString& address)
{
    const QUrl url = UrlFromAddress(address);
    if (!url.isValid()) {
        qWarning("The browser cannot navigate to \"%s\": %s", qUtf8Printable(address), qUtf8Printable(url.errorString()));
        return;
    }
    whenEngineFree([this, url] { m_page->load(url); });
}

void WebBrowserControl::GoBack()
{
    if (!m_page->history()->canGoBack())
        throw BrowserError("There is no earlier page in the browser's history.");
    whenEngineFree([this] { m_page->triggerAction(QWebEnginePage::Back); });
}

void WebBrowserControl::GoForward()
{
    if (!m_page->history()->canGoForward())
        throw BrowserError("There is no later page in the browser's history.");
    whenEngineFree([this] { m_page->triggerAction(QWebEnginePage::Forward); });
}

void WebBrowserControl::Refresh()
{
    whenEngineFree([this] { m_page->triggerAction(QWebEnginePage::Reload); });
}

void WebBrowserControl::Stop()
{
    whenEngineFree([this] { m_page->triggerAction(QWebEnginePage::Stop); });
}

QString WebBrowserControl::LocationURL() const { return AddressText(m_page->url()); }

// A link made in the page and clicked there: the engine announces the
// navigation as a clicked link of the main frame, with the address as the
// page wrote it.
void WebBrowserControl::FollowLink(const QString& url)
{
    const QString script = QStringLiteral("(function () {"
                                          " const link = document.createElement('a');"
                                          " link.href = %1;"
                                          " (document.body || document.documentElement).appendChild(link);"
                                          " link.click();"
                                          " link.remove();"
                                          "})();")
                               .arg(ScriptString(url));
    whenEngineFree([this, script] { m_page->runJavaScript(script); });
}

bool WebBrowserControl::decideNavigation(const QUrl& url, bool isMainFrame)
{
    // A frame's "zel:" address carries statements too, but only the page
    // can tell whether it may run them; it never loads. Other frame
    // navigations belong to the page.
    if (!isMainFrame && url.scheme() == ZelScheme) {
        decideFrameLink(AddressText(url));
        return false;
    }
    if (!isMainFrame || !m_events.beforeNavigate)
        return true;
    const QScopedValueRollback deciding(m_deciding, true);
    bool cancel = false;
    m_events.beforeNavigate(AddressText(url), cancel);
    return !cancel;
}

void WebBrowserControl::decideFrameLink(const QString& address)
{
    const QPointer<QWebEngineView> view = m_view;
    m_page->runJavaScript(
        UntrustedFramesScript, QWebEngineScript::ApplicationWorld, [this, view, address](const QVariant& result) {
            if (!view)
                return;
            QStringList untrusted = result.toStringList();
            if (!result.isValid())
                untrusted.append(QStringLiteral("an unknown origin"));
            if (untrusted.isEmpty())
                raiseBeforeNavigate(address);
            else if (m_events.frameLinkRefused)
                m_events.frameLinkRefused(address, untrusted.join(QStringLiteral(", ")));
        });
}

// The navigation has been cancelled already: the statements run, and a
// cancel asks for nothing more.
void WebBrowserControl::raiseBeforeNavigate(const QString& address)
{
    if (!m_events.beforeNavigate)
        return;
    bool cancel = false;
    m_events.beforeNavigate(address, cancel);
}

void WebBrowserControl::reportScriptError(const QString& message, int lineNumber, const QString& sourceId)
{
    if (m_silent || !m_events.scriptError)
        return;
    // The host shows the error in a modal box; its event loop must not run
    // inside the engine's call.
    const QString text = ScriptErrorText(message, lineNumber, sourceId);
    QTimer::singleShot(0, m_view, [this, text] {
        if (!m_silent && m_events.scriptError)
            m_events.scriptError(text);
    });
}

void WebBrowserControl::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    // A failed load completes too: the engine then shows its error page at
    // that address. A stopped or cancelled navigation does not.
    const auto status = info.status();
    if (status != QWebEngineLoadingInfo::LoadSucceededStatus && status != QWebEngineLoadingInfo::LoadFailedStatus)
        return;
    if (m_events.navigateComplete)
        m_events.navigateComplete();
}

void WebBrowserControl::whenEngineFree(std::function<void()> action)
{
    if (m_deciding)
        QTimer::singleShot(0, m_view, std::move(action));
    else
        action();
}
