// The case a typed name's letters reach the disk in.  The menu files go in
// capitals, as the program always wrote them; boards that look display files
// up by their exact lower-case names on a case-sensitive file system take
// them in lower case.
#pragma once

#include <string>
#include <string_view>

namespace lf {

// AsGiven: every byte as the name holds it, for the names a board's own
// layout fixes letter by letter (main.mnu.json, NAME.40col.ans).
enum class NameCase { Capitals, LowerCase, AsGiven };

// `text` with the letters a-z as A-Z; every other byte as it is.
std::string Capitals(std::string_view text);

// `path` with the letters A-Z of the file's own name (what follows the last
// slash) in lower case; the directory part and every other byte as typed.
std::string LowerCaseOwnName(std::string_view path);

}  // namespace lf
