#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QRegion>
#include <optional>

class Host;
class RecordingMessageBoxService;
class RecordingProcessStarter;

// What zeltool saw of the run, besides the host itself.
struct RunRecord {
    bool ended = false;
    const RecordingMessageBoxService& messages;
    const RecordingProcessStarter& processes;
};

// The host's state as zeltool prints it.
QJsonObject StateReport(const Host& host, const RunRecord& run);

// A region as {"x", "y", "width", "height", "area"}: its bounding box and its
// number of pixels; null when there is no region.
QJsonValue MaskJson(const std::optional<QRegion>& region);
