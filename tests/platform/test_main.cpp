/*
 * Starts a Qt application, offscreen unless the environment names a platform, and runs the tests
 * while it lives.
 */
#ifdef ZR_TEST_WIDGETS
#include <QApplication>
using test_application = QApplication;
#else
#include <QGuiApplication>
using test_application = QGuiApplication;
#endif

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    test_application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
