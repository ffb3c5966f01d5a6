// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/settings_window.h"

#include "app/accessible_tabs.h"
#include "app/symbolic_icon.h"
#include "core/orvane_state.h"
#include "platform/user_defaults.h"
#include "support/log.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace orvane::app {
namespace {

// A hidden line that says why a setting was not saved. Selected with the mouse for the X
// selection, but not a stop of the focus: empty while all is well, it would be one that a screen
// reader finds without a name.
QLabel* notSavedLine(const char* name) {
    auto* line = new QLabel;
    line->setObjectName(name);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->setFocusPolicy(Qt::NoFocus);
    line->setWordWrap(true);
    line->hide();
    return line;
}

constexpr int windowMinimumWidth = 420;

// A text marked where it is written, by QT_TRANSLATE_NOOP in this context.
QString text(const char* source) {
    return QCoreApplication::translate("SettingsWindow", source);
}

QString qtext(const std::string& value) {
    return QString::fromStdString(value);
}

// A third larger than the window's own font, the way a settings page heads itself.
QFont titleFont(QFont font) {
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.35);
    else
        font.setPixelSize(int(font.pixelSize() * 1.35));
    return font;
}

// A tab widget as tall as the page that shows: Qt's is as tall as its tallest page, which would
// stretch the short General tab to the Shortcuts tab's height. Its width stays that of the widest
// page, so that changing tabs does not make the window jump sideways.
class ShowingTabFit final : public QTabWidget {
public:
    QSize sizeHint() const override { return fit(QTabWidget::sizeHint(), &QWidget::sizeHint); }
    QSize minimumSizeHint() const override {
        return fit(QTabWidget::minimumSizeHint(), &QWidget::minimumSizeHint);
    }

private:
    QSize fit(QSize all, QSize (QWidget::*hint)() const) const {
        const QWidget* showing = currentWidget();
        if (!showing)
            return all;
        int tallest = 0;
        for (int index = 0; index < count(); ++index)
            tallest = std::max(tallest, (widget(index)->*hint)().height());
        return {all.width(), all.height() - tallest + (showing->*hint)().height()};
    }
};

QHBoxLayout* row(QVBoxLayout* parent) {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    parent->addLayout(layout);
    return layout;
}

} // namespace

SettingsWindow::SettingsWindow(SettingsServices services) : services_(std::move(services)) {
    setWindowTitle(QCoreApplication::translate("SettingsWindow", "Orvane Settings"));
    setWindowIcon(QIcon::fromTheme("orvane", QIcon(":/Orvane_Menubar_SVG.svg")));
    makeMenus();
    installAccessibleTabs();

    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    tabs_ = new ShowingTabFit;
    tabs_->setMinimumWidth(windowMinimumWidth);
    tabs_->addTab(makeGeneralTab(), symbolicIcon(":/icons/settings.general.svg"),
                  QCoreApplication::translate("SettingsWindow", "General"));
    auto* shortcuts = new QWidget;
    shortcutsPage_ = new QVBoxLayout(shortcuts);
    tabs_->addTab(shortcuts, symbolicIcon(":/icons/settings.shortcuts.svg"),
                  QCoreApplication::translate("SettingsWindow", "Shortcuts"));
    contentLayout->addWidget(tabs_);
    settingsNotSaved_ = notSavedLine("settingsNotSaved");
    contentLayout->addWidget(settingsNotSaved_);
    setCentralWidget(content);
    // The window takes the size its content asks for, and grows with it (a larger font, a
    // longer translation); the user has nothing to resize.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    fillFromStoredValues();
    // A tab the file cannot keep stays chosen for now: the notice says that it is not saved.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        showWhetherSaved(services_.defaults.setNumber("selectedSettingsTab", index));
        tabs_->updateGeometry();
    });
}

QWidget* SettingsWindow::makeGeneralTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    auto* title = new QLabel(qtext(generalTitle(
        appVersionString(),
        QCoreApplication::translate("SettingsWindow", "Unknown Version").toStdString())));
    title->setObjectName("title");
    title->setFont(titleFont(title->font()));
    title->setAlignment(Qt::AlignHCenter);
    title->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(title);

    auto* rows = new QVBoxLayout;
    rows->setSpacing(10);
    layout->addLayout(rows);

    launchAtLogin_ =
        new QCheckBox(QCoreApplication::translate("SettingsWindow", "Launch at Login"));
    rows->addWidget(launchAtLogin_);
    connect(launchAtLogin_, &QCheckBox::toggled, this,
            [this](bool on) { launchAtLoginChanged(on); });
    launchAtLoginNotSaved_ = notSavedLine("launchAtLoginNotSaved");
    rows->addWidget(launchAtLoginNotSaved_);

    updateRow_ = row(rows);

    auto* count = row(rows);
    recentAppNumberText_ = new QLabel;
    count->addWidget(recentAppNumberText_);
    count->addStretch();
    count->addWidget(new QLabel(QString::number(minimumRecentAppNumber)));
    recentAppNumber_ = new QSlider(Qt::Horizontal);
    recentAppNumber_->setRange(minimumRecentAppNumber, maximumRecentAppNumber);
    recentAppNumber_->setSingleStep(1);
    recentAppNumber_->setPageStep(1);
    recentAppNumber_->setTickPosition(QSlider::TicksBelow);
    recentAppNumber_->setTickInterval(1);
    recentAppNumber_->setFocusPolicy(Qt::StrongFocus);
    recentAppNumber_->setAccessibleName(
        QCoreApplication::translate("SettingsWindow", "Recent apps"));
    count->addWidget(recentAppNumber_);
    count->addWidget(new QLabel(QString::number(maximumRecentAppNumber)));
    connect(recentAppNumber_, &QSlider::valueChanged, this,
            [this](int value) { recentAppNumberSliderMoved(value); });

    layout->addStretch();
    return page;
}

void SettingsWindow::makeMenus() {
    applicationMenu_ = menuBar()->addMenu(QCoreApplication::translate("SettingsWindow", "&Orvane"));
    about_ = applicationMenu_->addAction(
        QCoreApplication::translate("SettingsWindow", "&About Orvane"), this, [this] {
            QMessageBox::about(
                this, QCoreApplication::translate("SettingsWindow", "About Orvane"),
                qtext(generalTitle(appVersionString(),
                                   QCoreApplication::translate("SettingsWindow", "Unknown Version")
                                       .toStdString())) +
                    "\n\n" +
                    QCoreApplication::translate(
                        "SettingsWindow", "Move windows between displays from the keyboard.") +
                    "\n\n" +
                    QCoreApplication::translate(
                        "SettingsWindow",
                        "Orvane is free software: you may share and change it under the GNU "
                        "General Public License, version 3 or (at your choice) any later version. "
                        "It comes with no warranty."));
        });
    applicationMenu_->addSeparator();
    QAction* quit = applicationMenu_->addAction(
        QCoreApplication::translate("SettingsWindow", "&Quit"), this, [this] { services_.quit(); });
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* help = menuBar()->addMenu(QCoreApplication::translate("SettingsWindow", "&Help"));
    const auto page = [this](QMenu* menu, const char* title, const std::string& address) {
        menu->addAction(text(title), this, [this, address] { services_.openWebPage(address); });
    };
    page(help, QT_TRANSLATE_NOOP("SettingsWindow", "&Website"), services_.help.website);
    page(help, QT_TRANSLATE_NOOP("SettingsWindow", "&Documentation"), services_.help.documentation);
    help->addSeparator();
    page(help, QT_TRANSLATE_NOOP("SettingsWindow", "Open-Source &Licenses"),
         services_.help.licenses);
}

void SettingsWindow::setShortcutsPage(QWidget* page) {
    shortcutsPage_->addWidget(page);
}

// The row comes after the other controls were made: Tab visits its controls in their place,
// between the toggle and the slider.
void SettingsWindow::setUpdateRow(QWidget* updateRow) {
    updateRow_->addWidget(updateRow);
    // A page that is not the current one is laid out only once it shows: the window, opening on
    // Shortcuts, would take a size without the row.
    updateRow->parentWidget()->layout()->activate();
    tabs_->updateGeometry();
    QWidget* previous = launchAtLogin_;
    auto controls = updateRow->findChildren<QWidget*>();
    controls.prepend(updateRow);
    for (QWidget* control : controls) {
        if (!(control->focusPolicy() & Qt::TabFocus))
            continue;
        setTabOrder(previous, control);
        previous = control;
    }
    setTabOrder(previous, recentAppNumber_);
}

void SettingsWindow::setCheckForUpdatesAction(QAction* action) {
    const auto actions = applicationMenu_->actions();
    const auto after = actions.indexOf(about_) + 1;
    applicationMenu_->insertAction(after < actions.size() ? actions[after] : nullptr, action);
    action->setParent(this);
}

void SettingsWindow::fillFromStoredValues() {
    platform::UserDefaults& defaults = services_.defaults;
    const QSignalBlocker tabs(tabs_), login(launchAtLogin_), slider(recentAppNumber_);
    tabs_->setCurrentIndex(int(storedSettingsTab(defaults.number("selectedSettingsTab"))));
    tabs_->updateGeometry();
    showLaunchAtLogin();
    // The count that the moves use, which is the stored one only when that is a count the slider
    // could have set; the stored value itself stays as it is until the slider moves.
    const std::int64_t count = services_.state.recentAppNumber.get();
    recentAppNumber_->setValue(recentAppSliderPosition(count));
    showRecentAppNumber(count);
}

// A failed change is logged and said under the toggle, also to a screen reader on the toggle;
// either way the toggle then shows what the next login does.
void SettingsWindow::launchAtLoginChanged(bool on) {
    const LaunchAtLogin& login = services_.launchAtLogin;
    const auto failure = on ? login.registerApp() : login.unregisterApp();
    if (failure)
        log::viewLogger().error(on ? "Launch at Login could not be turned on: %s"
                                   : "Launch at Login could not be turned off: %s",
                                *failure);
    const QString reason =
        !failure ? QString()
                 : (on ? QCoreApplication::translate("SettingsWindow",
                                                     "Launch at Login could not be turned on: %1")
                       : QCoreApplication::translate("SettingsWindow",
                                                     "Launch at Login could not be turned off: %1"))
                       .arg(qtext(*failure));
    launchAtLoginNotSaved_->setText(reason);
    launchAtLoginNotSaved_->setAccessibleName(reason);
    launchAtLoginNotSaved_->setVisible(failure.has_value());
    launchAtLogin_->setAccessibleDescription(reason);
    showLaunchAtLogin();
}

// The toggle shows the autostart entry, whoever made or removed it, and the stored choice follows
// the entry; nothing is written while the two agree.
void SettingsWindow::showLaunchAtLogin() {
    const bool registered = services_.launchAtLogin.isRegistered();
    const QSignalBlocker blocker(launchAtLogin_);
    launchAtLogin_->setChecked(registered);
    if (services_.defaults.flag("launchATLogin").value_or(false) != registered)
        showWhetherSaved(services_.defaults.setFlag("launchATLogin", registered));
}

// A count the file does not keep is not used either: the slider goes back to the count in use,
// which is also the one the next start takes.
void SettingsWindow::recentAppNumberSliderMoved(int value) {
    const double old =
        services_.defaults.number("recentAppNumber").value_or(defaultRecentAppNumber);
    if (!showWhetherSaved(services_.defaults.setNumber("recentAppNumber", value))) {
        const std::int64_t count = services_.state.recentAppNumber.get();
        const QSignalBlocker blocker(recentAppNumber_);
        recentAppNumber_->setValue(recentAppSliderPosition(count));
        showRecentAppNumber(count);
        return;
    }
    showRecentAppNumber(value);
    recentAppNumberChanged(old, value);
}

bool SettingsWindow::showWhetherSaved(const platform::UserDefaults::WriteFailure& failure) {
    settingsNotSaved_->setVisible(failure.has_value());
    if (!failure)
        return true;
    settingsNotSaved_->setText(text("Settings cannot be saved: %1").arg(qtext(*failure)));
    settingsNotSaved_->setAccessibleName(settingsNotSaved_->text());
    return false;
}

void SettingsWindow::recentAppNumberChanged(double /*oldValue*/, double newValue) {
    if (const auto count = wholeRecentAppNumber(newValue))
        services_.state.recentAppNumber.set(*count);
}

void SettingsWindow::showRecentAppNumber(std::int64_t count) {
    recentAppNumberText_->setText(qtext(rememberRecentAppsText(
        QCoreApplication::translate("SettingsWindow", "Remember recent %lld apps").toStdString(),
        count)));
}

// Qt sends _NET_ACTIVE_WINDOW to an EWMH window manager for activateWindow(); a window manager
// with focus-stealing prevention honours it because it comes from the user's menu choice.
void SettingsWindow::bringAppToFront() {
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void SettingsWindow::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        fillFromStoredValues();
    QMainWindow::showEvent(event);
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    if (applicationShouldTerminateAfterLastWindowClosed())
        return QMainWindow::closeEvent(event);
    event->ignore();
    hide();
}

} // namespace orvane::app
