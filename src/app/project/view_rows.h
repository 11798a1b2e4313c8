#pragma once
// Which measurements the result table of the selected item lists, and with how many rows.

#include <vector>

#include "core/tree.h"

namespace kor::app {

enum class ResultView { Full = 0, Medium = 1, Low = 2 };

struct ViewRow {
    const kor::core::StructNode* measurement;
    int rows;
};

// The selected item itself when it is a measurement; otherwise the measurements among its
// children and, with subItems, also those below its other children, in tree order.
std::vector<ViewRow> measurementsForView(const kor::core::StructNode* selected, ResultView view, bool subItems);

}  // namespace kor::app
