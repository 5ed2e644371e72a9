// Provisional: no board has a text definition yet.  The definitions
// themselves come with their own file; until then every board answers as one
// without a text definition, so that the description run builds.
#include "menufile/BoardDefinition.h"

namespace lf {

std::optional<std::string> BoardDefinitionText(Board, const DefinitionInput&) { return std::nullopt; }

std::string DefinitionFileName(Board, std::string_view) { return ""; }

std::string DefinitionRefusal(Board, const DefinitionItem&, std::string& field) {
  field.clear();
  return "";
}

}  // namespace lf
