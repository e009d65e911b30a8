// The confirm box: its cards, their layouts, the open-chat join and the opening routine. The
// history sync is in confirmbox_sync.cpp.
#include "dialogs/confirmbox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QStackedWidget>
#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "config/dadi_config.h"
#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "core/cipher_hash.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/dialog_common.h"
#include "dialogs/dialog_edit.h"
#include "dialogs/input_form_parts.h"
#include "edits/on_combo_edit.h"
#include "graphics/draw_text.h"
#include "graphics/markup_text.h"
#include "main_context/main_context.h"
#include "model/work_records.h"
#include "ns/ns_requests.h"

namespace {

constexpr TColor kGrey = 0x00DAD4CE;
constexpr int kOpenWidth = 350, kBoxWidth = 300, kBuddyWidth = 480, kSyncWidth = 300;

// A label whose comment text wraps, left-aligned, with emoticons.
void wrap_label(TOnSectionLabel* l) {
    l->Setwordbreak(true);
    l->Setemoticon(true);
    l->Setemoticon_start(QStringLiteral("/"));
    l->Setemoticon_end(QStringLiteral("/"));
    l->emoticon_list = &eml_emoticons();
    l->SetcommentAlign(taLeftJustify);
}

TOnBitBtn* make_button(QWidget* parent, const QString& caption) {
    auto* b = new TOnBitBtn(parent);
    b->resize(100, 34);
    b->use_focus_rect = false;
    b->SetCaption(caption);
    paint_dialog_button(b, true);
    return b;
}

// Lines of a label: one when the text plus "Wg" fits, else the measured width over the label
// width, rounded up.
int label_lines(const TOnSectionLabel* label, const QString& text, int extra) {
    const QFontMetrics m(label->Font().to_qfont());
    const int w = std::max(label->width(), 1);
    if (m.horizontalAdvance(text + QStringLiteral("Wg")) <= w) return 1;
    return int(std::ceil(double(m.horizontalAdvance(text) + extra) / w));
}

}  // namespace

TFM_confirmbox::TFM_confirmbox(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_confirmbox"));
    prepare_dialog_window(this);
    setMinimumSize(300, 200);
    CARD_confirm = new QStackedWidget(this);
    build_open_card();
    build_other_cards();
    PL_assign_dictionary();
    PL_apply_skin_color(config()->Env_skin_color);
    FC_sync_ok = false;
    DialogResult = umk_none;
    layout_open_card();
}

TFM_confirmbox::~TFM_confirmbox() {
    form_close = true;
    dialog_form_list().delete_dialog(this);
}

void TFM_confirmbox::build_open_card() {
    CARD_open = new QWidget(CARD_confirm);
    CARD_confirm->addWidget(CARD_open);
    PA_title = new QWidget(CARD_open);
    fill_dialog_background(PA_title, clWhite);
    LA_title = make_dialog_label(PA_title, 10, true, clBlack);
    BTN_close = new TOnBitBtn(PA_title);
    BTN_close->setObjectName(QStringLiteral("BTN_close"));
    BTN_close->SetCaption(QStringLiteral("X"));
    BTN_close->resize(20, 20);
    BTN_close->use_focus_rect = false;
    BTN_close->OnClick = [this](TOnBitBtn*) { DialogResult = umk_close; };
    BTN_open_type = new TOnBitBtn(CARD_open);
    BTN_open_type->resize(80, 22);
    BTN_open_type->setFocusPolicy(Qt::NoFocus);
    LA_open_title = make_dialog_label(CARD_open, 11, true, clBlack);
    wrap_label(LA_open_title);
    LA_open_info = make_dialog_label(CARD_open, 9, false, TColor(0x00BDB5AD));
    LA_open_desc = make_dialog_label(CARD_open, 9, false, TColor(0x00575049));
    wrap_label(LA_open_desc);
    SP_open_pass = make_input_shape(CARD_open, 20, 0, kOpenWidth - 40, 34);
    ED_open_pass = make_input_edit(SP_open_pass, 32);
    ED_open_pass->setObjectName(QStringLiteral("ED_open_pass"));
    ED_open_pass->SetUseCustomPassword(true);
    ED_open_pass->OnChange = [this] { update_join_button(); };
    PA_buttons = new QWidget(CARD_open);
    fill_dialog_background(PA_buttons, clWhite);
    BTN_ok = make_button(PA_buttons, dictionary_text(8000676));
    BTN_ok->setObjectName(QStringLiteral("BTN_ok"));
    BTN_ok->OnClick = [this](TOnBitBtn*) { BTN_okClick(); };
}

void TFM_confirmbox::build_other_cards() {
    CARD_box = new QWidget(CARD_confirm);
    CARD_confirm->addWidget(CARD_box);
    LA_box_title = make_dialog_label(CARD_box, 12, true, clBlack);
    LA_box_title->Setcaption_center(true);
    LA_box_desc = make_dialog_label(CARD_box, 10, false, clBlack);
    wrap_label(LA_box_desc);
    LA_box_desc->Setuse_width_center(true);
    BTN_box_ok = make_button(CARD_box, dictionary_text(8000701));
    BTN_box_yes = make_button(CARD_box, dictionary_text(8000702));
    BTN_box_no = make_button(CARD_box, dictionary_text(8000703));
    paint_dialog_button_plain(BTN_box_no, kGrey, clBlack);
    BTN_box_ok->OnClick = [this](TOnBitBtn*) { DialogResult = umk_ok; };
    BTN_box_yes->OnClick = [this](TOnBitBtn*) { DialogResult = umk_ok; };
    BTN_box_no->OnClick = [this](TOnBitBtn*) { DialogResult = umk_cancel; };

    CARD_buddy = new QWidget(CARD_confirm);
    CARD_confirm->addWidget(CARD_buddy);
    LA_buddy_title = make_dialog_label(CARD_buddy, 11, true, clBlack);
    LA_buddy_title2 = make_dialog_label(CARD_buddy, 11, true, clBlack);
    LA_buddy_info = make_dialog_label(CARD_buddy, 10, false, TColor(0x00575049));
    wrap_label(LA_buddy_info);
    for (TOnSectionLabel* l : {LA_buddy_title, LA_buddy_title2}) l->Setcaption_center(true);
    BTN_buddy_ok = make_button(CARD_buddy, dictionary_text(8100005));
    BTN_buddy_cancel = make_button(CARD_buddy, dictionary_text(8100006));
    paint_dialog_button_plain(BTN_buddy_cancel, kGrey, clBlack);
    BTN_buddy_ok->OnClick = [this](TOnBitBtn*) { DialogResult = umk_ok; };
    BTN_buddy_cancel->OnClick = [this](TOnBitBtn*) { DialogResult = umk_cancel; };

    CARD_sync = new QWidget(CARD_confirm);
    CARD_confirm->addWidget(CARD_sync);
    LA_sync_title = make_dialog_label(CARD_sync, 12, true, clBlack);
    LA_sync_desc = make_dialog_label(CARD_sync, 10, false, TColor(0x00575049));
    wrap_label(LA_sync_desc);
    CB_sync_msg = new QCheckBox(CARD_sync);
    CB_sync_chat = new QCheckBox(CARD_sync);
    for (QCheckBox* b : {CB_sync_msg, CB_sync_chat}) b->setChecked(true);
    SP_sync_term = make_input_shape(CARD_sync, 20, 0, kSyncWidth - 40, 34);
    CB_sync_term = make_dialog_list(CARD_sync, "CB_sync_term");
    LA_sync_info = make_dialog_label(CARD_sync, 9, false, TColor(0x00575049));
    BTN_sync = make_button(CARD_sync, dictionary_text(8000834));
    BTN_sync->setObjectName(QStringLiteral("BTN_sync"));
    BTN_sync->OnClick = [this](TOnBitBtn*) { BTN_syncClick(); };
}

void TFM_confirmbox::PL_assign_dictionary() {
    TNY_form::PL_assign_dictionary();
    LA_sync_title->SetCaption(dictionary_text(8000832));
    LA_sync_desc->SetCaption_comment(dictionary_text(8000833));
    CB_sync_msg->setText(dictionary_text(8000824));
    CB_sync_chat->setText(dictionary_text(8000825));
    QStringList periods;
    for (int text = 8000826; text <= 8000831; ++text) periods << dictionary_text(text);
    set_dialog_list(CB_sync_term, periods,
                    {QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("30"),
                     QStringLiteral("90"), QStringLiteral("180"), QStringLiteral("ALL")},
                    1);
}

void TFM_confirmbox::PL_apply_skin_color(TColor colour) {
    fill_dialog_background(this, colour);
    for (QWidget* card : {CARD_open, CARD_box, CARD_buddy, CARD_sync})
        fill_dialog_background(card, clWhite);
}

// ---- setters -----------------------------------------------------------------------------

void TFM_confirmbox::set_caption_title(const QString& v) {
    LA_title->SetCaption(v);
}

void TFM_confirmbox::set_open_type(const QString& v) {
    Fopen_type = v;
    BTN_open_type->SetCaption(v);
    // The badge grows with its caption ("Password to enter" is wider than the badge).
    const int need = gfx_text_size_font(BTN_open_type->Font, v).width() + 16;
    BTN_open_type->resize(std::max(80, need), BTN_open_type->height());
    layout_open_card();
}

void TFM_confirmbox::set_open_title(const QString& v) {
    Fopen_title = v;
    LA_open_title->SetCaption_comment(v);
    layout_open_card();
}

void TFM_confirmbox::set_open_info(const QString& v) {
    Fopen_info = v;
    LA_open_info->SetCaption(v);
    layout_open_card();
}

void TFM_confirmbox::set_open_desc(const QString& v) {
    Fopen_desc = v;
    LA_open_desc->SetCaption_comment(v);
    layout_open_card();
}

void TFM_confirmbox::set_use_pass(bool v) {
    Fuse_pass = v;
    ED_open_pass->SetEmptyText(dictionary_text(8000281));
    layout_open_card();
}

bool TFM_confirmbox::room_full() const {
    return open_max_cnt != -1 && open_cur_cnt != -1 && open_cur_cnt >= open_max_cnt;
}

// ---- layouts -----------------------------------------------------------------------------

void TFM_confirmbox::layout_open_card() {
    const int w = kOpenWidth;
    PA_title->setGeometry(0, 0, w, 48);
    LA_title->setGeometry(20, 0, w - 70, 48);
    BTN_close->move(w - 20 - BTN_close->width(), 14);
    BTN_open_type->move(20, 48 + 24);
    for (TOnSectionLabel* l : {LA_open_title, LA_open_info, LA_open_desc})
        l->resize(w - 40, l->height());
    LA_open_title->setGeometry(20, BTN_open_type->geometry().bottom() + 1 + 6, w - 40,
                               20 * label_lines(LA_open_title, Fopen_title, 100));
    LA_open_info->setGeometry(20, LA_open_title->geometry().bottom() + 1 + 6, w - 40, 20);
    LA_open_desc->setGeometry(20, LA_open_info->geometry().bottom() + 1 + 10, w - 40,
                              16 * label_lines(LA_open_desc, Fopen_desc, 0));
    int bottom = LA_open_desc->geometry().bottom() + 1 + 20;
    SP_open_pass->setVisible(Fuse_pass);
    ED_open_pass->setVisible(Fuse_pass);
    if (Fuse_pass) {
        SP_open_pass->setGeometry(20, LA_open_desc->geometry().bottom() + 1 + 20, w - 40, 34);
        ED_open_pass->setGeometry(22, SP_open_pass->y() + 1, w - 44, 32);
        bottom = SP_open_pass->geometry().bottom() + 1 + 10;
    }
    PA_buttons->setGeometry(0, bottom, w, 80);
    BTN_ok->setGeometry(20, (80 - 34) / 2, w - 40, 34);
    update_join_button();
    if (card_type == u"OPEN" || card_type.isEmpty()) {
        CARD_open->resize(w, bottom + 80);
        resize(w, bottom + 80);
        CARD_confirm->setGeometry(0, 0, w, bottom + 80);
    }
}

void TFM_confirmbox::update_join_button() {
    const bool full = room_full();
    if (full) {
        BTN_ok->SetCaption(dictionary_text(8000627));
        paint_dialog_button(BTN_ok, false);
        if (Fuse_pass) {
            ED_open_pass->setEnabled(false);
            ED_open_pass->SetColor(kGrey);
        }
        return;
    }
    BTN_ok->SetCaption(dictionary_text(8000676));
    paint_dialog_button(BTN_ok, !Fuse_pass || !ED_open_pass->Text().isEmpty());
}

void TFM_confirmbox::layout_box_card() {
    const int w = kBoxWidth;
    const bool single = card_type == u"BOX_B";
    LA_box_title->setGeometry((w - (w - 10)) / 2 - 6, 20, w - 10, 30);
    // A title wider than the box (as some translations are) wraps onto more lines of the same
    // size, centred, rather than losing its end; the rest of the card moves down.
    const int lines = label_lines(LA_box_title, Fopen_title, 0);
    if (lines > 1) wrap_label(LA_box_title);
    LA_box_title->Setemoticon(lines > 1);
    LA_box_title->Setwordbreak(lines > 1);
    LA_box_title->Setuse_width_center(lines > 1);
    LA_box_title->SetCaption(lines > 1 ? QString() : Fopen_title);
    LA_box_title->SetCaption_comment(lines > 1 ? Fopen_title : QString());
    if (lines > 1) {
        const QRect wrapped = QFontMetrics(LA_box_title->Font().to_qfont())
                                  .boundingRect(QRect(0, 0, LA_box_title->width(), 1000),
                                                Qt::AlignHCenter | Qt::TextWordWrap, Fopen_title);
        LA_box_title->resize(LA_box_title->width(), std::max(30, wrapped.height() + 6));
    }
    LA_box_desc->SetCaption_comment(Fopen_desc);
    LA_box_desc->setGeometry((w - (w - 10)) / 2 - 6, LA_box_title->geometry().bottom() + 1 + 16,
                             w - 10, single ? 140 : 100);
    const int top = LA_box_desc->geometry().bottom() + 1 + 16;
    BTN_box_ok->setVisible(single);
    BTN_box_yes->setVisible(!single);
    BTN_box_no->setVisible(!single);
    const int half = (w - 48) / 2;
    BTN_box_ok->setGeometry(20, top, w - 40, 34);
    BTN_box_no->setGeometry(w - 20 - half, top, half, 34);
    BTN_box_yes->setGeometry(BTN_box_no->x() - 8 - half, top, half, 34);
    resize(w, top + 34 + 16);
}

void TFM_confirmbox::layout_buddy_card() {
    const int w = kBuddyWidth;
    LA_buddy_title->SetCaption(Fopen_title);
    LA_buddy_title2->SetCaption(Fopen_info);
    LA_buddy_info->SetCaption_comment(Fopen_desc);
    LA_buddy_title->setGeometry(30, 20, w - 60, 30);
    LA_buddy_title2->setGeometry(30, 50, w - 60, 30);
    LA_buddy_info->setGeometry(30, LA_buddy_title2->geometry().bottom() + 1 + 16, w - 60, 60);
    const int top = LA_buddy_info->geometry().bottom() + 1 + 16;
    const int half = (w - 48) / 2;
    BTN_buddy_cancel->setGeometry(w - 20 - half, top, half, 34);
    BTN_buddy_ok->setGeometry(BTN_buddy_cancel->x() - 8 - half, top, half, 34);
    resize(w, top + 34 + 16);
}

void TFM_confirmbox::layout_sync_card() {
    const int w = kSyncWidth;
    LA_sync_title->setGeometry(10, 20, w - 20, 30);
    LA_sync_desc->setGeometry(10, LA_sync_title->geometry().bottom() + 1 + 16, w - 20, 100);
    const int boxes = LA_sync_desc->geometry().bottom() + 1 + 10;
    const QFontMetrics m(CB_sync_msg->font());
    CB_sync_msg->setGeometry(20, boxes, m.horizontalAdvance(CB_sync_msg->text()) + 30, 20);
    CB_sync_chat->setGeometry(CB_sync_msg->geometry().right() + 1 + 60, boxes,
                              m.horizontalAdvance(CB_sync_chat->text()) + 30, 20);
    SP_sync_term->setGeometry(20, boxes + 20 + 10, w - 40, 34);
    CB_sync_term->setGeometry(SP_sync_term->geometry().adjusted(4, 4, -4, -4));
    LA_sync_info->setGeometry(20, SP_sync_term->geometry().bottom() + 1 + 8, w - 40, 20);
    BTN_sync->setGeometry(20, LA_sync_info->geometry().bottom() + 1 + 8, w - 40, 34);
    resize(w, BTN_sync->geometry().bottom() + 1 + 16);
}

void TFM_confirmbox::PL_load_form() {
    if (card_type == u"OPEN") {
        CARD_confirm->setCurrentWidget(CARD_open);
        layout_open_card();
    } else if (card_type == u"BUDDY") {
        CARD_confirm->setCurrentWidget(CARD_buddy);
        layout_buddy_card();
    } else if (card_type == u"SYNC") {
        CARD_confirm->setCurrentWidget(CARD_sync);
        layout_sync_card();
        if (TNY_sync_worker* worker = history_sync_queue())
            worker->set_job_handler(&confirmbox_sync_routine);
    } else {
        CARD_confirm->setCurrentWidget(CARD_box);
        layout_box_card();
    }
    CARD_confirm->setGeometry(0, 0, width(), height());
}

// ---- keys and closing --------------------------------------------------------------------

void TFM_confirmbox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (!is_confirm_syncing()) DialogResult = umk_close;
        return;
    }
    TNY_form::keyPressEvent(event);
}

bool TFM_confirmbox::CloseQuery() {
    if (is_confirm_syncing()) return false;
    form_close = true;
    return true;
}

void TFM_confirmbox::closeEvent(QCloseEvent* event) {
    if (CloseQuery())
        event->accept();
    else
        event->ignore();
}

// ---- the open-chat join ------------------------------------------------------------------

void TFM_confirmbox::BTN_okClick() {
    nlohmann::ordered_json j;
    j["room_key"] = open_roomkey.toStdString();
    j["user_id"] = own_user_id().toStdString();
    j["secret_pass"] = sha256_text(ED_open_pass->Text().trimmed(), false, true).toStdString();
    paint_dialog_button(BTN_ok, false);
    // The button comes back whatever the join does, also when it raises.
    struct TEnableAgain {
        TFM_confirmbox* box;
        ~TEnableAgain() { paint_dialog_button(box->BTN_ok, true); }
    } again{this};
    TNY_ns_packet_object* ns = ns_client();
    const QString result =
        ns ? get_open_chat_join(*ns, NS_JOIN_OPEN_CHAT, QString::fromStdString(j.dump()))
           : QString();
    if (result == u"100")
        DialogResult = umk_ok;
    else if (result == u"101")
        dialog_notice(this, dictionary_text(8000282), 2000, uni_info);
}

// ---- opening -----------------------------------------------------------------------------

TNY_modal_kind showmodal_confirmbox(QWidget* owner, const QString& card_type,
                                    const QString& room_key, const QString& caption_title,
                                    const QString& open_title, const QString& open_type,
                                    const QString& open_info, const QString& open_desc,
                                    bool use_pass, int max_cnt, int cur_cnt, QString& input_value) {
    TNY_dialog_question q;
    q.kind = udk_confirm_box;
    q.owner = owner;
    q.texts = {{QStringLiteral("card_type"), card_type},
               {QStringLiteral("room_key"), room_key},
               {QStringLiteral("caption_title"), caption_title},
               {QStringLiteral("open_title"), open_title},
               {QStringLiteral("open_type"), open_type},
               {QStringLiteral("open_info"), open_info},
               {QStringLiteral("open_desc"), open_desc}};
    if (const auto a = ask_dialog_answerer(q)) {
        input_value = a->text;
        return a->result;
    }
    auto box = std::make_unique<TFM_confirmbox>();
    box->set_form_key(QStringLiteral("FM_confirm"));
    box->main_form = qobject_cast<TNY_form*>(owner);
    box->card_type = card_type;
    box->open_roomkey = room_key;
    box->set_caption_title(caption_title);
    box->set_open_type(open_type);
    box->set_open_title(open_title);
    box->set_open_info(open_info);
    box->set_open_desc(open_desc);
    box->set_use_pass(use_pass);
    box->open_max_cnt = max_cnt;
    box->open_cur_cnt = cur_cnt;
    box->DrawShadow = true;
    box->PL_load_form();
    place_dialog_window(box.get(), owner);
    const TNY_modal_kind result = run_dialog_loop(box.get(), true);
    input_value = box->input_value;
    return result;
}
