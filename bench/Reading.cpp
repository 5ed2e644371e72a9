// The cost of reading a menu back: `lanternforge --read` of the classic
// 30-label ANSI menu and of the same menu styled (132 columns, keys, a
// heading, the night colours), each against `cp` copying a file of its size.
// The reader draws the file, takes the look from it and writes the menu
// again to compare; this says what that costs a script.  Started, run and
// waited for as whole processes, in turn in the same run so that a busy
// machine slows all alike.  The exit status is 1 when either misses its
// target or a run failed.
//
// Usage: bench_Reading [program]; the program measured is LF_BINARY unless
// another build of it is named.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/Processes.h"

namespace {

using lf::bench::Median;
using lf::bench::TimedRun;

constexpr int Runs = 51;  // of each, alternating; the medians are compared
constexpr double Target = 1.5;

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : LF_BINARY;
  const std::filesystem::path dir = lf::bench::ScratchFolder();
  if (dir.empty()) return EXIT_FAILURE;
  {
    std::ofstream labels(dir / "labels.txt", std::ios::binary);
    for (int k = 1; k <= 30; ++k) labels << "Selection " << k << " \xC3\xA9\n";
  }
  const std::vector<std::string> classic{program, "--labels", "labels.txt", "--ascii", "c.asc", "--ansi", "c.ans"};
  const std::vector<std::string> styled{program,   "--labels", "labels.txt", "--ascii",   "s.asc", "--ansi",
                                        "s.ans",   "--width",  "132",        "--keys",    "auto",  "--heading",
                                        "Main Menu", "--colours", "night"};
  if (TimedRun(classic, dir) < 0 || TimedRun(styled, dir) < 0) {
    std::fprintf(stderr, "bench: %s --labels failed\n", program.c_str());
    return EXIT_FAILURE;
  }
  std::filesystem::create_directory(dir / "copies");
  const std::vector<std::string> readClassic{program, "--read", "C.ANS"}, readStyled{program, "--read", "S.ANS"};
  const std::vector<std::string> copyClassic{"cp", "C.ANS", "copies/"}, copyStyled{"cp", "S.ANS", "copies/"};
  std::vector<double> a, b, c, d;
  for (int run = 0; run < Runs; ++run) {
    const double ra = TimedRun(readClassic, dir), rb = TimedRun(copyClassic, dir);
    const double rc = TimedRun(readStyled, dir), rd = TimedRun(copyStyled, dir);
    if (ra < 0 || rb < 0 || rc < 0 || rd < 0) {
      std::fprintf(stderr, "bench: a run failed\n");
      return EXIT_FAILURE;
    }
    a.push_back(ra), b.push_back(rb), c.push_back(rc), d.push_back(rd);
  }
  std::printf("\n%s --read against cp of the same file: %d runs each (medians)\n\n", program.c_str(), Runs);
  std::printf("%-50s%-35s%-15s%-12s%s\n", "figure", "measured", "ideal", "target", "met");
  bool met = true;
  const struct {
    const char* name;
    const std::vector<double>& ours;
    const std::vector<double>& cps;
    const char* file;
  } rows[] = {{"--read, classic 30-label ANSI menu", a, b, "C.ANS"}, {"--read, styled 132-column menu", c, d, "S.ANS"}};
  for (const auto& row : rows) {
    const double ratio = Median(row.ours) / Median(row.cps);
    char figure[80], measured[80];
    std::snprintf(figure, sizeof figure, "%s (%ju bytes)", row.name,
                  static_cast<std::uintmax_t>(std::filesystem::file_size(dir / row.file)));
    std::snprintf(measured, sizeof measured, "%.2fx (%.2f ms; cp %.2f ms)", ratio, Median(row.ours) / 1000,
                  Median(row.cps) / 1000);
    std::printf("%-50s%-35s%-15s<= %.1fx     %s\n", figure, measured, "1x cp", Target, ratio <= Target ? "yes" : "no");
    met = met && ratio <= Target;
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return met ? EXIT_SUCCESS : EXIT_FAILURE;
}
