#include "app/symbolic_icon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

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

// Drawn anew for every request, so that a change of palette shows at the next paint.
class SymbolicIconEngine final : public QIconEngine {
public:
    explicit SymbolicIconEngine(QString resource) : resource_(std::move(resource)) {}

    QIconEngine* clone() const override { return new SymbolicIconEngine(resource_); }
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
        QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QSvgRenderer(resource_).render(&painter);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), colourFor(mode));
        painter.end();
        image.setDevicePixelRatio(scale);
        return QPixmap::fromImage(std::move(image));
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

private:
    QString resource_;
};

} // namespace

QIcon symbolicIcon(const QString& resource) {
    return QIcon(new SymbolicIconEngine(resource));
}

} // namespace orvane::app
