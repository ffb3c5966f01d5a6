// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11/applications.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string_view>

namespace orvane::x11 {
namespace fs = std::filesystem;
namespace {

// Each character goes through unsigned char, because std::tolower is undefined for negative char
// values.
std::string lowercase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool sameText(std::string_view a, std::string_view b) {
    // An empty first argument never matches, so an entry without StartupWMClass never matches an
    // empty class name.
    return !a.empty() && lowercase(a) == lowercase(b);
}

// "de_DE.UTF-8@euro" gives the keys to try, most specific first: Name[de_DE@euro],
// Name[de_DE], Name[de@euro], Name[de].
std::vector<std::string> localizedKeys(const std::string& locale) {
    std::string base = locale;
    std::string modifier;
    if (const auto at = base.find('@'); at != std::string::npos) {
        modifier = base.substr(at);
        base.erase(at);
    }
    if (const auto dot = base.find('.'); dot != std::string::npos)
        base.erase(dot);
    std::vector<std::string> keys;
    // Empty, "C" and "POSIX" locales have no translations, so only the plain Name key is used.
    if (base.empty() || base == "C" || base == "POSIX")
        return keys;
    const std::string language = base.substr(0, base.find('_'));
    for (const std::string& candidate : {base + modifier, base, language + modifier, language})
        if (std::find(keys.begin(), keys.end(), candidate) == keys.end())
            keys.push_back("Name[" + candidate + "]");
    return keys;
}

std::string firstWord(std::string_view command) {
    const auto start = command.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return {};
    command.remove_prefix(start);
    // A quoted first word runs to the next quote, so "\"/opt/My App/run\" %U" gives /opt/My
    // App/run; otherwise the word ends at a space or tab.
    if (command.front() == '"') {
        command.remove_prefix(1);
        return std::string(command.substr(0, command.find('"')));
    }
    return std::string(command.substr(0, command.find_first_of(" \t")));
}

std::string messageLocale() {
    // LC_ALL takes precedence over LC_MESSAGES, which takes precedence over LANG; a variable that
    // is set but empty is skipped.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value)
            return value;
    return {};
}

std::optional<std::string> readLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    // A missing or unreadable file gives nothing; an empty first line gives an empty string.
    if (!std::getline(in, line))
        return std::nullopt;
    return line;
}

std::optional<std::string> executableOf(Pid pid) {
    std::error_code error;
    // The error_code overload does not throw. A process that has gone, or one whose link cannot be
    // read, gives nothing.
    fs::path target = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    if (error)
        return std::nullopt;
    std::string text = target.string();
    constexpr std::string_view deleted = " (deleted)";
    // Linux appends " (deleted)" to the link when the executable was removed or replaced;
    // stripping it leaves the path name.
    if (text.ends_with(deleted))
        text.erase(text.size() - deleted.size());
    return text;
}

} // namespace

std::optional<DesktopEntry> readDesktopEntry(const fs::path& file, const std::string& locale) {
    std::ifstream in(file);
    if (!in)
        return std::nullopt;
    std::map<std::string, std::string> values;
    bool inMainGroup = false;
    for (std::string line; std::getline(in, line);) {
        // Every group header switches groups, and only keys inside [Desktop Entry] are kept.
        if (line.starts_with("[")) {
            inMainGroup = line.starts_with("[Desktop Entry]");
            continue;
        }
        const auto equals = line.find('=');
        if (!inMainGroup || line.starts_with("#") || equals == std::string::npos)
            continue;
        auto key = line.substr(0, equals);
        // Spaces and tabs before '=' are trimmed from the key, and those after it are skipped in
        // the value.
        key.erase(key.find_last_not_of(" \t") + 1);
        const auto valueStart = line.find_first_not_of(" \t", equals + 1);
        // try_emplace keeps the first occurrence when a key is repeated.
        values.try_emplace(key, valueStart == std::string::npos ? "" : line.substr(valueStart));
    }
    // operator[] inserts an empty value for an absent key, so a file without Type, or without
    // Name, is rejected.
    if (values["Type"] != "Application" || values["Hidden"] == "true" || values["Name"].empty())
        return std::nullopt;

    DesktopEntry entry;
    // The id is the file name without .desktop: editor.desktop gives editor.
    entry.id = file.stem().string();
    entry.path = file;
    entry.name = values["Name"];
    // The first localized name that is not empty wins; otherwise the plain Name stays.
    for (const std::string& key : localizedKeys(locale))
        if (const auto found = values.find(key); found != values.end() && !found->second.empty()) {
            entry.name = found->second;
            break;
        }
    entry.icon = values["Icon"];
    entry.startupWindowClass = values["StartupWMClass"];
    // Only the base name of the first Exec word is kept: "/usr/bin/editor --new %F" gives editor.
    entry.executable = fs::path(firstWord(values["Exec"])).filename().string();
    return entry;
}

DesktopEntries::DesktopEntries(const std::vector<fs::path>& folders, const std::string& locale) {
    std::set<std::string> seen;
    for (const fs::path& folder : folders) {
        std::error_code error;
        std::vector<fs::path> files;
        // With the error_code overload, a missing or unreadable folder yields no files and throws
        // no exception.
        for (const auto& item : fs::directory_iterator(folder, error))
            if (item.path().extension() == ".desktop")
                files.push_back(item.path());
        // Files are sorted so the order within a folder does not depend on the directory listing.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files)
            if (seen.insert(file.stem().string()).second)
                if (auto entry = readDesktopEntry(file, locale))
                    entries_.push_back(std::move(*entry));
    }
}

DesktopEntries DesktopEntries::fromEnvironment() {
    std::vector<fs::path> folders;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome && *dataHome)
        folders.push_back(fs::path(dataHome) / "applications");
    else if (home && *home)
        folders.push_back(fs::path(home) / ".local/share/applications");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    // With XDG_DATA_DIRS unset or empty, the XDG default folders are used.
    std::string_view dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    while (!dirs.empty()) {
        const auto colon = dirs.find(':');
        // Empty components are skipped: "/a::/b" gives two folders.
        if (const auto dir = dirs.substr(0, colon); !dir.empty())
            folders.push_back(fs::path(dir) / "applications");
        dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
    }
    return DesktopEntries(folders, messageLocale());
}

const DesktopEntry* DesktopEntries::find(const std::optional<WindowClass>& windowClass,
                                         const std::string& executableName) const {
    const auto first = [this](auto matches) -> const DesktopEntry* {
        const auto found = std::find_if(entries_.begin(), entries_.end(), matches);
        return found == entries_.end() ? nullptr : &*found;
    };
    // Matching goes in this order: StartupWMClass against the class name, then the id against the
    // class or instance name (both ignoring case), and last the executable name, which must match
    // exactly.
    if (windowClass) {
        if (auto* entry = first([&](const DesktopEntry& e) {
                return sameText(e.startupWindowClass, windowClass->className);
            }))
            return entry;
        if (auto* entry = first([&](const DesktopEntry& e) {
                return sameText(e.id, windowClass->className) ||
                       sameText(e.id, windowClass->instance);
            }))
            return entry;
    }
    return first([&](const DesktopEntry& e) {
        // An empty executable name never matches, so a process whose executable cannot be read
        // does not pick an entry without Exec.
        return !executableName.empty() && e.executable == executableName;
    });
}

std::optional<std::uint64_t> processStartTime(Pid pid) {
    if (pid <= 0)
        return std::nullopt;
    const auto stat = readLine("/proc/" + std::to_string(pid) + "/stat");
    // The command name in parentheses may hold spaces and parentheses: the fields that follow
    // are counted from the last closing one. The state comes first, the start time twentieth.
    const auto nameEnd = stat ? stat->rfind(')') : std::string::npos;
    if (nameEnd == std::string::npos)
        return std::nullopt;
    std::istringstream rest(stat->substr(nameEnd + 1));
    const std::vector<std::string> fields{std::istream_iterator<std::string>(rest), {}};
    // A zombie (Z) or dead (X) process gives nothing and so counts as ended. Index 19 is the start
    // time, in clock ticks since boot.
    if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X")
        return std::nullopt;
    std::uint64_t started = 0;
    const auto [end, error] =
        std::from_chars(fields[19].data(), fields[19].data() + fields[19].size(), started);
    // A field that is not a number gives nothing.
    if (error != std::errc())
        return std::nullopt;
    return started;
}

RunningApplication describeApplication(Pid pid, const std::optional<WindowClass>& windowClass,
                                       const DesktopEntries& entries) {
    RunningApplication app;
    app.pid = pid;
    app.executablePath = executableOf(pid);
    const std::string executableName =
        app.executablePath ? fs::path(*app.executablePath).filename().string() : std::string();
    // The generic icon is replaced only by an entry's icon that is not empty.
    app.icon = genericApplicationIcon;

    if (const DesktopEntry* entry = entries.find(windowClass, executableName)) {
        app.name = entry->name;
        app.desktopId = entry->id;
        app.desktopEntryPath = entry->path.string();
        if (!entry->icon.empty())
            app.icon = entry->icon;
        return app;
    }
    // Without a matching entry, the desktop entry path takes the executable path, which is empty
    // when that could not be read.
    app.desktopEntryPath = app.executablePath;
    if (windowClass && !windowClass->className.empty()) {
        app.name = windowClass->className;
        app.desktopId = windowClass->className;
        return app;
    }
    // As a last resort, the name is the kernel's command name from /proc. desktopId is set only
    // when the executable name is known.
    app.name = readLine("/proc/" + std::to_string(pid) + "/comm");
    if (!executableName.empty())
        app.desktopId = executableName;
    return app;
}

} // namespace orvane::x11
