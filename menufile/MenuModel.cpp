// The six menu types and the normalisation of the label table.
#include "menufile/MenuModel.h"

#include <algorithm>
#include <array>

#include "menufile/CallerSafeLabel.h"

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

int MenuTypeFor(int count) {
  int type = 1;
  while (type < MenuTypeCount && count > MenuTypeRow(type).maxCount) ++type;
  return type;
}

// Every slot, also those above the count and above the type's maxCount, so the
// writers can place any slot in its fixed columns without measuring it.
// Blanks at either end are kept and no byte is changed; a second run finds
// every slot at LabelWidth already and changes nothing.
void NormaliseLabels(LabelTable& labels, std::optional<Board> codes) {
  for (std::string& label : labels) {
    // The codes are counted in the bytes the files hold: a blank written
    // for a byte the callers' terminals act on can end a code.
    if (codes) label = VisibleLabel(CallerSafeLabel(label), *codes);
    else label.resize(LabelWidth, ' ');
  }
}

namespace {

// `text` as the board reads it: the characters it shows, counted, and where
// the last of them ends.  A code the board puts text for counts as typed.
struct Reading {
  int shown = 0;
  std::size_t lastShownEnd = 0;
};
Reading Read(std::string_view text, Board board) {
  Reading reading;
  for (std::size_t at = 0; at < text.size();) {
    const CodePiece piece = CodeAt(board, text.substr(at));
    const std::size_t length = piece.length == 0 ? 1 : piece.length;
    if (!piece.colour) {
      reading.shown += static_cast<int>(length);
      reading.lastShownEnd = at + length;
    }
    at += length;
  }
  return reading;
}

// The bytes that may stand behind a label in the files: the pad, the next
// blank, the start of the label's colour in any board's codes or in ANSI.
constexpr std::string_view Followers[] = {" ", "@", "|", "\x01", "\x1B"};

// Where a code that starts in `label` would end behind it, for the first
// follower that completes one: the offset of its start, else npos.  Only a
// colour code, or one led by a control byte (which takes the byte after it),
// counts: it would change what the label shows.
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
  // Behind a label the writers put its colour in the board's codes: a code
  // of any kind that starts in the label and takes bytes of those would
  // leave the rest of them on the screen as text.
  for (int background = 0; background < 8; ++background)
    for (int foreground = 0; foreground < 16; ++foreground) {
      const std::string text = label + BoardColourChange(board, std::nullopt, PenColours{foreground, background});
      for (std::size_t at = 0; at < label.size();) {
        const CodePiece piece = CodeAt(board, std::string_view(text).substr(at));
        if (piece.length == 0) {
          ++at;
          continue;
        }
        if (at + piece.length > label.size()) return at;
        at += piece.length;
      }
    }
  return std::string::npos;
}

// A colour code holds at most this many bytes (PCBoard's @X0F, Wildcat!'s
// @0F@): the longest prefix of at most LabelWidth visible characters ends
// this near to where the characters are first counted to LabelWidth.
constexpr std::size_t LongestColourCode = 4;

}  // namespace

int VisibleWidth(std::string_view label, Board board) { return Read(label, board).shown; }

// The prefix is read as the board reads it on its own, since a cut can end
// a code that held others (Synchronet's @CODE@ around a ☺ code).
std::string VisibleLabel(std::string_view label, Board board) {
  std::size_t counted = 0;
  for (int shown = 0; counted < label.size() && shown < LabelWidth;) {
    const CodePiece piece = CodeAt(board, label.substr(counted));
    std::size_t length = piece.length == 0 ? 1 : piece.length;
    if (!piece.colour) {
      length = std::min(length, static_cast<std::size_t>(LabelWidth - shown));
      shown += static_cast<int>(length);
    }
    counted += length;
  }
  std::size_t length = std::min(label.size(), counted + LongestColourCode);
  while (length > 0 && Read(label.substr(0, length), board).shown > LabelWidth) --length;
  std::string kept(label.substr(0, length));
  if (const Reading reading = Read(kept, board); reading.shown == LabelWidth) kept.resize(reading.lastShownEnd);
  for (std::size_t cut; (cut = CodeAcrossTheEnd(kept, board)) != std::string::npos;) kept.resize(cut);
  return kept + std::string(static_cast<std::size_t>(LabelWidth - Read(kept, board).shown), ' ');
}

int LabelsInUse(int menuType, const LabelTable& labels) {
  const MenuType& type = MenuTypeRow(menuType);
  int count = type.minCount;
  for (int k = count + 1; k <= type.maxCount; ++k)
    if (labels[static_cast<std::size_t>(k - 1)].find_first_not_of(' ') != std::string::npos) count = k;
  return count;
}

}  // namespace lf
