// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/damaged_store.h"

#include "support/log.h"

#include <QApplication>
#include <QMessageBox>

namespace orvane::app {
namespace {

QString text(const char* source) {
    return QCoreApplication::translate("DamagedStore", source);
}

void tellAndStop(const std::filesystem::path& file, const StoreOpenError& error,
                 const std::function<void(const StoreOpenError&)>& stop) {
    QMessageBox box(
        QMessageBox::Critical, text("Orvane"),
        text("Orvane's shortcut store is damaged:\n%1").arg(QString::fromStdString(file.string())));
    box.setInformativeText(
        text("Nothing more is written to it, and Orvane quits now. The file is left as it was, "
             "so that it can be repaired or moved aside."));
    box.setDetailedText(QString::fromStdString(error.description));
    box.setObjectName("damagedStore");
    box.exec();
    if (stop)
        return stop(error);
    stopForUnopenableStore(error);
}

} // namespace

void stopWithMessageWhenDamaged(ModelContainer& container,
                                std::function<void(const StoreOpenError&)> stop) {
    container.damage().setHandler([file = container.file(),
                                   stop = std::move(stop)](const StoreOpenError& error) {
        log::databaseLogger().error("The store is damaged; nothing more is written to it: %s",
                                    error.description);
        QMetaObject::invokeMethod(
            qApp, [file, error, stop] { tellAndStop(file, error, stop); }, Qt::QueuedConnection);
    });
}

} // namespace orvane::app
