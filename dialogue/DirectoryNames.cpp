// The names of the outputs that name a directory: a save would write its
// file beside the directory (/tmp gives /TMP), never in it.
#include <filesystem>
#include <string>
#include <system_error>

#include "dialogue/CommandLine.h"

namespace lf {

std::string DirectoryNameRefusal(const OutputNames& names) {
  for (std::size_t row = 0; row < OutputCount; ++row) {
    const std::string& name = names[row];
    std::error_code error;
    if (name.empty() || !std::filesystem::is_directory(name, error)) continue;
    const MenuOutput& output = MenuOutputTable[row];
    const std::string in = name.back() == '/' ? name : name + "/";
    return std::string("--") + output.option + " '" + name + "': a directory; name a file in it, such as " + in +
           std::string(output.defaultName);
  }
  return "";
}

}  // namespace lf
