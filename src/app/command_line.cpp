// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <memory>

namespace orvane::app {
namespace {

// Qt prints the description as it stands: its lines are broken for an 80-column terminal.
const char* const description =
    "Moves windows between the displays of an X11 desktop from the keyboard.\n"
    "Orvane runs in the tray; its shortcuts and its menu move the front window, the\n"
    "windows of the front application or those of the recently used applications\n"
    "to the next or the previous display.\n\n"
    "Started while Orvane already runs on the display, it brings the running\n"
    "Orvane's Settings window to the front and ends.";

// The usage line names the program as it was started, which Qt reads from the application
// object: one lives just for the text, since Orvane is not going to run.
std::string helpText(const QCommandLineParser& parser, int argc, char** argv) {
    std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application = std::make_unique<QCoreApplication>(argc, argv);
    return parser.helpText().toStdString();
}

} // namespace

std::optional<CommandLineAnswer> answerCommandLine(int argc, char** argv,
                                                   const std::string& version) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(description));
    // Qt's own help and version options would also offer --help-all, the options of Qt's
    // platform plug-ins, which Orvane does not take: it reads its display from $DISPLAY.
    const QCommandLineOption help({"h", "help"}, "Show this help and exit.");
    const QCommandLineOption showVersion({"v", "version"}, "Show Orvane's version and exit.");
    parser.addOption(help);
    parser.addOption(showVersion);

    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    const bool understood = parser.parse(arguments) && parser.positionalArguments().isEmpty();
    if (!understood) {
        const QString error = parser.errorText().isEmpty()
                                  ? "Unexpected argument '" + parser.positionalArguments()[0] + "'."
                                  : parser.errorText();
        return CommandLineAnswer{
            usageErrorStatus,
            "orvane: " + error.toStdString() + "\n" + helpText(parser, argc, argv), true};
    }
    if (parser.isSet(help))
        return CommandLineAnswer{0, helpText(parser, argc, argv)};
    if (parser.isSet(showVersion))
        return CommandLineAnswer{0, "orvane " + version + "\n"};
    return std::nullopt;
}

} // namespace orvane::app
