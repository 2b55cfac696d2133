// Runs a program as a person or a script would: in a pseudo-terminal, with
// standard output sent to a file, to the terminal, or, with no terminal at
// all, to a file.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace formsplit::e2e {

enum class Output { kFile, kTerminal, kNoTerminal };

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
                      const std::string& folder, Output output);

// The scratch folders and file helpers the end-to-end tests share with the
// unit tests.
using testing::FileExists;
using testing::ReadFile;
using testing::ScratchFolder;
using testing::WriteFile;

}  // namespace formsplit::e2e
