/*
 * Hands the driver a set of services, mostly fakes, and sorts its ending into the fields tests
 * read. The overloads of ToolRun::Run all end in the RunThrough that takes a list of arguments.
 */
#include "support/tool_run.h"

#include "platform/cp852.h"

namespace formsplit::testing {

void ToolRun::Run(const std::string& argument, const std::string& batch) {
  batchName_ = StoreBatch(files, argument, batch);
  Run(std::optional<std::string>(argument));
}

void ToolRun::Run(const std::optional<std::string>& argument) { RunThrough(files, argument); }

void ToolRun::RunThrough(FileSystem& other, const std::optional<std::string>& argument) {
  // No argument becomes an empty list, not a list holding an empty string.
  RunThrough(other, argument ? std::vector<std::string>{*argument} : std::vector<std::string>{});
}

void ToolRun::Run(const std::vector<std::string>& arguments) { RunThrough(files, arguments); }

void ToolRun::RunThrough(FileSystem& other, const std::vector<std::string>& arguments) {
  Services services{console, output, other, registry, processes, turns, cancelSignals, clock};
  end = RunDriver(arguments, services, timing);
  switch (end->ending) {
    // With several batches the console keeps every line as it came.
    case Ending::kErrorStop:
      if (arguments.size() == 1) {
        KeepErrorStop();
        break;
      }
      status = end->status;
      break;
    case Ending::kInterrupted: interrupted = true; break;
    default: status = end->status; break;
  }
}

// The report's second line names the failure.
void ToolRun::KeepErrorStop() {
  // For "A\r\nB\r\nC" the second line starts at 3 and its end is found at 4, so the error is "B".
  const std::size_t second = output.written.find("\r\n") + 2;
  error = output.written.substr(second, output.written.find("\r\n", second) - second);
  // The console lines up to this count came before the report and stay; the later ones move to the
  // hint.
  const auto afterReport =
      console.lines.begin() + static_cast<std::ptrdiff_t>(output.consoleLinesBefore);
  for (auto line = afterReport; line != console.lines.end(); ++line) {
    hint.push_back(Utf8FromCp852(*line));
  }
  // Comes after the copying, since erasing invalidates the iterators the loop uses.
  console.lines.erase(afterReport, console.lines.end());
}

RunEnd SystemRun::Run(const std::string& batch, const std::string& hostFolder) {
  // Set before the driver starts, as the registry is what leads it to the host's folder.
  registry.keys["Software\\Pelk6"]["SetupPath"] = hostFolder;
  Services services{
      console, output, RealFileSystem(), registry, RealHostProcesses(), turns, RealCancelSignals(),
      clock};
  return RunDriver({batch}, services, ProgressTiming{});
}

}  // namespace formsplit::testing
