// The hint after an error report: which failure gets which words, and that
// the file, the batch line and the text it names are the ones where the run
// failed.
#include "app/failure_hint.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/batch_summary.h"
#include "platform/cp852.h"
#include "report/io_error.h"
#include "support/tool_run.h"

namespace formsplit {
namespace {

using testing::FileOperation;
using testing::ToolRun;
using Lines = std::vector<std::string>;

// The sentence expected after a held form file or held list, the two kinds of file the host is
// given to read. The row where the batch itself is held expects no such line, so a change to these
// words touches the form and list rows alone.
const std::string kHostMayHoldIt =
    "Lehet, hogy egy korábbi futásból a Pelk 2006 program tartja nyitva.";

// FailureHint gives its lines in the console's code page, CP852, while the literals here are
// UTF-8. Each line is converted before it is compared; without that, an accented letter would
// never match. It serves errors built by hand, while the hint of a ToolRun is compared as it
// stands.
Lines Utf8Hint(const RunError& error) {
  Lines lines;
  for (const std::string& line : FailureHint(error)) lines.push_back(Utf8FromCp852(line));
  return lines;
}

// The batch as lines, each given with its own line end.
std::string Joined(const Lines& lines) {
  // Nothing is put between the lines, so a row can mix CR LF, a bare LF, a bare CR and a last line
  // with no end at all.
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

// The batches are named as the person gave them, whatever name the tool opens
// them by.

// Lines are numbered as an editor numbers them: every line end counts once,
// CR LF included, and so does every empty line.
TEST(FailureHint, BatchFaultsNameTheLineAndTheText) {
  const struct {
    const char* name;
    // The hint must repeat this word for word: "in/b.xml" keeps its folder and its small letters
    // there, and is not turned into the "b.Xml" of the other rows.
    std::string argument;
    // The bytes are CP852, as in "sz\x94veg", which the hint shows as "szöveg". The long rows sit
    // just past a limit or well past it: 61 characters are quoted as 60 and "...", and 70000
    // characters before a form start are more than 64 KB (65536 bytes), which adds a third line to
    // the hint.
    Lines batch;
    // In UTF-8, one element for each line of the hint. A first line that ends in a colon leads
    // into the quoted text, which is an element of its own.
    Lines hint;
  } cases[] = {
      {"text between two forms",
       "in/b.xml",
       {"<nyomtatvanyok>\r\n", "\r\n", "<nyomtatvany>\n", "1\r", "</nyomtatvany>\r\n", "\n",
        "  szabad sz\x94veg\r\n", "<nyomtatvany>\r\n"},
       {"A(z) in/b.xml fájl 7. sorában nyomtatványon kívüli szöveg áll:", "\"  szabad szöveg\""}},
      {"text after a form end on its line",
       "b.Xml",
       {"<nyomtatvanyok>\r\n", "<nyomtatvany>\r\n", "</nyomtatvany> x\r\n"},
       {"A(z) b.Xml fájl 3. sorában nyomtatványon kívüli szöveg áll:", "\" x\""}},
      {"a long text is cut at sixty characters",
       "b.Xml",
       {"<nyomtatvanyok>\r\n", "<pelk>\r\n", "</pelk>\r\n", std::string(60, 'a') + "b\r\n"},
       {"A(z) b.Xml fájl 4. sorában nyomtatványon kívüli szöveg áll:",
        "\"" + std::string(60, 'a') + "\"..."}},
      {"text before a form start past what is held of it",
       "b.Xml",
       {"<nyomtatvanyok>\r\n", "<pelk></pelk>\r\n", std::string(70000, 'a') + "<nyomtatvany>\r\n"},
       {"A(z) b.Xml fájl 3. sorában nyomtatványon kívüli szöveg áll:",
        "\"" + std::string(60, 'a') + "\"...",
        "Egy sorban a nyomtatvány kezdete (<nyomtatvany>) előtt legfeljebb 64 KB szöveg állhat."}},
      {"a second form end",
       "b.Xml",
       {"<nyomtatvanyok>\r\n", "<nyomtatvany>\r\n", "</nyomtatvany>\r\n", "\r\n",
        "</nyomtatvany>\r\n"},
       {"A(z) b.Xml fájl 5. sorában nyomtatvány vége (</nyomtatvany>) áll, de nincs nyitott "
        "nyomtatvány, amelyet lezárna."}},
  };
  for (const auto& c : cases) {
    // A new ToolRun for each row, so that neither files nor a hint left by one batch can reach the
    // next.
    ToolRun run;
    run.Run(c.argument, Joined(c.batch));
    // The rows share one error text, so only the hint tells these faults apart. That is why both
    // are checked: the error must stay the same while the words below it differ.
    EXPECT_EQ(run.error, "EINOUTERROR : File not open") << c.name;
    EXPECT_EQ(run.hint, c.hint) << c.name;
  }
}

// Tags that would drop a form's text, or hand the host a form cut short.
TEST(FailureHint, MisplacedTagsAndCutFormsNameTheirLines) {
  const struct {
    const char* name;
    std::string batch;
    Lines hint;
  } cases[] = {
      {"a root tag inside a form",
       "<nyomtatvanyok>\r\n<nyomtatvany>\r\nx</nyomtatvanyok>\r\n",
       {"A(z) b.Xml fájl 3. sorában nyomtatványon belül a köteg címkéje (nyomtatvanyok) áll:",
        "\"</nyomtatvanyok>\""}},
      {"a pelk tag inside a form",
       "<nyomtatvanyok>\r\n<nyomtatvany>\r\n\r\nx<pelk>y\r\n",
       {"A(z) b.Xml fájl 4. sorában nyomtatványon belül a pelk blokk címkéje áll:", "\"<pelk>\""}},
      {"a form inside the pelk block",
       "<nyomtatvanyok><pelk>\r\n<nyomtatvany>\r\n",
       {"A(z) b.Xml fájl 2. sorában a pelk blokkon belül nyomtatvány kezdődik."}},
      {"a form before the root start",
       "<?xml version='1.0'?>\r\n<nyomtatvany>\r\n",
       {"A(z) b.Xml fájl 2. sorában a(z) \"<nyomtatvany>\" címke a köteg kezdete "
        "(<nyomtatvanyok>) előtt áll."}},
      {"a second root start, as of two batches glued together",
       "<nyomtatvanyok a='1'>\r\n<nyomtatvany>1</nyomtatvany>\r\n<nyomtatvanyok a='2'>\r\n",
       {"A(z) b.Xml fájl 3. sorában második köteg kezdődik (<nyomtatvanyok>), pedig egy "
        "fájlban csak egy köteg állhat."}},
      {"a tag after the root end",
       "<nyomtatvanyok>\r\n</nyomtatvanyok>\r\n<pelk>\r\n",
       {"A(z) b.Xml fájl 3. sorában a köteg vége (</nyomtatvanyok>) után a(z) \"<pelk>\" "
        "címke áll."}},
      {"the root end inside the pelk block",
       "<nyomtatvanyok>\r\n<pelk>\r\n</nyomtatvanyok>\r\n",
       {"A(z) b.Xml fájl 3. sorában a köteg vége (</nyomtatvanyok>) áll, de a pelk blokknak "
        "nincs vége (</pelk>)."}},
      {"a form start inside a form",
       "<nyomtatvanyok>\r\n\r\n<nyomtatvany>\r\n1\r\n\r\nx<nyomtatvany>\r\n",
       {"A(z) b.Xml fájl 6. sorában új nyomtatvány kezdődik, de a(z) 3. sorban "
        "kezdődött nyomtatványnak nincs vége (</nyomtatvany>)."}},
      {"a pelk end with no pelk block open",
       "<nyomtatvanyok>\r\n</pelk>\r\n",
       {"A(z) b.Xml fájl 2. sorában a pelk blokk vége (</pelk>) áll, de nincs nyitott pelk "
        "blokk, amelyet lezárna."}},
      {"another element's end between forms",
       "<nyomtatvanyok>\r\n<nyomtatvany/>\r\n  </x >\r\n",
       {"A(z) b.Xml fájl 3. sorában a nyomtatványok között a(z) \"</x >\" záró címke áll, de "
        "nincs nyitott elem, amelyet lezárna."}},
      {"an end tag in another case than its start, over two lines",
       "<nyomtatvanyok>\r\n<nyomtatvany>\r\n</Nyomtatvany\r\n>\r\n",
       {"A(z) b.Xml fájl 3. sorában a(z) \"</Nyomtatvany >\" záró címke nem egyezik a kezdő "
        "címkéjével: más a kis- és nagybetűk írása."}},
      {"the batch ends inside a form",
       "<nyomtatvanyok>\r\n<nyomtatvany>1</nyomtatvany>\r\n\r\n<nyomtatvany>\r\n2",
       {"A(z) b.Xml fájl a(z) 4. sorban kezdődött nyomtatvány közepén ér véget:",
        "csonkának látszik (megszakadt letöltés, vagy még íródik)."}},
      {"the batch ends without its root end",
       "<nyomtatvanyok>\r\n<nyomtatvany>1</nyomtatvany>\r\n",
       {"A(z) b.Xml fájl végéről hiányzik a köteg vége (</nyomtatvanyok>):",
        "csonkának látszik, nyomtatványok hiányozhatnak belőle."}},
  };
  for (const auto& c : cases) {
    ToolRun run;
    run.Run("b.Xml", c.batch);
    // Unlike stray text between forms, which gives "File not open", a misplaced tag or a cut batch
    // gives "Invalid input". A row moved from one table to the other would fail here even if its
    // hint were right.
    EXPECT_EQ(run.error, "EINOUTERROR : Invalid input") << c.name;
    EXPECT_EQ(run.hint, c.hint) << c.name;
  }
}

// The hint of `failure` as it stands, with `file` (if any) as the file it
// names.
Lines HintOf(RunError failure, const std::string& file) {
  // `failure` is taken by value, so the name is set on a copy and the table's row stays as it was.
  // An empty `file` leaves the context without a name, which is how the rows for a failure with no
  // file are made.
  if (!file.empty()) failure.Context().fileName = file;
  return Utf8Hint(failure);
}

// The hint of a run on `batch` whose `operation` on `file` fails with `failure`.
Lines HintOfARunFailing(const std::string& batch, FileOperation operation, const std::string& file,
                        const RunError& failure) {
  // The hook has to be in place before Run, because it is called ahead of the file operations that
  // the run makes. It holds references to this function's parameters, which is sound as `run` ends
  // with the function.
  ToolRun run;
  run.files.BeforeEachOperation([&](FileOperation done, const std::string& name) {
    // Both the operation and the name must match; the other operations go on as usual, so the run
    // gets as far as it would with a real fault on that file. The throw copies `failure`, so
    // whatever context the run adds on the way out doesn't change the row.
    if (done == operation && name == file) throw failure;
  });
  run.Run("b.Xml", batch);
  return run.hint;
}

// A file operation that fails while a line is routed names the file it was
// on, and the line; one that fails outside the routing names no line. Where
// the platform can't tell a held file from a forbidden one, the hint says
// both; a failure with no file or no number still gets a sentence (the rows
// with no operation: the failure's hint as it stands).
TEST(FailureHint, FileFaultsNameTheFileAndWhereInTheBatch) {
  const std::string batch =
      "<nyomtatvanyok>\r\n<nyomtatvany>\r\n1\r\n</nyomtatvany>\r\n\r\n<nyomtatvany>\r\n2\r\n"
      "</nyomtatvany>\r\n</nyomtatvanyok>\r\n";
  const struct {
    const char* name;
    // With an operation, the failure is thrown inside a run, which fills in the place in the
    // batch. With nullopt there is no run, so the hint has no line about the batch's line.
    std::optional<FileOperation> operation;
    // The name plays two parts: with an operation it picks the file whose operation fails, and
    // without one it is put straight into the error's context. Empty means a failure that names no
    // file.
    std::string file;
    // The cause, where there is one, picks the sentence: kAccessDenied alone gives "no right or
    // held by another program", while the same number with kReadOnly, kHidden or kFolderAtName
    // says which it was. A failure with neither a known cause nor a sentence for its number shows
    // the number itself.
    RunError failure;
    Lines hint;
  } cases[] = {
      {"second form held",
       FileOperation::kCreate,
       "b0002.Xml",
       io_error::Failure(io_error::kAccessDenied, FailureCause::kHeldByAnotherProgram),
       {"A(z) b0002.Xml fájlt egy másik program használja, ezért nem nyitható meg.", kHostMayHoldIt,
        "A hiba a(z) b.Xml fájl 6. sorának feldolgozása közben történt."}},
      {"list held",
       FileOperation::kCreate,
       "b.Txt",
       io_error::Failure(io_error::kAccessDenied, FailureCause::kHeldByAnotherProgram),
       {"A(z) b.Txt fájlt egy másik program használja, ezért nem nyitható meg.", kHostMayHoldIt}},
      {"batch held: no host to blame",
       FileOperation::kOpen,
       "b.Xml",
       io_error::Failure(io_error::kAccessDenied, FailureCause::kHeldByAnotherProgram),
       {"A(z) b.Xml fájlt egy másik program használja, ezért nem nyitható meg."}},
      {"a link where the first form goes",
       FileOperation::kCreate,
       "b0001.Xml",
       io_error::Failure(io_error::kAccessDenied, FailureCause::kLinkAtName),
       {"A(z) b0001.Xml egy másik fájlra mutató hivatkozás (link), ezért a program nem írja felül.",
        "A hiba a(z) b.Xml fájl 2. sorának feldolgozása közben történt."}},
      {"first form full at its close",
       FileOperation::kWrite,
       "b0001.Xml",
       io_error::Failure(io_error::kDiskFull),
       {"Nincs elég hely a lemezen: a(z) b0001.Xml fájl nem írható tovább.",
        "A hiba a(z) b.Xml fájl 4. sorának feldolgozása közben történt."}},
      {"list not writable as it names the first form",
       FileOperation::kWrite,
       "b.Txt",
       io_error::Failure(io_error::kAccessDenied, FailureCause::kNoPermission),
       {"A(z) b.Txt fájl nem írható: nincs hozzá írási joga, vagy a fájl csak olvasható.",
        "A hiba a(z) b.Xml fájl 2. sorának feldolgozása közben történt."}},
      {"a read-only form file (Windows)",
       FileOperation::kCreate,
       "b0001.Xml",
       io_error::Failure(io_error::kAccessDenied, FailureCause::kReadOnly),
       {"A(z) b0001.Xml fájl csak olvasható, ezért a program nem írja felül.",
        "A hiba a(z) b.Xml fájl 2. sorának feldolgozása közben történt."}},
      {"a hidden list (Windows)",
       FileOperation::kCreate,
       "b.Txt",
       io_error::Failure(io_error::kAccessDenied, FailureCause::kHidden),
       {"A(z) b.Txt fájl rejtett, ezért a program nem írja felül."}},
      {"a system file where a form goes (Windows)",
       FileOperation::kCreate,
       "b0001.Xml",
       io_error::Failure(io_error::kAccessDenied, FailureCause::kSystemFile),
       {"A(z) b0001.Xml rendszerfájl, ezért a program nem írja felül.",
        "A hiba a(z) b.Xml fájl 2. sorának feldolgozása közben történt."}},
      {"a folder where the list goes",
       FileOperation::kCreate,
       "b.Txt",
       io_error::Failure(io_error::kAccessDenied, FailureCause::kFolderAtName),
       {"A(z) b.Txt nem fájl, hanem mappa, ezért nem használható."}},
      {"a folder named as the batch",
       FileOperation::kRead,
       "b.Xml",
       io_error::Failure(io_error::kAccessDenied, FailureCause::kFolderAtName),
       {"A(z) b.Xml nem fájl, hanem mappa, ezért nem használható."}},
      {"a batch in UTF-16",
       std::nullopt,
       "b.Xml",
       io_error::Failure(io_error::kInvalidInput, FailureCause::kBatchInUtf16),
       {"A(z) b.Xml fájl UTF-16 (Unicode) kódolású, ezt a program nem tudja feldolgozni.",
        "Nyissa meg a Jegyzettömbben, mentse el a Mentés másként paranccsal úgy, hogy a Kódolás "
        "mezőben UTF-8 vagy ANSI álljon, majd indítsa újra a darabolást."}},
      {"batch unreadable",
       FileOperation::kRead,
       "b.Xml",
       io_error::Failure(io_error::kAccessDenied, FailureCause::kNoPermission),
       {"A(z) b.Xml fájl nem olvasható: nincs hozzá olvasási joga."}},
      {"batch read fails with a number of its own",
       FileOperation::kRead,
       "b.Xml",
       io_error::UnlistedFailure(1117),
       {"A(z) b.Xml fájl kezelése nem sikerült (hibaszám: 1117)."}},
      {"access denied, held or forbidden",
       std::nullopt,
       "b0001.Xml",
       io_error::Failure(io_error::kAccessDenied),
       {"A(z) b0001.Xml fájl nem érhető el: nincs hozzá joga, vagy egy másik program "
        "használja."}},
      {"a name too long for the system",
       std::nullopt,
       "b0001.Xml",
       io_error::Failure(io_error::kInvalidFilename, FailureCause::kNameTooLong),
       {"A(z) b0001.Xml fájl neve túl hosszú ehhez a rendszerhez."}},
      {"too many open files",
       std::nullopt,
       "b0001.Xml",
       io_error::Failure(io_error::kTooManyOpenFiles),
       {"A(z) b0001.Xml fájl kezelése nem sikerült (hibaszám: 4)."}},
      {"the lock file of the turn at the host can't serve",
       std::nullopt,
       "/home/u/.config/formsplit-host-turn.lock",
       io_error::Failure(io_error::kAccessDenied, FailureCause::kTurnFileCantServe),
       {"A(z) /home/u/.config/formsplit-host-turn.lock zárolási fájl nem a felhasználó saját "
        "közönséges fájlja (hanem pl. hivatkozás, mappa vagy más felhasználó fájlja).",
        "Ezzel a fájllal vigyáz a program arra, hogy egyszerre csak egy Pelk 2006 import fusson.",
        "Törölje a fájlt (ha nem lehet, a rendszergazda törölheti), majd indítsa újra a "
        "darabolást."}},
      {"a number of its own, no file",
       std::nullopt,
       "",
       io_error::UnlistedFailure(206),
       {"A program futása hibával leállt (hibaszám: 206)."}},
      {"no number, no file",
       std::nullopt,
       "",
       RunError("EOUTOFMEMORY", "Out of memory"),
       {"A program futása váratlan hibával leállt."}},
  };
  for (const auto& c : cases) {
    const Lines hint = c.operation ? HintOfARunFailing(batch, *c.operation, c.file, c.failure)
                                   : HintOf(c.failure, c.file);
    EXPECT_EQ(hint, c.hint) << c.name;
  }
}

// The summary of a run of several batches quotes each stop's first hint
// line alone: whatever the failure, that line is a whole sentence there (a
// line that leads into the text quoted below it ends in a colon, which the
// summary makes a full stop).
TEST(FailureHint, EveryFirstLineIsAWholeSentence) {
  // The loop casts 0 up to this count back to FailureCause, so the causes must be numbered from 0
  // without gaps and kFailureCauses must keep up with them; a cause beyond the count would go
  // untested.
  constexpr int kCauses = static_cast<int>(kFailureCauses);
  // nullopt is a failure without a number, and 1117 one that has no name in io_error. With three
  // uses and two file names, the seven entries make 3 * 2 * 7 = 42 hints for each cause.
  const std::optional<int> numbers[] = {std::nullopt,
                                        io_error::kFileNotFound,
                                        io_error::kInvalidFilename,
                                        io_error::kAccessDenied,
                                        io_error::kDiskFull,
                                        io_error::kTooManyOpenFiles,
                                        1117};
  for (int cause = 0; cause < kCauses; ++cause) {
    for (const FileUse use : {FileUse::kUnknown, FileUse::kReading, FileUse::kWriting}) {
      for (const std::string file : {"", "b0001.Xml"}) {
        for (const std::optional<int>& number : numbers) {
          // A new error for each combination, so nothing kept in one context carries over to the
          // next.
          RunError error("EINOUTERROR", "Access denied");
          FailureContext& context = error.Context();
          context.cause = static_cast<FailureCause>(cause);
          context.ioErrorNumber = number;
          context.fileName = file;
          context.fileUse = use;
          // The batch's name, its lines and the text are set in every round, so that a hint that
          // quotes them has something to quote. The form's line, 2, comes before the failing line,
          // 3, as it does for a form still open at the fault.
          context.batchName = "b.xml";
          context.batchLine = 3;
          context.formLine = 2;
          context.KeepText("szabad sz\x94veg");
          // Left in CP852, not passed through Utf8Hint, because the summary is made from the
          // console's own bytes. Only the message of a failed check is converted.
          const std::vector<std::string> hint = FailureHint(error);
          // An ASSERT rather than an EXPECT: front() below is undefined on an empty vector, so the
          // test has to stop here.
          ASSERT_FALSE(hint.empty()) << cause;
          // One batch with one stop, of which the summary's second line is checked; at() throws if
          // there is no such line. A hint such as "... szöveg áll:" must come out there as "...
          // szöveg áll.".
          const std::string summary =
              SummaryLines({"b.xml"}, {{Ending::kErrorStop, 217, 0, hint.front()}}, 0).at(1);
          // The full stop is the same byte in CP852 and UTF-8, so the line can be checked before
          // it is converted.
          EXPECT_TRUE(summary.ends_with('.'))
              << "cause " << cause << ": " << Utf8FromCp852(summary);
        }
      }
    }
  }
}

TEST(FailureHint, MissingBatchOrFolder) {
  ToolRun missing;
  // Only the argument is given, with no batch text, so there is no file to open. The hint repeats
  // the folder and the name as they were given.
  missing.Run(std::optional<std::string>("in/missing.xml"));
  EXPECT_EQ(missing.hint, Lines{"A(z) in/missing.xml fájl nem található."});

  // kInvalidFilename without a cause is read as a missing folder. The same number with
  // kNameTooLong, kNameHostCantRead or kNameListCantHold gets other words, so the cause has to be
  // looked at before the number.
  RunError noFolder = io_error::Failure(io_error::kInvalidFilename);
  noFolder.Context().fileName = "nincs/b.Xml";
  EXPECT_EQ(Utf8Hint(noFolder), Lines{"A(z) nincs/b.Xml fájl mappája nem található."});
}

// The name and the character as the person wrote them, not as the ANSI code
// page would have them; a character the console can't show is named by its
// code besides.
TEST(FailureHint, NameTheHostCantBeGivenSaysWhichCharacter) {
  const struct {
    const char* character;
    // A character that the console can't show becomes one "?", however many bytes it takes in
    // UTF-8: "😀" has four.
    const char* name;   // as the console shows it
    // "ő" is in the console's code page and needs no code. The others are followed by theirs, and
    // "😀" is given as the one code point U+1F600, not as the two halves that UTF-16 makes of it.
    const char* shown;  // the character, as the hint names it
  } cases[] = {
      {"ő", "kőteg.xml", "\"ő\""},
      {"中", "k?teg.xml", "\"?\" (<U+4E2D>)"},
      {"😀", "k?teg.xml", "\"?\" (<U+1F600>)"},
  };
  for (const auto& c : cases) {
    RunError error = io_error::Failure(io_error::kInvalidFilename, FailureCause::kNameHostCantRead);
    error.Context().fileName = std::string("C:\\u\\k") + c.character + "teg.xml";
    // The name and the character go in as UTF-8 here, unlike the batch's text, which is kept in
    // CP852. The character is kept apart from the name because the name alone doesn't say which
    // one is at fault.
    error.Context().KeepText(c.character);
    EXPECT_EQ(Utf8Hint(error),
              (Lines{"A(z) C:\\u\\" + std::string(c.name) + " nevében álló " + c.shown +
                         " karaktert ez a Windows nem tudja átadni a Pelk 2006 programnak.",
                     "Nevezze át a fájlt vagy a mappát, amelynek a nevében áll, majd indítsa újra "
                     "a darabolást."}))
        << c.character;
  }
}

// A line end in a name (natively) is named as the console shows it, by its
// code.
TEST(FailureHint, NameTheListCantHoldSaysWhichCharacter) {
  // The expected first line holds the line end itself twice, in the name and between the quotes,
  // so one element of the hint spans three rows when printed.
  RunError error = io_error::Failure(io_error::kInvalidFilename, FailureCause::kNameListCantHold);
  error.Context().fileName = "in/a\nb.xml";
  error.Context().KeepText("\n");
  EXPECT_EQ(Utf8Hint(error),
            (Lines{"A(z) in/a\nb.xml nevében álló \"\n\" karakter sortörés, ezért a név nem "
                   "kerülhet a Pelk 2006 programnak átadott listába.",
                   "Nevezze át a fájlt vagy a mappát, amelynek a nevében áll, majd indítsa újra a "
                   "darabolást."}));
}

TEST(FailureHint, RegistryValueNamesTheKeyAndTheValue) {
  ToolRun run;
  // In the test registry a value of nullopt stands for one that is there but isn't a string, as
  // the error text below shows. The key is written without its root; the hint puts
  // HKEY_CURRENT_USER before it.
  run.registry.keys["Software\\Pelk6"]["SetupPath"] = std::nullopt;
  // The batch is whole but has no forms, so nothing in it can fail first and the run gets as far
  // as reading the registry.
  run.Run("b.Xml", "<nyomtatvanyok></nyomtatvanyok>");
  EXPECT_EQ(run.error, "EREGISTRYEXCEPTION : Invalid registry data type: \"SetupPath\"");
  EXPECT_EQ(
      run.hint,
      Lines{"A rendszerleíró adatbázis HKEY_CURRENT_USER\\Software\\Pelk6 kulcsa megvan, de a "
            "Pelk 2006 helyét megadó \"SetupPath\" érték nincs benne, vagy nem szöveg."});

  // A value that can't be read at all has words of its own, apart from one that is missing or not
  // a string. The error is built by hand, so the test must also fill in the key, with its root,
  // for the hint to name.
  RunError unreadable = FailedToGetData("SetupPath");
  unreadable.Context().registryKey = "HKEY_CURRENT_USER\\Software\\Pelk6";
  EXPECT_EQ(Utf8Hint(unreadable),
            Lines{"A Pelk 2006 helyét megadó \"SetupPath\" érték nem olvasható a rendszerleíró "
                  "adatbázis HKEY_CURRENT_USER\\Software\\Pelk6 kulcsában."});
}

}  // namespace
}  // namespace formsplit
