#include "support/tool_run.h"

#include "app/failure_hint.h"
#include "app/run_driver.h"
#include "platform/cp852.h"
#include "report/run_error.h"

namespace formsplit::testing {

void ToolRun::Run(const std::string& argument, const std::string& batch) {
  batchName_ = StoreBatch(files, argument, batch);
  Run(std::optional<std::string>(argument));
}

void ToolRun::Run(const std::optional<std::string>& argument) { RunThrough(files, argument); }

void ToolRun::RunThrough(FileSystem& other, const std::optional<std::string>& argument) {
  Services services{console, other, registry, processes, interruptions, clock};
  try {
    const RunOutcome outcome = RunDriver(argument, services, timing);
    status = outcome.status;
    end = outcome.end;
  } catch (const RunError& failure) {
    error = failure.ClassAndMessage();
    for (const std::string& line : FailureHint(failure)) hint.push_back(Utf8FromCp852(line));
  } catch (const RunInterrupted&) {
    interrupted = true;
  }
}

}  // namespace formsplit::testing
