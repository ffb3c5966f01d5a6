// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/symbolic_icon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>
#include <map>
#include <memory>
#include <tuple>

namespace orvane::app {
namespace {

QColor colourFor(QIcon::Mode mode) {
    const QPalette palette = QGuiApplication::palette();
    switch (mode) {
    case QIcon::Active:
    case QIcon::Selected:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    case QIcon::Disabled:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case QIcon::Normal:
        break;
    }
    return palette.color(QPalette::Active, QPalette::Text);
}

// The SVG is read once; each picture is drawn once for its size and colour, so a change of
// palette shows at the next paint and a menu row that paints again costs a lookup.
class SymbolicIconEngine final : public QIconEngine {
public:
    explicit SymbolicIconEngine(const QString& resource)
        : renderer_(std::make_shared<QSvgRenderer>(resource)) {}

    QIconEngine* clone() const override { return new SymbolicIconEngine(*this); }
    QString key() const override { return QStringLiteral("orvane-symbolic"); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        const QSize pixels = size * scale;
        const QColor colour = colourFor(mode);
        const auto key = std::tuple(pixels.width(), pixels.height(), colour.rgba());
        if (const auto found = drawn_.find(key); found != drawn_.end())
            return found->second;
        // A few sizes and the palette's three colours: what a menu or a tab bar ever asks for.
        if (drawn_.size() >= 32)
            drawn_.clear();
        return drawn_.emplace(key, draw(pixels, colour, scale)).first->second;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

private:
    QPixmap draw(const QSize& pixels, const QColor& colour, qreal scale) const {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer_->render(&painter);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), colour);
        painter.end();
        image.setDevicePixelRatio(scale);
        return QPixmap::fromImage(std::move(image));
    }

    std::shared_ptr<QSvgRenderer> renderer_;
    std::map<std::tuple<int, int, QRgb>, QPixmap> drawn_;
};

} // namespace

QIcon symbolicIcon(const QString& resource) {
    return QIcon(new SymbolicIconEngine(resource));
}

} // namespace orvane::app
