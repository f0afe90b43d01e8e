#include "host/Host.h"

Host::Host(Platform& platform_)
    : platform(platform_)
    , frmStartUp(CreateForm(FormKind::StartUp, platform_.screen))
    , frmMain(CreateForm(FormKind::Main, platform_.screen))
    , frmLoading(CreateForm(FormKind::Loading, platform_.screen))
{
    clipChildren1.attach(frmMain.get());
}

Host::~Host() = default;

Value Host::GetVariable(const QString& qualifiedName) { return store.GetVariable(qualifiedName); }

Value Host::EvaluateCall(const QString&) { return {}; }

Value Host::ReadObjectProperty(const QString&) { return {}; }
