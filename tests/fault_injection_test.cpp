// Every file operation of a run, failed in turn with each kind of failure
// that matters. The run must stop with that failure's report and must keep
// everything it had written: no byte stored before the fault goes missing,
// what the buffers of the other open files held is written out, and nothing
// else is written after the fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "report/io_error.h"
#include "splitting/file_names.h"
#include "support/memory_file_system.h"
#include "support/text_checks.h"
#include "support/tool_run.h"

namespace formsplit {
namespace {

using testing::CrLfLines;
using testing::FileOperation;
using testing::MemoryFileSystem;
using Files = std::map<std::string, std::string>;

constexpr std::size_t kNoFault = 0;

struct Step {
  FileOperation operation;
  std::string name;
  std::size_t bytes = 0;     // moved by a read or a write that succeeded
  bool deliveredCr = false;  // a read that handed out a line's CR
};

// The in-memory files with every operation recorded, and the one numbered
// `failAt` (counting from 1) failing with an I/O error before it does
// anything. Reads end at a line's CR: the batches here end their lines in
// CR LF, so a line is handed to the router when its CR is read, and between
// two reads the router works on exactly one line. A fault is then known to
// strike while one given line of the batch is being routed.
class SteppedFiles final : public FileSystem {
 public:
  SteppedFiles(MemoryFileSystem& memory, std::size_t failAt, int failure)
      : memory_(memory), failAt_(failAt), failure_(failure) {}

  std::unique_ptr<File> OpenForReading(const std::string& name) override {
    Begin(FileOperation::kOpen, name);
    return std::make_unique<SteppedFile>(*this, memory_.OpenForReading(name), name);
  }
  std::unique_ptr<Folder> OpenFolderOf(const std::string& name,
                                       std::vector<FileIdentity> kept) override {
    Begin(FileOperation::kOpenFolder, name);
    return std::make_unique<SteppedFolder>(*this, memory_.OpenFolderOf(name, std::move(kept)));
  }
  FilePlace PlaceOf(const std::string& name) override { return memory_.PlaceOf(name); }

  std::vector<Step> steps;  // every operation tried, the failing one included
  Files atFault;            // the files as they were when the fault struck
  std::set<std::string> openAtFault;

 private:
  class SteppedFile final : public File {
   public:
    SteppedFile(SteppedFiles& owner, std::unique_ptr<File> inner, std::string name)
        : owner_(owner), inner_(std::move(inner)), name_(std::move(name)) {}

    std::size_t Read(char* into, std::size_t size) override {
      owner_.Begin(FileOperation::kRead, name_);
      const std::string& contents = owner_.memory_.files.at(name_);
      const std::size_t cr = contents.find('\r', position_);
      const std::size_t upTo = cr == std::string::npos ? contents.size() : cr + 1;
      const std::size_t got = inner_->Read(into, std::min(size, upTo - position_));
      position_ += got;
      owner_.steps.back().bytes = got;
      owner_.steps.back().deliveredCr = got > 0 && into[got - 1] == '\r';
      return got;
    }
    void Write(const char* bytes, std::size_t size) override {
      owner_.Begin(FileOperation::kWrite, name_);
      inner_->Write(bytes, size);
      owner_.steps.back().bytes = size;
    }
    std::optional<std::uint64_t> Size() override { return inner_->Size(); }
    void Close() override {
      owner_.Begin(FileOperation::kClose, name_);
      inner_->Close();
    }
    std::unique_ptr<FileHold> HoldPastClose() override { return inner_->HoldPastClose(); }

   private:
    SteppedFiles& owner_;
    std::unique_ptr<File> inner_;
    std::string name_;
    std::size_t position_ = 0;
  };

  class SteppedFolder final : public Folder {
   public:
    SteppedFolder(SteppedFiles& owner, std::unique_ptr<Folder> inner)
        : owner_(owner), inner_(std::move(inner)) {}

    std::unique_ptr<File> CreateForWriting(const std::string& name) override {
      owner_.Begin(FileOperation::kCreate, name);
      return std::make_unique<SteppedFile>(owner_, inner_->CreateForWriting(name), name);
    }
    bool StillAtItsPath() override { return inner_->StillAtItsPath(); }

   private:
    SteppedFiles& owner_;
    std::unique_ptr<Folder> inner_;
  };

  void Begin(FileOperation operation, const std::string& name) {
    steps.push_back({operation, name});
    if (steps.size() != failAt_) return;
    atFault = memory_.files;
    openAtFault = memory_.open;
    throw io_error::Failure(failure_);
  }

  MemoryFileSystem& memory_;
  const std::size_t failAt_;
  const int failure_;
};

struct Sample {
  const char* name;
  std::string argument;
  std::vector<std::string> lines;

  std::string BatchName() const { return formsplit::BatchName(argument); }
  std::string ListName() const { return FileNames(argument).List(); }
};

void PrintTo(const Sample& sample, std::ostream* out) { *out << sample.name; }

const char* OperationName(FileOperation operation) {
  switch (operation) {
    case FileOperation::kOpen: return "open";
    case FileOperation::kOpenFolder: return "open folder";
    case FileOperation::kCreate: return "create";
    case FileOperation::kRead: return "read";
    case FileOperation::kWrite: return "write";
    case FileOperation::kClose: return "close";
  }
  return "?";
}

struct Outcome {
  std::vector<Step> steps;
  Files atFault;
  std::set<std::string> openAtFault;
  Files files;  // at the end, the batch included
  std::optional<int> status;
  std::string error;  // "CLASS : message" when the run stopped
  std::size_t hostRuns = 0;
};

// A host is registered, so that a run that wrongly went on after a failure
// would start it.
Outcome RunSample(const Sample& sample, std::size_t failAt, int failure) {
  testing::ToolRun run;
  run.files.files[sample.BatchName()] = CrLfLines(sample.lines);
  run.registry.keys["Software\\Pelk6"]["SetupPath"] = "/prg/";
  run.processes.existing["/prg/Pelk.Exe"] = true;
  SteppedFiles files(run.files, failAt, failure);
  run.RunThrough(files, sample.argument);
  Outcome outcome;
  outcome.status = run.status;
  outcome.error = run.error.value_or("");
  outcome.steps = std::move(files.steps);
  outcome.atFault = std::move(files.atFault);
  outcome.openAtFault = std::move(files.openAtFault);
  outcome.files = run.files.files;
  outcome.hostRuns = run.processes.runs.size();
  return outcome;
}

std::string Field(std::size_t size, char fill) {
  return "<mezo>" + std::string(size, fill) + "</mezo>";
}

// Blocks are 64 KiB, so a fault can strike a file in the middle, not only at
// its close, only when a form or the list outgrows one.
const Sample kSamples[] = {
    {"forms_larger_than_a_block",
     "in/all.xml",
     {
         "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>",
         "<nyomtatvanyok xmlns=\"http://iop.gov.hu/2006/01/boritek\">",
         "<pelk>",
         "<program>Pelk 2006</program>",
         "</pelk>",
         "<nyomtatvany>",
         "<mezo eazon=\"1\">els\x94</mezo>",
         "</nyomtatvany>",
         // Over one block: one write while the form is open, the rest at its close.
         "<nyomtatvany>",
         Field(40000, 'a'),
         Field(40000, 'b'),
         Field(40000, 'c'),
         "</nyomtatvany>",
         "<nyomtatvany><mezo>3</mezo></nyomtatvany>",
         // A line longer than two blocks goes out in a write of its own.
         "<nyomtatvany>",
         Field(150000, 'd'),
         "</nyomtatvany>",
         "</nyomtatvanyok>",
     }},
    // Form names as long as this fill the list's first block by the third.
    {"list_larger_than_a_block",
     std::string(30000, 'f') + "/b.xml",
     {"<nyomtatvanyok>", "<nyomtatvany>", "<mezo>1</mezo>", "</nyomtatvany>", "<nyomtatvany>",
      "<mezo>2</mezo>", "</nyomtatvany>", "<nyomtatvany>", "<mezo>3</mezo>", "</nyomtatvany>",
      "</nyomtatvanyok>"}},
};

const struct {
  int number;
  const char* report;
} kFailures[] = {
    {io_error::kDiskFull, "EINOUTERROR : Disk Full"},
    {io_error::kAccessDenied, "EINOUTERROR : Access denied"},
    {io_error::kFileNotFound, "EINOUTERROR : File not found"},
};

using testing::StartsWith;

::testing::AssertionResult SameBytes(const std::optional<std::string>& actual,
                                     const std::optional<std::string>& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  if (!actual || !expected) {
    return ::testing::AssertionFailure() << (actual ? "there" : "missing") << " where expected "
                                         << (expected ? "there" : "missing");
  }
  const auto differ =
      std::mismatch(actual->begin(), actual->end(), expected->begin(), expected->end());
  return ::testing::AssertionFailure()
         << actual->size() << " bytes where " << expected->size()
         << " are expected; they differ at byte " << (differ.first - actual->begin());
}

// Names short enough to read in a message.
std::string Short(const std::string& name) {
  return name.size() <= 60 ? name : name.substr(0, 20) + "..." + name.substr(name.size() - 30);
}

std::optional<std::string> Find(const Files& files, const std::string& name) {
  const auto found = files.find(name);
  if (found == files.end()) return std::nullopt;
  return found->second;
}

class FaultInjection : public ::testing::TestWithParam<Sample> {
 protected:
  void SetUp() override {
    reference_ = RunSample(Case(), kNoFault, 0);
    ASSERT_EQ(reference_.status, 0) << reference_.error;
    // What the run has handed to each file once it has routed the first K
    // lines is what a fault-free run on those lines alone leaves behind: the
    // form it is in the middle of is closed as it stands. Such a batch looks
    // cut short, which stops that run once its files are written out.
    for (std::size_t lines = 0; lines <= Case().lines.size(); ++lines) {
      testing::ToolRun run;
      const auto begin = Case().lines.begin();
      run.Run(Case().argument, CrLfLines(std::vector<std::string>(
                                   begin, begin + static_cast<std::ptrdiff_t>(lines))));
      ASSERT_EQ(run.error.value_or("EINOUTERROR : Invalid input"), "EINOUTERROR : Invalid input");
      afterLines_.push_back(run.Written());
    }
  }

  const Sample& Case() const { return GetParam(); }
  bool IsForm(const std::string& name) const {
    return name != Case().BatchName() && name != Case().ListName();
  }

  void ExpectStopsAndKeepsWhatWasWritten(std::size_t failAt, int failure, const char* report);
  void ExpectOnlyWriteOutsAfterTheFault(const Outcome& run, std::size_t failAt);
  void ExpectListNamesTheCreatedForms(const Outcome& run, std::size_t failAt);
  void ExpectOtherFilesHoldWhatTheyWereHanded(const Outcome& run, std::size_t failAt);

  Outcome reference_;
  std::vector<Files> afterLines_;
};

TEST_P(FaultInjection, SampleMakesEveryKindOfOperation) {
  std::map<FileOperation, int> count;
  std::map<std::string, int> writes;
  for (const Step& step : reference_.steps) {
    ++count[step.operation];
    if (step.operation == FileOperation::kWrite) ++writes[step.name];
  }
  for (const FileOperation operation :
       {FileOperation::kOpen, FileOperation::kOpenFolder, FileOperation::kCreate,
        FileOperation::kRead, FileOperation::kWrite, FileOperation::kClose}) {
    EXPECT_GT(count[operation], 0) << OperationName(operation);
  }
  // Some file outgrows a block, so a write can fail while the file is open.
  EXPECT_TRUE(
      std::any_of(writes.begin(), writes.end(), [](const auto& w) { return w.second > 1; }));
}

TEST_P(FaultInjection, EveryOperationFailedInTurn) {
  for (std::size_t failAt = 1; failAt <= reference_.steps.size(); ++failAt) {
    for (const auto& failure : kFailures) {
      SCOPED_TRACE(::testing::Message()
                   << "operation " << failAt << " of " << reference_.steps.size() << " fails with "
                   << failure.report);
      ExpectStopsAndKeepsWhatWasWritten(failAt, failure.number, failure.report);
      if (HasFailure()) return;  // one fault's findings are enough to read
    }
  }
}

void FaultInjection::ExpectStopsAndKeepsWhatWasWritten(std::size_t failAt, int failure,
                                                       const char* report) {
  const Outcome run = RunSample(Case(), failAt, failure);
  ASSERT_GE(run.steps.size(), failAt);
  const Step& failed = run.steps[failAt - 1];
  SCOPED_TRACE(::testing::Message()
               << "the failing operation is " << OperationName(failed.operation) << " on "
               << Short(failed.name));
  EXPECT_EQ(run.error, report);
  EXPECT_FALSE(run.status);
  // The batch is held until the host has ended, so its close alone comes
  // after the host.
  const bool batchClose =
      failed.operation == FileOperation::kClose && failed.name == Case().BatchName();
  EXPECT_EQ(run.hostRuns, batchClose ? 1u : 0u);

  // Whatever is on disk is a beginning of what the fault-free run leaves, and
  // holds all that was stored before the fault.
  for (const auto& [name, contents] : run.files) {
    const std::optional<std::string> whole = Find(reference_.files, name);
    ASSERT_TRUE(whole) << Short(name) << " is not a file of the fault-free run";
    EXPECT_TRUE(StartsWith(*whole, contents)) << Short(name) << " differs from the fault-free run";
  }
  for (const auto& [name, stored] : run.atFault) {
    EXPECT_TRUE(StartsWith(run.files.at(name), stored))
        << Short(name) << " lost bytes stored before";
  }
  // The failed operation stored nothing and was not tried again.
  EXPECT_TRUE(SameBytes(Find(run.files, failed.name), Find(run.atFault, failed.name)));

  for (std::size_t i = 0; i + 1 < failAt; ++i) {
    const Step& step = run.steps[i];
    if (step.operation == FileOperation::kClose && IsForm(step.name)) {
      EXPECT_TRUE(SameBytes(run.files.at(step.name), reference_.files.at(step.name)))
          << Short(step.name) << " was closed before the fault but is not complete";
    }
  }
  ExpectOnlyWriteOutsAfterTheFault(run, failAt);
  ExpectListNamesTheCreatedForms(run, failAt);
  ExpectOtherFilesHoldWhatTheyWereHanded(run, failAt);
}

// Unwinding may write out, once each, the buffers of the other files still
// open, and do nothing else.
void FaultInjection::ExpectOnlyWriteOutsAfterTheFault(const Outcome& run, std::size_t failAt) {
  const Step& failed = run.steps[failAt - 1];
  std::set<std::string> writtenOut;
  for (std::size_t i = failAt; i < run.steps.size(); ++i) {
    const Step& step = run.steps[i];
    EXPECT_EQ(step.operation, FileOperation::kWrite)
        << OperationName(step.operation) << " of " << Short(step.name) << " after the fault";
    EXPECT_NE(step.name, failed.name) << "the failing file is written again";
    EXPECT_EQ(run.openAtFault.count(step.name), 1u)
        << Short(step.name) << " was not open at the fault";
    EXPECT_GT(step.bytes, 0u) << Short(step.name) << ": an empty write";
    EXPECT_TRUE(writtenOut.insert(step.name).second) << Short(step.name) << " written out twice";
  }
}

// The list names, in order, every form file created before the fault, unless
// the failing operation is a write to the list itself: then the list keeps
// what earlier writes stored, and the names in the failed block are lost with
// it, since a failed write is not tried again.
void FaultInjection::ExpectListNamesTheCreatedForms(const Outcome& run, std::size_t failAt) {
  const Step& failed = run.steps[failAt - 1];
  const std::string list = Case().ListName();
  bool listCreated = false;
  std::vector<std::string> created;
  for (std::size_t i = 0; i + 1 < failAt; ++i) {
    const Step& step = run.steps[i];
    if (step.operation != FileOperation::kCreate) continue;
    if (step.name == list) {
      listCreated = true;
    } else {
      created.push_back(step.name);
    }
  }
  if (!listCreated) {
    EXPECT_FALSE(Find(run.files, list)) << "the list was never created";
    return;
  }
  if (failed.name == list && failed.operation == FileOperation::kWrite) return;
  EXPECT_TRUE(SameBytes(run.files.at(list), CrLfLines(created)));
}

// A file the fault did not strike holds everything handed to it while the
// lines before the one being routed were routed, and nothing beyond that
// line's share: its buffer was written out.
void FaultInjection::ExpectOtherFilesHoldWhatTheyWereHanded(const Outcome& run,
                                                            std::size_t failAt) {
  const Step& failed = run.steps[failAt - 1];
  std::size_t linesRead = 0;
  bool lineInProgress = false;
  // A line longer than a block reaches the router in parts, and a form may
  // hold the start of its text before the rest is read.
  bool partOfLineRead = false;
  for (std::size_t i = 0; i + 1 < failAt; ++i) {
    if (run.steps[i].operation != FileOperation::kRead) continue;
    if (run.steps[i].deliveredCr) ++linesRead;
    lineInProgress = run.steps[i].deliveredCr;
    partOfLineRead = !run.steps[i].deliveredCr && run.steps[i].bytes > 0;
  }
  if (failed.operation == FileOperation::kRead) lineInProgress = false;
  const Files& lower = afterLines_[linesRead - (lineInProgress ? 1 : 0)];
  const Files& upper =
      afterLines_[std::min(linesRead + (partOfLineRead ? 1 : 0), afterLines_.size() - 1)];
  for (const auto& [name, whole] : upper) {
    if (name == failed.name) continue;
    const std::optional<std::string> atLeast = Find(lower, name);
    const std::optional<std::string> contents = Find(run.files, name);
    if (!contents) {
      EXPECT_TRUE(!atLeast || atLeast->empty()) << Short(name) << " is missing";
      continue;
    }
    EXPECT_TRUE(StartsWith(*contents, atLeast.value_or("")))
        << Short(name) << " lacks bytes handed to it before the fault";
    EXPECT_TRUE(StartsWith(whole, *contents))
        << Short(name) << " holds bytes handed after the fault";
  }
  for (const auto& [name, contents] : run.files) {
    if (name != failed.name && name != Case().BatchName()) {
      EXPECT_EQ(upper.count(name), 1u) << Short(name) << " was made after the fault";
    }
  }
}

std::string SampleName(const ::testing::TestParamInfo<Sample>& sample) { return sample.param.name; }

INSTANTIATE_TEST_SUITE_P(Samples, FaultInjection, ::testing::ValuesIn(kSamples), SampleName);

}  // namespace
}  // namespace formsplit
