// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The translation of the user's locale is loaded from the folder of installed translations,
// and none is loaded for a locale without one: the texts then stay in English. The build's
// template holds the texts to translate.

#include "app/menu_adapter.h"
#include "app/translations.h"
#include "app/user_text.h"
#include "offscreen_application.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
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
<context><name>Menu</name>
<message><source>To %1</source><translation>Nach %1</translation></message>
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
    // A display's name fills the translated title where the translation puts it.
    QMenu menu;
    drawMenu(menu, {MenuItem::item(textKey("Menu", "To %1"), nullptr).withTitleArgument("DP-1")},
             [](const MenuIcon&) { return QIcon(); });
    EXPECT_EQ(menu.actions().front()->text(), "Nach DP-1");
}

// The translation template that the build makes holds the texts that the program looks up, with
// their contexts: those that a view looks up with a fixed text as well as the text keys of the
// menu and the recorder, with places for the names and numbers they hold.
TEST(Translations, TheTemplateHoldsTheTextsThatTheProgramLooksUp) {
    QFile file(ORVANE_TRANSLATION_TEMPLATE);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << ORVANE_TRANSLATION_TEMPLATE;
    QSet<QString> texts;
    QString context;
    for (QXmlStreamReader reader(&file); !reader.atEnd();) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"name")
            context = reader.readElementText();
        else if (reader.name() == u"source")
            texts.insert(context + "|" + reader.readElementText());
    }
    for (const char* text :
         {"Menu|To %1", "Menu|Display: %1", "Menu|Settings", "ShortcutRecorder|%1, %2",
          "ShortcutRecorder|Recording", "ShortcutRecorder|No shortcut",
          "ShortcutRecorder|Cancel Recording", "ShortcutRecorder|Clear Shortcut",
          "ShortcutRecorder|Not saved: %1", "ShortcutRecorder|Add Ctrl, Alt or Super to this key",
          "ShortcutsTab|%1: %2"})
        EXPECT_TRUE(texts.contains(text)) << text;
}

} // namespace
} // namespace orvane::app
