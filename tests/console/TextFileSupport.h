// A fresh temporary directory as the current directory of each text-file
// test, and whole-file reads and writes for checking bytes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "console/Failure.h"
#include "tests/support/ScratchFiles.h"

namespace lf::test {

class InTempDir : public ::testing::Test {
 protected:
  ScratchDirectory scratch_;
  const std::filesystem::path& dir_ = scratch_.path();
};

// Runs `operation` and gives the error code it failed with, 0 when it did not.
inline int CodeOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const Failure& failure) {
    return failure.errorCode;
  }
  return 0;
}

}  // namespace lf::test
