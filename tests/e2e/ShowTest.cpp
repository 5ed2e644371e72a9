// --show end to end: art drawn by the real program in a pseudo-terminal,
// compared cell by cell with what a terminal emulator of its own (libvterm)
// shows of the same bytes, bold and blink taken as the bright colours; a menu
// with a SAUCE record behind it; the keys that move through tall art and the
// ones that end the viewer; the stops; the refusals.
#include <gtest/gtest.h>
#include <vterm.h>

#include <termios.h>

#include <csignal>
#include <optional>
#include <sstream>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/AnsiArt.h"
#include "console/Cp437.h"
#include "tests/e2e/ProcessWatch.h"
#include "tests/e2e/ToolRun.h"
#include "tests/menufile/ExpectedMenu.h"
#include "tests/ptyharness/PtyHarness.h"

namespace lf::test {
namespace {

namespace fs = std::filesystem;
using pty::PtyProgram;

PtyProgram Showing(const TempDir& dir, const std::string& file, const std::string& lang = "LANG=C.UTF-8",
                   const std::string& more = "") {
  pty::PtyOptions options = pty::InDirectory(dir.path.string());
  options.argv = {LF_BINARY, "--show", file};
  options.environment = {"TERM=xterm-256color", lang};
  if (!more.empty()) options.environment.push_back(more);
  return PtyProgram(options);
}

// A cell as the eye sees it: the glyph, and the colours as palette indices
// 0-15 (bold and blink as the bright ones); a blank's foreground does not show.
struct Seen {
  char32_t character;
  int foreground, background;
  friend bool operator==(const Seen&, const Seen&) = default;
};
std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << "U+" << std::hex << static_cast<unsigned>(s.character) << std::dec << " " << s.foreground << " on "
             << s.background;
}

Seen SeenOf(char32_t character, int foreground, int background) {
  if (character == U' ' || character == 0 || character == 0xA0) return Seen{U' ', -1, background};
  return Seen{character, foreground, background};
}

// The reference: libvterm, 80 x 25, fed the art with each byte from 0xA0 up
// as the character of that number (so a cell's character is its code page
// 437 byte), and the SCO save and restore (CSI s, u), which it lacks, as
// DEC's (ESC 7, ESC 8); the art keeps the same pen at both, which DEC's
// restore would bring back.  The art holds no byte 0x80-0x9F.
class ReferenceTerminal {
 public:
  explicit ReferenceTerminal(const std::string& bytes) : vt_(vterm_new(25, 80)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
    std::string input;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (bytes.compare(i, 3, "\x1B[s") == 0 || bytes.compare(i, 3, "\x1B[u") == 0) {
        input += bytes[i + 2] == 's' ? "\x1B" "7" : "\x1B" "8";
        i += 2;
      } else if (byte >= 0xA0) {
        input += static_cast<char>(0xC0 | byte >> 6);
        input += static_cast<char>(0x80 | (byte & 0x3F));
      } else {
        EXPECT_LT(byte, 0x80) << "the reference cannot take byte " << static_cast<int>(byte);
        input += bytes[i];
      }
    }
    vterm_input_write(vt_, input.data(), input.size());
  }
  ~ReferenceTerminal() { vterm_free(vt_); }
  Seen at(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    auto index = [](const VTermColor& c, bool foreground) {
      if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return foreground ? 7 : 0;
      return VTERM_COLOR_IS_INDEXED(&c) ? static_cast<int>(c.indexed.idx) : -2;
    };
    int pen = index(cell.fg, true), paper = index(cell.bg, false);
    if (cell.attrs.reverse) std::swap(pen, paper);
    const int foreground = pen | (cell.attrs.bold ? 8 : 0);
    const int background = paper | (cell.attrs.blink ? 8 : 0);
    const auto byte = static_cast<std::uint8_t>(cell.chars[0]);
    return SeenOf(cell.chars[0] == 0 ? U' ' : Cp437Codepoint(byte), foreground, background);
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

Seen Shown(const PtyProgram& program, int row, int column) {
  const pty::ScreenCell cell = program.cell(row, column);
  EXPECT_FALSE(cell.bold || cell.blink) << "bold or blink sent at " << row << "," << column;
  return SeenOf(cell.character, cell.foreground, cell.background);
}

// Every cell of the program's screen against the reference's.
void ExpectSameScreen(const PtyProgram& program, const ReferenceTerminal& reference) {
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(Shown(program, row, column), reference.at(row, column))
          << "row " << row << " column " << column << "\n" << program.screenDump();
}

// A SAUCE record as an editor appends it: SUB, then 128 bytes.
std::string Sauce() {
  std::string record = "SAUCE00" + std::string("Main menu") + std::string(26, ' ') + std::string(20, ' ') +
                       std::string(20, ' ') + "20261225";
  record += std::string(4, '\0') + '\x01' + '\x01' + std::string("\x50\x00\x16\x00", 4) + std::string(4, '\0');
  record += std::string(1, '\0') + '\x00' + std::string(22, '\0');
  return '\x1A' + record.substr(0, 128);
}

// A menu written by --labels, a SAUCE record appended by hand: the menu as a
// terminal shows the file, nothing of the record, nothing of the viewer's own.
TEST(Show, AWrittenMenuWithItsSauceRecord) {
  TempDir dir;
  PutFile(dir.path / "labels.txt", "Messages\nFiles & Doors\n<Chat>\nBulletins\nLogoff\n");
  ASSERT_EQ(RunTool({"--labels", "labels.txt"}, dir.path).status, 0);
  const std::string menu = ReadFile(dir.path / "MENU.ANS");
  PutFile(dir.path / "SAUCED.ANS", menu + Sauce());
  PtyProgram program = Showing(dir, "SAUCED.ANS");
  ASSERT_TRUE(program.waitForText(12, "╚")) << program.screenDump();
  ASSERT_NO_FATAL_FAILURE(ExpectSameScreen(program, ReferenceTerminal(menu)));
  EXPECT_EQ(Shown(program, 2, 4), (Seen{U'╔', 12, 0}));  // bright blue
  EXPECT_EQ(Shown(program, 4, 13), (Seen{U'M', 9, 7}));  // bright red on the white panel
  EXPECT_FALSE(program.waitForText("SAUCE", std::chrono::milliseconds(200)));
  EXPECT_FALSE(program.cursor().visible);
  program.send("q");
  EXPECT_EQ(program.waitExit(), pty::ExitStatus::exited(0));
  EXPECT_TRUE(program.terminalRestored());
}

// Art that moves the cursor every way, saves and restores it, erases and
// colours: the same cells as the reference terminal shows.
TEST(Show, ArtWithCursorMovesAndColours) {
  const std::string art =
      "\x1B[0;1;33;44m Title \x1B[0m\r\n"
      "\x1B[5;20H\x1B[31mred\x1B[2A\x1B[1;32mup\x1B[3B\x1B[10Dback\x1B[4C\x1B[5;46mblink\x1B[0m\r\n"
      "\x1B[s\x1B[10;70H\x1B[7mreverse\x1B[0m\x1B[u\x1B[35mrestored\x1B[0m\r\n"
      "\x1B[41mXXXXXXXXXXXX\x1B[6D\x1B[K\x1B[0m\xDB\xB2\xB1\xB0\xC9\xCD\xBB\r\n"
      "\x1B[20;1H\x1B[1;37;45mlast\x1B[39;49m grey \x1B[22mplain\x1B[0m\r\n";
  TempDir dir;
  PutFile(dir.path / "ART.ANS", art);
  PtyProgram program = Showing(dir, "ART.ANS");
  ASSERT_TRUE(program.waitForText(20, "plain")) << program.screenDump();
  ASSERT_NO_FATAL_FAILURE(ExpectSameScreen(program, ReferenceTerminal(art)));
  program.send(" ");
  EXPECT_EQ(program.waitExit(), pty::ExitStatus::exited(0));
  EXPECT_TRUE(program.terminalRestored());
}

// What an ANSI-BBS terminal does where an xterm differs: LF alone starts the
// next row at column 1, a cell written in column 80 moves the cursor on at
// once, ESC[2J clears in the pen's colour and homes the cursor, and the
// control bytes other than CR, LF, BS and TAB show their glyphs.
TEST(Show, WhereABbsTerminalDiffersFromAnXterm) {
  TempDir dir;
  PutFile(dir.path / "BBS.ANS", "gone\x1B[44m\x1B[2JA\nB" + std::string(79, '-') + "C\r\nD\x01\x03\x07\x1B[0mE\tF");
  PtyProgram program = Showing(dir, "BBS.ANS");
  ASSERT_TRUE(program.waitForText(4, "D☺♥•E")) << program.screenDump();
  EXPECT_EQ(Shown(program, 1, 1), (Seen{U'A', 7, 4}));
  EXPECT_EQ(Shown(program, 2, 1), (Seen{U'B', 7, 4}));
  EXPECT_EQ(Shown(program, 2, 80), (Seen{U'-', 7, 4}));
  EXPECT_EQ(Shown(program, 3, 1), (Seen{U'C', 7, 4}));
  EXPECT_EQ(Shown(program, 25, 80), (Seen{U' ', -1, 4}));  // cleared in blue
  EXPECT_EQ(program.rowText(4), "D☺♥•E   F");
  program.send("\r");
  EXPECT_EQ(program.waitExit(), pty::ExitStatus::exited(0));
}

// 60 numbered lines: the viewer opens at the top, as a terminal's screen
// would have shown it first, and Up, Down, PgUp, PgDn, Home and End move
// through it; the screen last shown stays when it ends.
TEST(Show, TallArtOpensAtTheTopAndTheKeysMoveThroughIt) {
  std::string art;
  for (int line = 1; line <= 60; ++line) art += "line " + std::to_string(line) + "\r\n";
  TempDir dir;
  PutFile(dir.path / "TALL.ASC", art);
  PtyProgram program = Showing(dir, "TALL.ASC");
  ASSERT_TRUE(program.waitForText(25, "line 25")) << program.screenDump();
  EXPECT_EQ(program.rowText(1), "line 1");
  struct Move {
    std::string_view key;
    const char* firstRow;
  };
  const Move moves[] = {{"\x1b[B", "line 2"},  {"\x1b[6~", "line 26"}, {"\x1b[6~", "line 37"}, {"\x1b[A", "line 36"},
                        {"\x1b[5~", "line 12"}, {"\x1b[F", "line 37"},  {"\x1b[1~", "line 1"},  {"\x1b[A", "line 1"},
                        {"\x1b[4~", "line 37"}, {"\x1b[H", "line 1"},   {"\x1b[F", "line 37"}};
  for (const Move& move : moves) {
    program.send(move.key);
    ASSERT_TRUE(program.waitFor([&] { return program.rowText(1) == move.firstRow; }))
        << "after " << ::testing::PrintToString(std::string(move.key)) << "\n" << program.screenDump();
  }
  program.send("\x1b");
  EXPECT_EQ(program.waitExit(), pty::ExitStatus::exited(0));
  EXPECT_TRUE(program.terminalRestored());
  EXPECT_EQ(program.rowText(1), "line 37") << "the screen last shown stays";
  EXPECT_EQ(program.rowText(24), "line 60");
}

// Art of one screen whose last line ends in CR LF (the terminal's screen
// would scroll by a row at its end): every row of it in view, row 1 at the
// top, as any art viewer shows it.
TEST(Show, AScreenOfArtEndingInALineEndOpensWhole) {
  for (const int lines : {24, 25, 26}) {
    SCOPED_TRACE(lines);
    std::string art;
    for (int line = 1; line <= lines; ++line) art += "row " + std::to_string(line) + "\r\n";
    TempDir dir;
    PutFile(dir.path / "SCREEN.ANS", art);
    PtyProgram program = Showing(dir, "SCREEN.ANS");
    ASSERT_TRUE(program.waitForText(std::min(lines, 25), "row " + std::to_string(std::min(lines, 25))))
        << program.screenDump();
    EXPECT_EQ(program.rowText(1), "row 1");
    program.send("q");
    EXPECT_EQ(program.waitExit(), pty::ExitStatus::exited(0));
  }
}

// Whether the program catches `signal` now: its handlers are armed.
bool Catches(pid_t pid, int signal) {
  std::istringstream lines(ProcText(pid, "status"));
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
  return false;
}

// 16 MiB storms of erases, which took a drawing of 2,000 cells each and held
// every stop until the whole file was drawn: each stop ends --show at once.
// The stop is sent as soon as the program can take it (its handlers armed;
// for a typed Ctrl-C, the terminal raw), while the storm is being read and
// drawn.  The deadline is not a speed target (bench/ has those) but the
// difference between a stop looked at while drawing, which takes a few
// milliseconds here, and one looked at only after the drawing, which took
// 5.5-8.3 s for such a file: generous to a loaded machine and a sanitizer
// build, still far below the drawing it must cut short.
TEST(Show, StormsOfErasesStopAtOnce) {
  constexpr std::size_t StormBytes = 16 * 1024 * 1024;
  constexpr std::chrono::seconds Deadline{3};
  struct Storm {
    const char* name;
    std::string head, repeated;
  };
  const Storm storms[] = {
      {"red screen, then erase below", "\x1B[41m\x1B[2J", "\x1B[J"},
      {"erase the screen", "\x1B[41m", "\x1B[2J"},
      {"erase above", "\x1B[41m\x1B[25;80H", "\x1B[1J"},
      {"home, erase below", "\x1B[41m", "\x1B[H\x1B[J"},
      {"two colours in turn", "", "\x1B[41m\x1B[2J\x1B[44m\x1B[2J"},
  };
  struct Stop {
    const char* name;
    int signal;  // 0: Ctrl-C typed
    pty::ExitStatus status;
  };
  const Stop stops[] = {
      {"SIGINT", SIGINT, pty::ExitStatus::exited(130)},
      {"SIGTERM", SIGTERM, pty::ExitStatus::exited(143)},
      {"SIGHUP", SIGHUP, pty::ExitStatus::exited(129)},
      {"Ctrl-C", 0, pty::ExitStatus::exited(0)},
  };
  TempDir dir;
  for (const Storm& storm : storms) {
    std::string art = storm.head;
    while (art.size() + storm.repeated.size() <= StormBytes) art += storm.repeated;
    PutFile(dir.path / "STORM.ANS", art);
    for (const Stop& stop : stops) {
      SCOPED_TRACE(std::string(storm.name) + ", " + stop.name);
      PtyProgram program = Showing(dir, "STORM.ANS");
      if (stop.signal != 0) {
        ASSERT_TRUE(program.waitFor([&] { return Catches(program.pid(), stop.signal); }));
        program.signal(stop.signal);
      } else {
        ASSERT_TRUE(program.waitFor([&] { return (program.currentTermios().c_lflag & ICANON) == 0; }));
        program.send("\x03");
      }
      EXPECT_EQ(program.waitExit(Deadline), std::optional(stop.status));
      if (program.running()) program.signal(SIGKILL);
      EXPECT_TRUE(program.terminalRestored());
    }
  }
}

// Art taller than the rows a picture holds: the rows are shown, and the cut
// is told on standard error when the viewer ends.
TEST(Show, ArtPastTheLastRowIsToldOfAtTheEnd) {
  struct Case {
    int lines;
    bool told;
  };
  const Case cases[] = {{MaxArtRows - 1, false}, {MaxArtRows + 50, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    std::string art;
    for (int line = 1; line <= c.lines; ++line) art += "line " + std::to_string(line) + "\r\n";
    TempDir dir;
    PutFile(dir.path / "LONG.ASC", art);
    PtyProgram program = Showing(dir, "LONG.ASC");
    ASSERT_TRUE(program.waitForText(1, "line 1")) << program.screenDump();
    program.send("\x1b[F");
    ASSERT_TRUE(program.waitForText(c.told ? "line 10000" : "line 9999")) << program.screenDump();
    program.send("q");
    EXPECT_EQ(program.waitExit(), pty::ExitStatus::exited(0));
    const std::string told = "lanternforge: LONG.ASC: art past row 10,000 is not shown\r\n";
    EXPECT_EQ(program.output().find(told) != std::string::npos, c.told) << program.screenDump();
    EXPECT_FALSE(program.waitForText("line 10001", std::chrono::milliseconds(0)));
  }
}

// PabloDraw's 24-bit colours: in 24-bit colour where COLORTERM says the
// terminal takes it, else as the nearest of the 16.
TEST(Show, PabloDrawColours) {
  TempDir dir;
  PutFile(dir.path / "RGB.ANS", "\x1B[1;250;20;10t\x1B[0;20;30;160tRGB\x1B[0m plain\r\n");
  struct Case {
    const char* colourTerm;
    std::uint32_t foregroundRgb, backgroundRgb;
    int foreground, background;  // palette indices
  };
  const Case cases[] = {
      {"COLORTERM=truecolor", 0x1FA140A, 0x1141EA0, -2, -2},
      {"COLORTERM=24bit", 0x1FA140A, 0x1141EA0, -2, -2},
      {"COLORTERM=", 0, 0, 1, 4},  // red on blue
      {"COLORTERM=256color", 0, 0, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colourTerm);
    PtyProgram program = Showing(dir, "RGB.ANS", "LANG=C.UTF-8", c.colourTerm);
    ASSERT_TRUE(program.waitForText(1, "RGB plain")) << program.screenDump();
    for (int column = 1; column <= 3; ++column) {
      const pty::ScreenCell cell = program.cell(1, column);
      EXPECT_EQ(cell.foregroundRgb, c.foregroundRgb) << column;
      EXPECT_EQ(cell.backgroundRgb, c.backgroundRgb) << column;
      EXPECT_EQ(cell.foreground, c.foreground) << column;
      EXPECT_EQ(cell.background, c.background) << column;
    }
    const pty::ScreenCell plain = program.cell(1, 6);
    EXPECT_EQ(plain.foregroundRgb, 0u);
    EXPECT_EQ(plain.backgroundRgb, 0u);
    program.send("q");
    EXPECT_EQ(program.waitExit(), pty::ExitStatus::exited(0));
  }
}

// Each key that ends the viewer ends it with status 0 and the terminal as it
// was, Ctrl-C typed too; the stops (SIGINT among them) end it as they end the
// dialogue.
TEST(Show, TheKeysThatEndItAndTheStops) {
  TempDir dir;
  PutFile(dir.path / "ART.ASC", "Hello\r\n");
  struct End {
    const char* name;
    std::function<void(PtyProgram&)> act;
    pty::ExitStatus status;
  };
  const End ends[] = {
      {"Space", [](PtyProgram& p) { p.send(" "); }, pty::ExitStatus::exited(0)},
      {"Enter", [](PtyProgram& p) { p.send("\r"); }, pty::ExitStatus::exited(0)},
      {"q", [](PtyProgram& p) { p.send("q"); }, pty::ExitStatus::exited(0)},
      {"Esc", [](PtyProgram& p) { p.send("\x1b"); }, pty::ExitStatus::exited(0)},
      {"Ctrl-C", [](PtyProgram& p) { p.send("\x03"); }, pty::ExitStatus::exited(0)},
      {"SIGINT", [](PtyProgram& p) { p.signal(SIGINT); }, pty::ExitStatus::exited(130)},
      {"SIGTERM", [](PtyProgram& p) { p.signal(SIGTERM); }, pty::ExitStatus::exited(143)},
      {"SIGQUIT", [](PtyProgram& p) { p.signal(SIGQUIT); }, pty::ExitStatus::exited(131)},
      {"SIGHUP", [](PtyProgram& p) { p.signal(SIGHUP); }, pty::ExitStatus::exited(129)},
  };
  for (const End& end : ends) {
    SCOPED_TRACE(end.name);
    PtyProgram program = Showing(dir, "ART.ASC");
    ASSERT_TRUE(program.waitForText(1, "Hello")) << program.screenDump();
    end.act(program);
    EXPECT_EQ(program.waitExit(), end.status);
    EXPECT_TRUE(program.terminalRestored());
    EXPECT_EQ(program.rowText(1), "Hello") << "the art stays on the terminal";
    EXPECT_EQ(program.cursor().row, 2) << "the shell's prompt below it";
  }
}

// Without a UTF-8 locale the glyphs are the dialogue's ASCII stand-ins.
TEST(Show, AsciiStandInsWithoutUtf8) {
  TempDir dir;
  PutFile(dir.path / "BOX.ANS", "\xC9\xCD\xBB\r\n\xBA\x01\xBA\r\n\xC8\xCD\xBC\r\n");
  PtyProgram program = Showing(dir, "BOX.ANS", "LANG=C");
  ASSERT_TRUE(program.waitForText(3, "+=+")) << program.screenDump();
  EXPECT_EQ(program.rowText(1), "+=+");
  EXPECT_EQ(program.rowText(2), "|o|");
  program.send("q");
  EXPECT_EQ(program.waitExit(), pty::ExitStatus::exited(0));
}

// An unreadable file: one line, status 1, the terminal untouched; no
// terminal: one line, status 2.
TEST(Show, Refusals) {
  TempDir dir;
  PtyProgram missing = Showing(dir, "nosuch.ans");
  EXPECT_EQ(missing.waitExit(), pty::ExitStatus::exited(1));
  EXPECT_EQ(missing.output(), "lanternforge: cannot read nosuch.ans: No such file or directory\r\n");
  fs::create_directory(dir.path / "DIR.ANS");
  PtyProgram directory = Showing(dir, "DIR.ANS");
  EXPECT_EQ(directory.waitExit(), pty::ExitStatus::exited(1));
  PutFile(dir.path / "ART.ASC", "Hello\r\n");
  ToolOptions options;
  options.environment = {"LANG=C.UTF-8", "TERM=xterm"};
  const ToolRun piped = RunTool({"--show", "ART.ASC"}, dir.path, options);
  EXPECT_EQ(piped.status, 2);
  EXPECT_EQ(piped.err, "lanternforge: standard input and output must be a terminal\n");
  EXPECT_EQ(piped.out, "");
}

}  // namespace
}  // namespace lf::test
