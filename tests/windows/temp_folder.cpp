/*
 * Gives a test its own folder, deleted afterwards unless the test failed, and reads and writes
 * whole files in binary mode, so line ends stay as they are.
 */
#include "temp_folder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace formsplit::testing {

TempFolder::TempFolder() {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  const std::string prefix = "formsplit test " + std::to_string(GetCurrentProcessId()) + "-";
  for (unsigned attempt = 0;; ++attempt) {
    const std::filesystem::path candidate = base / (prefix + std::to_string(attempt));
    // False means the folder exists already, so the next number is tried; other errors throw and
    // end the loop.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate.string() + "\\";
      return;
    }
  }
}

TempFolder::~TempFolder() {
  if (::testing::Test::HasFailure()) {
    std::printf("Kept the test's folder: %s\n", path_.c_str());
    return;
  }
  // With an error code remove_all reports a failure instead of throwing, which in a destructor
  // would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void PutFile(const std::string& name, const std::string& bytes) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  file << bytes;
  // Flushing brings out a failed write here; the stream's destructor would hide it.
  if (!file.flush()) throw std::runtime_error("can't write " + name);
}

std::string FileBytes(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  if (!file) throw std::runtime_error("can't read " + name);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace formsplit::testing
