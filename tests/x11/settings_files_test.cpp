// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the running program tells its user about its files, on the test desktop: a store that
// cannot be opened, damaged, removed or on a full disk, a settings file it cannot write, and an
// autostart entry made, removed or refused. Driven from the tray and the keyboard as a user
// drives it, and read as a screen reader reads it.

#include "accessibility_tree.h"
#include "temporary_store.h"
#include "tray_program.h"

#include <SQLiteCpp/Statement.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane::testing {
namespace {

constexpr std::uint16_t keyK = 40;
constexpr const char* firstRow = "Front Window: Move to Next Display";
constexpr const char* rowNames[] = {
    firstRow,
    "Front Window: Move to Previous Display",
    "Front App: Move to Next Display",
    "Front App: Move to Previous Display",
    "Recent Apps: Move to Next Display",
    "Recent Apps: Move to Previous Display",
};

class SettingsFiles : public TrayProgram {
protected:
    // Started with the session bus, so that the window can be read as a screen reader reads it.
    pid_t startReadableOrvane() {
        EXPECT_TRUE(bus.running()) << bus.problem();
        auto environment = bus.environment();
        environment.push_back("ORVANE_DEBUG=1");
        return startOrvane(environment);
    }
    // What a screen reader hears of the recorder of the row, once it says what the condition
    // looks for; the last thing it said otherwise.
    std::string recorderSays(const std::string& row,
                             const std::function<bool(const std::string&)>& condition) {
        std::string said;
        eventually([&] {
            AccessibilityTree tree(bus);
            const auto found = tree.named("Orvane", row);
            said = found.empty() ? "(no recorder in the tree)" : tree.description(found.front());
            return condition(said);
        });
        return said;
    }
    // Runs the program on the data folder with the environment, as env takes it, before the
    // folder's; its log goes to the test's log file.
    pid_t startOrvaneOn(const std::filesystem::path& dataHome,
                        const std::vector<std::string>& environment = {}) {
        std::filesystem::remove(data / "orvane.log");
        std::vector<std::string> command{"env"};
        command.insert(command.end(), environment.begin(), environment.end());
        const auto program = programCommand(ORVANE_PROGRAM, dataHome, data / "orvane.log");
        command.insert(command.end(), program.begin(), program.end());
        return startClient(command);
    }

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
    // The store's message box is the active window; a picture of it is saved under the name.
    bool messageBoxShows(const std::string& picture) {
        if (!eventually([&] { return activeWindowName() == "Orvane\n"; }))
            return false;
        const auto box = run({"xdotool", "getactivewindow"});
        if (const auto frame = frameOf(WindowID(std::stoul(box))); frame && !picture.empty())
            screenshot(*frame, picture);
        return true;
    }

    SessionBus bus;
};

// Whether the child has ended, leaving it to be reaped with its status.
bool hasEnded(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// The bytes of every file under the path, and the names of every folder, with the path itself:
// what the user left there.
std::string everything(const std::filesystem::path& path) {
    std::string all;
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error))
        return "file " + path.string() + ": " + fileBytes(path);
    if (!std::filesystem::is_directory(path, error))
        return "nothing at " + path.string();
    all = "folder " + path.string() + "\n";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error))
        all += entry.path().string() +
               (entry.is_regular_file() ? ": " + fileBytes(entry.path()) : "/") + "\n";
    return all;
}

// Mend: a store that could not be opened at start ended Orvane with a line on standard error
// only, and a user who started it from the applications menu saw nothing happen. Each shows a
// box that names the file and the reason; closing it ends Orvane with status 1, and whatever is
// at the store's place is left byte for byte.
TEST_F(SettingsFiles, AStoreThatCannotBeOpenedAtStartIsToldAndLeftAsItWas) {
    const auto home = data / "home";
    const auto folder = home / "Orvane";
    const auto file = folder / "db.sqlite";
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& byte : noise)
        byte = char(random());
    // Root reads and writes every folder; the program drops that power for the unreadable one.
    const std::vector<std::string> likeAUser = {"setpriv",
                                                "--inh-caps=-dac_override,-dac_read_search",
                                                "--bounding-set=-dac_override,-dac_read_search"};
    const struct {
        const char* name;
        std::function<void()> prepare;
        // Before the program, as env takes it.
        std::vector<std::string> environment;
        bool noHome;
        std::string reason;
        std::string picture;
    } cases[] = {
        {"random bytes",
         [&] { writeFile(file, noise); },
         {},
         false,
         "file is not a database",
         "store-cannot-be-opened.png"},
        {"a folder",
         [&] { std::filesystem::create_directories(file / "inside"); },
         {},
         false,
         file.string() + ": "},
        {"its folder a file",
         [&] { writeFile(folder, "a regular file\n"); },
         {},
         false,
         "cannot create the folder"},
        {"an unreadable folder",
         [&] {
             ASSERT_EQ(storeShortcutKeys(home, storedKeys, 10s), std::nullopt);
             std::filesystem::permissions(folder, std::filesystem::perms::none);
         },
         likeAUser, false, file.string() + ": "},
        {"no usable HOME",
         [] {},
         {"-u", "HOME"},
         true,
         "no application-support folder",
         "store-folder-unknown.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        c.prepare();
        const auto before = everything(folder);
        // A relative $XDG_DATA_HOME counts as none.
        const pid_t orvane =
            startOrvaneOn(c.noHome ? std::filesystem::path("relative") : home, c.environment);
        EXPECT_TRUE(messageBoxShows(c.picture)) << "no message box\n" << log();
        EXPECT_TRUE(processRuns(orvane)) << "Orvane ended before the user read the message";
        // A person presses Return again when the box came up a moment before it had the keyboard,
        // as it can on a busy machine.
        for (int press = 0; press < 4 && !hasEnded(orvane); ++press) {
            keys({"Return"});
            const auto deadline = std::chrono::steady_clock::now() + 5s;
            while (!hasEnded(orvane) && std::chrono::steady_clock::now() < deadline)
                usleep(10000);
        }
        EXPECT_EQ(endClientWith(orvane, 0, 20s), "exit status 1") << log();
        EXPECT_NE(log().find("Could not create ModelContainer: "), std::string::npos) << log();
        EXPECT_NE(log().find(c.reason), std::string::npos) << log();
        EXPECT_EQ(everything(folder), before);
    }
}

// Mend: a recording made after the store's folder was removed was shown as saved, written into
// the removed file, and lost. It is refused and said, and nothing is made at the store's place.
TEST_F(SettingsFiles, ARecordingAfterTheStoresFolderWasRemovedIsRefusedAndSaid) {
    startReadableOrvane();
    ASSERT_NE(openSettings(), 0u);
    std::filesystem::remove_all(storeFile().parent_path());

    ASSERT_TRUE(recordInTheFirstRecorder()) << log();
    other->typeWith({controlKey, optionKey}, keyK);
    const std::string refused = "Not saved: the store file was removed or replaced; start Orvane "
                                "again to save shortcuts";
    const std::string said = recorderSays(
        firstRow, [&](const std::string& text) { return text.ends_with(", " + refused); });
    EXPECT_TRUE(said.ends_with(", " + refused)) << said << "\n" << log();
    EXPECT_EQ(said.find("Ctrl+Alt+K"), std::string::npos) << "shown as saved: " << said;
    EXPECT_FALSE(std::filesystem::exists(storeFile())) << "written to a file nobody reads";
    const auto window = run({"xdotool", "getactivewindow"});
    if (const auto frame = frameOf(WindowID(std::stoul(window))))
        screenshot(*frame, "store-removed.png");
}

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

// A small filesystem of its own, filled up but for the room given; unmounted at the end.
class SmallDisk {
public:
    explicit SmallDisk(const std::filesystem::path& at) : at_(at) {
        std::filesystem::create_directories(at_);
        if (::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=1m") != 0)
            problem_ = std::string("cannot mount a small filesystem: ") + std::strerror(errno);
    }
    ~SmallDisk() {
        if (problem_.empty())
            ::umount2(at_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    const std::string& problem() const { return problem_; }
    void fillLeaving(std::uintmax_t bytes) {
        const auto space = std::filesystem::space(at_);
        std::ofstream(filler(), std::ios::binary)
            << std::string(space.available > bytes ? space.available - bytes : 0, '\0');
    }
    void makeRoom() { std::filesystem::remove(filler()); }

private:
    std::filesystem::path filler() const { return at_ / "filler"; }

    std::filesystem::path at_;
    std::string problem_;
};

std::vector<std::int64_t> storedActions(const std::filesystem::path& file) {
    SQLite::Database store(file, SQLite::OPEN_READONLY);
    SQLite::Statement query(store, "SELECT shortcutName FROM AppShortcut ORDER BY shortcutName");
    std::vector<std::int64_t> actions;
    while (query.executeStep())
        actions.push_back(query.getColumn(0).getInt64());
    return actions;
}

// Mend: on a first start on a full disk the rows that could not be made had no recorder and no
// word of why. Every action has its recorder, a row not made says why it is not saved, and a
// recording once there is room again makes it.
TEST_F(SettingsFiles, AFirstStartOnAFullDiskShowsEveryRecorderAndALaterSaveMakesTheRow) {
    SmallDisk disk(data / "disk");
    if (!disk.problem().empty())
        GTEST_SKIP() << disk.problem();
    const auto file = data / "disk" / storeRelativePath;
    // The tables, as an earlier start left them before the disk filled up; then room for a few
    // rows, not for all.
    openStore(file).reset();
    disk.fillLeaving(48 * 1024);
    auto environment = bus.environment();
    environment.push_back("ORVANE_DEBUG=1");
    startOrvaneOn(data / "disk", environment);
    ASSERT_TRUE(eventually([&] { return linesOfLog("Failed to save app shortcut") > 0; })) << log();
    const auto made = storedActions(file);
    std::vector<std::size_t> notMade;
    for (std::size_t row = 0; row < std::size(rowNames); ++row)
        if (std::ranges::find(made, std::int64_t(row)) == made.end())
            notMade.push_back(row);
    ASSERT_FALSE(notMade.empty()) << "every row was made: the disk had room";

    ASSERT_NE(openSettings(), 0u);
    keys({"ctrl+Tab"});
    for (std::size_t row = 0; row < std::size(rowNames); ++row) {
        const bool missing = std::ranges::find(notMade, row) != notMade.end();
        const std::string expected =
            missing ? "No shortcut, Not saved: database or disk is full" : "No shortcut";
        EXPECT_EQ(
            recorderSays(rowNames[row], [&](const std::string& said) { return said == expected; }),
            expected)
            << rowNames[row];
    }
    const auto window = run({"xdotool", "getactivewindow"});
    if (const auto frame = frameOf(WindowID(std::stoul(window))))
        screenshot(*frame, "shortcuts-full-disk.png");

    // Room again: a recording in the last row not made makes it.
    disk.makeRoom();
    const std::size_t last = notMade.back();
    std::vector<std::string> toIt(last + 1, "Tab");
    toIt.push_back("space");
    keys(toIt);
    ASSERT_TRUE(eventually([&] {
        return log().find("Recording the shortcut of action " + std::to_string(last)) !=
               std::string::npos;
    })) << log();
    other->typeWith({controlKey, optionKey}, keyK);
    EXPECT_EQ(
        recorderSays(rowNames[last], [](const std::string& said) { return said == "Ctrl+Alt+K"; }),
        "Ctrl+Alt+K");
    SQLite::Database store(file, SQLite::OPEN_READONLY);
    SQLite::Statement row(store, "SELECT useControl, useOption, keyCode FROM AppShortcut "
                                 "WHERE shortcutName = ?");
    row.bind(1, std::int64_t(last));
    ASSERT_TRUE(row.executeStep()) << "the row was not made";
    EXPECT_EQ(row.getColumn(0).getInt(), 1);
    EXPECT_EQ(row.getColumn(1).getInt(), 1);
    EXPECT_EQ(row.getColumn(2).getInt(), keyK);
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

// Mend: a Launch at Login that could not be written went off again with its reason only in the
// log. The reason shows under the toggle, and a screen reader hears it on the toggle.
TEST_F(SettingsFiles, LaunchAtLoginThatCannotBeWrittenSaysWhyOnTheScreen) {
    // A file where the autostart folder should be.
    writeFile(data / "autostart", "in the way\n");
    startReadableOrvane();
    ASSERT_NE(openSettings(), 0u);
    keys({"Tab", "space"});
    const std::string refused =
        "Launch at Login could not be turned on: " + (data / "autostart").string() + ": ";
    std::string said;
    EXPECT_TRUE(eventually([&] {
        AccessibilityTree tree(bus);
        const auto app = tree.application("Orvane");
        if (!app)
            return false;
        const auto shown = tree.findAll(*app, [&](const AccessibleObject& object) {
            return tree.name(object).starts_with(refused) &&
                   tree.hasState(object, AccessibleState::showing);
        });
        const auto toggle = tree.named("Orvane", "Launch at Login");
        said = toggle.empty() ? "" : tree.description(toggle.front());
        return !shown.empty() && said.starts_with(refused);
    })) << said
        << "\n"
        << log();
    EXPECT_EQ(fileBytes(data / "autostart"), "in the way\n");
    const auto window = run({"xdotool", "getactivewindow"});
    if (const auto frame = frameOf(WindowID(std::stoul(window))))
        screenshot(*frame, "launch-at-login-refused.png");
}

} // namespace
} // namespace orvane::testing
