#pragma once
// The main() of a GUI test that runs the program's windows: offscreen without a display, the
// built data folder, Qt's test paths and a program name of its own, so that no test touches the
// user's settings or files. The name carries the test class: ctest runs test executables side by
// side, and two of them downloading at once must not share "Results" (each process counts its
// download files from 1, so both would write and read back the same "#DownLoad1#").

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
        QApplication::setApplicationName(QStringLiteral("kor-software-tests-" #TestClass));          \
        TestClass test;                                                                               \
        return QTest::qExec(&test, argc, argv);                                                       \
    }
