// The boards' trees, as each board's sources and documentation place them.
#include "menufile/BoardPlaces.h"

#include <array>

#include "console/FileNameCase.h"

namespace lf {

namespace {

// Synchronet: text/menu/, where the menu shell's menu() looks, an exact width
// as NAME.<cols>col.ext and a least width as NAME.c<cols>.ext (prntfile.cpp),
// its command shell under exec/.  WWIV 5.7: menus/SET/, the plain menu as
// .b&w, the definition beside the screens.  ENiGMA½: the art under the
// theme's folder, the menus under config/menus/.  PCBoard, as its MNU file
// format's example places them: display files in MNUS/DISP/, the graphics
// version with a G after the name, the MNU file in MNUS/.  Icy Board, as the
// tree its setup makes and its importer fills: display files under art/ by
// their base name, the graphics version with the g its display-file lookup
// adds (find_more_specific_file, in lower case as on a case-sensitive disk),
// the menu in main/menus/ where its importer puts a PCBoard MNU.
// clang-format off
constexpr BoardPlace Places[] = {
  // board             output        width  path                               the art the definition names
  { Board::Synchronet, "ascii",      80,    "text/menu/{name}.asc",            ArtName::None        },
  { Board::Synchronet, "ansi",       80,    "text/menu/{name}.ans",            ArtName::BaseName    },
  { Board::Synchronet, "native",     80,    "text/menu/{name}.msg",            ArtName::None        },
  { Board::Synchronet, "ansi",       40,    "text/menu/{name}.40col.ans",      ArtName::None        },
  { Board::Synchronet, "ansi",       132,   "text/menu/{name}.c132.ans",       ArtName::None        },
  { Board::Synchronet, "definition", 0,     "exec/{definition}",               ArtName::None        },
  { Board::Wwiv,       "ansi",       80,    "menus/{set}/{name}.ans",          ArtName::OwnName     },
  { Board::Wwiv,       "plain",      80,    "menus/{set}/{name}.b&w",          ArtName::None        },
  { Board::Wwiv,       "native",     80,    "menus/{set}/{name}.msg",          ArtName::None        },
  { Board::Wwiv,       "ansi",       132,   "menus/{set}/{name}.132.ans",      ArtName::None        },
  { Board::Wwiv,       "definition", 0,     "menus/{set}/{definition}",        ArtName::None        },
  { Board::Enigma,     "ansi",       80,    "art/themes/{set}/{name}.ANS",     ArtName::OwnName     },
  { Board::Enigma,     "ascii",      80,    "art/themes/{set}/{name}.ASC",     ArtName::None        },
  { Board::Enigma,     "utf8",       80,    "art/themes/{set}/{name}.UTF8ANS", ArtName::None        },
  { Board::Enigma,     "definition", 0,     "config/menus/{definition}",       ArtName::None        },
  { Board::Pcboard,    "ascii",      80,    "MNUS/DISP/{NAME}",                ArtName::PathFromTop },
  { Board::Pcboard,    "ansi",       80,    "MNUS/DISP/{NAME}G",               ArtName::None        },
  { Board::Pcboard,    "definition", 0,     "MNUS/{definition}",               ArtName::None        },
  { Board::Icyboard,   "ascii",      80,    "art/{name}",                      ArtName::PathFromTop },
  { Board::Icyboard,   "ansi",       80,    "art/{name}g",                     ArtName::None        },
  { Board::Icyboard,   "definition", 0,     "main/menus/{definition}",         ArtName::None        },
};

struct BoardSet {
  Board board;
  std::string_view set;
};
constexpr BoardSet Sets[] = {
  { Board::Wwiv,   "wwiv"                 },
  { Board::Enigma, "luciano_blocktronics" },
};
// clang-format on

void Replace(std::string& text, std::string_view field, std::string_view value) {
  for (std::size_t at; (at = text.find(field)) != std::string::npos;) text.replace(at, field.size(), value);
}

}  // namespace

std::vector<BoardPlace> BoardPlacesOf(Board board) {
  std::vector<BoardPlace> places;
  for (const BoardPlace& place : Places)
    if (place.board == board) places.push_back(place);
  return places;
}

std::string_view DefaultBoardSet(Board board) {
  for (const BoardSet& row : Sets)
    if (row.board == board) return row.set;
  return "";
}

std::string ArtNameOf(ArtName art, const std::string& path) {
  if (art == ArtName::PathFromTop) return path;
  std::string name = path.substr(path.rfind('/') + 1);
  if (const std::size_t dot = name.rfind('.'); art == ArtName::BaseName && dot != std::string::npos && dot > 0)
    name.resize(dot);
  return name;
}

std::string PlacePath(const BoardPlace& place, std::string_view name, std::string_view set,
                      std::string_view definition) {
  std::string path(place.path);
  Replace(path, "{name}", name);
  Replace(path, "{NAME}", Capitals(name));
  Replace(path, "{set}", set);
  Replace(path, "{definition}", definition);
  return path;
}

}  // namespace lf
