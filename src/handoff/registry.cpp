/*
 * Builds the registry read errors for the caller to throw; they share one identifier and quote the
 * value's name.
 */
#include "handoff/registry.h"

namespace formsplit {

RunError InvalidRegistryDataType(const std::string& valueName) {
  return RunError("EREGISTRYEXCEPTION", "Invalid registry data type: \"" + valueName + "\"");
}

RunError FailedToGetData(const std::string& valueName) {
  return RunError("EREGISTRYEXCEPTION", "Failed to get data for value \"" + valueName + "\"");
}

}  // namespace formsplit
