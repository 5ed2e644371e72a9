// The two menu files: the plain box-drawn one on file number 1 and the ANSI
// colour one on file number 2.  Each opens, writes whole and closes its file;
// neither checks or catches anything.
#pragma once

#include <string_view>

#include "console/TextFile.h"
#include "menufile/MenuModel.h"

namespace lf {

void AsciiMenuWriter(TextFiles& files, int menuType, const LabelTable& labels, std::string_view fileName);
void AnsiMenuWriter(TextFiles& files, int menuType, const LabelTable& labels, std::string_view fileName);

}  // namespace lf
