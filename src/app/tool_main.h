// The process as a whole: the real services, the run on them, and the end of
// the process the run calls for.
#pragma once

namespace formsplit {

// Finds the console, runs the tool on the system's own services and gives
// the exit status; without a console it says so on standard error and gives
// 1, and a run stopped by a request to end ends the process as the request
// would have.
int ToolMain(int argc, char** argv);

}  // namespace formsplit
