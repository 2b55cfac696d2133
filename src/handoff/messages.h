// The hand-off's console text, in code page 852 as the console shows it. The
// letters are octal escapes, which never take in the character after them.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/text_slots.h"

namespace formsplit::handoff::messages {

// A program folytatásához ki kell lépni az PELK programból !
constexpr std::string_view kQuitHostToContinue =
    "A program folytat\240s\240hoz ki kell l\202pni az PELK programb\242l !";

// While another run's host works and this run waits for its turn.
// Egy másik import még fut a Pelk 2006 programban; a befejezésére vár...
constexpr std::string_view kWaitingForAnotherImport =
    "Egy m\240sik import m\202g fut a Pelk 2006 programban; a befejez\202s\202re v\240r...";

// Why the host did not run: one line for each case.
namespace not_run {

// What fills the slots: {executable} is the host's path as the tool looked
// for it, {code} and {text} the system's error number and its own words.
struct Values {
  std::string executable, code, text;
};
inline constexpr std::array<Slot<Values>, 3> kSlots{{
    {"executable", &Values::executable},
    {"code", &Values::code},
    {"text", &Values::text},
}};
using Text = SlotText<kSlots>;

// The key or the value is missing, or the value is empty.
// A Pelk 2006 program nem található: a helyét megadó "SetupPath" érték hiányzik
// vagy üres a rendszerleíró adatbázis HKEY_CURRENT_USER\Software\Pelk6 kulcsában.
constexpr std::string_view kNotRecorded =
    "A Pelk 2006 program nem tal\240lhat\242: a hely\202t megad\242 \"SetupPath\" \202rt\202k "
    "hi\240nyzik vagy \201res a rendszerle\241r\242 adatb\240zis "
    "HKEY_CURRENT_USER\\Software\\Pelk6 kulcs\240ban.";

// A Pelk 2006 program nem található: a(z) {executable} fájl nem létezik.
constexpr Text kNotInFolder =
    "A Pelk 2006 program nem tal\240lhat\242: a(z) {executable} f\240jl nem l\202tezik.";

// A Pelk 2006 program ({executable}) nem indult el. Rendszerhiba {code}: {text}
constexpr Text kWouldNotStart =
    "A Pelk 2006 program ({executable}) nem indult el. Rendszerhiba {code}: {text}";

}  // namespace not_run

static_assert(ShownAsItStands(kQuitHostToContinue) && ShownAsItStands(kWaitingForAnotherImport) &&
              ShownAsItStands(not_run::kNotRecorded));

}  // namespace formsplit::handoff::messages
