// The lines the shell is left with: where its prompt begins, the line of a
// saved run and the line after the error screen for each kind of failure.
#include "dialogue/RunReport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "console/Failure.h"

namespace lf {
namespace {

using Operation = FileRefusal::Operation;

// ---- the prompt's line -------------------------------------------------------

struct FreshCase {
  const char* name;
  std::vector<std::pair<int, std::string>> rows;  // row and text from column 1; the rest is blank
  int row, column;                                // the cursor
  std::string bytes;
};

void PrintTo(const FreshCase& c, std::ostream* out) { *out << c.name; }

const FreshCase FreshCases[] = {
    {"ClearedScreen", {}, 1, 1, ""},
    {"BelowTheErrorScreen", {{1, "An Error"}, {2, "Error Code:"}, {3, "Consult"}}, 4, 1, ""},
    {"InAFieldOnItsOwn", {{4, "Please Enter Selection # 1"}, {5, ">File Areas"}}, 5, 12, "\r\n"},
    {"AboveMoreRows", {{3, "How many ?"}, {5, "1: 1-8"}, {6, "4: 17-20"}}, 3, 12, "\r\n\n\n\n"},
    {"AtColumnOneOfAFullRow", {{23, "Press any key..."}}, 23, 1, "\r\n"},
    {"OnABlankRowPastColumnOne", {{2, "title"}}, 9, 40, "\r"},
    {"OnTheLastRow", {{25, "x"}}, 25, 2, "\r\n"},
    {"NulCellsAreBlank", {{7, std::string(80, '\0')}}, 7, 5, "\r"},
};

class PromptLine : public ::testing::TestWithParam<FreshCase> {};

TEST_P(PromptLine, BeginsAtColumnOneBelowEverythingFromTheCursorDown) {
  const FreshCase& c = GetParam();
  Screen screen;
  for (const auto& [row, text] : c.rows)
    for (std::size_t i = 0; i < text.size(); ++i)
      screen.at(row, static_cast<int>(i) + 1).character = static_cast<std::uint8_t>(text[i]);
  EXPECT_EQ(FreshLine(screen, c.row, c.column), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Screens, PromptLine, ::testing::ValuesIn(FreshCases),
                         [](const ::testing::TestParamInfo<FreshCase>& c) { return std::string(c.param.name); });

// ---- a saved run -------------------------------------------------------------

TEST(SavedLine, NamesEveryFileWithItsSize) {
  EXPECT_EQ(SavedLine({{"/home/sysop/MENU.ASC", 1178, 0, {}}, {"/home/sysop/MENU.ANS", 1460, 1, {}}}, true),
            "Saved /home/sysop/MENU.ASC (1178 bytes) and /home/sysop/MENU.ANS (1460 bytes).\n");
  EXPECT_EQ(SavedLine({{"/b/MEN\xC3\xBC.ASC", 866, 0, {}}, {"/b/X\x01.ANS", std::nullopt, 1, {}}}, true),
            "Saved /b/MEN\xC3\xBC.ASC (866 bytes) and /b/X?.ANS (size unknown).\n");
  EXPECT_EQ(SavedLine({{"/b/MEN\x81.ASC", 866, 0, {}}, {"/b/M.ANS", 1072, 1, {}}}, false),
            "Saved /b/MEN?.ASC (866 bytes) and /b/M.ANS (1072 bytes).\n");
  EXPECT_EQ(SavedLine({{"/b/MENU", 866, 0, {}}, {"/b/MENU", 1072, 1, 0}}, true),
            "Saved /b/MENU (1072 bytes), the ANSI menu written over the ASCII one of the same name.\n");
}

// More outputs than two, as the table may grow to: a list, and a file written
// over named once.
TEST(SavedLine, ListsMoreFilesThanTwo) {
  EXPECT_EQ(SavedLine({{"/A", 1, 0, {}}, {"/B", 2, 1, {}}, {"/C", 3, 2, {}}}, true),
            "Saved /A (1 bytes), /B (2 bytes) and /C (3 bytes).\n");
  EXPECT_EQ(SavedLine({{"/A", 1, 0, {}}, {"/A", 2, 1, 0}, {"/C", 3, 2, {}}}, true),
            "Saved /A (2 bytes), the ANSI menu written over the ASCII one of the same name and /C (3 bytes).\n");
}

// ---- a name as a line shows it ----------------------------------------------

// What a line quotes of a name: a control as ?, one ? for each character in
// UTF-8, and outside UTF-8 every byte above 127, which may be a C1 control.
struct ShownCase {
  const char* name;
  std::string path;
  bool utf8;
  std::string shown;
};

void PrintTo(const ShownCase& c, std::ostream* out) { *out << c.name; }

const ShownCase ShownCases[] = {
    {"PlainName", "doors/MENU.ASC", true, "doors/MENU.ASC"},
    {"TitleAndBell", "\x1b]2;x\x07.ans", true, "?]2;x?.ans"},
    {"Delete", "a\x7f" "b", false, "a?b"},
    {"Utf8LettersKept", "men\xC3\xBC\xE2\x95\x90", true, "men\xC3\xBC\xE2\x95\x90"},
    {"Utf8CsiIsOneCharacter", "a\xC2\x9B" "2J", true, "a?2J"},
    {"Utf8NoBreakSpaceKept", "a\xC2\xA0" "b", true, "a\xC2\xA0" "b"},
    {"Utf8RawCsi", "a\x9B" "2J", true, "a?2J"},
    {"Utf8CutSequence", "a\xE2\x95", true, "a??"},
    {"Utf8Overlong", "\xC0\xAF", true, "??"},
    {"HighBytesWithoutUtf8", "a\x9B\xC3\xBC", false, "a???"},
};

class ShownName : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownName, ShowsNoControl) { EXPECT_EQ(ShownPath(GetParam().path, GetParam().utf8), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(Names, ShownName, ::testing::ValuesIn(ShownCases),
                         [](const ::testing::TestParamInfo<ShownCase>& c) { return std::string(c.param.name); });

// ---- after the error screen --------------------------------------------------

struct TrapCase {
  const char* name;
  TrapReport report;
  bool utf8;
  const char* line;
};

void PrintTo(const TrapCase& c, std::ostream* out) { *out << c.name; }

FileRefusal Refusal(Operation operation, std::string path, int errnoValue, std::size_t written = 0,
                    std::size_t asked = 0) {
  return {operation, std::move(path), errnoValue, written, asked};
}

const TrapCase TrapCases[] = {
    {"MissingDirectory",
     {PathNotFound, 100, Refusal(Operation::Create, "NODIR/M.ASC", ENOENT), std::nullopt, "NODIR/m.asc", std::nullopt},
     true,
     "lanternforge: cannot create NODIR/M.ASC: No such file or directory (error code 76 at address 100; see "
     "ERROR.LOG)\n"},
    {"NameIsADirectory",
     {AccessDenied, 300, Refusal(Operation::Create, "DOORS", EISDIR), std::nullopt, "doors", std::nullopt},
     true,
     "lanternforge: cannot create DOORS: Is a directory (error code 75 at address 300; see ERROR.LOG)\n"},
    {"FileSizeLimit",
     {MediumFull, 200, Refusal(Operation::Write, "MENU.ASC", EFBIG), std::nullopt, "menu.asc", std::nullopt},
     true,
     "lanternforge: cannot write MENU.ASC: File too large (error code 61 at address 200; see ERROR.LOG)\n"},
    {"ShortWrite",
     {MediumFull, 600, Refusal(Operation::Write, "MENU.ANS", 0, 12, 20), std::nullopt, "menu.ans", std::nullopt},
     true,
     "lanternforge: cannot write MENU.ANS: only 12 of 20 bytes could be written (error code 61 at address 600; see "
     "ERROR.LOG)\n"},
    {"RefusedClose",
     {MediaError, 400, Refusal(Operation::Close, "MENU.ASC", EIO), std::nullopt, "menu.asc", std::nullopt},
     true,
     "lanternforge: cannot close MENU.ASC: Input/output error (error code 72 at address 400; see ERROR.LOG)\n"},
    {"NoDescriptorAndNoLog",
     {NoFreeHandle, 400, Refusal(Operation::Create, "MENU.ANS", EMFILE), Refusal(Operation::Open, "ERROR.LOG", EMFILE),
      "menu.ans", std::nullopt},
     true,
     "lanternforge: cannot create MENU.ANS: Too many open files (error code 67 at address 400; ERROR.LOG could not "
     "be written: Too many open files)\n"},
    {"LogCutShort",
     {MediumFull, 100, Refusal(Operation::Write, "MENU.ANS", ENOSPC),
      Refusal(Operation::Write, "ERROR.LOG", 0, 10, 22), "menu.ans", std::nullopt},
     true,
     "lanternforge: cannot write MENU.ANS: No space left on device (error code 61 at address 100; ERROR.LOG could "
     "not be written: only 10 of 22 bytes could be written)\n"},
    {"NulInTheName",
     {BadFileName, 100, std::nullopt, std::nullopt, std::string("m\x81\0.ans", 7), std::nullopt},
     true,
     "lanternforge: cannot create m\xC3\xBC?.ans: the name holds a NUL character (error code 64 at address 100; see "
     "ERROR.LOG)\n"},
    {"NulInTheNameWithoutUtf8",
     {BadFileName, 100, std::nullopt, std::nullopt, std::string("m\x81\0.ans", 7), std::nullopt},
     false,
     "lanternforge: cannot create m??.ans: the name holds a NUL character (error code 64 at address 100; see "
     "ERROR.LOG)\n"},
    {"TheTerminal",
     {BadArgument, 0, std::nullopt, std::nullopt, "", std::nullopt},
     true,
     "lanternforge: the terminal: a position, colour or tone out of range (error code 5 at address 0; see "
     "ERROR.LOG)\n"},
    {"OutOfMemory",
     {OutOfMemory, 500, std::nullopt, std::nullopt, "", std::nullopt},
     true,
     "lanternforge: out of memory (error code 14 at address 500; see ERROR.LOG)\n"},
    {"PictureWithoutItsLibrary",
     {PlatformRefused, 100, std::nullopt, std::nullopt, "main.png",
      PictureRefusal{"MAIN.PNG", "libansilove.so.1: cannot open shared object file: No such file or directory"}},
     true,
     "lanternforge: cannot draw MAIN.PNG: libansilove.so.1: cannot open shared object file: No such file or directory "
     "(install libansilove1; error code 51 at address 100; see ERROR.LOG)\n"},
    {"PictureWithoutItsLibraryNorLog",
     {PlatformRefused, 300, std::nullopt, Refusal(Operation::Open, "ERROR.LOG", EACCES), "art/\x1b[2Jm.png",
      PictureRefusal{"art/\x1b[2Jm.png", "libansilove.so.1: cannot open shared object file"}},
     false,
     "lanternforge: cannot draw art/?[2Jm.png: libansilove.so.1: cannot open shared object file (install "
     "libansilove1; error code 51 at address 300; ERROR.LOG could not be written: Permission denied)\n"},
};

class TrapLine : public ::testing::TestWithParam<TrapCase> {};

TEST_P(TrapLine, NamesTheFileOrTheTerminalTheReasonTheCodeAndTheAddress) {
  EXPECT_EQ(FailureLine(GetParam().report, GetParam().utf8), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TrapLine, ::testing::ValuesIn(TrapCases),
                         [](const ::testing::TestParamInfo<TrapCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace lf
