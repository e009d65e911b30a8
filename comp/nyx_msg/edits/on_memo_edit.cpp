// The memo: its plain-text window, the line list over it, the window style (wrap, scroll
// bars, Enter and Tab) and the wheel rule.
#include "edits/on_memo_edit.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QWheelEvent>

#include "edits/on_edit_window_events.h"

namespace {

constexpr int kWheelLines = 5;

bool is_enter(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

}  // namespace

// The memo's text window: a plain-text edit without frame whose events go through the memo.
class TOnNativeMemo : public TOnEditWindowEvents<QPlainTextEdit> {
public:
    explicit TOnNativeMemo(TOnCustomEdit* owner) : TOnEditWindowEvents(owner) {
        setFrameShape(QFrame::NoFrame);
        document()->setDocumentMargin(0);
        QObject::connect(this, &QPlainTextEdit::textChanged, owner,
                         [owner] { owner->NativeTextChanged(); });
    }
    [[nodiscard]] TOnCustomMemoEdit* memo() const {
        return static_cast<TOnCustomMemoEdit*>(owner_);
    }

    QWidget* paint_surface() override { return viewport(); }
    QString text() const override { return toPlainText(); }
    void set_text(const QString& t) override { setPlainText(t); }
    void set_max_length(int n) override { max_length_ = n; }
    void set_password_char(QChar) override {}  // a memo shows its text
    bool masked() const override { return false; }
    bool modified() const override { return document()->isModified(); }
    void set_modified(bool v) override { document()->setModified(v); }
    void set_read_only(bool v) override { setReadOnly(v); }
    void set_alignment(Qt::Alignment) override {}  // lines start at the left
    int cursor() const override { return textCursor().position(); }
    bool has_selection() const override { return textCursor().hasSelection(); }
    int selection_start() const override { return textCursor().selectionStart(); }
    QString selected_text() const override {
        // Paragraph separators are the memo's line breaks.
        return textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
    }
    void set_cursor(int p) override {
        QTextCursor c = textCursor();
        c.setPosition(qBound(0, p, document()->characterCount() - 1));
        setTextCursor(c);
    }
    void set_selection(int start, int length) override {
        const int end = document()->characterCount() - 1;
        QTextCursor c = textCursor();
        c.setPosition(qBound(0, start, end));
        c.setPosition(qBound(0, start + length, end), QTextCursor::KeepAnchor);
        setTextCursor(c);
    }
    bool can_undo() const override { return document()->isUndoAvailable(); }
    void select_all() override { selectAll(); }
    void deselect_to_end() override { moveCursor(QTextCursor::End); }
    void delete_selection() override {
        QTextCursor c = textCursor();
        if (c.hasSelection())
            c.removeSelectedText();
        else
            c.deleteChar();
    }
    void copy() override { QPlainTextEdit::copy(); }
    void cut() override { QPlainTextEdit::cut(); }
    void undo() override { QPlainTextEdit::undo(); }
    void insert(const QString& t) override {
        if (fits(t.size())) insertPlainText(t);
    }
    void clear_undo() override {
        const bool was_modified = document()->isModified();
        document()->clearUndoRedoStacks();
        document()->setModified(was_modified);
    }
    QRect caret_rect() const override { return cursorRect(); }
    void base_key(QKeyEvent* e) override {
        if (is_enter(e) && !memo()->WantReturns()) return e->ignore();  // the window's default
        const QString t = is_enter(e) ? QStringLiteral("\n") : e->text();
        const bool adds =
            !t.isEmpty() && (t[0] >= u' ' || t[0] == u'\n' || t[0] == u'\t') && t[0] != QChar(127);
        if (adds && !isReadOnly() && !fits(t.size())) return e->accept();
        QPlainTextEdit::keyPressEvent(e);
    }
    void base_input(QInputMethodEvent* e) override {
        if (!fits(e->commitString().size())) {
            QInputMethodEvent kept(e->preeditString(), e->attributes());
            return QPlainTextEdit::inputMethodEvent(&kept);
        }
        QPlainTextEdit::inputMethodEvent(e);
    }
    // The limit counts the text as it would be, the selection replaced.
    [[nodiscard]] bool fits(qsizetype added) const {
        if (max_length_ <= 0) return true;
        const QTextCursor c = textCursor();
        const qsizetype after = toPlainText().size() - (c.selectionEnd() - c.selectionStart());
        return after + added <= max_length_;
    }

protected:
    void wheelEvent(QWheelEvent* e) override {
        QPlainTextEdit::wheelEvent(e);
        memo()->WheelMoved(e->angleDelta().y());
    }

private:
    int max_length_ = 0;
};

namespace {

QString memo_line_breaks(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

}  // namespace

// ---- the line list ---------------------------------------------------------------------------

int TOnMemoStrings::line_index(int index) const {
    const QTextDocument* doc = Memo->memo_window().document();
    if (index < 0 || index >= doc->blockCount()) return -1;
    return doc->findBlockByNumber(index).position();
}

int TOnMemoStrings::Count() const {
    const QTextDocument* doc = Memo->memo_window().document();
    const int n = doc->blockCount();
    return doc->lastBlock().length() <= 1 ? n - 1 : n;
}

QString TOnMemoStrings::Get(int index) const {
    if (index < 0 || index >= Count()) return {};
    return Memo->memo_window().document()->findBlockByNumber(index).text();
}

void TOnMemoStrings::Put(int index, const QString& text) {
    if (index < 0 || index >= Count()) return;
    const QTextBlock block = Memo->memo_window().document()->findBlockByNumber(index);
    QTextCursor c(block);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(memo_line_breaks(text));
}

void TOnMemoStrings::Insert(int index, const QString& text) {
    if (index < 0) return;
    TOnNativeMemo& w = Memo->memo_window();
    int at = line_index(index);
    QString inserted = memo_line_breaks(text);
    if (at >= 0) {
        if (Count() > 0) inserted += u'\n';
    } else {
        at = line_index(index - 1);
        if (at < 0) return;
        const QTextBlock previous = w.document()->findBlock(at);
        if (previous.length() <= 1) return;  // after an empty last line: nothing
        at = previous.position() + previous.length() - 1;
        inserted.prepend(u'\n');
    }
    QTextCursor c(w.document());
    c.setPosition(at);
    c.insertText(inserted);
}

int TOnMemoStrings::Add(const QString& text) {
    const int n = Count();
    Insert(n, text);
    return n;
}

void TOnMemoStrings::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    QTextDocument* doc = Memo->memo_window().document();
    const QTextBlock block = doc->findBlockByNumber(index);
    QTextCursor c(doc);
    if (block.next().isValid()) {
        c.setPosition(block.position());
        c.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    } else {
        // The last line leaves the break before it.
        c.setPosition(block.position());
        c.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    }
    c.removeSelectedText();
}

void TOnMemoStrings::Clear() {
    Memo->Clear();
}

int TOnMemoStrings::IndexOf(const QString& text) const {
    return int(Strings().indexOf(text));
}

QStringList TOnMemoStrings::Strings() const {
    QStringList out;
    const int n = Count();
    out.reserve(n);
    for (int i = 0; i < n; ++i) out << Get(i);
    return out;
}

void TOnMemoStrings::Assign(const QStringList& lines) {
    SetText(lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n');
}

QString TOnMemoStrings::Text() const {
    return Memo->Text();
}

bool TOnMemoStrings::SetText(const QString& text) {
    const QString value = memo_line_breaks(text);
    if (value == Memo->Text()) return true;
    if (Memo->MaxLength() > 0 && value.size() > Memo->MaxLength()) return false;
    Memo->SetText(value);
    return true;
}

void TOnMemoStrings::BeginUpdate() {
    if (updating_++ == 0 && Memo->isVisible())
        Memo->memo_window().viewport()->setUpdatesEnabled(false);
}

void TOnMemoStrings::EndUpdate() {
    if (updating_ == 0 || --updating_ > 0) return;
    QWidget* viewport = Memo->memo_window().viewport();
    viewport->setUpdatesEnabled(true);
    Memo->update();
    viewport->repaint();
}

// ---- the memo ----------------------------------------------------------------------------------

TOnNativeMemo& TOnCustomMemoEdit::memo_window() const {
    return static_cast<TOnNativeMemo&>(EditWindow());
}

TOnCustomMemoEdit::TOnCustomMemoEdit(QWidget* parent)
    : TOnCustomEdit(parent,
                    [](TOnCustomEdit* edit) -> TOnEditWindow* { return new TOnNativeMemo(edit); }),
      FLines(std::make_unique<TOnMemoStrings>(this)) {
    SetAutoSelect(false);
    SetAutoSize(false);
    apply_window_style();
    resize(250, 100);
}

TOnCustomMemoEdit::~TOnCustomMemoEdit() = default;

void TOnCustomMemoEdit::apply_window_style() {
    TOnNativeMemo& w = memo_window();
    w.setLineWrapMode(FWordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    const bool h = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    const bool v = FScrollBars == ssVertical || FScrollBars == ssBoth;
    w.setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    w.setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    w.setTabChangesFocus(!FWantTabs);
}

void TOnCustomMemoEdit::SetScrollBars(TScrollStyle v) {
    if (FScrollBars == v) return;
    FScrollBars = v;
    apply_window_style();
}

void TOnCustomMemoEdit::SetWordWrap(bool v) {
    if (FWordWrap == v) return;
    FWordWrap = v;
    apply_window_style();
}

void TOnCustomMemoEdit::SetWantTabs(bool v) {
    FWantTabs = v;
    apply_window_style();
}

QPoint TOnCustomMemoEdit::GetCaretPos() const {
    const TOnNativeMemo& w = memo_window();
    const int end = w.textCursor().selectionEnd();
    const QTextBlock block = w.document()->findBlock(end);
    return {end - block.position(), block.blockNumber()};
}

void TOnCustomMemoEdit::WheelMoved(int delta) {
    if (FScrollBars != ssNone || delta == 0) return;
    TOnNativeMemo& w = memo_window();
    if (!w.hasFocus()) return;
    const int line = w.textCursor().blockNumber();
    const int last = qMax(0, FLines->Count() - 1);
    const int to = delta < 0 ? (line + kWheelLines >= last ? last : line + kWheelLines)
                             : (line - kWheelLines <= 0 ? 0 : line - kWheelLines);
    QTextCursor c(w.document()->findBlockByNumber(to));
    w.setTextCursor(c);
    w.ensureCursorVisible();
}

std::unique_ptr<TOnEditViewData> TOnCustomMemoEdit::CreateViewData(bool for_client_paint) const {
    auto v = TOnCustomEdit::CreateViewData(for_client_paint);
    v->EditAlignment = edit_alMultiLine;
    return v;
}

void TOnCustomMemoEdit::CalcViewInfo(TOnEditViewData& view, bool auto_size,
                                     TOnEditViewInfo& info) const {
    TOnCustomEdit::CalcViewInfo(view, auto_size, info);
    auto& v = static_cast<TOnCustomEditViewData&>(view);
    info.ClientBounds = info.EditBounds;
    v.EditHeight = info.EditBounds.Height();
    info.ClientBounds.Top += 2;
    info.ClientBounds.Bottom -= 4;
}
