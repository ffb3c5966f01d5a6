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

namespace {

QString keyText(std::string_view key) {
    return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

} // namespace

std::optional<double> QtUserDefaults::number(std::string_view key) {
    const QVariant value = settings_.value(keyText(key));
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!value.isValid() || !ok)
        return std::nullopt;
    return number;
}

void QtUserDefaults::setNumber(std::string_view key, double value) {
    settings_.setValue(keyText(key), value);
    settings_.sync();
}

// The settings file holds text: a flag reads back as "true" or "false" (QVariant's own reading
// would take any other text as true).
std::optional<bool> QtUserDefaults::flag(std::string_view key) {
    const QString text = settings_.value(keyText(key)).toString();
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    return std::nullopt;
}

void QtUserDefaults::setFlag(std::string_view key, bool value) {
    settings_.setValue(keyText(key), value);
    settings_.sync();
}

} // namespace orvane::app
