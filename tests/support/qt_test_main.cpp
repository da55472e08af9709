// Widget tests need one QApplication for the whole run.
#include "tests/support/quiet_qt_messages.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    quor::testing::prepareQtTestRun();
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
