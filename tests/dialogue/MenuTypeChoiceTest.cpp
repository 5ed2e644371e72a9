// The menu-type screen: its rows, the six accepted keys, and the rejection
// with "Invalid Selection!", the pause, the Buzz and the prompt again.
#include <string>

#include "tests/dialogue/DialogueFixture.h"

namespace lf::test {
namespace {

const std::string Choices1 = "1: 1-8 Selections        2: 9-12 Selections       3: 13-16 Selections";
const std::string Choices2 = "4: 17-20 Selections      5: 21-26 Selections      6: 27-30 Selections";

// The screen once the key `accepted` has been echoed: light grey on blue,
// the accepted key in bright magenta at row 7, column 2.
void ExpectMenuTypeScreen(const Screen& s, char accepted) {
  EXPECT_EQ(Trimmed(s, 1), "");
  EXPECT_EQ(Trimmed(s, 2), "");
  EXPECT_EQ(Trimmed(s, 3), "Please Select Menu Type:");
  EXPECT_EQ(Trimmed(s, 4), Choices1);
  EXPECT_EQ(Trimmed(s, 5), Choices2);
  EXPECT_EQ(Trimmed(s, 6), "");
  EXPECT_EQ(Trimmed(s, 7), std::string(">") + accepted);
  for (int row = 8; row <= ScreenRows; ++row) EXPECT_EQ(Trimmed(s, row), "") << "row " << row;
  EXPECT_TRUE(RowsHaveColours(s, 1, 6, 7, 1));
  EXPECT_TRUE(RowsHaveColours(s, 8, 25, 7, 1));
  EXPECT_TRUE(HasColours(s, 7, 1, 1, 7, 1));
  EXPECT_TRUE(HasColours(s, 7, 2, 2, 13, 1));
}

class AcceptedTypeTest : public DialogueTest, public ::testing::WithParamInterface<int> {};

TEST_P(AcceptedTypeTest, IsTakenAtOnceAndStaysVisibleAtRow7Column2) {
  const char key = static_cast<char>('0' + GetParam());
  type(std::string(1, key));
  EXPECT_EQ(MenuTypeChoice(console, state), GetParam());
  ExpectMenuTypeScreen(screen(), key);
  EXPECT_TRUE(silent());
  EXPECT_EQ(state.waitRow, 0);
  EXPECT_EQ(state.waitColumn, 0);
}

INSTANTIATE_TEST_SUITE_P(Types, AcceptedTypeTest, ::testing::Range(1, 7));

class RejectedKeyTest : public DialogueTest, public ::testing::WithParamInterface<std::string> {
 protected:
  // The first frame from `from` on for which `test` holds, or nullptr.
  template <typename Test>
  const FilmTerminal::Frame* firstFrame(std::size_t from, Test test, std::size_t* index = nullptr) {
    for (std::size_t i = from; i < terminal.frames.size(); ++i)
      if (test(terminal.frames[i].screen)) {
        if (index) *index = i;
        return &terminal.frames[i];
      }
    return nullptr;
  }
};

TEST_P(RejectedKeyTest, ShowsTheMessageBuzzesAndAsksAgainOnAnUnchangedScreen) {
  keyboard.press(GetParam());
  keyboard.pressAfter(std::chrono::seconds(3), "2");
  EXPECT_EQ(MenuTypeChoice(console, state), 2);
  EXPECT_EQ(buzzes(), 1);
  ExpectMenuTypeScreen(screen(), '2');

  // The message covers the prompt; the rejected key is not shown.
  std::size_t at = 0;
  const FilmTerminal::Frame* message =
      firstFrame(0, [](const Screen& s) { return Trimmed(s, 7) == "Invalid Selection!"; }, &at);
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(HasColours(message->screen, 7, 1, 18, 13, 1));

  // The Buzz comes after the pause, then row 7 is blank in 13, 1 up to column
  // 32 and the prompt is back with the underscore at column 2.
  const SpeakerEvent first = speaker.events().at(0);
  EXPECT_EQ(first.at - FakeClock::Origin, message->at + std::chrono::milliseconds(300));
  const FilmTerminal::Frame* again =
      firstFrame(at, [](const Screen& s) { return s.text(7, 1, 2) == ">_"; });
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Trimmed(again->screen, 7), ">_");
  EXPECT_TRUE(HasColours(again->screen, 7, 1, 1, 7, 1));
  EXPECT_TRUE(HasColours(again->screen, 7, 2, 32, 13, 1));
  EXPECT_TRUE(HasColours(again->screen, 7, 33, 80, 7, 1));
}

// Every key below "1" or above "6": other digits, the neighbours of the range,
// letters, Enter, Escape, Backspace and extended keys.
INSTANTIATE_TEST_SUITE_P(Keys, RejectedKeyTest,
                         ::testing::Values("0", "7", "9", "/", ":", "a", "Z", " ", Enter, Escape, Backspace, LeftArrow,
                                           F1));

TEST_F(DialogueTest, AnyNumberOfRejectedKeysLeavesTheScreenAsBefore) {
  type("a0789x6");
  EXPECT_EQ(MenuTypeChoice(console, state), 6);
  EXPECT_EQ(buzzes(), 6);
  ExpectMenuTypeScreen(screen(), '6');
}

}  // namespace
}  // namespace lf::test
