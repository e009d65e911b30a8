// The chat rich edit's input: keys and the mention protocol, the clipboard and drops, link
// clicks, focus events and painting (frame and placeholder).
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>

#include "core/personal_filter.h"
#include "core/token_strings.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_chat_rich_edit_links.h"
#include "forms/ny_form.h"
#include "graphics/picture_formats.h"

namespace {

// A key press goes to the mention list while that is open and the key is a navigation key or
// Enter, otherwise to the host's handler and then to QTextEdit. ProcessPopup looks at the
// resulting text afterwards, on key release or on an input-method commit. Pastes and drops meet in
// insertFromMimeData, where FInDrop tells them apart and CheckPaste rules on the pastes. FPreedit,
// kept by inputMethodEvent, holds back both the mention search and the placeholder during
// composition. One link pattern serves the marks and the click test, so both agree on where a link
// ends.
const QRegularExpression& link_pattern() {
    static const QRegularExpression re(
        QStringLiteral("(?:https?://|ftp://|mailto:|www\\.)[^\\s\\x{FFFC}]+"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Qt reports the main key as Key_Return and the keypad's as Key_Enter; both have to act alike
// here.
bool is_enter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Clipboard formats no decoder here reads: such a clipboard pastes nothing.
bool has_metafile(const QMimeData* mime) {
    for (const QString& f : mime->formats())
        if (f.contains(QLatin1String("x-emf"), Qt::CaseInsensitive) ||
            f.contains(QLatin1String("x-wmf"), Qt::CaseInsensitive))
            return true;
    return false;
}

}  // namespace

// ---- links -----------------------------------------------------------------------------------

QString rich_link_at(const QString& line, int column) {
    QRegularExpressionMatchIterator it = link_pattern().globalMatch(line);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (column >= m.capturedStart() && column < m.capturedEnd()) return m.captured();
    }
    return {};
}

// These formats lie over the layout only and leave the document's own character formats alone, so
// the marks never become part of the content. Offsets count from the start of the block.
void TOnRichLinkMarks::highlightBlock(const QString& text) {
    QTextCharFormat f;
    f.setForeground(Qt::blue);
    f.setFontUnderline(true);
    QRegularExpressionMatchIterator it = link_pattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), f);
    }
}

QString TOnChatRichEdit::url_at(const QPoint& pos) const {
    const QTextCursor c = cursorForPosition(pos);
    const QTextBlock b = c.block();
    // The cursor lands between characters: the character under the pointer is the one after
    // it, or before it when the pointer is on the right half.
    const QRect caret = cursorRect(c);
    int column = c.position() - b.position();
    // Over the right half of character 4 the cursor lands at 5 with its caret right of the
    // pointer, so the column goes back to 4; over the left half it is 4 already.
    if (pos.x() < caret.x()) --column;
    return rich_link_at(b.text(), column);
}

// ---- keys ------------------------------------------------------------------------------------

void TOnChatRichEdit::pass_key_down(QKeyEvent* e) {
    int key = e->key();
    // The handler gets a copy of the key code. Setting it to 0 consumes the key, but another value
    // does not change what QTextEdit receives, since the original event is passed on below.
    if (OnKeyDown) OnKeyDown(this, key, e->modifiers());
    if (key == 0) {
        e->accept();
        return;
    }
    if (is_enter(key) && !WantReturns) {
        // Ignored rather than accepted, so that Qt offers the Enter to the parent widget.
        e->ignore();
        return;
    }
    QTextEdit::keyPressEvent(e);
}

void TOnChatRichEdit::keyPressEvent(QKeyEvent* e) {
    if (Working) {
        e->accept();
        return;
    }
    // The key's handlers and a paste's run events (a line sent, a file asked about): a close of
    // the window meanwhile frees it once the key is handled, not under the text control.
    const TNY_form::TDeleteHold hold(this);
    const int key = e->key();
    if (!EnabledPopup) {
        if (is_enter(key) || key == Qt::Key_Escape) OnKeyDown = realKeyDown;
        pass_key_down(e);
        return;
    }
    const bool routed =
        key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Up || key == Qt::Key_Down;
    // A copy is sent because the list needs its own event; the original is accepted here, so the
    // caret stays in the mention while the user moves through the list.
    if (routed && UsePopup && PopupControl) {
        QKeyEvent copy(QEvent::KeyPress, key, e->modifiers(), e->text());
        QCoreApplication::sendEvent(PopupControl, &copy);
        e->accept();
        return;
    }
    if (is_enter(key)) {
        if (UsePopup) {
            // Set before the event is sent, so that code run by the list on this Enter already
            // finds it true. The list gets a plain Return, whatever modifiers were held.
            SelectionPopup = true;
            if (PopupControl) {
                QKeyEvent cr(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier,
                             QStringLiteral("\r"));
                QCoreApplication::sendEvent(PopupControl, &cr);
            }
            e->accept();
            return;
        }
        // With mentions enabled, an Enter that may not break the line stops here, before the
        // host's handler. With them disabled, pass_key_down calls the handler first and then
        // ignores the key.
        if (!WantReturns) {
            e->accept();
            return;
        }
    } else {
        FPreesKey = key;
    }
    OnKeyDown = realKeyDown;
    pass_key_down(e);
}

void TOnChatRichEdit::keyReleaseEvent(QKeyEvent* e) {
    repaint_placeholder();
    if (Working) return;
    const int key = e->key();
    if (e->modifiers() & Qt::ControlModifier) {
        QTextEdit::keyReleaseEvent(e);
        return;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && UsePopup) {
        e->accept();
        return;
    }
    QTextEdit::keyReleaseEvent(e);
    // The mention check waits for the release because the typed character is in the document by
    // then. Escape is left out: the caret may still stand behind the "@", and a check would raise
    // the mention again.
    if (key != Qt::Key_Escape) ProcessPopup();
}

void TOnChatRichEdit::inputMethodEvent(QInputMethodEvent* e) {
    QTextEdit::inputMethodEvent(e);
    // Must be updated before ProcessPopup is called, which returns at once while composition text
    // is held.
    FPreedit = e->preeditString();
    repaint_placeholder();
    // A committed syllable counts as a typed key; while one is composed nothing is raised.
    if (FPreedit.isEmpty() && !e->commitString().isEmpty() && !Working) ProcessPopup();
}

// ---- mentions --------------------------------------------------------------------------------

void TOnChatRichEdit::do_popup(const QString& word, bool& go_on) {
    if (OnPopup) OnPopup(this, word, go_on);
}

void TOnChatRichEdit::do_popup_text(const QString& word, bool& close) {
    if (OnPopupText) OnPopupText(this, word, close);
}

void TOnChatRichEdit::do_popup_close() {
    if (OnPopupClose) OnPopupClose(this);
}

void TOnChatRichEdit::ProcessPopup() {
    if (!EnabledPopup || !FPreedit.isEmpty()) return;
    const QTextCursor c = textCursor();
    const QTextBlock b = c.block();
    if (!b.isValid()) {
        if (UsePopup) do_popup_close();
        return;
    }
    const QString line = b.text();
    const int offset = b.position();
    const int column = c.position() - offset;
    // The "@" in front of the caret within the same word.
    int hit = find_break_pos(line, column, QStringLiteral("@"), true);
    if (hit > 0 && line.at(hit - 1) != u'@') hit = 0;
    // Counted over the whole document: in a block starting at 20, the "@" of "hi @bob" gives hit 4
    // and MarkPos 24, which is also the caret position just behind the "@".
    MarkPos = hit > 0 ? offset + hit : 0;
    QString word;
    if (hit > 0) {
        PopupKind = urok_mention;
        const int blank = pos_from(QStringLiteral(" "), line, hit + 1);
        // hit and blank count from 1, mid from 0. For "hi @bob x" hit is 4 and blank 8, so mid(4,
        // 3) gives "bob"; without a blank the word runs to the end of the line.
        word = (blank > 0 ? line.mid(hit, blank - 1 - hit) : line.mid(hit)).trimmed();
        if (word == QLatin1String("@")) hit = 0;
    }
    // A syllable still missing its last letter does not search yet.
    const bool hangul_ready =
        !TNY_hanguel_splite::IsHangul(word) || TNY_hanguel_splite::IsHangulCompleted(word);
    bool go_on = true;
    if (hit > 0) {
        // OnPopup is raised only for an "@" at the start of the line or after white space, so
        // typing "a@b" opens no list.
        const bool word_start = hit == 1 || line.at(hit - 2).isSpace();
        if (word_start && !UsePopup && hangul_ready) do_popup(word, go_on);
    }
    if (hit == 0 || !go_on) {
        // Reached after every checked key that leaves the caret outside a mention, whether or not
        // a list is open, so the host's OnPopupClose has to cope with repeated calls.
        do_popup_close();
        return;
    }
    // OnPopup may have set UsePopup just above, in which case the same call goes on to report the
    // word. An unchanged word, as after a mere caret move, is not reported twice.
    if (UsePopup && word != FPrevPopupSrhText) {
        PopupText = word;
        FPrevPopupSrhText = word;
        bool close = false;
        if (hangul_ready) do_popup_text(word, close);
    }
}

// ---- clipboard and drops ---------------------------------------------------------------------

QString TOnChatRichEdit::read_clipboard_text() {
    const QString text = QGuiApplication::clipboard()->text().trimmed();
    const QString upper = text.toUpper();
    // One link anywhere puts the whole text on a single line, its line breaks dropped with nothing
    // in their place.
    if (upper.contains(QLatin1String("HTTP:/")) || upper.contains(QLatin1String("HTTPS:/")) ||
        upper.contains(QLatin1String("WWW."))) {
        QString one = text;
        one.remove(u'\r');
        one.remove(u'\n');
        return one;
    }
    QString unified = text;
    // CR LF pairs go first; otherwise the next step would turn each pair into two line breaks.
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    unified.replace(u'\r', u'\n');
    QStringList lines = unified.split(u'\n');
    // Runs from the end so that a removal does not shift lines still to be checked. "a", "", "",
    // "b" becomes "a", "", "b".
    for (qsizetype i = lines.size() - 1; i >= 1; --i)
        if (lines.at(i).trimmed().isEmpty() && lines.at(i - 1).trimmed().isEmpty())
            lines.removeAt(i);
    QString out;
    for (const QString& l : lines) out += l + QLatin1String("\r\n");
    return out;
}

// The picture goes to a file named by the time alone, inside the cache folder; an empty path
// when it could not be written.
QString TOnChatRichEdit::save_clipboard_picture(const QImage& picture) {
    if (cachePath.isEmpty()) {
        log(QStringLiteral("[TOnChatRichEdit.CheckPaste] no cache folder for the pasted picture"));
        return {};
    }
    if (!QDir().mkpath(cachePath)) {
        log(QStringLiteral("[TOnChatRichEdit.CheckPaste] cannot make ") + cachePath);
        return {};
    }
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    const QString file =
        QDir(cachePath).filePath(QStringLiteral("clip_") + stamp + QStringLiteral(".jpg"));
    if (!gfx_save_bitmap_as_jpeg(picture, file, 100)) {
        log(QStringLiteral("[TOnChatRichEdit.CheckPaste] cannot write ") + file);
        return {};
    }
    return file;
}

bool TOnChatRichEdit::CheckPaste() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (AllowObjects || !mime) return true;
    // Files are offered before pictures and text, because a clipboard with copied files can carry
    // those forms as well.
    if (mime->hasUrls() && OnPasteFiles && OnPasteFiles(this, mime)) return true;
    if (mime->hasImage()) {
        const bool include_text = mime->hasText();
        const QString text = include_text ? read_clipboard_text() : QString();
        const QImage picture = qvariant_cast<QImage>(mime->imageData());
        if (picture.isNull()) return true;
        // The path is empty when saving failed, and the host is still called, so OnClipboardPaste
        // has to check for that.
        const QString file = save_clipboard_picture(picture);
        // The host decides what becomes of the picture; the box stays as it is.
        if (OnClipboardPaste) OnClipboardPaste(this, include_text, text, QString(), file);
        return true;
    }
    // False, which lets the caller insert, is answered only for text without a metafile beside it.
    return !(mime->hasText() && !has_metafile(mime));
}

bool TOnChatRichEdit::canInsertFromMimeData(const QMimeData* source) const {
    // Pictures have to be accepted here although none is inserted: this answer decides whether Qt
    // offers pasting at all, and CheckPaste hands them to the host.
    return source->hasText() || source->hasImage();
}

void TOnChatRichEdit::insertFromMimeData(const QMimeData* source) {
    // As for keys: a paste from the menu or a drop runs the same handlers.
    const TNY_form::TDeleteHold hold(this);
    // CheckPaste reads the clipboard, which has nothing to do with dropped data, so a drop skips
    // it.
    if (!FInDrop && CheckPaste()) return;
    // Text only, never markup: what comes from outside cannot format or load anything.
    if (!source->hasText()) return;
    QTextCursor c = textCursor();
    c.insertText(source->text());
    // textCursor() gave a copy; setting it back puts the visible caret behind the inserted text.
    setTextCursor(c);
    ensureCursorVisible();
}

void TOnChatRichEdit::dragEnterEvent(QDragEnterEvent* e) {
    if (!e->mimeData()->hasText()) {
        e->ignore();
        return;
    }
    QTextEdit::dragEnterEvent(e);
}

void TOnChatRichEdit::dragMoveEvent(QDragMoveEvent* e) {
    if (!e->mimeData()->hasText()) {
        e->ignore();
        return;
    }
    QTextEdit::dragMoveEvent(e);
}

void TOnChatRichEdit::dropEvent(QDropEvent* e) {
    // QTextEdit::dropEvent calls insertFromMimeData before it returns, so the flag covers exactly
    // that call.
    FInDrop = true;
    QTextEdit::dropEvent(e);
    FInDrop = false;
}

QString TOnChatRichEdit::selection_text_with_keys() const {
    const QTextCursor c = textCursor();
    QString text = c.selectedText();
    const int start = c.selectionStart(), end = c.selectionEnd();
    const std::vector<TOnRichObject> list = objects();
    // Goes from the last picture to the first, since a key is usually longer than the one
    // character it replaces and would shift the positions behind it. Line ends grow to two
    // characters, so they are converted only afterwards.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->position >= start && it->position < end && !it->key.isEmpty())
            text.replace(it->position - start, 1, it->key);
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    text.replace(QChar::LineSeparator, QLatin1String("\r\n"));
    return text;
}

QMimeData* TOnChatRichEdit::createMimeDataFromSelection() const {
    auto* mime = new QMimeData;
    // A box that forbids copying hands out nothing, so the clipboard ends up empty.
    if (!no_copy) mime->setText(selection_text_with_keys());
    return mime;
}

// ---- mouse and focus -------------------------------------------------------------------------

void TOnChatRichEdit::mousePressEvent(QMouseEvent* e) {
    // The base class goes first, so the caret is already at the click when OnURLClick runs.
    QTextEdit::mousePressEvent(e);
    repaint_placeholder();
    if (e->button() == Qt::LeftButton && FURLDetect && OnURLClick) {
        const QString url = url_at(e->position().toPoint());
        if (!url.isEmpty()) OnURLClick(this, url);
    }
}

void TOnChatRichEdit::mouseReleaseEvent(QMouseEvent* e) {
    QTextEdit::mouseReleaseEvent(e);
    repaint_placeholder();
}

void TOnChatRichEdit::wheelEvent(QWheelEvent* e) {
    QTextEdit::wheelEvent(e);
    // The base class has scrolled by now, so the attached bars copy the new position.
    UpDateScrollBars();
}

void TOnChatRichEdit::resizeEvent(QResizeEvent* e) {
    QTextEdit::resizeEvent(e);
    UpDateScrollBars();
}

void TOnChatRichEdit::focusInEvent(QFocusEvent* e) {
    QTextEdit::focusInEvent(e);
    repaint_placeholder();
    if (!FDestroying && OnSetFocus) OnSetFocus(this);
}

void TOnChatRichEdit::focusOutEvent(QFocusEvent* e) {
    QTextEdit::focusOutEvent(e);
    repaint_placeholder();
    if (!FDestroying && OnKillFocus) OnKillFocus(this);
}

// ---- painting --------------------------------------------------------------------------------

bool TOnChatRichEdit::has_placeholder() const {
    // Composition text is not part of the document, so isEmpty() alone would leave the placeholder
    // drawn beneath it.
    return !FEmptyText.isEmpty() && document()->isEmpty() && FPreedit.isEmpty();
}

void TOnChatRichEdit::repaint_placeholder() {
    // The whole viewport is updated because the base class may repaint only the part around a
    // change, leaving pieces of the placeholder behind.
    if (!FEmptyText.isEmpty()) viewport()->update();
}

bool TOnChatRichEdit::event(QEvent* e) {
    const bool done = QTextEdit::event(e);
    // The widget's own paint event arrives here, while paintEvent serves the viewport. The frame
    // is drawn after the base class so that it covers the native one.
    if (e->type() == QEvent::Paint) paint_frame();
    return done;
}

void TOnChatRichEdit::paint_frame() {
    QPainter p(this);
    TNY_canvas canvas(&p);
    const TRect r{0, 0, width(), height()};
    canvas.FrameRect(r, FBorderColor == clNone ? FColor : FBorderColor);
    // The second ring always takes the background colour. In a 100 by 40 box the outer ring spans
    // 0,0 to 100,40 and this one 1,1 to 99,39.
    canvas.FrameRect({1, 1, width() - 1, height() - 1}, FColor);
}

void TOnChatRichEdit::paintEvent(QPaintEvent* e) {
    QTextEdit::paintEvent(e);
    if (!has_placeholder()) return;
    QPainter p(viewport());
    TNY_canvas canvas(&p);
    canvas.Font = FEmptyFont;
    canvas.Font.Color = gfx_color_blend(FEmptyFont.Color, FColor, 128);
    TRect r{2, 2, viewport()->width() + 2, viewport()->height() + 2};
    canvas.DrawText(FEmptyText, r, tfSingleLine | tfEndEllipsis | tfNoPrefix);
}
