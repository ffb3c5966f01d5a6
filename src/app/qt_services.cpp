#include "app/qt_services.h"

#include <QMetaObject>
#include <QTimer>
#include <chrono>

namespace orvane::app {

void QtMainQueue::post(Task task) {
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

QtMainQueue::TaskID QtMainQueue::postAfter(Clock::duration delay, Task task) {
    const TaskID id = next_++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, id, timer, task = std::move(task)] {
        timers_.erase(id);
        timer->deleteLater();
        task();
    });
    timers_[id] = timer;
    timer->start(std::chrono::duration_cast<std::chrono::milliseconds>(delay));
    return id;
}

void QtMainQueue::cancel(TaskID id) {
    const auto found = timers_.find(id);
    if (found == timers_.end())
        return;
    found->second->stop();
    found->second->deleteLater();
    timers_.erase(found);
}

void QtBackgroundQueue::post(std::function<void()> task) {
    pool_.start(std::move(task));
}

std::optional<double> QtUserDefaults::number(std::string_view key) {
    const QVariant value = settings_.value(QString::fromUtf8(key.data(), qsizetype(key.size())));
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!value.isValid() || !ok)
        return std::nullopt;
    return number;
}

void QtUserDefaults::setNumber(std::string_view key, double value) {
    settings_.setValue(QString::fromUtf8(key.data(), qsizetype(key.size())), value);
    settings_.sync();
}

} // namespace orvane::app
