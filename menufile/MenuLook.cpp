// The look's tables read: the plan of a box, the options' parsers, the
// contrast of the colours.
#include "menufile/MenuLook.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "console/AnsiArt.h"
#include "menufile/Sauce.h"

namespace lf {

namespace {

int LineEndsOf(int labelRows, bool spaced) { return 7 + labelRows + (spaced ? labelRows : 1); }

// The pieces of `text` between commas.
std::vector<std::string_view> Pieces(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (std::size_t at = 0;;) {
    const std::size_t comma = text.find(',', at);
    pieces.push_back(text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
    if (comma == std::string_view::npos) return pieces;
    at = comma + 1;
  }
}

int ColourNamed(std::string_view name) {
  for (std::size_t c = 0; c < ColourNames.size(); ++c)
    if (ColourNames[c] == name) return static_cast<int>(c);
  return -1;
}

// "a, b and c".
template <typename Names>
std::string ListOf(const Names& names) {
  std::string list;
  for (std::size_t k = 0; k < std::size(names); ++k)
    list += (k == 0 ? "" : k + 1 == std::size(names) ? " and " : ", ") + std::string(names[k]);
  return list;
}

template <typename Row>
std::string NamesOf(const Row& rows) {
  std::string names;
  for (const auto& row : rows) names += (names.empty() ? "" : ", ") + std::string(row.name);
  return names;
}

// A colour channel of the VGA palette (0x00 to 0xFF) as light.
double Linear(std::uint32_t channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(int colour) {
  const std::uint32_t rgb = VgaColours[static_cast<std::size_t>(colour)];
  return 0.2126 * Linear(rgb >> 16 & 0xFF) + 0.7152 * Linear(rgb >> 8 & 0xFF) + 0.0722 * Linear(rgb & 0xFF);
}

}  // namespace

BoxPlan PlanOf(const MenuType& type, const BoxShape& shape) {
  const int rows = (type.maxCount + shape.columns - 1) / shape.columns;
  const bool spaced = type.spacedRows && LineEndsOf(rows, true) <= MostLineEnds;
  return BoxPlan{rows, spaced, LineEndsOf(rows, spaced)};
}

int MostSelectionsAt(const BoxShape& shape) {
  int most = 0;
  for (int type = 1; type <= MenuTypeCount; ++type)
    if (PlanOf(MenuTypeRow(type), shape).asciiLineEnds <= MostLineEnds) most = MenuTypeRow(type).maxCount;
  return most;
}

std::size_t HeadingRoomAt(const BoxShape& shape) {
  return std::min(HeadingWidth, static_cast<std::size_t>(shape.interior - 4));
}

bool SameKey(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

KeyFault KeyFaultOf(std::string_view key) {
  if (key.empty() || key.size() > 3) return KeyFault::Length;
  for (const char c : key)
    if (c <= ' ' || c > '~' || c == ',' || c == '[' || c == ']') return KeyFault::Character;
  return KeyFault::None;
}

std::string ParseKeys(std::string_view text, MenuLook& look) {
  look.keys.clear();
  look.autoKeys = text == "auto";
  if (look.autoKeys) return "";
  std::vector<std::string> keys;
  for (std::string_view key : Pieces(text)) {
    const std::string shown = "'" + std::string(key) + "'";
    const KeyFault fault = KeyFaultOf(key);
    if (fault == KeyFault::Length) return "key " + shown + ": a key has 1 to 3 characters";
    if (fault == KeyFault::Character)
      return "key " + shown + ": a key is printable ASCII other than blank, comma, [ and ]";
    for (const std::string& earlier : keys)
      if (SameKey(earlier, key)) return "keys '" + earlier + "' and " + shown + " are the same key";
    keys.emplace_back(key);
  }
  look.keys = std::move(keys);
  return "";
}

std::string ParseHeading(std::string_view text, MenuLook& look, bool& cut) {
  SauceText heading = SauceTextField(text, HeadingWidth);
  if (!heading.refusal.empty()) return heading.refusal;
  std::string& bytes = heading.bytes;
  bytes.erase(0, std::min(bytes.find_first_not_of(' '), bytes.size()));
  bytes.erase(bytes.find_last_not_of(' ') + 1);
  cut = heading.cut;
  look.heading = std::move(bytes);
  return "";
}

std::string ParseFrame(std::string_view text, MenuLook& look) {
  for (std::size_t row = 0; row < FrameStyleCount; ++row)
    if (FrameStyles[row].name == text) {
      look.frame = row;
      return "";
    }
  return "the frames are " + FrameNames();
}

// A scheme's name, or ROLE=COLOUR pairs over the classic colours.
std::string ParseColours(std::string_view text, MenuLook& look) {
  for (const ColourScheme& scheme : ColourSchemes)
    if (scheme.name == text) {
      look.colours = scheme.colours;
      return "";
    }
  if (text.find('=') == std::string_view::npos) return "the schemes are " + SchemeNames() + ", or ROLE=COLOUR,...";
  RoleColours colours = ColourSchemes[0].colours;
  for (std::string_view pair : Pieces(text)) {
    const std::size_t equals = pair.find('=');
    const std::string_view role = pair.substr(0, equals);
    const auto named = std::find(RoleNames.begin(), RoleNames.end(), role);
    if (equals == std::string_view::npos || named == RoleNames.end())
      return "'" + std::string(pair) + "': the roles are " + ListOf(RoleNames);
    const std::string_view name = pair.substr(equals + 1);
    const int colour = ColourNamed(name);
    if (colour < 0) return "'" + std::string(name) + "' is no colour; the colours are " + ListOf(ColourNames);
    const auto index = static_cast<std::size_t>(named - RoleNames.begin());
    if (index == PanelRole && colour >= PanelColours)
      return "panel " + std::string(name) + ": a panel is one of the first eight colours, black to light-grey "
             "(a bright background blinks on many terminals)";
    colours[index] = colour;
  }
  look.colours = colours;
  return "";
}

std::string ParseWidth(std::string_view text, MenuLook& look) {
  for (std::size_t row = 0; row < std::size(BoxShapes); ++row)
    if (std::to_string(BoxShapes[row].width) == text) {
      look.shape = row;
      return "";
    }
  std::vector<std::string> widths;
  for (const BoxShape& shape : BoxShapes) widths.push_back(std::to_string(shape.width));
  return "the widths are " + ListOf(widths);
}

std::string CutHeadingToRoom(MenuLook& look) {
  const BoxShape& shape = ShapeOf(look);
  const std::size_t room = HeadingRoomAt(shape);
  if (look.heading.size() <= room) return "";
  look.heading.resize(room);
  look.heading.erase(look.heading.find_last_not_of(' ') + 1);
  return "--heading: cut to its first " + std::to_string(room) + " characters, which fit in the border at " +
         std::to_string(shape.width) + " columns";
}

namespace {

std::string KeysRefusal(const MenuLook& look, int count) {
  if (look.keys.empty() || static_cast<int>(look.keys.size()) == count) return "";
  return "--keys: " + std::to_string(look.keys.size()) + (look.keys.size() == 1 ? " key" : " keys") + " for " +
         std::to_string(count) + (count == 1 ? " selection" : " selections");
}

std::string WidthRefusal(const MenuLook& look, int count) {
  const BoxShape& shape = ShapeOf(look);
  const int most = MostSelectionsAt(shape);
  if (count <= most) return "";
  return "--width " + std::to_string(shape.width) + ": " + std::to_string(count) +
         " selections do not fit in 25 lines; at most " + std::to_string(most) + " do";
}

}  // namespace

std::string LookRefusal(const MenuLook& look, int count) {
  if (std::string keys = KeysRefusal(look, count); !keys.empty()) return keys;
  return WidthRefusal(look, count);
}

std::vector<std::string> FitLookToCount(MenuLook& look, int count) {
  std::vector<std::string> warnings;
  if (std::string keys = KeysRefusal(look, count); !keys.empty()) {
    warnings.push_back(keys + "; the selections' numbers stand in their place");
    look.keys.clear();
    look.autoKeys = true;
  }
  if (std::string width = WidthRefusal(look, count); !width.empty()) {
    warnings.push_back(width + "; the menu is 80 columns wide");
    look.shape = MenuLook{}.shape;
    CutHeadingToRoom(look);
  }
  return warnings;
}

double Contrast(int foreground, int background) {
  const double a = Luminance(foreground), b = Luminance(background);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::vector<std::string> ContrastWarnings(const MenuLook& look) {
  std::vector<std::string> warnings;
  const int panel = look.colours[PanelRole];
  for (const Role role : {FrameRole, LabelRole, KeyRole, HeadingRole}) {
    if (role == FrameRole && FrameOf(look).vertical == ' ') continue;  // a blank frame draws no glyph
    const bool onPanel = role == LabelRole || role == KeyRole;
    const int colour = look.colours[role];
    const double ratio = Contrast(colour, onPanel ? panel : 0);
    if (ratio >= 4.5) continue;
    char figure[16];
    std::snprintf(figure, sizeof figure, "%.2f", std::min(ratio, 4.49));  // never "4.50, below 4.5"
    warnings.push_back(std::string(RoleNames[role]) + " " + std::string(ColourNames[colour]) + " on " +
                       (onPanel ? "panel " + std::string(ColourNames[panel]) : std::string("black")) +
                       ": contrast " + figure + ":1, below 4.5:1");
  }
  return warnings;
}

std::string FrameNames() { return NamesOf(FrameStyles); }
std::string SchemeNames() { return NamesOf(ColourSchemes); }

}  // namespace lf
