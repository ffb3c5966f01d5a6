#include "app/launch_at_login.h"

#include <QSaveFile>
#include <QString>
#include <string_view>
#include <system_error>

namespace orvane::app {
namespace {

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

// The escapes of a string value, applied to the whole key after the quoting; '%' would start a
// field code.
std::string stringValue(const std::string& text) {
    std::string value;
    for (const char c : text) {
        switch (c) {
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
        case '%':
            value += "%%";
            break;
        default:
            value += c;
        }
    }
    return value;
}

} // namespace

std::optional<std::filesystem::path> autostartFolder(const char* xdgConfigHome, const char* home) {
    if (xdgConfigHome && std::filesystem::path(xdgConfigHome).is_absolute())
        return std::filesystem::path(xdgConfigHome) / "autostart";
    if (home && *home)
        return std::filesystem::path(home) / ".config" / "autostart";
    return std::nullopt;
}

std::string desktopEntryExec(const std::string& program) {
    return stringValue(quotedArgument(program));
}

LaunchAtLogin::LaunchAtLogin(std::optional<std::filesystem::path> folder,
                             std::filesystem::path program)
    : folder_(std::move(folder)), program_(std::move(program)) {}

std::optional<std::filesystem::path> LaunchAtLogin::entryPath() const {
    if (!folder_)
        return std::nullopt;
    return *folder_ / entryName;
}

std::string LaunchAtLogin::entryText() const {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Orvane\n"
           "Comment=Move windows between displays from the keyboard\n"
           "Exec=" +
           desktopEntryExec(program_.string()) +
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
    const auto status = std::filesystem::symlink_status(*path, error);
    if (!std::filesystem::exists(status))
        return std::nullopt;
    if (std::filesystem::is_directory(status))
        return path->string() + ": is a folder, not an autostart entry";
    std::filesystem::remove(*path, error);
    if (error)
        return path->string() + ": " + error.message();
    return std::nullopt;
}

} // namespace orvane::app
