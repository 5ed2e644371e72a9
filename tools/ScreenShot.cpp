// Drives the real program through a session in an 80 x 25 pseudo-terminal and
// saves the screen, whenever the session says so, as a code page 437 ANSI
// file that an ANSI art renderer (ansilove) shows as the DOS text screen:
//
//   screen_shot [-C DIR] STEP...
//
//   type:TEXT          types TEXT; \r is Enter, \e Esc, \b Backspace, \\ a
//                      backslash, \xHH any byte
//   wait:ROW:TEXT      waits until row ROW shows TEXT (UTF-8) somewhere
//   blink:ROW:COLUMN   waits until the key wait's underscore shows at ROW, COLUMN
//   shot:FILE          saves the screen as it stands now to FILE
//   exit:STATUS        waits until the program has ended with exit status STATUS
//
// The program (the lanternforge of this build) runs in DIR, by default the
// current directory, under TERM=xterm-256color and a UTF-8 locale.  Exit
// status 0 when every step was done; 1 when a wait was not met in time or a
// file could not be written, with the screen on standard error; 2 for a bad
// command line, before the program is started.
#include <cstdio>
#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/Cp437.h"
#include "console/Platform.h"
#include "tests/ptyharness/PtyHarness.h"

namespace {

using lf::pty::PtyProgram;
using lf::pty::ScreenCell;

// ---- the steps -------------------------------------------------------------

enum class Action { Type, Wait, Blink, Shot, Exit };

// One step of the session, its text argument already decoded.
struct Step {
  Action action;
  std::string text;  // the keys, the row text or the file name
  int row = 0;       // wait, blink: 1-25
  int column = 0;    // blink: 1-80
  int status = 0;    // exit
  std::string word;  // the step as given, for messages
};

// clang-format off
struct StepForm {
  std::string_view prefix;
  Action action;
  int numbers;  // leading numbers before the text: ROW, ROW:COLUMN, STATUS
  bool text;    // whether a text follows them
};
constexpr StepForm StepForms[] = {
  // prefix     action          numbers  text
  { "type:",    Action::Type,   0,       true  },
  { "wait:",    Action::Wait,   1,       true  },
  { "blink:",   Action::Blink,  2,       false },
  { "shot:",    Action::Shot,   0,       true  },
  { "exit:",    Action::Exit,   1,       false },
};
// clang-format on

// `text` with the escapes of a type step replaced by their bytes; false when
// an escape is malformed.
bool DecodeKeys(std::string_view text, std::string& keys) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      keys += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case 'r': keys += '\r'; break;
      case 'e': keys += '\x1b'; break;
      case 'b': keys += '\x7f'; break;  // what an xterm sends for Backspace
      case '\\': keys += '\\'; break;
      case 'x': {
        if (i + 2 >= text.size()) return false;
        const std::string hex(text.substr(i + 1, 2));
        if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
        keys += static_cast<char>(std::stoi(hex, nullptr, 16));
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

// A whole decimal number in 0-999 from the front of `text`, and the rest
// behind its colon (or nothing, when the number ends the text).
bool TakeNumber(std::string_view& text, int& number, bool last) {
  std::size_t end = last ? text.size() : text.find(':');
  if (end == std::string_view::npos || end == 0 || end > 3) return false;
  number = 0;
  for (char c : text.substr(0, end)) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  text.remove_prefix(last ? end : end + 1);
  return true;
}

bool OnScreen(int row, int column) {
  return row >= 1 && row <= lf::ScreenRows && column >= 1 && column <= lf::ScreenColumns;
}

bool ParseStep(std::string_view word, Step& step) {
  for (const StepForm& form : StepForms) {
    if (word.substr(0, form.prefix.size()) != form.prefix) continue;
    std::string_view rest = word.substr(form.prefix.size());
    int numbers[2] = {0, 0};
    for (int n = 0; n < form.numbers; ++n)
      if (!TakeNumber(rest, numbers[n], !form.text && n == form.numbers - 1)) return false;
    if (form.text && rest.empty()) return false;
    step = Step{form.action, std::string(rest), numbers[0], numbers[1], numbers[0], std::string(word)};
    switch (form.action) {
      case Action::Type: step.text.clear(); return DecodeKeys(rest, step.text);
      case Action::Wait: return OnScreen(step.row, 1);
      case Action::Blink: return OnScreen(step.row, step.column);
      case Action::Shot: return true;
      case Action::Exit: return true;
    }
  }
  return false;
}

// ---- the screen as an ANSI file --------------------------------------------

// What a cell looks like on a PC text screen: foreground 0-15 and background
// 0-7 in ANSI colour order, as SGR 30-37 with bold for 8-15, and 40-47.
struct Look {
  int foreground = 7;
  int background = 0;
  bool blink = false;
  friend bool operator==(const Look&, const Look&) = default;
};

// The terminal's default colours are the PC's grey on black; a colour of the
// 256-colour palette, which the program never sends, shows as the default.
Look LookOf(const ScreenCell& cell) {
  Look look;
  if (cell.foreground >= 0 && cell.foreground < 16) look.foreground = cell.foreground;
  if (cell.background >= 0 && cell.background < 16) look.background = cell.background & 7;
  if (cell.reverse) {
    std::swap(look.foreground, look.background);
    look.background &= 7;
  }
  if (cell.bold) look.foreground |= 8;
  look.blink = cell.blink;
  return look;
}

std::string Sgr(const Look& look) {
  std::string sgr = "\x1b[0;";
  if (look.foreground >= 8) sgr += "1;";
  sgr += std::to_string(30 + (look.foreground & 7)) + ";" + std::to_string(40 + look.background);
  if (look.blink) sgr += ";5";
  return sgr + "m";
}

// The code page 437 byte that shows the cell's character.  The renderer acts
// on tab, LF, CR, the end-of-file byte and ESC instead of drawing their
// glyphs, and a character code page 437 lacks has no byte: both show as "?".
char Cp437Byte(char32_t character) {
  const int byte = lf::Cp437ByteFor(character);
  if (byte < 0 || byte == 0x09 || byte == 0x0A || byte == 0x0D || byte == 0x1A || byte == 0x1B) return '?';
  return static_cast<char>(byte == 0 ? ' ' : byte);
}

// The screen's 25 x 80 cells, read one by one: a picture of a still screen,
// which is all the program shows while it waits.
using Snapshot = std::vector<ScreenCell>;

Snapshot TakeSnapshot(const PtyProgram& program) {
  Snapshot cells;
  for (int row = 1; row <= lf::ScreenRows; ++row)
    for (int column = 1; column <= lf::ScreenColumns; ++column) cells.push_back(program.cell(row, column));
  return cells;
}

const ScreenCell& CellAt(const Snapshot& cells, int row, int column) {
  return cells[static_cast<std::size_t>((row - 1) * lf::ScreenColumns + column - 1)];
}

// The 25 rows of 80 cells, each cell as its byte behind the SGR of its look
// when that differs from the cell before.  There are no line ends: each row
// fills the 80 columns and the next one begins where the renderer wraps.
std::string AnsiScreen(const Snapshot& cells) {
  std::string out;
  bool first = true;
  Look pen;
  for (const ScreenCell& cell : cells) {
    const Look look = LookOf(cell);
    if (first || !(look == pen)) out += Sgr(look);
    first = false;
    pen = look;
    out += Cp437Byte(cell.character);
  }
  return out + "\x1b[0m";
}

// ---- the session -----------------------------------------------------------

struct Session {
  PtyProgram& program;
  // The cell of the last blink step since anything was typed: a shot waits
  // for a picture with the underscore in it, so that one second's change of
  // the blink cannot slip in between the wait and the shot.
  std::optional<std::pair<int, int>> blinkCell;
};

bool UnderscoreAt(const PtyProgram& program, int row, int column) {
  return program.cell(row, column).character == U'_';
}

// Retries are a safety net: the underscore stays a whole second.
constexpr int ShotAttempts = 5;

bool Shoot(Session& session, const std::string& fileName) {
  PtyProgram& program = session.program;
  Snapshot cells = TakeSnapshot(program);
  if (session.blinkCell) {
    const auto [row, column] = *session.blinkCell;
    for (int attempt = 1; CellAt(cells, row, column).character != U'_'; ++attempt) {
      if (attempt == ShotAttempts || !program.waitFor([&] { return UnderscoreAt(program, row, column); })) return false;
      cells = TakeSnapshot(program);
    }
  }
  std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
  file << AnsiScreen(cells);
  file.close();
  return static_cast<bool>(file);
}

bool Perform(Session& session, const Step& step) {
  PtyProgram& program = session.program;
  switch (step.action) {
    case Action::Type:
      session.blinkCell.reset();
      program.send(step.text);
      return true;
    case Action::Wait:
      return program.waitForText(step.row, step.text);
    case Action::Blink:
      session.blinkCell = {step.row, step.column};
      return program.waitFor([&] { return UnderscoreAt(program, step.row, step.column); });
    case Action::Shot:
      return Shoot(session, step.text);
    case Action::Exit: {
      const auto exit = program.waitExit();
      return exit && *exit == lf::pty::ExitStatus::exited(step.status);
    }
  }
  return false;
}

int Usage() {
  std::fputs(
      "usage: screen_shot [-C DIR] STEP...\n"
      "  type:TEXT  wait:ROW:TEXT  blink:ROW:COLUMN  shot:FILE  exit:STATUS\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  lf::pty::PtyOptions options;
  int first = 1;
  if (argc > 2 && std::string_view(argv[1]) == "-C") {
    options.workingDirectory = argv[2];
    first = 3;
  }
  std::vector<Step> steps;
  for (int i = first; i < argc; ++i) {
    Step step{};
    if (!ParseStep(argv[i], step)) {
      std::fprintf(stderr, "screen_shot: bad step '%s'\n", argv[i]);
      return Usage();
    }
    steps.push_back(std::move(step));
  }
  if (steps.empty()) return Usage();

  try {
    PtyProgram program(options);
    Session session{program, std::nullopt};
    for (const Step& step : steps) {
      if (Perform(session, step)) continue;
      std::fprintf(stderr, "screen_shot: step '%s' failed; the screen:\n%s", step.word.c_str(),
                   program.screenDump().c_str());
      return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "screen_shot: %s\n", error.what());
    return 1;
  }
  return 0;
}
