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

#include "edits/on_edit_window_events.h"
#include "forms/form_controls.h"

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

}  // namespace

// The single-line text window: a line edit without frame whose events go through the control.
class TOnNativeEdit : public TOnEditWindowEvents<QLineEdit> {
public:
    explicit TOnNativeEdit(TOnCustomEdit* owner) : TOnEditWindowEvents(owner) {
        setFrame(false);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setTextMargins(0, 0, 0, 0);
        setMaxLength(kNoLimit);
        QObject::connect(this, &QLineEdit::textChanged, owner,
                         [owner] { owner->NativeTextChanged(); });
    }
    static constexpr int kNoLimit = 32767;  // the longest text a line edit holds

    QWidget* paint_surface() override { return this; }
    QString text() const override { return QLineEdit::text(); }
    void set_text(const QString& t) override { setText(t); }
    void set_max_length(int n) override { setMaxLength(n == 0 ? kNoLimit : qMin(n, kNoLimit)); }
    void set_password_char(QChar c) override {
        if (c.isNull()) {
            setEchoMode(QLineEdit::Normal);
            setStyle(nullptr);
            return;
        }
        auto* style = new PasswordStyle(c);
        style->setParent(this);
        setStyle(style);
        setEchoMode(QLineEdit::Password);
    }
    bool masked() const override { return echoMode() != QLineEdit::Normal; }
    bool modified() const override { return isModified(); }
    void set_modified(bool v) override { setModified(v); }
    void set_read_only(bool v) override { setReadOnly(v); }
    void set_alignment(Qt::Alignment a) override { setAlignment(a); }
    int cursor() const override { return cursorPosition(); }
    bool has_selection() const override { return hasSelectedText(); }
    int selection_start() const override { return selectionStart(); }
    QString selected_text() const override { return selectedText(); }
    void set_cursor(int p) override { setCursorPosition(p); }
    void set_selection(int start, int length) override { setSelection(start, length); }
    bool can_undo() const override { return isUndoAvailable(); }
    void select_all() override { selectAll(); }
    void deselect_to_end() override {
        deselect();
        end(false);
    }
    void delete_selection() override { del(); }
    void copy() override { QLineEdit::copy(); }
    void cut() override { QLineEdit::cut(); }
    void undo() override { QLineEdit::undo(); }
    void insert(const QString& t) override { QLineEdit::insert(t); }
    void clear_undo() override {
        // A line edit keeps no undo history across a text set by code.
        const int pos = cursorPosition();
        const bool was_modified = isModified();
        setText(QLineEdit::text());
        setCursorPosition(pos);
        setModified(was_modified);
    }
    QRect caret_rect() const override { return inputMethodQuery(Qt::ImCursorRectangle).toRect(); }

protected:
    void focusInEvent(QFocusEvent* e) override {
        // Selecting all on entering is the edit's AutoSelect, not the line edit's own rule.
        const Qt::FocusReason r = e->reason();
        const bool tabbed =
            r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason;
        QFocusEvent plain(QEvent::FocusIn, tabbed ? Qt::OtherFocusReason : r);
        QLineEdit::focusInEvent(&plain);
        owner_->HandleFocusIn(r);
    }
};

namespace {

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

TOnCustomEdit::TOnCustomEdit(QWidget* parent)
    : TOnCustomEdit(
          parent, [](TOnCustomEdit* edit) -> TOnEditWindow* { return new TOnNativeEdit(edit); }) {}

TOnCustomEdit::TOnCustomEdit(QWidget* parent, TOnEditWindow* (*make_window)(TOnCustomEdit*))
    : TOnInplaceEdit(parent) {
    register_edit_appliers();
    FCreating = true;
    FEditLabel = std::make_unique<TOnEditLabel>(this);
    window_ = make_window(this);
    setFont(QFont(QStringLiteral("맑은 고딕"), 9));
    FEditLabel->SetFont(edit_canvas_font(font(), clWindowText));
    FileDialogFilter = QStringLiteral("모든화일|*.*|텍스트화일(*.txt)|*.txt");
    setFocusProxy(window_->widget());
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
    delete window_;
    window_ = nullptr;
}

QLineEdit* TOnCustomEdit::NativeEdit() const {
    return dynamic_cast<QLineEdit*>(window_);
}

QString TOnCustomEdit::Text() const {
    return window_->text();
}

void TOnCustomEdit::SetText(const QString& text) {
    if (window_->text() == text) return;
    window_->set_text(text);
}

void TOnCustomEdit::set_native_text(const QString& text) {
    const bool was = FAssigningText;
    FAssigningText = true;
    window_->set_text(text);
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
    window_->set_max_length(FMaxLength);
}

void TOnCustomEdit::SetPasswordChar(QChar v) {
    FPasswordChar = v;
    window_->set_password_char(v);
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
    return window_->modified();
}

void TOnCustomEdit::SetModified(bool value) {
    window_->set_modified(value);
}

void TOnCustomEdit::DoSetReadOnly(bool value) {
    TOnInplaceEdit::DoSetReadOnly(value);
    window_->set_read_only(value);
}

void TOnCustomEdit::DoSetAlignment(TAlignment value) {
    TOnInplaceEdit::DoSetAlignment(value);
    const Qt::Alignment h = value == taRightJustify ? Qt::AlignRight
                            : value == taCenter     ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
    window_->set_alignment(h | Qt::AlignTop);
}

int TOnCustomEdit::SelStart() const {
    return window_->has_selection() ? window_->selection_start() : window_->cursor();
}

void TOnCustomEdit::SetSelStart(int v) {
    window_->set_cursor(v);
}

int TOnCustomEdit::SelLength() const {
    return int(window_->selected_text().size());
}

void TOnCustomEdit::SetSelLength(int v) {
    window_->set_selection(SelStart(), v);
}

QString TOnCustomEdit::SelText() const {
    return window_->selected_text();
}

bool TOnCustomEdit::CanPaste() const {
    return !QApplication::clipboard()->text().isEmpty();
}

bool TOnCustomEdit::CanUndo() const {
    return window_->can_undo();
}

void TOnCustomEdit::SelectAll() {
    window_->select_all();
}

void TOnCustomEdit::Deselect() {
    window_->deselect_to_end();
}

void TOnCustomEdit::Clear() {
    SetText(QString());
}

void TOnCustomEdit::ClearSelection() {
    if (EditCanModify()) window_->delete_selection();
}

void TOnCustomEdit::ClearUndo() {
    const bool was = FAssigningText;
    FAssigningText = true;
    window_->clear_undo();
    FAssigningText = was;
}

void TOnCustomEdit::CopyToClipboard() {
    window_->copy();
}

void TOnCustomEdit::CutToClipboard() {
    if (EditCanModify()) window_->cut();
}

void TOnCustomEdit::Undo() {
    window_->undo();
}

void TOnCustomEdit::SetSelTextBuf(const QString& text) {
    window_->insert(text);
}

int TOnCustomEdit::GetSelTextBuf(QString& buffer, int size) const {
    buffer = window_->selected_text().left(qMax(0, size));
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
    window_->insert(with_char_case(text));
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
        if (!window_->masked()) CutToClipboard();
        return event->accept();
    }
    const QString text = event->text();
    const bool typed = !text.isEmpty() && text[0] >= u' ' && text[0] != QChar(127) &&
                       !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!typed) return window_->base_key(event);
    QString kept;
    for (QChar c : text) {
        KeyPress(c);
        if (!c.isNull()) kept += c;
    }
    if (kept.isEmpty()) return event->accept();
    kept = with_char_case(kept);
    if (kept == text) return window_->base_key(event);
    QKeyEvent changed(event->type(), event->key(), mods, kept, event->isAutoRepeat(),
                      ushort(event->count()));
    window_->base_key(&changed);
    event->setAccepted(changed.isAccepted());
}

void TOnCustomEdit::native_input_method(QInputMethodEvent* event) {
    if (event->commitString().isEmpty() && event->replacementLength() == 0) {
        if (ShowsPreedit()) window_->base_input(event);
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
    window_->base_input(&filtered);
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
            if (isEnabled() && isVisible()) window_->widget()->setFocus(Qt::ShortcutFocusReason);
        });
    }
    accelerator_->setKey(seq);
}

// ---- text window -------------------------------------------------------------------------------

void TOnCustomEdit::PlaceTextArea(const QRect& r) {
    if (window_) window_->widget()->setGeometry(r);
}

void TOnCustomEdit::ColorsChanged() {
    if (!window_) return;
    QWidget* native = window_->widget();
    QPalette pal = native->palette();
    const TColor back = color_to_rgb(Color()), text = color_to_rgb(FontColor());
    const QColor qb(color_red(back), color_green(back), color_blue(back));
    const QColor qt(color_red(text), color_green(text), color_blue(text));
    pal.setColor(QPalette::Base, qb);
    pal.setColor(QPalette::Window, qb);
    pal.setColor(QPalette::Text, qt);
    native->setPalette(pal);
}

void TOnCustomEdit::native_paint() {
    auto view = CreateViewData(true);
    QWidget* surface = window_->paint_surface();
    const TRect r{0, 0, surface->width(), surface->height()};
    // The native window paints the text while the edit is active (a memo always: it scrolls);
    // the control paints it otherwise (and the placeholder of an empty edit over the native
    // painting).
    const bool native_text = FActive || NativePaintsText();
    if (native_text) window_->base_paint();
    QPainter painter(surface);
    TNY_canvas canvas(&painter);
    DrawClientArea(canvas, r, native_text && isEnabled(), *view);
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
