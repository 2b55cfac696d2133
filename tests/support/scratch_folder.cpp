/*
 * Makes and removes a test's folder on the real disk, and reads, writes and looks up files there
 * through the standard library.
 */
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace formsplit::testing {

ScratchFolder::ScratchFolder() {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  std::random_device seed;
  std::mt19937 numbers(seed());
  for (;;) {
    const std::filesystem::path candidate =
        base / ("formsplit test-" + std::to_string(numbers() % 1000000000));
    // Gives false when the folder exists already, and the loop draws another number; other
    // failures throw, so the loop can't spin on them.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate.string();
      return;
    }
  }
}

ScratchFolder::~ScratchFolder() {
  // Counts the failures recorded so far, fatal or not; a check that fails after this destructor no
  // longer keeps the folder.
  if (::testing::Test::HasFailure()) {
    std::printf("Kept the test's folder: %s\n", path_.c_str());
    return;
  }
  // With an error code a failed removal doesn't throw, which in a destructor would end the
  // program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchFolder::operator/(const std::string& name) const {
  return path_ + static_cast<char>(std::filesystem::path::preferred_separator) + name;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << contents;
  // Output is buffered, so a failed write may show only at the flush; a file that didn't open
  // fails here as well.
  if (!file.flush()) throw std::runtime_error("can't write " + path);
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

}  // namespace formsplit::testing
