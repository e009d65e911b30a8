// The chat rich edit: look, inline pictures and their read-back, selection and format calls,
// the blocked-word check and the external scroll bars. Keys, mentions, the clipboard, links
// and painting are in on_chat_rich_edit_input.cpp.
#include "edits/on_chat_rich_edit.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <algorithm>

#include "controls/on_scroll_bar.h"
#include "core/token_strings.h"
#include "edits/on_chat_rich_edit_links.h"

namespace {

// The index and key an inline picture carries.
constexpr int kObjectIndex = QTextFormat::UserProperty + 1;
// Both ids lie in the range Qt leaves to applications and must differ from each other.
// insert_image writes them and objects() reads them back.
constexpr int kObjectKey = QTextFormat::UserProperty + 2;

QColor qcolor(TColor c) {
    return QColor::fromRgb(gfx_rgb_to_pixel(c));
}

}  // namespace

// ---- the picture list ------------------------------------------------------------------------

bool TEmoticon_datas::Add_data(const TEmoticon_data& data) {
    // The first record of a key stays; a second one with the same key is refused.
    if (find(data.key)) return false;
    items_.push_back(data);
    return true;
}

// The result points into the list, so do not keep it across a later Add_data or Clear.
const TEmoticon_data* TEmoticon_datas::find(const QString& key) const {
    for (const TEmoticon_data& d : items_)
        if (d.key == key) return &d;
    return nullptr;
}

// Looks up by index where find() looks up by key. If two records share an index, the one added
// first wins.
const TEmoticon_data* TEmoticon_datas::find_keyname(int index) const {
    for (const TEmoticon_data& d : items_)
        if (d.image_index == index) return &d;
    return nullptr;
}

// ---- the box ---------------------------------------------------------------------------------

TOnChatRichEdit::TOnChatRichEdit(QWidget* parent) : QTextEdit(parent) {
    // Pasted or dropped rich text arrives as plain text; pictures get in through insert_image.
    setAcceptRichText(false);
    setFrameStyle(QFrame::NoFrame);
    setViewportMargins(2, 2, 2, 2);
    document()->setDocumentMargin(2);
    // The placeholder starts as the text font in the shadow colour, and follows SetFont until
    // SetEmptyFont is called.
    FEmptyFont = FFont;
    FEmptyFont.Color = clBtnShadow;
    apply_palette();
    FLinks = new TOnRichLinkMarks(document());
    // Range changes cover growing text and resizing, value changes cover scrolling; together they
    // keep the external bars level with the native ones.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { UpDateScrollBars(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpDateScrollBars(); });
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { UpDateScrollBars(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpDateScrollBars(); });
    connect(document(), &QTextDocument::contentsChanged, this, [this] { repaint_placeholder(); });
    // Qt sends this after the document has changed, so the limit is enforced by cutting
    // afterwards, not by refusing input.
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { keep_max_length(position, added); });
    apply_scroll_policy();
}

// Zero or less means no limit. Passing the whole document as added trims existing text from its
// end: with a limit of 5, "abcdefgh" becomes "abcde".
void TOnChatRichEdit::SetMaxLength(int length) {
    FMaxLength = std::max(0, length);
    keep_max_length(0, document()->characterCount());
}

// Removes the tail of what was just inserted and leaves the older text alone. With a limit of 10,
// a text of 9 and 4 characters pasted at 2, the excess is 3: positions 3 to 6 go and one pasted
// character stays.
void TOnChatRichEdit::keep_max_length(int position, int added) {
    // The cut below changes the document and so calls back into here; FCutting ends that round.
    // Pure deletions add nothing and need no check.
    if (FMaxLength <= 0 || FCutting || added <= 0) return;
    // The document counts one closing paragraph mark of its own.
    const int over = document()->characterCount() - 1 - FMaxLength;
    if (over <= 0) return;
    const int end = std::min(position + added, document()->characterCount() - 1);
    // Never reaches back before the insertion: if the text is over by 6 and only 4 characters were
    // added, just those 4 are removed.
    const int start = std::max(position, end - over);
    if (start >= end) return;
    FCutting = true;
    QTextCursor cut(document());
    cut.setPosition(start);
    cut.setPosition(end, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    FCutting = false;
}

TOnChatRichEdit::~TOnChatRichEdit() {
    // Set before the bars are detached: attach_bar and UpDateScrollBars test it and then leave the
    // scroll policy and native bars alone during destruction.
    FDestroying = true;
    // The bars belong to the host and may outlive the box: they must not call back.
    SetVScrollBar(nullptr);
    SetHScrollBar(nullptr);
    Femoticon_list.Clear();
}

void TOnChatRichEdit::log(const QString& text) {
    if (OnLog) OnLog(this, text);
}

// Pushes colour and font to the palette, the widget, the document default and the typing format.
// Text that carries its own format keeps it.
void TOnChatRichEdit::apply_palette() {
    QPalette p = palette();
    p.setColor(QPalette::Base, qcolor(FColor));
    p.setColor(QPalette::Window, qcolor(FColor));
    p.setColor(QPalette::Text, qcolor(FFont.Color));
    setPalette(p);
    QFont f = FFont.to_qfont();
    setFont(f);
    document()->setDefaultFont(f);
    // Typed text takes its colour from the current format. With a selection Qt applies this format
    // to the selected text as well.
    QTextCharFormat current = currentCharFormat();
    current.setForeground(qcolor(FFont.Color));
    setCurrentCharFormat(current);
    update();
    // QTextEdit draws its text on the viewport, a widget of its own, so it needs its own repaint
    // request.
    viewport()->update();
}

void TOnChatRichEdit::SetColor(TColor colour) {
    FColor = colour;
    apply_palette();
}

void TOnChatRichEdit::SetFont(const TNY_font& font) {
    FFont = font;
    // Until SetEmptyFont has been called the placeholder takes over the new font but keeps its own
    // colour.
    if (!FEmptyFontSet) {
        const TColor c = FEmptyFont.Color;
        FEmptyFont = font;
        FEmptyFont.Color = c;
    }
    apply_palette();
}

void TOnChatRichEdit::SetEmptyText(const QString& text) {
    FEmptyText = text;
    viewport()->update();
}

void TOnChatRichEdit::SetEmptyFont(const TNY_font& font) {
    FEmptyFont = font;
    FEmptyFontSet = true;
    viewport()->update();
}

void TOnChatRichEdit::SetBorderColor(TColor colour) {
    FBorderColor = colour;
    update();
}

void TOnChatRichEdit::SetPicture(const QImage& picture) {
    FPicture = picture;
    update();
}

void TOnChatRichEdit::SetAutoURLDetect(bool on) {
    if (on == FURLDetect) return;
    FURLDetect = on;
    // Turning detection off only detaches the marks from the document; the object stays and is
    // attached again later.
    FLinks->setDocument(on ? document() : nullptr);
}

// ---- pictures --------------------------------------------------------------------------------

bool TOnChatRichEdit::insert_image(const QImage& image, const QString& key, int index) {
    // A file that could not be read arrives here as a null image; nothing is inserted and the
    // caller adds no record.
    if (image.isNull()) return false;
    // Each picture needs its own resource name, such as nyx-object:1, or a new picture would
    // replace the image of an earlier one.
    const QString name = QStringLiteral("nyx-object:%1").arg(++FNextResource);
    document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    // The size is written into the format because objects() reads it back from there.
    f.setWidth(image.width());
    f.setHeight(image.height());
    f.setVerticalAlignment(QTextCharFormat::AlignBottom);
    // Index and key travel with the character itself, so a picture can be identified wherever
    // editing moves it.
    f.setProperty(kObjectIndex, index);
    f.setProperty(kObjectKey, key);
    QTextCursor c = textCursor();
    // Text typed after the picture keeps the text format in front of it.
    QTextCharFormat text_format = c.charFormat();
    // The format found here can itself be a picture's, for example right behind another picture.
    // The typing format is tried instead.
    if (text_format.isImageFormat()) text_format = currentCharFormat();
    text_format.clearProperty(kObjectIndex);
    text_format.clearProperty(kObjectKey);
    c.insertImage(f);
    // Moving the cursor resets the typing format to that of the new position, so the text format
    // has to be set after this.
    setTextCursor(c);
    if (!text_format.isImageFormat()) setCurrentCharFormat(text_format);
    return true;
}

bool TOnChatRichEdit::InsertBitmap(const QString& file_name, const QString& Aname, int AIndex) {
    const QImage image(file_name);
    if (!insert_image(image, Aname, AIndex)) return false;
    // Reached only after a successful insert. A picture without a name or with a negative index
    // gets no record, and convert_object_string leaves such a picture in place.
    if (!Aname.isEmpty() && AIndex >= 0) Femoticon_list.Append({Aname, QString(), AIndex});
    return true;
}

bool TOnChatRichEdit::InsertBitmap(const QImage& bitmap, const QString& Aname, int AIndex) {
    if (!insert_image(bitmap, Aname, AIndex)) return false;
    // Inserting the same key again adds another picture to the text but no second record.
    if (!Aname.isEmpty() && AIndex >= 0) Femoticon_list.Add_data({Aname, QString(), AIndex});
    return true;
}

// Reads the pictures from the document on each call, in ascending position, so deleted or moved
// pictures need no bookkeeping.
std::vector<TOnRichObject> TOnChatRichEdit::objects() const {
    std::vector<TOnRichObject> out;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || !f.charFormat().isImageFormat()) continue;
            const QTextImageFormat im = f.charFormat().toImageFormat();
            const QVariant index = im.property(kObjectIndex);
            // Neighbouring characters with equal formats form one fragment, so a picture pasted
            // twice in a row can come as one of length 2. Each character is reported at its own
            // position.
            for (int k = 0; k < f.length(); ++k)
                out.push_back({f.position() + k, index.isValid() ? index.toInt() : -1,
                               im.property(kObjectKey).toString(),
                               QSize(int(im.width()), int(im.height()))});
        }
    return out;
}

int TOnChatRichEdit::get_object_count() const {
    return int(objects().size());
}

// Succeeds only when exactly one character is selected and it is a picture. On failure object is
// left at its default values.
bool TOnChatRichEdit::GetSelectedObject(TOnRichObject& object, bool Agubun) const {
    object = TOnRichObject();
    if (Agubun) return false;
    const QTextCursor c = textCursor();
    if (c.selectionEnd() - c.selectionStart() != 1) return false;
    for (const TOnRichObject& o : objects())
        if (o.position == c.selectionStart()) {
            object = o;
            return true;
        }
    return false;
}

// Changes the document: each picture with a record is replaced by its key, then the records are
// dropped. A second call therefore finds nothing to convert and just returns the text.
QString TOnChatRichEdit::convert_object_string() {
    const std::vector<TOnRichObject> list = objects();
    // From the last to the first, so that the earlier positions stay valid.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const TEmoticon_data* d = Femoticon_list.find_keyname(it->user_value);
        if (!d) continue;
        QTextCursor c(document());
        c.setPosition(it->position);
        QTextCharFormat text_format = c.charFormat();
        // At the start of a paragraph Qt returns the format of the following character, here the
        // picture itself. A key inserted with that would carry an image format, so a plain one is
        // used.
        if (text_format.isImageFormat()) text_format = QTextCharFormat();
        text_format.clearProperty(kObjectIndex);
        text_format.clearProperty(kObjectKey);
        c.setPosition(it->position + 1, QTextCursor::KeepAnchor);
        // Replaces the single selected character, the picture, with the key.
        c.insertText(d->key, text_format);
    }
    Femoticon_list.Clear();
    return Text();
}

// Line ends take two characters here but one position in the document: "a", a break and "b" are 4
// characters and 3 positions. Offsets into this text therefore do not fit SetSelection.
QString TOnChatRichEdit::Text() const {
    QString text = toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void TOnChatRichEdit::Clear() {
    Femoticon_list.Clear();
    clear();
    // Names may start over, since no picture using an old one is left in the text.
    FNextResource = 0;
    // QTextEdit::clear() can reset the typing format, so the font colour has to be set again.
    apply_palette();
}

// ---- selection and formats -------------------------------------------------------------------

void TOnChatRichEdit::AddText(const QString& text) {
    if (text.isEmpty()) return;
    QTextCursor c = textCursor();
    // Goes in at the caret, not at the end, and replaces a selection.
    c.insertText(text);
    c.clearSelection();
    setTextCursor(c);
}

// Both ends are clamped to the text, so a negative end means 0 and not the end of the text: (0,
// -1) selects nothing. The caret lands on end, even when that lies before start.
void TOnChatRichEdit::SetSelection(int start, int end, bool ScrollCaret, bool /*Aminus*/) {
    const int last = document()->characterCount() - 1;
    QTextCursor c(document());
    c.setPosition(std::clamp(start, 0, last));
    c.setPosition(std::clamp(end, 0, last), QTextCursor::KeepAnchor);
    setTextCursor(c);
    if (ScrollCaret) ensureCursorVisible();
}

void TOnChatRichEdit::GetSelection(int& start, int& end) const {
    start = textCursor().selectionStart();
    end = textCursor().selectionEnd();
}

int TOnChatRichEdit::GetSel() const {
    return textCursor().selectionStart();
}

// Merges, so properties not named here, such as the background, survive. With a selection the
// change applies to the selected text too.
void TOnChatRichEdit::change_chat_current(const TNY_font& font) {
    QTextCharFormat f;
    f.setForeground(qcolor(font.Color));
    f.setFontFamilies({font.Name});
    f.setFontPointSize(font.Size);
    // The style values are written in both states; a merge would otherwise leave an earlier bold
    // or underline switched on.
    f.setFontWeight((font.Style & fsBold) ? QFont::Bold : QFont::Normal);
    f.setFontItalic(font.Style & fsItalic);
    f.setFontUnderline(font.Style & fsUnderline);
    f.setFontStrikeOut(font.Style & fsStrikeOut);
    mergeCurrentCharFormat(f);
}

// The two cases differ in reach: no colour clears the background of the whole document, while a
// colour affects the selection and the text typed next.
void TOnChatRichEdit::change_chat_format_color(TColor AColor, TColor AtextColor) {
    // Both "no colour" values mean the automatic background: callers pass either.
    if (AColor == clNone || AColor == clDefault) {
        QTextCursor all(document());
        all.select(QTextCursor::Document);
        QTextCharFormat f;
        // An explicit empty brush, because a merge ignores properties that are absent and would
        // keep the old background.
        f.setBackground(QBrush());
        all.mergeCharFormat(f);
    } else {
        QTextCharFormat f;
        f.setBackground(qcolor(AColor));
        mergeCurrentCharFormat(f);
    }
    QTextCharFormat f;
    f.setForeground(qcolor(AtextColor == clNone ? FFont.Color : AtextColor));
    mergeCurrentCharFormat(f);
}

void TOnChatRichEdit::insert_chat_line() {
    QTextCursor c = textCursor();
    // Starts a new paragraph at the caret; selected text is replaced.
    c.insertBlock();
    setTextCursor(c);
}

// True means a blocked word was found: the caret is moved in front of it, a beep sounds and the
// word is handed back. In the other cases Adisplay_msg is untouched.
bool TOnChatRichEdit::check_chat_block_words(const QString& Ablock_words, QString& Adisplay_msg) {
    if (Ablock_words.isEmpty()) return false;
    // Not Text(): its two-character line ends would shift the caret by one for each line before
    // the word.
    const QString text = toPlainText();
    const QString word = find_block_word(text, Ablock_words, false);
    if (word.isEmpty()) return false;
    // Both sides are lowered, so the word is found in whatever ASCII case it was typed, and the
    // offset still fits the original text.
    const qsizetype at = ascii_lower(text).indexOf(ascii_lower(word));
    if (at < 0) return false;
    SetSelection(int(at), int(at), true);
    QApplication::beep();
    Adisplay_msg = word;
    return true;
}

// ---- scroll bars -----------------------------------------------------------------------------

void TOnChatRichEdit::apply_scroll_policy() {
    // One external bar is enough to switch off both native bars. They stay alive while hidden, and
    // the external bars take their range and value from them.
    const bool external = FVScrollBar || FHScrollBar;
    Qt::ScrollBarPolicy v = Qt::ScrollBarAlwaysOff, h = Qt::ScrollBarAlwaysOff;
    if (!external) {
        // The boxes that do not hide their bars drop the native bar of the kind they show
        // outside (a box with a vertical bar gets an external one).
        const bool want_v = FHideScrollBars
                                ? (FScrollBars == ssVertical || FScrollBars == ssBoth)
                                : (FScrollBars == ssHorizontal || FScrollBars == ssBoth);
        const bool want_h = FHideScrollBars ? (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
                                            : (FScrollBars == ssVertical || FScrollBars == ssBoth);
        if (want_v) v = Qt::ScrollBarAsNeeded;
        if (want_h) h = Qt::ScrollBarAsNeeded;
    }
    setVerticalScrollBarPolicy(v);
    setHorizontalScrollBarPolicy(h);
}

void TOnChatRichEdit::SetScrollBars(TScrollStyle style) {
    FScrollBars = style;
    apply_scroll_policy();
}

void TOnChatRichEdit::SetHideScrollBars(bool on) {
    FHideScrollBars = on;
    apply_scroll_policy();
}

TOnScrollBar* TOnChatRichEdit::VScrollBar() const {
    return FVScrollBar;
}

TOnScrollBar* TOnChatRichEdit::HScrollBar() const {
    return FHScrollBar;
}

// Hands the bar's change event to the native bar; the old bar forgets the box.
void TOnChatRichEdit::attach_bar(QPointer<TOnScrollBar>& slot, TOnScrollBar* bar,
                                 QScrollBar* native) {
    // The slot is a QPointer, so a bar that has already been destroyed reads as null and is
    // skipped.
    if (TOnScrollBar* old = slot) {
        old->OnChange = nullptr;
        old->OnUpButtonClick = nullptr;
        old->OnDownButtonClick = nullptr;
        // Drops the destroyed connection made below, so the end of a replaced bar no longer
        // touches this box.
        disconnect(old, nullptr, this, nullptr);
    }
    slot = bar;
    // Must follow the assignment, because the policy looks at the slots to see whether an external
    // bar exists.
    if (!FDestroying) apply_scroll_policy();
    if (!bar) return;
    // QPointers are cleared before this signal is sent, so the policy already sees the bar as gone
    // and can bring the native bars back.
    connect(bar, &QObject::destroyed, this, [this] {
        if (!FDestroying) apply_scroll_policy();
    });
    bar->OnChange = [this, native](TOnScrollBar* b) {
        // While sync_bar is writing to the bar, its change event must not be sent back to the
        // native bar it came from.
        if (!FSyncing) native->setValue(b->Position());
    };
}

void TOnChatRichEdit::SetVScrollBar(TOnScrollBar* bar) {
    // Setting the same bar again does nothing, so its handlers stay as they are.
    if (FVScrollBar == bar) return;
    QScrollBar* native = verticalScrollBar();
    attach_bar(FVScrollBar, bar, native);
    if (!bar) return;
    // The up button raises the position: one line further down the text, and back.
    bar->OnUpButtonClick = [this, native](TOnScrollBar* b) {
        // Max() - PageSize() + 1 is the last position that can be reached. A native maximum of 200
        // with a page of 50 gives the bar a maximum of 249, and 249 - 50 + 1 is 200 again.
        if (b->Position() < b->Max() - b->PageSize() + 1)
            native->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        UpDateScrollBars();
    };
    bar->OnDownButtonClick = [this, native](TOnScrollBar* b) {
        if (b->Position() > 0) native->triggerAction(QAbstractSlider::SliderSingleStepSub);
        UpDateScrollBars();
    };
    UpDateScrollBars();
}

void TOnChatRichEdit::SetHScrollBar(TOnScrollBar* bar) {
    if (FHScrollBar == bar) return;
    // The horizontal bar gets the change handler only; the button handlers are set for the
    // vertical one alone.
    attach_bar(FHScrollBar, bar, horizontalScrollBar());
    if (bar) UpDateScrollBars();
}

void TOnChatRichEdit::sync_bar(TOnScrollBar* bar, QScrollBar* native) {
    if (!bar) return;
    // Nothing to scroll: the bar is disabled and hidden, and keeps its old range until there is
    // something again.
    if (native->maximum() <= native->minimum()) {
        bar->setEnabled(false);
        bar->hide();
        return;
    }
    if (!bar->isEnabled()) bar->setEnabled(true);
    bar->show();
    // SetRange can raise the bar's OnChange, which must be ignored until range and value are both
    // in place.
    FSyncing = true;
    // The bar counts like a native one: the last unit is max + page - 1.
    bar->SetRange(native->minimum(), native->maximum() + native->pageStep() - 1, native->pageStep(),
                  native->value());
    FSyncing = false;
}

void TOnChatRichEdit::UpDateScrollBars() {
    if (FDestroying) return;
    // One step of the native bar is one line of the current font, so the buttons of the external
    // bar move by a line as well.
    verticalScrollBar()->setSingleStep(QFontMetrics(font()).lineSpacing());
    sync_bar(FVScrollBar, verticalScrollBar());
    sync_bar(FHScrollBar, horizontalScrollBar());
}
