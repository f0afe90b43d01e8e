#pragma once

class QWebEngineProfile;

// "zel:" addresses carry script statements for the host. The scheme must be
// known to the engine, or links to it never reach the navigation check; it
// must be registered before the first engine object exists.
void RegisterZelScheme();

// A "zel:" request that the host let through has nothing to load: it fails
// at once, leaving the page as it was.
void InstallZelSchemeHandler(QWebEngineProfile& profile);
