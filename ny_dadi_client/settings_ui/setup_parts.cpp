#include "settings_ui/setup_parts.h"

#include <QFontMetrics>
#include <QWidget>

#include "config/dadi_config.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "controls/on_radio_btn.h"
#include "controls/on_section_label.h"
#include "controls/on_shape.h"
#include "dialogs/dialog_common.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_combo_edit.h"
#include "edits/on_custom_edit.h"
#include "forms/window_helpers.h"
#include "settings_ui/setup_form.h"

namespace setup_parts {

namespace {

template <typename T>
T* named(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QFont font_of(QWidget* control) {
    if (auto* l = qobject_cast<TOnSectionLabel*>(control)) return l->Font().to_qfont();
    if (auto* c = qobject_cast<TOnCheckControl*>(control)) return c->Font().to_qfont();
    if (auto* b = qobject_cast<TOnBitBtn*>(control)) return b->Font.to_qfont();
    if (auto* g = qobject_cast<TOnGraphicButton*>(control)) return g->Font.to_qfont();
    return control->font();
}

// The edits sit in frames of their own: no built-in label beside them.
void plain_edit(TOnCustomEdit* e) {
    e->EditLabel().SetCaption({});
    e->EditLabel().SetWidth(0);
    e->EditLabel().SetStyle(edit_lsNone);
    // White on white: the frame around the edit draws the border.
    e->SetColor(clWhite);
    e->EditStyle().SetFocusColor(clWhite);
    e->EditStyle().SetKillColor(clWhite);
    e->EditStyle().SetBorderColor(clWhite);
    e->EditStyle().SetBorderHotColor(clWhite);
    e->EditDisableColor().SetBackColor(TColor(0x00F0F0F0));
    e->EditDisableColor().SetTextColor(clGray);
}

}  // namespace

int tag_of(const QWidget* w) {
    return w ? w->property("Tag").toInt() : 0;
}

void set_tag(QWidget* w, int tag) {
    w->setProperty("Tag", tag);
}

TOnSectionLabel* label(QWidget* parent, const char* name, int tag) {
    auto* l = named<TOnSectionLabel>(parent, name);
    set_tag(l, tag);
    l->SetTransparent(true);
    l->SetLineDraw(false);
    apply_label_style(l, config()->Env_font_size);
    return l;
}

TOnCheckBox* check(QWidget* parent, const char* name) {
    auto* b = named<TOnCheckBox>(parent, name);
    b->resize(200, 20);
    b->SetFont(dialog_font(config()->Env_font_size, false, clBlack));
    return b;
}

TOnRadioButton* radio(QWidget* parent, const char* name) {
    auto* b = named<TOnRadioButton>(parent, name);
    b->resize(200, 20);
    b->SetFont(dialog_font(config()->Env_font_size, false, clBlack));
    b->Setimage_check(true);
    b->SetColorDisableFont(clSilver);
    return b;
}

TOnGradientPanel* group(QWidget* parent, const char* name) {
    auto* p = named<TOnGradientPanel>(parent, name);
    set_tag(p, kTagHeading);
    p->resize(300, 60);
    return p;
}

TOnGraphicButton* action(QWidget* parent, const char* name, int tag) {
    auto* b = named<TOnGraphicButton>(parent, name);
    set_tag(b, tag);
    b->resize(120, 30);
    b->Font = dialog_font(std::max(config()->Env_font_size, 10), tag == kTagAction, clBlack);
    return b;
}

TShape* frame_shape(QWidget* parent, const char* name) {
    auto* s = new TShape(parent);
    s->setObjectName(QLatin1String(name));
    s->SetPenColor(TColor(0x00DAD4CE));
    s->SetBrushColor(clWindow);
    s->resize(200, 34);
    return s;
}

TOnBitBtn* bit(QWidget* parent, const char* name) {
    auto* b = named<TOnBitBtn>(parent, name);
    b->resize(60, 34);
    b->SetFont(dialog_font(10, true, clBlack));
    return b;
}

TOnComboEdit* drop(QWidget* parent, const char* row, const char* combo_name) {
    auto* frame = frame_shape(parent, (QByteArray("SP_") + row).constData());
    auto* combo = new TOnComboEdit(frame);
    combo->setObjectName(combo_name ? QLatin1String(combo_name)
                                    : QLatin1String("CB_") + QLatin1String(row));
    combo->SetDropDownList(true);
    plain_edit(combo);
    auto* arrow = named<TOnGradientPanel>(frame, (QByteArray("PA_") + row).constData());
    set_tag(arrow, kTagHeading);
    arrow->OnClick = [combo](QObject*) {
        if (combo->isEnabled()) combo->SetDroppedDown(true);
    };
    size_drop(combo, 200);
    return combo;
}

TOnEdit* text_box(QWidget* parent, const char* frame_name, const char* edit) {
    auto* frame = frame_shape(parent, frame_name);
    auto* e = named<TOnEdit>(frame, edit);
    plain_edit(e);
    size_text_box(e, 220);
    return e;
}

TOnChatRichEdit* text_area(QWidget* parent, const char* panel, const char* edit) {
    auto* p = named<TOnGradientPanel>(parent, panel);
    auto* e = named<TOnChatRichEdit>(p, edit);
    size_text_area(e, 430, 72);
    return e;
}

QWidget* frame_of(QWidget* control) {
    return control ? control->parentWidget() : nullptr;
}

void size_drop(TOnComboEdit* combo, int width, int arrow_in) {
    QWidget* frame = frame_of(combo);
    frame->resize(width, 34);
    combo->setGeometry(1, 2, width - 2, 30);
    if (auto* arrow = frame->findChild<TOnGradientPanel*>(QString(), Qt::FindDirectChildrenOnly)) {
        arrow->setGeometry(width - 20 - arrow_in, (34 - 20) / 2, 20, 20);
        arrow->raise();
    }
}

void size_text_box(TOnEdit* edit, int width, int edit_left, int edit_width) {
    frame_of(edit)->resize(width, 34);
    edit->setGeometry(edit_left, 2, edit_width > 0 ? edit_width : width - 2, 30);
}

void size_folder_box(TOnEdit* edit) {
    QWidget* frame = frame_of(edit);
    frame->resize(400, 34);
    // Room at the right for the folder button.
    edit->setGeometry(6, 3, 358, 30);
    if (auto* pick = frame->findChild<QWidget*>(edit->objectName() + QStringLiteral("_button")))
        pick->move(frame->width() - 26, (frame->height() - 18) / 2);
}

void size_text_area(TOnChatRichEdit* edit, int width, int height) {
    frame_of(edit)->resize(width, height);
    edit->setGeometry(12, 8, width - 24, height - 16);
}

int text_width(QWidget* control, const QString& text, bool plus_w) {
    const QFontMetrics m(font_of(control));
    return m.horizontalAdvance(text) + (plus_w ? m.horizontalAdvance(QLatin1Char('W')) : 0);
}

QString caption_of(const QWidget* control) {
    auto* w = const_cast<QWidget*>(control);
    if (auto* l = qobject_cast<TOnSectionLabel*>(w)) return l->Caption();
    if (auto* c = qobject_cast<TOnCheckControl*>(w)) return c->Caption();
    if (auto* b = qobject_cast<TOnBitBtn*>(w)) return b->Caption();
    if (auto* g = qobject_cast<TOnGraphicButton*>(w)) return g->Caption();
    return {};
}

void set_caption(QWidget* control, const QString& text) {
    if (auto* l = qobject_cast<TOnSectionLabel*>(control))
        l->SetCaption(text);
    else if (auto* c = qobject_cast<TOnCheckControl*>(control))
        c->SetCaption(text);
    else if (auto* b = qobject_cast<TOnBitBtn*>(control))
        b->SetCaption(text);
    else if (auto* g = qobject_cast<TOnGraphicButton*>(control))
        g->SetCaption(text);
    else if (auto* e = qobject_cast<TOnCustomEdit*>(control))
        e->SetEmptyText(text);
    else if (auto* r = dynamic_cast<TOnChatRichEdit*>(control))
        r->SetEmptyText(text);
}

bool TFlow::place(QWidget* x, int gap, int left) {
    if (!x || x->isHidden()) return false;
    x->move(left, x->y());
    stack_control_below(last, x, R, gap);
    last = x;
    return true;
}

void TFlow::put(QWidget* x, int top, int left) {
    x->move(left, top);
    R = top;
    last = x;
}

int TFlow::bottom() const {
    return last ? last->y() + last->height() : R;
}

TLabelStyle label_style(int tag, int font_size) {
    TLabelStyle s;
    if (tag == kTagHeading) {
        s.size = font_size > 10 ? font_size + 1 : 11;
        s.height = 20;
        s.bold = true;
        s.colour = TColor(0x00292521);
    } else if (tag == kTagField) {
        s.size = font_size > 10 ? font_size : 10;
        s.height = 18;
        s.bold = true;
        s.colour = TColor(0x008F857A);
    } else {
        s.size = font_size > 10 ? font_size - 1 : 9;
    }
    return s;
}

void apply_label_style(TOnSectionLabel* l, int font_size) {
    const TLabelStyle s = label_style(tag_of(l), font_size);
    const TNY_font f = dialog_font(s.size, s.bold, s.colour);
    l->SetFont(f);
    l->SetCaption_font(f);
    l->SetCaption_layout(tlCenter);
    l->resize(l->width() > 0 ? l->width() : 300, s.height);
}

void apply_check_style(TOnCheckBox* b, TColor back) {
    TNY_font f = b->Font();
    f.Color = clBlack;
    b->SetFont(f);
    b->SetColor(back);
    b->SetColorDisableFont(clSilver);
    b->SetTransparent(!config()->Env_btn_use_back_color);
}

TColor ground_of(const QWidget* control, TColor colour) {
    for (const QWidget* w = control; w && !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (!parent) break;
        if (qobject_cast<const TOnGradientPanel*>(parent)) return clWhite;
        // A frame drawn under it: a shape made before it among its siblings that holds it.
        for (const QObject* o : parent->children()) {
            if (o == w) break;
            const auto* shape = qobject_cast<const TShape*>(o);
            if (shape && !shape->isHidden() && shape->geometry().contains(w->geometry()) &&
                shape->Brush().Style != bsClear)
                return shape->Brush().Color;
        }
    }
    return colour;
}

namespace {

class TEventHook : public QObject {
public:
    TEventHook(QObject* parent, std::function<bool(QEvent*)> hook)
        : QObject(parent), hook_(std::move(hook)) {}
    bool eventFilter(QObject*, QEvent* e) override { return hook_ && hook_(e); }

private:
    std::function<bool(QEvent*)> hook_;
};

}  // namespace

void hook_events(QObject* target, std::function<bool(QEvent*)> hook) {
    target->installEventFilter(new TEventHook(target, std::move(hook)));
}

}  // namespace setup_parts
