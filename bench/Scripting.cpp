// The cost of building a menu from a script: `lanternforge --labels` making a
// 30-label menu, against `cp` copying two files of the same sizes and
// against the floor (lf_floor --save) writing the same two files the same
// safe way (a new file, fsync, rename, one fsync of the directory); and the
// same run with --png, against the run without it followed by the ansilove
// command drawing the ANSI file.  Each is started, run and waited for as a
// whole process, in turn in the same run so that a busy machine slows both
// alike.  The figures go in docs/performance.md; the exit status is 1 when
// either misses its target or a run failed.
//
// Usage: bench_Scripting [program]; the program measured is LF_BINARY unless
// another build of it is named.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

constexpr int Runs = 101;  // of each, alternating; the medians are compared
constexpr double Target = 1.5;
constexpr double FloorTarget = 1.05;  // against the floor that saves the same two files as safely
constexpr double PictureTarget = 1.0;

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : LF_BINARY;
  const std::filesystem::path dir = lf::bench::ScratchFolder();
  if (dir.empty()) return EXIT_FAILURE;

  // Thirty labels of 20 characters and more, some of them UTF-8.
  {
    std::ofstream labels(dir / "labels.txt", std::ios::binary);
    for (int k = 1; k <= 30; ++k) labels << "Selection " << k << " \xC3\xA9\xE2\x95\x90\xE2\x98\xBA and more\n";
  }
  const std::vector<std::string> build{program, "--labels", "labels.txt", "--ascii", "bench.asc", "--ansi", "bench.ans"};
  if (TimedRun(build, dir) < 0) {
    std::fprintf(stderr, "bench: %s --labels failed\n", program.c_str());
    return EXIT_FAILURE;
  }
  // The two files cp copies: the sizes of the menu just written.
  std::filesystem::copy_file(dir / "BENCH.ASC", dir / "a.src");
  std::filesystem::copy_file(dir / "BENCH.ANS", dir / "b.src");
  std::filesystem::create_directory(dir / "copies");
  const std::vector<std::string> copy{"cp", "a.src", "b.src", "copies/"};
  // The floor writes the same two files under the same names in the same
  // directory, the same safe way, over the program's (and the program then
  // over the floor's): a file system finds room for a new file at a cost
  // that depends on the directory's place on the disk, so a directory of its
  // own would measure the disk, not the program.
  std::filesystem::copy_file(dir / "BENCH.ASC", dir / "BENCH.ASC.src");
  std::filesystem::copy_file(dir / "BENCH.ANS", dir / "BENCH.ANS.src");
  const std::vector<std::string> floor{LF_FLOOR, "--save", "BENCH.ASC.src", "BENCH.ANS.src", "."};

  const std::vector<std::string> picture{program, "--labels", "labels.txt", "--ascii", "bench.asc", "--ansi",
                                         "bench.ans", "--png", "bench.png"};
  const std::vector<std::string> ansilove{"ansilove", "-o", "ansilove.png", "BENCH.ANS"};
  // Each run starts with nothing of the others' left to write: the first
  // fsync(2) of a run on ext4 (data=ordered) also writes the data of files
  // written before it without a flush, so the program after ansilove (a
  // picture of 20 kB) paid for its data and the floor after cp for cp's.
  const int directory = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  auto settledRun = [&](const std::vector<std::string>& words) {
    if (directory >= 0) syncfs(directory);
    return TimedRun(words, dir);
  };
  std::vector<double> ours, cps, floors, pictures, theirs;
  for (int run = 0; run < Runs; ++run) {
    const double a = settledRun(build);
    const double b = settledRun(copy);
    const double f = settledRun(floor);
    const double c = settledRun(picture);
    const double d = settledRun(build);
    const double e = TimedRun(ansilove, dir);  // straight after the run it is added to, as a script would
    if (a < 0 || b < 0 || c < 0 || d < 0 || e < 0 || f < 0) {
      std::fprintf(stderr, "bench: a run failed\n");
      return EXIT_FAILURE;
    }
    ours.push_back(a);
    cps.push_back(b);
    floors.push_back(f);
    pictures.push_back(c);
    theirs.push_back(d + e);
  }
  const auto bytes = std::filesystem::file_size(dir / "BENCH.ASC") + std::filesystem::file_size(dir / "BENCH.ANS");
  const double ratio = Median(ours) / Median(cps);
  char measured[80], figure[80];
  std::snprintf(figure, sizeof figure, "30-label menu, --labels (%ju bytes)", static_cast<std::uintmax_t>(bytes));
  std::snprintf(measured, sizeof measured, "%.2fx (%.2f ms; cp %.2f ms)", ratio, Median(ours) / 1000,
                Median(cps) / 1000);
  std::printf("\n%s --labels against cp of two files of the same sizes, and --labels --png against --labels\n"
              "then the ansilove command: %d runs each (medians)\n\n",
              program.c_str(), Runs);
  std::printf("%-45s%-35s%-15s%-12s%s\n", "figure", "measured", "ideal", "target", "met");
  std::printf("%-45s%-35s%-15s<= %.1fx     %s\n", figure, measured, "1x cp", Target, ratio <= Target ? "yes" : "no");
  const double floorRatio = Median(ours) / Median(floors);
  std::snprintf(measured, sizeof measured, "%.2fx (%.2f ms; floor %.2f ms)", floorRatio, Median(ours) / 1000,
                Median(floors) / 1000);
  std::printf("%-45s%-35s%-15s<= %.2fx    %s\n", "  against the floor saving them as safely", measured, "1x floor",
              FloorTarget, floorRatio <= FloorTarget ? "yes" : "no");
  const double pictureRatio = Median(pictures) / Median(theirs);
  std::snprintf(figure, sizeof figure, "30-label menu, --labels --png");
  std::snprintf(measured, sizeof measured, "%.2fx (%.2f ms; the two %.2f ms)", pictureRatio,
                Median(pictures) / 1000, Median(theirs) / 1000);
  std::printf("%-45s%-35s%-15s<= %.1fx     %s\n", figure, measured, "--labels's", PictureTarget,
              pictureRatio <= PictureTarget ? "yes" : "no");
  if (directory >= 0) close(directory);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  const bool met = ratio <= Target && floorRatio <= FloorTarget && pictureRatio <= PictureTarget;
  return met ? EXIT_SUCCESS : EXIT_FAILURE;
}
