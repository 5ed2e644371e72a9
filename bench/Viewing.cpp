// What --show costs a terminal: the bytes the program sends to draw a menu
// in an 80 x 25 pseudo-terminal, against the size of the menu's --utf8 copy,
// which is what `cat` of it would send; and, for 1 MB and 16 MiB of art, the
// time to the first screen and the peak memory against `less -R` of the
// art's UTF-8 copy, side by side in turn; and how soon a signal ends --show
// of a storm of erases.  The figures go in
// docs/performance.md; the exit status is 1 when one misses its target or a
// run failed.
//
// Usage: bench_Viewing [program]; the program measured is LF_BINARY unless
// another build of it is named.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/Processes.h"
#include "menufile/MenuPictures.h"

namespace {

using lf::bench::Median;

constexpr double Target = 1.2;
constexpr int QuietMs = 200;      // output silent this long is the whole picture
constexpr int PatienceMs = 5000;  // a step that takes longer has failed

// The bytes `program --show file` sends before its first pause of QuietMs,
// in a pseudo-terminal of 80 x 25; -1 when it did not start or end.
long ShowBytes(const std::string& program, const std::filesystem::path& dir, const std::string& file) {
  const char* environment[] = {"TERM=xterm-256color", "LANG=C.UTF-8", nullptr};
  std::string words[] = {program, "--show", file};
  char* argv[] = {words[0].data(), words[1].data(), words[2].data(), nullptr};
  int master = -1;
  const pid_t pid = lf::bench::StartInTerminal(argv, environment, dir, master);
  if (pid < 0) return -1;
  long bytes = 0;
  char buffer[4096];
  for (int wait = PatienceMs;;) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, wait) <= 0) break;
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes += got;
    wait = QuietMs;
  }
  if (write(master, "q", 1) != 1) bytes = -1;
  while (read(master, buffer, sizeof buffer) > 0) {
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? bytes : -1;
}

// ---- large art against less -----------------------------------------------

constexpr double TimeTarget = 1.2;    // to the first screen, against less's
constexpr double MemoryTarget = 2.0;  // peak resident memory, against less's
constexpr int Runs = 21;

// Art as a drawing program leaves it: rows of 79 cells of shaded blocks, the
// colour changing every four cells, each row numbered in plain grey at its
// start ("R00024" on row 24) and ended by CR LF (a row of 80 would end on
// the next row, and its CR LF make an empty one).
std::string LargeArt(std::size_t bytes) {
  std::string art;
  for (int row = 1; art.size() < bytes; ++row) {
    char number[16];
    std::snprintf(number, sizeof number, "\x1B[0mR%05d", row);
    art += number;
    for (int column = 7; column < 80; column += 4) {
      const int colour = (row * 7 + column) % 8;
      art += "\x1B[" + std::to_string(30 + colour) + ";" + std::to_string(40 + (colour + 3) % 8) + "m";
      for (int k = 0; k < 4 && column + k < 80; ++k) art += static_cast<char>("\xB0\xB1\xB2\xDB"[(row + k) % 4]);
    }
    art += "\r\n";
  }
  art.resize(bytes);
  return art;
}

long long PeakKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
  return -1;
}

struct FirstScreen {
  double micros = -1;      // start to the read that brought row 24's number
  long long peakKb = -1;   // VmHWM once the output was quiet: the first screen, and for --show the whole art read
};

// Starts `words` in a pseudo-terminal of 80 x 25 in `dir` and times it to the
// first screen (the number of row 24 drawn), then takes its peak memory once
// its output has been quiet for QuietMs, and ends it with q.
FirstScreen ToFirstScreen(const std::vector<std::string>& words, const std::filesystem::path& dir) {
  const char* environment[] = {"TERM=xterm-256color", "LANG=C.UTF-8", "LESSHISTFILE=-", "HOME=/nonexistent", nullptr};
  std::vector<std::string> copies = words;
  std::vector<char*> argv;
  for (std::string& word : copies) argv.push_back(word.data());
  argv.push_back(nullptr);
  FirstScreen result;
  const auto start = std::chrono::steady_clock::now();
  int master = -1;
  const pid_t pid = lf::bench::StartInTerminal(argv.data(), environment, dir, master);
  if (pid < 0) return result;
  std::string output;
  char buffer[65536];
  for (int wait = PatienceMs;;) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, wait) <= 0) break;
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    if (result.micros < 0) {
      output.append(buffer, static_cast<std::size_t>(got));
      if (output.find("R00024") != std::string::npos) {
        result.micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        wait = QuietMs;
      }
    }
  }
  result.peakKb = PeakKb(pid);
  if (write(master, "q", 1) != 1) result.micros = -1;
  while (read(master, buffer, sizeof buffer) > 0) {
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result.micros = -1;
  return result;
}


// The figures of one size of art; false when one missed or a run failed.
bool LargeArtFigures(const std::string& program, const std::filesystem::path& dir, std::size_t bytes, const char* size) {
  const std::string art = LargeArt(bytes);
  std::ofstream(dir / "LARGE.ANS", std::ios::binary) << art;
  std::ofstream(dir / "LARGE.UTF8", std::ios::binary) << lf::Utf8Copy(art);
  std::vector<double> showTimes, lessTimes;
  std::vector<long long> showPeaks, lessPeaks;
  for (int run = 0; run < Runs; ++run) {
    const FirstScreen less = ToFirstScreen({"/usr/bin/less", "-R", "LARGE.UTF8"}, dir);
    const FirstScreen show = ToFirstScreen({program, "--show", "LARGE.ANS"}, dir);
    if (less.micros < 0 || show.micros < 0) {
      std::fprintf(stderr, "bench: %s of %s art failed\n", less.micros < 0 ? "less -R" : "--show", size);
      return false;
    }
    showTimes.push_back(show.micros), lessTimes.push_back(less.micros);
    showPeaks.push_back(show.peakKb), lessPeaks.push_back(less.peakKb);
  }
  const double time = Median(showTimes) / Median(lessTimes);
  const double memory = static_cast<double>(Median(showPeaks)) / static_cast<double>(Median(lessPeaks));
  char figure[80], measured[80];
  std::snprintf(figure, sizeof figure, "--show of %s of art, to the first screen", size);
  std::snprintf(measured, sizeof measured, "%.2fx (%.2f ms; less %.2f ms)", time, Median(showTimes) / 1000,
                Median(lessTimes) / 1000);
  std::printf("%-45s%-35s%-15s<= %.1fx     %s\n", figure, measured, "less -R's", TimeTarget, time <= TimeTarget ? "yes" : "no");
  std::snprintf(figure, sizeof figure, "--show of %s of art, peak memory", size);
  std::snprintf(measured, sizeof measured, "%.2fx (%.1f MB; less %.1f MB)", memory, Median(showPeaks) / 1024.0,
                Median(lessPeaks) / 1024.0);
  std::printf("%-45s%-35s%-15s<= %.1fx     %s\n", figure, measured, "less -R's", MemoryTarget,
              memory <= MemoryTarget ? "yes" : "no");
  return time <= TimeTarget && memory <= MemoryTarget;
}

// ---- a stop during a storm of erases ----------------------------------------

constexpr double StopTargetMs = 100;
constexpr int StopRuns = 5;

bool Catches(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
  return false;
}

// Starts --show of STORM.ANS, sends `signal` at its first output (while it
// reads and draws the storm), and times the signal to the
// end of its waitpid, reading its output meanwhile; -1 when it did not end
// with `status`.
double StopDuringStorm(const std::string& program, const std::filesystem::path& dir, int signal, int status) {
  const char* environment[] = {"TERM=xterm-256color", "LANG=C.UTF-8", nullptr};
  std::string words[] = {program, "--show", "STORM.ANS"};
  char* argv[] = {words[0].data(), words[1].data(), words[2].data(), nullptr};
  int master = -1;
  const pid_t pid = lf::bench::StartInTerminal(argv, environment, dir, master);
  if (pid < 0) return -1;
  // The first frame comes after the first piece, and the rest of the storm
  // (some 0.1 s of drawing) after it: the signal is sent at that frame.
  char buffer[65536];
  pollfd first{master, POLLIN, 0};
  if (poll(&first, 1, PatienceMs) <= 0 || read(master, buffer, sizeof buffer) <= 0 || !Catches(pid, signal)) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(master);
    return -1;
  }
  const auto sent = std::chrono::steady_clock::now();
  kill(pid, signal);
  int ended = 0;
  for (;;) {
    if (waitpid(pid, &ended, WNOHANG) == pid) break;
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 1) > 0 && read(master, buffer, sizeof buffer) < 0) {
      waitpid(pid, &ended, 0);
      break;
    }
  }
  const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
  close(master);
  return WIFEXITED(ended) && WEXITSTATUS(ended) == status ? took : -1;
}

// The worst of StopRuns stops of each kind during a 16 MiB storm.
bool StopFigures(const std::string& program, const std::filesystem::path& dir) {
  std::string storm = "\x1B[41m\x1B[2J";
  while (storm.size() + 3 <= 16u * 1024 * 1024) storm += "\x1B[J";
  std::ofstream(dir / "STORM.ANS", std::ios::binary) << storm;
  bool met = true;
  const struct {
    const char* name;
    int signal, status;
  } stops[] = {{"SIGTERM", SIGTERM, 143}, {"SIGINT", SIGINT, 130}, {"SIGHUP", SIGHUP, 129}};
  for (const auto& stop : stops) {
    double worst = 0;
    for (int run = 0; run < StopRuns; ++run) {
      const double took = StopDuringStorm(program, dir, stop.signal, stop.status);
      if (took < 0) {
        std::fprintf(stderr, "bench: --show did not end with %d on %s\n", stop.status, stop.name);
        return false;
      }
      worst = std::max(worst, took);
    }
    char figure[80], measured[80];
    std::snprintf(figure, sizeof figure, "%s to exit, 16 MiB storm of erases", stop.name);
    std::snprintf(measured, sizeof measured, "%.1f ms (worst of %d)", worst, StopRuns);
    std::printf("%-45s%-35s%-15s< %.0f ms     %s\n", figure, measured, "-", StopTargetMs, worst < StopTargetMs ? "yes" : "no");
    met = met && worst < StopTargetMs;
  }
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : LF_BINARY;
  const std::filesystem::path dir = lf::bench::ScratchFolder();
  if (dir.empty()) return EXIT_FAILURE;
  std::printf("\n%s --show of a menu against cat of its --utf8 copy (bytes to the terminal)\n\n", program.c_str());
  std::printf("%-45s%-35s%-15s%-12s%s\n", "figure", "measured", "ideal", "target", "met");
  bool met = true;
  for (const int count : {8, 30}) {
    {
      std::ofstream labels(dir / "labels.txt", std::ios::binary);
      for (int k = 1; k <= count; ++k) labels << "Selection " << k << " \xE2\x95\x90\xE2\x98\xBA\n";
    }
    if (lf::bench::TimedRun({program, "--labels", "labels.txt", "--utf8", "menu.utf8"}, dir) < 0) {
      std::fprintf(stderr, "bench: %s --labels failed\n", program.c_str());
      return EXIT_FAILURE;
    }
    const long shown = ShowBytes(program, dir, "MENU.ANS");
    if (shown < 0) {
      std::fprintf(stderr, "bench: %s --show failed\n", program.c_str());
      return EXIT_FAILURE;
    }
    const auto copy = static_cast<double>(std::filesystem::file_size(dir / "MENU.UTF8"));
    const double ratio = static_cast<double>(shown) / copy;
    char figure[80], measured[80];
    std::snprintf(figure, sizeof figure, "--show of a %d-label menu", count);
    std::snprintf(measured, sizeof measured, "%.2fx (%ld bytes; copy %.0f)", ratio, shown, copy);
    std::printf("%-45s%-35s%-15s<= %.1fx     %s\n", figure, measured, "1x the copy", Target, ratio <= Target ? "yes" : "no");
    met = met && ratio <= Target;
  }
  if (access("/usr/bin/less", X_OK) != 0) {
    std::fprintf(stderr, "bench: /usr/bin/less is missing (apt-get install less)\n");
    met = false;
  } else {
    met = LargeArtFigures(program, dir, 1000 * 1000, "1 MB") && met;
    met = LargeArtFigures(program, dir, 16 * 1024 * 1024, "16 MiB") && met;
  }
  met = StopFigures(program, dir) && met;
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return met ? EXIT_SUCCESS : EXIT_FAILURE;
}
