// The labels typed so far, rescued after a run that ended on the error
// screen or was stopped (Ctrl-C, a hang-up, SIGTERM).
//
// A label counts as typed once its field was ended with Enter; a field that
// held typed characters when the run stopped is kept too, as the label Enter
// would have given.  The file has one line for each selection of the count
// chosen, the ones not yet typed empty, so that building it gives the menu
// type that was chosen; it is in UTF-8 with every byte as its glyph, which
// --labels reads back byte for byte.
#include "dialogue/LabelRescue.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include "console/Console.h"
#include "dialogue/StandardOutput.h"
#include "menufile/LabelsFile.h"
#include "platform/WholeFiles.h"

namespace lf {

namespace {

constexpr const char* RescueName = "LABELS.SAV";
constexpr int MostRescueFiles = 1000;  // LABELS.SAV to LABELS.SAV.999

// `text` quoted for a POSIX shell when it holds anything but plain name bytes.
std::string ShellWord(const std::string& text) {
  if (!text.empty() && text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._/-+") ==
                           std::string::npos)
    return text;
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

bool Printable(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

// The names go into the command when each was accepted, which a name is once
// it has MinimumNameLength characters (the file-name screen starts over on a
// shorter one before the next is asked for), and when they can be shown as
// they are: a control byte or a code page 437 letter would reach the
// terminal raw.  The name a save failed on is left out, so that the default
// takes its place, or, for an output written only when named, so that the
// command leaves it out.  Those outputs go in as the command line named them.
std::string NamesForTheCommand(const RunState& state) {
  std::string asked;  // the names the dialogue asks for: all of them, or none
  std::string named;  // the outputs written only when named, each on its own
  bool askedWhole = true;
  for (std::size_t row = 0; row < OutputCount; ++row) {
    const std::string& name = state.names[row];
    const bool alwaysWritten = MenuOutputTable[row].alwaysWritten;
    if (!alwaysWritten && name.empty()) continue;
    if (state.errorCode != 0 && state.save.writing == row) continue;
    if (name.size() < MinimumNameLength || !Printable(name)) {
      if (alwaysWritten) askedWhole = false;
      continue;
    }
    (alwaysWritten ? asked : named) += " --" + std::string(MenuOutputTable[row].option) + " " + ShellWord(name);
  }
  return (askedWhole ? asked : "") + named;
}

// The board options of the run, so that the command builds the same files;
// one whose text cannot be shown as it is is left out.
std::string BoardOptionsForTheCommand(const RunState& state) {
  std::string options;
  for (const std::string& option : state.fit.arguments)
    if (Printable(option)) options += " " + ShellWord(option);
  return options;
}

// After a save that failed on a name: which name it was, and where the
// command writes that file instead.
std::string FailedNameNote(const RunState& state) {
  if (state.errorCode == 0 || !state.save.writing) return "";
  const MenuOutput& output = MenuOutputTable[*state.save.writing];
  const std::string& name = state.names[*state.save.writing];
  const std::string instead = output.alwaysWritten ? "without --" + std::string(output.option) +
                                                         " it is written as " + std::string(output.defaultName)
                                                   : "the command leaves it out";
  return " (the " + std::string(output.what) + "'s name " + (Printable(name) ? ShellWord(name) + " " : "") +
         "failed; " + instead + ")";
}

}  // namespace

std::string ProgramForTheCommand(const char* argv0) {
  namespace fs = std::filesystem;
  constexpr const char* Name = "lanternforge";
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  const std::string started = argv0 != nullptr ? argv0 : "";
  const fs::path running = !error ? self : fs::path(started);
  std::string search;
  if (const char* path = std::getenv("PATH")) {
    search = path;
  } else {
    search.resize(confstr(_CS_PATH, nullptr, 0));
    if (!search.empty()) search.resize(confstr(_CS_PATH, search.data(), search.size()) - 1);
  }
  // The first executable file of the name, as the shell would find it; an
  // empty entry is the working directory.
  for (std::size_t begin = 0; begin <= search.size();) {
    const std::size_t end = std::min(search.find(':', begin), search.size());
    const fs::path candidate = fs::path(end == begin ? "." : search.substr(begin, end - begin)) / Name;
    if (fs::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0) {
      if (fs::equivalent(candidate, running, error) && !error) return Name;
      break;
    }
    begin = end + 1;
  }
  if (started.find('/') != std::string::npos) return ShellWord(started);
  return self.empty() ? std::string(Name) : ShellWord(self.string());
}

void KeepTypedLabels(const RunState& state, const std::string& lineInProgress, const std::string& program) {
  if (state.count <= 0) return;
  const auto entered = static_cast<std::size_t>(state.labelsEntered);
  std::vector<std::string> labels(state.labels.begin(), state.labels.begin() + static_cast<std::ptrdiff_t>(entered));
  const bool halfTyped = state.labelsEntered < state.count && !lineInProgress.empty();
  if (halfTyped) labels.push_back(LineItem(lineInProgress));
  const std::size_t typed = labels.size();
  if (typed == 0) return;
  labels.resize(static_cast<std::size_t>(state.count));
  const std::string text = LabelsFileText(labels, true);

  std::string name = RescueName;
  int error = EEXIST;
  for (int n = 0; n < MostRescueFiles && error == EEXIST; ++n) {
    name = n == 0 ? std::string(RescueName) : std::string(RescueName) + "." + std::to_string(n);
    error = CreateNewFile(name, text);
  }
  const std::string what = typed == labels.size()
                               ? std::to_string(typed) + (typed == 1 ? " label" : " labels")
                               : std::to_string(typed) + " of " + std::to_string(labels.size()) + " labels";
  if (error != 0) {
    SayError("the " + what + " typed could not be kept: " + name + ": " + std::strerror(error));
    return;
  }
  const std::string command =
      program + " --labels " + ShellWord(name) + NamesForTheCommand(state) + BoardOptionsForTheCommand(state);
  SayError(what + " kept in " + name + (halfTyped ? " (the last one half typed)" : "") + "; to build the menu: " +
           command + FailedNameNote(state));
}

}  // namespace lf
