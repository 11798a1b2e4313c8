#pragma once
// Drawing reports needs a QGuiApplication (fonts, pictures, the PDF printer). Without a display
// kor-cli runs on Qt's offscreen platform, so it prints the same pages on a server.

#include <QGuiApplication>
#include <memory>

namespace kor::cli {

class GuiSession {
public:
    GuiSession();
    ~GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

private:
    int argc_ = 1;
    char name_[8] = "kor-cli";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

}  // namespace kor::cli
