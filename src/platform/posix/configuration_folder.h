// The user's configuration folder, where the POSIX build keeps what Windows
// keeps for the user: the registry's stand-in and the host's turn.
#pragma once

#include <string>

namespace formsplit {

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; empty
// when neither is there.
std::string ConfigurationFolder();

}  // namespace formsplit
