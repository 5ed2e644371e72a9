// The menu seen elsewhere, end to end: --utf8, --png and --html with
// --labels and with the dialogue, each file as a user gets it: the UTF-8 copy
// byte for byte, the PNG pixel for pixel against the ansilove command's
// picture of the ANSI file written beside it, the page in a real browser
// (headless Chromium) with the colours of the frame, the panel and a label;
// a name that fails as a menu file's fails.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/SessionTyping.h"
#include "tests/e2e/ToolRun.h"
#include "tests/menufile/ExpectedMenu.h"
#include "tests/ptyharness/PtyHarness.h"
#include "tests/support/PngPixels.h"

namespace lf::test {
namespace {

namespace fs = std::filesystem;

// The labels file of `labels`, plain ASCII.
void PutLabels(const fs::path& dir, const std::vector<std::string>& labels) {
  std::ofstream out(dir / "labels.txt", std::ios::binary);
  for (const std::string& label : labels) out << label << "\n";
}

LabelTable Table(const std::vector<std::string>& labels) {
  LabelTable table{};
  std::copy(labels.begin(), labels.end(), table.begin());
  return table;
}

bool OneLine(const std::string& text) {
  return !text.empty() && text.find('\n') == text.size() - 1;
}

// The ansilove command's picture of the file at `ansi`, with its defaults.
Pixels AnsiloveOf(const fs::path& ansi) {
  const std::string picture = AnsiloveCommandPicture(ReadFile(ansi));
  EXPECT_NE(picture, "") << "the ansilove command drew nothing of " << ansi;
  return DecodePng(picture);
}

// A small menu (type 1, three labels) and a large one (type 6, thirty).
struct MenuCase {
  const char* name;
  std::vector<std::string> labels;
  int type;
};
void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> labels;
  for (int k = 1; k <= count; ++k) labels.push_back("Area " + std::to_string(k) + " & <more>");
  return labels;
}

const MenuCase MenuCases[] = {
    {"Small", {"Messages", "Files & Doors", "<Chat>"}, 1},
    {"Large", Numbered(30), 6},
};

class LabelsWithPictures : public ::testing::TestWithParam<MenuCase> {
 protected:
  TempDir dir;
};

// The three files under their names in capitals beside the two menus; the
// copy is the ANSI file in UTF-8, the PNG the ansilove command's picture of
// the ANSI file, pixel for pixel.
TEST_P(LabelsWithPictures, WritesTheCopyThePictureAndThePage) {
  const MenuCase& c = GetParam();
  PutLabels(dir.path, c.labels);
  const ToolRun run =
      RunTool({"--labels", "labels.txt", "--utf8", "menu.utf8", "--png", "menu.png", "--html", "menu.html"}, dir.path);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(NamesIn(dir.path), (std::vector<std::string>{"MENU.ANS", "MENU.ASC", "MENU.HTML", "MENU.PNG", "MENU.UTF8",
                                                         "labels.txt"}));
  const MenuLayout& layout = Layouts[c.type - 1];
  EXPECT_EQ(Difference(ReadFile(dir.path / "MENU.UTF8"), ExpectedUtf8File(layout.ansi, Table(c.labels))), "");
  const Pixels png = DecodePng(ReadFile(dir.path / "MENU.PNG"));
  ASSERT_FALSE(png.rgb.empty());
  EXPECT_EQ(png.width, 640);
  EXPECT_TRUE(png == AnsiloveOf(dir.path / "MENU.ANS")) << "not the ansilove command's picture";
  EXPECT_EQ(ReadFile(dir.path / "MENU.HTML"), ExpectedHtmlFile(layout.ansi, Table(c.labels)));
}

INSTANTIATE_TEST_SUITE_P(Menus, LabelsWithPictures, ::testing::ValuesIn(MenuCases),
                         [](const auto& c) { return std::string(c.param.name); });

// Without the options nothing more is written, as before.
TEST(Pictures, OnlyWhenNamed) {
  TempDir dir;
  PutLabels(dir.path, {"Messages"});
  const ToolRun run = RunTool({"--labels", "labels.txt"}, dir.path);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(NamesIn(dir.path), (std::vector<std::string>{"MENU.ANS", "MENU.ASC", "labels.txt"}));
}

// The dialogue writes them too, from the command line's names.
TEST(Pictures, TheDialogueWritesTheNamedOnes) {
  TempDir dir;
  pty::PtyOptions options = pty::InDirectory(dir.path.string());
  options.argv = {LF_BINARY, "--png", "shot.png", "--utf8", "menu.txt"};
  pty::PtyProgram program(options);
  ASSERT_NO_FATAL_FAILURE(TypeSession(program, SessionOfType(1), "menu.asc", "menu.ans"));
  ASSERT_EQ(program.waitExit(), pty::ExitStatus::exited(0)) << program.screenDump();
  EXPECT_EQ(NamesIn(dir.path), (std::vector<std::string>{"MENU.ANS", "MENU.ASC", "MENU.TXT", "SHOT.PNG"}));
  const LabelTable labels = TypedLabels(SessionOfType(1).count);
  EXPECT_EQ(Difference(ReadFile(dir.path / "MENU.TXT"), ExpectedUtf8File(Layouts[0].ansi, labels)), "");
  EXPECT_TRUE(DecodePng(ReadFile(dir.path / "SHOT.PNG")) == AnsiloveOf(dir.path / "MENU.ANS"));
}

// A name that cannot be created fails as a menu file's does: the code, the
// ERROR.LOG entry, one line on standard error, status 1; the files before it
// are kept.
TEST(Pictures, ANameThatFailsFailsAsAMenuFilesDoes) {
  for (const char* option : {"--utf8", "--png", "--html"}) {
    SCOPED_TRACE(option);
    TempDir dir;
    PutLabels(dir.path, {"Messages", "Files"});
    const ToolRun run = RunTool({"--labels", "labels.txt", option, "nodir/menu.out"}, dir.path);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(OneLine(run.err)) << run.err;
    EXPECT_NE(run.err.find("lanternforge: cannot create nodir/MENU.OUT: No such file or directory (error code 76 at "
                           "address 100; see ERROR.LOG)"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(std::regex_match(ReadFile(dir.path / "ERROR.LOG"),
                                 std::regex("-> Lanternforge V\\.1\\.00\r\n-> Error: 76  at address: 100  on "
                                            "\\d\\d-\\d\\d-\\d{4} at \\d\\d:\\d\\d:\\d\\d\r\n")));
    EXPECT_EQ(NamesIn(dir.path), (std::vector<std::string>{"ERROR.LOG", "MENU.ANS", "MENU.ASC", "labels.txt"}));
  }
}

// ---- without libansilove -----------------------------------------------------

// The program on a machine without libansilove: the library this build loads
// looked for where it cannot be found (tests/loader/WithoutAnsilove.cpp),
// preloaded through the library path, which a checkout's spaces cannot cut.
std::vector<std::string> WithoutAnsilove(std::vector<std::string> environment) {
  const fs::path preload(LF_WITHOUT_ANSILOVE);
  environment.push_back("LD_LIBRARY_PATH=" + preload.parent_path().string());
  environment.push_back("LD_PRELOAD=" + preload.filename().string());
  // The sanitizers' runtime, which the sanitized program links, comes after it.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  environment.push_back(std::string("ASAN_OPTIONS=") + (sanitizer ? std::string(sanitizer) + ":" : "") +
                        "verify_asan_link_order=0");
  return environment;
}

// What the loader says of the library looked for there, asked in this
// process the same way.
std::string LoaderReason(const char* soname) {
  const std::string missing = std::string(LF_MISSING_DIRECTORY) + "/" + soname;
  EXPECT_EQ(dlopen(missing.c_str(), RTLD_NOW | RTLD_LOCAL), nullptr);
  const char* reason = dlerror();
  return reason != nullptr ? reason : "";
}

// The picture cannot be drawn: the line names the picture, the library with
// the loader's reason and the package to install, then the code and the
// address as every failure's line does; ERROR.LOG has the entry, the status
// is 1, and the files saved before the picture stay.
TEST(Pictures, WithoutTheLibraryTheLineNamesThePictureAndTheLibrary) {
  const std::string reason = LoaderReason("libansilove.so.1");
  ASSERT_NE(reason.find("libansilove.so.1: cannot open shared object file"), std::string::npos) << reason;
  const std::string tail = " (install libansilove1; error code 51 at address 100; see ERROR.LOG)";
  const std::regex logEntry("-> Lanternforge V\\.1\\.00\r\n-> Error: 51  at address: 100  on "
                            "\\d\\d-\\d\\d-\\d{4} at \\d\\d:\\d\\d:\\d\\d\r\n");
  {
    SCOPED_TRACE("--labels");
    TempDir dir;
    PutLabels(dir.path, {"Messages", "Files"});
    ToolOptions options;
    options.environment = WithoutAnsilove(options.environment);
    const ToolRun run = RunTool({"--labels", "labels.txt", "--utf8", "main.txt", "--png", "main.png"}, dir.path, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "lanternforge: cannot draw MAIN.PNG: " + reason + tail + "\n");
    EXPECT_TRUE(std::regex_match(ReadFile(dir.path / "ERROR.LOG"), logEntry));
    EXPECT_EQ(NamesIn(dir.path),
              (std::vector<std::string>{"ERROR.LOG", "MAIN.TXT", "MENU.ANS", "MENU.ASC", "labels.txt"}));
  }
  {
    SCOPED_TRACE("the dialogue, its names in lower case");
    TempDir dir;
    pty::PtyOptions options = pty::InDirectory(dir.path.string());
    options.argv = {LF_BINARY, "--png", "Main.png", "--lowercase"};
    options.environment = WithoutAnsilove(options.environment);
    pty::PtyProgram program(options);
    ASSERT_NO_FATAL_FAILURE(TypeSession(program, SessionOfType(1), "menu.asc", "menu.ans"));
    ASSERT_EQ(program.waitExit(), pty::ExitStatus::exited(1)) << program.screenDump();
    EXPECT_NE(program.output().find("lanternforge: cannot draw main.png: " + reason + tail + "\r\n"),
              std::string::npos)
        << program.output();
    EXPECT_TRUE(std::regex_match(ReadFile(dir.path / "ERROR.LOG"), logEntry));
    EXPECT_EQ(NamesIn(dir.path), (std::vector<std::string>{"ERROR.LOG", "LABELS.SAV", "menu.ans", "menu.asc"}));
  }
}

// The options' own rules: a name too short is refused before anything is
// written, and they do not go with --read or --show.
TEST(Pictures, TheOptionsRules) {
  TempDir dir;
  PutLabels(dir.path, {"Messages"});
  const ToolRun shortName = RunTool({"--labels", "labels.txt", "--png", "x"}, dir.path);
  EXPECT_EQ(shortName.status, 2);
  EXPECT_EQ(shortName.err, "lanternforge: --png 'x': a file name has at least 2 characters\n");
  const ToolRun withRead = RunTool({"--read", "labels.txt", "--html", "menu.html"}, dir.path);
  EXPECT_EQ(withRead.status, 2);
  EXPECT_EQ(withRead.err, "lanternforge: --html goes with --labels, --menu or the dialogue (try --help)\n");
  const ToolRun withShow = RunTool({"--show", "labels.txt", "--utf8", "menu.txt"}, dir.path);
  EXPECT_EQ(withShow.status, 2);
  EXPECT_EQ(NamesIn(dir.path), (std::vector<std::string>{"labels.txt"}));
}

// ---- the page in a browser ---------------------------------------------------

// Chromium's screenshot of the page at `page`, 640 x 400 pixels at one pixel a
// pixel; empty pixels when it could not be taken.
Pixels Screenshot(const fs::path& page, const fs::path& dir) {
  const fs::path shot = dir / "shot.png";
  // No sandbox: Chromium refuses one as root, and a container without user
  // namespaces cannot give it one; the page is the test's own file.
  const std::string command = "HOME='" + dir.string() + "' timeout 120 chromium --headless --no-sandbox" +
                              " --disable-gpu --hide-scrollbars --force-device-scale-factor=1 --user-data-dir='" +
                              (dir / "profile").string() + "' --window-size=640,400 --screenshot='" + shot.string() +
                              "' 'file://" + page.string() + "' >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return DecodePng(ReadFile(shot));
}

// The frame, the panel and a label in the VGA colours where the page puts
// them: cells of 8 x 16 pixels from the top left, the VGA font's, which the
// frame's own pixels confirm first.
TEST(Pictures, ThePageShowsTheMenuInABrowser) {
  TempDir dir;
  PutLabels(dir.path, {"Messages", "Files & Doors", "<Chat>"});
  ASSERT_EQ(RunTool({"--labels", "labels.txt", "--html", "menu.html"}, dir.path).status, 0);
  const Pixels shot = Screenshot(dir.path / "MENU.HTML", dir.path);
  ASSERT_FALSE(shot.rgb.empty()) << "no screenshot";
  constexpr std::uint32_t Black = 0x000000, Grey = 0xAAAAAA, BrightBlue = 0x5555FF, BrightRed = 0xFF5555;
  constexpr int Width = 8, Height = 16;
  int left = shot.width, right = -1, top = shot.height, bottom = -1;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (shot.at(x, y) == BrightBlue)
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  // Type 1: the frame from column 4 to 76, its borders on rows 2 and 12.
  ASSERT_GE(right, 0) << "no bright blue frame";
  EXPECT_EQ(left / Width + 1, 4);
  EXPECT_EQ(right / Width + 1, 76);
  EXPECT_EQ(top / Height + 1, 2);
  EXPECT_EQ(bottom / Height + 1, 12);
  // The colours seen in cell (row, column).
  auto colours = [&](int row, int column) { return CellColours(shot, row, column, Width, Height); };
  using Colours = std::vector<std::uint32_t>;
  EXPECT_EQ(colours(2, 10), (Colours{Black, BrightBlue})) << "the top border's ═";
  EXPECT_EQ(colours(3, 4), (Colours{Black, BrightBlue})) << "the frame's side ║";
  EXPECT_EQ(colours(3, 40), (Colours{Grey})) << "the panel";
  EXPECT_EQ(colours(3, 75), (Colours{Black})) << "the column passed over";
  EXPECT_EQ(colours(3, 2), (Colours{Black})) << "outside the frame";
  EXPECT_EQ(colours(4, 13), (Colours{Grey, BrightRed})) << "the M of Messages";
  EXPECT_EQ(colours(4, 12), (Colours{Grey})) << "before the label";
}

}  // namespace
}  // namespace lf::test

namespace lf::test {
namespace {

// A styled menu's page: the key's glyph cells in the key's colour, the
// label's and the brackets' in the label's, on the panel, as Chromium draws
// them.  readable: white frame, light grey panel, black labels, blue keys.
TEST(Pictures, ThePageShowsTheKeysInAColourOfTheirOwn) {
  TempDir dir;
  PutLabels(dir.path, {"Messages", "Files"});
  ASSERT_EQ(RunTool({"--labels", "labels.txt", "--keys", "M,F", "--colours", "readable", "--html", "menu.html"},
                    dir.path)
                .status,
            0);
  const Pixels shot = Screenshot(dir.path / "MENU.HTML", dir.path);
  ASSERT_FALSE(shot.rgb.empty()) << "no screenshot";
  constexpr std::uint32_t Black = 0x000000, Grey = 0xAAAAAA, Blue = 0x0000AA, White = 0xFFFFFF;
  constexpr int Width = 8, Height = 16;
  // The colours seen in cell (row, column).
  auto colours = [&](int row, int column) { return CellColours(shot, row, column, Width, Height); };
  using Colours = std::vector<std::uint32_t>;
  // Row 4 of the screen: "[M] Messages" with the label from column 13, so
  // "[" in 9, "M" in 10, "]" in 11.
  EXPECT_EQ(colours(2, 4), (Colours{Black, White})) << "the frame's corner";
  EXPECT_EQ(colours(4, 10), (Colours{Blue, Grey})) << "the key M";
  EXPECT_EQ(colours(4, 9), (Colours{Black, Grey})) << "the bracket before it";
  EXPECT_EQ(colours(4, 13), (Colours{Black, Grey})) << "the M of Messages";
  EXPECT_NE(colours(4, 10), colours(4, 13)) << "the key's colour is the label's";
}

// A 132-column menu's picture is 132 columns of 8 pixels wide, and its
// SAUCE record says 132 columns.
TEST(Pictures, A132ColumnMenuIsDrawn1056PixelsWide) {
  TempDir dir;
  PutLabels(dir.path, {"Messages", "Files", "Doors", "Chat"});
  ASSERT_EQ(RunTool({"--labels", "labels.txt", "--width", "132", "--sauce", "--png", "menu.png"}, dir.path).status, 0);
  const Pixels picture = DecodePng(ReadFile(dir.path / "MENU.PNG"));
  EXPECT_EQ(picture.width, 1056);
  for (const char* menu : {"MENU.ASC", "MENU.ANS"}) {
    const std::string file = ReadFile(dir.path / menu);
    ASSERT_GT(file.size(), 128u);
    const std::string record = file.substr(file.size() - 128);
    EXPECT_EQ(record.substr(0, 5), "SAUCE");
    EXPECT_EQ(static_cast<unsigned char>(record[96]) + 256 * static_cast<unsigned char>(record[97]), 132) << menu;
  }
}

}  // namespace
}  // namespace lf::test
