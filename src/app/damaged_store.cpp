// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/damaged_store.h"

#include "support/log.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace orvane::app {
namespace {

// The file in the headline, and why beneath it, where the user reads it without asking for the
// details.
void tell(const QString& headline, const StoreOpenError& error) {
    // The headline names the file; the reason and the note that Orvane quits go in the informative
    // text, and the full description is kept behind the details button.
    QMessageBox box(QMessageBox::Critical, QCoreApplication::translate("DamagedStore", "Orvane"),
                    headline);
    box.setInformativeText(
        QString::fromStdString(error.reason) + "\n\n" +
        QCoreApplication::translate("DamagedStore",
                                    "Orvane quits now. The file is left as it was, so that it can "
                                    "be repaired or moved aside."));
    box.setDetailedText(QString::fromStdString(error.description));
    // The name lets the box be looked up among the application's widgets.
    box.setObjectName("damagedStore");
    // exec blocks until the user closes the box, so the stop below runs only after that.
    box.exec();
}

void tellAndStop(const StoreOpenError& error,
                 const std::function<void(const StoreOpenError&)>& stop) {
    tell(QCoreApplication::translate(
             "DamagedStore",
             "Orvane's shortcut store is damaged, and nothing more is written to it:\n%1")
             .arg(QString::fromStdString(error.file.string())),
         error);
    if (stop)
        return stop(error);
    // Told already, in the box above.
    setUnopenableStoreHandler({});
    stopForUnopenableStore(error);
}

} // namespace

void stopWithMessageWhenDamaged(ModelContainer& container,
                                std::function<void(const StoreOpenError&)> stop) {
    // The handler may run on any thread: it logs right there and queues the box to qApp's thread.
    // The error and stop are captured by value, so they outlive this call.
    container.damage().setHandler([stop = std::move(stop)](const StoreOpenError& error) {
        log::databaseLogger().error("The store is damaged; nothing more is written to it: %s",
                                    error.description);
        QMetaObject::invokeMethod(
            qApp, [error, stop] { tellAndStop(error, stop); }, Qt::QueuedConnection);
    });
}

void tellWhenStoreCannotBeOpened() {
    // The handler returns without showing anything off the main thread.
    setUnopenableStoreHandler([](const StoreOpenError& error) {
        // The store is opened on the main thread; a box cannot be shown from another.
        if (QThread::currentThread() != qApp->thread())
            return;
        // An empty file path stands for the case where no folder for the store was found.
        tell(error.file.empty()
                 ? QCoreApplication::translate("DamagedStore",
                                               "Orvane finds no folder for its shortcut store.")
                 : QCoreApplication::translate("DamagedStore",
                                               "Orvane cannot open its shortcut store:\n%1")
                       .arg(QString::fromStdString(error.file.string())),
             error);
    });
}

} // namespace orvane::app
