#include "platform/browser/ZelScheme.h"

#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace {

const QByteArray ZelSchemeName = QByteArrayLiteral("zel");

class ZelSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

} // namespace

void RegisterZelScheme()
{
    QWebEngineUrlScheme scheme(ZelSchemeName);
    // Path syntax keeps the statements after "zel:" as they were written
    // (no host part, no lower-casing). Not a local scheme, so that pages
    // served over HTTP may link to it as well as local pages.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::LocalAccessAllowed | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void InstallZelSchemeHandler(QWebEngineProfile& profile)
{
    if (!profile.urlSchemeHandler(ZelSchemeName))
        profile.installUrlSchemeHandler(ZelSchemeName, new ZelSchemeHandler(&profile));
}
