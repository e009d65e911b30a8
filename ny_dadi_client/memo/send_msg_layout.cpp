// The compose window's layout: the panels stack without gaps (recipients, survey strip,
// subject, body, attachments, bottom bar) and each places its own controls by fixed rules, so
// that the rows line up in one input column whatever the texts.
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QSplitter>
#include <algorithm>
#include <initializer_list>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "edits/on_custom_edit.h"
#include "edits/on_list_editor.h"
#include "edits/on_timer_picker.h"
#include "forms/window_helpers.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"

namespace {

constexpr int kLabelLeft = 14, kColumnGap = 15, kRowTop = 4, kRowHeight = 30;
constexpr int kLineGap = 4, kRowGap = 5, kFoldedExtra = 6, kShownExtra = 86;
constexpr int kFileTop = 6, kUploadTop = 10, kUploadHeight = 24, kUploadGap = 8;
constexpr int kFileListOpen = 120, kFileListBottom = 6;
constexpr int kContentGap = 10, kSendRight = 8, kStackStart = 15;
constexpr int kButtonInCaptions = 6;
constexpr int kNoticeLeft = 10, kNoticeGap = 10, kNoticeImportance = 80;
// A first start: the body panel ends this far below the window's top.
constexpr int kFirstContentBottom = 450;
constexpr QRgb kShapePen = 0xFFEBEBEB;  // #EBEBEB

// A frame of a font box: the shape's pen around a transparent inside.
class TMemoFrameShape : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QColor::fromRgb(kShapePen));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

int text_plus_w(const QWidget* w, const QString& text) {
    return get_text_width(w->font(), text) + get_text_width(w->font(), QStringLiteral("W"));
}

int right_of(const QWidget* w) {
    return w->x() + w->width();
}

int bottom_of(const QWidget* w) {
    return w->y() + w->height();
}

}  // namespace

QWidget* make_memo_panel(QWidget* parent, const char* name) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    return panel;
}

QWidget* make_memo_line(QWidget* parent, const char* name) {
    auto* line = new QWidget(parent);
    line->setObjectName(QLatin1String(name));
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, QColor::fromRgb(kShapePen));
    line->setPalette(p);
    line->resize(line->width(), 1);
    return line;
}

QWidget* make_memo_frame_shape(QWidget* parent, const char* name) {
    auto* shape = new TMemoFrameShape(parent);
    shape->setObjectName(QLatin1String(name));
    shape->setAttribute(Qt::WA_TransparentForMouseEvents);
    return shape;
}

void TFM_send_msg::PL_layout_event(QObject* watched, const QEvent* event) {
    if (event->type() != QEvent::Resize && event->type() != QEvent::Show) return;
    for (QWidget* panel : {PA_dest_users, PA_survey, PA_input, PA_content, PA_top_file, PA_file,
                           PA_edit_btns, PA_check})
        if (watched == panel) {
            PL_resize_form();
            return;
        }
}

int TFM_send_msg::PL_caption_right() const {
    // Every row's editor starts in one column right of the widest caption (the captions
    // differ in width by language).
    int right = 0;
    for (QLabel* l : {LA_dest, LA_refer, LA_hidden_refer, LA_subject, LA_survey, LA_file})
        if (l) right = std::max(right, kLabelLeft + text_plus_w(l, l->text()));
    return right;
}

int TFM_send_msg::PL_input_left() const {
    // The fold and file buttons stand 6 pixels into the captions and reach further than the
    // column's gap: the editors and the upload button start clear of them.
    int gap = kColumnGap;
    for (const QWidget* b : std::initializer_list<const QWidget*>{BTN_refer, BTN_file})
        if (b && b->isVisibleTo(this)) gap = std::max(gap, b->width() - kButtonInCaptions + 2);
    return PL_caption_right() + gap;
}

void TFM_send_msg::PL_resize_form() {
    if (form_close || FC_laying_out || !PA_check) return;
    FC_laying_out = true;
    PL_layout_dest_users();
    PL_layout_survey_strip();
    PL_layout_input();
    PL_layout_content();
    PL_layout_top_file();
    PL_layout_check_bar();
    FC_laying_out = false;
    // Panels whose height changed take it at once (their new sizes lay them out again).
    if (QLayout* root = PA_form->layout()) root->activate();
    // The bar's width counts once the window shows (a hidden one has not laid its panels out).
    int missing = PL_check_bar_need() - PA_check->width();
    // Nor is a toolbar button cut off at the right edge. Measured on the window itself: the
    // frame places the panels only after this pass, so their widths may still be the old ones.
    if (!PA_edit_btns->isHidden()) {
        const int borders = 2 * std::max(0, config()->Env_tit_form_border_width);
        missing = std::max(missing, PL_toolbar_need() + 2 * kContentGap + borders - width());
    }
    if (missing > 0 && isVisible() && PA_check->isVisible() && !FC_widening) {
        // Once: a window that cannot grow further stays as it is.
        FC_widening = true;
        resize(width() + missing, height());
        FC_widening = false;
    }
}

// The captions at the left (text and one "W" wide), the editors in the column.
void TFM_send_msg::PL_place_caption(QLabel* label, int top, int height) {
    label->setGeometry(kLabelLeft, top, text_plus_w(label, label->text()), height);
}

void TFM_send_msg::PL_layout_dest_users() {
    const int x = PL_input_left();
    const int width = PA_dest_users->width();
    PL_place_caption(LA_dest, kRowTop, kRowHeight);
    // The fold button ends the caption column; the editors end as far from the right.
    BTN_refer->move(PL_caption_right() - kButtonInCaptions, kRowTop);
    // As the subject: 15 pixels before the right edge.
    const int editor_width = std::max(0, width - x - kColumnGap);
    ED_dest_user->setGeometry(x, kRowTop, editor_width, kRowHeight);
    SP_dest->setGeometry(0, bottom_of(ED_dest_user) + kLineGap, width, 1);
    int top = bottom_of(SP_dest) + kRowGap;
    PL_place_caption(LA_refer, top, kRowHeight);
    ED_dest_refer_user->setGeometry(x, top, editor_width, kRowHeight);
    SP_refer->setGeometry(0, bottom_of(ED_dest_refer_user) + kLineGap, width, 1);
    top = bottom_of(SP_refer) + kRowGap;
    PL_place_caption(LA_hidden_refer, top, kRowHeight);
    ED_dest_hidden_user->setGeometry(x, top, editor_width, kRowHeight);
    SP_hidden_refer->setGeometry(0, bottom_of(ED_dest_hidden_user) + kLineGap, width, 1);
    const bool shown = !ED_dest_refer_user->isHidden();
    PA_dest_users->setFixedHeight(bottom_of(ED_dest_user) + (shown ? kShownExtra : kFoldedExtra));
}

void TFM_send_msg::PL_layout_survey_strip() {
    const int x = PL_input_left();
    const QSize caption = LA_survey->sizeHint();
    LA_survey->setGeometry(kLabelLeft, kRowTop, text_plus_w(LA_survey, LA_survey->text()),
                           std::max(caption.height(), kRowHeight));
    LA_survey_detail->setGeometry(
        x + 4, kRowTop, get_text_width(LA_survey_detail->font(), LA_survey_detail->text()),
        kRowHeight);
    SP_survey->setGeometry(0, std::max(0, PA_survey->height() - 2), PA_survey->width(), 1);
}

void TFM_send_msg::PL_layout_input() {
    const int x = PL_input_left();
    PL_place_caption(LA_subject, kRowTop, kRowHeight);
    // As the recipient editors: 15 pixels before the right edge (also without recipients).
    ED_subject->setGeometry(x, kRowTop, std::max(0, PA_input->width() - x - kColumnGap),
                            kRowHeight);
    SP_subject->setGeometry(0, bottom_of(ED_subject) + kLineGap, PA_input->width(), 1);
}

void TFM_send_msg::PL_layout_content() {
    const int width = PA_content->width(), height = PA_content->height();
    if (PA_edit_btns->isHidden()) {
        // The editor page fills the panel.
        DED_content->setGeometry(0, 0, width, std::max(0, height - 4));
        return;
    }
    PL_place_toolbar();
    const int bar = PA_edit_btns->height();
    PA_edit_btns->setGeometry(kContentGap, 0, std::max(0, width - 2 * kContentGap), bar);
    DED_content->setGeometry(kContentGap, bar + 2, std::max(0, width - 2 * kContentGap),
                             std::max(0, height - bar - 4));
}

void TFM_send_msg::PL_layout_top_file() {
    const int x = PL_input_left();
    SP_top_bottom->setGeometry(0, 0, PA_top_file->width(), 1);
    PL_place_caption(LA_file, kFileTop, kRowHeight);
    BTN_file->move(PL_caption_right() - kButtonInCaptions, kFileTop);
    for (TOnBitBtn* b : {BTN_upload, BTN_upload_unlimit})
        b->setFixedSize(get_text_width(b->font(), b->Caption()) + 20, kUploadHeight);
    BTN_upload->move(x + 4, kUploadTop);
    BTN_upload_unlimit->move(right_of(BTN_upload) + kUploadGap, kUploadTop);
    const int file_top = bottom_of(BTN_upload) + 4;
    const int closed = bottom_of(BTN_upload) + 10;
    // Open, the list is 120 high with 6 below it.
    const int open = file_top + kFileListOpen + kFileListBottom;
    PA_top_file->setFixedHeight(PA_file->isHidden() ? closed : std::min(open, 220));
    PA_file->setGeometry(x + 4, file_top, std::max(0, PA_top_file->width() - x - 4 - 6),
                         std::max(0, PA_top_file->height() - file_top - kFileListBottom));
    LV_files->setGeometry(kContentGap, 0, std::max(0, PA_file->width() - 2 * kContentGap),
                          std::max(0, PA_file->height() - 8));
}

void TFM_send_msg::PL_layout_check_bar() {
    const auto c = config();
    const int bar = PA_check->height();
    const int line = c->get_font_height(1);
    const int top = (bar - line) / 2 - 1;
    SP_bottom->setGeometry(0, 0, PA_check->width(), 1);
    int start = kNoticeLeft;
    // A notice: its importance box, then each picker 10 pixels right of the one before.
    if (!ED_noti_imp->isHidden()) {
        ED_noti_imp->setGeometry(kNoticeLeft, top, c->get_scale_factor(kNoticeImportance), line);
        QWidget* before = ED_noti_imp;
        for (TOnTimerPicker* p : {ED_noti_fr, ED_noti_to}) {
            if (p->isHidden()) continue;
            // As wide as the caption with one "W", and 20.
            p->FitWidthToCaption();
            p->setGeometry(right_of(before) + kNoticeGap, top, p->width() + 20, line);
            before = p;
        }
        start = right_of(before) + kNoticeGap;
    }
    CB_send_hot->setGeometry(
        start, top, get_text_width(CB_send_hot->font(), CB_send_hot->Caption()) + 30, line);
    // The rest stand right of it, each after the shown one before it.
    int left = start + (kStackStart - kNoticeLeft);
    QWidget* previous = CB_send_hot;
    for (QWidget* w :
         std::initializer_list<QWidget*>{CB_send_book, DTP_book_picker, CB_send_self, CB_save_other,
                                         CB_use_confirm, CB_send_sms, CB_individual, CB_recv_ok}) {
        w->resize(w->width(), line);
        w->move(w->x(), top);
        if (w->isHidden()) continue;
        if (auto* box = qobject_cast<TOnCheckBox*>(w)) {
            stack_control_horizontal(this, w, previous, false, 20, left, box->Caption());
        } else {
            DTP_book_picker->FitWidthToCaption();
            stack_control_horizontal(this, w, previous, false, DTP_book_picker->width(), left, {});
        }
        previous = w;
    }
    // The send buttons at the right end, the draft list 8 pixels left of the page's send.
    for (TOnBitBtn* b : {BTN_msg_send, BTN_send})
        b->move(PA_check->width() - kSendRight - b->width(), (bar - b->height()) / 2);
    BTN_tmp_load->move(BTN_send->x() - kSendRight - BTN_tmp_load->width(), BTN_send->y());
}

// The options, the reservation field and the send buttons stand side by side: the window
// widens when they no longer fit, so none is drawn over another.
void TFM_send_msg::PL_fit_check_bar() {
    PL_resize_form();
}

int TFM_send_msg::PL_check_bar_need() const {
    int right = 0;
    for (QWidget* w : PA_check->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden() && w != SP_bottom && w != BTN_msg_send && w != BTN_send &&
            w != BTN_tmp_load)
            right = std::max(right, right_of(w));
    int buttons = 0;
    for (TOnBitBtn* b : {BTN_msg_send, BTN_send, BTN_tmp_load})
        if (!b->isHidden()) buttons += b->width() + kSendRight;
    return right + kSendRight + buttons;
}

// The toolbar's width for its shown buttons, with the font boxes' gap at its right end too.
int TFM_send_msg::PL_toolbar_need() const {
    int right = 0;
    for (QWidget* w : PA_edit_btns->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden()) right = std::max(right, right_of(w));
    return right + SP_fontname->x();
}

// A window without its geometry file: the body panel ends 450 pixels below the window's top.
void TFM_send_msg::PL_fit_first_content() {
    if (FC_content_fitted) return;
    FC_content_fitted = true;
    if (!config_file().isEmpty() && QFile::exists(config_file())) return;
    PA_form->layout()->activate();
    const int bottom = PA_content->mapTo(this, QPoint(0, PA_content->height())).y();
    const int change = kFirstContentBottom - bottom;
    if (change != 0) resize(width(), std::max(minimumHeight(), height() + change));
}
