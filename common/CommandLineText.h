#pragma once

#include <QString>

// A program's words joined by single blanks, taken from argv before Qt sees
// it: Qt would otherwise remove words it knows (-style, -reverse, ...) that
// the program must see as given. An empty word gives two adjacent blanks.
QString CommandLineText(int argc, char** argv);
