// Colour names and numbers of the settings and skin files.
#include "config/color_text.h"

#include <array>
#include <utility>

namespace {

struct NamedColor {
    const char* name;
    TColor value;
};

// Names in the order the platform lists them; the first name of a value is the one written.
constexpr std::array<NamedColor, 52> kNames{{
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clMoneyGreen", clMoneyGreen},
    {"clSkyBlue", clSkyBlue},
    {"clCream", clCream},
    {"clMedGray", clMedGray},
    {"clActiveBorder", clActiveBorder},
    {"clActiveCaption", clActiveCaption},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clBackground", clBackground},
    {"clBtnFace", clBtnFace},
    {"clBtnHighlight", clBtnHighlight},
    {"clBtnShadow", clBtnShadow},
    {"clBtnText", clBtnText},
    {"clCaptionText", clCaptionText},
    {"clDefault", clDefault},
    {"clGradientActiveCaption", clGradientActiveCaption},
    {"clGradientInactiveCaption", clGradientInactiveCaption},
    {"clGrayText", clGrayText},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clHotLight", clHotLight},
    {"clInactiveBorder", clInactiveBorder},
    {"clInactiveCaption", clInactiveCaption},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clInfoBk", clInfoBk},
    {"clInfoText", clInfoText},
    {"clMenu", clMenu},
    {"clMenuBar", clMenuBar},
    {"clMenuHighlight", clMenuHighlight},
    {"clMenuText", clMenuText},
    {"clNone", clNone},
    {"clScrollBar", clScrollBar},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clWindowText", clWindowText},
}};

// "$"/"0x" hexadecimal (up to 8 digits, read as 32 bits) or decimal with a sign, whole text.
bool parse_number(const QString& t, TColor* out) {
    QString s = t;
    bool neg = false;
    if (s.startsWith(u'-')) {
        neg = true;
        s = s.mid(1);
    } else if (s.startsWith(u'+')) {
        s = s.mid(1);
    }
    bool ok = false;
    qint64 v = 0;
    if (s.startsWith(u'$') || s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QString digits = s.mid(s.startsWith(u'$') ? 1 : 2);
        if (digits.isEmpty() || digits.size() > 8) return false;
        v = static_cast<qint64>(digits.toUInt(&ok, 16));
        if (!ok) return false;
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    } else {
        if (s.isEmpty() || !s.front().isDigit()) return false;
        v = s.toLongLong(&ok, 10);
        if (!ok || v > 0xFFFFFFFFLL) return false;
        if (v > 0x7FFFFFFF) v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    }
    *out = static_cast<TColor>(neg ? -v : v);
    return true;
}

}  // namespace

bool text_to_color_checked(const QString& text, TColor* colour) {
    const QString t = text.trimmed();
    for (const auto& n : kNames) {
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            *colour = n.value;
            return true;
        }
    }
    if (parse_number(t, colour)) return true;
    *colour = clNone;
    return false;
}

TColor gfx_html_to_color(const QString& text) {
    const QString t = text.trimmed();
    if (!t.startsWith(u'#') || t.size() != 7) return clWindow;
    bool ok = false;
    const uint rgb = t.mid(1).toUInt(&ok, 16);
    if (!ok) return clWindow;
    return make_rgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

TColor text_to_color(const QString& text) {
    if (text.trimmed().startsWith(u'#')) return gfx_html_to_color(text);
    TColor c = clNone;
    (void)text_to_color_checked(text, &c);
    return c;
}

QString color_to_text(TColor colour) {
    for (const auto& n : kNames) {
        if (n.value == colour) return QLatin1String(n.name);
    }
    return QStringLiteral("$%1")
        .arg(static_cast<std::uint32_t>(colour), 8, 16, QChar(u'0'))
        .toUpper();
}
