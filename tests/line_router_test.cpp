// The cutting of batches into form files, through the whole cut of a batch
// (SplitBatch) on an in-memory file system.
#include "splitting/line_router.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "support/routed_batch.h"
#include "support/split_run.h"

namespace formsplit {
namespace {

using testing::CrLfLines;
using testing::SplitRun;
using Files = std::map<std::string, std::string>;

// These strings must stay above the case tables: objects in one source file are initialized in
// order of definition, and the tables copy them at startup.
const std::string kDeclaration = "<?xml version='1.0'?>";
const std::string kRoot = "<nyomtatvanyok xmlns='x'>";
// A form file's closing line follows the spelling of the root's start tag, without attributes or
// blanks. This constant is therefore the expected ending just where the batch opens its root in
// lower case.
const std::string kRootEnd = "</nyomtatvanyok>";

// The pelk block leaves no trace in either form file, while the declaration and the root start are
// repeated in both. The second form arrives on one line and is cut after its start tag but not
// before its end tag, so it takes two lines in its file. The list names the form files in batch
// order, with the batch's folder in front.
TEST(LineRouter, WorkedExampleByteForByte) {
  SplitRun run;
  run.Run("d:\\in\\all.xml", CrLfLines({kDeclaration, kRoot, "<pelk>", "<a>1</a>", "</pelk>",
                                        "<nyomtatvany>", "<b>2</b>", "</nyomtatvany>",
                                        "<nyomtatvany><b>3</b></nyomtatvany>", kRootEnd}));
  ASSERT_FALSE(run.error) << *run.error;
  EXPECT_EQ(run.Written(),
            (Files{
                {"d:\\in\\all.Txt", CrLfLines({"d:\\in\\all0001.Xml", "d:\\in\\all0002.Xml"})},
                {"d:\\in\\all0001.Xml", CrLfLines({kDeclaration, kRoot, "<nyomtatvany>", "<b>2</b>",
                                                   "</nyomtatvany>", kRootEnd})},
                {"d:\\in\\all0002.Xml", CrLfLines({kDeclaration, kRoot, "<nyomtatvany>",
                                                   "<b>3</b></nyomtatvany>", kRootEnd})},
            }));
}

// A form that was finished has the root end as its last expected line. One that was cut short
// lacks it, and that missing line is how a case tells an unfinished file from a whole one.
struct RouteCase {
  const char* name;
  // Lines are given without their ends, which CrLfLines adds. Other line ends, and a last line
  // with no end, are tried in kStreamCases, where the batch is given as raw bytes.
  std::vector<std::string> batch;
  // The form files' lines in order, the header lines included.
  std::vector<std::vector<std::string>> forms;
  const char* error = nullptr;  // the report's class and message, if the run stops
};

// The two reports tell two kinds of stop. "File not open" is for text that no form can take, or a
// form end before the root end with no form open. "Invalid input" is for a tag in the wrong part,
// a tag past kTagLimit, or a batch that runs out too early. For example, with a form open, the
// line b, pelk start, c leaves b as the last line of the form's file; the tag and c are not
// written, no root end follows, and the file is still named in the list.
const RouteCase kRouteCases[] = {
    // Each form file ends with the root end spelled as the batch spells it.
    {"tags_in_any_case_keep_their_case",
     {"<NyomTatvanyok>", "<PELK>", "</PELK>", "<NYOMTATVANY>", "x", "</NYOMTATVANY>",
      "</NyomTatvanyok>"},
     {{"<NyomTatvanyok>", "<NYOMTATVANY>", "x", "</NYOMTATVANY>", "</NyomTatvanyok>"}}},
    {"an_end_tag_in_another_case_than_its_start_stops",
     {"<nyomtatvanyok>", "<nyomtatvany>", "x", "</NYOMTATVANY>", kRootEnd},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "x"}},
     "EINOUTERROR : Invalid input"},
    {"elements_are_read_by_name_whatever_their_attributes",
     {"<nyomtatvanyok>", "<pelk verzio=\"2\">", "<a/>", "</pelk >", "<nyomtatvany id='1'>",
      "<nyomtatvanyinformacio/>", "</nyomtatvany >", "<nyomtatvany/>", "<nyomtatvany", " a='1'",
      "/>", kRootEnd},
     {{"<nyomtatvanyok>", "<nyomtatvany id='1'>", "<nyomtatvanyinformacio/>", "</nyomtatvany >",
       kRootEnd},
      {"<nyomtatvanyok>", "<nyomtatvany/>", kRootEnd},
      {"<nyomtatvanyok>", "<nyomtatvany", " a='1'", "/>", kRootEnd}}},
    {"a_root_that_closes_itself_is_a_batch_with_no_form",
     {"<?xml version='1.0'?>", "<nyomtatvanyok a='1'/>", "<!-- end -->"},
     {}},
    {"forms_after_a_root_that_closes_itself_stop",
     {"<nyomtatvanyok/>", "<nyomtatvany>1</nyomtatvany>", kRootEnd},
     {},
     "EINOUTERROR : Invalid input"},
    {"a_pelk_end_with_no_pelk_block_open_stops",
     {"<nyomtatvanyok>", "<nyomtatvany>1</nyomtatvany>", "</pelk>", kRootEnd},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "1</nyomtatvany>", kRootEnd}},
     "EINOUTERROR : Invalid input"},
    {"another_elements_end_between_forms_stops",
     {"<nyomtatvanyok><x>", "<nyomtatvany>1</nyomtatvany>", "</x><nyomtatvany>2</nyomtatvany>",
      kRootEnd},
     {{"<nyomtatvanyok>", "<x>", "<nyomtatvany>", "1</nyomtatvany>", kRootEnd}},
     "EINOUTERROR : Invalid input"},
    // Tag names inside comments, CDATA sections, instructions and attribute
    // values are no tags; comments and instructions outside the header and
    // the forms are left out like blanks.
    {"tag_names_in_markup_are_no_tags",
     {"<!-- root is <nyomtatvanyok> -->", "<nyomtatvanyok>", "<pelk>", "<!-- <nyomtatvanyok> -->",
      "</pelk>", "<?pi <pelk>?>", "<nyomtatvany>", "<![CDATA[</nyomtatvany>]]><a b='>&lt;pelk>'/>",
      "<!--", "</nyomtatvany>", "-->", "</nyomtatvany>", " <!-- c --> <?pi?>", kRootEnd,
      "<!-- exported with <pelk> data -->"},
     {{"<!-- root is <nyomtatvanyok> -->", "<nyomtatvanyok>", "<nyomtatvany>",
       "<![CDATA[</nyomtatvany>]]><a b='>&lt;pelk>'/>", "<!--", "</nyomtatvany>", "-->",
       "</nyomtatvany>", kRootEnd}}},
    {"markup_before_a_form_start_on_its_line_travels_with_it",
     {"<nyomtatvanyok>", "<nyomtatvany/>", "<!-- a", "b --> <nyomtatvany>", "</nyomtatvany>",
      kRootEnd},
     {{"<nyomtatvanyok>", "<nyomtatvany/>", kRootEnd},
      {"<nyomtatvanyok>", "<!-- a", "b --> <nyomtatvany>", "</nyomtatvany>", kRootEnd}}},
    {"root_attributes_wrapped_onto_the_first_forms_line_are_header",
     {"<nyomtatvanyok", "  xmlns=\"x\"><nyomtatvany><a>1</a></nyomtatvany>",
      "<nyomtatvany><a>2</a></nyomtatvany>", "</nyomtatvanyok", ">"},
     {{"<nyomtatvanyok", "  xmlns=\"x\">", "<nyomtatvany>", "<a>1</a></nyomtatvany>", kRootEnd},
      {"<nyomtatvanyok", "  xmlns=\"x\">", "<nyomtatvany>", "<a>2</a></nyomtatvany>", kRootEnd}}},
    {"text_before_a_form_start_travels_with_it",
     {"<nyomtatvanyok>", "ab<nyomtatvany>cd", "</nyomtatvany>", kRootEnd},
     {{"<nyomtatvanyok>", "ab<nyomtatvany>", "cd", "</nyomtatvany>", kRootEnd}}},
    {"text_before_pelk_in_the_header_is_a_header_line",
     {"<nyomtatvanyok>x<pelk>y", "z</pelk><nyomtatvany>", "w</nyomtatvany>\t</nyomtatvanyok>"},
     {{"<nyomtatvanyok>", "x", "<nyomtatvany>", "w</nyomtatvany>", kRootEnd}}},
    // Text outside a form stops the run wherever it stands on its line.
    {"text_before_root_end_outside_a_form_stops",
     {"<nyomtatvanyok>", "<nyomtatvany>", "</nyomtatvany>LOST</nyomtatvanyok>"},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "</nyomtatvany>", kRootEnd}},
     "EINOUTERROR : File not open"},
    {"text_before_pelk_outside_a_form_stops",
     {"<nyomtatvanyok>", "<nyomtatvany>", "</nyomtatvany>LOST<pelk>", "</pelk>"},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "</nyomtatvany>", kRootEnd}},
     "EINOUTERROR : File not open"},
    {"text_before_root_start_after_the_header_stops",
     {"<nyomtatvanyok>", "<nyomtatvany>", "</nyomtatvany>", "LOST<nyomtatvanyok>"},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "</nyomtatvany>", kRootEnd}},
     "EINOUTERROR : File not open"},
    {"root_start_split_over_two_lines_gives_two_header_lines",
     {"<nyomtatvanyok", "xmlns='x'>", "<nyomtatvany>", "</nyomtatvany>", kRootEnd},
     {{"<nyomtatvanyok", "xmlns='x'>", "<nyomtatvany>", "</nyomtatvany>", kRootEnd}}},
    {"spaces_after_root_start_are_a_header_line",
     {"<nyomtatvanyok a='>'>  ", "<nyomtatvany>", "</nyomtatvany>", kRootEnd},
     {{"<nyomtatvanyok a='>'>", "  ", "<nyomtatvany>", "</nyomtatvany>", kRootEnd}}},
    {"empty_lines_vanish_lines_of_spaces_stay",
     {"", "<nyomtatvanyok>", "", "<nyomtatvany>", "", "   ", "</nyomtatvany>", "", kRootEnd, ""},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "   ", "</nyomtatvany>", kRootEnd}}},
    {"every_line_before_the_first_form_is_in_the_header",
     {"h1", "h2", "h3", "h4", "h5", "<nyomtatvanyok>", "h7", "<nyomtatvany>", "</nyomtatvany>",
      kRootEnd},
     {{"h1", "h2", "h3", "h4", "h5", "<nyomtatvanyok>", "h7", "<nyomtatvany>", "</nyomtatvany>",
       kRootEnd}}},
    // Tag-free lines after the root end are dropped; a tag there, or a root
    // tag inside a form, stops the run.
    {"form_after_root_end_stops",
     {"<nyomtatvanyok>", "<nyomtatvany>", "</nyomtatvany>", "</nyomtatvanyok>", "junk",
      "<?xml version='1.0'?>", "<nyomtatvanyok>", "<nyomtatvany>", "late", "</nyomtatvany>"},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "</nyomtatvany>", kRootEnd}},
     "EINOUTERROR : Invalid input"},
    {"root_tag_inside_a_form_stops_keeping_the_text_before_it",
     {"<nyomtatvanyok>", "<nyomtatvany>", "1</nyomtatvany>", "<nyomtatvany>", "a",
      "<b>x</nyomtatvanyok>", "b", "</nyomtatvany>"},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "1</nyomtatvany>", kRootEnd},
      {"<nyomtatvanyok>", "<nyomtatvany>", "a", "<b>x"}},
     "EINOUTERROR : Invalid input"},
    {"pelk_start_inside_a_form_stops_keeping_the_text_before_it",
     {"<nyomtatvanyok>", "<nyomtatvany>", "a", "b<pelk>c", "</pelk>", "</nyomtatvany>"},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "a", "b"}},
     "EINOUTERROR : Invalid input"},
    {"pelk_end_inside_a_form_stops",
     {"<nyomtatvanyok>", "<nyomtatvany>", "</pelk>", "a</nyomtatvany>"},
     {{"<nyomtatvanyok>", "<nyomtatvany>"}},
     "EINOUTERROR : Invalid input"},
    {"form_inside_the_pelk_block_stops",
     {"<nyomtatvanyok>", "<pelk>", "<nyomtatvany>", "a", "</nyomtatvany>", "</pelk>"},
     {},
     "EINOUTERROR : Invalid input"},
    // One root stands around every form: what lies outside it stops the run
    // at its line, with the forms before it written whole and named.
    {"forms_with_no_root_start_stop",
     {"<?xml version='1.0'?>", "<nyomtatvany>1</nyomtatvany>", kRootEnd},
     {},
     "EINOUTERROR : Invalid input"},
    {"two_batches_glued_together_stop_at_the_second_root",
     {"<nyomtatvanyok a='1'>", "<pelk>", "</pelk>", "<nyomtatvany>1</nyomtatvany>",
      "<nyomtatvanyok a='2'>", "<pelk>", "</pelk>", "<nyomtatvany>2</nyomtatvany>", kRootEnd},
     {{"<nyomtatvanyok a='1'>", "<nyomtatvany>", "1</nyomtatvany>", kRootEnd}},
     "EINOUTERROR : Invalid input"},
    {"a_batch_appended_after_the_root_end_stops",
     {"<nyomtatvanyok>", "<nyomtatvany>", "1</nyomtatvany>", "</nyomtatvanyok>", "<pelk>",
      "</pelk>", "<nyomtatvany>", "2</nyomtatvany>", "</nyomtatvanyok>"},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "1</nyomtatvany>", kRootEnd}},
     "EINOUTERROR : Invalid input"},
    {"root_end_inside_an_open_pelk_block_stops",
     {"<nyomtatvanyok>", "<nyomtatvany>1</nyomtatvany>", "<pelk>", kRootEnd},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "1</nyomtatvany>", kRootEnd}},
     "EINOUTERROR : Invalid input"},
    // Tags are read by their whole name.
    {"root_end_without_its_close_is_text",
     {"<nyomtatvanyok>", "<nyomtatvany>1</nyomtatvany>", "</nyomtatvanyok"},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "1</nyomtatvany>", kRootEnd}},
     "EINOUTERROR : File not open"},
    {"names_that_begin_with_the_roots_are_text",
     {"<nyomtatvanyok\txmlns='x'", ">", "<nyomtatvany>",
      "<nyomtatvanyok_szama>3</nyomtatvanyok_szama>", "</nyomtatvanyokx>", "</nyomtatvany>",
      "</nyomtatvanyok \t >"},
     {{"<nyomtatvanyok\txmlns='x'", ">", "<nyomtatvany>",
       "<nyomtatvanyok_szama>3</nyomtatvanyok_szama>", "</nyomtatvanyokx>", "</nyomtatvany>",
       kRootEnd}}},
    {"a_tag_past_its_limit_stops",
     {"<nyomtatvanyok>", "<nyomtatvany>", "a<nyomtatvany a='" + std::string(kTagLimit, 'x') + "'>"},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "a"}},
     "EINOUTERROR : Invalid input"},
    {"a_tag_the_batch_ends_in_is_written_as_lines",
     {"<nyomtatvanyok>", "<nyomtatvany>", "<nyomtatvany a='", "", "x"},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "<nyomtatvany a='", "x"}},
     "EINOUTERROR : Invalid input"},
    {"two_form_ends_stop_at_the_second",
     {"<nyomtatvanyok>", "<nyomtatvany>", "</nyomtatvany>", "</nyomtatvany>"},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "</nyomtatvany>", kRootEnd}},
     "EINOUTERROR : File not open"},
    {"text_after_a_form_end_on_its_line_stops",
     {"<nyomtatvanyok>", "<nyomtatvany>", "</nyomtatvany>x"},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "</nyomtatvany>", kRootEnd}},
     "EINOUTERROR : File not open"},
    {"text_between_pelk_end_and_first_form_stops",
     {"<nyomtatvanyok>", "<pelk>", "</pelk>", "text", "<nyomtatvany>", "</nyomtatvany>"},
     {},
     "EINOUTERROR : File not open"},
    // Blanks between elements carry no data and no longer stop the run.
    {"blank_pieces_outside_forms_are_dropped",
     {"<nyomtatvanyok>", "<pelk>", "</pelk>  ", "\t", "<nyomtatvany>", "</nyomtatvany> \t",
      "  <nyomtatvany>", "</nyomtatvany>", " ", "</nyomtatvanyok>   "},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "</nyomtatvany>", kRootEnd},
      {"<nyomtatvanyok>", "  <nyomtatvany>", "</nyomtatvany>", kRootEnd}}},
    // A form cut short is written out as it stands, with the text before
    // the tag that cut it, and stops the run: no new form is made, and no
    // host takes the unfinished one for a whole form.
    {"form_start_inside_a_form_stops_keeping_the_unfinished_one",
     {"<nyomtatvanyok>", "<nyomtatvany>", "a", "b<nyomtatvany>", "c", "</nyomtatvany>", kRootEnd},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "a", "b"}},
     "EINOUTERROR : Invalid input"},
    {"batch_ending_inside_a_form_stops_keeping_it_as_it_stands",
     {"<nyomtatvanyok>", "<nyomtatvany>", "1</nyomtatvany>", "<nyomtatvany>", "a", "b"},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "1</nyomtatvany>", kRootEnd},
      {"<nyomtatvanyok>", "<nyomtatvany>", "a", "b"}},
     "EINOUTERROR : Invalid input"},
    // Every form is whole, but forms may be missing after the last one.
    {"batch_ending_without_the_root_end_stops",
     {"<nyomtatvanyok>", "<nyomtatvany>", "1</nyomtatvany>", "<nyomtatvany>2</nyomtatvany>"},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "1</nyomtatvany>", kRootEnd},
      {"<nyomtatvanyok>", "<nyomtatvany>", "2</nyomtatvany>", kRootEnd}},
     "EINOUTERROR : Invalid input"},
    {"empty_batch_stops", {}, {}, "EINOUTERROR : Invalid input"},
    {"many_tags_on_one_line",
     {"<nyomtatvanyok><pelk><x/></pelk><nyomtatvany>1</nyomtatvany><nyomtatvany>2</nyomtatvany>"
      "</nyomtatvanyok>"},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "1</nyomtatvany>", kRootEnd},
      {"<nyomtatvanyok>", "<nyomtatvany>", "2</nyomtatvany>", kRootEnd}}},
    {"no_forms_gives_an_empty_list", {"<nyomtatvanyok>", "<pelk>", "</pelk>", kRootEnd}, {}},
};

TEST(LineRouter, RoutesPiecesByTheirTags) {
  for (const RouteCase& c : kRouteCases) {
    SplitRun run;
    run.Run("b.xml", CrLfLines(c.batch));
    // Both sides turn "no error" into an empty string, so a run that stops unexpectedly shows its
    // report in the failure text, and one that should have stopped shows the report it lacked.
    EXPECT_EQ(run.error.value_or(""), c.error ? c.error : "") << c.name;
    Files expected;
    std::vector<std::string> names;
    // Form numbers start at 1 while the index starts at 0: the first expected form goes to
    // b0001.Xml. An unfinished form takes a number and a line in the list like any other.
    for (std::size_t i = 0; i < c.forms.size(); ++i) {
      names.push_back(FileNames("b.xml").Form(i + 1));
      expected[names.back()] = CrLfLines(c.forms[i]);
    }
    // The list file is expected in every case, whether the run stops or not, and also when no form
    // was written.
    expected[FileNames("b.xml").List()] = CrLfLines(names);
    // Comparing the whole map also catches a file that should not be there, such as a new form
    // begun after the tag that stopped the run.
    EXPECT_EQ(run.Written(), expected) << c.name;
    // This holds for stopped runs too: the form that was open at the stop and the list must both
    // be closed.
    EXPECT_TRUE(run.files.open.empty()) << c.name << ": a file is left open";
  }
}

// Every part of a batch against every kind of token. A batch is led into the
// part, given the token on a line of its own, then a probe: a text line, then
// a whole form and the root end. Where the token stops the batch, the stop is
// its cause, its report and the token's line; otherwise how the probe fares
// tells which part the token led to.
using enum FailureCause;

// The order is shared: the values index kProbeEnds, and kLeadInto, the rows of kCells and kEnds
// follow the same sequence by position. A part added or moved here has to be added or moved in all
// of them.
enum class Part { kBeforeRoot, kHeader, kBetweenForms, kInForm, kInPelk, kAfterRootEnd };

// Each entry must leave the batch in its part without stopping it, and must end with a line end,
// so that the token starts a line of its own. The number of line ends also gives the token's
// expected line.
const std::string kLeadInto[] = {
    "<?xml version='1.0'?>\r\n",
    "<nyomtatvanyok>\r\n",
    "<nyomtatvanyok>\r\n<nyomtatvany>1</nyomtatvany>\r\n",
    "<nyomtatvanyok>\r\n<nyomtatvany>\r\n",
    "<nyomtatvanyok>\r\n<pelk>\r\n",
    "<nyomtatvanyok>\r\n</nyomtatvanyok>\r\n",
};

// By the table's columns: content by its markup, then each element's start,
// end and empty-element tags.
const char* const kTokens[] = {
    "<!-- c -->",
    "<x/>",
    "</x>",
    "<nyomtatvanyok a='1'>",
    "<pelk>",
    "<nyomtatvany>",
    "</nyomtatvanyok>",
    "</pelk>",
    "</nyomtatvany>",
    "<nyomtatvanyok/>",
    "<pelk/>",
    "<nyomtatvany/>",
};

// How the probe ends in each part: the header takes the text line and the
// form follows, so the batch is whole.
const std::optional<FailureCause> kProbeEnds[] = {
    kTagBeforeRoot,       std::nullopt,    kTextOutsideForm,
    kFormStartInsideForm, kFormInsidePelk, kTagAfterRootEnd,
};

// Either next is set and the other two fields are not looked at, or next is empty and stop and
// report are both checked. Between forms, for instance, an unrelated empty element counts as
// content and stops as text outside a form, while an unrelated end tag stops as a stray end tag
// with the other report.
struct Cell {
  std::optional<Part> next;      // where the token leads
  FailureCause stop = kUnknown;  // or why it stops the batch
  const char* report = nullptr;  // and the report's line
};
// The braces fill next alone; stop and report keep their defaults, which the test does not read
// for such a cell.
constexpr Cell Go(Part next) { return {next}; }
// For a tag that may not stand in this part of the batch.
constexpr Cell Stops(FailureCause cause) {
  return {std::nullopt, cause, "EINOUTERROR : Invalid input"};
}
// For content or a form end that comes when there is no open form to take it.
constexpr Cell NotOpen(FailureCause cause) {
  return {std::nullopt, cause, "EINOUTERROR : File not open"};
}

using enum Part;
// Rows: the parts as in kLeadInto; columns: the tokens as in kTokens.
const Cell kCells[6][12] = {
    {Go(kBeforeRoot), Go(kBeforeRoot), Go(kBeforeRoot), Go(kHeader), Stops(kTagBeforeRoot),
     Stops(kTagBeforeRoot), Stops(kTagBeforeRoot), Stops(kTagBeforeRoot),
     NotOpen(kFormEndOutsideForm), Go(kAfterRootEnd), Stops(kTagBeforeRoot), Stops(kTagBeforeRoot)},
    {Go(kHeader), Go(kHeader), Go(kHeader), Stops(kSecondRootStart), Go(kInPelk), Go(kInForm),
     Go(kAfterRootEnd), Stops(kPelkEndOutsidePelk), NotOpen(kFormEndOutsideForm),
     Stops(kSecondRootStart), Go(kBetweenForms), Go(kBetweenForms)},
    {Go(kBetweenForms), NotOpen(kTextOutsideForm), Stops(kStrayEndTag), Stops(kSecondRootStart),
     Go(kInPelk), Go(kInForm), Go(kAfterRootEnd), Stops(kPelkEndOutsidePelk),
     NotOpen(kFormEndOutsideForm), Stops(kSecondRootStart), Go(kBetweenForms), Go(kBetweenForms)},
    {Go(kInForm), Go(kInForm), Go(kInForm), Stops(kRootTagInsideForm), Stops(kPelkTagInsideForm),
     Stops(kFormStartInsideForm), Stops(kRootTagInsideForm), Stops(kPelkTagInsideForm),
     Go(kBetweenForms), Stops(kRootTagInsideForm), Stops(kPelkTagInsideForm),
     Stops(kFormStartInsideForm)},
    {Go(kInPelk), Go(kInPelk), Go(kInPelk), Stops(kSecondRootStart), Go(kInPelk),
     Stops(kFormInsidePelk), Stops(kRootEndInsidePelk), Go(kBetweenForms),
     NotOpen(kFormEndOutsideForm), Stops(kSecondRootStart), Go(kInPelk), Stops(kFormInsidePelk)},
    {Go(kAfterRootEnd), Go(kAfterRootEnd), Go(kAfterRootEnd), Stops(kSecondRootStart),
     Stops(kTagAfterRootEnd), Stops(kTagAfterRootEnd), Stops(kTagAfterRootEnd),
     Stops(kTagAfterRootEnd), Stops(kTagAfterRootEnd), Stops(kSecondRootStart),
     Stops(kTagAfterRootEnd), Stops(kTagAfterRootEnd)},
};

// The part that a token leads to can't be seen from outside, so it is told by how the probe ends.
// This works because the six entries of kProbeEnds all differ; a new part needs an ending of its
// own, or two parts could be mistaken for each other.
TEST(LineRouter, EachPartOfTheBatchAgainstEachToken) {
  // Between forms the letter t itself stops the batch. Inside a form t is taken as text, and the
  // form start after it stops the run. In a pelk block and after the root end t is dropped and the
  // form start is again what stops it, each time with another cause. Before the root t passes as
  // well, and the form start stops the run for want of a root.
  const std::string probe = "t\r\n<nyomtatvany>x</nyomtatvany></nyomtatvanyok>\r\n";
  // The bounds 6 and 12 here and below are the dimensions of kCells, so they change together with
  // its rows and columns.
  for (std::size_t part = 0; part < 6; ++part) {
    const auto tokenLine = static_cast<std::uint64_t>(
        std::count(kLeadInto[part].begin(), kLeadInto[part].end(), '\n') + 1);
    for (std::size_t token = 0; token < 12; ++token) {
      const Cell& cell = kCells[part][token];
      SplitRun run;
      run.Run("b.xml", kLeadInto[part] + kTokens[token] + "\r\n" + probe);
      const std::string where = "part " + std::to_string(part) + ", " + kTokens[token];
      EXPECT_TRUE(run.files.open.empty()) << where;
      // The cause alone is compared here. An empty one means that the batch came out whole, which
      // is expected when the token leads to the header.
      if (cell.next) {
        EXPECT_EQ(run.cause, kProbeEnds[static_cast<std::size_t>(*cell.next)]) << where;
        continue;
      }
      EXPECT_EQ(run.cause, cell.stop) << where;
      EXPECT_EQ(run.error.value_or(""), cell.report) << where;
      // The line shows that the token stopped the batch and not the probe, which starts one line
      // further down.
      EXPECT_EQ(run.line, tokenLine) << where;
    }
  }
}

// Whether a batch may end in each part.
TEST(LineRouter, WhereTheBatchMayEnd) {
  // Only after the root end may a batch end. Inside a form the cause is a different one, since
  // there the last form itself is cut short, while elsewhere it is just the root end that is
  // missing.
  const std::optional<FailureCause> kEnds[] = {
      kBatchEndsWithoutRootEnd, kBatchEndsWithoutRootEnd, kBatchEndsWithoutRootEnd,
      kBatchEndsInsideForm,     kBatchEndsWithoutRootEnd, std::nullopt,
  };
  for (std::size_t part = 0; part < 6; ++part) {
    SplitRun run;
    run.Run("b.xml", kLeadInto[part]);
    EXPECT_EQ(run.cause, kEnds[part]) << "part " << part;
    // The path of the list is handed back only for a batch that came out whole. The list file
    // itself is written for a stopped batch too, so a caller must go by the path and not by the
    // file's presence.
    EXPECT_EQ(run.listPath.has_value(), !kEnds[part]) << "part " << part;
  }
}

TEST(LineRouter, LongLinesAreCutAtTagsLikeShortOnes) {
  // The field stands three times on one line, each time with a different fate. Before the form
  // start it travels with that tag into the form, between the tags it is the form's text, and
  // after the form end it has no form to go to and stops the run. By then the form is finished, so
  // its file has its root end.
  const std::string field(300000, 'y');
  SplitRun run;
  run.Run("b.xml", CrLfLines({"<nyomtatvanyok>",
                              field + "<nyomtatvany>" + field + "</nyomtatvany>" + field}));
  EXPECT_EQ(run.error.value_or(""), "EINOUTERROR : File not open");
  EXPECT_EQ(run.files.files["b0001.Xml"], CrLfLines({"<nyomtatvanyok>", field + "<nyomtatvany>",
                                                     field + "</nyomtatvany>", kRootEnd}));
}

// A line many blocks long reaches the router in parts, with tags cut across
// the parts' boundaries; the held piece is 16 bytes. Whatever the block, the
// files are those that whole lines give.
struct StreamCase {
  const char* name;
  std::string batch;
  // Unlike in RouteCase, the list file is spelled out here together with the forms.
  Files written;
  const char* error = nullptr;  // as RouteBatch gives it
};

// At 200 bytes this is more than twelve times the 16 bytes that can be held back, so text made of
// it cannot wait whole for the tag that follows. It has to stand above the table that is built
// from it.
const std::string kLong(200, 'x');

// What matters is what may be passed on before the next tag is known. Inside a form long text can
// be written at once, since it belongs to the form whatever follows. Outside a form long blanks
// are dropped as they pass, but other text beyond the hold stops the run, even if a form start
// follows on the same line. Two blanks before a form start fit in the hold and travel with it. In
// the header the hold sets no such bound: there 200 bytes still go with the first form.
const StreamCase kStreamCases[] = {
    {"a_batch_on_one_line",
     "<?xml?><NyomTatvanyok xmlns='" + kLong + "'><pelk>" + kLong + "</pelk><nyomtatvany>" + kLong +
         "<nyomtatvanyinformacio/></nyomtatvany>  <nyomtatvany>" + kLong +
         "</nyomtatvany></NyomTatvanyok>\r\n",
     {{"b.Txt", CrLfLines({"b0001.Xml", "b0002.Xml"})},
      {"b0001.Xml",
       CrLfLines({"<?xml?><NyomTatvanyok xmlns='" + kLong + "'>", "<nyomtatvany>",
                  kLong + "<nyomtatvanyinformacio/></nyomtatvany>", "</NyomTatvanyok>"})},
      {"b0002.Xml", CrLfLines({"<?xml?><NyomTatvanyok xmlns='" + kLong + "'>", "  <nyomtatvany>",
                               kLong + "</nyomtatvany>", "</NyomTatvanyok>"})}}},
    {"long_lines_inside_a_form",
     "<nyomtatvanyok>\r<nyomtatvany>" + kLong + "\r\n" + kLong + "\n\n" + kLong +
         "</nyomtatvany></nyomtatvanyok>",
     {{"b.Txt", CrLfLines({"b0001.Xml"})},
      {"b0001.Xml", CrLfLines({"<nyomtatvanyok>", "<nyomtatvany>", kLong, kLong,
                               kLong + "</nyomtatvany>", kRootEnd})}}},
    // Text already in the form when a tag shows that today's piece goes
    // elsewhere stays in the form.
    {"long_text_before_a_form_start_inside_a_form_stays_in_it",
     "<nyomtatvanyok>\n<nyomtatvany>\n" + kLong + "<nyomtatvany>1</nyomtatvany>\n",
     {{"b.Txt", CrLfLines({"b0001.Xml"})},
      {"b0001.Xml", CrLfLines({"<nyomtatvanyok>", "<nyomtatvany>", kLong})}},
     "EINOUTERROR : Invalid input, line 3"},
    {"root_end_after_long_text_in_a_form",
     "<nyomtatvanyok>\n<nyomtatvany>" + kLong + "</nyomtatvanyok>" + kLong + "\n",
     {{"b.Txt", CrLfLines({"b0001.Xml"})},
      {"b0001.Xml", CrLfLines({"<nyomtatvanyok>", "<nyomtatvany>", kLong})}},
     "EINOUTERROR : Invalid input, line 2"},
    {"pelk_after_long_text_in_a_form",
     "<nyomtatvanyok>\n<nyomtatvany>" + kLong + "<pelk>" + kLong + "\n",
     {{"b.Txt", CrLfLines({"b0001.Xml"})},
      {"b0001.Xml", CrLfLines({"<nyomtatvanyok>", "<nyomtatvany>", kLong})}},
     "EINOUTERROR : Invalid input, line 2"},
    // Text before a form start outside a form goes with the form only when
    // it is held whole.
    {"long_text_before_a_form_start_outside_a_form_stops",
     "<nyomtatvanyok>\n<nyomtatvany></nyomtatvany>\n" + kLong + "<nyomtatvany></nyomtatvany>\n",
     {{"b.Txt", CrLfLines({"b0001.Xml"})},
      {"b0001.Xml", CrLfLines({"<nyomtatvanyok>", "<nyomtatvany>", "</nyomtatvany>", kRootEnd})}},
     "EINOUTERROR : File not open, line 3"},
    {"long_blanks_then_text_before_the_root_end_stop",
     "<nyomtatvanyok>\n<nyomtatvany></nyomtatvany>" + std::string(200, ' ') + "x</nyomtatvanyok>",
     {{"b.Txt", CrLfLines({"b0001.Xml"})},
      {"b0001.Xml", CrLfLines({"<nyomtatvanyok>", "<nyomtatvany>", "</nyomtatvany>", kRootEnd})}},
     "EINOUTERROR : File not open, line 2"},
    {"long_text_outside_a_form_stops_on_its_line",
     "<nyomtatvanyok>\n<nyomtatvany></nyomtatvany>\n\n" + kLong + "\n",
     {{"b.Txt", CrLfLines({"b0001.Xml"})},
      {"b0001.Xml", CrLfLines({"<nyomtatvanyok>", "<nyomtatvany>", "</nyomtatvany>", kRootEnd})}},
     "EINOUTERROR : File not open, line 4"},
    {"long_pelk_and_text_after_the_root_end_are_dropped",
     "<nyomtatvanyok><pelk>" + kLong + "\n" + kLong + "</pelk><nyomtatvany>" + kLong +
         "</nyomtatvany></nyomtatvanyok>" + kLong,
     {{"b.Txt", CrLfLines({"b0001.Xml"})},
      {"b0001.Xml",
       CrLfLines({"<nyomtatvanyok>", "<nyomtatvany>", kLong + "</nyomtatvany>", kRootEnd})}}},
    // A tag whose name is read whole is told whatever part its end comes in.
    {"whole_names_told_across_parts",
     "<nyomtatvanyok x='1'>\n<nyomtatvany>" + kLong +
         "<nyomtatvanyok_szama/></nyomtatvanyokx>\n</nyomtatvany></nyomtatvanyok  \t >\n",
     {{"b.Txt", CrLfLines({"b0001.Xml"})},
      {"b0001.Xml", CrLfLines({"<nyomtatvanyok x='1'>", "<nyomtatvany>",
                               kLong + "<nyomtatvanyok_szama/></nyomtatvanyokx>", "</nyomtatvany>",
                               kRootEnd})}}},
    {"root_end_that_never_closes_is_text",
     "<nyomtatvanyok>\n<nyomtatvany></nyomtatvany></nyomtatvanyok   \n",
     {{"b.Txt", CrLfLines({"b0001.Xml"})},
      {"b0001.Xml", CrLfLines({"<nyomtatvanyok>", "<nyomtatvany>", "</nyomtatvany>", kRootEnd})}},
     "EINOUTERROR : File not open, line 2"},
    {"text_before_the_first_form_is_held_whole",
     "<nyomtatvanyok>" + kLong + "<nyomtatvany>" + kLong + "</nyomtatvany>\n</nyomtatvanyok>",
     {{"b.Txt", CrLfLines({"b0001.Xml"})},
      {"b0001.Xml", CrLfLines({"<nyomtatvanyok>", kLong + "<nyomtatvany>", kLong + "</nyomtatvany>",
                               kRootEnd})}}},
};

TEST(LineRouter, LinesLongerThanManyBlocksStreamInParts) {
  // Small on purpose of the cases: the longer tags, such as the root end with blanks inside it, do
  // not fit in it whole, and a run of kLong overflows it many times.
  constexpr std::size_t kHold = 16;
  for (const StreamCase& c : kStreamCases) {
    // Blocks of 1 byte cut every tag at every place, 15, 16 and 17 lie just around the hold, and
    // 1000 is longer than a whole run of kLong. The expected result does not depend on the block,
    // so a difference between sizes points to state lost at a boundary.
    for (std::size_t block : {1u, 2u, 7u, 15u, 16u, 17u, 64u, 1000u}) {
      const testing::RoutedBatch routed = testing::RouteBatch(c.batch, block, kHold);
      EXPECT_EQ(routed.error.value_or(""), c.error ? c.error : "") << c.name << " block " << block;
      // The files must match for stopped batches too: the text that reached a form before the stop
      // may not vary with the block size.
      EXPECT_EQ(routed.written, c.written) << c.name << " block " << block;
    }
  }
}

TEST(LineRouter, HeaderPastItsLimitStops) {
  SplitRun run;
  // One byte over the limit, with no tag and no line end, so the limit has to hold for a line that
  // is never finished as well. The list was already created by then and stays behind empty, with
  // no form beside it.
  run.Run("b.xml", std::string(kHeaderLimit + 1, 'h'));
  EXPECT_EQ(run.error.value_or(""), "EOUTOFMEMORY : Out of memory");
  EXPECT_EQ(run.Written(), (Files{{"b.Txt", ""}}));
}

// Past form 65535 the numbers go on, so the first forms are not overwritten.
TEST(LineRouter, SixtyFiveThousandFormsAndMore) {
  std::string batch = CrLfLines({"<nyomtatvanyok>"});
  // Each form holds its own number as text, so a file's content shows which form it was written
  // from. The count goes to 65537 because a 16-bit number would turn 65536 into 0 and 65537 into
  // 1, and the last form would then replace the first.
  for (int i = 0; i < 65537; ++i)
    batch += "<nyomtatvany>" + std::to_string(i + 1) + "</nyomtatvany>\r\n";
  // Without the root end the batch would stop at its end, and the assertion that there is no error
  // would fail.
  batch += CrLfLines({kRootEnd});
  SplitRun run;
  run.Run("s.xml", batch);
  ASSERT_FALSE(run.error) << *run.error;
  // Had the numbers wrapped, this file would hold 65537 in place of 1.
  EXPECT_EQ(run.files.files.at("s0001.Xml"),
            CrLfLines({"<nyomtatvanyok>", "<nyomtatvany>", "1</nyomtatvany>", kRootEnd}));
  // Four digits are the least width and not a limit: from 10000 on the name grows by a digit and
  // nothing is cut off.
  EXPECT_EQ(run.files.files.at("s65536.Xml"),
            CrLfLines({"<nyomtatvanyok>", "<nyomtatvany>", "65536</nyomtatvany>", kRootEnd}));
  EXPECT_EQ(run.files.files.at("s65537.Xml"),
            CrLfLines({"<nyomtatvanyok>", "<nyomtatvany>", "65537</nyomtatvany>", kRootEnd}));
  // A file numbered 0 would be the mark of form 65536 having wrapped.
  EXPECT_EQ(run.files.files.count("s0000.Xml"), 0u);
}

}  // namespace
}  // namespace formsplit
