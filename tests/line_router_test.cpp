// The cutting of batches into form files, through the whole cut of a batch
// (SplitBatch) on an in-memory file system.
#include "splitting/line_router.h"

#include <gtest/gtest.h>

#include "support/split_run.h"

namespace formsplit {
namespace {

using testing::CrLfLines;
using testing::SplitRun;
using Files = std::map<std::string, std::string>;

const std::string kDeclaration = "<?xml version='1.0'?>";
const std::string kRoot = "<nyomtatvanyok xmlns='x'>";
const std::string kRootEnd = "</nyomtatvanyok>";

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

struct RouteCase {
  const char* name;
  std::vector<std::string> batch;
  // The form files' lines in order, the header lines included.
  std::vector<std::vector<std::string>> forms;
  const char* error = nullptr;  // the report's class and message, if the run stops
};

const RouteCase kRouteCases[] = {
    {"tags_in_any_case_keep_their_case",
     {"<NyomTatvanyok>", "<PELK>", "</Pelk>", "<NYOMTATVANY>", "x", "</NyomTatvany>"},
     {{"<NyomTatvanyok>", "<NYOMTATVANY>", "x", "</NyomTatvany>", kRootEnd}}},
    {"tags_with_attributes_or_longer_names_are_text",
     {"<nyomtatvanyok>", "<pelk>", "</pelk>", "<nyomtatvany>", "<nyomtatvany id='1'>",
      "<nyomtatvanyinformacio>", "<nyomtatvany >", "</nyomtatvany>"},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "<nyomtatvany id='1'>", "<nyomtatvanyinformacio>",
       "<nyomtatvany >", "</nyomtatvany>", kRootEnd}}},
    {"text_before_a_form_start_travels_with_it",
     {"<nyomtatvanyok>", "ab<nyomtatvany>cd", "</nyomtatvany>"},
     {{"<nyomtatvanyok>", "ab<nyomtatvany>", "cd", "</nyomtatvany>", kRootEnd}}},
    {"text_before_pelk_and_root_end_is_dropped",
     {"<nyomtatvanyok>", "x<pelk>y", "z</pelk><nyomtatvany>", "w</nyomtatvany>q</nyomtatvanyok>"},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "w</nyomtatvany>", kRootEnd}}},
    {"root_start_split_over_two_lines_gives_two_header_lines",
     {"<nyomtatvanyok", "xmlns='x'>", "<nyomtatvany>", "</nyomtatvany>"},
     {{"<nyomtatvanyok", "xmlns='x'>", "<nyomtatvany>", "</nyomtatvany>", kRootEnd}}},
    {"spaces_after_root_start_are_a_header_line",
     {"<nyomtatvanyok a='>'>  ", "<nyomtatvany>", "</nyomtatvany>"},
     {{"<nyomtatvanyok a='>", "'>  ", "<nyomtatvany>", "</nyomtatvany>", kRootEnd}}},
    {"empty_lines_vanish_lines_of_spaces_stay",
     {"", "<nyomtatvanyok>", "", "<nyomtatvany>", "", "   ", "</nyomtatvany>"},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "   ", "</nyomtatvany>", kRootEnd}}},
    {"five_header_lines_are_kept_a_sixth_is_lost",
     {"h1", "h2", "h3", "h4", "h5", "h6", "<nyomtatvany>", "</nyomtatvany>"},
     {{"h1", "h2", "h3", "h4", "h5", "<nyomtatvany>", "</nyomtatvany>", kRootEnd}}},
    {"text_after_a_full_header_outside_a_form_stops",
     {"h1", "h2", "h3", "h4", "h5", "h6", "h7"},
     {},
     "EINOUTERROR : File not open"},
    {"text_after_root_end_is_dropped_but_forms_still_open",
     {"<nyomtatvanyok>", "<nyomtatvany>", "</nyomtatvany>", "</nyomtatvanyok>", "junk",
      "<nyomtatvany>", "late", "</nyomtatvany>"},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "</nyomtatvany>", kRootEnd},
      {"<nyomtatvanyok>", "<nyomtatvany>", "</nyomtatvany>", kRootEnd}}},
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
    // A form start inside an open form closes that one as it stands.
    {"form_start_inside_a_form_keeps_the_unfinished_one",
     {"<nyomtatvanyok>", "<nyomtatvany>", "a", "<nyomtatvany>", "b", "</nyomtatvany>"},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "a"},
      {"<nyomtatvanyok>", "<nyomtatvany>", "b", "</nyomtatvany>", kRootEnd}}},
    {"form_open_at_the_end_is_kept_as_it_stands",
     {"<nyomtatvanyok>", "<nyomtatvany>", "a", "b"},
     {{"<nyomtatvanyok>", "<nyomtatvany>", "a", "b"}}},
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
    EXPECT_EQ(run.error.value_or(""), c.error ? c.error : "") << c.name;
    Files expected;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < c.forms.size(); ++i) {
      names.push_back(FileNames("b.xml").Form(i + 1));
      expected[names.back()] = CrLfLines(c.forms[i]);
    }
    expected[FileNames("b.xml").List()] = CrLfLines(names);
    EXPECT_EQ(run.Written(), expected) << c.name;
    EXPECT_TRUE(run.files.open.empty()) << c.name << ": a file is left open";
  }
}

TEST(LineRouter, LongLinesAreCutAtTagsLikeShortOnes) {
  const std::string field(300000, 'y');
  SplitRun run;
  run.Run("b.xml", CrLfLines({"<nyomtatvanyok>",
                              field + "<nyomtatvany>" + field + "</nyomtatvany>" + field}));
  EXPECT_EQ(run.error.value_or(""), "EINOUTERROR : File not open");
  EXPECT_EQ(run.files.files["b0001.Xml"], CrLfLines({"<nyomtatvanyok>", field + "<nyomtatvany>",
                                                     field + "</nyomtatvany>", kRootEnd}));
}

// Past form 65535 the numbers go on, so the first forms are not overwritten.
TEST(LineRouter, SixtyFiveThousandFormsAndMore) {
  std::string batch = CrLfLines({"<nyomtatvanyok>"});
  for (int i = 0; i < 65537; ++i)
    batch += "<nyomtatvany>" + std::to_string(i + 1) + "</nyomtatvany>\r\n";
  SplitRun run;
  run.Run("s.xml", batch);
  ASSERT_FALSE(run.error) << *run.error;
  EXPECT_EQ(run.files.files.at("s0001.Xml"),
            CrLfLines({"<nyomtatvanyok>", "<nyomtatvany>", "1</nyomtatvany>", kRootEnd}));
  EXPECT_EQ(run.files.files.at("s65536.Xml"),
            CrLfLines({"<nyomtatvanyok>", "<nyomtatvany>", "65536</nyomtatvany>", kRootEnd}));
  EXPECT_EQ(run.files.files.at("s65537.Xml"),
            CrLfLines({"<nyomtatvanyok>", "<nyomtatvany>", "65537</nyomtatvany>", kRootEnd}));
  EXPECT_EQ(run.files.files.count("s0000.Xml"), 0u);
}

}  // namespace
}  // namespace formsplit
