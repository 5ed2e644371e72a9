// Menu files read back: the type, the output and every label of each readable
// output's file of each type, and anything that is not exactly such a file
// refused.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "menufile/MenuReader.h"
#include "menufile/Sauce.h"
#include "tests/menufile/ExpectedMenu.h"

namespace lf::test {
namespace {

// Labels of every kind a slot can hold: distinct texts, blanks at the ends, an
// empty slot, code page 437 letters and box bytes.
LabelTable Printable() {
  const std::string texts[] = {"Files",    "  Message Areas",      "",
                               "Doors   ", "\xC9\xCD\xBB caf\x82", "Exactly twenty chars"};
  LabelTable labels{};
  for (std::size_t slot = 0; slot < labels.size(); ++slot) labels[slot] = texts[slot % 6] + std::to_string(slot + 1);
  return labels;
}

// The slots a file of `type` holds, as the file holds them.
LabelTable Fitted(const LabelTable& labels, int maxCount) {
  LabelTable fitted{};
  for (int k = 0; k < maxCount; ++k) fitted[static_cast<std::size_t>(k)] = Fit(labels[static_cast<std::size_t>(k)]);
  return fitted;
}

class MenuReader : public ::testing::TestWithParam<MenuLayout> {};

// The rows of the outputs --read reads back.
std::vector<std::size_t> ReadableRows() {
  std::vector<std::size_t> rows;
  for (std::size_t row = 0; row < OutputCount; ++row)
    if (MenuOutputTable[row].readable) rows.push_back(row);
  return rows;
}

TEST(MenuReaderOutputs, ReadsBothMenuFiles) {
  EXPECT_EQ(ReadableRows(), (std::vector<std::size_t>{AsciiRow, AnsiRow}));
}

TEST_P(MenuReader, ReadsTypeOutputAndLabelsOfEveryReadableFile) {
  const MenuLayout& layout = GetParam();
  const int maxCount = static_cast<int>(std::count(layout.ascii.begin(), layout.ascii.end(), 'L')) * 2;
  const LabelTable labels = Printable();
  for (std::size_t row : ReadableRows()) {
    const std::optional<MenuContents> read = ReadMenuFile(ExpectedFile(row, layout, labels));
    ASSERT_TRUE(read) << MenuOutputTable[row].what << " not recognised";
    EXPECT_EQ(read->menuType, layout.menuType);
    EXPECT_EQ(read->output, row);
    EXPECT_EQ(read->labels, Fitted(labels, maxCount));
  }
}

// Whatever bytes the files hold in their labels, the labels read give the
// same file again.
TEST_P(MenuReader, LabelsReadWriteTheSameFileAgain) {
  const MenuLayout& layout = GetParam();
  for (std::size_t row : ReadableRows()) {
    const auto write = [&](const LabelTable& labels) { return ExpectedFile(row, layout, labels); };
    const std::string file = write(EveryByte());
    const std::optional<MenuContents> read = ReadMenuFile(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(Difference(write(read->labels), file), "");
  }
}

// A SAUCE record behind the menu, with or without a comment block before
// it, is no part of the menu: the file reads as the menu alone does.
TEST_P(MenuReader, ReadsAFileWithASauceRecordAsTheMenuAlone) {
  const MenuLayout& layout = GetParam();
  const SauceFields fields{"Main", "Sysop", "Lantern", "20261225"};
  for (std::size_t row : ReadableRows()) {
    const std::string menu = ExpectedFile(row, layout, Printable());
    const std::optional<MenuContents> plain = ReadMenuFile(menu);
    ASSERT_TRUE(plain);
    std::string record = SauceTrailer(fields, menu, SauceFileType::Ansi);
    const std::optional<MenuContents> signed_ = ReadMenuFile(menu + record);
    ASSERT_TRUE(signed_) << MenuOutputTable[row].what;
    EXPECT_EQ(signed_->labels, plain->labels);
    record[1 + 104] = 1;  // one comment line, before the record
    const std::optional<MenuContents> commented =
        ReadMenuFile(menu + "\x1A" + "COMNT" + std::string(64, 'c') + record.substr(1));
    ASSERT_TRUE(commented) << MenuOutputTable[row].what;
    EXPECT_EQ(commented->labels, plain->labels);
    EXPECT_FALSE(ReadMenuFile(menu + record.substr(0, 100))) << "a record cut short is no record";
  }
}

// A file that differs from a menu in one byte of its own, in its length or
// in its line ends is no menu; a label may hold anything.
TEST_P(MenuReader, RefusesAnythingButAWholeMenu) {
  const MenuLayout& layout = GetParam();
  for (std::size_t row : ReadableRows()) {
    const std::string file = ExpectedFile(row, layout, Printable());
    EXPECT_FALSE(ReadMenuFile(file.substr(0, file.size() - 1))) << "one byte short";
    EXPECT_FALSE(ReadMenuFile(file + "\r\n")) << "one line more";
    std::string frame = file;
    frame[frame.find('\xBA')] = '|';
    EXPECT_FALSE(ReadMenuFile(frame)) << "a frame byte changed";
    std::string unixEnds;
    for (char c : file)
      if (c != '\r') unixEnds.push_back(c);
    EXPECT_FALSE(ReadMenuFile(unixEnds)) << "LF line ends";
  }
}

// Menus written before the writers blanked the bytes a caller's terminal acts
// on may hold them in a label (a Tab, an ESC): they are still menus, and
// their labels read back with those bytes, so that nothing typed is lost.
TEST_P(MenuReader, ReadsMenusThatHoldBytesTheWritersNowBlank) {
  const MenuLayout& layout = GetParam();
  for (std::size_t row : ReadableRows()) {
    std::string file = ExpectedFile(row, layout, Printable());
    const std::size_t label = file.find("Files1");
    ASSERT_NE(label, std::string::npos);
    file[label + 5] = '\t';
    file[label + 1] = '\x1b';
    const std::optional<MenuContents> read = ReadMenuFile(file);
    ASSERT_TRUE(read) << MenuOutputTable[row].what << " not recognised";
    EXPECT_EQ(read->labels[0], "F\x1bles\t" + std::string(14, ' '));
  }
}

INSTANTIATE_TEST_SUITE_P(Types, MenuReader, ::testing::ValuesIn(Layouts),
                         [](const auto& layout) { return "Type" + std::to_string(layout.param.menuType); });

TEST(MenuReaderInput, RefusesWhatIsNoMenuAtAll) {
  EXPECT_FALSE(ReadMenuFile(""));
  EXPECT_FALSE(ReadMenuFile("Files\nMessages\n"));
  EXPECT_FALSE(ReadMenuFile(std::string(866, ' ')));   // the size of type 1's plain file
  EXPECT_FALSE(ReadMenuFile(std::string(1848, 'x')));  // the size of type 6's ANSI file
}

}  // namespace
}  // namespace lf::test

namespace lf::test {
namespace {

// ---- every look ---------------------------------------------------------------

// A file of every look the tables give (each frame at each width in each
// scheme, with and without keys and a heading, each menu type that fits)
// reads back as its menu type, its labels, its count and its look: the ANSI
// file with its colours, the ASCII file with the classic ones, which it
// cannot show.  The labels hold brackets and blanks where keys stand.
TEST(MenuReaderLooks, ReadsEveryLookBackWhole) {
  LabelTable labels{};
  for (std::size_t slot = 0; slot < labels.size(); ++slot)
    labels[slot] = slot % 4 == 1 ? "" : "[" + std::to_string(slot + 1) + "] Area ]";
  const std::vector<std::string> keys{"Q", "ab", "x!z"};
  int read = 0;
  for (std::size_t frame = 0; frame < FrameStyleCount; ++frame)
    for (std::size_t shape = 0; shape < std::size(BoxShapes); ++shape)
      for (const ColourScheme& scheme : ColourSchemes)
        for (const bool withKeys : {false, true})
          for (const std::string heading : {"", "Main Menu", "\xC9\xCD\xBB"})
            for (int type = 1; type <= MenuTypeCount; ++type) {
              if (MenuTypeRow(type).maxCount > MostSelectionsAt(BoxShapes[shape])) continue;
              MenuLook look;
              look.frame = frame, look.shape = shape, look.colours = scheme.colours, look.heading = heading;
              look.autoKeys = withKeys;
              const int count = MenuTypeRow(type).minCount + (withKeys ? 1 : 0);
              if (withKeys && type == 1) look.keys = keys, look.autoKeys = false, look.heading = "";
              const Menu menu = MenuOf(type, labels, OutputOptions{std::nullopt, NameCase::Capitals, look},
                                       withKeys ? (type == 1 ? 3 : count) : 0);
              for (std::size_t row : ReadableRows()) {
                SCOPED_TRACE(std::string(FrameStyles[frame].name) + " " + std::to_string(BoxShapes[shape].width) +
                             " " + std::string(scheme.name) + (withKeys ? " keys " : " ") + heading + " type " +
                             std::to_string(type) + " " + std::string(MenuOutputTable[row].what));
                const std::optional<MenuContents> contents = ReadMenuFile(MenuOutputTable[row].writer(menu));
                ASSERT_TRUE(contents);
                ++read;
                EXPECT_EQ(contents->menuType, type);
                EXPECT_EQ(contents->output, row);
                EXPECT_EQ(contents->labels, Fitted(menu.labels, MenuTypeRow(type).maxCount));
                EXPECT_EQ(contents->count, menu.count);
                MenuLook expected = menu.options.look;
                if (row == AsciiRow) expected.colours = ColourSchemes[0].colours;
                if (expected.keys.empty()) expected.colours[KeyRole] = contents->look.colours[KeyRole];  // not drawn
                if (expected.heading.empty()) expected.colours[HeadingRole] = contents->look.colours[HeadingRole];
                EXPECT_EQ(contents->look, expected);
              }
            }
  EXPECT_GT(read, 1000);
}

// A styled file changed in a byte of its own is no menu: a key's colour, the
// blank after the heading moved, a frame glyph, a bracket, the panel.
TEST(MenuReaderLooks, RefusesAStyledFileChangedInOneByte) {
  MenuLook look;
  look.colours = ColourSchemes[1].colours, look.keys = {"M", "F"}, look.heading = "Main";
  LabelTable labels{};
  labels[0] = "Messages", labels[1] = "Files";
  const Menu menu = MenuOf(1, labels, OutputOptions{std::nullopt, NameCase::Capitals, look}, 2);
  const std::string ansi = AnsiMenuText(menu);
  ASSERT_TRUE(ReadMenuFile(ansi));
  struct Change {
    const char* what;
    std::string from, to;
  };
  const Change changes[] = {
      {"the key's colour", "[\x1B[34mM", "[\x1B[35mM"},
      {"the blank after the heading", "Main\x1B[37m \xCD", "Main\x1B[37m\xCD "},
      {"a corner", "\xC9", "\xDA"},
      {"a bracket", "[\x1B[34mF\x1B[30m]", "[\x1B[34mF\x1B[30m)"},
      {"the panel", "30;47m", "30;46m"},
  };
  for (const Change& change : changes) {
    std::string file = ansi;
    const std::size_t at = file.find(change.from);
    ASSERT_NE(at, std::string::npos) << change.what;
    file.replace(at, change.from.size(), change.to);
    EXPECT_FALSE(ReadMenuFile(file)) << change.what;
  }
}

}  // namespace
}  // namespace lf::test
