#include <QCoreApplication>

#include <gtest/gtest.h>

// The SQL drivers are plugins, which Qt loads only inside an application object.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
