#pragma once
// Drawing needs a QGuiApplication (fonts, pictures, printers): one for the whole test program,
// on the offscreen platform unless the environment chose another.

#include <QGuiApplication>
#include <memory>

namespace kor::testing {

inline void ensureGuiApplication() {
    static int argc = 1;
    static char name[] = "kor_printing_tests";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app;
    if (QGuiApplication::instance() != nullptr) return;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace kor::testing
