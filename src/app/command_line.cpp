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
    "Orvane's Settings window to the front and ends.\n\n"
    "It also takes the options of every Qt application (-style, -platform, -display,\n"
    "-reverse, ...).";

// The options that Qt's application objects and its X11 platform plug-in take out of the
// command line for themselves, as Qt documents them; given with one dash or two. The command
// line is read before Qt's application object exists, since --help and --version answer
// without a display, so they are known here by name.
const char* const qtOptionsWithValue[] = {"platform",
                                          "platformpluginpath",
                                          "platformtheme",
                                          "plugin",
                                          "qwindowgeometry",
                                          "geometry",
                                          "qwindowicon",
                                          "icon",
                                          "qwindowtitle",
                                          "title",
                                          "session",
                                          "display",
                                          "name",
                                          "visual",
                                          "style",
                                          "stylesheet",
                                          "qmljsdebugger"};
const char* const qtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "testability"};

struct Parsed {
    bool understood = false;
    QString error;
    bool help = false;
    bool version = false;
    QString display;
};

// The usage line names the program as it was started, which Qt reads from the application
// object: one lives just for the text, since Orvane is not going to run.
std::string helpText(const QCommandLineParser& parser, int argc, char** argv) {
    std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application = std::make_unique<QCoreApplication>(argc, argv);
    return parser.helpText().toStdString();
}

// Qt's own help and version options would also offer --help-all, which lists the options of
// Qt's platform plug-ins for other platforms than X11: Orvane's help names Qt's options in
// its description instead.
Parsed parse(QCommandLineParser& parser, int argc, char** argv) {
    parser.setApplicationDescription(QString::fromUtf8(description));
    // "-style" is one option, as Qt reads it, not the letters s, t, y, l and e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({"h", "help"}, "Show this help and exit.");
    const QCommandLineOption showVersion({"v", "version"}, "Show Orvane's version and exit.");
    parser.addOption(help);
    parser.addOption(showVersion);
    for (const char* name : qtOptionsWithValue) {
        QCommandLineOption option(name, {}, "value");
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : qtFlags) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    Parsed parsed;
    parsed.understood = parser.parse(arguments) && parser.positionalArguments().isEmpty();
    if (!parsed.understood) {
        parsed.error = parser.errorText().isEmpty()
                           ? "Unexpected argument '" + parser.positionalArguments()[0] + "'."
                           : parser.errorText();
        return parsed;
    }
    parsed.help = parser.isSet(help);
    parsed.version = parser.isSet(showVersion);
    parsed.display = parser.value("display");
    return parsed;
}

} // namespace

std::optional<CommandLineAnswer> answerCommandLine(int argc, char** argv,
                                                   const std::string& version) {
    QCommandLineParser parser;
    const Parsed parsed = parse(parser, argc, argv);
    if (!parsed.understood)
        return CommandLineAnswer{
            usageErrorStatus,
            "orvane: " + parsed.error.toStdString() + "\n" + helpText(parser, argc, argv), true};
    if (parsed.help)
        return CommandLineAnswer{0, helpText(parser, argc, argv)};
    if (parsed.version)
        return CommandLineAnswer{0, "orvane " + version + "\n"};
    return std::nullopt;
}

std::optional<std::string> displayOption(int argc, char** argv) {
    QCommandLineParser parser;
    const Parsed parsed = parse(parser, argc, argv);
    if (parsed.display.isEmpty())
        return std::nullopt;
    return parsed.display.toLocal8Bit().toStdString();
}

} // namespace orvane::app
