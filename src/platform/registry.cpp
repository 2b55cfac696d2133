/*
 * Builds the errors of a failed registry value read, which share one code and differ in message
 * and cause.
 */
#include "platform/registry.h"

namespace formsplit {

namespace {

RunError RegistryFailure(const std::string& message, FailureCause cause,
                         const std::string& valueName) {
  RunError error("EREGISTRYEXCEPTION", message);
  // The context holds the bare value name, so no reader has to parse it out of the message.
  error.Context().cause = cause;
  error.Context().registryValue = valueName;
  return error;
}

}  // namespace

// On Windows any failure of the first query ends here too.
RunError InvalidRegistryDataType(const std::string& valueName) {
  return RegistryFailure("Invalid registry data type: \"" + valueName + "\"",
                         FailureCause::kRegistryValueNotAString, valueName);
}

RunError FailedToGetData(const std::string& valueName) {
  return RegistryFailure("Failed to get data for value \"" + valueName + "\"",
                         FailureCause::kRegistryValueUnreadable, valueName);
}

}  // namespace formsplit
