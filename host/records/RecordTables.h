#pragma once

#include "host/records/Records.h"
#include <cstdint>
#include <vector>

// The per-kind record tables, numbered from 1: element 0 is never used. The
// interpreter fills them, the property reads of scripts read them.
struct RecordTables {
    std::vector<ButtonRecord> buttons { ButtonRecord {} };
    std::vector<InputBoxRecord> inputBoxes { InputBoxRecord {} };
    std::vector<BrowserRecord> browsers { BrowserRecord {} };
    std::vector<FormRecord> forms { FormRecord {} };

    int32_t buttonCount() const { return CountOf(buttons); }
    int32_t inputBoxCount() const { return CountOf(inputBoxes); }
    int32_t browserCount() const { return CountOf(browsers); }
    int32_t formCount() const { return CountOf(forms); }

protected:
    template <typename T> static int32_t CountOf(const std::vector<T>& table) { return static_cast<int32_t>(table.size()) - 1; }
};
