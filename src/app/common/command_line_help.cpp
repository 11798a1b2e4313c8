/*
 * Answers the help and version arguments before any window exists. The first argument asking for
 * either decides the answer. Help builds a temporary application object, loads the German or
 * English text catalogue from the program data folder, and makes it the current catalogue as a
 * side effect.
 */
#include "app/common/command_line_help.h"

#include <QCoreApplication>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "app/common/product.h"
#include "platform/data_folder.h"
#include "text/catalogue.h"

namespace kor::app {

namespace {

std::string HelpText() {
    const char* language = std::getenv("KOR_LANGUAGE");
    // Only the exact value "ENGLISH" selects English; an unset or any other value gives German.
    const bool english = language != nullptr && std::string_view(language) == "ENGLISH";
    auto catalogue = std::make_shared<text::Catalogue>();
    catalogue->load(platform::programDataFile(QString::fromLatin1(english ? "English.ini" : "Deutsch.ini"))
                        .toStdString());
    text::setCurrentCatalogue(catalogue);
    return text::Text("appCommandLineHelp_95") + "\n";
}

}  // namespace

// Arguments are scanned in order, so "-h --version" prints the help.
std::optional<std::string> CommandLineInfo(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--version" || arg == "-v") return std::string(kProductName) + " " + kVersionText + "\n";
        if (arg == "--help" || arg == "-h") {
            // The data folder is found beside the executable, which only an application object knows.
            QCoreApplication core(argc, argv);
            return HelpText();
        }
    }
    return std::nullopt;
}

}  // namespace kor::app
