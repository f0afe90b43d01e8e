#pragma once

// The system counts as current: alpha backgrounds and the other features that
// need a version-5 system are available.
inline bool IsOsVersion5OrLater() { return true; }
