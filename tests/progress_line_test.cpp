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

const std::string kThreeForms =
    "<nyomtatvanyok>\r\n<nyomtatvany>\r\n1\r\n</nyomtatvany>\r\n<nyomtatvany>\r\n2\r\n"
    "</nyomtatvany>\r\n<nyomtatvany>\r\n3\r\n</nyomtatvany>\r\n";

TEST_F(SlowRun, FinalCountStaysWhenTheHostIsNotFound) {
  run_.Run("b.xml", kThreeForms);
  EXPECT_EQ(run_.status, 2);
  const std::vector<std::string> shown = Utf8(run_.console.lines);
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.front().rfind("\rDarabolás: ", 0), 0u) << shown.front();
  EXPECT_NE(shown.front().find(" B / 119 B ("), std::string::npos) << shown.front();
  EXPECT_EQ(std::vector<std::string>(shown.end() - 2, shown.end()),
            (std::vector<std::string>{"\rDarabolás kész: 3 nyomtatvány.", ""}));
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
  run_.Run("b.xml", kThreeForms + "text outside a form\r\n");
  EXPECT_EQ(run_.error, "EINOUTERROR : File not open");
  const std::vector<std::string> shown = Utf8(run_.console.lines);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown.back(), "") << "the report starts on a line of its own";
  EXPECT_EQ(shown[shown.size() - 2].rfind("\rDarabolás: ", 0), 0u) << "no final count";
}

}  // namespace
}  // namespace formsplit
