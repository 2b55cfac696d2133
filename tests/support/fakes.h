// In-memory stand-ins for the console, standard output, the registry and the
// host processes, recording what a run asked of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cancel_signals.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/host_process.h"
#include "platform/host_turn.h"
#include "platform/registry.h"
#include "platform/standard_output.h"
#include "report/run_error.h"

namespace formsplit::testing {

// Records the console as a list of lines; a clear shows as the line "<clear>",
// a rewrite in place as its text after a CR. `whileWriting`, when set, is
// called with each line as it is written, as if the write took that long: a
// terminal stopped with Ctrl+S, say.
class RecordingConsole final : public Console {
 public:
  std::size_t Width() override { return width; }
  void WriteLine(std::string_view cp852Text) override {
    if (whileWriting) whileWriting(cp852Text);
    lines.emplace_back(cp852Text);
  }
  // Appended rather than concatenated: GCC 12 at -O3 misreads "\r" + text as
  // an overlapping copy (-Wrestrict).
  void RewriteLine(std::string_view cp852Text) override {
    lines.emplace_back("\r").append(cp852Text);
  }
  void Clear() override { lines.emplace_back("<clear>"); }

  std::vector<std::string> lines;
  std::size_t width = 80;
  std::function<void(std::string_view)> whileWriting;
};

// Records what reached standard output, and how many lines the console held
// by then, so that a test can tell what came before and after it.
class RecordingStandardOutput final : public StandardOutput {
 public:
  explicit RecordingStandardOutput(const RecordingConsole& console) : console_(console) {}

  void Write(std::string_view bytes) override {
    written.append(bytes);
    consoleLinesBefore = console_.lines.size();
  }
  bool IsCharacterDevice() override { return characterDevice; }

  std::string written;
  std::size_t consoleLinesBefore = 0;  // at the last write
  bool characterDevice = false;

 private:
  const RecordingConsole& console_;
};

// A clock that stands at `now`, and moves on by `step` after each reading.
class FakeClock final : public Clock {
 public:
  std::uint64_t Milliseconds() override {
    const std::uint64_t reading = now;
    now += step;
    return reading;
  }

  std::uint64_t now = 0;
  std::uint64_t step = 0;
};

// Values by "key\value" name; a value of nullopt is one that is not a string.
class FakeRegistry final : public Registry {
 public:
  std::unique_ptr<RegistryKey> OpenCurrentUserKey(const std::string& path) override;

  std::map<std::string, std::map<std::string, std::optional<std::string>>> keys;
  std::vector<std::string> openKeys;  // keys open right now
};

// Lets every host start, and counts what it was told while a host worked.
class CountingHostRunWatch final : public HostRunWatch {
 public:
  void AboutToStart() override {}
  void RequestRecorded() noexcept override { ++requestsTold; }

  int requestsTold = 0;
};

class FakeHostProcesses final : public HostProcesses {
 public:
  bool Exists(const std::string& name) override { return existing.count(name) > 0; }
  // As the platform does, the run is asked at the last moment whether the
  // host starts.
  HostOutcome RunAndWait(const std::string& executable, const std::string& listPath,
                         HostRunWatch& watch) override {
    watch.AboutToStart();
    runs.push_back({executable, listPath, turnHeld != nullptr && *turnHeld});
    running = &watch;
    if (whileRunning) whileRunning();
    running = nullptr;
    return {exitCode, startFailure};
  }

  std::map<std::string, bool> existing;
  std::optional<std::uint32_t> exitCode = 0;
  StartFailure startFailure{193, "Bad EXE format"};  // when exitCode is nothing
  std::function<void()> whileRunning;                // called as the host runs
  HostRunWatch* running = nullptr;                   // the run's watch, while a host runs
  const bool* turnHeld = nullptr;                    // whether the run holds its turn, when given
  struct Run {
    std::string executable;
    std::string listPath;
    bool turnHeld;  // as the host started
  };
  std::vector<Run> runs;
};

// The user's turn at the host. Another run holds it while `othersHost` is
// set; a run that waits for it calls `whileWaiting`, and then the other
// run's host has ended, or, with `cutShort` set, the wait was cut short by a
// request to end and throws RunInterrupted. Check throws `cantServe` when it
// is set.
class FakeHostTurns final : public HostTurns {
 public:
  class Turn final : public HostTurn {
   public:
    explicit Turn(bool& held) : held_(held) { held_ = true; }
    ~Turn() override { held_ = false; }

   private:
    bool& held_;
  };

  void Check() override {
    if (cantServe) throw *cantServe;
  }
  std::unique_ptr<HostTurn> TryTake() override {
    if (othersHost) return nullptr;
    return std::make_unique<Turn>(held);
  }
  std::unique_ptr<HostTurn> Take() override {
    ++waits;
    if (whileWaiting) whileWaiting();
    if (cutShort) throw RunInterrupted();
    othersHost = false;
    return std::make_unique<Turn>(held);
  }

  bool othersHost = false;
  bool cutShort = false;
  std::optional<RunError> cantServe;
  bool held = false;  // this run holds the turn
  int waits = 0;
  std::function<void()> whileWaiting;
};

// A request to end is recorded once the run has read the record
// `checksBefore` times; by default none is.
class FakeCancelSignals final : public CancelSignals {
 public:
  static constexpr int kRequest = 2;  // the request recorded, in the fake's terms

  void Catch() override { caught = true; }
  void Release() override { caught = false; }
  CancelRequests Recorded() override {
    if (checks++ < checksBefore) return {};
    return {kRequest};
  }

  int checksBefore = std::numeric_limits<int>::max();
  int checks = 0;
  bool caught = false;  // between Catch and Release
};

}  // namespace formsplit::testing
