// The requests to end on POSIX: the signals caught only within the scope, as
// the process had them before it everywhere else.
#include <signal.h>

#include <gtest/gtest.h>

#include <array>

#include "platform/interrupt.h"

namespace formsplit {
namespace {

using Handler = void (*)(int);

Handler HandlerOf(int signal) {
  struct sigaction current {};
  ::sigaction(signal, nullptr, &current);
  return current.sa_handler;
}

void SetHandler(int signal, Handler handler) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

// A signal the caller ignored, as a shell does for a background job, stays
// ignored; the others are only noted within the scope and get their default
// action again once it is left.
TEST(SignalInterruptions, CaughtWithinTheScopeOnly) {
  SetHandler(SIGINT, SIG_DFL);
  SetHandler(SIGTERM, SIG_DFL);
  SetHandler(SIGHUP, SIG_IGN);
  Interruptions& interruptions = RealInterruptions();
  {
    const CaughtInterruptions caught(interruptions);
    EXPECT_NE(HandlerOf(SIGINT), SIG_DFL);
    EXPECT_NE(HandlerOf(SIGTERM), SIG_DFL);
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
    EXPECT_FALSE(interruptions.Requested());
    ::raise(SIGTERM);
    EXPECT_TRUE(interruptions.Requested());
  }
  EXPECT_EQ(HandlerOf(SIGINT), SIG_DFL);
  EXPECT_EQ(HandlerOf(SIGTERM), SIG_DFL);
  EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
  SetHandler(SIGHUP, SIG_DFL);
}

// Leaving the scope by an exception releases the signals all the same.
TEST(SignalInterruptions, ReleasedWhenAFailureLeavesTheScope) {
  SetHandler(SIGINT, SIG_DFL);
  struct Failure {};
  try {
    const CaughtInterruptions caught(RealInterruptions());
    ASSERT_NE(HandlerOf(SIGINT), SIG_DFL);
    throw Failure();
  } catch (const Failure&) {
  }
  EXPECT_EQ(HandlerOf(SIGINT), SIG_DFL);
}

}  // namespace
}  // namespace formsplit
