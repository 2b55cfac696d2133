/*
 * Checks when KeepWindowUntilRead prompts and waits for a key. Each listed ending is tried with
 * and without a start from Explorer, while a fake start copies the console's lines at the moment
 * of the wait. That copy shows that the prompt was already on the console when the wait began. A
 * second test pins the prompt's text.
 */
#include "app/window_hold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/messages.h"
#include "platform/cp852.h"
#include "support/fakes.h"

namespace formsplit {
namespace {

// Says whether the run was started from Explorer, and records what the
// console held when the wait for a key began.
class FakeExplorerStart final : public ExplorerStart {
 public:
  FakeExplorerStart(bool fromExplorer, const testing::RecordingConsole& console)
      : fromExplorer_(fromExplorer), console_(console) {}

  bool StartedFromExplorer() override { return fromExplorer_; }
  // Stores a copy of the lines, so an entry keeps what was on show at that wait whatever is
  // written later; it returns at once, as no key is pressed in a test.
  void WaitForKeyPress() override { shownWhenWaiting.push_back(console_.lines); }

  std::vector<std::vector<std::string>> shownWhenWaiting;  // one entry per wait

 private:
  bool fromExplorer_;
  const testing::RecordingConsole& console_;
};

TEST(StartedFromExplorer, WaitsOnlyWhenExplorerStartedARunThatEndedWithoutTheHost) {
  struct Case {
    Ending end;
    const char* name;
    // Applies to a start from Explorer; without one, no ending is expected to wait.
    bool waitsWhenFromExplorer;
  };
  for (const Case& c :
       {Case{Ending::kUsageShown, "usage text", true},
        Case{Ending::kNotXml, "not an xml name", true},
        Case{Ending::kHostNotFound, "host not found", true},
        Case{Ending::kHostNotStarted, "host would not start", true},
        Case{Ending::kErrorStop, "error stop", true}, Case{Ending::kHostEnded, "host ran", false},
        Case{Ending::kInterrupted, "request to end", false}}) {
    for (const bool fromExplorer : {false, true}) {
      testing::RecordingConsole console;
      console.lines = {"what the run said"};
      FakeExplorerStart start(fromExplorer, console);
      KeepWindowUntilRead(c.end, start, console);
      const bool waits = fromExplorer && c.waitsWhenFromExplorer;
      // The prompt is set off from the run's own lines by an empty one.
      const std::vector<std::string> prompted{"what the run said", "",
                                              std::string(messages::kPressAKeyToClose)};
      EXPECT_EQ(start.shownWhenWaiting.size(), waits ? 1u : 0u) << c.name << " " << fromExplorer;
      if (waits) {
        EXPECT_EQ(start.shownWhenWaiting[0], prompted) << c.name;
      }
      // Compared when there is no wait as well: the console must then hold just the run's line,
      // without a prompt or an empty line added.
      EXPECT_EQ(console.lines, waits ? prompted : std::vector<std::string>{"what the run said"})
          << c.name << " " << fromExplorer;
    }
  }
}

TEST(StartedFromExplorer, PromptIsHungarianInCodePage852) {
  // The message is stored as the console's bytes and decoded for the comparison: á, for one, is
  // the single byte A0 in code page 852 but two bytes in UTF-8, so a message stored as UTF-8 would
  // fail here.
  EXPECT_EQ(Utf8FromCp852(messages::kPressAKeyToClose),
            "Az ablak bez\u00e1r\u00e1s\u00e1hoz nyomjon meg egy billenty\u0171t.");
}

}  // namespace
}  // namespace formsplit
