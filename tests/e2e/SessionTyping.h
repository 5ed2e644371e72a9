// A whole run typed into the real program: the keys of each screen, each sent
// once its screen is up, and the labels the menu files then hold.  Shared by
// the end-to-end tests of the ways a run ends.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "menufile/MenuModel.h"
#include "tests/support/PtyHarness.h"

namespace lf::test {

// A menu type and the count typed for it.
struct Session {
  int menuType;
  std::string_view rangeText;  // as the count prompt shows it
  std::string_view countKeys;  // the keys that give `count`
  int count;
};

inline void PrintTo(const Session& s, std::ostream* out) { *out << "type " << s.menuType << ", count " << s.count; }

// clang-format off
// The smallest count of each menu type.
inline constexpr Session SmallestSession[] = {
  // type  range     keys    count
  {  1,    "1-8",    "1",    1  },
  {  2,    "9-12",   "9\r",  9  },
  {  3,    "13-16",  "13",   13 },
  {  4,    "17-20",  "17",   17 },
  {  5,    "21-26",  "21",   21 },
  {  6,    "27-30",  "27",   27 },
};
// clang-format on

inline const Session& SessionOfType(int menuType) { return SmallestSession[menuType - 1]; }

// The label typed for selection k.
inline std::string TypedLabel(int k) { return "Selection " + std::to_string(k); }

// The LabelTable of a run that typed `count` labels.
inline LabelTable TypedLabels(int count) {
  LabelTable labels{};
  for (int k = 1; k <= count; ++k) labels[static_cast<std::size_t>(k - 1)] = TypedLabel(k);
  return labels;
}

// The row of selection k's prompt on its page of six.
inline int PromptRow(int k) { return 3 * ((k - 1) % 6 + 1) + 1; }

// Any key on the title screen, the menu type and the count; returns at the
// first label prompt.
inline void TypeMenuTypeAndCount(pty::PtyProgram& program, const Session& s) {
  ASSERT_TRUE(program.waitForText(23, "Press any key...")) << program.screenDump();
  program.send("x");
  ASSERT_TRUE(program.waitForText(3, "Please Select Menu Type:")) << program.screenDump();
  program.send(std::to_string(s.menuType));
  ASSERT_TRUE(program.waitForText(3, "How many selections will this menu have (" + std::string(s.rangeText) + ") ?"))
      << program.screenDump();
  program.send(s.countKeys);
  ASSERT_TRUE(program.waitFor([&] { return program.rowText(PromptRow(1)) == "Please Enter Selection # 1"; }))
      << program.screenDump();
}

// The labels of selections 1 to `count`; returns at the ASCII file name.
inline void TypeLabels(pty::PtyProgram& program, int count) {
  for (int k = 1; k <= count; ++k) {
    const std::string prompt = "Please Enter Selection # " + std::to_string(k);
    ASSERT_TRUE(program.waitFor([&] { return program.rowText(PromptRow(k)) == prompt; }))
        << "selection " << k << "\n" << program.screenDump();
    program.send(TypedLabel(k) + "\r");
  }
  ASSERT_TRUE(program.waitForText(3, "Please Enter ASCII filename.")) << program.screenDump();
}

// The two file names; the save starts with the last Enter.
inline void TypeFileNames(pty::PtyProgram& program, std::string_view asciiName, std::string_view ansiName) {
  ASSERT_TRUE(program.waitForText(3, "Please Enter ASCII filename.")) << program.screenDump();
  program.send(std::string(asciiName) + "\r");
  ASSERT_TRUE(program.waitForText(6, "Please Enter ANSI filename.")) << program.screenDump();
  program.send(std::string(ansiName) + "\r");
}

// From the title screen to the file-name screen.
inline void TypeUpToFileNames(pty::PtyProgram& program, const Session& s) {
  ASSERT_NO_FATAL_FAILURE(TypeMenuTypeAndCount(program, s));
  ASSERT_NO_FATAL_FAILURE(TypeLabels(program, s.count));
}

// Every key of a whole run at once, as type-ahead: any key on the title
// screen, the menu type, the count, the labels and the two file names.  Sent
// once the title screen is up, it runs the session without a wait.  The
// labels are TypedLabel(k), or Enter alone with `emptyLabels`, which spares
// their echo when only the end of the run matters.
inline std::string SessionKeys(const Session& s, std::string_view asciiName, std::string_view ansiName,
                               bool emptyLabels = false) {
  std::string keys = "x" + std::to_string(s.menuType) + std::string(s.countKeys);
  for (int k = 1; k <= s.count; ++k) keys += (emptyLabels ? std::string() : TypedLabel(k)) + "\r";
  return keys + std::string(asciiName) + "\r" + std::string(ansiName) + "\r";
}

// The first row at or below `row` that is not taken by the one line that a
// run writes on standard error after it has given the terminal back (the
// labels it kept in LABELS.SAV): that line starts with "lanternforge: " at
// column 1 of `row` and wraps over the rows below.  `row` itself when no such
// line stands there.
inline int RowBelowErrorLine(const pty::PtyProgram& program, int row) {
  if (program.rowText(row).rfind("lanternforge: ", 0) != 0) return row;
  while (row <= 25 && !program.rowText(row).empty()) ++row;
  return row;
}

// A whole run, up to the start of the save.
inline void TypeSession(pty::PtyProgram& program, const Session& s, std::string_view asciiName,
                        std::string_view ansiName) {
  ASSERT_NO_FATAL_FAILURE(TypeUpToFileNames(program, s));
  ASSERT_NO_FATAL_FAILURE(TypeFileNames(program, asciiName, ansiName));
}

}  // namespace lf::test
