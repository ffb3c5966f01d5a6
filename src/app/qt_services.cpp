// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/qt_services.h"

#include "support/log.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QTemporaryFile>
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

// QSettings tells only that it could not write; making a file beside its file tells why, in the
// words of the system (a folder that cannot be made or written, a full or read-only disk).
std::string unwritableReason(const QSettings& settings) {
    const QString folder = QFileInfo(settings.fileName()).absolutePath();
    if (!QDir().mkpath(folder))
        return "the folder " + folder.toStdString() + " cannot be made";
    QTemporaryFile probe(folder + "/.write-test-XXXXXX");
    if (!probe.open())
        return probe.errorString().toStdString();
    if (settings.status() == QSettings::FormatError)
        return "the file is not a settings file";
    return "the file could not be written";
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

QtUserDefaults::WriteFailure QtUserDefaults::setNumber(std::string_view key, double value) {
    return store(key, value);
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

QtUserDefaults::WriteFailure QtUserDefaults::setFlag(std::string_view key, bool value) {
    return store(key, value);
}

// A QSettings keeps the first error it met for good, so each write gets one of its own; all of
// them share the file's cached content. A write the file refused is taken back out of that cache,
// or a later write of another setting would carry it to the file unseen.
QtUserDefaults::WriteFailure QtUserDefaults::store(std::string_view key, const QVariant& value) {
    QSettings settings("Orvane", "Orvane");
    const QString name = keyText(key);
    const QVariant before = settings.value(name);
    settings.setValue(name, value);
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return std::nullopt;
    const std::string reason = unwritableReason(settings);
    if (before.isValid())
        settings.setValue(name, before);
    else
        settings.remove(name);
    settings.sync();
    const std::string file = settings.fileName().toStdString();
    log::viewLogger().error("Could not save the setting %s to %s: %s", std::string(key), file,
                            reason);
    return file + ": " + reason;
}

} // namespace orvane::app
