#include "app/instrument/whatever_answers.h"

#include <QString>
#include <optional>
#include <string>

#include "app/common/prompter.h"
#include "app/instrument/instrument_session.h"
#include "core/settings.h"
#include "instrument/identification.h"
#include "text/catalogue.h"

namespace kor::app {

namespace {

// Holds back the message that no instrument answered, while the configured model is tried first:
// another model may be on the line, and then the user is told about that one instead.
class ConnectFailureHold final : public kor::core::Prompter {
public:
    ConnectFailureHold() : forward_(prompter()), failure_(kor::text::Text("msgConnectError_35")) {}

    void info(const std::string& text) override {
        if (text == failure_) {
            held_ = true;
        } else {
            forward_.info(text);
        }
    }
    kor::core::Answer question(const std::string& text, const std::string& caption, kor::core::Buttons buttons) override {
        return forward_.question(text, caption, buttons);
    }
    bool held() const { return held_; }

private:
    kor::core::Prompter& forward_;
    std::string failure_;
    bool held_ = false;
};

std::optional<kor::instrument::Dialect> dialectOf(const kor::instrument::ModelSelection& selection) {
    const kor::instrument::ModelInfo* model = kor::instrument::FindModel(selection.checkedKey());
    return model != nullptr ? model->dialect : std::nullopt;
}

}  // namespace

void reachWhateverAnswers(InstrumentSession& session,
                          const std::function<bool(kor::instrument::ModelSelection& model)>& conversation) {
    kor::instrument::ModelSelection& configured = session.selection();
    if (configured.checkedKey() == kor::instrument::kAutoFindKey) {
        // Auto Find identifies before every conversation anyway.
        conversation(configured);
        return;
    }
    bool notReached = false;
    bool noAnswer = false;
    session.line().resetReceived();
    {
        ConnectFailureHold hold;
        PrompterOverride holding(hold);
        notReached = conversation(configured);
        noAnswer = hold.held();
    }
    if (!noAnswer) return;
    if (notReached) {
        // A line that stayed silent to the configured model's dialect is not woken in it again;
        // an instrument of another dialect may still be there and keep silent to every dialect
        // but its own (a QT 233 answers only dialect C).
        std::optional<kor::instrument::Dialect> silentIn;
        if (session.line().received() == 0) silentIn = dialectOf(configured);
        const kor::instrument::AnsweringInstrument answering =
            kor::instrument::IdentifyAnsweringInstrument(session.link(), silentIn);
        if (!answering.key.empty() && answering.key != configured.checkedKey()) {
            kor::core::MemorySettings scratch;
            kor::instrument::ModelSelection identified(scratch);
            identified.SelectModel(answering.key);
            conversation(identified);
            return;
        }
        if (answering.key.empty() && !answering.modelName.empty()) {
            const QString text = QString::fromStdString(kor::text::Text("msgInstrumentNotServed_70"));
            prompter().info(text.arg(QString::fromStdString(answering.modelName)).toStdString());
            return;
        }
    }
    informKey("msgConnectError_35");
}

}  // namespace kor::app
