// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The least a Qt tray program does, the reference that bench_tray_menu_open holds Orvane to: a
// tray icon whose click opens a menu with the rows Orvane's tray menu shows on the benchmark's
// desktop, and a settings window made when the menu's "Settings" row is first chosen.
//
// The menu is plain actions: the same titles, submenus, check mark, key hints and dividers as
// Orvane's, with no icons in it. Its display rows are named after Qt's screens, and the recent
// applications are twelve rows "xlogo", as many as the benchmark activates. The settings window
// is a widget with two tabs: "General" with a check box, a labelled slider and a button,
// "Shortcuts" with one label and one button for each of eight actions. Nothing is stored,
// nothing is tuned, and the program does no X11 work of its own.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

constexpr int recentAppRows = 12;

// One picture of the size a tray slot asks for, or near it; Qt scales it to the slot.
QIcon trayPicture() {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::black);
    painter.drawEllipse(2, 2, 28, 28);
    return picture;
}

void addMoves(QMenu& menu, const QString& title, const QString& next, const QString& previous) {
    QMenu* moves = menu.addMenu(title);
    moves->addAction(next);
    moves->addAction(previous);
}

void addHeading(QMenu& menu, const QString& title) {
    menu.addAction(title)->setEnabled(false);
}

void addDisplayRows(QMenu& menu) {
    const QScreen* main = QGuiApplication::primaryScreen();
    QMenu* openIn = menu.addMenu("Open App In");
    QAction* mainDisplay = openIn->addAction("Main Display");
    mainDisplay->setCheckable(true);
    mainDisplay->setChecked(true);
    openIn->addSeparator();
    for (const QScreen* screen : QGuiApplication::screens())
        openIn->addAction(screen->name());
    menu.addSeparator();
    addHeading(menu, "Display Settings");
    QMenu* mains = menu.addMenu("Main Display");
    for (const QScreen* screen : QGuiApplication::screens())
        mains->addAction(screen->name());
    // The main display mirrors nothing; each other one may mirror any display but itself.
    QMenu* mirror = menu.addMenu("Mirror Display");
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen == main) {
            mirror->addAction(screen->name());
            continue;
        }
        QMenu* targets = mirror->addMenu(screen->name());
        for (const QScreen* target : QGuiApplication::screens())
            if (target != screen)
                targets->addAction("To " + target->name());
    }
}

// Gives the "Settings" row.
QAction* fillMenu(QMenu& menu) {
    menu.setSeparatorsCollapsible(false);
    addHeading(menu, "App Windows");
    addMoves(menu, "Front Window", "Next Display", "Previous Display");
    addMoves(menu, "Front App", "Next Display", "Previous Display");
    addDisplayRows(menu);
    menu.addSeparator();
    addMoves(menu, "Recent Apps", "To Next Display", "To Previous Display");
    for (int app = 0; app < recentAppRows; ++app)
        menu.addAction("xlogo");
    menu.addSeparator();
    menu.addSeparator();
    QAction* settings = menu.addAction("Settings");
    settings->setShortcut(QKeySequence("Ctrl+,"));
    QAction* quit = menu.addAction("Quit");
    quit->setShortcut(QKeySequence("Ctrl+Q"));
    QObject::connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit);
    return settings;
}

std::unique_ptr<QWidget> makeSettingsWindow() {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle("Minimal Tray Settings");
    auto* tabs = new QTabWidget;
    (new QVBoxLayout(window.get()))->addWidget(tabs);

    auto* general = new QWidget;
    auto* generalRows = new QFormLayout(general);
    generalRows->addRow(new QCheckBox("Launch at Login"));
    auto* recentApps = new QSlider(Qt::Horizontal);
    recentApps->setRange(1, 20);
    recentApps->setTickPosition(QSlider::TicksBelow);
    generalRows->addRow(new QLabel("Recent apps:"), recentApps);
    generalRows->addRow(new QPushButton("Check for Updates"));
    tabs->addTab(general, "General");

    auto* shortcuts = new QWidget;
    auto* shortcutRows = new QFormLayout(shortcuts);
    for (const char* action : {"Front Window to Next Display", "Front Window to Previous Display",
                               "Front App to Next Display", "Front App to Previous Display",
                               "Recent Apps to Next Display", "Recent Apps to Previous Display",
                               "Main Display", "Mirror Display"})
        shortcutRows->addRow(new QLabel(action), new QPushButton("Record Shortcut"));
    tabs->addTab(shortcuts, "Shortcuts");
    return window;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QMenu menu;
    QAction* settingsRow = fillMenu(menu);
    std::unique_ptr<QWidget> settings;
    QObject::connect(settingsRow, &QAction::triggered, &menu, [&settings] {
        if (!settings)
            settings = makeSettingsWindow();
        settings->show();
        settings->raise();
        settings->activateWindow();
    });

    QSystemTrayIcon icon(trayPicture());
    QObject::connect(&icon, &QSystemTrayIcon::activated, &menu, [&menu](auto reason) {
        if (reason != QSystemTrayIcon::MiddleClick)
            menu.popup(QCursor::pos());
    });
    icon.show();
    return QApplication::exec();
}
