// Runs the whole tool on a batch held in memory, with fakes for everything
// the run touches, and keeps what it left behind.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/progress_line.h"
#include "app/run_driver.h"
#include "support/fakes.h"
#include "support/memory_file_system.h"
#include "support/split_run.h"

namespace formsplit::testing {

struct ToolRun {
  ToolRun() { processes.turnHeld = &turns.held; }

  MemoryFileSystem files;
  // After an error stop, the console as it was when the report was written;
  // the lines after it are in `hint`.
  RecordingConsole console;
  RecordingStandardOutput output{console};
  FakeRegistry registry;
  FakeHostProcesses processes;
  FakeHostTurns turns;
  FakeCancelSignals cancelSignals;
  FakeClock clock;
  ProgressTiming timing;

  std::optional<RunEnd> end;         // how the run ended
  std::optional<int> status;         // set when the run ended normally
  std::optional<std::string> error;  // the report's "CLASS : message" when it stopped on an error
  std::vector<std::string> hint;     // then the console's lines after the report, as UTF-8
  bool interrupted = false;          // it stopped on a request to end

  // Stores the batch under the name the driver opens for `argument`, runs the
  // driver and records how it ended.
  void Run(const std::string& argument, const std::string& batch);
  void Run(const std::optional<std::string>& argument);
  // The same through `other` in place of `files`: a file system that wraps
  // them, say.
  void RunThrough(FileSystem& other, const std::optional<std::string>& argument);
  // A run given several batches, stored in `files` beforehand; the console
  // keeps every line, reports' hints included.
  void Run(const std::vector<std::string>& arguments);
  void RunThrough(FileSystem& other, const std::vector<std::string>& arguments);

  std::map<std::string, std::string> Written() const { return WrittenBesides(files, batchName_); }

 private:
  void KeepErrorStop();

  std::string batchName_;
};

// A run of one batch on the system's own files, host processes and requests
// to end, for the tests of each platform: the host is looked for as
// `hostFolder` + "Pelk.Exe"; the registry, the turn and the clock are fakes.
struct SystemRun {
  RecordingConsole console;
  RecordingStandardOutput output{console};
  FakeRegistry registry;
  FakeHostTurns turns;
  FakeClock clock;

  RunEnd Run(const std::string& batch, const std::string& hostFolder);
};

}  // namespace formsplit::testing
