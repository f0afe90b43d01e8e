#include "host/Host.h"

#include "host/script/Functions.h"
#include "host/script/ObjectProperties.h"

Host::Host(Platform& platform_)
    : platform(platform_)
    , frmStartUp(CreateForm(FormKind::StartUp, platform_.screen))
    , frmMain(CreateForm(FormKind::Main, platform_.screen))
    , frmLoading(CreateForm(FormKind::Loading, platform_.screen))
{
    clipChildren1.attach(frmMain.get());
    for (Form* form : { frmStartUp.get(), frmMain.get(), frmLoading.get() })
        form->setDiagnosticHandler([this](const QString& where, const QString& message) { AddDiagnostic(where, message); });
}

Host::~Host() = default;

Value Host::GetVariable(const QString& qualifiedName) { return store.GetVariable(qualifiedName); }

// The :: reaches the free function, which the member of the same name hides.
Value Host::EvaluateCall(const QString& text) { return ::EvaluateCall(*this, text); }

Value Host::ReadObjectProperty(const QString& text) { return ::ReadObjectProperty(objects, *this, text, 1); }
