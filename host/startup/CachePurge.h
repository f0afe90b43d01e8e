#pragma once

#include <QDate>
#include <QString>

// Deletes every plain, non-hidden file of the cache folder whose last-write
// date (local time) lies more than five calendar days from today, in either
// direction. Folders and what they hold are left alone.
void PurgeCache(const QString& cacheFolder, const QDate& today);
