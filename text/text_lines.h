// Which laid-out line of a text holds a character, from the first character
// index of each line (a text's `lineStarts`).
#pragma once

#include <vector>

// The index into `starts` of the last line starting at or before `index`
// (0 when there are no lines).
int LineHoldingIndex(const std::vector<int>& starts, int index);
