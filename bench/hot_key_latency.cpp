// How long the front window takes to reach the next or previous display once its hot key is let
// go, with the orvane program itself, against the same moves made by one xdotool process each.
//
//   bench_hot_key_latency [--moves N]
//
// Runs in the X display that $DISPLAY names, which must be a desktop like the x11 tests' (bench/run
// starts one): several outputs side by side, the primary one at the root origin, an EWMH window
// manager, XTEST. The orvane program runs there on a store of its own in a temporary folder that
// holds Super+Alt+Right for the next display and Super+Alt+Left for the previous one (window
// managers keep Control+Alt with the arrows for themselves); an xlogo is the front window.
//
// A round moves the window one way (next in even rounds, previous in odd ones, so it goes back
// and forth) with both tools, putting it back in between, so that both make exactly the same
// move; which tool goes first alternates. Orvane's keys are typed through XTEST from this
// program's own connection: Super, Alt and the arrow down, Super and Alt up (as a person lets
// go), a moment's hold, all untimed; the clock starts right before the arrow's release is sent.
// xdotool's clock starts right before its process is spawned. Both stop when another client
// sees the window's outer frame where the move puts it, within a pixel (see
// ProbeClient::waitFor).

#include "bench_platform.h"
#include "benchmark_main.h"
#include "clients.h"
#include "core/orvane_state.h"
#include "core/window_helpers.h"
#include "core/window_moves.h"
#include "errors_only_log.h"
#include "measurement.h"
#include "probe_client.h"
#include "processes.h"
#include "program_data.h"
#include "temporary_folder.h"
#include "xtest_keyboard.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <xcb/xproto.h>

namespace orvane::bench {
namespace {

using namespace std::chrono_literals;

constexpr auto startLimit = 20s;
constexpr auto landingLimit = 10s;
// Between the untimed key presses and the timed release, so that Orvane has handled the press
// and the window manager the previous move: a person holds a shortcut at least this long.
constexpr auto hold = 30ms;
constexpr Targets targets{.atMostMilliseconds = 2, .timesFaster = 30};

using testing::commandKey;
using testing::leftArrow;
using testing::optionKey;
using testing::rightArrow;

const char* name(DisplayDirection direction) {
    return direction == DisplayDirection::next ? "next" : "previous";
}

constexpr testing::StoredKeys storedKeys[] = {
    {OrvaneShortcut::moveWindowToNextDisplay, rightArrow},
    {OrvaneShortcut::moveWindowToPreviousDisplay, leftArrow},
};

// The orvane program on the benchmark's store, its log in a file beside it.
class OrvaneProgram {
public:
    OrvaneProgram(Clients& clients, const std::filesystem::path& home) : log_(home / "orvane.log") {
        if (const auto problem = testing::storeShortcutKeys(home, storedKeys, startLimit))
            throw Failure(*problem);
        const auto started = clients.start(testing::programCommand(ORVANE_PROGRAM, home, log_));
        if (!started)
            throw Failure("cannot start " + std::string(ORVANE_PROGRAM));
        pid_ = *started;
    }

    // Waits until Orvane has registered every stored shortcut, as its log says.
    void waitUntilReady() const {
        constexpr std::string_view status = "Hotkey Register Status: ";
        const auto deadline = Clock::now() + startLimit;
        while (Clock::now() < deadline) {
            const std::string text = testing::readFile(log_);
            std::size_t registered = 0;
            for (auto at = text.find(status); at != std::string::npos;
                 at = text.find(status, at + 1)) {
                const auto end = text.find('\n', at);
                if (end == std::string::npos)
                    break; // still being written
                if (text.substr(at + status.size(), end - at - status.size()) != "0")
                    throw Failure("Orvane could not register a shortcut:\n" + text);
                ++registered;
            }
            if (registered == std::size(storedKeys))
                return;
            if (!testing::processRuns(pid_))
                throw Failure("Orvane stopped:\n" + text);
            std::this_thread::sleep_for(10ms);
        }
        throw Failure("Orvane did not register its shortcuts in time:\n" + testing::readFile(log_));
    }

    std::string log() const { return testing::readFile(log_); }

private:
    std::filesystem::path log_;
    pid_t pid_ = 0;
};

// Starts an xlogo on the main display, waits until the window manager shows it framed, and makes
// it the front window.
WindowID startFrontWindow(Clients& clients, x11::Desktop& desktop, ProbeClient& probe) {
    constexpr int height = 300;
    const auto pid = clients.start({"xlogo", "-geometry", "400x300+100+100"});
    if (!pid)
        throw Failure("cannot start xlogo");
    const auto windows = waitForWindows(desktop, *pid, 1, startLimit);
    if (!windows)
        throw Failure("the window manager did not list the xlogo window");
    const WindowID window = windows->front();
    const auto deadline = Clock::now() + startLimit;
    for (;;) {
        const auto frame = probe.read({window}).front();
        if (frame && frame->frame.height() > height)
            break;
        if (Clock::now() > deadline)
            throw Failure("the window manager did not frame the xlogo window");
        std::this_thread::sleep_for(10ms);
    }
    if (!probe.activate(window, startLimit))
        throw Failure("the window manager did not activate the xlogo window");
    return window;
}

// One move of the window: where it is, where it should land, and the client request that puts
// it there.
struct Move {
    DisplayDirection direction = DisplayDirection::next;
    WindowFrame before;
    ExpectedFrame after;
    x11::ClientRequest request;
};

// The same move as Orvane's: from the display that holds the window's centre to the one next to
// it, keeping its place and size relative to the display.
Move planMove(ProbeClient& probe, WindowID window, DisplayDirection direction) {
    const auto frame = probe.read({window}).front();
    if (!frame)
        throw Failure("the xlogo window went away");
    const auto source = getWindowDisplayID(window);
    const auto target = !source                               ? std::nullopt
                        : direction == DisplayDirection::next ? getNextDisplayID(*source)
                                                              : getPreviousDisplayID(*source);
    if (!target)
        throw Failure(std::string("the window has no ") + name(direction) + " display");
    auto& displays = platform::current().displays;
    const auto moved =
        mapFrameBetweenDisplays(frame->frame, displays.bounds(*source), displays.bounds(*target));
    if (!moved)
        throw Failure("a display has no size");
    return {
        direction,
        *frame,
        {window, *moved},
        x11::requestForFrame(*moved, frame->extents, frame->borderWidth, XCB_GRAVITY_NORTH_WEST)};
}

void waitForLanding(ProbeClient& probe, const ExpectedFrame& expected, const std::string& tool) {
    if (!probe.waitFor({expected}, landingLimit))
        throw Failure("the move of " + tool + " did not land");
}

class OrvaneHotKeys {
public:
    OrvaneHotKeys(testing::XTestKeyboard& keyboard, const OrvaneProgram& program)
        : keyboard_(keyboard), program_(program), command_(keyboard.key(commandKey)),
          option_(keyboard.key(optionKey)), next_(keyboard.key(rightArrow)),
          previous_(keyboard.key(leftArrow)) {}

    double time(ProbeClient& probe, const Move& move) {
        const xcb_keycode_t arrow = move.direction == DisplayDirection::next ? next_ : previous_;
        keyboard_.press(command_);
        keyboard_.press(option_);
        keyboard_.press(arrow);
        keyboard_.release(command_);
        keyboard_.release(option_);
        std::this_thread::sleep_for(hold);
        const auto start = Clock::now();
        keyboard_.sendRelease(arrow);
        if (!probe.waitFor({move.after}, landingLimit))
            throw Failure("the hot key's move did not land; Orvane's log:\n" + program_.log());
        return millisecondsSince(start);
    }

private:
    testing::XTestKeyboard& keyboard_;
    const OrvaneProgram& program_;
    xcb_keycode_t command_, option_, next_, previous_;
};

// One xdotool process that moves the window and then sizes it, as a shell binding would.
double timeXdotool(ProbeClient& probe, const Move& move) {
    const std::string window = std::to_string(move.after.window);
    const x11::ClientRequest& request = move.request;
    const auto start = Clock::now();
    const auto finished = testing::runProgram(
        {"xdotool", "windowmove", window, std::to_string(request.x), std::to_string(request.y),
         "windowsize", window, std::to_string(request.width), std::to_string(request.height)});
    if (finished.status != 0)
        throw Failure("xdotool failed");
    waitForLanding(probe, move.after, "xdotool");
    return millisecondsSince(start);
}

// Brings the window back so that the other tool makes the same move. Apart from the tools'
// times: written straight from this program, with no key or process before it, it shows how
// much of a move is the window manager's and the server's.
double moveBack(x11::Desktop& desktop, ProbeClient& probe, const Move& move) {
    const Rect& frame = move.before.frame;
    const auto start = Clock::now();
    desktop.writeFrame(move.after.window, frame.origin, frame.size);
    waitForLanding(probe, {move.after.window, frame}, "the way back");
    return millisecondsSince(start);
}

// Orvane's move made by its core in this program, on a connection of its own to the same
// desktop: no key to deliver, no event loop to wake. Apart from the tools' times, it shows how
// much of the program's time is the action and its landing, and (as `action`) the action itself.
struct CoreMoves {
    std::vector<double> landed;
    std::vector<double> action;
};

CoreMoves timeCoreMoves(ProbeClient& probe, WindowID window, int count) {
    // The stored shortcuts play no part here.
    const auto state = OrvaneState::create([](auto handOver) { handOver({}); });
    CoreMoves times;
    for (int i = 0; i < count; ++i) {
        const auto direction = i % 2 == 0 ? DisplayDirection::next : DisplayDirection::previous;
        const Move move = planMove(probe, window, direction);
        const auto start = Clock::now();
        state->withFrontmostWindow(direction);
        times.action.push_back(millisecondsSince(start));
        waitForLanding(probe, move.after, "Orvane's core");
        times.landed.push_back(millisecondsSince(start));
    }
    return times;
}

int run(int moves) {
    const char* display = displayToMeasureOn();
    ErrorsOnlyLog quiet;
    BenchPlatform bench(display);
    x11::Desktop& desktop = bench.desktop;
    ProbeClient probe(display);
    testing::XTestKeyboard keyboard(display);
    const std::string manager = requireMultiDisplayDesktop(desktop);

    TemporaryFolder home("orvane-latency");
    Clients clients;
    const OrvaneProgram program(clients, home.path());
    program.waitUntilReady();
    const WindowID window = startFrontWindow(clients, desktop, probe);
    OrvaneHotKeys hotKeys(keyboard, program);
    std::cout << moves << " moves of one xlogo each; " << desktop.activeDisplays().size()
              << " displays, " << manager << "; load average " << loadAverage() << "\n";
    std::cout << "Orvane: Super+Alt+arrow typed through XTEST, the modifiers let go first, the "
                 "clock started at the arrow's release\n";
    std::cout.flush();

    Samples orvane{"Orvane, hot key release", {}};
    Samples xdotool{"xdotool windowmove + windowsize", {}};
    std::vector<double> directWrites;
    for (int round = 0; round < moves; ++round) {
        const auto direction = round % 2 == 0 ? DisplayDirection::next : DisplayDirection::previous;
        const Move move = planMove(probe, window, direction);
        if (round % 2 == 0) {
            orvane.milliseconds.push_back(hotKeys.time(probe, move));
            directWrites.push_back(moveBack(desktop, probe, move));
            xdotool.milliseconds.push_back(timeXdotool(probe, move));
        } else {
            xdotool.milliseconds.push_back(timeXdotool(probe, move));
            directWrites.push_back(moveBack(desktop, probe, move));
            orvane.milliseconds.push_back(hotKeys.time(probe, move));
        }
    }
    printComparison(std::cout, "move", "moves", orvane, xdotool, targets);
    std::printf("the window manager's and server's share: the frame written straight from this "
                "program and seen by the second client, median %.3f ms, p90 %.3f ms\n",
                median(directWrites), percentile(directWrites, 0.9));
    const auto core = timeCoreMoves(probe, window, 50);
    std::printf("the same moves made by Orvane's core in this program, 50 times: median %.3f ms, "
                "p90 %.3f ms; the action itself median %.3f ms\n",
                median(core.landed), percentile(core.landed, 0.9), median(core.action));
    std::fflush(stdout);
    std::cout << "load average at the end " << loadAverage() << "\n";
    return 0;
}

} // namespace
} // namespace orvane::bench

int main(int argc, char** argv) {
    return orvane::bench::benchmarkMain(argc, argv, "bench_hot_key_latency",
                                        {.flag = "--moves", .fallback = 200, .most = 100000},
                                        orvane::bench::run);
}
