// tyvoquit seen from outside: the close request it broadcasts, its wait, and that it leaves no
// trace.
#include "Harness.h"

#include <gtest/gtest.h>

using namespace e2e;
using namespace std::chrono_literals;

namespace {

// tyvoquit waits 3 s after its broadcast; the bounds are loose, for slow machines.
constexpr auto AfterBroadcastAtLeast = 2500ms;
constexpr auto ExitWithin = 30s;

class TyvoquitTest : public ::testing::Test {
protected:
    RegistrySandbox registry;
    TempFolder folder;
};

TEST_F(TyvoquitTest, IsAWindowsProgramWithoutConsole) {
    EXPECT_EQ(ImageSubsystem(ProgramPath("tyvoquit.exe")), IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

// With no instance running, whatever its command line: about 3 s, exit code 0, no window, and
// nothing written to its folder or the registry.
TEST_F(TyvoquitTest, WithNoInstanceWaitsThenExitsWithZeroAndTouchesNothing) {
    const std::vector<std::vector<std::string>> commandLines = {
        {},
        {"/uninstall", "C:\\no such folder\\list.tyl"},
    };
    auto program = folder.Stage("tyvoquit.exe");
    for (const auto& arguments : commandLines) {
        SCOPED_TRACE(arguments.size());
        auto started = Clock::now();
        Process quit = Process::Start(program, arguments, folder.Path());
        ASSERT_TRUE(quit.Started());
        PumpFor(1s);
        EXPECT_TRUE(FindWindows({quit.Id(), "", "", true}).empty()) << "it shows no window";
        auto code = quit.WaitForExit(ExitWithin);
        ASSERT_TRUE(code.has_value()) << "still running";
        EXPECT_EQ(*code, 0u);
        EXPECT_GE(Clock::now() - started, AfterBroadcastAtLeast);
        EXPECT_EQ(folder.Files(), std::vector<std::string>{"tyvoquit.exe"});
        EXPECT_FALSE(RegistrySandbox::KeyExists(RegistrySandbox::MakerKey));
        EXPECT_FALSE(RegistrySandbox::Value(RegistrySandbox::RunKeys[0], RegistrySandbox::RunValue)
                         .has_value());
    }
}

// The close request reaches every top-level window once, with wParam 0 and lParam 0, and is sent
// synchronously: the 3 s wait begins only when the receiver has finished handling it (a running
// instance saves its list inside the handler).
TEST_F(TyvoquitTest, SendsTheCloseRequestOnceAndWaitsAfterItIsHandled) {
    constexpr auto savingTime = 1500ms;
    BroadcastListener closeRequests("TyvoTodoListClose", savingTime);
    BroadcastListener displayRequests("TyvoTodoListDisplay");
    Process quit = Process::Start(ProgramPath("tyvoquit.exe"), {}, folder.Path());
    ASSERT_TRUE(quit.Started());
    auto code = quit.WaitForExit(ExitWithin);
    auto ended = Clock::now();
    ASSERT_TRUE(code.has_value()) << "still running";
    EXPECT_EQ(*code, 0u);
    ASSERT_EQ(closeRequests.Arrivals().size(), 1u);
    const auto& arrival = closeRequests.Arrivals()[0];
    EXPECT_EQ(arrival.wParam, 0u);
    EXPECT_EQ(arrival.lParam, 0);
    EXPECT_GE(ended - arrival.answered, AfterBroadcastAtLeast);
    EXPECT_TRUE(displayRequests.Arrivals().empty());
}

} // namespace
