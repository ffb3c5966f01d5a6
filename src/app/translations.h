// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The translation of the user's locale (QLocale reads LANGUAGE, LC_ALL, LC_MESSAGES and LANG),
// where one is installed: Orvane's own from a folder of "orvane_<locale>.qm" files, and Qt's for
// the buttons of its standard dialogs. Where none is installed the texts stay in English.

#include <QLocale>
#include <QString>

namespace orvane::app {

// Installs them into the running application, which owns them; gives whether Orvane's own was
// found.
bool installTranslations(const QString& folder, const QLocale& locale = QLocale());

} // namespace orvane::app
