#include "support/split_run.h"

#include "splitter/failure_hint.h"
#include "splitter/platform/cp852.h"
#include "splitter/report/run_error.h"
#include "splitter/run_driver.h"

namespace formsplit::testing {

void SplitRun::Run(const std::string& argument, const std::string& batch) {
  const std::string stem = argument.size() >= 4 ? argument.substr(0, argument.size() - 4) : "";
  batchName_ = BatchFileName(argument, stem);
  files.files[batchName_] = batch;
  Run(std::optional<std::string>(argument));
}

void SplitRun::Run(const std::optional<std::string>& argument) { RunThrough(files, argument); }

void SplitRun::RunThrough(FileSystem& other, const std::optional<std::string>& argument) {
  Services services{console, other, registry, processes};
  try {
    status = RunDriver(argument, services);
  } catch (const RunError& failure) {
    error = failure.ClassAndMessage();
    for (const std::string& line : FailureHint(failure)) hint.push_back(Utf8FromCp852(line));
  }
}

std::map<std::string, std::string> SplitRun::Written() const {
  std::map<std::string, std::string> written = files.files;
  written.erase(batchName_);
  return written;
}

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace formsplit::testing
