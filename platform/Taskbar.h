#pragma once

class Form;

// The window has the application-window style, and with it a taskbar button.
bool HasTaskbarButton(const Form& form);

// Gives the window a taskbar button or removes it, without hiding it.
// Nothing at all happens when the window already has that state.
void SetTaskbarButton(Form& form, bool show);

// Puts the window into the topmost band or takes it out, without moving or
// resizing it.
void SetTopmost(Form& form, bool on);
