#pragma once
// Shared by the instrument GUI tests: a serial port that opens but never answers, and the start-up
// every Qt Test executable of the instrument part needs.

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QStandardPaths>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "instrument/port.h"
#include "text/catalogue.h"

namespace kor::testing {

// Opens (unless told otherwise), swallows what is written and never answers.
class SilentPort final : public kor::instrument::Port {
public:
    bool opens = true;
    // Every open: device and baud rate, in order.
    std::vector<std::pair<std::string, int>> opened;
    std::string written;

    bool open(const std::string& device, int baudRate) override {
        opened.emplace_back(device, baudRate);
        open_ = opens;
        return open_;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool write(std::string_view bytes) override {
        if (!open_) return false;
        written += bytes;
        return true;
    }
    std::size_t bytesWaiting() override { return 0; }
    std::string read(std::size_t) override { return {}; }
    void purge(bool, bool) override {}

private:
    bool open_ = false;
};

// The built kor-sim serving a shipped scenario (or one at an absolute path) on a pseudo-terminal: by default one conversation
// (--once), then it ends; other options keep it on until the test ends.
class SimulatedInstrument {
public:
    explicit SimulatedInstrument(const QString& scenario, const QStringList& options = {QStringLiteral("--once")}) {
        process_.setProgram(QStringLiteral(KOR_BIN_DIR "/kor-sim"));
        const QString file = QDir::isAbsolutePath(scenario) ? scenario : QStringLiteral(KOR_SOURCE_DIR "/data/sim/") + scenario;
        process_.setArguments(QStringList{QStringLiteral("--scenario"), file} + options);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start();
        if (!process_.waitForStarted(10000)) return;
        while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
        }
        path_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    ~SimulatedInstrument() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(5000);
    }
    SimulatedInstrument(const SimulatedInstrument&) = delete;
    SimulatedInstrument& operator=(const SimulatedInstrument&) = delete;

    // The pseudo-terminal the program opens; empty when kor-sim did not start.
    QString path() const { return path_; }

private:
    QProcess process_;
    QString path_;
};

// The German catalogue, as the program starts with it.
inline bool loadGermanCatalogue() {
    auto catalogue = std::make_shared<kor::text::Catalogue>();
    if (!catalogue->load(std::string(KOR_BUILD_DATA_DIR) + "/Deutsch.ini")) return false;
    kor::text::setCurrentCatalogue(std::move(catalogue));
    return true;
}

}  // namespace kor::testing
