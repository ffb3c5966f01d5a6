// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Running-application records from processes, window classes and installed desktop entries.

#include "x11/applications.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane::x11 {
namespace {
namespace fs = std::filesystem;

class Applications : public ::testing::Test {
protected:
    // Each test gets its own user and system folders under a directory named by pid and test name,
    // so concurrent runs do not collide; the destructor removes them.
    Applications() {
        root = fs::temp_directory_path() /
               ("orvane-applications-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "user");
        fs::create_directories(root / "system");
    }
    ~Applications() override { fs::remove_all(root); }

    // The desktop id is the file name without .desktop.
    fs::path entry(const std::string& folder, const std::string& id, const std::string& text) {
        const fs::path file = root / folder / (id + ".desktop");
        std::ofstream(file) << text;
        return file;
    }

    // The user folder is listed before the system folder, and the message locale is "C".
    DesktopEntries entries() { return DesktopEntries({root / "user", root / "system"}, "C"); }

    fs::path root;
};

TEST_F(Applications, AnEntryGivesItsNameInTheMessageLocaleItsIconClassAndExecutable) {
    // The Desktop Action group has its own Name and Exec, and neither may replace the main group's
    // values.
    const fs::path file = entry("system", "org.example.Editor", R"([Desktop Entry]
Type=Application
Name=Editor
Name[de]=Bearbeiter
Name[de_CH]=Bearbeiterli
Icon=accessories-text-editor
Exec="/opt/example editor/bin/editor" --new-window %F
StartupWMClass=ExampleEditor

[Desktop Action new]
Name=Not the name
Exec=other
)");
    const auto plain = readDesktopEntry(file, "C");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->id, "org.example.Editor");
    EXPECT_EQ(plain->path, file);
    EXPECT_EQ(plain->name, "Editor");
    EXPECT_EQ(plain->icon, "accessories-text-editor");
    EXPECT_EQ(plain->startupWindowClass, "ExampleEditor");
    // The executable is the file name of the first Exec word, with quotes removed. The quoted
    // "/opt/example editor/bin/editor" gives "editor", and the arguments are dropped.
    EXPECT_EQ(plain->executable, "editor");

    // de_DE.UTF-8 has no Name[de_DE], so it falls back to Name[de]. de_CH matches its own key, and
    // fr has no key, so it gets the plain Name.
    EXPECT_EQ(readDesktopEntry(file, "de_DE.UTF-8")->name, "Bearbeiter");
    EXPECT_EQ(readDesktopEntry(file, "de_CH.UTF-8")->name, "Bearbeiterli");
    EXPECT_EQ(readDesktopEntry(file, "fr_FR.UTF-8")->name, "Editor");
}

TEST_F(Applications, EntriesThatAreNotShownApplicationsAreSkipped) {
    // A link, a hidden entry, an entry without a name, and keys outside [Desktop Entry] all give
    // no entry.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a link", "[Desktop Entry]\nType=Link\nName=Site\nURL=x\n"},
        {"a hidden entry", "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n"},
        {"no name", "[Desktop Entry]\nType=Application\nExec=x\n"},
        {"keys outside the main group", "[Other]\nType=Application\nName=X\n"},
    };
    for (const auto& [description, text] : cases)
        EXPECT_FALSE(readDesktopEntry(entry("system", "case", text), "C")) << description;
    // A file that does not exist also gives no entry, and nothing is thrown.
    EXPECT_FALSE(readDesktopEntry(root / "missing.desktop", "C"));
}

TEST_F(Applications, AnApplicationIsMatchedByWindowClassThenIdThenExecutable) {
    entry("system", "by-class",
          "[Desktop Entry]\nType=Application\nName=By class\n"
          "StartupWMClass=Tool\nExec=other\n");
    entry("system", "tool", "[Desktop Entry]\nType=Application\nName=By id\nExec=tool\n");
    entry("system", "runner",
          "[Desktop Entry]\nType=Application\nName=By executable\n"
          "Exec=/usr/bin/run-it --flag\n");
    const DesktopEntries installed = entries();
    // The StartupWMClass Tool matches a window class whose strings are spelled "tool" and "TOOL",
    // so the class match wins over the entry with id "tool".
    EXPECT_EQ(installed.find(WindowClass{"tool", "TOOL"}, "x")->name, "By class");
    // With no class match, the first class string "tool" matches the id of tool.desktop.
    EXPECT_EQ(installed.find(WindowClass{"tool", "Other"}, "x")->name, "By id");
    // With neither class nor id matching, the executable name "run-it" matches the file name of
    // the first Exec word. It also matches when there is no window class at all.
    EXPECT_EQ(installed.find(WindowClass{"a", "b"}, "run-it")->name, "By executable");
    EXPECT_EQ(installed.find(std::nullopt, "run-it")->name, "By executable");
    EXPECT_EQ(installed.find(WindowClass{"a", "b"}, "unknown"), nullptr);
    // No class and an empty executable name match nothing.
    EXPECT_EQ(installed.find(std::nullopt, ""), nullptr);
}

TEST_F(Applications, TheUsersEntryHidesTheSystemsEntryOfTheSameId) {
    // Both folders hold an entry with the id "tool". The user's folder comes first, so its entry
    // wins.
    entry("user", "tool", "[Desktop Entry]\nType=Application\nName=Mine\n");
    entry("system", "tool", "[Desktop Entry]\nType=Application\nName=System\n");
    EXPECT_EQ(entries().find(WindowClass{"tool", "Tool"}, "")->name, "Mine");
}

TEST_F(Applications, AProcessIsDescribedFromItsEntryElseItsWindowClassElseItsName) {
    // /proc/self/exe resolves to this test binary's path.
    const std::string executable = fs::read_symlink("/proc/self/exe").string();
    const std::string executableName = fs::path(executable).filename().string();
    const Pid self = getpid();

    // With no class and no matching entry, the entry path and id fall back to the executable's
    // path and file name. The name falls back to the kernel's process name.
    const RunningApplication bare = describeApplication(self, std::nullopt, entries());
    EXPECT_EQ(bare.pid, self);
    EXPECT_EQ(bare.executablePath, executable);
    EXPECT_EQ(bare.desktopEntryPath, executable);
    EXPECT_EQ(bare.desktopId, executableName);
    // The kernel keeps the first 15 bytes of a process name.
    EXPECT_EQ(bare.name, executableName.substr(0, 15));
    EXPECT_EQ(bare.icon, genericApplicationIcon);

    // A window class's second string becomes both the name and the id when no entry matches.
    const RunningApplication classed =
        describeApplication(self, WindowClass{"tests", "Tests"}, entries());
    EXPECT_EQ(classed.name, "Tests");
    EXPECT_EQ(classed.desktopId, "Tests");

    // An entry whose Exec is this binary is then found by executable, and it wins over both
    // fallbacks.
    const fs::path file = entry("system", "org.example.Tests",
                                "[Desktop Entry]\nType=Application\nName=Test Runner\n"
                                "Icon=test-icon\nExec=" +
                                    executable + "\n");
    const RunningApplication installed = describeApplication(self, std::nullopt, entries());
    EXPECT_EQ(installed.name, "Test Runner");
    EXPECT_EQ(installed.desktopId, "org.example.Tests");
    EXPECT_EQ(installed.desktopEntryPath, file.string());
    EXPECT_EQ(installed.executablePath, executable);
    EXPECT_EQ(installed.icon, "test-icon");
}

TEST_F(Applications, AProcessThatIsGoneHasOnlyItsPidAndTheGenericIcon) {
    // A pid this large has no process, so only the pid and the generic icon are set.
    const RunningApplication gone = describeApplication(999999999, std::nullopt, entries());
    EXPECT_EQ(gone.pid, 999999999);
    EXPECT_EQ(gone.executablePath, std::nullopt);
    EXPECT_EQ(gone.name, std::nullopt);
    EXPECT_EQ(gone.icon, genericApplicationIcon);
}

TEST(ProcessStartTime, ALiveProcessKeepsItsStartAndAZombieOrReapedOneHasNone) {
    // Reading the start time twice must give the same value.
    const auto self = processStartTime(getpid());
    ASSERT_TRUE(self);
    EXPECT_EQ(processStartTime(getpid()), self);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit ends the child at once without running the test framework's exit handlers.
    if (child == 0)
        _exit(0);
    // Waits for the end without reaping: the child stays a zombie.
    siginfo_t info{};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
    // A zombie has no start time, and once it is reaped it still has none.
    EXPECT_EQ(processStartTime(child), std::nullopt);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(processStartTime(child), std::nullopt);
}

} // namespace
} // namespace orvane::x11
