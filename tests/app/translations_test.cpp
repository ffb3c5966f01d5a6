// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The translation of the user's locale is loaded from the folder of installed translations,
// and none is loaded for a locale without one: the texts then stay in English.

#include "app/translations.h"
#include "offscreen_application.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvane::app {
namespace {

// orvane_de.qm in the folder, made by lrelease from a one-text translation.
bool writeGermanTranslation(const QString& folder) {
    QFile source(folder + "/orvane_de.ts");
    if (!source.open(QIODevice::WriteOnly))
        return false;
    source.write(R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context><name>ShortcutRecorder</name>
<message><source>No shortcut</source><translation>Kein Kürzel</translation></message>
</context>
</TS>
)");
    source.close();
    return QProcess::execute(ORVANE_LRELEASE,
                             {"-silent", source.fileName(), "-qm", folder + "/orvane_de.qm"}) == 0;
}

TEST(Translations, TheUsersLocalesTranslationIsLoadedWhereOneIsInstalled) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(writeGermanTranslation(folder.path()));

    EXPECT_FALSE(installTranslations(folder.path(), QLocale("fr_FR")));
    EXPECT_EQ(QCoreApplication::translate("ShortcutRecorder", "No shortcut"), "No shortcut");

    EXPECT_TRUE(installTranslations(folder.path(), QLocale("de_AT")));
    EXPECT_EQ(QCoreApplication::translate("ShortcutRecorder", "No shortcut"), "Kein Kürzel");
}

} // namespace
} // namespace orvane::app
