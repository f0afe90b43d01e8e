#include "platform/Taskbar.h"

#include "platform/Form.h"

bool HasTaskbarButton(const Form& form) { return form.hasAppWindowStyle(); }

// A window manager re-iconifies a window that is hidden and shown again, so
// the button changes on the window as it stands.
void SetTaskbarButton(Form& form, bool show)
{
    if (HasTaskbarButton(form) == show)
        return;
    form.setAppWindowStyle(show);
}

void SetTopmost(Form& form, bool on) { form.setTopmost(on); }
