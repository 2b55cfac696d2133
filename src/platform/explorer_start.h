// Whether a person started the program from Explorer, which opened a console
// window for this run alone and closes it as soon as the program ends, and
// the wait that keeps that window open until it has been read.
#pragma once

namespace formsplit {

class ExplorerStart {
 public:
  virtual ~ExplorerStart() = default;

  // The program's parent process is Explorer. A console of the program's own
  // is not enough: a scheduled task gets one too, and nobody reads it.
  virtual bool StartedFromExplorer() = 0;
  // Waits until a key is pressed on the console; a key pressed before the
  // call does not count. Returns at once when the console has no input.
  virtual void WaitForKeyPress() = 0;
};

// The platform's answer.
ExplorerStart& RealExplorerStart();

}  // namespace formsplit
