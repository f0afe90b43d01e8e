#include "common/FindFrom.h"

#include <QStringView>

namespace {

// The windows overlap by half their size, so a match up to 16,385
// characters long lies wholly inside at least one of them.
constexpr qsizetype WindowSize = 32768;
constexpr qsizetype WindowStep = 16384;

Qt::CaseSensitivity sensitivityOf(CompareMode mode)
{
    return mode == CompareMode::IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

} // namespace

int FindFrom(int start, const QString& text, const QString& search, CompareMode mode)
{
    const QStringView whole(text);
    const Qt::CaseSensitivity sensitivity = sensitivityOf(mode);
    // A start before the first character searches from the first character.
    for (qsizetype offset = qMax(start, 1); offset <= whole.size(); offset += WindowStep) {
        const QStringView window = whole.mid(offset - 1, qMin(WindowSize, whole.size() - offset + 1));
        const qsizetype found = window.indexOf(search, 0, sensitivity);
        if (found >= 0)
            return static_cast<int>(found + offset);
    }
    return 0;
}
