// How a run ended, which decides whether the console window Explorer opened
// for it is kept until read.
#pragma once

namespace formsplit {

enum class RunEnd {
  kUsageShown,       // no argument: the usage text was shown
  kNotXml,           // the argument was no ".xml" name
  kHostNotFound,     // the batch was cut, but the host is not there
  kHostDidNotStart,  // the batch was cut, the host was found but would not start
  kHostRan,          // the host ran on the list and ended
  kErrorStop,        // a failure stopped the run: the report was shown
  kInterrupted,      // a request to end (Ctrl+C, closing the window) stopped it
};

}  // namespace formsplit
