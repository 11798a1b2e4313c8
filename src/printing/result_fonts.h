#pragma once
// Fonts and colours of result lines on screen and paper, and the Qt width measure of texts.

#include <QColor>
#include <QFont>
#include <string_view>

#include "results/markup.h"
#include "results/text_measure.h"

class QPaintDevice;

namespace kor::print {

// The font of a run (family, points, bold / italic / underline). "Courier New" falls back to
// the fixed-pitch font of the system where it is not installed.
QFont resultFont(std::string_view family, int pointSize, uint8_t styles = 0);
QFont resultFont(const kor::results::RunStyle& style);
QFont resultFont(const kor::results::FontSpec& spec);
// The table font: the result font at its normal size.
QFont tableFont();
// The heading font of the table ("MS Sans Serif" or the system's sans-serif font).
QFont headingFont();

QColor resultColour(kor::results::TextColour colour);

// Text widths by QFontMetrics, on the given paint device (the screen when null).
class QtTextMeasure final : public kor::results::TextMeasure {
public:
    explicit QtTextMeasure(const QPaintDevice* device = nullptr) : device_(device) {}
    int width(std::string_view text, const kor::results::FontSpec& font) const override;

private:
    const QPaintDevice* device_;
};

}  // namespace kor::print
