/*
 * Looks up model rows by menu key or by persisted text, and keeps the Model menu choice.
 * SelectModel writes the choice to the "InstrModel" setting and calls the change callback, and
 * Restore reads it back at start-up. SelectedModelKey turns a checked "AutoFind" into a concrete
 * key through AutoIdentify before a transfer.
 */
#include "instrument/models.h"

#include <chrono>

#include "instrument/identification.h"

namespace kor::instrument {

const ModelInfo* FindModel(std::string_view key) {
    for (const ModelInfo& model : kModels) {
        if (model.key == key) return &model;
    }
    // The accessory is not in kModels, so its key is matched only after all the menu rows.
    if (kAccessoryQT237.key == key) return &kAccessoryQT237;
    return nullptr;
}

const ModelInfo* FindModelByStored(std::string_view text) {
    for (const ModelInfo& model : kModels) {
        // Matching the key as well as the stored text lets a row whose two differ be found by
        // either, such as "QT231B", which is stored as "QT231/231B".
        if (model.stored == text || model.key == text) return &model;
    }
    if (kAccessoryQT237.stored == text) return &kAccessoryQT237;
    return nullptr;
}

ModelSelection::ModelSelection(core::Settings& settings, std::function<void()> onChanged)
    : settings_(settings), onChanged_(std::move(onChanged)) {}

void ModelSelection::SelectModel(std::string_view key) {
    const ModelInfo* model = FindModel(key);
    if (model == nullptr) return;
    key_ = std::string(model->key);
    settings_.setValue("InstrModel", std::string(model->stored));
    if (onChanged_) onChanged_();
    // group_ changes after the callback runs, so the callback still sees the previous ModelGroup.
    group_ = model->group;
}

void ModelSelection::Restore() {
    const ModelInfo* model = FindModelByStored(settings_.text("InstrModel"));
    if (model == nullptr) {
        key_ = std::string(kAutoFindKey);
        return;
    }
    key_ = std::string(model->key);
    group_ = model->group;
}

std::string ModelSelection::checkedKey() const { return key_.empty() ? std::string(kAutoFindKey) : key_; }

std::string SelectedModelKey(Link& link, ModelSelection& selection) {
    std::string key = selection.checkedKey();
    if (key != kAutoFindKey) return key;
    // AutoIdentify may replace key, which is empty when nothing was found; the 1000 ms pause
    // follows only a successful identification.
    if (AutoIdentify(link, selection, key)) link.delay(std::chrono::milliseconds(1000));
    return key;
}

}  // namespace kor::instrument
