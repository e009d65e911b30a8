// The fonts of runs, the text measures, the link scan and the split of a text block into
// rows of runs.
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QTimer>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>

#include "chatview/on_chat_view.h"
#include "core/common_helpers_text.h"
#include "core/token_strings.h"
#include "graphics/emoticons.h"
#include "graphics/markup_pictures.h"
#include "graphics/markup_text.h"
#include "graphics/picture_cache.h"

namespace {

// Measures text with Qt's font metrics and keeps one cached entry per font. The wrap asks for the
// same font character after character, so the last entry used is remembered and returned without
// building a key or searching the map.
class TScreenMetrics final : public TOnChatMetrics {
public:
    int text_width(const TOnChatRunFont& font, const QString& text) override {
        auto& m = metrics(font);
        if (text.size() == 1) {
            // The wrap measures one character at a time: keep each width once per font.
            const char16_t c = text.at(0).unicode();
            auto it = m.widths.constFind(c);
            if (it != m.widths.constEnd()) return *it;
            const int w = m.fm.horizontalAdvance(text);
            m.widths.insert(c, w);
            return w;
        }
        // Longer texts are measured whole each time and not stored, so the cache grows with
        // distinct characters and fonts, not with message texts.
        return m.fm.horizontalAdvance(text);
    }
    // Fractional on purpose of the sum: the wrap adds many advances together, and whole pixels per
    // character would let the rounding pile up along a row. Hence a second cache apart from the
    // whole-pixel widths.
    double char_advance(const TOnChatRunFont& font, QChar c) override {
        auto& m = metrics(font);
        auto it = m.advances.constFind(c.unicode());
        if (it != m.advances.constEnd()) return *it;
        const double w = m.fmf.horizontalAdvance(c);
        m.advances.insert(c.unicode(), w);
        return w;
    }
    int text_height(const TOnChatRunFont& font) override { return metrics(font).fm.height(); }

private:
    struct Entry {
        QFontMetrics fm;
        QFontMetricsF fmf;
        QHash<char16_t, int> widths;
        QHash<char16_t, double> advances;
    };
    // Finds or builds the entry for a font. The colour takes no part in the key because it does
    // not change a measure. The result stays valid while this object lives, as entries are added
    // and not removed.
    Entry& metrics(const TOnChatRunFont& f) {
        if (last_ != nullptr && last_font_ == f) return *last_;
        // The separator character keeps the fields apart: without it size 1 with style 12 and size
        // 11 with style 2 would both end in "112" and share one entry.
        const QString key =
            f.name + QChar(1) + QString::number(f.size) + QChar(1) + QString::number(f.style);
        auto it = cache_.find(key);
        if (it == cache_.end()) {
            QFont font(f.name);
            // Qt wants a point size above zero, so a font with size 0 or less is measured at 1
            // point.
            font.setPointSize(std::max(1, f.size));
            font.setBold((f.style & kFontStyleBold) != 0);
            font.setItalic((f.style & kFontStyleItalic) != 0);
            it = cache_
                     .emplace(key, std::make_unique<Entry>(
                                       Entry{QFontMetrics(font), QFontMetricsF(font), {}, {}}))
                     .first;
        }
        last_ = it->second.get();
        last_font_ = f;
        return *last_;
    }
    std::map<QString, std::unique_ptr<Entry>> cache_;
    // Points into cache_. Each entry is owned through its own pointer, so adding others to the map
    // does not move it.
    Entry* last_ = nullptr;
    TOnChatRunFont last_font_;
};

// Source lines of a text: split at CR LF, CR or LF.
QStringList source_lines(const QString& text) {
    // Most texts are one row: no copy to normalise.
    if (!text.contains(QChar(13)) && !text.contains(QChar(10))) return {text};
    QString t = text;
    // The pair must go first. Taken the other way round, "a\r\nb" would become "a\n\nb" and give
    // three rows instead of two. A break at the very end still yields a last, empty row.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar(13), QChar(10));
    return t.split(QChar(10));
}

// The inline tag starting at index i (0-based): its span with both delimiters, 0 when none.
// Only mentions and keys of the emoticon table count; any other slash pair (a link's "//")
// is text.
int inline_tag(const QString& text, int i, QChar start, QChar end, const TNY_emoticons* table,
               QString* tag) {
    if (text.at(i) != start) return 0;
    const int taken =
        eml_get_tag(text, 100, start, end, table, i + 1, static_cast<int>(text.size()), tag);
    if (taken <= 0 || tag->isEmpty()) return 0;
    // A mention is accepted without a table, while any other tag must be found in it. So a
    // positive result for a tag without '@' also tells the caller that the table is not null;
    // calc_text_size relies on this when it reads the picture width.
    if (!tag->contains(u'@') && (table == nullptr || table->find_imageindex(*tag) < 0)) return 0;
    return taken + 2;
}

}  // namespace

std::unique_ptr<TOnChatMetrics> make_screen_chat_metrics() {
    return std::make_unique<TScreenMetrics>();
}

// Works out the font of a text kind and leaves it in FCurFont, together with the height and the
// width of "W" in it. First the style numbered AStyleNo is taken, then the kind overrides parts of
// it. Returns whether that style number existed. FCurFont is shared state: the text measures that
// follow use whatever the last call left there.
bool TOnChatView::draw_assign_font(int AStyleNo, const TNYChatLineInfo* Aline,
                                   TNYChatDrawTextKind Akind) {
    TOnChatRunFont& f = FCurFont;
    f.style = 0;
    f.color = clWindowText;
    bool result = false;
    auto finish = [&](bool r) {
        FCFontHeight = metrics_->text_height(f);
        FCFontWidth = metrics_->text_width(f, QStringLiteral("W"));
        return r;
    };
    // Without styles just the style bits and colour were reset above; name and size stay as the
    // previous call left them.
    if (FStyle == nullptr || FStyle->TextStyles.Count() == 0) return finish(false);
    const auto& styles = FStyle->TextStyles;
    const int count = styles.Count();
    // -99 asks for style 0 and counts as found. Any other number outside the list also falls back
    // to style 0, but the method then returns false.
    int index = AStyleNo == -99 ? 0 : AStyleNo;
    result = index >= 0 && index < count;
    if (!result) index = 0;
    auto apply = [&](const TOnFontInfo& s) {
        f.style = s.Style;
        f.size = s.Size;
        f.name = s.FontName;
        f.color = s.Color;
    };
    apply(styles.Items(index));
    const auto& base = styles.Items(0);
    auto line_font = [&]() {
        f.name = Aline->font_info.FontName;
        f.color = Aline->font_info.FontColor;
        f.style = Aline->font_info.FontStyle;
        // Both factors are turned into whole percents, so the size stays an integer calculation
        // that truncates: size 10 with factors 1.25 and 1.0 gives 10 * 125 / 100 = 12. The divisor
        // is held at 1 or more against a zero factor.
        f.size = Aline->font_info.FontSize * static_cast<int>(std::lround(scalefactor * 100)) /
                 std::max(1, static_cast<int>(std::lround(scalefactor_d * 100)));
    };
    switch (Akind) {
        case rvdtkNone:
            f.style = 0;
            f.color = base.Color;
            // index is 0 for style 0 and also for a number that was not found, so both take the
            // font carried by the line, if there is a line.
            if (index == 0 && Aline != nullptr)
                line_font();
            else if (AStyleNo == lk_list_subject && count >= 12)
                apply(styles.Items(11));
            break;
        case rvdtkChange:
        case rvdtkBreakDate:
        case rvdtkInvite:
            f.color = clWindowText;
            f.style = 0;
            break;
        case rvdtkSender:
            if (count >= 6) apply(styles.Items(5));
            break;
        case rvdtkTime:
            if (count >= 5) {
                apply(styles.Items(4));
            } else {
                f.style = 0;
                f.size = base.Size - 1;
                f.color = gfx_color_darken(clBtnShadow, 160);
            }
            break;
        case rvdtkCount:
            if (count >= 4) {
                apply(styles.Items(3));
            } else {
                f.style = 0;
                f.size = base.Size - 1;
                f.color = clRed;
            }
            break;
        case rvdtkdept:
            if (count >= 6) {
                f.style = 0;
                f.name = styles.Items(5).FontName;
                f.size = styles.Items(5).Size - 1;
                f.color = clGray;
            }
            break;
        case rvdtkButton:
            f.style = 0;
            if (count > 10) f.color = styles.Items(10).Color;
            break;
        case rvdtkInfo:
        case rvdtkFileList:
            f.color = FStyle->FileInfoColor;
            break;
        case rvdtkSubject:
            // The style used depends on how long the list is: 13 or more styles give number 12,
            // exactly 12 give number 11, and a shorter list falls back to bold in the info colour.
            if (AStyleNo == lk_list_subject && count >= 13) {
                apply(styles.Items(12));
            } else if (AStyleNo == lk_list_subject && count == 12) {
                apply(styles.Items(11));
            } else {
                f.color = FStyle->InfoColor;
                f.style = kFontStyleBold;
                if (result) f.size = base.Size;
            }
            break;
        case rvdtkLinkGroupButton:
            // A style number that was found keeps its own look; the plain link group colour is for
            // numbers that were not.
            if (!result) {
                f.style = 0;
                f.color = FStyle->LinkGroupColor;
            }
            break;
        case rvdtkLinkGroupSubject:
            f.color = gfx_color_darken(FStyle->LinkGroupColor, 96);
            break;
        case rvdtkFileName:
            f.name = base.FontName;
            f.style = base.Style;
            f.color = base.Color;
            f.size = base.Size + 1;
            break;
        case rvdtkReplyText:
            // Three sources of colour, the later winning: the line's own font, style 6 when the
            // list has it, and ReplyTextColor when it is not 0.
            if (Aline != nullptr) line_font();
            if (count > 6) f.color = styles.Items(6).Color;
            if (ReplyTextColor != 0) f.color = ReplyTextColor;
            break;
        case rvdtkReplySender:
        case rvdtkReplyContents:
            if (Aline != nullptr) line_font();
            break;
        case rvdtkCenterButton:
            f.style = kFontStyleBold;
            f.color = clWhite;
            break;
        case rvdtkNewLine:
            f.style = kFontStyleBold;
            if (Aline != nullptr) f.color = Aline->font_info.FontColor;
            break;
        case rvdtkNewLine2:
            f.style = kFontStyleBold;
            if (Aline != nullptr) {
                f.size = Aline->font_info.FontSize + 4;
                f.color = Aline->font_info.FontColor;
            }
            break;
        case rvdtkLinkButton:
        case rvdtkLinkButtonNoExecute:
            if (count >= 7) {
                // A button that runs nothing keeps the colour of the line kind.
                if (Akind == rvdtkLinkButton) f.color = styles.Items(6).Color;
                f.style = styles.Items(6).Style;
                f.size = styles.Items(6).Size;
                // This replaces the whole font, so the colour chosen just above is lost for both
                // button kinds on such a line.
                if (AStyleNo == lk_accept && count > 8) apply(styles.Items(8));
            } else {
                f.style = Akind == rvdtkLinkButton ? kFontStyleUnderline : 0;
                f.size = base.Size - 1;
                f.color = count >= 3 ? styles.Items(2).Color : FStyle->LinkColor;
            }
            break;
        case rvdtkWorkerTitle:
            f.style = kFontStyleBold;
            f.color = make_rgb(0xAD, 0xB5, 0xBD);
            break;
        case rvdtkWorkCard:
            f.style = kFontStyleBold;
            break;
        case rvdtkWorker:
        case rvdtkSubContent:
        case rvdtkSubContent2:
            f.style = 0;
            break;
        case rvdtkDocFileSize:
            f.style = 0;
            f.color = make_rgb(0xAD, 0xB5, 0xBD);
            break;
        default:
            break;
    }
    return finish(result);
}

// Copies the font into the run, so that the run keeps it when FCurFont changes. FCurFont is left
// set to the run's font, which add_draw_text and place_url_parts depend on for their measures.
void TOnChatView::assign_run_font(TNYChatDrawText& run, const TNYChatLineInfo& line) {
    draw_assign_font(line.StyleNo, &line, run.kind);
    run.font_name = FCurFont.name;
    run.font_size = FCurFont.size;
    run.font_style = FCurFont.style;
    run.font_color = FCurFont.color;
}

// Size of one row of text in FCurFont, with no wrapping. Mentions count as their text plus 10 and
// emoticons as the picture width of the table; delimiters are left out. The height does not depend
// on the text, so an empty string gives width 0 and a full row height.
QSize TOnChatView::calc_text_size(const QString& text) {
    const int h = metrics_->text_height(FCurFont) + Spaceline;
    int w = 0;
    int i = 0;
    QString plain;
    while (i < text.size()) {
        QString tag;
        const int span = inline_tag(text, i, emoticon_start, emoticon_end, emoticon_list, &tag);
        if (span > 0) {
            w += tag.contains(u'@') ? metrics_->text_width(FCurFont, tag) + 10
                                    : emoticon_list->width;
            i += span;
            continue;
        }
        // Plain characters are gathered and measured together at the end, as one string, rather
        // than summed one by one.
        plain += text.at(i++);
    }
    return {w + metrics_->text_width(FCurFont, plain), h};
}

// Whether a link marker starts at text[i], as has_url finds them (ASCII letters in any case).
static bool url_marker_at(QStringView text, qsizetype i) {
    static constexpr QLatin1StringView kMarkers[] = {
        QLatin1StringView("www."), QLatin1StringView("youtu.be"), QLatin1StringView("bit.ly"),
        QLatin1StringView("http://"), QLatin1StringView("https://")};
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    const char16_t c = lower(text[i].unicode());
    // Cheap way out for nearly all letters before the marker list is walked. A marker with another
    // first letter would have to be added here and to the class table in ExtractUrlPos as well.
    if (c != u'w' && c != u'y' && c != u'b' && c != u'h') return false;
    for (const auto& m : kMarkers) {
        // The length test comes first and keeps the comparison below inside the text when a marker
        // is cut off by its end.
        if (m.size() > text.size() - i || char16_t(m[0].unicode()) != c) continue;
        qsizetype k = 1;
        while (k < m.size() && lower(text[i + k].unicode()) == char16_t(m[k].unicode())) ++k;
        if (k == m.size()) return true;
    }
    return false;
}

// Lists the links of a line when they are first needed. The flag is cleared before the scan, so
// further calls return at once and do not append the same links a second time.
void TOnChatView::settle_urls(TOnChatEntry& e) const {
    if (!e.urls_pending) return;
    e.urls_pending = false;
    // The preview address was settled at the add; the scan only lists the links.
    ExtractUrlPos(e.line->Text, e.line.get(), TUrlScan::List);
}

// One pass over the text (this runs for every added line): rows end at CR LF, CR or LF, words
// end after a space, which they keep.
void TOnChatView::ExtractUrlPos(const QString& Atext, TNYChatLineInfo* Aline,
                                TUrlScan Ascan) const {
    if (Aline == nullptr) return;
    // "NO" marks an entry whose preview address is still open: the first link found replaces it,
    // and any other value is kept. A scan for the preview alone has nothing to do when the address
    // is not open.
    const bool preview = Aline->open_graphic.og_url == QLatin1String("NO");
    if (Ascan == TUrlScan::Preview && !preview) return;
    const QStringView text(Atext);
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    const bool capped = !VazuViri;
    // Rows count from 0 and the scan stops once row passes the limit, so with MaxMultiTextLine at
    // 10 rows 0 to 11 are read. VazuViri lifts the cap.
    const int limit = MaxMultiTextLine + 1;
    int row = 0;
    if (capped && row > limit) return;
    qsizetype row_start = 0, word_start = 0;
    bool marked = false, done = false;
    // Ends the current word and records it if a marker was seen in it. Columns count from 1 within
    // the row and the closing space belongs to the word: a seven-character link after "see " and
    // before another word is stored as row 0, column 5, length 8. Readers of the list have to trim
    // it.
    auto close_word = [&](qsizetype end) {
        if (marked && end > word_start) {
            const QStringView w = text.sliced(word_start, end - word_start);
            if (Ascan != TUrlScan::Preview)
                Aline->UrlPosList.push_back({row, static_cast<int>(word_start - row_start) + 1,
                                             static_cast<int>(w.size()), w.toString()});
            if (Ascan != TUrlScan::List && Aline->open_graphic.og_url == QLatin1String("NO"))
                Aline->open_graphic.og_url = w.trimmed().toString();
            // A preview scan needs one link, so the callers of this lambda leave the loop as soon
            // as it is set.
            done = Ascan == TUrlScan::Preview;
        }
        marked = false;
        word_start = end;
    };
    // What each character up to 'y' is to the scan: 1 a space, 2 a break, 3 the first letter
    // of a marker; the rest (and every character above 'y') is word text.
    static constexpr auto kClass = [] {
        // The table has one place for each character up to 'y'. The comparison with 'y' in the
        // loop must therefore stay in front of the lookup, or characters above it would read past
        // the end.
        std::array<unsigned char, u'y' + 1> t{};
        t[u' '] = 1;
        t[u'\r'] = t[u'\n'] = 2;
        for (const char16_t c : {u'w', u'y', u'b', u'h', u'W', u'Y', u'B', u'H'}) t[c] = 3;
        return t;
    }();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c > u'y' || kClass[c] == 0) continue;  // word text, by far the most characters
        switch (kClass[c]) {
            case 1:
                if (marked)
                    close_word(i + 1);
                else
                    word_start = i + 1;
                if (done) return;
                break;
            case 2:
                // The word is closed before row and row_start move on, because its position is
                // recorded relative to the row it stands in.
                close_word(i);
                if (done) return;
                // Steps over the second half of a CR LF, so the pair counts as one break and
                // row_start lands behind it.
                if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
                ++row;
                row_start = word_start = i + 1;
                if (capped && row > limit) return;
                break;
            case 3:
                // A marker anywhere in a word marks the whole word, so an opening bracket in front
                // of a link is stored with it. Once marked, further markers in the same word are
                // not looked for.
                if (!marked && url_marker_at(text, i)) marked = true;
                break;
            default:
                break;
        }
    }
    // The last word has no space or break behind it to close it.
    close_word(n);
}

void TOnChatView::add_draw_text(TOnChatEntry& e, const QString& Atext, TNYChatDrawTextKind Akind,
                                int Awidth, int Ax, int Ay, int Agroup, int Arow, int Aoffset,
                                bool Aauto, int* Aheight, int* Awidest) {
    // Builds one run, sets its font and size, appends it to the row, and adds its height to
    // *Aheight and raises *Awidest. Both outputs accumulate over calls, so the caller must start
    // them at a known value.
    auto& row = *e.row;
    const auto& line = *e.line;
    TNYChatDrawText run;
    run.LineNo = row.LineNo;
    run.LinkGroupNo = Agroup;
    run.kind = Akind;
    run.row = Arow;
    run.Offset = Aoffset;
    run.Value = Atext;
    run.AutoCR = Aauto;
    assign_run_font(run, line);
    // An empty row is measured as "x", which gives the run the width of one letter instead of
    // none.
    const QSize size = calc_text_size(Atext.isEmpty() ? QStringLiteral("x") : Atext);
    run.Width = std::min(size.width(), Awidth);
    run.Height = size.height();
    // The run is not in ChatLines yet, so the current size is the index it will get. Carets whose
    // row is that index belong to this run; they have to be in EmoList before this call for the
    // run to become tall enough.
    for (const auto& emo : row.EmoList)
        if (emo.row == static_cast<int>(row.ChatLines.size()) && emoticon_list)
            run.Height = std::max(run.Height, emoticon_list->height);
    // Picture and margin are added after the width was clipped to Awidth, so a button may end up
    // wider than that. splite_add_drawtext takes 36 off the width for this kind beforehand.
    if (Akind == rvdtkLinkGroupButton) {
        // The first row of a link button carries the button's picture.
        if (Arow == 0 && !line.extra().btnimg_file2.isEmpty() &&
            QFileInfo::exists(line.extra().btnimg_file2)) {
            run.Imgfile = line.extra().btnimg_file2;
            run.ImgWidth = gfx_cached_picture(line.extra().btnimg_file2).width();
            run.Width += run.ImgWidth;
        }
        run.Width += 16;
    }
    const auto card = line.AcceptKind;
    // This comes after the emoticon height and overrides it: runs of these card kinds are 20 high
    // whatever they hold.
    if (card == rdakCard || card == rdakRemote || card == rdakConference || card == rdakAiCommand)
        run.Height = 20;
    if (line.StyleNo == lk_file && Akind == rvdtkFileName) run.Width = Awidth;
    run.Top = Ay;
    // Centred runs ignore Ax. A run of 100 in a row of 300 starts 100 from the row's left edge;
    // one as wide as the row or wider starts 2 from it.
    if (line.Center)
        run.Left = run.Width < row.Width ? row.Left + (row.Width - run.Width) / 2 : row.Left + 2;
    else
        run.Left = Ax;
    *Aheight += run.Height;
    *Awidest = std::max(*Awidest, run.Width);
    row.ChatLines.push_back(run);
}

// Splits a text at its breaks, wraps each source row to the width and appends the runs to e.row,
// with their emoticon, link and search marks. Returns the sum of the run heights and puts the
// widest run in *Awidest if asked; both are 0 for an empty text. It appends, so several texts can
// be laid into one row by calling it in turn.
int TOnChatView::splite_add_drawtext(int Agroup, int Alimit, TOnChatEntry& e,
                                     TNYChatDrawTextKind Akind, int Aleft, int Awidth, int Atop,
                                     const QString& Atext, int* Awidest) {
    // Must come before UrlPosList is looked at below: until the links are settled that list may
    // lack them and none would be placed.
    settle_urls(e);
    auto& row = *e.row;
    auto& line = *e.line;
    int total = 0, widest = 0;
    if (Awidest) *Awidest = 0;
    const bool list_row = line.StyleNo == lk_list_subject;
    if (Atext.isEmpty() || (list_row && (Atext.trimmed().isEmpty() || MaxViewCtrlLineCount <= 0)))
        return 0;
    // The later setting wins: the view's limit, then the line's own, then the one given by the
    // caller, each when above 0.
    int limit = MaxMultiTextLine;
    if (line.maxLineCount > 0) limit = line.maxLineCount;
    if (Alimit > 0) limit = Alimit;
    const bool no_limit = VazuViri || line.StyleNo == lk_link_group;
    // These kinds end in "..." at the limit instead of being marked as having more text. That cut
    // is tested before no_limit, so it applies even when VazuViri is set.
    const bool shorten =
        line.StyleNo == lk_file || line.StyleNo == lk_accept || line.StyleNo == lk_list_subject;
    draw_assign_font(line.StyleNo, &line, Akind);
    const TOnChatRunFont font = FCurFont;
    row.multitext = false;
    row.sLeft = Aleft;
    int width = line.StyleNo == lk_file ? std::min(Awidth, 240) : Awidth;
    if (line.StyleNo == lk_filelist) width = Awidth - FileListTextWidth - 30;
    if (list_row && line.ViewCtrlKind == vck_file) width -= FileListTextWidth;
    if (Akind == rvdtkLinkGroupButton) width -= 36;
    // The deductions can take a narrow view below zero; the clip in add_draw_text needs a positive
    // width.
    width = std::max(width, 1);
    // A file name is one run holding the whole name, never wrapped: the painter cuts it.
    if (line.StyleNo == lk_filelist || Akind == rvdtkFileName ||
        (list_row && line.ViewCtrlKind == vck_file)) {
        add_draw_text(e, Atext, Akind, width, Aleft, Atop, Agroup, 0,
                      static_cast<int>(Atext.size()) + 1, false, &total, &widest);
        auto& run = row.ChatLines.back();
        if (list_row && SystemFileImageList != nullptr) {
            // The file row of a list carries its icon, as tall as the icons at least.
            run.Imgidx = line.image_index;
            run.ImgTop = run.Top;
            // The run takes over the total, so the height reported to the caller and the height of
            // the run agree.
            total = std::max(total, SystemFileImageList->Height);
            run.Height = total;
        }
        if (row.last_chat.isEmpty()) row.last_chat = Atext;
        if (Awidest) *Awidest = widest;
        return total;
    }
    // j is the index of the next run in the whole row, while rows counts the runs of this text
    // alone. If the row already holds two runs, the first one here has j 2 and rows 0. Carets
    // refer to j, limits to rows.
    int j = static_cast<int>(row.ChatLines.size());
    int rows = 0;
    // Text inside a bubble starts below the bubble's top edge.
    const int k = line.StyleNo;
    const bool own_top = k == lk_room_state || k == lk_info || k == lk_button_list ||
                         k == lk_thumnail || k == lk_filelist || k == lk_list_subject ||
                         k == lk_text || k == lk_emoticon;
    int y = own_top ? Atop : Atop + BubbleLeftHeight;
    // Mentions and the ids in target_id are paired by order: the n-th mention of the text takes
    // the n-th id. With fewer ids than mentions the rest get an empty userid.
    int mention = 0;
    const QStringList targets = line.extra().target_id.split(u'|');
    const QStringList sources = source_lines(Atext);
    bool stop = false;
    // The source column of each character of the row text (-1 inside a tag), for the links.
    std::vector<int> cols;
    int source = 0;
    const bool links = IsChatDataText(Akind) && !line.UrlPosList.empty();
    const bool hits = IsChatDataText(Akind) && !line.extra().FindPosList.empty();
    // Makes one run and moves on to the next place. The run has to be appended first, since
    // place_url_parts reads its height through index j, and y, rows and j advance last because the
    // steps before still mean the run just made.
    const auto emit_run = [&](const QString& text, bool autocr, int offset) {
        add_draw_text(e, text, Akind, width, Aleft, y, Agroup, rows, offset, autocr, &total,
                      &widest);
        if (links) place_url_parts(e, source, text, cols, Aleft, y, j, false);
        // Has to give the same number as ExtractFindPos stored: there a link item's rows start at
        // ItemNo + 1, so Agroup must carry that number too. The second row of item 0 is 1 + 1 = 2
        // on both sides.
        if (hits) place_url_parts(e, source + std::max(0, Agroup), text, cols, Aleft, y, j, true);
        // Emoticons stand on their run's row until the painter reports where they went.
        const auto& made = row.ChatLines.back();
        for (auto& caret : row.EmoList)
            if (caret.row == j && caret.height == 0) {
                caret.top = made.Top;
                caret.height = made.Height;
            }
        if (row.last_chat.isEmpty()) row.last_chat = text;
        y += row.ChatLines.back().Height;
        ++rows;
        ++j;
    };
    for (int s = 0; s < sources.size() && !stop; ++s) {
        const QString& src = sources.at(s);
        if (src.isEmpty()) {
            // These kinds drop empty rows altogether. Others get a blank run, which repeats the
            // offset of the run above it.
            if (line.StyleNo == lk_accept || list_row) {
                if (rows >= MaxViewCtrlLineCount) break;
                continue;
            }
            emit_run(QString(), false, row.ChatLines.empty() ? 0 : row.ChatLines.back().Offset);
            if (rows > limit && !no_limit) break;
            continue;
        }
        QString text;
        cols.clear();
        source = s;
        double w = 0;
        int placed = 0;
        int i = 0;
        while (i < src.size()) {
            QString tag;
            double cw = 0;
            int span = 1;
            bool is_tag = false;
            if (const int t = inline_tag(src, i, emoticon_start, emoticon_end, emoticon_list, &tag);
                t > 0) {
                is_tag = true;
                span = t;
                cw = tag.contains(u'@') ? metrics_->text_width(font, tag) + 12 : 55;
            }
            if (!is_tag) cw = metrics_->char_advance(font, src.at(i));
            // An item wider than the row takes a row of its own instead of looping.
            if (w + cw > width && !text.isEmpty()) {
                emit_run(text, true, placed + 1);
                text.clear();
                cols.clear();
                w = 0;
                placed = 0;
                if (shorten && rows >= limit) {
                    auto& last = row.ChatLines.back();
                    // An item is still waiting to be placed, so text is really left over. The last
                    // two characters give way to the dots: "abcdef" becomes "abcd...".
                    last.Value = last.Value.left(std::max(0, int(last.Value.size()) - 2)) +
                                 QStringLiteral("...");
                    stop = true;
                    break;
                }
                // The text goes on past the limit; multitext records that for the row.
                if (!no_limit && rows >= limit) {
                    row.multitext = true;
                    stop = true;
                    break;
                }
                continue;
            }
            if (is_tag) {
                TNYChatEmoticonCaret caret;
                caret.key = tag;
                caret.row = j;
                // The column of the opening delimiter in the run's own text, as the
                // character hit test and the selection count it.
                caret.col = static_cast<int>(text.size()) + 1;
                caret.len = static_cast<int>(tag.size());
                // The position follows the fractional sum and is rounded once here, so errors of
                // single characters do not add up.
                caret.left = Aleft + static_cast<int>(std::lround(w)) - Fhorz_pos;
                caret.width = emoticon_list ? emoticon_list->width : 0;
                if (tag.contains(u'@')) {
                    caret.userid = targets.value(mention++);
                    caret.top = row.Top;
                    caret.height = 20;
                    caret.width = metrics_->text_width(font, tag) + 10;
                }
                row.EmoList.push_back(caret);
                text += emoticon_start + tag + emoticon_end;
                // cols must keep one value per character of text, both delimiters included,
                // because place_url_parts uses a position in the run as an index into it.
                cols.insert(cols.end(), static_cast<size_t>(tag.size()) + 2, -1);
            } else {
                text += src.at(i);
                cols.push_back(i);
            }
            w += cw;
            // Counts items, not characters: a whole tag is one. A letter, a tag and a letter make
            // 3, and the run's offset is then 4.
            ++placed;
            i += span;
        }
        if (stop) break;
        // What is left of a source row after its last wrap. Blanks alone make no run.
        if (!text.trimmed().isEmpty()) emit_run(text, false, placed + 1);
        if (s + 1 < sources.size() && !no_limit && rows > limit) break;
        if ((line.StyleNo == lk_accept || list_row) && rows >= MaxViewCtrlLineCount) break;
    }
    if (!row.multitext && line.StyleNo != lk_link_group &&
        (j - 0 > limit + static_cast<int>(0) && rows > limit))
        row.multitext = true;
    if (Akind == rvdtkFileName) row.multitext = false;
    if (Awidest) *Awidest = widest;
    return total;
}

// Takes over where the pictures of run Arun were drawn. Each entry is a key, a CR and four
// numbers: left, top, width, height; Adx and Ady are added to the first two. Entries in another
// form are skipped before they are counted, so they do not shift the pairing.
void TOnChatView::update_emoticon_carets(TNYChatDrawLineInfo& R, int Arun, const QStringList& Alist,
                                         int Adx, int Ady) {
    // The n-th picture of a key drawn on a run is that run's n-th caret of the key.
    QHash<QString, int> seen;
    for (const QString& entry : Alist) {
        const int cr = static_cast<int>(entry.indexOf(u'\r'));
        if (cr < 0) continue;
        const QString key = entry.left(cr);
        const QStringList n = entry.mid(cr + 1).split(u',');
        if (n.size() != 4) continue;
        int nth = seen[key]++;
        for (auto& caret : R.EmoList) {
            // The countdown is reached just for carets of this run and key, thanks to the order of
            // the tests. For the second picture of a key nth is 1: the first match lowers it to 0
            // and is passed, the second is updated.
            if (caret.row != Arun || caret.key != key || nth-- > 0) continue;
            caret.left = n[0].toInt() + Adx;
            caret.top = n[1].toInt() + Ady;
            caret.width = n[2].toInt();
            caret.height = n[3].toInt();
            break;
        }
    }
}

// Finds the part of each link, or search hit when Ahits is set, that stands on one run, and stores
// its box. FCurFont must still be the run's font, as the boxes are measured with it;
// splite_add_drawtext calls this right after making the run.
void TOnChatView::place_url_parts(TOnChatEntry& e, int Asource, const QString& Atext,
                                  const std::vector<int>& Acols, int Aleft, int Atop, int Arun,
                                  bool Ahits) {
    auto& row = *e.row;
    const auto& line = *e.line;
    if (Arun < 0 || Arun >= static_cast<int>(row.ChatLines.size())) return;
    const auto& run = row.ChatLines[static_cast<size_t>(Arun)];
    for (const auto& pos : Ahits ? line.extra().FindPosList : line.UrlPosList) {
        if (pos.row != Asource) continue;
        // The link's own characters, without the blank that ends its word.
        const int first = pos.col - 1;
        // A search hit keeps its full length, because the word searched for may itself begin or
        // end with a blank.
        const int length = Ahits ? pos.len : static_cast<int>(pos.data.trimmed().size());
        const int last = first + length - 1;
        // First and last position in the run whose source column lies in the link. For a link in
        // source columns 5 to 14 wrapped after column 9, the first run gives a 5 and b 9, the next
        // one a 0 and b 4. Each run so gets its own box.
        int a = -1, b = -1;
        for (int k = 0; k < static_cast<int>(Acols.size()); ++k)
            if (Acols[static_cast<size_t>(k)] >= first && Acols[static_cast<size_t>(k)] <= last) {
                if (a < 0) a = k;
                b = k;
            }
        // A search hit is marked only where it stands whole.
        if (a < 0 || (Ahits && b - a + 1 < length)) continue;
        const QString part = Atext.mid(a, b - a + 1);
        TNYChatFindCaret caret;
        caret.row = Arun;
        caret.col = a + 1;
        caret.len = b - a + 1;
        caret.colend = b + 1;
        // Measures the text before the part with the same routine as the run itself, so emoticons
        // and mentions in front of a link shift its box by their drawn widths.
        caret.left = Aleft + (a > 0 ? calc_text_size(Atext.left(a)).width() : 0);
        caret.top = Atop;
        caret.width = calc_text_size(part).width();
        caret.height = run.Height;
        caret.data = pos.data.trimmed();
        if (Ahits) {
            row.FindList.push_back(caret);
            continue;
        }
        row.UrlList.push_back(caret);
        TNYChatLinkInfo box;
        box.LineNo = row.LineNo;
        box.LineKey = line.Linekey;
        box.Caption = part;
        box.Col = caret.col;
        box.sLeft = row.sLeft;
        box.Left = caret.left;
        box.Top = caret.top;
        box.Width = caret.width;
        box.Height = caret.height;
        // The size before the push is the index the box will have in e.links.
        box.id = static_cast<int>(e.links.size());
        box.kind = rvlkLink;
        // The whole link, even when the box covers just one wrapped piece of it, so each piece
        // leads to the same address.
        box.url = box.downurl = caret.data;
        box.display_right = !line.display_left;
        e.links.push_back(box);
    }
}

void TOnChatView::ExtractFindPos(const QString& Atext, TNYChatLineInfo* Aline, int Arow) const {
    // The test for an empty word is also what lets the inner loop end: an empty word is found at
    // every position and the search would not move on.
    if (FindWord.isEmpty() || Aline == nullptr) return;
    const QStringList lines = source_lines(Atext);
    for (int row = 0; row < lines.size(); ++row) {
        if (!VazuViri && row > MaxMultiTextLine + 1) break;
        const QString& line = lines.at(row);
        // Continues behind each hit, so hits do not overlap: "aa" in "aaaa" gives columns 1 and 3.
        // Hits are appended to what the list holds, so old ones have to be cleared before a new
        // search.
        for (qsizetype at = line.indexOf(FindWord); at >= 0;
             at = line.indexOf(FindWord, at + FindWord.size()))
            Aline->extra_w().FindPosList.push_back({row + std::max(0, Arow),
                                                    static_cast<int>(at) + 1,
                                                    static_cast<int>(FindWord.size()), FindWord});
    }
}

namespace {
// Rows measured one by one in their places up to this many; more are measured in one pass.
constexpr size_t kInPlaceRows = 192;
// Rows between two measured ones moved at once rather than by a deferred move.
constexpr int kMoveNowRows = 16;
}  // namespace

// A quick test of the source texts that may say yes too often but spares find_chatData from
// measuring rows without the word. Whether a run really shows it is settled later by
// count_find_runs.
bool TOnChatView::find_sources_hold(const TNYChatLineInfo& L) const {
    if (text_holds(L.Text, FindWord)) return true;
    for (const auto& item : L.extra().LinkItems)
        if (text_holds(item.data, FindWord)) return true;
    if (L.replyLine) {
        // A picture's reply header is a text run of the row.
        const QString name = L.extra().replySender.section(u'|', 1, 1);
        if (text_holds(ReplyDictionary.isEmpty()
                           ? name
                           : QString(ReplyDictionary).replace(QStringLiteral("%s"), name),
                       FindWord))
            return true;
    }
    // A shortened run ends in "...", which its text does not hold.
    const int k = L.StyleNo;
    return (k == lk_file || k == lk_accept || k == lk_list_subject) && FindWord.contains(u'.');
}

// Measures the given rows where they stand and shifts the rows below by what they grew or shrank.
// Arows must be in ascending order, as the shift is carried downwards from one row to the next.
// Returns false before changing anything when the view's state or the number of rows does not
// suit; the callers then run measure_all.
bool TOnChatView::measure_in_place(const std::vector<int>& Arows) {
    if (Festimated_ <= 0 || Arows.size() > kInPlaceRows || Fskipformatting || FStyle == nullptr ||
        FTextWidth < 0 || tops_stale_ || Fins_count_ > 0 || UseCollapse || UseThumnail ||
        UseButtonList || static_cast<int>(tops_.size()) != LineCount())
        return false;
    // Held until the rows and the scroll size are consistent again. find_more sees the flag and
    // puts its work off.
    Fskipformatting = true;
    // The row at the window's top stays where it is on the screen.
    const int anchor = GetDrawLineNo(get_vert_pos(), 2);
    // Distance between the window's top and the anchor row's top. It is added to the row's new top
    // at the end, so growth above the window does not make the visible text jump.
    const int offset = anchor >= 0 ? get_vert_pos() - settled(anchor).row->CtrlTop : 0;
    // What the rows measured so far grew moves the rows below them: the few rows up to the
    // next measured one move now, a longer stretch (and the rest) each when next read.
    int carry = 0, carry_from = 0;
    for (const int i : Arows) {
        if (carry != 0) {
            // If row 10 grew by 20 and row 15 is next, rows 11 to 14 are moved here and row 15
            // below. If row 40 is next, the shift from row 11 on is deferred and carry returns to
            // 0, so that row 40 is not moved twice.
            if (i - carry_from <= kMoveNowRows) {
                for (int j = carry_from; j < i; ++j) move_row_now(j, carry);
            } else {
                defer_shift(carry_from, carry);
                carry = 0;
            }
        }
        auto& e = settled(i);
        if (carry != 0) move_row_now(i, carry);
        // Set before the visibility test, so a hidden row, already moved above, is not moved again
        // with the next stretch.
        carry_from = i + 1;
        if (!e.line->Visible) continue;
        const int old_top = e.row->baseline;
        const int old_end = old_top + e.row->CtrlHeight + lineGap;
        int y = old_top;
        format_line(i, false, rvfkInsert, y);
        tops_[static_cast<size_t>(i)] = top_of(e);
        // The change in the row's end. With an old top of 100, height 40 and gap 4 the row ended
        // at 144; if formatting now ends at 164, dy is 20 and goes into the totals and to the rows
        // below.
        if (const int dy = y - old_end; dy != 0) {
            carry += dy;
            FLastBaseline += dy;
            FTextHeight += dy;
        }
    }
    if (carry != 0) defer_shift(carry_from, carry);
    SetScrollSize(LeftMargin + FTextWidth + RightMargin, FLastBaseline / Fsmall_step);
    Fskipformatting = false;
    if (anchor >= 0) ScrollTo(std::max(0, settled(anchor).row->CtrlTop + offset));
    visible_range();
    update_scroll_bars();
    return true;
}

namespace {
// Rows a find measures before it returns when the word is in many; the rest are measured
// kFindSlice at a time between events.
constexpr size_t kFindNowRows = 120, kFindSlice = 16;
// Transcripts from this many rows lay their rows out as they come into the band.
constexpr int kFindDeferFrom = 500;
}  // namespace

// Counts the runs that show the word, not its occurrences: a run holding it twice counts once.
// Mind the side effect on FindPosList: whoever needs the number of occurrences must read it before
// this call.
int TOnChatView::count_find_runs(TOnChatEntry& e) {
    int count = 0;
    for (const auto& run : e.row->ChatLines)
        if (IsChatDataText(run.kind) && run.Value.contains(FindWord)) ++count;
    // No run shows it (cut by the wrap or past the rows shown): no hit is marked.
    if (count == 0) e.line->Clear_FindPosList();
    return count;
}

// Flattens the rows into one list in which each row stands once per run with a hit, so a hit
// number is an index: counts 2 and 1 give first, first, second. Must be repeated whenever a count
// changes.
void TOnChatView::rebuild_findchats() {
    findchats.clear();
    for (const auto& f : Ffind_rows_)
        if (f.entry != nullptr)
            findchats.insert(findchats.end(), size_t(f.count), f.entry->row.get());
}

void TOnChatView::drop_find_rows() {
    // The pending list holds indexes into Ffind_rows_, so the two have to be emptied together, and
    // the timer has nothing left to do.
    Ffind_rows_.clear();
    Ffind_pending_.clear();
    if (FFindTimer) FFindTimer->stop();
}

// Runs a new search for FindWord: clears the old marks, picks the rows whose texts hold the word,
// measures them or, when there are many, those near the visible band, and lists the rows with
// their counts. The rest start with an estimated count that find_more corrects. Returns whether a
// hit is listed; after a deferred search that may rest on estimates.
bool TOnChatView::find_chatData() {
    std::vector<int> changed;  // rows whose marks go or come, in line order
    // Comes first because ExtractFindPos appends; marks of the last word would otherwise mix with
    // the new ones.
    clear_find_marks(&changed);
    std::vector<int> held;
    if (!FindWord.isEmpty()) {
        // Only rows whose texts hold the word can have a run that does: those are measured
        // with their hits (rows waiting elsewhere keep their estimate), then their runs read.
        const int n = LineCount();
        for (int i = 0; i < n; ++i) {
            // Entries, lines and texts lie apart in memory: each is fetched some lines ahead.
            if (i + 12 < n) __builtin_prefetch(entries_[static_cast<size_t>(i + 12)].made_entry());
            if (i + 8 < n)
                if (const auto* ahead = entries_[static_cast<size_t>(i + 8)].made_entry())
                    __builtin_prefetch(ahead->line.get());
            if (i + 4 < n)
                if (const auto* ahead = entries_[static_cast<size_t>(i + 4)].made_entry())
                    __builtin_prefetch(ahead->line->Text.constData());
            auto& e = *entries_[static_cast<size_t>(i)];
            if (!find_sources_hold(*e.line)) continue;
            held.push_back(i);
            ExtractFindPos(e.line->Text, e.line.get(), -1);
            for (const auto& item : e.line->extra().LinkItems)
                ExtractFindPos(item.data, e.line.get(), item.ItemNo + 1);
            e.dirty = true;
            e.measure_soon = true;
        }
    }
    // Too many rows to measure at once in a transcript laid out as it is shown: those nearest
    // the band now, the others later.
    const bool defer = held.size() > kFindNowRows && LineCount() >= kFindDeferFrom &&
                       !Fskipformatting && FStyle != nullptr && FTextWidth >= 0 && !tops_stale_ &&
                       Fins_count_ == 0 && !UseCollapse && !UseThumnail && !UseButtonList &&
                       static_cast<int>(tops_.size()) == LineCount();
    std::vector<char> later;  // per held row: measured later
    if (defer) {
        renumber();
        const int middle = (std::max(0, FPaintStartLine) + std::max(0, FPaintEndLine)) / 2;
        std::vector<size_t> order(held.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = k;
        // Partitions instead of sorting: the kFindNowRows indexes nearest the middle end up in
        // front, in no order. The flags in later bring them back to line order. The position
        // passed is valid because defer requires more rows than that.
        std::nth_element(order.begin(), order.begin() + kFindNowRows, order.end(),
                         [&](size_t a, size_t b) {
                             return std::abs(held[a] - middle) < std::abs(held[b] - middle);
                         });
        later.assign(held.size(), 1);
        for (size_t k = 0; k < kFindNowRows; ++k) later[order[k]] = 0;
    }
    std::vector<int> counts(held.size(), 0);
    std::vector<int> now;  // the held rows measured before the find returns
    if (defer) {
        // The rows that lost their marks outside the band wait for their measure too.
        const int band_lo = FPaintStartLine - 2, band_hi = FPaintEndLine + 2;
        for (const int i : changed)
            if (i < band_lo || i > band_hi)
                if (auto& e = *entries_[static_cast<size_t>(i)];
                    !e.estimated && !e.measure_soon && e.line->Visible) {
                    int y = e.row->baseline;
                    place_estimated(i, y);
                    tops_[static_cast<size_t>(i)] = top_of(e);
                }
        for (size_t k = 0; k < held.size(); ++k) {
            auto& e = *entries_[static_cast<size_t>(held[k])];
            if (!later[k]) {
                now.push_back(held[k]);
                continue;
            }
            // A postponed row is taken up by find_more, which sets the flag again when its turn
            // comes.
            e.measure_soon = false;
            if (!e.estimated && e.laid_width >= 0) {
                // Laid out before: its runs give the count; the hits are marked when it is
                // measured again in the band.
                counts[k] = count_find_runs(e);
                if (e.line->Visible) {
                    int y = e.row->baseline;
                    place_estimated(held[k], y);
                    tops_[static_cast<size_t>(held[k])] = top_of(e);
                }
            } else {
                // A guess until it is measured: one run per text row holding the word.
                int last = INT_MIN;
                for (const auto& pos : e.line->extra().FindPosList)
                    if (pos.row != last) {
                        ++counts[k];
                        last = pos.row;
                    }
            }
        }
    } else {
        now = held;
    }
    // Both inputs are in ascending line order, as set_union needs, and a row found in both comes
    // out once. The order is kept for measure_in_place.
    std::vector<int> rows;
    if (defer) {
        const int band_lo = FPaintStartLine - 2, band_hi = FPaintEndLine + 2;
        for (const int i : changed)
            if (i >= band_lo && i <= band_hi) rows.push_back(i);
        std::vector<int> both;
        std::set_union(rows.begin(), rows.end(), now.begin(), now.end(), std::back_inserter(both));
        rows.swap(both);
    } else {
        std::set_union(changed.begin(), changed.end(), now.begin(), now.end(),
                       std::back_inserter(rows));
    }
    // A few rows of a long transcript are measured where they stand; more, or a transcript
    // laid out whole, take a pass.
    const bool placed = !rows.empty() && measure_in_place(rows);
    if (!placed && !now.empty()) {
        // The first held row bounds the pass from above; dirty_from_ may already lie higher
        // because of cleared marks.
        dirty_from_ = std::min(dirty_from_, now.front());
        measure_all(true);
    }
    // The measured rows tell how many runs an occurrence makes (a long line wraps them
    // apart, two close ones share a run): the guesses follow them.
    long runs = 0, hits = 0;
    for (size_t k = 0; k < held.size(); ++k) {
        auto& e = *entries_[static_cast<size_t>(held[k])];
        if (!defer || !later[k]) {
            e.measure_soon = false;
            // Read before count_find_runs, which empties the list when no run shows the word.
            const int occurrences = static_cast<int>(e.line->extra().FindPosList.size());
            counts[k] = count_find_runs(e);
            runs += counts[k];
            hits += occurrences;
        }
    }
    if (defer && hits > 0)
        for (size_t k = 0; k < held.size(); ++k) {
            auto& e = *entries_[static_cast<size_t>(held[k])];
            if (!later[k] || !(e.estimated || e.laid_width < 0)) continue;
            const long occurrences = static_cast<long>(e.line->extra().FindPosList.size());
            // Scales the row's occurrences by the measured ratio, rounded to the nearest number.
            // If 100 occurrences made 80 runs, a row with 3 gets (240 + 50) / 100 = 2. The clamp
            // keeps the result between the first guess and the number of occurrences.
            const long guess = (occurrences * runs + hits / 2) / hits;
            counts[k] = static_cast<int>(std::clamp<long>(guess, counts[k], occurrences));
        }
    Ffind_rows_.reserve(held.size());
    bool found = false;
    for (size_t k = 0; k < held.size(); ++k) {
        auto& e = *entries_[static_cast<size_t>(held[k])];
        if (counts[k] == 0) continue;
        // The size before the push is the index of the row added next. Rows go in by line order,
        // so the back of the pending list is the newest one.
        if (defer && later[k] && (e.estimated || e.laid_width < 0))
            Ffind_pending_.push_back(Ffind_rows_.size());
        Ffind_rows_.push_back({&e, counts[k]});
        found = true;
    }
    rebuild_findchats();
    if (!Ffind_pending_.empty()) {
        // Created and connected once, then reused by later searches; connecting on each search
        // would run several slices per tick. Being single shot, it goes on just as long as
        // find_more reports work left.
        if (!FFindTimer) {
            FFindTimer = std::make_unique<QTimer>();
            FFindTimer->setSingleShot(true);
            FFindTimer->setInterval(0);
            QObject::connect(FFindTimer.get(), &QTimer::timeout, this, [this] {
                // Inserts waiting for their pass are not waited for in a busy loop.
                if (find_more(kFindSlice))
                    FFindTimer->start(Fins_count_ > 0 || tops_stale_ ? 20 : 0);
            });
        }
        FFindTimer->start(0);
    }
    if (placed || rows.empty())
        update();
    else
        refresh_all(rf_None);
    return found;
}

// Measures up to Amax postponed rows and replaces their estimated counts by real ones. Returns
// true while rows are left, including when it could do nothing yet, so the caller knows to try
// again.
bool TOnChatView::find_more(size_t Amax) {
    if (Ffind_pending_.empty()) return false;
    if (FormClose) {
        drop_find_rows();
        return false;
    }
    // Inserts wait for their pass, and a pass under way for its end.
    if (Fskipformatting || Fins_count_ > 0 || tops_stale_) return true;
    // The entries' numbers (not their deferred moves) must be current.
    if (renumber_from_ >= 0) renumber();
    // Newest first: a find steps from the newest hit up.
    std::vector<size_t> taken;
    std::vector<int> rows;
    while (!Ffind_pending_.empty() && taken.size() < Amax) {
        const size_t k = Ffind_pending_.back();
        Ffind_pending_.pop_back();
        TOnChatEntry* e = Ffind_rows_[k].entry;
        // An entry that is gone is dropped from the pending list without using up a place in this
        // slice.
        if (e == nullptr) continue;
        taken.push_back(k);
        // A row that was laid out in the meantime needs no new measure, just the count below.
        if (e->estimated || e->laid_width < 0) {
            e->dirty = e->measure_soon = true;
            rows.push_back(e->line->LineNo);
        }
    }
    // The rows were taken from the newest back, while measure_in_place needs them ascending and
    // the fallback needs the lowest one in front.
    std::sort(rows.begin(), rows.end());
    if (!rows.empty() && !measure_in_place(rows)) {
        dirty_from_ = std::min(dirty_from_, rows.front());
        measure_all(true);
    }
    bool changed = false;
    for (const size_t k : taken) {
        auto& f = Ffind_rows_[k];
        f.entry->measure_soon = false;
        const int count = count_find_runs(*f.entry);
        changed = changed || count != f.count;
        f.count = count;
    }
    // A count that matched its estimate leaves the numbering of the hits as it was, so the list
    // can stay.
    if (changed) rebuild_findchats();
    update();
    return !Ffind_pending_.empty();
}

void TOnChatView::clear_find_chatdata() {
    clear_find_marks(nullptr);
    Ffind_cur_entry_ = nullptr;
    update();
}

// Returns the number of hits in the rows before the current one. *Acount tells three cases apart:
// -1 for no current hit or one whose row is not listed, 0 for a listed row that has no hits left,
// otherwise the row's hits.
int TOnChatView::find_current_row(int* Acount) const {
    *Acount = -1;
    if (Ffind_cur_entry_ == nullptr) return 0;
    int before = 0;
    for (const auto& f : Ffind_rows_) {
        if (f.entry == nullptr) continue;
        if (f.entry == Ffind_cur_entry_) {
            *Acount = f.count;
            return before;
        }
        before += f.count;
    }
    return 0;
}

// Stores the hit as a row and a run within it rather than as a number, so it stays on its row when
// counts of other rows are corrected. With counts 2 and 3, number 3 is run 1 of the second row. A
// number past the end leaves no current hit.
void TOnChatView::SetFindCurrent(int Ano) {
    Ffind_cur_entry_ = nullptr;
    Ffind_cur_run_ = 0;
    if (Ano < 0) return;
    int before = 0;
    for (const auto& f : Ffind_rows_) {
        if (f.entry == nullptr) continue;
        if (Ano < before + f.count) {
            Ffind_cur_entry_ = f.entry;
            Ffind_cur_run_ = Ano - before;
            return;
        }
        before += f.count;
    }
}

int TOnChatView::FindCurrent() const {
    int count = 0;
    const int before = find_current_row(&count);
    // The row's count may have shrunk since the hit was chosen, so the run is held to the last one
    // left: run 2 of a row now counting 2 is read as run 1.
    return count > 0 ? before + std::min(Ffind_cur_run_, count - 1) : -1;
}

int TOnChatView::StepFind(bool Anewer) {
    const int n = FindChatCount();
    if (n == 0) return -1;
    int count = 0;
    const int before = find_current_row(&count);
    // With no current hit either direction starts at the newest one.
    int next = n - 1;
    if (count > 0) {
        const int at = before + std::min(Ffind_cur_run_, count - 1);
        next = Anewer ? at + 1 : at - 1;
    } else if (count == 0) {
        // With 4 hits before the row, number 4 is now the first one after it and number 3 the last
        // one before it.
        next = Anewer ? before : before - 1;  // the row's hits went: the ones either side
    }
    // Wraps at both ends. The added n is needed because the remainder of a negative number is
    // negative in C++: with 5 hits, -1 becomes 4 and 5 becomes 0.
    next = (next % n + n) % n;
    SetFindCurrent(next);
    return next;
}

// Removes the marks of the last search from the rows and the hit lists. Rows that had marks become
// dirty, and their indexes are appended to Acleared in ascending order, which find_chatData needs
// for its set_union calls.
void TOnChatView::clear_find_marks(std::vector<int>* Acleared) {
    findchats.clear();
    drop_find_rows();
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        // Entries and their records lie apart in memory: fetched some lines ahead.
        if (i + 8 < n) __builtin_prefetch(entries_[i + 8].made_entry());
        if (i + 4 < n)
            if (const auto* ahead = entries_[i + 4].made_entry()) {
                __builtin_prefetch(ahead->line.get());
                __builtin_prefetch(ahead->row.get());
            }
        auto& e = entries_[i];
        if (e.pending() != nullptr) continue;  // never read: no marks
        if (e->line->extra().FindPosList.empty() && e->row->FindList.empty()) continue;
        e->line->Clear_FindPosList();
        e->row->Clear_FindList();
        e->dirty = true;
        dirty_from_ = std::min(dirty_from_, static_cast<int>(i));
        if (Acleared) Acleared->push_back(static_cast<int>(i));
    }
}

// Ano counts hits, not rows, so neighbouring numbers can return the same row. Numbers outside the
// list give nullptr.
TNYChatDrawLineInfo* TOnChatView::GetFindChatDrawInfo(int Ano) const {
    return Ano >= 0 && Ano < static_cast<int>(findchats.size())
               ? findchats[static_cast<size_t>(Ano)]
               : nullptr;
}

TNYChatLineInfo* TOnChatView::GetFindChatLineInfo(int Ano) {
    const auto* R = GetFindChatDrawInfo(Ano);
    return R != nullptr ? GetChatLineInfo(R->LineNo) : nullptr;
}
