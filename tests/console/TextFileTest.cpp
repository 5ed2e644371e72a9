// The text files on the real file system, byte for byte: contents, opening
// modes, file numbers and the names typed for them; and, through a recording
// file system, what reaches the platform per operation.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "console/Failure.h"
#include "console/TextFile.h"
#include "platform/PosixFiles.h"
#include "tests/console/TextFileSupport.h"

namespace lf::test {
namespace {

using namespace std::string_literals;

// ---- contents -------------------------------------------------------------

struct ContentCase {
  const char* name;
  std::function<void(TextFiles&)> write;  // on file number 1
  std::string bytes;                      // the whole file afterwards
};
void PrintTo(const ContentCase& c, std::ostream* out) { *out << c.name; }

class TextFileContent : public InTempDir, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(TextFileContent, FileHoldsExactlyTheBytesWritten) {
  {
    TextFiles files(PosixFileSystem());
    files.openForOutput(1, "out.txt");
    GetParam().write(files);
    files.closeFile(1);
  }
  EXPECT_EQ(ReadFile("OUT.TXT"), GetParam().bytes);
}

const ContentCase ContentCases[] = {
    {"TextAndLineEnd", [](TextFiles& f) { f.writeText(1, "abc"); f.endLine(1); }, "abc\r\n"},
    {"NumberFive", [](TextFiles& f) { f.writeNumber(1, 5); }, " 5 "},
    {"NumberMinusFive", [](TextFiles& f) { f.writeNumber(1, -5); }, "-5 "},
    {"NumberZero", [](TextFiles& f) { f.writeNumber(1, 0); }, " 0 "},
    {"NumberExtremes",
     [](TextFiles& f) { f.writeNumber(1, INT16_MIN); f.writeNumber(1, INT16_MAX); },
     "-32768  32767 "},
    {"EmptyTextWritesNothing",
     [](TextFiles& f) { f.writeText(1, "ab"); f.writeText(1, ""); f.writeText(1, "c"); },
     "abc"},
    {"NothingWritten", [](TextFiles&) {}, ""},
    {"BytesUnchanged",
     [](TextFiles& f) { f.writeText(1, "\xC9\xCD\xBB\x1B[1;34m\x00\x1A\x7F\xFF\r\n\n"s); },
     "\xC9\xCD\xBB\x1B[1;34m\x00\x1A\x7F\xFF\r\n\n"s},
    {"NoLineEndAfterLastText", [](TextFiles& f) { f.endLine(1); f.writeText(1, "tail"); }, "\r\ntail"},
};

INSTANTIATE_TEST_SUITE_P(Bytes, TextFileContent, ::testing::ValuesIn(ContentCases),
                         [](const auto& param) { return std::string(param.param.name); });

using TextFileModes = InTempDir;

// The names in the current directory, hidden ones included.
std::set<std::string> Names() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename().string());
  return names;
}

// Until closeFile the earlier file stands as it was, and the new bytes go to
// one hidden file beside it; closeFile puts them in its place, with the
// earlier file's access bits, and nothing else is left.
TEST_F(TextFileModes, OutputReplacesAnExistingFileWhenClosed) {
  WriteFile("OLD.TXT", std::string(1000, 'x'));
  std::filesystem::permissions("OLD.TXT", std::filesystem::perms(0604));
  TextFiles files(PosixFileSystem());
  files.openForOutput(1, "old.txt");
  files.writeText(1, "new");
  EXPECT_EQ(ReadFile("OLD.TXT"), std::string(1000, 'x'));
  const std::set<std::string> during = Names();
  ASSERT_EQ(during.size(), 2u);
  const std::string hidden = *during.begin();
  EXPECT_EQ(hidden.substr(0, 9), ".OLD.TXT~");
  EXPECT_EQ(ReadFile(hidden), "new");  // unbuffered: on disk before closeFile
  files.closeFile(1);
  EXPECT_EQ(ReadFile("OLD.TXT"), "new");
  EXPECT_EQ(std::filesystem::status("OLD.TXT").permissions(), std::filesystem::perms(0604));
  EXPECT_EQ(Names(), std::set<std::string>{"OLD.TXT"});
}

// Root replacing another user's file leaves it that user's.
TEST_F(TextFileModes, AReplacedFileKeepsItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give a file to another user";
  WriteFile("THEIRS.TXT", "earlier");
  ASSERT_EQ(chown("THEIRS.TXT", 65534, 65534), 0);
  ASSERT_EQ(chmod("THEIRS.TXT", 0600), 0);
  TextFiles files(PosixFileSystem());
  files.openForOutput(1, "theirs.txt");
  files.writeText(1, "new");
  files.closeFile(1);
  struct stat status {};
  ASSERT_EQ(stat("THEIRS.TXT", &status), 0);
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(status.st_gid, 65534u);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadFile("THEIRS.TXT"), "new");
}

TEST_F(TextFileModes, ANewFileGetsOrdinaryAttributes) {
  const mode_t mask = umask(022);
  TextFiles files(PosixFileSystem());
  files.openForOutput(1, "new.txt");
  files.closeFile(1);
  umask(mask);
  EXPECT_EQ(std::filesystem::status("NEW.TXT").permissions(), std::filesystem::perms(0644));
}

// A file that a write failed, and every file still open at the end of the
// run, never takes the earlier file's place: the earlier file stays, and
// where there was none there is none.
TEST_F(TextFileModes, AnUnfinishedFileLeavesTheEarlierOneByteForByte) {
  WriteFile("KEPT.ASC", "earlier menu\r\n");
  std::filesystem::create_symlink("/dev/full", "FULL");
  TextFiles files(PosixFileSystem());
  files.openForOutput(1, "kept.asc");
  files.openForOutput(2, "gone.ans");
  files.writeText(1, "half a menu");
  files.writeText(2, "half a menu");
  files.closeAll();
  EXPECT_EQ(ReadFile("KEPT.ASC"), "earlier menu\r\n");
  EXPECT_EQ(Names(), (std::set<std::string>{"FULL", "KEPT.ASC"}));
}

TEST_F(TextFileModes, AppendWritesBehindATrailingEndOfFileByte) {
  const std::string old = "123456789\x1A";
  WriteFile("LOG.TXT", old);
  TextFiles files(PosixFileSystem());
  files.openForAppend(1, "log.txt");
  files.writeText(1, "new");
  files.endLine(1);
  files.closeFile(1);
  EXPECT_EQ(ReadFile("LOG.TXT"), old + "new\r\n");
}

// What the log held stays byte for byte; what is added begins on a line of
// its own.
TEST_F(TextFileModes, AppendBeginsOnALineOfItsOwn) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"empty", "", "new\r\n"},
      {"behind CR LF", "old\r\n", "old\r\nnew\r\n"},
      {"behind LF", "old\n", "old\nnew\r\n"},
      {"cut inside a line", "-> Lanternforge V.1", "-> Lanternforge V.1\r\nnew\r\n"},
      {"cut between CR and LF", "old\r", "old\r\r\nnew\r\n"},
      {"behind the end-of-file byte", "old\r\n\x1A", "old\r\n\x1Anew\r\n"},
  };
  for (const Case& c : cases) {
    WriteFile("LOG.TXT", c.before);
    TextFiles files(PosixFileSystem());
    files.openForAppend(5, "log.txt");
    files.writeText(5, "new");
    files.endLine(5);
    files.closeFile(5);
    EXPECT_EQ(ReadFile("LOG.TXT"), c.after) << c.what;
  }
}

TEST_F(TextFileModes, AppendCreatesAMissingFileAndExtendsItNextTime) {
  TextFiles files(PosixFileSystem());
  for (const char* entry : {"first", "second"}) {
    files.openForAppend(5, "error.log");
    files.writeText(5, entry);
    files.endLine(5);
    files.closeFile(5);
  }
  EXPECT_EQ(ReadFile("ERROR.LOG"), "first\r\nsecond\r\n");
  EXPECT_FALSE(Exists("error.log"));
}

TEST_F(TextFileModes, FilesUnderDifferentNumbersAreIndependent) {
  TextFiles files(PosixFileSystem());
  files.openForOutput(1, "one");
  files.openForOutput(2, "two");
  files.openForAppend(5, "error.log");
  files.writeText(2, "B");
  files.writeText(1, "A");
  files.writeText(5, "E");
  files.closeFile(2);
  files.writeText(1, "a");
  files.closeFile(1);
  files.closeFile(5);
  EXPECT_EQ(ReadFile("ONE"), "Aa");
  EXPECT_EQ(ReadFile("TWO"), "B");
  EXPECT_EQ(ReadFile("ERROR.LOG"), "E");
}

// ---- file numbers ---------------------------------------------------------

using TextFileNumbers = InTempDir;

TEST_F(TextFileNumbers, OpeningAnOpenNumberFailsAndLeavesBothFilesAlone) {
  WriteFile("KEEP.TXT", "kept");
  TextFiles files(PosixFileSystem());
  files.openForOutput(1, "first.txt");
  EXPECT_EQ(CodeOf([&] { files.openForOutput(1, "keep.txt"); }), FileAlreadyOpen);
  EXPECT_EQ(CodeOf([&] { files.openForAppend(1, "other.txt"); }), FileAlreadyOpen);
  files.writeText(1, "still first");
  files.closeFile(1);
  EXPECT_EQ(ReadFile("FIRST.TXT"), "still first");
  EXPECT_EQ(ReadFile("KEEP.TXT"), "kept");
  EXPECT_FALSE(Exists("OTHER.TXT"));
}

TEST_F(TextFileNumbers, WritingToANumberNotOpenFails) {
  TextFiles files(PosixFileSystem());
  files.openForOutput(1, "closed.txt");
  files.closeFile(1);
  const std::function<void()> writes[] = {
      [&] { files.writeText(1, "x"); }, [&] { files.writeText(1, ""); }, [&] { files.writeNumber(1, 5); },
      [&] { files.endLine(1); },        [&] { files.writeText(3, "x"); },
  };
  for (const auto& write : writes) EXPECT_EQ(CodeOf(write), FileNotOpen);
  EXPECT_EQ(ReadFile("CLOSED.TXT"), "");
}

TEST_F(TextFileNumbers, ClosingANumberNotOpenDoesNothing) {
  TextFiles files(PosixFileSystem());
  EXPECT_EQ(CodeOf([&] { files.closeFile(7); }), 0);
  files.openForOutput(7, "seven");
  files.closeFile(7);
  EXPECT_EQ(CodeOf([&] { files.closeFile(7); }), 0);
  EXPECT_FALSE(files.isOpen(7));
}

TEST_F(TextFileNumbers, BadNamesFailWithoutTakingTheNumber) {
  struct Case {
    const char* what;
    std::string name;
    int code;
  };
  const Case cases[] = {
      {"empty", "", BadFileName},
      {"NUL inside", "menu\0.ans"s, BadFileName},
      {"NUL first", "\0;"s, BadFileName},
      {"missing directory", "nowhere/menu.ans", PathNotFound},
  };
  TextFiles files(PosixFileSystem());
  for (const Case& c : cases) {
    using Open = void (TextFiles::*)(int, std::string_view);
    for (const Open open : {Open{&TextFiles::openForOutput}, Open{&TextFiles::openForAppend}}) {
      EXPECT_EQ(CodeOf([&] { (files.*open)(1, c.name); }), c.code) << c.what;
      EXPECT_FALSE(files.isOpen(1)) << c.what;
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty("."));  // in particular no MENU, no "MENU" cut at the NUL
  files.openForOutput(1, "fine");
  EXPECT_TRUE(files.isOpen(1));
}

TEST_F(TextFileNumbers, ANumberBelowOneNamesNoFile) {
  TextFiles files(PosixFileSystem());
  EXPECT_EQ(CodeOf([&] { files.openForOutput(0, "zero"); }), FileNotOpen);
  EXPECT_EQ(CodeOf([&] { files.openForAppend(-1, "minus"); }), FileNotOpen);
  EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(TextFileNumbers, CloseAllClosesEveryOpenFile) {
  WriteFile("TWO", "earlier");
  TextFiles files(PosixFileSystem());
  files.openForOutput(1, "one");
  files.openForOutput(2, "two");
  files.openForAppend(5, "log");
  files.writeText(2, "partial");
  files.writeText(5, "partial");
  files.closeAll();
  EXPECT_FALSE(files.isOpen(1));
  EXPECT_FALSE(files.isOpen(2));
  EXPECT_FALSE(files.isOpen(5));
  EXPECT_EQ(CodeOf([&] { files.writeText(2, "x"); }), FileNotOpen);
  EXPECT_EQ(ReadFile("TWO"), "earlier");
  EXPECT_FALSE(Exists("ONE"));
  EXPECT_EQ(ReadFile("LOG"), "partial");  // extended in place: what reached it stays
  files.openForOutput(1, "again");  // the number is free again
}

// ---- names ----------------------------------------------------------------

// Answers isDirectory from a fixed set and records what it was asked.
struct DirectorySet : FileSystem {
  std::set<std::string> directories;
  std::vector<std::string> asked;
  int open(const std::string&, Mode) override { return -ENOSYS; }
  long write(int, const char*, std::size_t) override { return -ENOSYS; }
  int close(int) override { return 0; }
  int settle() override { return 0; }
  bool isDirectory(const std::string& path) override {
    asked.push_back(path);
    return directories.count(path) != 0;
  }
};

struct PathCase {
  const char* what;
  std::string typed;
  std::set<std::string> directories;
  std::string path;
  std::vector<std::string> asked;  // the isDirectory questions, in order
};

TEST(PreparedPath, FileInCapitalsDirectoriesInCapitalsWhereTheyExist) {
  const std::string longName = std::string(250, 'a') + "/bcdefgh";
  const PathCase cases[] = {
      {"plain", "menu.ans", {}, "MENU.ANS", {}},
      {"no extension added, blanks kept", " my menu ", {}, " MY MENU ", {}},
      {"only a-z change", "m\x84n\xE9-1_Z.\x1B", {}, "M\x84N\xE9-1_Z.\x1B", {}},
      {"capital directory exists", "data/menu.ans", {"DATA"}, "DATA/MENU.ANS", {"DATA"}},
      {"only typed directory exists", "data/menu.ans", {"data"}, "data/MENU.ANS", {"DATA"}},
      {"both exist: capitals win", "data/m", {"DATA", "data"}, "DATA/M", {"DATA"}},
      {"mixed case typed", "Sub/x", {"Sub"}, "Sub/X", {"SUB"}},
      {"step by step", "a/b/c/f", {"A", "A/b", "A/b/C"}, "A/b/C/F", {"A", "A/B", "A/b/C"}},
      {"no letters: nothing to ask", "../1/f", {}, "../1/F", {}},
      {"absolute", "/tmp/x.txt", {"/tmp"}, "/tmp/X.TXT", {"/TMP"}},
      {"doubled slash", "d//f", {"D"}, "D//F", {"D"}},
      {"all path, no file part", "out/", {"OUT"}, "OUT/", {"OUT"}},
      {"cut to 255 characters", std::string(300, 'q'), {}, std::string(255, 'Q'), {}},
      {"cut inside the file part", longName, {}, std::string(250, 'a') + "/BCDE", {std::string(250, 'A')}},
      {"NUL after the cut is cut away", std::string(255, 'n') + '\0', {}, std::string(255, 'N'), {}},
  };
  for (const PathCase& c : cases) {
    DirectorySet fileSystem;
    fileSystem.directories = c.directories;
    EXPECT_EQ(PreparedPath(c.typed, fileSystem), c.path) << c.what;
    EXPECT_EQ(fileSystem.asked, c.asked) << c.what;
  }
}

// In lower case the directory part is as typed, so no directory is asked
// about; the cut and the refusals are the same.
TEST(PreparedPath, LowerCaseLeavesTheDirectoryPartAsTyped) {
  const PathCase cases[] = {
      {"plain", "MENU.ANS", {}, "menu.ans", {}},
      {"directory as typed", "DATA/Menu.Ans", {"data", "DATA"}, "DATA/menu.ans", {}},
      {"only a-z change", "M\x84N\xE9-1_Z.\x1B", {}, "m\x84n\xE9-1_z.\x1B", {}},
      {"cut to 255 characters", std::string(300, 'Q'), {}, std::string(255, 'q'), {}},
  };
  for (const PathCase& c : cases) {
    DirectorySet fileSystem;
    fileSystem.directories = c.directories;
    EXPECT_EQ(PreparedPath(c.typed, fileSystem, lf::NameCase::LowerCase), c.path) << c.what;
    EXPECT_EQ(fileSystem.asked, c.asked) << c.what;
  }
  for (const std::string& name : {""s, "dir/a\0b"s}) {
    DirectorySet fileSystem;
    EXPECT_EQ(CodeOf([&] { PreparedPath(name, fileSystem, lf::NameCase::LowerCase); }), BadFileName);
  }
}

TEST(PreparedPath, EmptyOrNulNamesFailBeforeTheFileSystemIsAsked) {
  for (const std::string& name : {""s, "\0"s, "dir/a\0b"s, "a\0/b"s}) {
    DirectorySet fileSystem;
    EXPECT_EQ(CodeOf([&] { PreparedPath(name, fileSystem); }), BadFileName);
    EXPECT_TRUE(fileSystem.asked.empty());
  }
}

using TextFileNames = InTempDir;

TEST_F(TextFileNames, FilesLandInCapitalOrTypedDirectories) {
  std::filesystem::create_directories("OUTER/inner");
  std::filesystem::create_directory("lower");
  TextFiles files(PosixFileSystem());
  files.openForOutput(1, "outer/inner/menu.asc");
  files.openForOutput(2, "lower/menu.ans");
  files.writeText(1, "1");
  files.writeText(2, "2");
  files.closeFile(1);
  files.closeFile(2);
  EXPECT_EQ(ReadFile("OUTER/inner/MENU.ASC"), "1");
  EXPECT_EQ(ReadFile("lower/MENU.ANS"), "2");
}

TEST_F(TextFileNames, TheFirst255CharactersNameTheFile) {
  TextFiles files(PosixFileSystem());
  files.openForOutput(1, std::string(255, 'k') + "-dropped");
  files.closeFile(1);
  EXPECT_TRUE(Exists(std::string(255, 'K')));
}

// ---- what reaches the platform ------------------------------------------

// A file system that records every write and close and answers as told.
struct RecordingFiles : FileSystem {
  std::vector<std::string> writes;
  std::vector<int> closed;
  std::vector<int> discarded;
  std::vector<std::string> opened;
  int last = -1;  // what lastByte answers
  long writeLimit = -1;  // bytes accepted per write; -1: all
  int writeResult = 0;   // -errno to refuse writes with, 0: accept
  int closeResult = 0;
  int open(const std::string& path, Mode) override {
    opened.push_back(path);
    return 100 + static_cast<int>(opened.size());
  }
  long write(int, const char* bytes, std::size_t count) override {
    if (writeResult < 0) return writeResult;
    const std::size_t taken = writeLimit < 0 ? count : std::min(count, static_cast<std::size_t>(writeLimit));
    writes.emplace_back(bytes, taken);
    return static_cast<long>(taken);
  }
  int close(int handle) override {
    closed.push_back(handle);
    return closeResult;
  }
  int discard(int handle) override {
    discarded.push_back(handle);
    return closeResult;
  }
  int lastByte(int) override { return last; }
  int settle() override { return 0; }
  bool isDirectory(const std::string&) override { return false; }
};

TEST(TextFileSeam, EachOperationIsOneWriteOfItsWholeBytes) {
  RecordingFiles platform;
  TextFiles files(platform);
  files.openForOutput(1, "f");
  files.writeText(1, "label row");
  files.writeText(1, "");
  files.writeNumber(1, -12);
  files.endLine(1);
  EXPECT_EQ(platform.writes, (std::vector<std::string>{"label row", "-12 ", "\r\n"}));
}

TEST(TextFileSeam, AShortWriteFailsWith61) {
  RecordingFiles platform;
  platform.writeLimit = 2;
  TextFiles files(platform);
  files.openForOutput(1, "f");
  EXPECT_EQ(CodeOf([&] { files.writeText(1, "abc"); }), MediumFull);
  EXPECT_EQ(CodeOf([&] { files.endLine(1); }), 0);  // two bytes fit
  EXPECT_TRUE(files.isOpen(1));
}

TEST(TextFileSeam, ARefusedWriteFailsWithItsCode) {
  RecordingFiles platform;
  platform.writeResult = -EIO;
  TextFiles files(platform);
  files.openForOutput(1, "f");
  EXPECT_EQ(CodeOf([&] { files.writeText(1, "abc"); }), MediaError);
  EXPECT_TRUE(files.isOpen(1));
}

TEST(TextFileSeam, AFailedCloseStillFreesTheNumber) {
  RecordingFiles platform;
  platform.closeResult = -EIO;
  TextFiles files(platform);
  files.openForOutput(2, "f");
  EXPECT_EQ(CodeOf([&] { files.closeFile(2); }), MediaError);
  EXPECT_FALSE(files.isOpen(2));
  EXPECT_EQ(platform.closed, std::vector<int>{101});
  EXPECT_EQ(CodeOf([&] { files.closeFile(2); }), 0);  // not closed twice
  EXPECT_EQ(platform.closed.size(), 1u);
}

// The end of the run keeps nothing of a file that was never finished.
TEST(TextFileSeam, TheEndOfTheRunDiscardsWhatIsOpenDespiteFailures) {
  RecordingFiles platform;
  {
    TextFiles files(platform);
    files.openForOutput(1, "a");
    files.openForOutput(2, "b");
    files.openForAppend(5, "error.log");
    files.closeFile(2);
    platform.closeResult = -EIO;
  }
  EXPECT_EQ(platform.opened, (std::vector<std::string>{"A", "B", "ERROR.LOG"}));
  EXPECT_EQ(platform.closed, (std::vector<int>{102}));
  EXPECT_EQ(platform.discarded, (std::vector<int>{101, 103}));
}

// A file written anew that lost bytes is dropped by closeFile without a
// second failure; a file extended is closed with what reached it.
TEST(TextFileSeam, AFileThatAWriteFailedIsNotKept) {
  RecordingFiles platform;
  platform.writeLimit = 1;
  TextFiles files(platform);
  files.openForOutput(1, "menu");
  files.openForAppend(5, "log");
  EXPECT_EQ(CodeOf([&] { files.writeText(1, "ab"); }), MediumFull);
  EXPECT_EQ(CodeOf([&] { files.writeText(5, "ab"); }), MediumFull);
  EXPECT_EQ(CodeOf([&] { files.closeFile(1); }), 0);
  EXPECT_EQ(CodeOf([&] { files.closeFile(5); }), 0);
  EXPECT_EQ(platform.discarded, std::vector<int>{101});
  EXPECT_EQ(platform.closed, std::vector<int>{102});
}

// Text added to a file begins on a line of its own: behind a last byte that
// is neither LF nor the end-of-file byte a line end comes first, in the same
// write as the first text.  A file written anew never gets one.
TEST(TextFileSeam, AppendedTextBeginsOnALineOfItsOwn) {
  struct Case {
    const char* what;
    int last;
    std::vector<std::string> writes;
  };
  const Case cases[] = {
      {"empty or unreadable", -1, {"entry", "\r\n"}},
      {"behind LF", '\n', {"entry", "\r\n"}},
      {"behind the end-of-file byte", 0x1A, {"entry", "\r\n"}},
      {"inside a line", 'x', {"\r\nentry", "\r\n"}},
      {"behind a lone CR", '\r', {"\r\nentry", "\r\n"}},
  };
  for (const Case& c : cases) {
    RecordingFiles platform;
    platform.last = c.last;
    TextFiles files(platform);
    files.openForAppend(5, "log");
    files.writeText(5, "");
    files.writeText(5, "entry");
    files.endLine(5);
    EXPECT_EQ(platform.writes, c.writes) << c.what;

    RecordingFiles output;
    output.last = c.last;
    TextFiles anew(output);
    anew.openForOutput(1, "menu");
    anew.writeText(1, "menu");
    EXPECT_EQ(output.writes, std::vector<std::string>{"menu"}) << c.what;
  }
}

}  // namespace
}  // namespace lf::test
