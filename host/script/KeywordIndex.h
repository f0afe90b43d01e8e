#pragma once

#include "host/script/GlobalFuncs.h"
#include <QStringView>
#include <array>
#include <cstddef>

// The entries of a keyword table ordered by the length of their keyword, so
// that a word is compared only with the keywords of its own length. Made at
// compile time from the table, whose entries have a QLatin1String keyword.
template <typename Entry, size_t N> class KeywordIndex {
public:
    static constexpr qsizetype Longest = 24;

    constexpr explicit KeywordIndex(const Entry (&entries)[N])
    {
        size_t next = 0;
        for (qsizetype length = 0; length <= Longest; ++length) {
            m_start[static_cast<size_t>(length)] = next;
            for (const Entry& entry : entries) {
                if (entry.keyword.size() == length)
                    m_order[next++] = &entry;
            }
        }
        m_start[Longest + 1] = next;
    }

    // No keyword of the table is too long to be indexed.
    constexpr bool holdsAll() const { return m_start[Longest + 1] == N; }

    // The entry whose keyword word is, nullptr when none.
    const Entry* find(QStringView word) const
    {
        if (word.size() > Longest)
            return nullptr;
        const auto length = static_cast<size_t>(word.size());
        for (size_t i = m_start[length]; i < m_start[length + 1]; ++i) {
            if (IsKeyword(word, m_order[i]->keyword))
                return m_order[i];
        }
        return nullptr;
    }

private:
    std::array<const Entry*, N> m_order {};
    std::array<size_t, Longest + 2> m_start {};
};
