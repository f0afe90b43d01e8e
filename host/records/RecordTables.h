#pragma once

#include "host/records/Records.h"
#include <cstdint>
#include <deque>

// A record table grows without moving the records it holds: a script of many
// objects never copies the records made so far, and a record stays where it
// is while an event script that holds it runs.
template <typename T> using RecordTable = std::deque<T>;

// The per-kind record tables, numbered from 1: element 0 is never used. The
// interpreter fills them, the property reads of scripts read them.
struct RecordTables {
    RecordTable<ButtonRecord> buttons { ButtonRecord {} };
    RecordTable<InputBoxRecord> inputBoxes { InputBoxRecord {} };
    RecordTable<BrowserRecord> browsers { BrowserRecord {} };
    RecordTable<FormRecord> forms { FormRecord {} };

    int32_t buttonCount() const { return CountOf(buttons); }
    int32_t inputBoxCount() const { return CountOf(inputBoxes); }
    int32_t browserCount() const { return CountOf(browsers); }
    int32_t formCount() const { return CountOf(forms); }

protected:
    template <typename Table> static int32_t CountOf(const Table& table) { return static_cast<int32_t>(table.size()) - 1; }
};
