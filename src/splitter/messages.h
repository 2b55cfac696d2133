// The tool's console texts, in code page 852 as the console shows them.
#pragma once

#include <array>
#include <string_view>

namespace formsplit::messages {

// A program a paraméterben megadott xml fájlt feldarabolja / nyomtatványonként
// külön fájlokra, és csoportos importtal / átadja az Pelk 2006 program
// részére. / Amennyiben nem található az Pelk 2006-os program / 2-es
// hibakóddal (errorlevel) tér vissza. Egyéb esetben / a DOS által
// visszaadott kódot adja. -- trailing spaces belong to the lines.
constexpr std::array<std::string_view, 6> kUsage{
    "A program a param\x82terben megadott xml f\xA0jlt feldarabolja",
    "nyomtatv\xA0nyonk\x82nt k\x81l\x94n f\xA0jlokra, \x82s csoportos importtal",
    "\xA0tadja az Pelk 2006 program r\x82sz\x82re.                    ",
    "Amennyiben nem tal\xA0lhat\xA2 az Pelk 2006-os program       ",
    "2-es hibak\xA2" "ddal (errorlevel) t\x82r vissza. Egy\x82" "b esetben ",
    "a DOS \xA0ltal visszaadott k\xA2" "dot adja.                    ",
};

// A kiterjesztés nem "xml"!
constexpr std::string_view kNotXml = "A kiterjeszt\x82s nem \"xml\"!";

// A program folytatásához ki kell lépni az PELK programból !
constexpr std::string_view kQuitHostToContinue =
    "A program folytat\xA0s\xA0hoz ki kell l\x82pni az PELK programb\xA2l !";

}  // namespace formsplit::messages
