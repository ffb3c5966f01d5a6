// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The orvane program: Qt's event loop is the main loop, the X11 desktop's connection is watched
// by it, and the state object and the store start as the application's start-up describes. The
// objects below are owned here and go in the reverse order of their making.

#include "app/application_icons.h"
#include "app/command_line.h"
#include "app/damaged_store.h"
#include "app/orderly_exit.h"
#include "app/own_windows.h"
#include "app/qt_services.h"
#include "app/session_type.h"
#include "app/settings_window.h"
#include "app/shortcuts_tab.h"
#include "app/startup.h"
#include "app/translations.h"
#include "app/tray.h"
#include "app/updates/update_controls.h"
#include "app/web_pages.h"
#include "core/orvane_state.h"
#include "store/model_actor_database.h"
#include "store/store_location.h"
#include "x11/desktop.h"
#include "x11/display_configuration.h"
#include "x11/hot_keys.h"
#include "x11/instance_lock.h"
#include "x11/system_tray.h"
#include "x11/x11_input_sources.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPixmapCache>
#include <QSocketNotifier>
#include <QThreadPool>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace orvane {
namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "orvane: %s\n", message.c_str());
    return 1;
}

std::string displayName() {
    const char* display = std::getenv("DISPLAY");
    return display ? display : "";
}

// Events read while a call waited for its replies never show on the socket, so the queue is
// also drained before the loop goes to sleep.
void watchConnection(x11::Desktop& desktop, QObject& context) {
    auto* notifier = new QSocketNotifier(desktop.fileDescriptor(), QSocketNotifier::Read, &context);
    const auto drain = [&desktop] {
        desktop.processPendingEvents();
        if (desktop.connected())
            return;
        std::fputs("orvane: the X server went away\n", stderr);
        QCoreApplication::exit(1);
    };
    QObject::connect(notifier, &QSocketNotifier::activated, &context, drain);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &context, drain);
}

// A second start from the applications menu shows the running Orvane's window, as tray programs
// answer one.
int handOverToRunningInstance(const x11::InstanceLock& instance) {
    if (!instance.askOwnerToShowSettings())
        return fail("Orvane is already running on display \"" + displayName() +
                    "\" but did not take the request to show its Settings window");
    std::printf("orvane: Orvane is already running on display \"%s\"; its Settings window comes "
                "to the front\n",
                displayName().c_str());
    return 0;
}

int run(int argc, char** argv) {
    if (const auto answer = app::answerCommandLine(argc, argv, ORVANE_VERSION)) {
        std::fputs(answer->text.c_str(), answer->toStandardError ? stderr : stdout);
        return answer->exitStatus;
    }
    // Qt connects to the display that -display names: Orvane's own connection, its messages and
    // the programs it starts go there too.
    if (const auto display = app::displayOption(argc, argv))
        setenv("DISPLAY", display->c_str(), 1);
    // libxcb writes with writev: a server that dies mid-write must not kill the process.
    std::signal(SIGPIPE, SIG_IGN);
    app::ExitSignals exitSignals;
    app::reportWaylandSession([](const char* name) { return std::getenv(name); });

    std::unique_ptr<x11::Desktop> desktop;
    try {
        desktop = std::make_unique<x11::Desktop>();
    } catch (const x11::ConnectionError& error) {
        return fail(error.what());
    }
    const x11::InstanceLock instance(desktop->xcbConnection(), desktop->rootWindow());
    if (!instance.acquired())
        return handOverToRunningInstance(instance);
    if (!desktop->windowManagerName())
        std::fputs("orvane: warning: no EWMH window manager is running; windows can be neither "
                   "listed nor moved until one starts\n",
                   stderr);
    auto hotKeys = x11::HotKeys::create(desktop->xcbConnection(), desktop->rootWindow());
    if (!hotKeys)
        return fail("the X server has no usable keyboard extension (XKB); hot keys cannot work");
    auto inputSources = x11::X11InputSources::create(desktop->xcbConnection());
    const auto sharedEvents = desktop->addEventHandler([&](const xcb_generic_event_t& event) {
        hotKeys->handleEvent(event);
        if (inputSources)
            inputSources->handleEvent(&event);
    });

    QApplication application(argc, argv);
    app::installTranslations(ORVANE_TRANSLATIONS_DIR);
    QApplication::setApplicationName("Orvane");
    // Qt gives Orvane's windows this class; its own record is named after it from the start.
    desktop->setOwnWindowClass({"orvane", QApplication::applicationName().toStdString()});
    QApplication::setApplicationVersion(ORVANE_VERSION);
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's pixmap cache trims itself on a 30 s timer, one pixmap a turn, for as long as it
    // holds any: after each paint of the tray icon or the menu Orvane would wake every 30 s for
    // minutes. Its icons are small and few; drawing them again costs less than those wake-ups.
    QPixmapCache::setCacheLimit(0);
    // Qt paints large images (the Settings window's) on threads borrowed from its global pool,
    // which end after 30 s idle and wake to do so; kept waiting, they cost nothing while idle.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    exitSignals.watch();

    app::QtMainQueue mainQueue;
    app::QtBackgroundQueue backgroundQueue;
    app::QtUserDefaults userDefaults;
    app::OwnWindows notifications(*desktop);
    x11::DisplayConfigurator displayConfiguration(*desktop);
    platform::Platform desktopPlatform{*desktop,      *desktop,     *desktop,
                                       mainQueue,     *desktop,     *hotKeys,
                                       notifications, userDefaults, backgroundQueue};
    desktopPlatform.inputSources = inputSources.get();
    desktopPlatform.displayConfiguration = &displayConfiguration;
    platform::install(&desktopPlatform);
    const app::OrderlyTeardown teardown(backgroundQueue);
    watchConnection(*desktop, application);

    // Made first, so that a damage found by any of its users is told before Orvane ends.
    app::tellWhenStoreCannotBeOpened();
    app::stopWithMessageWhenDamaged(*sharedModelContainer());
    OrvaneState& state = OrvaneState::shared();
    app::runStartup({applicationSupportDirectory(),
                     [] { ModelActorDatabase::shared().ensureDefaultShortcuts(); },
                     ORVANE_BUILD_NUMBER, ORVANE_VERSION});

    // One updater for the process: every "Check for Updates" control shows this one.
    app::Updater updater({.feed = QUrl(ORVANE_UPDATE_FEED_URL), .currentVersion = ORVANE_VERSION},
                         mainQueue, userDefaults);
    const app::UpdateOutcomeDialogs updateDialogs(updater, [](const QUrl& page) {
        app::openWebPage(page.toString(QUrl::FullyEncoded).toStdString());
    });

    const app::LaunchAtLogin launchAtLogin(
        app::autostartFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")),
        QCoreApplication::applicationFilePath().toStdString());
    // Built when first asked for: most runs never show it, and building it costs start-up time.
    std::unique_ptr<app::SettingsWindow> settings;
    const auto showSettings = [&] {
        if (!settings) {
            settings = std::make_unique<app::SettingsWindow>(app::SettingsServices{
                state,
                userDefaults,
                launchAtLogin,
                {ORVANE_WEBSITE_URL, ORVANE_DOCUMENTATION_URL, ORVANE_LICENSES_URL}});
            settings->setShortcutsPage(new app::ShortcutsTab(
                state, sharedModelContainer(), [&hotKeys](std::uint32_t xKeyCode) {
                    return hotKeys->virtualKeyForXKeyCode(xKeyCode);
                }));
            settings->setUpdateRow(new app::UpdateRow(updater));
            settings->setCheckForUpdatesAction(new app::CheckForUpdatesAction(updater));
            notifications.watch(*settings);
        }
        settings->bringAppToFront();
    };
    state.openSettings.set(showSettings);
    const auto secondStarts = desktop->addEventHandler([&](const xcb_generic_event_t& event) {
        if (instance.asksToShowSettings(event))
            showSettings();
    });
    app::Tray tray(state, {showSettings, &app::quit}, app::ApplicationIcons(*desktop));
    notifications.watch(tray.menu());
    const x11::SystemTraySelection xembedTray(desktop->xcbConnection(), desktop->rootWindow());
    const auto trayStarts = desktop->addEventHandler([&](const xcb_generic_event_t& event) {
        if (xembedTray.announcesOwner(event))
            tray.trayStarted();
    });
    tray.show([&xembedTray] { return xembedTray.owned(); });
    const int status = application.exec();
    // What it opens ends with this function.
    state.openSettings.set({});
    return status;
}

} // namespace
} // namespace orvane

int main(int argc, char** argv) {
    return orvane::run(argc, argv);
}
