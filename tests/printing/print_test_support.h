#pragma once
// Drawing needs a QGuiApplication (fonts, pictures, printers): one for the whole test program,
// on the offscreen platform unless the environment chose another, ended before exit() (Qt's
// own globals are gone by the time static objects are destroyed).

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <filesystem>
#include <memory>

#include "text/catalogue.h"

namespace kor::testing {

class GuiEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        if (QGuiApplication::instance() != nullptr) return;
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[19] = "kor_printing_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

// The German catalogue the program starts with, for the length of a test.
class GermanCatalogue {
public:
    GermanCatalogue() {
        auto catalogue = std::make_shared<kor::text::Catalogue>();
        EXPECT_TRUE(catalogue->load(std::filesystem::path(KOR_BUILD_DATA_DIR) / "Deutsch.ini"));
        kor::text::setCurrentCatalogue(catalogue);
    }
    ~GermanCatalogue() { kor::text::setCurrentCatalogue(nullptr); }
    GermanCatalogue(const GermanCatalogue&) = delete;
    GermanCatalogue& operator=(const GermanCatalogue&) = delete;
};

}  // namespace kor::testing
