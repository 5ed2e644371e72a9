// A board's definition read back by a real parser of its format: the
// readers beside this file (Python's json and tomllib, node with npm's
// hjson, node itself for the JavaScript), run as programs, and what they
// print taken apart into fields.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ScratchFiles.h"

namespace lf::test {

struct ProgramRun {
  int status = -1;  // the exit status, -1 when it did not exit
  std::string out;
  std::string err;
};

// Runs `arguments` (the program's full path first) with `environment`,
// standard output caught, standard error in a file beside it in the
// current directory.
inline ProgramRun RunProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
  ProgramRun run;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "reader.err", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<std::string> words = arguments, settings = environment;
  std::vector<char*> argv, envp;
  for (std::string& word : words) argv.push_back(word.data());
  for (std::string& setting : settings) envp.push_back(setting.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned == 0) {
    char buffer[4096];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
      if (got > 0) run.out.append(buffer, static_cast<std::size_t>(got));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadFile("reader.err");
  } else {
    run.err = "cannot start " + arguments[0];
  }
  close(out[0]);
  return run;
}

// What a reader found: the fields of the menu, those of each item in order,
// and the lines about a run of the shell ("ran ...", "shown ...").
struct Fields {
  std::map<std::string, std::string> menu;
  std::vector<std::map<std::string, std::string>> items;
  std::vector<std::string> ran;  // the data each action that ran recorded, as bytes
  std::string shown;             // "N left M": the menu shown N times, M keys not read

  bool operator==(const Fields&) const = default;
};

inline std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// The reader's lines: "NAME HEX" (a text), "NAME N" for the numbers named
// in `numbers`, "item" to begin the next item.
inline Fields FieldsOf(const std::string& printed) {
  static const std::vector<std::string> numbers = {"row", "column", "cells", "at-once"};
  Fields fields;
  std::istringstream lines(printed);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t blank = line.find(' ');
    const std::string name = line.substr(0, blank), value = blank == std::string::npos ? "" : line.substr(blank + 1);
    const bool number = std::find(numbers.begin(), numbers.end(), name) != numbers.end();
    if (name == "item") {
      fields.items.emplace_back();
    } else if (name == "ran") {
      fields.ran.push_back(FromHex(value));
    } else if (name == "shown") {
      fields.shown = value;
    } else {
      (fields.items.empty() ? fields.menu : fields.items.back())[name] = number ? value : FromHex(value);
    }
  }
  return fields;
}

inline void PrintTo(const Fields& fields, std::ostream* out) {
  const auto put = [&](const std::map<std::string, std::string>& map) {
    for (const auto& [name, value] : map) *out << " " << name << "=" << ::testing::PrintToString(value);
  };
  *out << "menu";
  put(fields.menu);
  for (const auto& item : fields.items) *out << "\n  item", put(item);
  for (const auto& ran : fields.ran) *out << "\n  ran " << ::testing::PrintToString(ran);
  if (!fields.shown.empty()) *out << "\n  shown " << fields.shown;
}

}  // namespace lf::test
