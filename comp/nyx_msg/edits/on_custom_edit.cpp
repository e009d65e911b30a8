// The standard edit: its native text window, text and selection access, keys, input-method
// commits, clipboard, focus colouring of a panel parent and the label accelerator.
#include "edits/on_custom_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QShortcut>

#include "forms/form_controls.h"

// The native text window: a line edit without frame whose events go through the control.
class TOnNativeEdit : public QLineEdit {
public:
    explicit TOnNativeEdit(TOnCustomEdit* owner) : QLineEdit(owner), owner_(owner) {
        setFrame(false);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setTextMargins(0, 0, 0, 0);
        setMaxLength(kNoLimit);
    }
    static constexpr int kNoLimit = 32767;  // the longest text a line edit holds
    void base_key(QKeyEvent* e) { QLineEdit::keyPressEvent(e); }
    void base_input(QInputMethodEvent* e) { QLineEdit::inputMethodEvent(e); }
    void base_paint() { QLineEdit::paintEvent(paint_event_); }

protected:
    void keyPressEvent(QKeyEvent* e) override { owner_->native_key(e); }
    void inputMethodEvent(QInputMethodEvent* e) override { owner_->native_input_method(e); }
    void contextMenuEvent(QContextMenuEvent* e) override { owner_->native_context_menu(e); }
    void paintEvent(QPaintEvent* e) override {
        paint_event_ = e;
        owner_->native_paint();
    }
    void focusInEvent(QFocusEvent* e) override {
        // Selecting all on entering is the edit's AutoSelect, not the line edit's own rule.
        const Qt::FocusReason r = e->reason();
        const bool tabbed =
            r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason;
        QFocusEvent plain(QEvent::FocusIn, tabbed ? Qt::OtherFocusReason : r);
        QLineEdit::focusInEvent(&plain);
        owner_->HandleFocusIn(r);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        owner_->HandleFocusOut(e->reason());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QLineEdit::mouseReleaseEvent(e);
        owner_->NativeMouseReleased();
    }

private:
    TOnCustomEdit* owner_;
    QPaintEvent* paint_event_ = nullptr;
};

namespace {

// The password character of one edit (the line edit takes it from its style).
class PasswordStyle : public QProxyStyle {
public:
    explicit PasswordStyle(QChar c) : c_(c) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return c_.unicode();
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }

private:
    QChar c_;
};

void register_edit_appliers() {
    static bool done = false;
    if (done) return;
    done = true;
    TNY_control_appliers a;
    fill_edit_appliers(a);
    register_control_appliers("TOnCustomEdit", a);
}

// A parent that publishes its colours as a gradient panel does.
bool is_colour_panel(const QWidget* w) {
    const QMetaObject* m = w ? w->metaObject() : nullptr;
    return m && m->indexOfProperty("Color") >= 0 && m->indexOfProperty("BeginColor") >= 0 &&
           m->indexOfProperty("EndColor") >= 0;
}

}  // namespace

void fill_edit_appliers(TNY_control_appliers& a) {
    a.dictionary = [](QWidget* w) { assign_edit_menu_dictionary(static_cast<TOnCustomEdit*>(w)); };
    a.font = [](QWidget* w, const QString& name, int size) {
        apply_edit_font(static_cast<TOnCustomEdit*>(w), name, size);
    };
    a.context_menu = [](QWidget* w) { return static_cast<TOnCustomEdit*>(w)->EditPopupMenu(); };
}

void assign_glyph_settings(TOnGlyph& to, const TOnGlyph& from) {
    to.SetBitmapFile(from.BitmapFile());
    to.SetAllowGrayed(from.AllowGrayed());
    to.SetDisplayAlign(from.DisplayAlign());
    to.ImageList = from.ImageList;
    to.SetImageIndex(from.ImageIndex());
    to.SetImageLayout(from.ImageLayout());
    to.SetMargin(from.Margin());
    to.SetVisible(from.Visible());
}

// ---- label -----------------------------------------------------------------------------------

TOnEditLabel::TOnEditLabel(TOnCustomEdit* edit)
    : TOnEditSettings(edit), owner_(edit), FColor(gfx_color_lighten(clBtnFace, 64)), FGlyph([edit] {
          if (edit) edit->LayoutChanged();
      }) {
    FCaption = QStringLiteral("항목명");
}

void TOnEditLabel::SetCaption(const QString& v) {
    set(FCaption, v);
    if (owner_) owner_->update_accelerator();
}

void TOnEditLabel::Assign(const TOnEditLabel& o) {
    assign_glyph_settings(FGlyph, o.FGlyph);
    FAlignment = o.FAlignment;
    FColor = o.FColor;
    FBorderColor = o.FBorderColor;
    FWidth = o.FWidth;
    FStyle = o.FStyle;
    FCaptionStyle = o.FCaptionStyle;
    FFont = o.FFont;
    SetCaption(o.FCaption);
    changed();
}

// ---- the control -----------------------------------------------------------------------------

TOnCustomEdit::TOnCustomEdit(QWidget* parent) : TOnInplaceEdit(parent) {
    register_edit_appliers();
    FCreating = true;
    FEditLabel = std::make_unique<TOnEditLabel>(this);
    native_ = new TOnNativeEdit(this);
    setFont(QFont(QStringLiteral("맑은 고딕"), 9));
    FEditLabel->SetFont(edit_canvas_font(font(), clWindowText));
    FileDialogFilter = QStringLiteral("모든화일|*.*|텍스트화일(*.txt)|*.txt");
    setFocusProxy(native_);
    QObject::connect(native_, &QLineEdit::textChanged, this, [this] { NativeTextChanged(); });
    build_menu();
    update_accelerator();
    ColorsChanged();
    FCreating = false;
    UpdateBoundsAndRegion();
}

TOnCustomEdit::~TOnCustomEdit() {
    // The text window goes while the edit is whole: a focused text window that lost the focus
    // later, in the base destructor, would report to an edit already half gone.
    setFocusProxy(nullptr);
    delete native_;
    native_ = nullptr;
}

QLineEdit* TOnCustomEdit::NativeEdit() const {
    return native_;
}

QString TOnCustomEdit::Text() const {
    return native_->text();
}

void TOnCustomEdit::SetText(const QString& text) {
    if (native_->text() == text) return;
    native_->setText(text);
}

void TOnCustomEdit::set_native_text(const QString& text) {
    const bool was = FAssigningText;
    FAssigningText = true;
    native_->setText(text);
    FAssigningText = was;
}

void TOnCustomEdit::NativeTextChanged() {
    update();
    if (!FCreating && !FAssigningText) Change();
}

void TOnCustomEdit::SetEditValue(const QString& value) {
    set_native_text(value);
    ClearUndo();
}

void TOnCustomEdit::PropertiesChanged() {
    TOnInplaceEdit::PropertiesChanged();
    DoSetMaxLength(DefaultMaxLength());
}

void TOnCustomEdit::SetCharCase(TEditCharCase v) {
    FCharCase = v;
    if (v != ecNormal) SetText(with_char_case(Text()));
}

QString TOnCustomEdit::with_char_case(const QString& text) const {
    if (FCharCase == ecUpperCase) return text.toUpper();
    if (FCharCase == ecLowerCase) return text.toLower();
    return text;
}

void TOnCustomEdit::DoSetMaxLength(int value) {
    FMaxLength = value < 0 ? 0 : value;
    native_->setMaxLength(FMaxLength == 0 ? TOnNativeEdit::kNoLimit
                                          : qMin(FMaxLength, int(TOnNativeEdit::kNoLimit)));
}

void TOnCustomEdit::SetPasswordChar(QChar v) {
    FPasswordChar = v;
    if (v.isNull()) {
        native_->setEchoMode(QLineEdit::Normal);
        native_->setStyle(nullptr);
    } else {
        auto* style = new PasswordStyle(v);
        style->setParent(native_);
        native_->setStyle(style);
        native_->setEchoMode(QLineEdit::Password);
    }
    update();
}

void TOnCustomEdit::SetUseCustomPassword(bool v) {
    FUseCustomPassword = v;
    if (v) SetPasswordChar(QChar(0x26AB));
}

void TOnCustomEdit::SetEmptyText(const QString& v) {
    FEmptyText = v;
    InvalidateEdit();
}

bool TOnCustomEdit::GetModified() const {
    return native_->isModified();
}

void TOnCustomEdit::SetModified(bool value) {
    native_->setModified(value);
}

void TOnCustomEdit::DoSetReadOnly(bool value) {
    TOnInplaceEdit::DoSetReadOnly(value);
    native_->setReadOnly(value);
}

void TOnCustomEdit::DoSetAlignment(TAlignment value) {
    TOnInplaceEdit::DoSetAlignment(value);
    const Qt::Alignment h = value == taRightJustify ? Qt::AlignRight
                            : value == taCenter     ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
    native_->setAlignment(h | Qt::AlignTop);
}

int TOnCustomEdit::SelStart() const {
    return native_->hasSelectedText() ? native_->selectionStart() : native_->cursorPosition();
}

void TOnCustomEdit::SetSelStart(int v) {
    native_->setCursorPosition(v);
}

int TOnCustomEdit::SelLength() const {
    return int(native_->selectedText().size());
}

void TOnCustomEdit::SetSelLength(int v) {
    native_->setSelection(SelStart(), v);
}

QString TOnCustomEdit::SelText() const {
    return native_->selectedText();
}

bool TOnCustomEdit::CanPaste() const {
    return !QApplication::clipboard()->text().isEmpty();
}

bool TOnCustomEdit::CanUndo() const {
    return native_->isUndoAvailable();
}

void TOnCustomEdit::SelectAll() {
    native_->selectAll();
}

void TOnCustomEdit::Deselect() {
    native_->deselect();
    native_->end(false);
}

void TOnCustomEdit::Clear() {
    SetText(QString());
}

void TOnCustomEdit::ClearSelection() {
    if (EditCanModify()) native_->del();
}

void TOnCustomEdit::ClearUndo() {
    // A line edit keeps no undo history across a text set by code.
    const int pos = native_->cursorPosition();
    const bool modified = native_->isModified();
    const QString text = native_->text();
    const bool was = FAssigningText;
    FAssigningText = true;
    native_->setText(text);
    FAssigningText = was;
    native_->setCursorPosition(pos);
    native_->setModified(modified);
}

void TOnCustomEdit::CopyToClipboard() {
    native_->copy();
}

void TOnCustomEdit::CutToClipboard() {
    if (EditCanModify()) native_->cut();
}

void TOnCustomEdit::Undo() {
    native_->undo();
}

void TOnCustomEdit::SetSelTextBuf(const QString& text) {
    native_->insert(text);
}

int TOnCustomEdit::GetSelTextBuf(QString& buffer, int size) const {
    buffer = native_->selectedText().left(qMax(0, size));
    return int(buffer.size());
}

void TOnCustomEdit::PasteFromClipboard() {
    if (SkipNextPaste) {
        SkipNextPaste = false;
        return;
    }
    if (EditCanModify()) DoPaste(QApplication::clipboard()->text());
    if (OnPaste) OnPaste();
}

void TOnCustomEdit::DoPaste(const QString& text) {
    native_->insert(with_char_case(text));
}

// ---- characters ------------------------------------------------------------------------------

bool TOnCustomEdit::IsValidInputChar(QChar ch) const {
    return FValidChars.isEmpty() || FValidChars.contains(ch);
}

void TOnCustomEdit::KeyPress(QChar& ch) {
    if (!IsValidInputChar(ch)) {
        ValidateEdit();
        ch = QChar();
        return;
    }
    TOnInplaceEdit::KeyPress(ch);
}

void TOnCustomEdit::keyPressEvent(QKeyEvent* event) {
    event->ignore();
}

void TOnCustomEdit::native_key(QKeyEvent* event) {
    const bool wants_escape = WantsEscape();
    int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    KeyDown(key, mods);
    if (key == 0) return event->accept();
    if (key == Qt::Key_Escape) return event->setAccepted(wants_escape);
    if (event->matches(QKeySequence::Paste)) {
        PasteFromClipboard();
        return event->accept();
    }
    if (event->matches(QKeySequence::Cut)) {
        if (native_->echoMode() == QLineEdit::Normal) CutToClipboard();
        return event->accept();
    }
    const QString text = event->text();
    const bool typed = !text.isEmpty() && text[0] >= u' ' && text[0] != QChar(127) &&
                       !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!typed) return native_->base_key(event);
    QString kept;
    for (QChar c : text) {
        KeyPress(c);
        if (!c.isNull()) kept += c;
    }
    if (kept.isEmpty()) return event->accept();
    kept = with_char_case(kept);
    if (kept == text) return native_->base_key(event);
    QKeyEvent changed(event->type(), event->key(), mods, kept, event->isAutoRepeat(),
                      ushort(event->count()));
    native_->base_key(&changed);
    event->setAccepted(changed.isAccepted());
}

void TOnCustomEdit::native_input_method(QInputMethodEvent* event) {
    if (event->commitString().isEmpty() && event->replacementLength() == 0) {
        if (ShowsPreedit()) native_->base_input(event);
        return event->accept();
    }
    if (!EditCanModify()) return event->ignore();
    // A commit is typed text: each character passes the same checks as a key press.
    QString kept;
    for (QChar c : event->commitString()) {
        KeyPress(c);
        if (!c.isNull()) kept += c;
    }
    QInputMethodEvent filtered(
        ShowsPreedit() ? event->preeditString() : QString(),
        ShowsPreedit() ? event->attributes() : QList<QInputMethodEvent::Attribute>());
    filtered.setCommitString(with_char_case(kept), event->replacementStart(),
                             event->replacementLength());
    native_->base_input(&filtered);
    event->accept();
}

// ---- focus -----------------------------------------------------------------------------------

void TOnCustomEdit::DoSetFocus() {
    TOnInplaceEdit::DoSetFocus();
    if (UseParentColor && is_colour_panel(parentWidget())) {
        apply_parent_color(EditStyle().FocusColor());
        if (OnEnter) OnEnter();
    }
}

void TOnCustomEdit::DoKillFocus() {
    TOnInplaceEdit::DoKillFocus();
    if (UseParentColor && is_colour_panel(parentWidget())) {
        apply_parent_color(EditStyle().KillColor());
        if (OnExit) OnExit();
    }
}

void TOnCustomEdit::apply_parent_color(TColor colour) {
    QWidget* panel = parentWidget();
    for (const char* name : {"Color", "BeginColor", "EndColor"}) panel->setProperty(name, colour);
    FEditLabel->SetColor(colour);
}

void TOnCustomEdit::DoEnter() {
    if (FAutoSelect && QApplication::mouseButtons() != Qt::LeftButton) SelectAll();
    TOnInplaceEdit::DoEnter();
}

void TOnCustomEdit::update_accelerator() {
    const QKeySequence seq = QKeySequence::mnemonic(FEditLabel ? FEditLabel->Caption() : QString());
    if (seq.isEmpty()) {
        delete accelerator_;
        accelerator_ = nullptr;
        return;
    }
    if (!accelerator_) {
        accelerator_ = new QShortcut(this);
        QObject::connect(accelerator_, &QShortcut::activated, this, [this] {
            if (isEnabled() && isVisible()) native_->setFocus(Qt::ShortcutFocusReason);
        });
    }
    accelerator_->setKey(seq);
}

// ---- text window -------------------------------------------------------------------------------

void TOnCustomEdit::PlaceTextArea(const QRect& r) {
    if (native_) native_->setGeometry(r);
}

void TOnCustomEdit::ColorsChanged() {
    if (!native_) return;
    QPalette pal = native_->palette();
    const TColor back = color_to_rgb(Color()), text = color_to_rgb(FontColor());
    const QColor qb(color_red(back), color_green(back), color_blue(back));
    const QColor qt(color_red(text), color_green(text), color_blue(text));
    pal.setColor(QPalette::Base, qb);
    pal.setColor(QPalette::Window, qb);
    pal.setColor(QPalette::Text, qt);
    native_->setPalette(pal);
}

void TOnCustomEdit::native_paint() {
    auto view = CreateViewData(true);
    const TRect r{0, 0, native_->width(), native_->height()};
    // The native window paints the text while the edit is active; the control paints it
    // otherwise (and the placeholder of an empty edit over the native painting).
    if (FActive) {
        native_->base_paint();
        QPainter painter(native_);
        TNY_canvas canvas(&painter);
        DrawClientArea(canvas, r, isEnabled(), *view);
        return;
    }
    QPainter painter(native_);
    TNY_canvas canvas(&painter);
    DrawClientArea(canvas, r, false, *view);
}

void apply_edit_font(TOnCustomEdit* edit, const QString& font_name, int size) {
    if (!edit) return;
    TNY_font label = edit->EditLabel().Font();
    label.Name = font_name;
    if (size > 0) label.Size = size;
    edit->EditLabel().SetFont(label);
    QFont f = edit->font();
    f.setFamily(font_name);
    if (size > 0) f.setPointSize(size);
    edit->setFont(f);
}
