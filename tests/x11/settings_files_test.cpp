// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the running program tells its user about its files, on the test desktop: a store damaged
// while it runs, a settings file it cannot write, and an autostart entry made or removed by
// someone else. Driven from the tray and the keyboard as a user drives it.

#include "temporary_store.h"
#include "tray_program.h"

#include <csignal>

namespace orvane::testing {
namespace {

constexpr std::uint16_t keyK = 40;

class SettingsFiles : public TrayProgram {
protected:
    std::filesystem::path settingsFile() const { return data / "Orvane" / "Orvane.conf"; }
    std::filesystem::path storeFile() const { return data / storeRelativePath; }
    std::string storeBytes() const {
        auto journal = storeFile();
        journal += "-wal";
        return fileBytes(storeFile()) + "|" + fileBytes(journal);
    }
    bool settingsHold(const std::string& line) {
        return eventually(
            [&] { return readFile(settingsFile()).find(line + "\n") != std::string::npos; });
    }
    // Control+Tab to the Shortcuts tab, Tab to its first recorder and Space to record there.
    bool recordInTheFirstRecorder() {
        keys({"ctrl+Tab", "Tab", "space"});
        return eventually(
            [&] { return log().find("Recording the shortcut of action 0") != std::string::npos; });
    }
    // Nothing while no window is active yet, or the active one has just gone.
    std::string activeWindowName() {
        return runProgram({"sh", "-c", "xdotool getactivewindow getwindowname 2>/dev/null"}).output;
    }
};

// Mend: a table page damaged while Orvane ran took the recorder's next save. The user is told in
// a box that names the file; closing it ends Orvane as a damaged store ends it at start, and the
// file and its journal stay byte for byte as they were.
TEST_F(SettingsFiles, AStoreDamagedWhileRunningIsToldAndLeftByteForByteAsItWas) {
    const pid_t orvane = startOrvane({"ORVANE_DEBUG=1"});
    // The window is built, and its shortcuts read, on first open: before the damage, so that the
    // recorder's save is what meets it.
    ASSERT_NE(openSettings(), 0u);
    damageTablePage(storeFile(), "AppShortcut", PageDamage::scribbledRows);
    const auto before = storeBytes();

    ASSERT_TRUE(recordInTheFirstRecorder()) << log();
    other->typeWith({controlKey, optionKey}, keyK);

    EXPECT_TRUE(eventually([&] { return activeWindowName() == "Orvane\n"; })) << "no message box\n"
                                                                              << log();
    const auto box = run({"xdotool", "getactivewindow"});
    if (const auto frame = frameOf(WindowID(std::stoul(box))))
        screenshot(*frame, "damaged-store.png");
    EXPECT_TRUE(processRuns(orvane)) << "Orvane ended before the user read the message";
    keys({"Return"});
    EXPECT_EQ(endClientWith(orvane, 0, 20s), "exit status 1") << log();
    EXPECT_NE(log().find("Could not create ModelContainer: " + storeFile().string() + ": "),
              std::string::npos)
        << log();
    EXPECT_EQ(storeBytes(), before);
}

// Mend: with the settings file out of reach, a moved slider wrote nothing and said nothing.
TEST_F(SettingsFiles, ASettingsFileThatCannotBeWrittenIsReported) {
    // A folder where the settings file should be: it can be neither read nor written, also by
    // root.
    std::filesystem::create_directories(settingsFile() / "in the way");
    startOrvane();
    const auto refusedBefore = linesOfLog("Could not save the setting recentAppNumber to " +
                                          settingsFile().string() + ": ");
    ASSERT_NE(openSettings(), 0u);
    keys({"Tab", "Tab", "Right"}); // past "Launch at Login" to the slider
    EXPECT_TRUE(eventually([&] {
        return linesOfLog("Could not save the setting recentAppNumber to " +
                          settingsFile().string() + ": ") > refusedBefore;
    })) << log();
    const auto window = run({"xdotool", "getactivewindow"});
    if (const auto frame = frameOf(WindowID(std::stoul(window))))
        screenshot(*frame, "settings-not-saved.png");
}

// Mend: with "launchATLogin" stored true and no autostart entry the toggle was on.
TEST_F(SettingsFiles, LaunchAtLoginFollowsTheAutostartEntry) {
    std::filesystem::create_directories(settingsFile().parent_path());
    std::ofstream(settingsFile()) << "[General]\nlaunchATLogin=true\nrecentAppNumber=7\n";
    startOrvane();
    ASSERT_NE(openSettings(), 0u);
    EXPECT_TRUE(settingsHold("launchATLogin=false")) << readFile(settingsFile());

    // An entry for this program, made by hand while the window is closed, shows when it opens.
    run({"wmctrl", "-c", "Orvane Settings"});
    const auto entry = data / "autostart" / "orvane.desktop";
    std::filesystem::create_directories(entry.parent_path());
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nExec=" << ORVANE_PROGRAM << "\n";
    ASSERT_NE(openSettings(), 0u);
    EXPECT_TRUE(settingsHold("launchATLogin=true")) << readFile(settingsFile());

    // Space on the toggle turns it off: the entry goes.
    keys({"Tab", "space"});
    EXPECT_TRUE(eventually([&] { return !std::filesystem::exists(entry); })) << log();
    EXPECT_TRUE(settingsHold("launchATLogin=false")) << readFile(settingsFile());
}

} // namespace
} // namespace orvane::testing
