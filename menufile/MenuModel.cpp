// The six menu types and the normalisation of the label table.
#include "menufile/MenuModel.h"

#include <algorithm>
#include <array>

namespace lf {

namespace {

// One row per menu type, type 1 first.  labelRows is always maxCount / 2: the
// box has room for every selection the type allows, whatever the count.  A
// type whose counts are all one digit takes its count as one key; one whose
// counts begin with one digit lets Enter end the entry after it.
// clang-format off
using enum CountForm;
constexpr std::array<MenuType, MenuTypeCount> MenuTypeTable{{
  //  minCount  maxCount  rangeText  labelRows  spacedRows  countForm
  {   1,         8,       "1-8",      4,        true,       OneKey        },
  {   9,        12,       "9-12",     6,        true,       DigitsOrEnter },
  {  13,        16,       "13-16",    8,        false,      TwoDigits     },
  {  17,        20,       "17-20",   10,        false,      TwoDigits     },
  {  21,        26,       "21-26",   13,        false,      TwoDigits     },
  {  27,        30,       "27-30",   15,        false,      TwoDigits     },
}};
// clang-format on

}  // namespace

// Only the menu-type screen supplies the type, and it accepts 1 to 6 alone; a
// value outside that range is a programming error and throws std::out_of_range
// rather than reading beside the table.
const MenuType& MenuTypeRow(int menuType) { return MenuTypeTable.at(static_cast<std::size_t>(menuType) - 1); }

// Every slot, also those above the count and above the type's maxCount, so the
// writers can place any slot in its fixed columns without measuring it.
// Blanks at either end are kept and no byte is changed; a second run finds
// every slot at LabelWidth already and changes nothing.
void NormaliseLabels(LabelTable& labels, std::optional<Board> codes) {
  for (std::string& label : labels) {
    if (codes) label = VisibleLabel(label, *codes);
    else label.resize(LabelWidth, ' ');
  }
}

namespace {

// The bytes of the first `width` visible characters of `text` and the colour
// codes among them, none behind the last; the whole text when it shows fewer.
// A code the board puts text for is taken byte by byte, as it counts.
std::size_t VisibleBytes(std::string_view text, Board board, int width, int& shown) {
  std::size_t at = 0;
  shown = 0;
  while (at < text.size()) {
    const CodePiece piece = CodeAt(board, text.substr(at));
    if (piece.colour) {
      if (shown == width) break;
      at += piece.length;
      continue;
    }
    if (shown == width) break;
    const std::size_t bytes = piece.length == 0 ? 1 : std::min<std::size_t>(piece.length, static_cast<std::size_t>(width - shown));
    at += bytes;
    shown += static_cast<int>(bytes);
  }
  return at;
}

// The bytes that may stand behind a label in the files: the pad, the next
// blank, the start of the label's colour in any board's codes or in ANSI.
constexpr std::string_view Followers[] = {" ", "@", "|", "\x01", "\x1B"};

// Where a code that starts in `label` would end behind it, for the first
// follower that completes one: the offset of its start, else npos.
std::size_t CodeAcrossTheEnd(const std::string& label, Board board) {
  for (const std::string_view follower : Followers) {
    const std::string text = label + std::string(follower) + "0F@";
    for (std::size_t at = 0; at < label.size();) {
      const CodePiece piece = CodeAt(board, std::string_view(text).substr(at));
      if (piece.length == 0) {
        ++at;
        continue;
      }
      if (at + piece.length > label.size() && (piece.colour || static_cast<unsigned char>(label[at]) < 0x20))
        return at;
      at += piece.length;
    }
  }
  return std::string::npos;
}

}  // namespace

int VisibleWidth(std::string_view label, Board board) {
  int shown = 0;
  VisibleBytes(label, board, static_cast<int>(label.size()), shown);
  return shown;
}

std::string VisibleLabel(std::string_view label, Board board) {
  int shown = 0;
  std::string kept(label.substr(0, VisibleBytes(label, board, LabelWidth, shown)));
  for (std::size_t cut; (cut = CodeAcrossTheEnd(kept, board)) != std::string::npos;) {
    kept.resize(cut);
    VisibleBytes(kept, board, LabelWidth, shown);
  }
  return kept + std::string(static_cast<std::size_t>(LabelWidth - shown), ' ');
}

}  // namespace lf
