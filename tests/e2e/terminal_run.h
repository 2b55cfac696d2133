// Runs a program as a person or a script would: in a pseudo-terminal, with
// standard output sent to a file, to the terminal, or, with no terminal at
// all, to a file.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace formsplit::e2e {

// kClosedPipe: standard output is a pipe whose reader has gone.
enum class Output { kFile, kTerminal, kNoTerminal, kClosedPipe };

// A request to end the program while it runs: sent once the file `when`
// (a native path) exists, as `signal` to the program alone, or with no
// signal as `keys` typed on the terminal (Ctrl+C, or Ctrl+\ for SIGQUIT),
// which the terminal sends on to every program that it runs in the
// foreground. With `whenShown` instead, `keys` are typed once the terminal
// has shown that text, and again every tenth of a second until the program
// ends, as a person answers a prompt that drops what was typed before it.
struct Interruption {
  std::string when;
  int signal = 0;
  std::string whenShown{};
  std::string keys = "\x03";
};

struct ProgramRun {
  int status = -1;             // exit status, or 128 + signal
  std::string terminal;        // every byte the program wrote to the terminal
  std::string standardOutput;  // what went to the file, with Output::kFile and kNoTerminal
  std::string standardError;   // with Output::kNoTerminal only
};

// `environment` is added to this process's own; the program starts in
// `folder`. A program still running after a minute is killed.
ProgramRun RunProgram(const std::vector<std::string>& command,
                      const std::map<std::string, std::string>& environment,
                      const std::string& folder, Output output,
                      const Interruption& interruption = {});

// A program left running beside the test, with pipes for its standard input
// and output. It is told to end by the closing of its input, and waited for,
// when the object goes.
class BackgroundProgram {
 public:
  // `environment` is added to this process's own.
  BackgroundProgram(const std::vector<std::string>& command,
                    const std::map<std::string, std::string>& environment);
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  // The next line the program writes, without its line end; what came so far
  // when it closes its output or a minute has passed.
  std::string ReadLine();

 private:
  int child_ = -1;
  int input_ = -1;
  int output_ = -1;
};

// The scratch folders and file helpers the end-to-end tests share with the
// unit tests.
using testing::FileExists;
using testing::ReadFile;
using testing::ScratchFolder;
using testing::WriteFile;

}  // namespace formsplit::e2e
