// The tool's console texts, in code page 852 as the console shows them. The
// letters are octal escapes, which never take in the character after them.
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
    "A program a param\202terben megadott xml f\240jlt feldarabolja",
    "nyomtatv\240nyonk\202nt k\201l\224n f\240jlokra, \202s csoportos importtal",
    "\240tadja az Pelk 2006 program r\202sz\202re.                    ",
    "Amennyiben nem tal\240lhat\242 az Pelk 2006-os program       ",
    "2-es hibak\242ddal (errorlevel) t\202r vissza. Egy\202b esetben ",
    "a DOS \240ltal visszaadott k\242dot adja.                    ",
};

// A kiterjesztés nem "xml"!
constexpr std::string_view kNotXml = "A kiterjeszt\202s nem \"xml\"!";

}  // namespace formsplit::messages
