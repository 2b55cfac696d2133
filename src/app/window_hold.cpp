/*
 * Sorts the run's ending into one that holds the window or one that does not, then prompts and
 * blocks until a key is pressed.
 */
#include "app/window_hold.h"

#include "app/messages.h"

namespace formsplit {
namespace {

bool EndedWithoutTheHost(Ending end) {
  switch (end) {
    case Ending::kUsageShown:
    case Ending::kNotXml:
    case Ending::kHostNotFound:
    case Ending::kHostNotStarted:
    case Ending::kErrorStop: return true;
    case Ending::kHostEnded:
    case Ending::kInterrupted: return false;
  }
  // Reached only by a value that is no enumerator; without a default, compilers can warn of an
  // unlisted ending.
  return false;
}

}  // namespace

void KeepWindowUntilRead(Ending end, ExplorerStart& start, Console& console) {
  if (!EndedWithoutTheHost(end) || !start.StartedFromExplorer()) return;
  console.WriteLine("");
  console.WriteLine(messages::kPressAKeyToClose);
  start.WaitForKeyPress();
}

}  // namespace formsplit
