#pragma once

#include <QImage>
#include <QString>

class Host;

// The picture of a location, decoded at most once per process through the
// picture table. A null image means no picture. A file that cannot be
// decoded, or a local picture file that does not exist, raises ScriptError on
// the first request; later requests for it give no picture at once.
QImage GetPicture(Host& host, const QString& location);
