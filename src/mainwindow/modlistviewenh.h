#pragma once

class EntryListView;

namespace modListViewEnh {

// Sorts the list by the column whose header has the given 1-based position, flipping the one
// direction of the whole list. True when it completed (also on an empty list); false when a step
// failed, which is shown in a message box when showErrors is set.
bool EnhListView_SortColumns(EntryListView &list, int column, const bool &showErrors);

} // namespace modListViewEnh
