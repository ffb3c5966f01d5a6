#include "app/qt_services.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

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

} // namespace
} // namespace orvane::app
