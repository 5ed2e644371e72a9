// The viewer of --show over the fakes: where each key moves the view of art
// taller than the screen, which keys end it, and the screens it hands over.
#include "dialogue/ArtViewer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "dialogue/ExitStatus.h"
#include "console/Failure.h"
#include "tests/support/Fakes.h"

namespace lf {
namespace {

const std::string Up("\0\x48", 2), Down("\0\x50", 2), PageUp("\0\x49", 2), PageDown("\0\x51", 2),
    Home("\0\x47", 2), End("\0\x4F", 2), F1("\0\x3B", 2);

// `count` numbered lines, each ended by CR LF: the terminal ends with its
// cursor on row count + 1.
ArtPicture Lines(int count) {
  std::string art;
  for (int line = 1; line <= count; ++line) art += "line " + std::to_string(line) + "\r\n";
  return DrawAnsiArt(art);
}

// clang-format off
struct MoveCase { int lines; int top; std::string key; int moved; };
const MoveCase MoveCases[] = {
  // lines  top  key       moved
  {  60,    36,  Up,       35 },  // the last screen: rows 37-61, the cursor's row 61 the last
  {  60,    36,  Down,     37 },
  {  60,    37,  Down,     37 },  // no further than where the terminal's screen stood
  {  60,    1,   Up,       1  },
  {  60,    30,  PageUp,   6  },
  {  60,    3,   PageUp,   1  },
  {  60,    1,   PageDown, 25 },
  {  60,    20,  PageDown, 37 },
  {  60,    30,  Home,     1  },
  {  60,    1,   End,      37 },
  {  60,    5,   F1,       5  },  // other keys leave it
  {  60,    5,   "x",      5  },
  {  10,    1,   Down,     1  },  // art that fits does not move
  {  10,    1,   End,      1  },
};
// clang-format on

TEST(ArtViewer, KeysMoveTheView) {
  for (const MoveCase& c : MoveCases) {
    const ArtPicture picture = Lines(c.lines);
    EXPECT_EQ(ViewTop(picture, c.top, c.key), c.moved) << c.lines << " lines, top " << c.top;
  }
  const ArtPicture picture = Lines(60);
  EXPECT_EQ(picture.screenTop, 37);
}

TEST(ArtViewer, EndingKeys) {
  for (const char* key : {" ", "\r", "q", "Q", "\x1B"}) EXPECT_TRUE(EndsView(key)) << key;
  for (const std::string& key : {std::string("x"), std::string("\n"), Up, End, F1}) EXPECT_FALSE(EndsView(key));
}

TEST(ArtViewer, StartsAtTheTopAndShowsEachMove) {
  FakeClock clock;
  FakeKeyboard keyboard(clock);
  FakeTerminal terminal;
  const ArtPicture picture = Lines(60);
  keyboard.press(Down);
  keyboard.press("x");  // moves nothing: no new frame
  keyboard.press(Up);
  keyboard.press(Up);  // at row 1 already
  keyboard.press(End);
  keyboard.press("q");
  keyboard.press("never taken");
  int top = 0;
  ViewArt(picture, top, terminal, keyboard);
  EXPECT_EQ(top, 37);
  EXPECT_EQ(terminal.presentCount(), 4);  // the start, Down, Up, End
  EXPECT_EQ(terminal.screen().text(1, 1, 7), "line 37");
  EXPECT_EQ(terminal.screen().text(24, 1, 7), "line 60");
  EXPECT_EQ(terminal.screen().text(25), std::string(80, ' '));
  EXPECT_FALSE(terminal.cursor().visible);
  EXPECT_EQ(keyboard.unread(), 1u);
}

// Art read a piece at a time, 30 lines a piece: the top screen is shown
// after the first piece, and the file is read only as far as the view needs;
// keys typed meanwhile move the view in turn, and one that ends it ends the
// reading.
TEST(ArtViewer, ShowsTheTopBeforeTheFileIsRead) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // waiting before the reading begins
    std::size_t piecesRead;         // of the 3, when the view ended
    int top;
    const char* firstRow;           // of the last frame
  };
  const Case cases[] = {
      {"q at once", {"q"}, 1, 1, "line 1"},
      {"Down twice, then q", {Down, Down, "q"}, 1, 3, "line 3"},
      {"End of what is read so far", {End, "q"}, 1, 7, "line 7"},
      {"no key: the top screen's rows final", {}, 2, 1, "line 1"},
      {"End reads the whole file", {End}, 3, 67, "line 67"},
  };
  std::vector<std::string> pieces;
  for (int piece = 0; piece < 3; ++piece) {
    std::string art;
    for (int line = piece * 30 + 1; line <= piece * 30 + 30; ++line) art += "line " + std::to_string(line) + "\r\n";
    pieces.push_back(art);
  }
  // The pieces read by the time of each frame.
  struct Watching : Terminal {
    FakeTerminal inner;
    std::size_t read = 0;
    std::vector<std::size_t> readAtFrame;
    void present(const Screen& screen, CursorState cursor) override {
      readAtFrame.push_back(read);
      inner.present(screen, cursor);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    FakeKeyboard keyboard(clock);
    Watching terminal;
    for (const std::string& key : c.keys) keyboard.press(key);
    ArtDrawing drawing;
    int top = 0;
    int error = -1;
    try {
      error = ViewArtFile(drawing, top, terminal, keyboard, [&](std::string& piece) {
        piece = terminal.read < pieces.size() ? pieces[terminal.read++] : std::string();
        return 0;
      });
    } catch (const Stop&) {
      EXPECT_TRUE(c.keys.empty() || c.keys.back() != "q") << "the script of keys ran out";
      error = 0;
    }
    EXPECT_EQ(error, 0);
    ASSERT_FALSE(terminal.readAtFrame.empty());
    EXPECT_EQ(terminal.readAtFrame.front(), 1u) << "the first frame comes after the first piece";
    EXPECT_EQ(terminal.read, c.piecesRead);
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(terminal.inner.screen().text(1).rfind(std::string(c.firstRow) + " ", 0), 0u) << terminal.inner.screen().text(1);
  }
}

// A failed read ends the view at once with its errno, what was drawn shown.
TEST(ArtViewer, AFailedReadEndsTheView) {
  FakeClock clock;
  FakeKeyboard keyboard(clock);
  FakeTerminal terminal;
  ArtDrawing drawing;
  int calls = 0;
  int top = 0;
  const int error = ViewArtFile(drawing, top, terminal, keyboard, [&](std::string& piece) {
    piece = "first piece";
    return ++calls == 1 ? 0 : EIO;
  });
  EXPECT_EQ(error, EIO);
  EXPECT_EQ(terminal.screen().text(1, 1, 11), "first piece");
}

TEST(ArtViewer, AStopLeavesTheViewWhereItWas) {
  FakeClock clock;
  FakeKeyboard keyboard(clock);
  FakeTerminal terminal;
  keyboard.press(Home);
  int top = 0;
  try {
    ViewArt(Lines(60), top, terminal, keyboard);  // the script runs out: Stop{129}
    FAIL() << "no stop";
  } catch (const Stop& stop) {
    EXPECT_EQ(stop.exitStatus, HangUpStatus);
  }
  EXPECT_EQ(top, 1);
  EXPECT_EQ(terminal.screen().text(1, 1, 6), "line 1");
}

}  // namespace
}  // namespace lf
