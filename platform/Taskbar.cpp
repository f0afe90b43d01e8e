#include "platform/Taskbar.h"

#include "platform/Form.h"

bool HasTaskbarButton(const Form& form) { return form.hasAppWindowStyle(); }

void SetTaskbarButton(Form& form, bool show)
{
    if (HasTaskbarButton(form) == show)
        return;
    // Showing an unloaded window would load it again: a closed Moxlet must
    // not come back, so only its style changes.
    if (!form.isLoaded()) {
        form.setAppWindowStyle(show);
        return;
    }
    // The taskbar notices the style only when the window is shown anew.
    form.hide();
    form.setAppWindowStyle(show);
    form.show();
}

void SetTopmost(Form& form, bool on) { form.setTopmost(on); }
