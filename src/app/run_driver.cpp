#include "app/run_driver.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <utility>
#include <variant>
#include <vector>

#include "app/batch_summary.h"
#include "app/exit_status.h"
#include "app/failure_hint.h"
#include "app/messages.h"
#include "handoff/host_launcher.h"
#include "report/io_error.h"
#include "report/run_error.h"
#include "splitting/batch_clash.h"
#include "splitting/split_batch.h"

namespace formsplit {
namespace {

// Back-trace lines a report shows on a terminal, and in a file or a pipe.
constexpr std::size_t kBackTraceLinesOnDevice = 9;
constexpr std::size_t kBackTraceLinesElsewhere = 257;

RunEnd ShowUsage(Console& console) {
  console.WriteLine("");
  for (const std::string_view line : messages::kUsage) console.WriteLine(line);
  return {Ending::kUsageShown, exit_status::kNoHostStatus};
}

BatchEnd SayNotXml(Console& console) {
  console.WriteLine(messages::kNotXml);
  return {Ending::kNotXml, exit_status::kNoHostStatus};
}

void StopIfRequested(CancelSignals& cancelSignals) {
  if (cancelSignals.Recorded().Any()) throw RunInterrupted();
}

// The batch's end for each way its hand-off went, with the forms it wrote.
struct EndOfHandOff {
  std::uint64_t forms;

  BatchEnd operator()(const HostNotFound& run) const {
    return {Ending::kHostNotFound, exit_status::kHostNotFound, forms, run.whyNotRun};
  }
  // A host that never started left no exit code behind.
  BatchEnd operator()(const HostNotStarted& run) const {
    return {Ending::kHostNotStarted, exit_status::kNoHostStatus, forms, run.whyNotRun};
  }
  BatchEnd operator()(const HostEnded& run) const {
    return {Ending::kHostEnded, exit_status::FromHostCode(run.exitCode), forms};
  }
};

// The run's say in the host's start and wait. Its last look at the requests
// to end is made with the start, so that one recorded while the notice was
// written, which may block, still keeps the host from starting. One recorded
// while the host works is told at once, as the host's window may never show
// the console.
class WatchOverTheHost final : public HostRunWatch {
 public:
  WatchOverTheHost(Console& console, CancelSignals& cancelSignals)
      : console_(console), cancelSignals_(cancelSignals) {}

  void AboutToStart() override { StopIfRequested(cancelSignals_); }

  void RequestRecorded() noexcept override {
    try {
      console_.WriteLine(messages::kStopWhenHostEnds);
    } catch (...) {
    }
  }

 private:
  Console& console_;
  CancelSignals& cancelSignals_;
};

// Watches the split block by block: stops it when a request to end has
// arrived, and otherwise shows how far it has come.
class SplitWatch final : public SplitObserver {
 public:
  SplitWatch(ProgressLine& progress, CancelSignals& cancelSignals)
      : progress_(progress), cancelSignals_(cancelSignals) {}

  void BlockRead(const SplitProgress& progress) override {
    StopIfRequested(cancelSignals_);
    progress_.BlockRead(progress);
  }
  void Finished(const SplitProgress& progress) override {
    formsWritten_ = progress.formsWritten;
    progress_.Finished(progress);
  }

  std::uint64_t FormsWritten() const { return formsWritten_; }

 private:
  ProgressLine& progress_;
  CancelSignals& cancelSignals_;
  std::uint64_t formsWritten_ = 0;
};

struct Split {
  SplitResult result;
  std::uint64_t formsWritten;
};

// Splits the batch with its progress on the console; a request to end stops
// the split in order between blocks. However the split ends, the progress
// line is ended. No file written is one of `kept`.
Split SplitWithProgress(const std::string& argument, std::vector<FileIdentity> kept,
                        Services& services, const ProgressTiming& timing) {
  ProgressLine progress(services.console, services.clock, timing);
  SplitWatch watch(progress, services.cancelSignals);
  SplitResult result = SplitBatch(argument, services.files, watch, std::move(kept));
  return {std::move(result), watch.FormsWritten()};
}

// The hand-off as the run's own steps: find the host, take the user's turn
// at it, check that the list still leads to the forms, and start the host
// and wait for it, with `heading` kept on the console while it works. The
// run reads the requests to end before each step, and last with the host's
// start, once the notice to quit the host is written: one recorded by then,
// whether it came after the last block, cut the wait for the turn short or
// came while the notice was written, keeps the host from starting. The
// folder is checked last, once the turn is taken, since the wait for it may
// last as long as another run's host works. The turn is let go once the
// host has ended.
HostRun HandOff(const SplitResult& split, const std::string& heading, Services& services) {
  StopIfRequested(services.cancelSignals);
  FoundHost host = FindHost(services.console, services.registry, services.processes);
  if (!host.Found()) return std::move(host.notFound);
  StopIfRequested(services.cancelSignals);
  const std::unique_ptr<HostTurn> turn = TakeTurn(services.turns, services.console);
  StopIfRequested(services.cancelSignals);
  split.folder.CheckStillAtItsPath();
  StopIfRequested(services.cancelSignals);
  WatchOverTheHost watch(services.console, services.cancelSignals);
  return RunHost(host.executable, split.listPath, heading, services.console, services.processes,
                 watch);
}

// Splits the batch into form files and a list file, then hands the list to
// the host. The batch is held until the host has ended.
BatchEnd SplitAndHandOff(const std::string& argument, const std::string& heading,
                         std::vector<FileIdentity> kept, Services& services,
                         const ProgressTiming& timing) {
  if (!HasXmlExtension(argument)) return SayNotXml(services.console);
  Split split = SplitWithProgress(argument, std::move(kept), services, timing);
  const HostRun run = HandOff(split.result, heading, services);
  split.result.batch.Close();
  return std::visit(EndOfHandOff{split.formsWritten}, run);
}

// Whatever was thrown, as the error it stops the run with.
RunError ErrorOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const RunError& error) {
    return error;
  } catch (const std::bad_alloc&) {
    return RunError("EOUTOFMEMORY", "Out of memory");
  } catch (const std::exception& error) {
    return RunError("EXCEPTION", error.what());
  } catch (...) {
    return RunError("EXCEPTION", "Unknown exception");
  }
}

// The report is for a script, which keeps it from standard output; the hint
// after it is for the person at the console, and its first line is the
// stop's reason in a summary. A report or a hint that can't be made or shown
// leaves the stop as it is.
BatchEnd StopWithReport(const std::exception_ptr& failure, Services& services) noexcept {
  BatchEnd stop{Ending::kErrorStop, exit_status::kErrorStop};
  try {
    const RunError error = ErrorOf(failure);
    const std::size_t lines =
        services.output.IsCharacterDevice() ? kBackTraceLinesOnDevice : kBackTraceLinesElsewhere;
    services.output.Write(FormatErrorReport(error, lines));
    const std::vector<std::string> hint = FailureHint(error);
    if (!hint.empty()) stop.reason = hint.front();
    for (const std::string& line : hint) services.console.WriteLine(line);
  } catch (...) {
  }
  return stop;
}

void WriteLines(Console& console, const std::vector<std::string>& lines) noexcept {
  try {
    for (const std::string& line : lines) console.WriteLine(line);
  } catch (...) {
  }
}

// The summary, in rows the console's width takes as it is now.
void WriteSummary(const std::vector<std::string>& batches, const std::vector<BatchEnd>& ends,
                  Console& console) noexcept {
  try {
    WriteLines(console, SummaryLines(batches, ends, console.Width()));
  } catch (...) {
  }
}

// One batch, as a run given it alone. Files still open are written out and
// closed while a failure unwinds to here, before the report is made. A
// request to end that stops the batch before its host starts leaves the
// files written so far complete and named in the list. No file written is
// one of `kept`, the other files the run was given.
BatchEnd RunBatch(const std::string& argument, const std::string& heading,
                  std::vector<FileIdentity> kept, Services& services,
                  const ProgressTiming& timing) {
  try {
    return SplitAndHandOff(argument, heading, std::move(kept), services, timing);
  } catch (const RunInterrupted&) {
    WriteLines(services.console, {std::string(messages::kInterrupted)});
    return {Ending::kInterrupted, std::nullopt};
  } catch (...) {
    return StopWithReport(std::current_exception(), services);
  }
}

// The files given other than the one at `index`, by identity: those its
// split must never write over by another name. The batch at `index` needs
// no naming: it is held while it is split, so no file written can be it.
std::vector<FileIdentity> FilesBesides(const std::vector<GivenFile>& given, std::size_t index) {
  std::vector<FileIdentity> files;
  for (std::size_t other = 0; other < given.size(); ++other) {
    if (other != index && given[other].place.file) files.push_back(*given[other].place.file);
  }
  return files;
}

// A batch after which none is started: the host is not there for any, or
// the person asked to stop.
bool EndsTheRun(const BatchEnd& end) {
  return end.ending == Ending::kHostNotFound || end.ending == Ending::kInterrupted;
}

// Every batch given, in order, each waited for before the next starts. A
// batch that is not an xml file or ends in an error stop leaves the others
// to go on. A request to end recorded once a batch has ended, while its host
// worked, say, leaves every batch still to come unstarted and the run ends
// as interrupted; one recorded during the last batch leaves the run's end
// as it is. With several batches, each is named before its turn and the
// console gets a summary.
RunEnd RunBatches(const std::vector<std::string>& batches, const std::vector<GivenFile>& given,
                  Services& services, const ProgressTiming& timing) {
  const bool several = batches.size() > 1;
  std::vector<BatchEnd> ends;
  bool restLeftByRequest = false;
  for (const std::string& batch : batches) {
    if (!ends.empty() && EndsTheRun(ends.back())) break;
    if (!ends.empty() && services.cancelSignals.Recorded().Any()) {
      WriteLines(services.console, {std::string(messages::kRestNotStarted)});
      restLeftByRequest = true;
      break;
    }
    const std::string turn = several ? TurnLine(ends.size(), batches.size(), batch) : "";
    if (several) services.console.WriteLine(turn);
    ends.push_back(RunBatch(batch, turn, FilesBesides(given, ends.size()), services, timing));
  }
  if (several) WriteSummary(batches, ends, services.console);
  if (restLeftByRequest || ends.back().ending == Ending::kInterrupted) {
    return {Ending::kInterrupted, std::nullopt, services.cancelSignals.Recorded()};
  }
  return EndOfAll(ends);
}

// Every file given, where it lies; a batch as its split opens it.
std::vector<GivenFile> PlacesOf(const std::vector<std::string>& arguments, FileSystem& files) {
  std::vector<GivenFile> given;
  for (const std::string& argument : arguments) {
    const bool split = HasXmlExtension(argument);
    given.push_back({files.PlaceOf(split ? BatchName(argument) : argument), split});
  }
  return given;
}

FailureCause CauseOf(ClashKind kind) {
  switch (kind) {
    case ClashKind::kGivenTwice: return FailureCause::kBatchGivenTwice;
    case ClashKind::kWritesOver: return FailureCause::kBatchWritesOverGiven;
    case ClashKind::kWriteTheSame: return FailureCause::kBatchesWriteOneFile;
  }
  return FailureCause::kUnknown;
}

// No split of the run may write over a file given, nor two splits write one
// file: the later would destroy what the earlier wrote, or a batch not yet
// split. The files are named as the person gave them.
void KeepBatchesApart(const std::vector<std::string>& arguments,
                      const std::vector<GivenFile>& given) {
  const std::optional<Clash> clash = FindClash(given, SameFileName);
  if (!clash) return;
  RunError error = io_error::Failure(io_error::kAccessDenied, CauseOf(clash->kind));
  error.Context().fileName = arguments[clash->first];
  error.Context().otherFileName = arguments[clash->second];
  error.Context().text = clash->written;
  throw error;
}

// What the turn at the host is kept in is made ready once, before any batch
// is cut, and the batches are seen to be apart: what can never serve, or
// can't be made or opened, and batches that clash stop the run, and no batch
// is started.
std::optional<RunEnd> StopIfTheRunCantStart(const std::vector<std::string>& batches,
                                            const std::vector<GivenFile>& given,
                                            Services& services) {
  try {
    services.turns.Check();
    KeepBatchesApart(batches, given);
    return std::nullopt;
  } catch (...) {
    const BatchEnd stopped = StopWithReport(std::current_exception(), services);
    if (batches.size() > 1) WriteSummary(batches, {}, services.console);
    return RunEnd{stopped.ending, stopped.status};
  }
}

RunEnd Run(const std::vector<std::string>& batches, Services& services,
           const ProgressTiming& timing) {
  const CaughtCancelSignals caught(services.cancelSignals);
  if (batches.empty()) return ShowUsage(services.console);
  const std::vector<GivenFile> given = PlacesOf(batches, services.files);
  if (const std::optional<RunEnd> stopped = StopIfTheRunCantStart(batches, given, services)) {
    return *stopped;
  }
  return RunBatches(batches, given, services, timing);
}

}  // namespace

RunEnd RunDriver(const std::vector<std::string>& batches, Services& services,
                 const ProgressTiming& timing) {
  // The requests to end are released before a failure to take them, or
  // anything else that escapes the batches' own error stops, is reported.
  try {
    return Run(batches, services, timing);
  } catch (...) {
    const BatchEnd stopped = StopWithReport(std::current_exception(), services);
    return {stopped.ending, stopped.status};
  }
}

}  // namespace formsplit
