// A POSIX host takes a name's bytes as they are.
#include "platform/host_names.h"

namespace formsplit {

std::string HostNameOfNewFile(const std::string& name) { return name; }

}  // namespace formsplit
