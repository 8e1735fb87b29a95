// The one main of the suites: GoogleTest inside the Qt application object each suite asks for (a core application
// is enough for the SQL drivers, which are plugins Qt loads only inside one; windows need a widgets application).
#if defined(ZR_TEST_APP_WIDGETS)
#include <QApplication>
using test_application = QApplication;
#elif defined(ZR_TEST_APP_GUI)
#include <QGuiApplication>
using test_application = QGuiApplication;
#else
#include <QCoreApplication>
using test_application = QCoreApplication;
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
