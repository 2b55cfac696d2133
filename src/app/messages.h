// The tool's console texts, in code page 852 as the console shows them. The
// letters are octal escapes, which never take in the character after them.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/text_slots.h"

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

// A run ended by Ctrl+C or the like before the host started.
// A futás megszakadt: a Pelk 2006 program nem indult el, az xml fájl változatlan.
constexpr std::string_view kInterrupted =
    "A fut\240s megszakadt: a Pelk 2006 program nem indult el, az xml f\240jl v\240ltozatlan.";

// A request to end recorded while the host works, told at once: the host's
// window may not show that it arrived.
// Leállítás kérve: a futás a Pelk 2006 bezárásával véget ér, új köteg nem indul.
constexpr std::string_view kStopWhenHostEnds =
    "Le\240ll\241t\240s k\202rve: a fut\240s a Pelk 2006 bez\240r\240s\240val v\202get \202r, "
    "\243j k\224teg nem indul.";

// A run of several batches that a request to end stopped once a batch had
// ended: those still to come are left as they are.
// A többi köteg nem indult el, mert leállítást kért.
constexpr std::string_view kRestNotStarted =
    "A t\224bbi k\224teg nem indult el, mert le\240ll\241t\240st k\202rt.";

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

// Darabolás: {forms} nyomtatvány kész, {read} / {size} ({percent}%)
constexpr Text kOfKnownSize =
    "Darabol\240s: {forms} nyomtatv\240ny k\202sz, {read} / {size} ({percent}%)";
// Shorter forms of each text follow it, for a console too narrow for it.
// Darabolás: {forms} db, {percent}%
constexpr Text kOfKnownSizeShort = "Darabol\240s: {forms} db, {percent}%";
constexpr Text kOfKnownSizeShortest = "{percent}%";

// A batch whose size can't be known beforehand, such as a pipe.
// Darabolás: {forms} nyomtatvány kész
constexpr Text kOfUnknownSize = "Darabol\240s: {forms} nyomtatv\240ny k\202sz";
// Darabolás: {forms} db
constexpr Text kOfUnknownSizeShort = "Darabol\240s: {forms} db";
constexpr Text kOfUnknownSizeShortest = "{forms} db";

// When the split has ended.
// Darabolás kész: {forms} nyomtatvány.
constexpr Text kDone = "Darabol\240s k\202sz: {forms} nyomtatv\240ny.";
// Kész: {forms} db.
constexpr Text kDoneShort = "K\202sz: {forms} db.";
constexpr Text kDoneShortest = "{forms} db";

}  // namespace progress

// The hint after an error report: what failed and where. Each text is one
// console line, and a hint's first line says what failed as a whole
// statement, which a summary of several batches shows alone.
namespace hint {

// What fills the slots: {file}, {line} (a line number of the batch), {start}
// (the line where a form left unfinished began), {text}, {number} (the
// report's error number), {key} and {value} (a registry key and value).
struct Values {
  std::string file, line, start, text, number, key, value;
};
inline constexpr std::array<Slot<Values>, 7> kSlots{{
    {"file", &Values::file},
    {"line", &Values::line},
    {"start", &Values::start},
    {"text", &Values::text},
    {"number", &Values::number},
    {"key", &Values::key},
    {"value", &Values::value},
}};
using Text = SlotText<kSlots>;

// A line of the batch holds text where no form is open.
// A(z) {file} fájl {line}. sorában nyomtatványon kívüli szöveg áll:
// {text}
constexpr std::array<Text, 2> kTextOutsideForm{
    "A(z) {file} f\240jl {line}. sor\240ban nyomtatv\240nyon k\241v\201li sz\224veg \240ll:",
    "{text}",
};

// Said as well when the text runs on too long to wait for a form start on
// its line (kPieceHold).
// Egy sorban a nyomtatvány kezdete (<nyomtatvany>) előtt legfeljebb 64 KiB szöveg állhat.
constexpr std::string_view kLongTextBeforeForm =
    "Egy sorban a nyomtatv\240ny kezdete (<nyomtatvany>) el\213tt legfeljebb 64 KiB "
    "sz\224veg \240llhat.";

// A form end tag where no form is open.
// A(z) {file} fájl {line}. sorában nyomtatvány vége (</nyomtatvany>) áll, de nincs nyitott
// nyomtatvány, amelyet lezárna.
constexpr Text kFormEndOutsideForm =
    "A(z) {file} f\240jl {line}. sor\240ban nyomtatv\240ny v\202ge (</nyomtatvany>) \240ll, "
    "de nincs nyitott nyomtatv\240ny, amelyet lez\240rna.";

// A root tag inside a form, which would cut the form's text short.
// A(z) {file} fájl {line}. sorában nyomtatványon belül a köteg címkéje (nyomtatvanyok) áll:
// {text}
constexpr std::array<Text, 2> kRootTagInsideForm{
    "A(z) {file} f\240jl {line}. sor\240ban nyomtatv\240nyon bel\201l a k\224teg c\241mk\202je "
    "(nyomtatvanyok) \240ll:",
    "{text}",
};

// A pelk tag inside a form, which would cut the form's text short.
// A(z) {file} fájl {line}. sorában nyomtatványon belül a pelk blokk címkéje áll:
// {text}
constexpr std::array<Text, 2> kPelkTagInsideForm{
    "A(z) {file} f\240jl {line}. sor\240ban nyomtatv\240nyon bel\201l a pelk blokk "
    "c\241mk\202je \240ll:",
    "{text}",
};

// A form inside the pelk block, whose text would be dropped.
// A(z) {file} fájl {line}. sorában a pelk blokkon belül nyomtatvány kezdődik.
constexpr Text kFormInsidePelk =
    "A(z) {file} f\240jl {line}. sor\240ban a pelk blokkon bel\201l nyomtatv\240ny "
    "kezd\213dik.";

// A tag before the root start tag: the batch lacks its root, or its start
// was cut off.
// A(z) {file} fájl {line}. sorában a(z) {text} címke a köteg kezdete (<nyomtatvanyok>) előtt áll.
constexpr Text kTagBeforeRoot =
    "A(z) {file} f\240jl {line}. sor\240ban a(z) {text} c\241mke a k\224teg kezdete "
    "(<nyomtatvanyok>) el\213tt \240ll.";

// A second root start, as when two batches were glued together.
// A(z) {file} fájl {line}. sorában második köteg kezdődik (<nyomtatvanyok>), pedig egy fájlban
// csak egy köteg állhat.
constexpr Text kSecondRootStart =
    "A(z) {file} f\240jl {line}. sor\240ban m\240sodik k\224teg kezd\213dik "
    "(<nyomtatvanyok>), pedig egy f\240jlban csak egy k\224teg \240llhat.";

// A tag after the root end, as when a second batch was appended.
// A(z) {file} fájl {line}. sorában a köteg vége (</nyomtatvanyok>) után a(z) {text} címke áll.
constexpr Text kTagAfterRootEnd =
    "A(z) {file} f\240jl {line}. sor\240ban a k\224teg v\202ge (</nyomtatvanyok>) "
    "ut\240n a(z) {text} c\241mke \240ll.";

// The root end while the pelk block is open.
// A(z) {file} fájl {line}. sorában a köteg vége (</nyomtatvanyok>) áll, de a pelk blokknak nincs
// vége (</pelk>).
constexpr Text kRootEndInsidePelk =
    "A(z) {file} f\240jl {line}. sor\240ban a k\224teg v\202ge (</nyomtatvanyok>) "
    "\240ll, de a pelk blokknak nincs v\202ge (</pelk>).";

// A form start while a form is open: the open one lacks its end.
// A(z) {file} fájl {line}. sorában új nyomtatvány kezdődik, de a(z) {start}. sorban kezdődött
// nyomtatványnak nincs vége (</nyomtatvany>).
constexpr Text kFormStartInsideForm =
    "A(z) {file} f\240jl {line}. sor\240ban \243j nyomtatv\240ny kezd\213dik, de a(z) "
    "{start}. sorban kezd\213d\224tt nyomtatv\240nynak nincs v\202ge (</nyomtatvany>).";

// The batch ends inside a form, as a download cut short or a file still
// being written does.
// A(z) {file} fájl a(z) {start}. sorban kezdődött nyomtatvány közepén ér véget:
// csonkának látszik (megszakadt letöltés, vagy még íródik).
constexpr std::array<Text, 2> kBatchEndsInsideForm{
    "A(z) {file} f\240jl a(z) {start}. sorban kezd\213d\224tt nyomtatv\240ny k\224zep\202n "
    "\202r v\202get:",
    "csonk\240nak l\240tszik (megszakadt let\224lt\202s, vagy m\202g \241r\242dik).",
};

// The batch ends after a whole form, but without the root end tag: forms
// may be missing after it.
// A(z) {file} fájl végéről hiányzik a köteg vége (</nyomtatvanyok>):
// csonkának látszik, nyomtatványok hiányozhatnak belőle.
constexpr std::array<Text, 2> kBatchEndsWithoutRootEnd{
    "A(z) {file} f\240jl v\202g\202r\213l hi\240nyzik a k\224teg v\202ge "
    "(</nyomtatvanyok>):",
    "csonk\240nak l\240tszik, nyomtatv\240nyok hi\240nyozhatnak bel\213le.",
};

// A(z) {file} fájlban az első nyomtatvány előtti szöveg túl hosszú.
constexpr Text kHeaderTooLong =
    "A(z) {file} f\240jlban az els\213 nyomtatv\240ny el\213tti sz\224veg t\243l hossz\243.";

// Windows can't give the host a name of the batch's files: its ANSI code
// page lacks a character of it, and the folder has no short name without it.
// A(z) {file} nevében álló {text} karaktert ez a Windows nem tudja átadni
// a Pelk 2006 programnak.
// Nevezze át a fájlt vagy a mappát, amelynek a nevében áll, majd indítsa újra
// a darabolást.
constexpr std::array<Text, 2> kNameHostCantRead{
    "A(z) {file} nev\202ben \240ll\242 {text} karaktert ez a Windows nem tudja \240tadni "
    "a Pelk 2006 programnak.",
    "Nevezze \240t a f\240jlt vagy a mapp\240t, amelynek a nev\202ben \240ll, majd ind\241tsa "
    "\243jra a darabol\240st.",
};

// Another program holds the file.
// A(z) {file} fájlt egy másik program használja, ezért nem nyitható meg.
constexpr Text kHeldByAnotherProgram =
    "A(z) {file} f\240jlt egy m\240sik program haszn\240lja, ez\202rt nem nyithat\242 meg.";

// Said as well of a file the tool writes: the host may have been left with it.
// Lehet, hogy egy korábbi futásból a Pelk 2006 program tartja nyitva.
constexpr std::string_view kMaybeHeldByHost =
    "Lehet, hogy egy kor\240bbi fut\240sb\242l a Pelk 2006 program tartja nyitva.";

// The system refuses to let the file be written, or read.
// A(z) {file} fájl nem írható: nincs hozzá jog, vagy írásvédett.
constexpr Text kNoRightToWrite =
    "A(z) {file} f\240jl nem \241rhat\242: nincs hozz\240 jog, vagy \241r\240sv\202dett.";

// Windows keeps the file from being written over; each mark says which.
// A(z) {file} fájl írásvédett, ezért a program nem írja felül.
constexpr Text kReadOnlyFile =
    "A(z) {file} f\240jl \241r\240sv\202dett, ez\202rt a program nem \241rja fel\201l.";
// A(z) {file} fájl rejtett, ezért a program nem írja felül.
constexpr Text kHiddenFile =
    "A(z) {file} f\240jl rejtett, ez\202rt a program nem \241rja fel\201l.";
// A(z) {file} rendszerfájl, ezért a program nem írja felül.
constexpr Text kSystemFile =
    "A(z) {file} rendszerf\240jl, ez\202rt a program nem \241rja fel\201l.";

// A folder has the name where the tool needs a file.
// A(z) {file} nem fájl, hanem mappa, ezért nem használható.
constexpr Text kFolderAtName =
    "A(z) {file} nem f\240jl, hanem mappa, ez\202rt nem haszn\240lhat\242.";

// A(z) {file} fájl nem olvasható: nincs hozzá jog.
constexpr Text kNoRightToRead = "A(z) {file} f\240jl nem olvashat\242: nincs hozz\240 jog.";

// Access denied, the platform telling no more.
// A(z) {file} fájl nem érhető el: nincs hozzá jog, vagy más program használja.
constexpr Text kNoAccess =
    "A(z) {file} f\240jl nem \202rhet\213 el: nincs hozz\240 jog, vagy m\240s program "
    "haszn\240lja.";

// The name is a pipe or a device where the tool needs a file.
// A(z) {file} nem közönséges fájl (hanem pl. cső vagy eszköz), ezért nem használható.
constexpr Text kNotOrdinaryFile =
    "A(z) {file} nem k\224z\224ns\202ges f\240jl (hanem pl. cs\213 vagy eszk\224z), ez\202rt nem "
    "haszn\240lhat\242.";

// A link where the tool would write, which would overwrite the file it
// points at.
// A(z) {file} egy másik fájlra mutató hivatkozás (link), ezért a program nem írja felül.
constexpr Text kLinkAtName =
    "A(z) {file} egy m\240sik f\240jlra mutat\242 hivatkoz\240s (link), ez\202rt a program "
    "nem \241rja fel\201l.";

// A name longer than the system allows, whole or in one of its parts.
// A(z) {file} fájl neve túl hosszú ehhez a rendszerhez.
constexpr Text kNameTooLong = "A(z) {file} f\240jl neve t\243l hossz\243 ehhez a rendszerhez.";

// The batch's folder was moved, or swapped for another, while the split ran:
// the list would name other files.
// A(z) {file} fájl mappáját a darabolás közben áthelyezték vagy lecserélték.
// Ezért a Pelk 2006 program nem indult el. Indítsa újra a darabolást.
constexpr std::array<Text, 2> kFolderMoved{
    "A(z) {file} f\240jl mapp\240j\240t a darabol\240s k\224zben \240thelyezt\202k vagy "
    "lecser\202lt\202k.",
    "Ez\202rt a Pelk 2006 program nem indult el. Ind\241tsa \243jra a darabol\240st.",
};

// A(z) {file} fájl nem található.
constexpr Text kFileNotFound = "A(z) {file} f\240jl nem tal\240lhat\242.";

// A folder on the file's path is missing.
// A(z) {file} fájl mappája nem található.
constexpr Text kFolderNotFound = "A(z) {file} f\240jl mapp\240ja nem tal\240lhat\242.";

// Nincs elég hely a lemezen: a(z) {file} fájl nem írható tovább.
constexpr Text kDiskFull =
    "Nincs el\202g hely a lemezen: a(z) {file} f\240jl nem \241rhat\242 tov\240bb.";

// Any other failure of a file operation, by its number.
// A(z) {file} fájl kezelése nem sikerült (hibaszám: {number}).
constexpr Text kFileFailure =
    "A(z) {file} f\240jl kezel\202se nem siker\201lt (hibasz\240m: {number}).";

// A failure by its number, no file known.
// A program futása hibával leállt (hibaszám: {number}).
constexpr Text kFailure = "A program fut\240sa hib\240val le\240llt (hibasz\240m: {number}).";

// A failure without a number.
// A program futása váratlan hibával leállt.
constexpr std::string_view kUnexpectedFailure =
    "A program fut\240sa v\240ratlan hib\240val le\240llt.";

// The host's install folder is missing from the registry or is no string.
// A Pelk 2006 helyét megadó "{value}" érték hiányzik, vagy nem szöveg
// a rendszerleíró adatbázis {key} kulcsában.
constexpr Text kRegistryValueNotAString =
    "A Pelk 2006 hely\202t megad\242 \"{value}\" \202rt\202k hi\240nyzik, vagy nem sz\224veg "
    "a rendszerle\241r\242 adatb\240zis {key} kulcs\240ban.";

// A Pelk 2006 helyét megadó "{value}" érték nem olvasható
// a rendszerleíró adatbázis {key} kulcsában.
constexpr Text kRegistryValueUnreadable =
    "A Pelk 2006 hely\202t megad\242 \"{value}\" \202rt\202k nem olvashat\242 "
    "a rendszerle\241r\242 adatb\240zis {key} kulcs\240ban.";

// The lock file that gives runs their turn at the host is not the user's own
// regular file.
// A(z) {file} zárolási fájl nem a felhasználó saját közönséges fájlja
// (hanem pl. hivatkozás, mappa vagy más felhasználó fájlja).
// Ezzel a fájllal vigyáz a program arra, hogy egyszerre csak egy Pelk 2006 import fusson.
// Törölje a fájlt (ha nem lehet, a rendszergazda törölheti), majd indítsa újra a darabolást.
constexpr std::array<Text, 3> kTurnFileCantServe{
    "A(z) {file} z\240rol\240si f\240jl nem a felhaszn\240l\242 saj\240t k\224z\224ns\202ges "
    "f\240jlja (hanem pl. hivatkoz\240s, mappa vagy m\240s felhaszn\240l\242 f\240jlja).",
    "Ezzel a f\240jllal vigy\240z a program arra, hogy egyszerre csak egy Pelk 2006 import "
    "fusson.",
    "T\224r\224lje a f\240jlt (ha nem lehet, a rendszergazda t\224r\224lheti), majd "
    "ind\241tsa \243jra a darabol\240st.",
};

// Where in the batch a failure struck that does not say so itself.
// A hiba a(z) {file} fájl {line}. sorának feldolgozása közben történt.
constexpr Text kWhereInBatch =
    "A hiba a(z) {file} f\240jl {line}. sor\240nak feldolgoz\240sa k\224zben t\224rt\202nt.";

}  // namespace hint

// Started from Explorer, the last line of a run that ended without the host,
// before the window waits for a key.
// Az ablak bezárásához nyomjon meg egy billentyűt.
constexpr std::string_view kPressAKeyToClose =
    "Az ablak bez\240r\240s\240hoz nyomjon meg egy billenty\373t.";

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

constexpr Text kTurn = "{index}/{count}: {batch}";

// Összesítés:
constexpr std::string_view kSummary = "\231sszes\241t\202s:";
// {batch}: {forms} nyomtatvány, a Pelk 2006 program kilépési kódja {status}.
constexpr Text kHostEnded =
    "{batch}: {forms} nyomtatv\240ny, a Pelk 2006 program kil\202p\202si k\242dja {status}.";
// The host was not found or would not start.
// {batch}: {forms} nyomtatvány. {reason}
constexpr Text kHostNotRun = "{batch}: {forms} nyomtatv\240ny. {reason}";
// {batch}: nem xml fájl, kimaradt.
constexpr Text kNotXml = "{batch}: nem xml f\240jl, kimaradt.";
// {batch}: hiba miatt leállt. {reason}
constexpr Text kErrorStop = "{batch}: hiba miatt le\240llt. {reason}";
// {batch}: megszakadt, a Pelk 2006 program nem indult el.
constexpr Text kInterrupted = "{batch}: megszakadt, a Pelk 2006 program nem indult el.";
// {batch}: nem került sorra, változatlan.
constexpr Text kNotStarted = "{batch}: nem ker\201lt sorra, v\240ltozatlan.";

}  // namespace batches

// The texts shown as they stand.
static_assert(ShownAsItStands(kUsage) && ShownAsItStands(kNotXml) &&
              ShownAsItStands(kInterrupted) && ShownAsItStands(kStopWhenHostEnds) &&
              ShownAsItStands(kRestNotStarted) && ShownAsItStands(kPressAKeyToClose) &&
              ShownAsItStands(batches::kSummary) && ShownAsItStands(hint::kMaybeHeldByHost) &&
              ShownAsItStands(hint::kUnexpectedFailure));

}  // namespace formsplit::messages
