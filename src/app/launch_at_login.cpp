// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/launch_at_login.h"

#include <QSaveFile>
#include <QStandardPaths>
#include <QString>
#include <fstream>
#include <map>
#include <string_view>
#include <system_error>

namespace orvane::app {
namespace {

// Writes, reads back and removes the XDG autostart entry that starts this program at login.
// registerApp builds the text with entryText, where desktopEntryExec first quotes the path and
// then applies string-value escapes, and replaces the file through QSaveFile. isRegistered undoes
// those steps in reverse: desktopEntryKeys parses the Desktop Entry group, unescapedValue undoes
// the string escapes, execProgram unquotes the first Exec argument, and sameProgram compares the
// result with the program path. Every request needs folder_ to be known; without it, registering
// and unregistering fail with noFolder, and isRegistered returns false.
constexpr std::string_view entryName = "orvane.desktop";
constexpr std::string_view noFolder = "neither XDG_CONFIG_HOME nor HOME names a folder";

// Characters that make the Exec key's argument need quotes.
constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
// Characters that need a backslash inside the quotes.
constexpr std::string_view escapedInQuotes = "\"`$\\";

std::string quotedArgument(const std::string& argument) {
    if (argument.find_first_of(reserved) == std::string::npos)
        return argument;
    std::string quoted = "\"";
    for (const char c : argument) {
        if (escapedInQuotes.find(c) != std::string_view::npos)
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// The escapes of a string value; in the Exec key, applied after the quoting, '%' would start a
// field code too.
std::string stringValue(const std::string& text, bool fieldCodes) {
    std::string value;
    for (const char c : text) {
        switch (c) {
        // Runs after the quoting, so a backslash that quotedArgument added is doubled again:
        // "a\$b" is stored as "a\\$b", which unescapedValue turns back into "a\$b" for
        // execProgram.
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\r':
            value += "\\r";
            break;
        // Only the Exec key doubles '%'; TryExec passes false, so a path part 50% stays 50% there
        // but is written 50%% in Exec.
        case '%':
            value += fieldCodes ? "%%" : "%";
            break;
        default:
            value += c;
        }
    }
    return value;
}

// The string value of a key with its escapes undone; "%%" stays for the Exec key's own reading.
std::string unescapedValue(std::string_view value) {
    std::string text;
    for (std::size_t at = 0; at < value.size(); ++at) {
        if (value[at] != '\\' || at + 1 == value.size()) {
            text += value[at];
            continue;
        }
        switch (value[++at]) {
        case 's':
            text += ' ';
            break;
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case 'r':
            text += '\r';
            break;
        default:
            text += value[at];
        }
    }
    return text;
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // Some non-blank character exists here, so find_last_not_of cannot give npos; empty or
    // all-blank text gives an empty string.
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// The keys of the "Desktop Entry" group, unescaped; localised keys are left out.
std::map<std::string, std::string> desktopEntryKeys(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::map<std::string, std::string> keys;
    std::string line;
    bool inGroup = false;
    while (std::getline(in, line)) {
        // Any group header resets inGroup, so only keys between [Desktop Entry] and the next
        // header are read.
        if (line.starts_with('[')) {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inGroup || line.starts_with('#') || equals == std::string::npos)
            continue;
        const std::string key = trimmed(std::string_view(line).substr(0, equals));
        // Keys such as Name[de] are dropped, and emplace keeps the first of two identical keys.
        if (key.find('[') == std::string::npos)
            keys.emplace(key, unescapedValue(trimmed(std::string_view(line).substr(equals + 1))));
    }
    return keys;
}

// The program that an Exec key starts: its first argument, unquoted, with "%%" read as "%".
std::string execProgram(std::string_view exec) {
    std::string program;
    std::size_t at = exec.find_first_not_of(" \t");
    if (at == std::string_view::npos)
        return {};
    // Inside quotes a backslash takes the next character as it is; an unclosed quote takes the
    // rest of the string.
    if (exec[at] == '"') {
        for (++at; at < exec.size() && exec[at] != '"'; ++at) {
            if (exec[at] == '\\' && at + 1 < exec.size())
                ++at;
            program += exec[at];
        }
    } else {
        // Up to the first blank; with none, find_first_of gives npos and substr takes the rest of
        // the string.
        program = exec.substr(at, exec.find_first_of(" \t", at) - at);
    }
    // Each %% collapses to one %; the search goes on one past the kept %, so %%%% becomes %%.
    for (std::size_t percent = program.find("%%"); percent != std::string::npos;
         percent = program.find("%%", percent + 1))
        program.erase(percent, 1);
    return program;
}

bool sameProgram(const std::string& named, const std::filesystem::path& program) {
    if (named.empty())
        return false;
    std::filesystem::path path(named);
    // A bare name is looked up on $PATH, as the session would start it; a name found nowhere gives
    // an empty path and no match.
    if (named.find('/') == std::string::npos)
        path = QStandardPaths::findExecutable(QString::fromStdString(named)).toStdString();
    if (path.empty())
        return false;
    std::error_code error;
    // equivalent lets a symlink or another spelling of the same file match; when it fails, for
    // example on a missing file, only the exact comparison counts.
    return path == program || std::filesystem::equivalent(path, program, error);
}

} // namespace

std::optional<std::filesystem::path> autostartFolder(const char* xdgConfigHome, const char* home) {
    // XDG_CONFIG_HOME counts only when absolute; a relative or empty value falls back to HOME, and
    // an empty or unset HOME gives nothing.
    if (xdgConfigHome && std::filesystem::path(xdgConfigHome).is_absolute())
        return std::filesystem::path(xdgConfigHome) / "autostart";
    if (home && *home)
        return std::filesystem::path(home) / ".config" / "autostart";
    return std::nullopt;
}

std::string desktopEntryExec(const std::string& program) {
    return stringValue(quotedArgument(program), true);
}

LaunchAtLogin::LaunchAtLogin(std::optional<std::filesystem::path> folder,
                             std::filesystem::path program)
    : folder_(std::move(folder)), program_(std::move(program)) {}

std::optional<std::filesystem::path> LaunchAtLogin::entryPath() const {
    if (!folder_)
        return std::nullopt;
    return *folder_ / entryName;
}

bool LaunchAtLogin::isRegistered() const {
    const auto path = entryPath();
    std::error_code error;
    // A missing entry, a folder or any other non-regular file counts as not registered, and so
    // does an error from the check.
    if (!path || !std::filesystem::is_regular_file(*path, error))
        return false;
    const auto keys = desktopEntryKeys(*path);
    const auto value = [&keys](const std::string& key) {
        const auto found = keys.find(key);
        return found == keys.end() ? std::string() : found->second;
    };
    // Either key turns the entry off for the session, even when its Exec names this program.
    if (value("Hidden") == "true" || value("X-GNOME-Autostart-enabled") == "false")
        return false;
    return sameProgram(execProgram(value("Exec")), program_);
}

std::string LaunchAtLogin::entryText() const {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Orvane\n"
           "Comment=Move windows between displays from the keyboard\n"
           "Exec=" +
           desktopEntryExec(program_.string()) +
           "\n"
           // Once the program is removed (apt remove), the session skips the entry instead of
           // failing to start it at every login.
           "TryExec=" +
           stringValue(program_.string(), false) +
           "\n"
           "Icon=orvane\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::optional<std::string> LaunchAtLogin::registerApp() const {
    const auto path = entryPath();
    if (!path)
        return std::string(noFolder);
    std::error_code error;
    // An already existing folder gives no error here.
    std::filesystem::create_directories(*folder_, error);
    if (error)
        return folder_->string() + ": " + error.message();
    // Written beside the entry and renamed over it, so that a full disk leaves the old entry or
    // none, never a cut one.
    QSaveFile file(QString::fromStdString(path->string()));
    const std::string text = entryText();
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) < 0 ||
        !file.commit())
        return path->string() + ": " + file.errorString().toStdString();
    return std::nullopt;
}

std::optional<std::string> LaunchAtLogin::unregisterApp() const {
    const auto path = entryPath();
    if (!path)
        return std::string(noFolder);
    std::error_code error;
    // symlink_status looks at the entry itself, so a dangling symlink still exists and is removed
    // rather than left behind.
    const auto status = std::filesystem::symlink_status(*path, error);
    // A missing entry is success, so unregistering twice reports no failure.
    if (!std::filesystem::exists(status))
        return std::nullopt;
    // Refused rather than removed, because remove would also delete an empty folder.
    if (std::filesystem::is_directory(status))
        return path->string() + ": is a folder, not an autostart entry";
    std::filesystem::remove(*path, error);
    if (error)
        return path->string() + ": " + error.message();
    return std::nullopt;
}

} // namespace orvane::app
