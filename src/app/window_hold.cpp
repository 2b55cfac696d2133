#include "app/window_hold.h"

namespace formsplit {
namespace {

bool EndedWithoutTheHost(RunEnd end) {
  switch (end) {
    case RunEnd::kUsageShown:
    case RunEnd::kNotXml:
    case RunEnd::kHostNotFound:
    case RunEnd::kHostDidNotStart:
    case RunEnd::kErrorStop: return true;
    case RunEnd::kHostRan:
    case RunEnd::kInterrupted: return false;
  }
  return false;
}

}  // namespace

void KeepWindowUntilRead(RunEnd end, ExplorerStart& start, Console& console) {
  if (!EndedWithoutTheHost(end) || !start.StartedFromExplorer()) return;
  console.WriteLine("");
  console.WriteLine(messages::kPressAKeyToClose);
  start.WaitForKeyPress();
}

}  // namespace formsplit
