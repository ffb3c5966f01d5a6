// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/translations.h"

#include "support/log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace orvane::app {
namespace {

// With the "_" prefix the file sought is named like orvane_de.qm for a German locale. If it fails
// to load or to install, the translator is deleted at once; otherwise the application owns it.
bool install(const QLocale& locale, const QString& name, const QString& folder) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, name, "_", folder) &&
        QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

} // namespace

bool installTranslations(const QString& folder, const QLocale& locale) {
    // Qt's result is ignored: without it only the standard dialogs' buttons stay in English, and
    // the return value reports Orvane's own translation alone.
    install(locale, "qtbase", QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    const bool own = install(locale, "orvane", folder);
    if (own)
        log::appLogger().info("Loaded the translation for %s", locale.name().toStdString());
    return own;
}

} // namespace orvane::app
