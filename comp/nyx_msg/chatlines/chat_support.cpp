// Hover buttons, the link-preview page reader, file-size texts and the sort comparer.
#include "chatlines/chat_support.h"

#include <QLocale>
#include <cmath>

#include "core/common_helpers_image.h"
#include "core/token_strings.h"

// Sizes and hit-tests hover buttons, pulls link-preview data out of page HTML, words file sizes
// and orders two rows for a sort. A button's picture goes through SetBitmapFile, which divides by
// framesize, so framesize has to be set first; the same name again returns early and is not
// measured anew. parse_open_graph walks the page once, hands tags to take_property to fill the
// record, then closes the gaps with fallbacks. The size text and the comparer keep no state
// between calls.
void TOnChatButton::SetBitmapFile(const QString& file) {
    if (file == FBitmapFile) return;
    FBitmapFile = file;
    const QSize size = gdi_get_image_size(file);
    Width = framesize > 0 ? size.width() / framesize : size.width();
    Height = size.height();
}

void TOnChatButton::Assign(const TOnChatButton& s) {
    // Forgets the old name so that SetBitmapFile measures even when both buttons use the same
    // picture. Width and Height are copied after it, since framesize is not copied and the
    // measured width may differ from the source's.
    FBitmapFile.clear();
    SetBitmapFile(s.FBitmapFile);
    Width = s.Width;
    Height = s.Height;
    Hint = s.Hint;
    BitmapRect = s.BitmapRect;
}

TOnChatButton& TOnChatButtons::AddButton(const QString& Afile, const QString& Ahint, bool Avisible,
                                         bool Afavor, bool AonlyDisplay, int AframeSize) {
    TOnChatButton& b = Add();
    // Has to come before SetBitmapFile: a 96 pixel strip of 4 frames gets Width 24, but with
    // framesize still 0 it would get 96.
    b.framesize = AframeSize;
    b.SetBitmapFile(Afile);
    b.Hint = Ahint;
    b.OnlyDisplay = AonlyDisplay;
    b.Favor = Afavor;
    b.Visible = Avisible;
    TopButtonHeight = gdi_get_image_size(Afile).height();
    return b;
}

void TOnChatButtons::ModifyButton(int Aindex, const QString& Afile, const QString& Ahint) {
    if (Aindex < 0 || Aindex >= Count()) return;
    TOnChatButton& b = Items(Aindex);
    b.Hint = Ahint;
    if (!Afile.isEmpty()) b.SetBitmapFile(Afile);
}

const TOnChatButton* TOnChatButtons::IsInButtonRect(int X, int Y) const {
    // Goes in list order, so the earlier of two overlapping buttons wins; Visible is not asked.
    // The pointer is good only until the list changes.
    for (const TOnChatButton& b : items_)
        if (TNYChatLineInfo::in_rect_closed(b.BitmapRect, X, Y)) return &b;
    return nullptr;
}

int TOnChatButtons::GetTopButtonWidth() const {
    int w = 0;
    for (const TOnChatButton& b : items_)
        if (b.Visible) w += b.Width + 4;
    return w;
}

// ---- link preview -------------------------------------------------------------------------

namespace {

bool starts_at(const QString& upper, qsizetype i, QLatin1String word) {
    return QStringView(upper).mid(i, word.size()) == word;
}

// Applies one meta tag's property; true when it was an Open Graph property.
bool take_property(const QString& tag, TNYOpenGraphicInfo& r) {
    const QString property = tag_attribute_value(tag, QStringLiteral("property")).toLower();
    if (property.isEmpty()) return false;
    const QString content = tag_attribute_value(tag, QStringLiteral("content"));
    if (property == QLatin1String("og:site_name")) {
        r.og_site = content;
    } else if (property == QLatin1String("og:url")) {
        r.og_url = content;
        QString home = content;
        const qsizetype scheme = home.indexOf(QLatin1String("://"));
        if (scheme >= 0) home = home.mid(scheme + 3);
        const qsizetype slash = home.indexOf(u'/');
        if (slash >= 0) home = home.left(slash);
        r.og_home = home;
    } else if (property == QLatin1String("og:title")) {
        r.og_title = content;
    } else if (property == QLatin1String("og:image")) {
        if (r.og_image.isEmpty())
            r.og_image = content.startsWith(QLatin1String("//")) ? QStringLiteral("http:") + content
                                                                 : content;
    } else if (property == QLatin1String("og:description")) {
        r.og_description = content;
    } else {
        return false;
    }
    return true;
}

bool empty_or_none(const QString& s) {
    const QString t = s.trimmed();
    return t.isEmpty() || t.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0;
}

}  // namespace

void parse_open_graph(const QString& html, const QString& default_description, QString* status,
                      TNYOpenGraphicInfo& r) {
    status->clear();
    if (html.trimmed().isEmpty()) return;
    const QString upper = html.toUpper();
    qsizetype start = html.indexOf(QLatin1String("meta property"));
    if (start < 0) start = upper.indexOf(QLatin1String("META PROPERTY"));
    const qsizetype comment = html.indexOf(QLatin1String("<!--"));
    bool in_tag = false, in_script = false, in_comment = false, found = false;
    // When a comment follows the first meta property, the walk begins at that tag as if its
    // opening bracket had been read; with no comment, indexOf gives -1 and the walk starts at 0.
    if (start >= 0 && comment > start) {
        in_tag = true;
    } else {
        start = 0;
    }
    QString text, title;
    for (qsizetype i = start; i < html.size(); ++i) {
        const QChar c = html[i];
        if (!in_tag) {
            if (c != u'<') {
                text += c;
                continue;
            }
            in_tag = true;
            if (starts_at(upper, i + 1, QLatin1String("SCRIPT"))) in_script = true;
            if (starts_at(upper, i + 1, QLatin1String("/SCRIPT"))) in_script = false;
            // At this point text still holds what stood since the last closing bracket, which is
            // the title; the clear below would lose it.
            if (starts_at(upper, i + 1, QLatin1String("/TITLE"))) title = text;
            if (starts_at(upper, i + 1, QLatin1String("BODY")) ||
                starts_at(upper, i + 1, QLatin1String("/BODY")))
                break;
            // This flag outlives the tag: after a conditional comment opener such as !--[if IE]
            // the closing bracket ends only the tag, and metas are skipped until a bracket
            // preceded by two dashes clears the flag.
            if (starts_at(upper, i + 1, QLatin1String("!--")) &&
                !starts_at(upper, i + 1, QLatin1String("!-->")))
                in_comment = true;
            text.clear();
            continue;
        }
        if (c != u'>') {
            text += c;
            continue;
        }
        in_tag = false;
        if (i >= 2 && html[i - 1] == u'-' && html[i - 2] == u'-' &&
            !(i >= 3 && html[i - 3] == u'!'))
            in_comment = false;
        if (!in_comment) {
            if (text.contains(QLatin1String("/HEAD"), Qt::CaseInsensitive)) break;
            if (!in_script) {
                const qsizetype meta = text.indexOf(QLatin1String("META"), 0, Qt::CaseInsensitive);
                if (meta >= 0) {
                    text = text.mid(meta + 4).trimmed();
                    if (html[i - 1] == u'/' && !text.isEmpty()) text.chop(1);
                }
                if (!text.isEmpty() && take_property(text, r)) found = true;
            }
        }
        text.clear();
    }
    if (r.og_home.isEmpty()) r.og_home = r.og_url;
    if (empty_or_none(r.og_title)) {
        r.og_title = title.trimmed();
        if (empty_or_none(r.og_title)) r.og_title = r.og_site.trimmed();
        if (r.og_title.isEmpty()) r.og_title = QStringLiteral("None");
    }
    if (r.og_description.trimmed().isEmpty()) r.og_description = default_description;
    // The fallbacks above can fill title and description either way, so only status tells a page
    // with Open Graph data from one without.
    if (found) *status = QStringLiteral("OK");
}

// ---- sizes and sorting --------------------------------------------------------------------

QString file_size_text(double size) {
    const double k = size / 1024.0, m = k / 1024.0;
    // Whole numbers, halves to even, with the locale's thousands separator.
    auto whole = [](double v) {
        QLocale locale;
        locale.setNumberOptions(QLocale::DefaultNumberOptions);
        return locale.toString(static_cast<qlonglong>(std::nearbyint(v)));
    };
    // The unit is chosen before rounding: 1048575 gives "1,024 Kb", not "1 MB", and 2560 is 2.5
    // Kb, which rounds to "2 Kb".
    if (m >= 1) return whole(m) + QStringLiteral(" MB");
    if (k >= 1) return whole(k) + QStringLiteral(" Kb");
    return whole(size) + QStringLiteral(" Bytes");
}

int chat_sort_compare(const QString& L1, const QString& R1, const QString& L2, const QString& R2,
                      const TNYChatSortFlags& flags) {
    auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    const int second = sign(QString::compare(L2, R2, Qt::CaseInsensitive));
    if (flags.SortUseInteger) {
        // toLongLong gives 0 for text or overflow, so "abc" ties with "0" and the second pair
        // decides.
        const long long l = L1.trimmed().toLongLong(), r = R1.trimmed().toLongLong();
        const int result = l < r ? -1 : l > r ? 1 : second;
        // The tie-break turns round too: equal numbers with a before b give -1, or 1 under
        // SortDesc. SortDesc2 plays no part in this mode.
        return flags.SortDesc ? -result : result;
    }
    const int first = sign(QString::compare(L1, R1, Qt::CaseInsensitive));
    if (first != 0) return flags.SortDesc ? -first : first;
    return flags.SortDesc2 ? -second : second;
}
