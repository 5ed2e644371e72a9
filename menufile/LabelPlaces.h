// Where each label of a menu stands on the screen a caller's terminal draws
// of its ANSI file, so that a board's lightbar highlight falls on the label.
#pragma once

#include <utility>
#include <vector>

#include "menufile/MenuOutputs.h"

namespace lf {

// The cell of the first character of labels 1 to `count` of `menu`, each as
// {row, column} counted from 0 from the top left of the drawn ANSI menu;
// {-1, -1} for a label the menu does not draw.
std::vector<std::pair<int, int>> LabelPlaces(const Menu& menu, int count);

}  // namespace lf
