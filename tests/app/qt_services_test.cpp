// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/qt_services.h"
#include "log_capture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace orvane::app {
namespace {

using namespace std::chrono_literals;

class QtServicesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "qt_services_test";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }
};

TEST_F(QtServicesTest, TasksPostedFromAnyThreadRunOnTheMainThreadInOrder) {
    QtMainQueue queue;
    std::vector<int> ran;
    const auto mainThread = std::this_thread::get_id();
    bool onMain = true;
    queue.post([&] { ran.push_back(1); });
    std::thread worker([&] {
        queue.post([&] {
            onMain = std::this_thread::get_id() == mainThread;
            ran.push_back(2);
        });
    });
    worker.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 2; }, 5000));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_TRUE(onMain);
}

TEST_F(QtServicesTest, ACancelledDelayedTaskNeverRuns) {
    QtMainQueue queue;
    bool cancelledRan = false;
    bool laterRan = false;
    const auto id = queue.postAfter(1ms, [&] { cancelledRan = true; });
    queue.cancel(id);
    queue.postAfter(2ms, [&] { laterRan = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return laterRan; }, 5000));
    EXPECT_FALSE(cancelledRan);
}

TEST_F(QtServicesTest, UserDefaultsReadBackNumbersAndNothingForOtherValues) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QtUserDefaults defaults;
    EXPECT_EQ(defaults.number("recentAppNumber"), std::nullopt);
    defaults.setNumber("recentAppNumber", 9);
    EXPECT_EQ(QtUserDefaults().number("recentAppNumber"), 9.0);
    QSettings("Orvane", "Orvane").setValue("launchATLogin", "yes please");
    EXPECT_EQ(QtUserDefaults().number("launchATLogin"), std::nullopt);
}

TEST_F(QtServicesTest, UserDefaultsReadBackFlagsAndNothingForOtherValues) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    EXPECT_EQ(QtUserDefaults().flag("launchATLogin"), std::nullopt);
    QtUserDefaults().setFlag("launchATLogin", true);
    EXPECT_EQ(QtUserDefaults().flag("launchATLogin"), true);
    QtUserDefaults().setFlag("launchATLogin", false);
    EXPECT_EQ(QtUserDefaults().flag("launchATLogin"), false);
    // Text that QVariant would read as true is no flag.
    QSettings("Orvane", "Orvane").setValue("launchATLogin", "yes please");
    EXPECT_EQ(QtUserDefaults().flag("launchATLogin"), std::nullopt);
}

// Mend: with the settings folder unwritable every write vanished without a word, and the old
// values came back at the next start. A write that does not reach the file says why, is logged
// with the file, and is taken back, so that what reads next is what the next start reads.
TEST_F(QtServicesTest, AWriteTheSettingsFileRefusesIsLoggedAndTakenBack) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QtUserDefaults defaults;
    ASSERT_EQ(defaults.setNumber("recentAppNumber", 9), std::nullopt);
    const QString file = QSettings("Orvane", "Orvane").fileName();
    const QString folder = QFileInfo(file).absolutePath();

    // A file where the settings folder should be: nothing can be written below it, also by root.
    ASSERT_TRUE(QFile::rename(folder, folder + ".moved"));
    {
        QFile inTheWay(folder);
        ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    }
    const testing::LogCapture log;
    const auto failure = defaults.setNumber("recentAppNumber", 11);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->rfind(file.toStdString() + ": ", 0), 0u) << *failure;
    EXPECT_GT(failure->size(), file.size() + 2) << "a reason follows the file";
    EXPECT_TRUE(defaults.setFlag("launchATLogin", true).has_value());
    EXPECT_TRUE(defaults.setNumber("selectedSettingsTab", 1).has_value());
    const auto lines = log.texts("View");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Could not save the setting recentAppNumber to " + *failure) << lines[0];

    // The file is out of reach too: the next start reads nothing, and so does this one.
    EXPECT_EQ(defaults.number("recentAppNumber"), std::nullopt);
    EXPECT_EQ(QtUserDefaults().flag("launchATLogin"), std::nullopt);

    // Once the folder is back, a later write carries none of the refused ones with it.
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QFile::rename(folder + ".moved", folder));
    EXPECT_EQ(defaults.setNumber("lastUpdateCheckTime", 5), std::nullopt);
    QSettings reread(file, QSettings::IniFormat);
    EXPECT_EQ(reread.value("recentAppNumber").toDouble(), 9.0);
    EXPECT_FALSE(reread.contains("launchATLogin"));
    EXPECT_FALSE(reread.contains("selectedSettingsTab"));
}

// A folder that can be read but not written (root writes anyway, so only for other users): the
// setting reads as the file holds it.
TEST_F(QtServicesTest, AWriteRefusedBesideAReadableFileReadsBackAsTheFileHoldsIt) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into a folder without write permission";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QtUserDefaults defaults;
    ASSERT_EQ(defaults.setNumber("recentAppNumber", 9), std::nullopt);
    const QString folder = QFileInfo(QSettings("Orvane", "Orvane").fileName()).absolutePath();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    const auto failure = defaults.setNumber("recentAppNumber", 11);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find("Permission denied"), std::string::npos) << *failure;
    EXPECT_EQ(defaults.number("recentAppNumber"), 9.0);
    EXPECT_EQ(QtUserDefaults().number("recentAppNumber"), 9.0);
}

} // namespace
} // namespace orvane::app
