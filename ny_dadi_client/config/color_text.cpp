// Colour names and numbers of the settings and skin files.
#include "config/color_text.h"

#include <array>

#include "core/token_strings.h"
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

QString gfx_color_to_html(TColor colour) {
    const TColor c = color_to_rgb(colour);
    return QStringLiteral("#%1%2%3")
        .arg(color_red(c), 2, 16, QChar(u'0'))
        .arg(color_green(c), 2, 16, QChar(u'0'))
        .arg(color_blue(c), 2, 16, QChar(u'0'))
        .toUpper();
}

TColor gfx_color_from_text(const QString& text) {
    if (text.left(4).toUpper() != QLatin1String("RGB(")) return gfx_html_to_color(text);
    const QString inner = text.mid(4).chopped(text.size() > 4 ? 1 : 0);
    auto field = [&inner](int n) {
        bool ok = false;
        const int v = get_token(n, inner, u',').trimmed().toInt(&ok);
        return (ok ? v : 255) & 0xFF;
    };
    return field(1) | (field(2) << 8) | (field(3) << 16);
}

namespace {

constexpr TColor rgb(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}

constexpr NamedColor kMenuNames[] = {
    {"Black", rgb(0, 0, 0)},           {"Maroon", rgb(128, 0, 0)},
    {"Green", rgb(0, 128, 0)},         {"Olive Green", rgb(128, 128, 0)},
    {"Navy Blue", rgb(0, 0, 128)},     {"Purple", rgb(128, 0, 128)},
    {"Teal", rgb(0, 128, 128)},        {"Grey", rgb(128, 128, 128)},
    {"Silver", rgb(192, 192, 192)},    {"Red", rgb(255, 0, 0)},
    {"Lime Green", rgb(0, 255, 0)},    {"Yellow", rgb(255, 255, 0)},
    {"Blue", rgb(0, 0, 255)},          {"Fuchsia", rgb(255, 0, 255)},
    {"Aqua", rgb(0, 255, 255)},        {"Light Grey", rgb(192, 192, 192)},
    {"Dark Grey", rgb(128, 128, 128)}, {"White", rgb(255, 255, 255)},
    {"Cream", rgb(255, 251, 240)},     {"Medium Grey", rgb(160, 160, 164)},
    {"Mint Green", rgb(192, 220, 192)}, {"Sky Blue", rgb(166, 202, 240)},
};

constexpr TNY_palette_entry kFont[] = {
    {"Color1", rgb(33, 37, 41)},   {"Color2", rgb(115, 115, 115)}, {"Color3", rgb(137, 97, 82)},
    {"Color4", rgb(204, 122, 0)},  {"Color5", rgb(209, 157, 0)},   {"Color6", rgb(60, 139, 63)},
    {"Color7", rgb(63, 81, 181)},  {"Color8", rgb(103, 58, 183)},  {"Color9", rgb(195, 19, 79)},
    {"Color10", rgb(183, 23, 11)},
};
constexpr TNY_palette_entry kBack[] = {
    {"Color1", rgb(255, 255, 255)}, {"Color2", rgb(233, 236, 239)},
    {"Color3", rgb(232, 221, 217)}, {"Color4", rgb(255, 234, 204)},
    {"Color5", rgb(253, 235, 178)}, {"Color6", rgb(232, 249, 229)},
    {"Color7", rgb(226, 241, 253)}, {"Color8", rgb(244, 222, 248)},
    {"Color9", rgb(251, 218, 229)}, {"Color10", rgb(252, 210, 197)},
};
constexpr TNY_palette_entry kBubble[] = {
    {"Color1", rgb(244, 246, 248)}, {"Color2", rgb(206, 212, 218)},
    {"Color3", rgb(204, 178, 169)}, {"Color4", rgb(236, 208, 165)},
    {"Color5", rgb(234, 214, 148)}, {"Color6", rgb(184, 214, 185)},
    {"Color7", rgb(219, 228, 251)}, {"Color8", rgb(210, 201, 225)},
    {"Color9", rgb(231, 178, 196)}, {"Color10", rgb(232, 178, 162)},
};
constexpr TNY_palette_entry kTheme[] = {
    {"Marlo-1", rgb(255, 255, 255)}, {"Marlo-2", rgb(247, 247, 247)},
    {"Marlo-3", rgb(226, 226, 226)}, {"Marlo-4", rgb(194, 194, 194)},
    {"Marlo-5", rgb(156, 156, 156)}, {"Marlo-6", rgb(133, 133, 133)},
    {"Marlo-7", rgb(64, 64, 64)},    {"Marlo-8", rgb(39, 39, 39)},
    {"Marlo-9", rgb(0, 0, 0)},       {"Marlo-10", rgb(255, 179, 155)},
    {"Marlo-11", rgb(255, 212, 167)}, {"Marlo-12", rgb(255, 245, 153)},
    {"Marlo-13", rgb(197, 221, 156)}, {"Marlo-14", rgb(126, 200, 157)},
    {"Marlo-15", rgb(133, 221, 255)}, {"Marlo-16", rgb(135, 197, 255)},
    {"Marlo-17", rgb(189, 143, 191)}, {"Marlo-18", rgb(246, 159, 193)},
    {"Marlo-19", rgb(255, 0, 0)},    {"Marlo-20", rgb(255, 156, 35)},
    {"Marlo-21", rgb(244, 212, 0)},  {"Marlo-22", rgb(123, 180, 35)},
    {"Marlo-23", rgb(0, 163, 80)},   {"Marlo-24", rgb(0, 175, 239)},
    {"Marlo-25", rgb(0, 118, 200)},  {"Marlo-26", rgb(147, 51, 143)},
    {"Marlo-27", rgb(240, 44, 140)}, {"Marlo-28", rgb(159, 25, 13)},
    {"Marlo-29", rgb(164, 98, 6)},   {"Marlo-30", rgb(167, 154, 0)},
    {"Marlo-31", rgb(86, 130, 40)},  {"Marlo-32", rgb(0, 112, 54)},
    {"Marlo-33", rgb(0, 119, 164)},  {"Marlo-34", rgb(0, 0, 255)},
    {"Marlo-35", rgb(99, 21, 95)},   {"Marlo-36", rgb(160, 26, 92)},
};

}  // namespace

TColor gfx_color_from_name(const QString& text) {
    for (const auto& n : kMenuNames) {
        if (text.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) return n.value;
    }
    return clNone;
}

TNY_palette gfx_font_palette() {
    return {kFont, int(std::size(kFont))};
}
TNY_palette gfx_back_palette() {
    return {kBack, int(std::size(kBack))};
}
TNY_palette gfx_bubble_palette() {
    return {kBubble, int(std::size(kBubble))};
}
TNY_palette gfx_theme_palette() {
    return {kTheme, int(std::size(kTheme))};
}

bool gfx_is_light_theme_entry(int i) {
    if (i < 1 || i > int(std::size(kTheme))) return false;
    const QLatin1String name(kTheme[i - 1].name);
    return name == QLatin1String("RealWhite") || name == QLatin1String("Default");
}
