/*
 * Sends the input through a file and the picture table, then shapes a form and a button from the
 * decoded picture.
 */
#include "tests/fuzz/FuzzHost.h"
#include "tests/fuzz/FuzzTargets.h"

#include "host/fetch/Pictures.h"
#include "host/script/ScriptError.h"
#include "host/window/Regions.h"
#include "platform/Controls.h"
#include "platform/Form.h"

void FuzzPicture(const uint8_t* data, size_t size)
{
    FuzzHost fuzz;
    fuzz.write("p.bin", QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    QImage picture;
    try {
        picture = GetPicture(fuzz.host(), "p.bin");
    } catch (const ScriptError&) {
        // A ScriptError is an accepted outcome; another exception would leave the target and end
        // the run.
        return;
    }
    ShapeFormFromPicture(fuzz.host(), *fuzz.host().frmMain, picture);
    if (Control* button = fuzz.host().frmMain->createControl(ControlKind::ShpButton, 1)) {
        button->setPicture("p.bin", picture);
        ShapeButtonFromPicture(*button, picture);
    }
}
