// The user's configuration folder, where the POSIX build keeps what Windows
// keeps for the user: the registry's stand-in and the host's turn.
#pragma once

#include <string>

namespace formsplit {

// $XDG_CONFIG_HOME, or $HOME/.config when that is not set; empty when
// neither is set.
std::string ConfigurationFolder();

}  // namespace formsplit
