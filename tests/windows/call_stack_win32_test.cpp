#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "report/run_error.h"

namespace formsplit {
namespace {

std::uintptr_t Base() { return reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr)); }

std::uint32_t ImageSize() {
  const auto* image = reinterpret_cast<const BYTE*>(GetModuleHandleA(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
  return nt->OptionalHeader.SizeOfImage;
}

[[gnu::noinline]] RunError FailHere() { return RunError("EINOUTERROR", "File not found"); }

// A map file of the executable names each location: the first is in the
// function that raised the error, and none lies outside the image.
TEST(Win32CallStack, LocationsAreOffsetsIntoTheProgramsOwnCode) {
  const RunError error = FailHere();
  const std::vector<std::uint32_t>& locations = error.CodeLocations();
  ASSERT_GE(locations.size(), 3u) << "this test, GoogleTest's callers and main are all ours";

  const auto failHere =
      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&FailHere) - Base());
  EXPECT_GT(locations.front(), failHere);
  EXPECT_LT(locations.front(), failHere + 0x100) << "a location in FailHere's few instructions";
  for (const std::uint32_t location : locations) EXPECT_LT(location, ImageSize());
}

}  // namespace
}  // namespace formsplit
