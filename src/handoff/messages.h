// The hand-off's console text, in code page 852 as the console shows it. The
// letters are octal escapes, which never take in the character after them.
#pragma once

#include <string_view>

namespace formsplit::handoff::messages {

// A program folytatásához ki kell lépni az PELK programból !
constexpr std::string_view kQuitHostToContinue =
    "A program folytat\240s\240hoz ki kell l\202pni az PELK programb\242l !";

// While another run's host works and this run waits for its turn.
// Egy másik import még fut a Pelk 2006 programban; a befejezésére vár...
constexpr std::string_view kWaitingForAnotherImport =
    "Egy m\240sik import m\202g fut a Pelk 2006 programban; a befejez\202s\202re v\240r...";

}  // namespace formsplit::handoff::messages
