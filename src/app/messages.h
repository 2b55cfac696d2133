// The tool's console texts, written in UTF-8 and held in code page 852 as the
// console shows them (platform/cp852_literal.h).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/cp852_literal.h"
#include "platform/text_slots.h"

namespace formsplit::messages {

// The usage text; the blanks at the ends of its lines are part of it.
constexpr std::array<std::string_view, 6> kUsage{
    u8"A program a paraméterben megadott xml fájlt feldarabolja"_cp852,
    u8"nyomtatványonként külön fájlokra, és csoportos importtal"_cp852,
    u8"átadja az Pelk 2006 program részére.                    "_cp852,
    u8"Amennyiben nem található az Pelk 2006-os program       "_cp852,
    u8"2-es hibakóddal (errorlevel) tér vissza. Egyéb esetben "_cp852,
    u8"a DOS által visszaadott kódot adja.                    "_cp852,
};

constexpr std::string_view kNotXml = u8"A kiterjesztés nem \"xml\"!"_cp852;

// A run ended by Ctrl+C or the like before the host started.
constexpr std::string_view kInterrupted =
    u8"A futás megszakadt: a Pelk 2006 program nem indult el, az xml fájl változatlan."_cp852;

// A request to end recorded while the host works, told at once: the host's
// window may not show that it arrived.
constexpr std::string_view kStopWhenHostEnds =
    u8"Leállítást kértek: amikor a Pelk 2006 program bezárul, a futás véget ér, és több köteg "
    u8"nem kerül sorra."_cp852;

// A run of several batches that a request to end stopped once a batch had
// ended: those still to come are left as they are.
constexpr std::string_view kRestNotStarted =
    u8"A futást leállították, ezért a többi köteg nem került sorra."_cp852;

// The line that shows how far the split has come while it runs, rewritten in
// place.
namespace progress {

// What fills the slots: {forms} is the count of forms written, {read} and
// {size} the bytes read of the batch and its size, {percent} the one of the
// other.
struct Values {
  std::string forms, read, size, percent;
};
inline constexpr std::array<Slot<Values>, 4> kSlots{{
    {"forms", &Values::forms},
    {"read", &Values::read},
    {"size", &Values::size},
    {"percent", &Values::percent},
}};
using Text = SlotText<kSlots>;

constexpr Text kOfKnownSize =
    u8"Darabolás: {forms} nyomtatvány kész, {read} / {size} ({percent}%)"_cp852;
// Shorter forms of each text follow it, for a console too narrow for it.
constexpr Text kOfKnownSizeShort = u8"Darabolás: {forms} db, {percent}%"_cp852;
constexpr Text kOfKnownSizeShortest = u8"{percent}%"_cp852;

// A batch whose size can't be known beforehand, such as a pipe.
constexpr Text kOfUnknownSize = u8"Darabolás: {forms} nyomtatvány kész"_cp852;
constexpr Text kOfUnknownSizeShort = u8"Darabolás: {forms} db"_cp852;
constexpr Text kOfUnknownSizeShortest = u8"{forms} db"_cp852;

// When the split has ended.
constexpr Text kDone = u8"Darabolás kész: {forms} nyomtatvány."_cp852;
constexpr Text kDoneShort = u8"Kész: {forms} db."_cp852;
constexpr Text kDoneShortest = u8"{forms} db"_cp852;

}  // namespace progress

// The hint after an error report: what failed and where. Each text is one
// console line, and a hint's first line says what failed as a whole
// statement, which a summary of several batches shows alone.
namespace hint {

// What fills the slots: {file}, {other} (a second file, where two clash),
// {line} (a line number of the batch), {start} (the line where a form left
// unfinished began), {text}, {number} (the report's error number), {key} and
// {value} (a registry key and value).
struct Values {
  std::string file, other, line, start, text, number, key, value;
};
inline constexpr std::array<Slot<Values>, 8> kSlots{{
    {"file", &Values::file},
    {"other", &Values::other},
    {"line", &Values::line},
    {"start", &Values::start},
    {"text", &Values::text},
    {"number", &Values::number},
    {"key", &Values::key},
    {"value", &Values::value},
}};
using Text = SlotText<kSlots>;

// A line of the batch holds text where no form is open.
constexpr std::array<Text, 2> kTextOutsideForm{
    u8"A(z) {file} fájl {line}. sorában nyomtatványon kívüli szöveg áll:"_cp852,
    u8"{text}"_cp852,
};

// Said as well when the text runs on too long to wait for a form start on
// its line (kPieceHold).
constexpr std::string_view kLongTextBeforeForm =
    u8"Egy sorban a nyomtatvány kezdete (<nyomtatvany>) előtt legfeljebb 64 KB szöveg "
    u8"állhat."_cp852;

// A form end tag where no form is open.
constexpr Text kFormEndOutsideForm =
    u8"A(z) {file} fájl {line}. sorában nyomtatvány vége (</nyomtatvany>) áll, de nincs "
    u8"nyitott nyomtatvány, amelyet lezárna."_cp852;

// A pelk end tag where no pelk block is open.
constexpr Text kPelkEndOutsidePelk =
    u8"A(z) {file} fájl {line}. sorában a pelk blokk vége (</pelk>) áll, de nincs nyitott pelk "
    u8"blokk, amelyet lezárna."_cp852;

// Another element's end tag between forms, where it ends nothing the batch
// holds.
constexpr Text kStrayEndTag =
    u8"A(z) {file} fájl {line}. sorában a nyomtatványok között a(z) {text} záró címke áll, de "
    u8"nincs nyitott elem, amelyet lezárna."_cp852;

// An end tag whose letters differ in case from its start tag's.
constexpr Text kEndTagUnlikeItsStart =
    u8"A(z) {file} fájl {line}. sorában a(z) {text} záró címke nem egyezik a kezdő címkéjével: "
    u8"más a kis- és nagybetűk írása."_cp852;

// A tag of the batch's elements longer than the tool holds (kTagLimit).
constexpr std::array<Text, 2> kTagTooLong{
    u8"A(z) {file} fájl {line}. sorában kezdődő címke túl hosszú (legfeljebb 64 KB lehet):"_cp852,
    u8"{text}"_cp852,
};

// A root tag inside a form, which would cut the form's text short.
constexpr std::array<Text, 2> kRootTagInsideForm{
    u8"A(z) {file} fájl {line}. sorában nyomtatványon belül a köteg címkéje (nyomtatvanyok) "
    u8"áll:"_cp852,
    u8"{text}"_cp852,
};

// A pelk tag inside a form, which would cut the form's text short.
constexpr std::array<Text, 2> kPelkTagInsideForm{
    u8"A(z) {file} fájl {line}. sorában nyomtatványon belül a pelk blokk címkéje áll:"_cp852,
    u8"{text}"_cp852,
};

// A form inside the pelk block, whose text would be dropped.
constexpr Text kFormInsidePelk =
    u8"A(z) {file} fájl {line}. sorában a pelk blokkon belül nyomtatvány kezdődik."_cp852;

// A tag before the root start tag: the batch lacks its root, or its start
// was cut off.
constexpr Text kTagBeforeRoot =
    u8"A(z) {file} fájl {line}. sorában a(z) {text} címke a köteg kezdete (<nyomtatvanyok>) "
    u8"előtt áll."_cp852;

// A second root start, as when two batches were glued together.
constexpr Text kSecondRootStart =
    u8"A(z) {file} fájl {line}. sorában második köteg kezdődik (<nyomtatvanyok>), pedig egy "
    u8"fájlban csak egy köteg állhat."_cp852;

// A tag after the root end, as when a second batch was appended.
constexpr Text kTagAfterRootEnd =
    u8"A(z) {file} fájl {line}. sorában a köteg vége (</nyomtatvanyok>) után a(z) {text} "
    u8"címke áll."_cp852;

// The root end while the pelk block is open.
constexpr Text kRootEndInsidePelk =
    u8"A(z) {file} fájl {line}. sorában a köteg vége (</nyomtatvanyok>) áll, de a pelk "
    u8"blokknak nincs vége (</pelk>)."_cp852;

// A form start while a form is open: the open one lacks its end.
constexpr Text kFormStartInsideForm =
    u8"A(z) {file} fájl {line}. sorában új nyomtatvány kezdődik, de a(z) {start}. sorban "
    u8"kezdődött nyomtatványnak nincs vége (</nyomtatvany>)."_cp852;

// The batch ends inside a form, as a download cut short or a file still
// being written does.
constexpr std::array<Text, 2> kBatchEndsInsideForm{
    u8"A(z) {file} fájl a(z) {start}. sorban kezdődött nyomtatvány közepén ér véget:"_cp852,
    u8"csonkának látszik (megszakadt letöltés, vagy még íródik)."_cp852,
};

// The batch ends after a whole form, but without the root end tag: forms
// may be missing after it.
constexpr std::array<Text, 2> kBatchEndsWithoutRootEnd{
    u8"A(z) {file} fájl végéről hiányzik a köteg vége (</nyomtatvanyok>):"_cp852,
    u8"csonkának látszik, nyomtatványok hiányozhatnak belőle."_cp852,
};

// The batch was saved in UTF-16 ("Unicode" in Notepad), which the tool
// does not read, as its first two bytes, the byte-order mark, tell.
constexpr std::array<Text, 2> kBatchInUtf16{
    u8"A(z) {file} fájl UTF-16 (Unicode) kódolású, ezt a program nem tudja feldolgozni."_cp852,
    u8"Nyissa meg a Jegyzettömbben, mentse el a Mentés másként paranccsal úgy, hogy a Kódolás "
    u8"mezőben UTF-8 vagy ANSI álljon, majd indítsa újra a darabolást."_cp852,
};

constexpr Text kHeaderTooLong =
    u8"A(z) {file} fájlban az első nyomtatvány előtti szöveg túl hosszú."_cp852;

// Windows can't give the host a name of the batch's files: its ANSI code
// page lacks a character of it, and the folder has no short name without it.
constexpr Text kNameHostCantRead =
    u8"A(z) {file} nevében álló {text} karaktert ez a Windows nem tudja átadni a Pelk 2006 "
    u8"programnak."_cp852;

// A name of the batch's files holds a line end (natively), which would cut
// its line of the list in two.
constexpr Text kNameListCantHold =
    u8"A(z) {file} nevében álló {text} karakter sortörés, ezért a név nem kerülhet a Pelk 2006 "
    u8"programnak átadott listába."_cp852;

// Said after either: what to do about the character.
constexpr std::string_view kRenameWhereItStands =
    u8"Nevezze át a fájlt vagy a mappát, amelynek a nevében áll, majd indítsa újra a "
    u8"darabolást."_cp852;

// Another program holds the file.
constexpr Text kHeldByAnotherProgram =
    u8"A(z) {file} fájlt egy másik program használja, ezért nem nyitható meg."_cp852;

// Said as well of a file the tool writes: the host may have been left with it.
constexpr std::string_view kMaybeHeldByHost =
    u8"Lehet, hogy egy korábbi futásból a Pelk 2006 program tartja nyitva."_cp852;

// The system refuses to let the file be written, or read.
constexpr Text kNoRightToWrite =
    u8"A(z) {file} fájl nem írható: nincs hozzá írási joga, vagy a fájl csak olvasható."_cp852;

// Windows keeps the file from being written over; each mark says which.
constexpr Text kReadOnlyFile =
    u8"A(z) {file} fájl csak olvasható, ezért a program nem írja felül."_cp852;
constexpr Text kHiddenFile = u8"A(z) {file} fájl rejtett, ezért a program nem írja felül."_cp852;
constexpr Text kSystemFile = u8"A(z) {file} rendszerfájl, ezért a program nem írja felül."_cp852;

// A folder has the name where the tool needs a file.
constexpr Text kFolderAtName = u8"A(z) {file} nem fájl, hanem mappa, ezért nem használható."_cp852;

constexpr Text kNoRightToRead =
    u8"A(z) {file} fájl nem olvasható: nincs hozzá olvasási joga."_cp852;

// Access denied, the platform telling no more.
constexpr Text kNoAccess =
    u8"A(z) {file} fájl nem érhető el: nincs hozzá joga, vagy egy másik program használja."_cp852;

// The name is a pipe or a device where the tool needs a file.
constexpr Text kNotOrdinaryFile =
    u8"A(z) {file} nem közönséges fájl (hanem pl. cső vagy eszköz), ezért nem használható."_cp852;

// A link where the tool would write, which would overwrite the file it
// points at.
constexpr Text kLinkAtName =
    u8"A(z) {file} egy másik fájlra mutató hivatkozás (link), ezért a program nem írja "
    u8"felül."_cp852;

// A name longer than the system allows, whole or in one of its parts.
constexpr Text kNameTooLong = u8"A(z) {file} fájl neve túl hosszú ehhez a rendszerhez."_cp852;

// The batch's folder was moved, or swapped for another, while the split ran:
// the list would name other files.
constexpr std::array<Text, 2> kFolderMoved{
    u8"A(z) {file} fájl mappáját a darabolás közben áthelyezték vagy lecserélték."_cp852,
    u8"Ezért a Pelk 2006 program nem indult el. Indítsa újra a darabolást."_cp852,
};

// A file to be written is one of the run's batches, reached by another name
// (a short name, a link).
constexpr Text kBatchOfTheRun =
    u8"A(z) {file} fájl ugyanaz, mint az egyik feldarabolásra megadott köteg (más néven), ezért "
    u8"a program nem írja felül."_cp852;

// The run was given one batch twice, by one name or two: its forms would
// reach the host twice.
constexpr std::array<Text, 2> kBatchGivenTwice{
    u8"A(z) {file} és a(z) {other} ugyanaz a fájl: a köteget kétszer adta meg."_cp852,
    u8"Minden köteget csak egyszer adjon meg, különben a nyomtatványai kétszer kerülnének a "
    u8"Pelk 2006 programba."_cp852,
};

// A batch's split would write over another file the run was given; mostly
// a form file of an earlier run, selected with the rest of its folder.
constexpr std::array<Text, 2> kBatchWritesOverGiven{
    u8"A(z) {file} darabolása felülírná a(z) {other} fájlt, amelyet szintén megadott."_cp852,
    u8"Lehet, hogy a(z) {other} egy korábbi darabolásból maradt (például mert a mappa minden "
    u8"xml fájlját kijelölte): hagyja ki, vagy nevezze át, majd indítsa újra a darabolást."_cp852,
};

// The splits of two batches would write one file ({text}), the later over
// the earlier's.
constexpr std::array<Text, 2> kBatchesWriteOneFile{
    u8"A(z) {file} és a(z) {other} kötegből egyaránt a(z) {text} fájl készülne, így az egyik "
    u8"felülírná a másikat."_cp852,
    u8"Nevezze át az egyik köteget, vagy tegye másik mappába, majd indítsa újra a "
    u8"darabolást."_cp852,
};

constexpr Text kFileNotFound = u8"A(z) {file} fájl nem található."_cp852;

// A folder on the file's path is missing.
constexpr Text kFolderNotFound = u8"A(z) {file} fájl mappája nem található."_cp852;

constexpr Text kDiskFull = u8"Nincs elég hely a lemezen: a(z) {file} fájl nem írható tovább."_cp852;

// Any other failure of a file operation, by its number.
constexpr Text kFileFailure =
    u8"A(z) {file} fájl kezelése nem sikerült (hibaszám: {number})."_cp852;

// A failure by its number, no file known.
constexpr Text kFailure = u8"A program futása hibával leállt (hibaszám: {number})."_cp852;

// A failure without a number.
constexpr std::string_view kUnexpectedFailure = u8"A program futása váratlan hibával leállt."_cp852;

// The host's key is there, but its install folder is missing from it or is
// no string: unlike a key not there, which is "not found", an error stop.
constexpr Text kRegistryValueNotAString =
    u8"A rendszerleíró adatbázis {key} kulcsa megvan, de a Pelk 2006 helyét megadó "
    u8"\"{value}\" érték nincs benne, vagy nem szöveg."_cp852;

constexpr Text kRegistryValueUnreadable =
    u8"A Pelk 2006 helyét megadó \"{value}\" érték nem olvasható a rendszerleíró adatbázis "
    u8"{key} kulcsában."_cp852;

// The folder of the turn at the host is not the user's own, or others may
// open it.
constexpr std::array<Text, 3> kTurnFolderCantServe{
    u8"A(z) {file} mappa nem a felhasználó saját, csak általa megnyitható mappája (hanem pl. "
    u8"hivatkozás, fájl, más felhasználó mappája, vagy mások is megnyithatják)."_cp852,
    u8"Ebben a mappában vigyáz a program arra, hogy egyszerre csak egy Pelk 2006 import "
    u8"fusson."_cp852,
    u8"Törölje a mappát (ha nem lehet, a rendszergazda törölheti), majd indítsa újra a "
    u8"darabolást."_cp852,
};

// The lock file that gives runs their turn at the host is not the user's own
// regular file.
constexpr std::array<Text, 3> kTurnFileCantServe{
    u8"A(z) {file} zárolási fájl nem a felhasználó saját közönséges fájlja (hanem pl. "
    u8"hivatkozás, mappa vagy más felhasználó fájlja)."_cp852,
    u8"Ezzel a fájllal vigyáz a program arra, hogy egyszerre csak egy Pelk 2006 import "
    u8"fusson."_cp852,
    u8"Törölje a fájlt (ha nem lehet, a rendszergazda törölheti), majd indítsa újra a "
    u8"darabolást."_cp852,
};

// Where in the batch a failure struck that does not say so itself.
constexpr Text kWhereInBatch =
    u8"A hiba a(z) {file} fájl {line}. sorának feldolgozása közben történt."_cp852;

}  // namespace hint

// Started from Explorer, the last line of a run that ended without the host,
// before the window waits for a key.
constexpr std::string_view kPressAKeyToClose =
    u8"Az ablak bezárásához nyomjon meg egy billentyűt."_cp852;

// A run given several batches: each is named before its turn, and a summary
// line for each tells how its run ended.
namespace batches {

// What fills the slots: {index} and {count} are the batch's place among all
// given, {batch} its name as given, {forms} the forms cut from it, {status}
// the host's exit status, {reason} the line that told why the host did not
// run or what stopped the batch.
struct Values {
  std::string index, count, batch, forms, status, reason;
};
inline constexpr std::array<Slot<Values>, 6> kSlots{{
    {"index", &Values::index},
    {"count", &Values::count},
    {"batch", &Values::batch},
    {"forms", &Values::forms},
    {"status", &Values::status},
    {"reason", &Values::reason},
}};
using Text = SlotText<kSlots>;

constexpr Text kTurn = u8"{index}/{count}: {batch}"_cp852;

constexpr std::string_view kSummary = u8"Összesítés:"_cp852;
constexpr Text kHostEnded =
    u8"{batch}: {forms} nyomtatvány, a Pelk 2006 program kilépési kódja {status}."_cp852;
// The host was not found or would not start.
constexpr Text kHostNotRun = u8"{batch}: {forms} nyomtatvány. {reason}"_cp852;
constexpr Text kNotXml = u8"{batch}: nem xml fájl, kimaradt."_cp852;
constexpr Text kErrorStop = u8"{batch}: hiba miatt leállt. {reason}"_cp852;
constexpr Text kInterrupted = u8"{batch}: megszakadt, a Pelk 2006 program nem indult el."_cp852;
constexpr Text kNotStarted = u8"{batch}: nem került sorra, változatlan."_cp852;

}  // namespace batches

// The texts shown as they stand.
static_assert(ShownAsItStands(kUsage) && ShownAsItStands(kNotXml) &&
              ShownAsItStands(kInterrupted) && ShownAsItStands(kStopWhenHostEnds) &&
              ShownAsItStands(kRestNotStarted) && ShownAsItStands(kPressAKeyToClose) &&
              ShownAsItStands(batches::kSummary) && ShownAsItStands(hint::kMaybeHeldByHost) &&
              ShownAsItStands(hint::kRenameWhereItStands) &&
              ShownAsItStands(hint::kUnexpectedFailure));

}  // namespace formsplit::messages
