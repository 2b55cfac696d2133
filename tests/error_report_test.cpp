/*
 * Checks how error numbers become an error's class and message, and how such an error is laid out
 * as a report. Addresses differ from run to run, so the layout is compared with them masked, and
 * their form is checked separately.
 */
#include <gtest/gtest.h>

#include "report/io_error.h"
#include "report/run_error.h"

namespace formsplit {
namespace {

// Unlisted numbers are padded to three digits, 7 becoming 007, while 1234 keeps its four.
TEST(IoError, ClassAndMessageByNumber) {
  const struct {
    int number;
    const char* className;
    const char* message;
  } cases[] = {
      {2, "EINOUTERROR", "File not found"},
      {3, "EINOUTERROR", "Invalid filename"},
      {4, "EINOUTERROR", "Too many open files"},
      {5, "EINOUTERROR", "Access denied"},
      {6, "EINOUTERROR", "Invalid file handle"},
      {100, "EINOUTERROR", "Read past end of file"},
      {101, "EINOUTERROR", "Disk Full"},
      {102, "EINOUTERROR", "File not assigned"},
      {103, "EINOUTERROR", "File not open"},
      {105, "EINOUTERROR", "File not open for output"},
      {106, "EINOUTERROR", "Invalid input"},
      {123, "EXCEPTION", "Unknown Run-Time error : 123"},
      {7, "EXCEPTION", "Unknown Run-Time error : 007"},
      {1234, "EXCEPTION", "Unknown Run-Time error : 1234"},
  };
  for (const auto& c : cases) {
    const RunError error = io_error::Failure(c.number);
    EXPECT_EQ(error.ClassName(), c.className) << c.number;
    EXPECT_EQ(error.Message(), c.message) << c.number;
  }
  // Failure(5) gives "Access denied"; the same number given as unlisted must not get the listed
  // words.
  EXPECT_EQ(io_error::UnlistedFailure(5).Message(), "Unknown Run-Time error : 005");
}

// The report's layout, with the locations masked: their values are the
// program's own.
std::string MaskHex(std::string text) {
  // The mask is as long as the eight digits it replaces, so the search can go on just past this
  // "0x".
  for (std::size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2)) {
    text.replace(at + 2, 8, "XXXXXXXX");
  }
  return text;
}

// A limit of 1 still gives two location lines, one of them repeating the address in the heading.
TEST(ErrorReport, LayoutAndBackTraceLimit) {
  const RunError error = io_error::Failure(2);
  ASSERT_GE(error.CodeLocations().size(), 2u) << "the test's own callers are locations too";
  const std::string report = FormatErrorReport(error, 1);
  EXPECT_EQ(MaskHex(report),
            "An unhandled exception occurred at 0xXXXXXXXX :\r\n"
            "EINOUTERROR : File not found\r\n"
            "  0xXXXXXXXX\r\n"
            "  0xXXXXXXXX\r\n"
            "\r\n");
  const std::string where = report.substr(report.find("0x"), 10);
  EXPECT_NE(report.find("\r\n  " + where + "\r\n"), std::string::npos);
  for (std::size_t at = report.find("0x"); at != std::string::npos;
       at = report.find("0x", at + 2)) {
    // The first character that isn't an upper-case hex digit must come right after eight digits;
    // the mask would hide lower-case ones.
    EXPECT_EQ(report.find_first_not_of("0123456789ABCDEF", at + 2), at + 10) << report;
  }
}

}  // namespace
}  // namespace formsplit
