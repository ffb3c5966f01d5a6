// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/tray_icon.h"

#include "app/menu/menubar_icon.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <algorithm>
#include <map>

namespace orvane::app {
namespace {

// True when the size is listed in markDesignSizes, that is, when it has a drawing of its own.
bool isDesign(int size) {
    return std::ranges::find(markDesignSizes, size) != std::end(markDesignSizes);
}

// A drawing is its own design rendered 1:1, or the design of half its size rendered at twice
// the size, which keeps every edge on the grid.
QImage renderDrawing(int pixels) {
    // If, for example, 16 is a design size and 32 is not, then 32 renders the 16 design at 32 ×
    // 32. The SVG is stretched over the whole square image.
    const int design = isDesign(pixels) ? pixels : pixels / 2;
    QSvgRenderer svg(QString(":/mark/%1x%1/apps/orvane-symbolic.svg").arg(design));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    return image;
}

// Renders every drawing size once, at construction, and keeps the images. Each pixmap request
// picks a prepared drawing and centres it on a transparent canvas of the requested size.
class MarkEngine final : public QIconEngine {
public:
    explicit MarkEngine(QString name) : name_(std::move(name)) {
        for (const int size : markDrawingSizes())
            drawings_[size] = renderDrawing(size);
    }

    // Sizes here are device pixels: QIcon hands the engine the size times the scale.
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        // The drawing must fit the square that the smaller side allows; a zero or negative side
        // leaves the canvas empty and transparent.
        const int slot = std::min(size.width(), size.height());
        if (slot > 0) {
            // markDrawingFor must give one of markDrawingSizes, because at() throws for any key
            // that the constructor did not render.
            QImage drawing = drawings_.at(markDrawingFor(slot));
            // Scaled down only when even the chosen drawing is wider than the slot. If a 30 × 24
            // request picks a 22 drawing, it is drawn at (4, 1).
            if (drawing.width() > slot)
                drawing = drawing.scaled(slot, slot, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            QPainter(&canvas).drawImage((size.width() - drawing.width()) / 2,
                                        (size.height() - drawing.height()) / 2, drawing);
        }
        return QPixmap::fromImage(canvas);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // Asks pixmap for device pixels and marks the result with the scale, so that it covers
        // rect in logical points: a 16 × 16 rect at scale 2 gets a 32 × 32 picture.
        const qreal scale = painter->device()->devicePixelRatio();
        QPixmap picture = pixmap((QSizeF(rect.size()) * scale).toSize(), mode, state);
        picture.setDevicePixelRatio(scale);
        painter->drawPixmap(rect.topLeft(), picture);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    // Lists only the prepared drawing sizes, so callers that choose among the icon's sizes see
    // only those.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int size : markDrawingSizes())
            sizes.append(QSize(size, size));
        return sizes;
    }
    // Empty when the theme lacks the mark, which leaves QIcon::name() empty too.
    QString iconName() override { return name_; }
    QString key() const override { return "OrvaneMark"; }
    QIconEngine* clone() const override { return new MarkEngine(*this); }

private:
    QString name_;
    std::map<int, QImage> drawings_;
};

} // namespace

QIcon trayIcon() {
    const bool themed = QIcon::hasThemeIcon(trayIconThemeName);
    return QIcon(new MarkEngine(themed ? trayIconThemeName : QString()));
}

// QRect's right and bottom are inclusive, hence the +1 terms. For a 1920 × 1080 screen, an icon at
// (1800, 1050) of 24 × 30 and a 200 × 300 menu: below is 0 and above is 1050, so y = 1050 − 300 =
// 750 and x = clamp(1800, 0, 1720) = 1720.
QPoint menuPositionBeside(const QRect& icon, const QSize& menu, const QRect& screen) {
    const int below = screen.bottom() - icon.bottom();
    const int above = icon.top() - screen.top();
    const int right = screen.right() - icon.right();
    const int left = icon.left() - screen.left();
    // The max keeps the clamp's upper bound no lower than its lower one, as std::clamp requires,
    // so a menu wider than the screen starts at the screen's left edge.
    const auto alongX = [&] {
        return std::clamp(icon.left(), screen.left(),
                          std::max(screen.left(), screen.right() + 1 - menu.width()));
    };
    const auto alongY = [&] {
        return std::clamp(icon.top(), screen.top(),
                          std::max(screen.top(), screen.bottom() + 1 - menu.height()));
    };
    if (below >= menu.height())
        return {alongX(), icon.bottom() + 1};
    if (above >= menu.height())
        return {alongX(), icon.top() - menu.height()};
    if (right >= menu.width())
        return {icon.right() + 1, alongY()};
    if (left >= menu.width())
        return {icon.left() - menu.width(), alongY()};
    // Too large for any side: the roomier one, from the screen's edge.
    if (std::max(below, above) >= std::max(right, left))
        return below >= above ? QPoint(alongX(), icon.bottom() + 1)
                              : QPoint(alongX(), screen.top());
    // To the left, the menu starts at the screen's edge rather than at icon.left() minus its
    // width, which would fall off the screen.
    return right >= left ? QPoint(icon.right() + 1, alongY()) : QPoint(screen.left(), alongY());
}

// Tested in this order: below the work area, above it, right of it, left of it. With a screen 1080
// high, a work area ending at y 1049 and the pointer at (900, 1060), the result is the column from
// (900, 1050) to (900, 1079).
QRect panelStripAt(const QPoint& pointer, const QRect& screen, const QRect& workArea) {
    if (pointer.y() > workArea.bottom())
        return QRect(QPoint(pointer.x(), workArea.bottom() + 1),
                     QPoint(pointer.x(), screen.bottom()));
    if (pointer.y() < workArea.top())
        return QRect(QPoint(pointer.x(), screen.top()), QPoint(pointer.x(), workArea.top() - 1));
    if (pointer.x() > workArea.right())
        return QRect(QPoint(workArea.right() + 1, pointer.y()),
                     QPoint(screen.right(), pointer.y()));
    if (pointer.x() < workArea.left())
        return QRect(QPoint(screen.left(), pointer.y()), QPoint(workArea.left() - 1, pointer.y()));
    // Inside the work area, the pointer's single pixel stands for the icon.
    return QRect(pointer, QSize(1, 1));
}

} // namespace orvane::app
