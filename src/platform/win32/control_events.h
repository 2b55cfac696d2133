// The console control handler of the owner of the requests to end on
// Windows, and the decision it makes for each event.
#pragma once

#include <windows.h>

namespace formsplit {

struct ControlEventAnswer {
  bool recorded = false;      // the event is a request to end, recorded for the run
  bool neverReturns = false;  // the handler holds its thread until the process ends
  bool handled = false;       // false: the event goes on to the next handler
};

// What the handler does with `event` while the requests are `caught`, or
// once they are not.
ControlEventAnswer AnswerControlEvent(DWORD event, bool caught);

// The handler the owner installs while it has the requests.
BOOL WINAPI OnControlEvent(DWORD event);

}  // namespace formsplit
