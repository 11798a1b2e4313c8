#pragma once
// The main() of a GUI test that runs the program's windows: offscreen without a display, the
// built data folder, Qt's test paths and a program name of its own, so that no test touches the
// user's settings or files.

#include <QApplication>
#include <QStandardPaths>
#include <QtTest>

#define KOR_GUI_TEST_MAIN(TestClass)                                                                  \
    int main(int argc, char* argv[]) {                                                                \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                  \
        if (qEnvironmentVariableIsEmpty("KOR_DATA_DIR")) qputenv("KOR_DATA_DIR", KOR_BUILD_DATA_DIR); \
        QStandardPaths::setTestModeEnabled(true);                                                     \
        QApplication app(argc, argv);                                                                 \
        QApplication::setApplicationName(QStringLiteral("kor-software-tests"));                       \
        TestClass test;                                                                               \
        return QTest::qExec(&test, argc, argv);                                                       \
    }
