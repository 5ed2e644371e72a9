// The watch over the file system: every call passed through unchanged, and
// the first refusal of the menu files (opened for output) and of the log
// (opened for append) kept apart, with the path and the reason.
#include "console/WatchedFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "console/Failure.h"
#include "console/TextFile.h"

namespace lf {
namespace {

using Operation = FileRefusal::Operation;

// A file system that answers from a script: the paths it refuses to open
// and with which errno, how many bytes each write takes (all when unset) or
// the errno it refuses with, and a close that refuses.  It records the calls.
struct ScriptedFiles : FileSystem {
  std::map<std::string, int> refuseOpen;
  long writeAnswer = -1;  // -1: take all; otherwise the answer (bytes, or -errno)
  int closeAnswer = 0;
  int settleAnswer = 0;
  std::vector<std::string> calls;
  int next = 3;

  int open(const std::string& path, Mode mode) override {
    calls.push_back((mode == Mode::Output ? "create " : "append ") + path);
    const auto refused = refuseOpen.find(path);
    return refused != refuseOpen.end() ? -refused->second : next++;
  }
  long write(int handle, const char*, std::size_t count) override {
    calls.push_back("write " + std::to_string(handle) + " " + std::to_string(count));
    return writeAnswer == -1 ? static_cast<long>(count) : writeAnswer;
  }
  int close(int handle) override {
    calls.push_back("close " + std::to_string(handle));
    return closeAnswer;
  }
  int settle() override {
    calls.push_back("settle");
    return settleAnswer;
  }
  bool isDirectory(const std::string& path) override {
    calls.push_back("directory? " + path);
    return path == "ARCHIVE";
  }
};

class Watched : public ::testing::Test {
 protected:
  ScriptedFiles below;
  WatchedFiles watched{below};
  TextFiles files{watched};
};

TEST_F(Watched, PassesEveryCallThroughAndKeepsNothingWhenNothingIsRefused) {
  files.openForOutput(1, "archive/menu.asc");
  files.writeText(1, "abc");
  files.endLine(1);
  files.closeFile(1);
  files.openForAppend(5, "error.log");
  files.closeFile(5);
  EXPECT_EQ(below.calls, (std::vector<std::string>{"directory? ARCHIVE", "create ARCHIVE/MENU.ASC", "write 3 3",
                                                   "write 3 2", "close 3", "append ERROR.LOG", "close 4"}));
  EXPECT_FALSE(watched.outputRefusal());
  EXPECT_FALSE(watched.appendRefusal());
  EXPECT_EQ(watched.created(), 1);
  EXPECT_EQ(watched.kept(), (std::vector<std::string>{"ARCHIVE/MENU.ASC"}));  // the log is no file created
}

// The end of a save reaches the file system below; a flush it refuses is the
// close of the last file kept, with its reason, and fails as a close does.
TEST_F(Watched, TheSettleOfASaveIsTheCloseOfItsLastFile) {
  files.openForOutput(1, "first.asc");
  files.closeFile(1);
  files.openForOutput(2, "second.ans");
  files.closeFile(2);
  files.settle();
  EXPECT_EQ(below.calls.back(), "settle");
  EXPECT_FALSE(watched.outputRefusal());
  below.settleAnswer = -EIO;
  try {
    files.settle();
    ADD_FAILURE() << "a refused flush went unsaid";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.errorCode, MediaError);
  }
  ASSERT_TRUE(watched.outputRefusal());
  EXPECT_EQ(watched.outputRefusal()->operation, Operation::Close);
  EXPECT_EQ(watched.outputRefusal()->path, "SECOND.ANS");
  EXPECT_EQ(watched.outputRefusal()->errnoValue, EIO);
}

// Only a file created and closed whole is kept: one whose write was refused is
// discarded, one whose close was refused is not there.
TEST_F(Watched, KeepsThePathsOfTheFilesClosedWhole) {
  files.openForOutput(1, "first.asc");
  files.closeFile(1);
  below.writeAnswer = 1;
  files.openForOutput(2, "second.ans");
  EXPECT_THROW(files.writeText(2, "abc"), Failure);
  files.closeFile(2);
  below.writeAnswer = -1;
  below.closeAnswer = -EIO;
  files.openForOutput(1, "third.ans");
  EXPECT_THROW(files.closeFile(1), Failure);
  EXPECT_EQ(watched.kept(), (std::vector<std::string>{"FIRST.ASC"}));
}

struct RefusalCase {
  const char* name;
  void (*arrange)(ScriptedFiles&);
  Operation operation;
  const char* path;
  int errnoValue;
  std::size_t written, asked;
  int errorCode;  // what the text files make of it, unchanged by the watch
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

// clang-format off
const RefusalCase MenuRefusals[] = {
  // name              arrange                                                                 operation          path        errno   written asked  code
  { "MissingDirectory", [](ScriptedFiles& f) { f.refuseOpen["nodir/MENU.ASC"] = ENOENT; },     Operation::Create, "nodir/MENU.ASC", ENOENT, 0, 0,  PathNotFound },
  { "RefusedWrite",     [](ScriptedFiles& f) { f.writeAnswer = -EIO; },                         Operation::Write,  "nodir/MENU.ASC", EIO,    0, 0,  MediaError   },
  { "ShortWrite",       [](ScriptedFiles& f) { f.writeAnswer = 2; },                            Operation::Write,  "nodir/MENU.ASC", 0,      2, 5,  MediumFull   },
  { "RefusedClose",     [](ScriptedFiles& f) { f.closeAnswer = -EIO; },                         Operation::Close,  "nodir/MENU.ASC", EIO,    0, 0,  MediaError   },
};
// clang-format on

class MenuFileRefused : public Watched, public ::testing::WithParamInterface<RefusalCase> {};

// The refusal is kept with the path as it reached the file system; the log's
// later refusal of its own is kept apart and does not replace it.
TEST_P(MenuFileRefused, IsKeptWithItsPathAndReasonApartFromTheLogs) {
  const RefusalCase& c = GetParam();
  c.arrange(below);
  int code = 0;
  try {
    files.openForOutput(1, "nodir/menu.asc");
    files.writeText(1, "abcde");
    files.closeFile(1);
  } catch (const Failure& failure) {
    code = failure.errorCode;
  }
  EXPECT_EQ(code, c.errorCode);
  below.refuseOpen["ERROR.LOG"] = EACCES;
  EXPECT_THROW(files.openForAppend(5, "error.log"), Failure);

  ASSERT_TRUE(watched.outputRefusal());
  const FileRefusal& refusal = *watched.outputRefusal();
  EXPECT_EQ(refusal.operation, c.operation);
  EXPECT_EQ(refusal.path, c.path);
  EXPECT_EQ(refusal.errnoValue, c.errnoValue);
  EXPECT_EQ(refusal.written, c.written);
  EXPECT_EQ(refusal.asked, c.asked);
  ASSERT_TRUE(watched.appendRefusal());
  EXPECT_EQ(watched.appendRefusal()->operation, Operation::Open);
  EXPECT_EQ(watched.appendRefusal()->path, "ERROR.LOG");
  EXPECT_EQ(watched.appendRefusal()->errnoValue, EACCES);
}

INSTANTIATE_TEST_SUITE_P(Ways, MenuFileRefused, ::testing::ValuesIn(MenuRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& c) { return std::string(c.param.name); });

// Only the first refusal of each kind is kept: the one that ended the run.
TEST_F(Watched, KeepsTheFirstRefusalOnly) {
  below.refuseOpen["A.ASC"] = ENOENT;
  below.refuseOpen["B.ASC"] = EACCES;
  EXPECT_THROW(files.openForOutput(1, "a.asc"), Failure);
  EXPECT_THROW(files.openForOutput(1, "b.asc"), Failure);
  ASSERT_TRUE(watched.outputRefusal());
  EXPECT_EQ(watched.outputRefusal()->path, "A.ASC");
  EXPECT_EQ(watched.created(), 0);
}

}  // namespace
}  // namespace lf
