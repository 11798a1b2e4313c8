/*
 * Builds Qt fonts and colours for result runs and measures text widths with QFontMetrics. The
 * three resultFont overloads all pass to the first one, and tableFont uses it with the result
 * font's defaults. QtTextMeasure builds a fresh font on each call and measures on the device it
 * was given.
 */
#include "printing/result_fonts.h"

#include <QFontMetrics>
#include <QPaintDevice>

namespace kor::print {

namespace res = kor::results;

QFont resultFont(std::string_view family, int pointSize, uint8_t styles) {
    QFont font(QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size())));
    // The result font or an empty family gets a typewriter hint and fixed pitch, so a missing face
    // is replaced by a fixed-pitch system font. An empty family is then filled in with the result
    // font's name.
    if (family == res::kResultFont || family.empty()) {
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
        if (family.empty()) font.setFamily(QString::fromUtf8(res::kResultFont.data()));
    }
    // A size of zero or below falls back to kResultFontSize.
    font.setPointSize(pointSize > 0 ? pointSize : res::kResultFontSize);
    font.setBold((styles & res::kBold) != 0);
    font.setItalic((styles & res::kItalic) != 0);
    font.setUnderline((styles & res::kUnderline) != 0);
    return font;
}

QFont resultFont(const res::RunStyle& style) {
    return resultFont(style.font, style.size, style.styles);
}

QFont resultFont(const res::FontSpec& spec) {
    return resultFont(spec.family, spec.pointSize, spec.styles);
}

QFont tableFont() {
    return resultFont(res::kResultFont, res::kResultFontSize);
}

QFont headingFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

QColor resultColour(res::TextColour colour) {
    switch (colour) {
        case res::TextColour::Blue:
            return QColor(0, 0, 0xC0);
        case res::TextColour::Green:
            return QColor(0, 0x80, 0);
        case res::TextColour::Red:
            return QColor(0xE0, 0, 0);
        case res::TextColour::Black:
            break;
    }
    // Black leaves the switch here, and so does any value outside the named cases.
    return Qt::black;
}

int QtTextMeasure::width(std::string_view text, const res::FontSpec& font) const {
    const QFontMetrics metrics(resultFont(font), device_);
    return metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace kor::print
