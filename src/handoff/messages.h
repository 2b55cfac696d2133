// The hand-off's console texts, written in UTF-8 and held in code page 852 as
// the console shows them (platform/cp852_literal.h).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/cp852_literal.h"
#include "platform/text_slots.h"

namespace formsplit::handoff::messages {

constexpr std::string_view kQuitHostToContinue =
    u8"A program folytatásához ki kell lépni az PELK programból !"_cp852;

// While another run's host works and this run waits for its turn.
constexpr std::string_view kWaitingForAnotherImport =
    u8"Egy másik import még fut a Pelk 2006 programban; a program megvárja, amíg "
    u8"befejeződik..."_cp852;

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
constexpr std::string_view kNotRecorded =
    u8"A Pelk 2006 program nem található: a helyét megadó \"SetupPath\" érték hiányzik vagy "
    u8"üres a rendszerleíró adatbázis HKEY_CURRENT_USER\\Software\\Pelk6 kulcsában."_cp852;

constexpr Text kNotInFolder =
    u8"A Pelk 2006 program nem található: a(z) {executable} fájl nem létezik."_cp852;

constexpr Text kWouldNotStart =
    u8"A Pelk 2006 program ({executable}) nem indult el. Rendszerhiba {code}: {text}"_cp852;

}  // namespace not_run

static_assert(ShownAsItStands(kQuitHostToContinue) && ShownAsItStands(kWaitingForAnotherImport) &&
              ShownAsItStands(not_run::kNotRecorded));

}  // namespace formsplit::handoff::messages
