#include "app/tray.h"

#include "app/menu/menubar_icon.h"
#include "support/log.h"

#include <QCursor>
#include <QImageReader>
#include <QPainter>
#include <QTimer>

namespace orvane::app {
namespace {

QIcon textLabel() {
    QPixmap label(36, 18);
    label.fill(Qt::transparent);
    QPainter painter(&label);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(label.rect(), Qt::AlignCenter, "Orv");
    return QIcon(label);
}

} // namespace

QIcon menubarIcon(const QString& resource) {
    QImageReader reader(resource);
    const QSize natural = reader.size();
    const auto size = menubarIconSize({double(natural.width()), double(natural.height())});
    if (size) {
        reader.setScaledSize(QSize(qRound(size->width), qRound(size->height)));
        const QImage image = reader.read();
        if (!image.isNull())
            return QIcon(QPixmap::fromImage(image));
    }
    log::appLogger().error("Cannot load the tray image %s (%s); showing a text label",
                           resource.toStdString(), reader.errorString().toStdString());
    return textLabel();
}

Tray::Tray(OrvaneState& state, MenuCommands commands, IconSource icons)
    : state_(state), commands_(std::move(commands)), icons_(std::move(icons)) {
    menu_.setSeparatorsCollapsible(false);
    // The display lists are read before the menu is drawn, so that it opens with the displays as
    // they are and does not change under the user's first keys when its showing is announced.
    connect(&menu_, &QMenu::aboutToShow, this, [this] {
        state_.refreshDisplayListsIfChanged();
        rebuild();
    });
    for (const auto field : menubarMenuFields)
        watching_.push_back(state_.registrar.observe(field, [this] { rebuildSoon(); }));
    icon_.setIcon(menubarIcon(":/Orvane_Menubar_SVG.svg"));
    icon_.setToolTip("Orvane");
    icon_.setContextMenu(&menu_);
    // A second click soon after the first comes as a double click, which opens the menu too.
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](auto reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            openAtCursor();
    });
    rebuild();
}

void Tray::rebuild() {
    auto items = menubarMenu(state_, commands_);
    const bool sameDisplays =
        state_.onlineDisplays.get() == drawnOnline_ && state_.activeDisplays.get() == drawnActive_;
    if (drawnOnce_ && sameDisplays && showsTheSame(items, drawn_))
        return;
    drawMenu(menu_, items, icons_);
    drawn_ = std::move(items);
    drawnOnline_ = state_.onlineDisplays.get();
    drawnActive_ = state_.activeDisplays.get();
    drawnOnce_ = true;
}

void Tray::rebuildSoon() {
    if (!menu_.isVisible() || rebuildQueued_)
        return;
    rebuildQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        rebuildQueued_ = false;
        if (menu_.isVisible())
            rebuild();
    });
}

void Tray::openAtCursor() {
    if (menu_.isVisible())
        return;
    menu_.popup(QCursor::pos());
}

} // namespace orvane::app
