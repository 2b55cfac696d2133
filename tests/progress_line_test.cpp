#include "app/progress_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "support/tool_run.h"

namespace formsplit {
namespace {

using testing::FakeClock;
using testing::RecordingConsole;
using testing::ToolRun;

constexpr std::uint64_t kKb = 1024;
constexpr std::uint64_t kGb = kKb * kKb * kKb;

std::vector<std::string> Utf8(const std::vector<std::string>& cp852Lines) {
  std::vector<std::string> lines(cp852Lines.size());
  std::transform(cp852Lines.begin(), cp852Lines.end(), lines.begin(), Utf8FromCp852);
  return lines;
}

TEST(ProgressText, CountAndBytesInHungarianNumberFormat) {
  const struct {
    SplitProgress progress;
    const char* shown;
  } cases[] = {
      {{kGb * 12 / 10 + 1, 3 * kGb, 12345},
       "Darabolás: 12 345 nyomtatvány kész, 1,2 GB / 3,0 GB (40%)"},
      {{500, 1023, 0}, "Darabolás: 0 nyomtatvány kész, 500 B / 1 023 B (48%)"},
      // A tenth is cut off, never rounded up past what was read.
      {{kKb, kKb * kKb - 1, 7}, "Darabolás: 7 nyomtatvány kész, 1,0 KB / 1 023,9 KB (0%)"},
      {{kKb * kKb * 3 / 2, kKb * kKb * 2, 1000},
       "Darabolás: 1 000 nyomtatvány kész, 1,5 MB / 2,0 MB (75%)"},
      {{kGb * kKb * 1500, kGb * kKb * 3000, 1},
       "Darabolás: 1 nyomtatvány kész, 1 500,0 TB / 3 000,0 TB (50%)"},
      // A batch that grew while it was read.
      {{2 * kKb, kKb, 3}, "Darabolás: 3 nyomtatvány kész, 2,0 KB / 1,0 KB (100%)"},
      {{123456789, std::nullopt, 1234567}, "Darabolás: 1 234 567 nyomtatvány kész"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8FromCp852(ProgressText(c.progress)), c.shown);
  }
  EXPECT_EQ(Utf8FromCp852(DoneText({3 * kGb, 3 * kGb, 12345})),
            "Darabolás kész: 12 345 nyomtatvány.");
}

// The line fits the console: the longest form narrower than its width, so
// that the cursor stays on the row and a rewrite never wraps; the shortest
// form is shortened when even it is too wide. A width that can't be told
// takes the longest form.
TEST(ProgressText, FitsTheConsoleWidth) {
  const SplitProgress ofKnownSize{kGb * 12 / 10 + 1, 3 * kGb, 12345};
  const SplitProgress ofUnknownSize{123456789, std::nullopt, 1234567};
  const std::string known = "Darabolás: 12 345 nyomtatvány kész, 1,2 GB / 3,0 GB (40%)";
  const std::string unknown = "Darabolás: 1 234 567 nyomtatvány kész";
  const std::string done = "Darabolás kész: 12 345 nyomtatvány.";
  const struct {
    std::size_t width;
    std::string ofKnownSize, ofUnknownSize, done;
  } cases[] = {
      {0, known, unknown, done},
      {80, known, unknown, done},
      {58, known, unknown, done},
      {57, "Darabolás: 12 345 db, 40%", unknown, done},
      {37, "Darabolás: 12 345 db, 40%", "Darabolás: 1 234 567 db", done},
      {26, "Darabolás: 12 345 db, 40%", "Darabolás: 1 234 567 db", "Kész: 12 345 db."},
      {25, "40%", "Darabolás: 1 234 567 db", "Kész: 12 345 db."},
      {17, "40%", "1 234 567 db", "Kész: 12 345 db."},
      {16, "40%", "1 234 567 db", "12 345 db"},
      {4, "40%", "1 2", "12 "},
      {1, "", "", ""},
  };
  for (const auto& c : cases) {
    const std::string shown[] = {ProgressText(ofKnownSize, c.width),
                                 ProgressText(ofUnknownSize, c.width),
                                 DoneText(ofKnownSize, c.width)};
    EXPECT_EQ(Utf8FromCp852(shown[0]), c.ofKnownSize) << c.width;
    EXPECT_EQ(Utf8FromCp852(shown[1]), c.ofUnknownSize) << c.width;
    EXPECT_EQ(Utf8FromCp852(shown[2]), c.done) << c.width;
    for (const std::string& text : shown) {
      EXPECT_TRUE(c.width == 0 || text.size() < c.width) << text;
    }
  }
}

// Each rewrite is fitted to the console as it is then, so a window made
// narrower midway gets the shorter form.
TEST(ProgressLine, FitsEachRewriteToTheConsoleAsItIsThen) {
  RecordingConsole console;
  FakeClock clock;
  ProgressLine line(console, clock, ProgressTiming{});
  clock.now = 1000;
  line.BlockRead({100, 1000, 1});
  console.width = 24;
  clock.now = 1250;
  line.BlockRead({500, 1000, 2});
  line.Finished({1000, 1000, 3});
  EXPECT_EQ(Utf8(console.lines),
            (std::vector<std::string>{"\rDarabolás: 1 nyomtatvány kész, 100 B / 1 000 B (10%)",
                                      "\rDarabolás: 2 db, 50%", "\rKész: 3 db.", ""}));
}

// A line left open, as by a split that failed or was stopped, is ended when
// it goes out of scope; one that was ended is not ended again.
TEST(ProgressLine, EndsItselfWhenLeftOpen) {
  RecordingConsole console;
  FakeClock clock;
  for (const bool finished : {false, true}) {
    ProgressLine line(console, clock, ProgressTiming{});
    clock.now += 1000;
    line.BlockRead({0, std::nullopt, 1});
    if (finished) line.Finished({0, std::nullopt, 2});
  }
  EXPECT_EQ(Utf8(console.lines),
            (std::vector<std::string>{"\rDarabolás: 1 nyomtatvány kész", "",
                                      "\rDarabolás: 1 nyomtatvány kész",
                                      "\rDarabolás kész: 2 nyomtatvány.", ""}));
}

// What the line shows as a cut goes: blocks read and the end of the cut at
// given moments since it started (the count of forms tells the calls apart).
TEST(ProgressLine, ShowsAfterTheDelayAtMostSoOftenAndEndsWithTheCount) {
  enum class Event { kBlock, kFinished, kEnd };
  struct Step {
    std::uint64_t at;
    Event event;
    std::uint64_t forms = 0;
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> shown;  // a rewrite in place starts with CR
  } cases[] = {
      {"a cut within the delay shows nothing",
       {{0, Event::kBlock, 1}, {999, Event::kBlock, 2}, {999, Event::kFinished, 3}},
       {}},
      {"updates no more often than every 250 ms",
       {{999, Event::kBlock, 1},
        {1000, Event::kBlock, 2},
        {1100, Event::kBlock, 3},
        {1249, Event::kBlock, 4},
        {1250, Event::kBlock, 5},
        {1900, Event::kBlock, 6},
        {1901, Event::kFinished, 7}},
       {"\rDarabolás: 2 nyomtatvány kész", "\rDarabolás: 5 nyomtatvány kész",
        "\rDarabolás: 6 nyomtatvány kész", "\rDarabolás kész: 7 nyomtatvány.", ""}},
      {"a cut that outlasted the delay between blocks still ends with its count",
       {{500, Event::kBlock, 1}, {1500, Event::kFinished, 2}},
       {"\rDarabolás kész: 2 nyomtatvány.", ""}},
      {"a failure ends the line once, as it stands",
       {{1000, Event::kBlock, 1},
        {1100, Event::kBlock, 2},
        {1200, Event::kEnd},
        {1300, Event::kEnd}},
       {"\rDarabolás: 1 nyomtatvány kész", ""}},
      {"a failure within the delay adds nothing",
       {{900, Event::kBlock, 1}, {900, Event::kEnd}},
       {}},
  };
  for (const auto& c : cases) {
    RecordingConsole console;
    FakeClock clock;
    ProgressLine line(console, clock, ProgressTiming{});
    for (const Step& step : c.steps) {
      clock.now = step.at;
      const SplitProgress progress{0, std::nullopt, step.forms};
      switch (step.event) {
        case Event::kBlock: line.BlockRead(progress); break;
        case Event::kFinished: line.Finished(progress); break;
        case Event::kEnd: line.End(); break;
      }
    }
    EXPECT_EQ(Utf8(console.lines), c.shown) << c.name;
  }
}

// Only a whole number of milliseconds below the usual delay counts, so the
// variable can bring the line forward but never hide it.
TEST(ProgressTiming, EnvironmentCanOnlyShortenTheDelay) {
  const struct {
    const char* value;
    std::uint64_t showAfterMs;
  } cases[] = {
      {nullptr, 1000},
      {"0", 0},
      {"250", 250},
      {"999", 999},
      {"1000", 1000},
      {"5000", 1000},
      {"-1", 1000},
      {"", 1000},
      {"12x", 1000},
      {" 5", 1000},
      {"99999999999999999999999", 1000},
  };
  for (const auto& c : cases) {
    const ProgressTiming timing = ProgressTimingFor(c.value);
    EXPECT_EQ(timing.showAfterMs, c.showAfterMs) << (c.value ? c.value : "unset");
    EXPECT_EQ(timing.updateEveryMs, ProgressTiming{}.updateEveryMs);
  }
}

// A whole run on a clock that moves 400 ms at each reading, with the batch
// read 16 bytes at a time.
class SlowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    run_.clock.step = 400;
    run_.files.SetReadSize(16);
  }
  ToolRun run_;
};

const std::string kForms =
    "<nyomtatvanyok>\r\n<nyomtatvany>\r\n1\r\n</nyomtatvany>\r\n<nyomtatvany>\r\n2\r\n"
    "</nyomtatvany>\r\n<nyomtatvany>\r\n3\r\n</nyomtatvany>\r\n";
const std::string kThreeForms = kForms + "</nyomtatvanyok>\r\n";

TEST_F(SlowRun, FinalCountStaysWhenTheHostIsNotFound) {
  run_.Run("b.xml", kThreeForms);
  EXPECT_EQ(run_.status, 2);
  const std::vector<std::string> shown = Utf8(run_.console.lines);
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.front().rfind("\rDarabolás: ", 0), 0u) << shown.front();
  EXPECT_NE(shown.front().find(" B / 137 B ("), std::string::npos) << shown.front();
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(shown.end() - 3, shown.end() - 1),
            (std::vector<std::string>{"\rDarabolás kész: 3 nyomtatvány.", ""}));
  EXPECT_EQ(shown.back().rfind("A Pelk 2006 program nem található", 0), 0u) << shown.back();
}

TEST_F(SlowRun, HandOffClearsTheConsoleAfterTheFinalCount) {
  run_.registry.keys["Software\\Pelk6"]["SetupPath"] = "/prg/";
  run_.processes.existing["/prg/Pelk.Exe"] = true;
  run_.Run("b.xml", kThreeForms);
  EXPECT_EQ(run_.status, 0);
  const std::vector<std::string> shown = Utf8(run_.console.lines);
  const auto clear = std::find(shown.begin(), shown.end(), "<clear>");
  ASSERT_NE(clear, shown.end());
  EXPECT_EQ(std::vector<std::string>(clear - 2, clear),
            (std::vector<std::string>{"\rDarabolás kész: 3 nyomtatvány.", ""}));
}

TEST_F(SlowRun, ErrorStopEndsTheLineAsItStands) {
  run_.Run("b.xml", kForms + "text outside a form\r\n");
  EXPECT_EQ(run_.error, "EINOUTERROR : File not open");
  const std::vector<std::string> shown = Utf8(run_.console.lines);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown.back(), "") << "the report starts on a line of its own";
  EXPECT_EQ(shown[shown.size() - 2].rfind("\rDarabolás: ", 0), 0u) << "no final count";
}

}  // namespace
}  // namespace formsplit
