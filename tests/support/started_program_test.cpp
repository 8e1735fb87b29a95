// The runner the suites start their programs with: a program never outlives the test that started it.
#include "tests/support/process_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

using namespace Qt::StringLiterals;

namespace zr::test {
namespace {

// A shell that says its process id and then sleeps far longer than any test runs.
started_program sleeper()
{
    // exec puts sleep in the shell's place under the same process id, so the id printed is the one
    // that must vanish.
    return start_program(u"/bin/sh"_s, { u"-c"_s, u"echo $$; exec sleep 600"_s });
}

pid_t pid_of(started_program& p)
{
    EXPECT_TRUE(p.wait_for_output(30000));
    // With no output this gives 0, which the callers refuse before they go on.
    return pid_t(p.out().trimmed().toLong());
}

bool gone(pid_t pid)
{
    // Signal 0 delivers nothing and only asks whether the id exists. An ended process that was not
    // yet collected would still be found.
    return ::kill(pid, 0) == -1 && errno == ESRCH;
}

TEST(started_program, one_still_running_when_the_wait_runs_out_is_killed)
{
    started_program p = sleeper();
    const pid_t pid = pid_of(p);
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(p.wait(50));
    EXPECT_TRUE(p.timed_out());
    EXPECT_EQ(p.exit_code(), -1);
    EXPECT_TRUE(gone(pid));
}

TEST(started_program, one_left_running_is_killed_with_its_object)
{
    // Declared outside the block so that the id can be checked after the object is gone.
    pid_t pid = 0;
    {
        started_program p = sleeper();
        pid = pid_of(p);
        ASSERT_GT(pid, 0);
    }
    EXPECT_TRUE(gone(pid));
}

TEST(started_program, gives_what_the_program_wrote_and_how_it_ended)
{
    // cat copies its input until that is closed, which wait() does; only then come "more" and the
    // exit code 3.
    started_program talker =
      start_program(u"/bin/sh"_s, { u"-c"_s, u"cat; echo more >&2; exit 3"_s }, { .input = "in" });
    talker.write(" and out");
    ASSERT_TRUE(talker.wait());
    EXPECT_EQ(talker.out(), "in and out");
    EXPECT_EQ(talker.err(), "more\n");
    EXPECT_EQ(talker.exit_code(), 3);
    EXPECT_FALSE(talker.crashed());

    started_program suicide = start_program(u"/bin/sh"_s, { u"-c"_s, u"kill -9 $$"_s });
    // Dying by its own signal is still an end in time, so wait() is true while exit_code() gives
    // -1.
    ASSERT_TRUE(suicide.wait());
    EXPECT_TRUE(suicide.crashed());
    EXPECT_EQ(suicide.exit_code(), -1);

    started_program missing = start_program(u"/nonexistent/program"_s, {});
    EXPECT_FALSE(missing.started());
    EXPECT_FALSE(missing.wait());
    EXPECT_EQ(missing.exit_code(), -1);
    EXPECT_FALSE(missing.err().isEmpty());
}

} // namespace
} // namespace zr::test
