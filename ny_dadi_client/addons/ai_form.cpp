// The AI window: its two cards, the language lists, the requests on pool tasks and the
// answers on the main thread.
#include "addons/ai_form.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRunnable>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>

#include "addons/ai_requests.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_bit_btn.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "forms/form_list.h"
#include "forms/plain_label.h"
#include "forms/scheme_form.h"
#include "model/chat_room_item.h"
#include "platform/context_post.h"
#include "platform/event_wait.h"
#include "web/focus_window.h"
#include "web/hint_windows.h"

namespace {

// Runs the AI window, which translates a text or shows a summary. show_ai fills in all inputs
// before it shows the window; the first showEvent sets up the card for the kind and a short timer
// then starts the request. run_request asks the service on a pool thread and posts the answer to
// the main thread, where trans_done or summary_done puts it into the widgets. state_ is shared
// with those tasks and outlives the window, so a late answer can tell that nobody waits for it.
// The callbacks kept in this one slot link the window to the chat input.
TNY_ai_calls& calls_slot() {
    static TNY_ai_calls calls;
    return calls;
}

// The height is the sum of its parts: a bar of 50, a client area of 450 and a second bar of 50
// make 550.
constexpr int kTransWidth = 320, kSummaryWidth = 400, kCardHeight = 550;
constexpr int kBarHeight = 50, kClientHeight = 450, kStripHeight = 34;

// A limit setting as shown; its default when the settings carry none.
QString or_default(const QString& value, const char* fallback) {
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

QTextEdit* make_edit(QWidget* parent, const char* name) {
    auto* e = new QTextEdit(parent);
    e->setObjectName(QLatin1String(name));
    // Pasted text loses its formatting, which suits the window: requests and results are read and
    // written as plain text.
    e->setAcceptRichText(false);
    e->setFrameShape(QFrame::NoFrame);
    return e;
}

TOnBitBtn* make_btn(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new TOnBitBtn(parent);
    b->setObjectName(QLatin1String(name));
    b->SetCaption(caption);
    return b;
}

QWidget* make_panel(QWidget* parent, const char* name) {
    auto* p = new QWidget(parent);
    p->setObjectName(QLatin1String(name));
    return p;
}

// Runs one request off the main thread and hands its answer to the window, if it still
// stands and is not closing.
void run_request(
    TFM_ai* form, std::shared_ptr<TNY_ai_request_state> state,
    std::function<void(QString& word, QString& text)> ask,
    std::function<void(TFM_ai*, const QString&, const QString&, const QString&)> done) {
    // Becomes null when the window is destroyed. The task only carries it along; it is tested and
    // used on the main thread, where the window lives and dies.
    const QPointer<TFM_ai> guard(form);
    start_in_pool(nullptr, [guard, state, ask, done] {
        QString word, text, failure;
        try {
            ask(word, text);
        } catch (const std::exception& e) {
            // An exception must not leave the pool task, so it travels on as text. An empty
            // message is replaced, because summary_done takes an empty failure to mean that
            // nothing was thrown.
            failure = QString::fromUtf8(e.what());
            if (failure.isEmpty()) failure = QStringLiteral("exception");
        }
        // Saves the trip to the main thread when the window closed during the request. This reads
        // the shared state, not the window.
        if (state->closing.load()) return;
        // Posted to qApp and not to the window, which may be gone by now. The widgets may only be
        // touched on the main thread.
        post_to_context(qApp, [guard, state, done, word, text, failure] {
            // Tested again, since the window can close between the posting and the running of this
            // call.
            if (!guard || state->closing.load()) return;
            done(guard.data(), word, text, failure);
        });
    });
}

}  // namespace

// Replaces the whole set at once. The window tests each callback before it calls it, so an unset
// one just leaves that step out.
void set_ai_calls(const TNY_ai_calls& calls) {
    calls_slot() = calls;
}

const TNY_ai_calls& ai_calls() {
    return calls_slot();
}

TFM_ai::TFM_ai(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_ai"));
    // The window deletes itself after an accepted close, so pointers to it that are kept for
    // longer need a guard, as in run_request.
    setAttribute(Qt::WA_DeleteOnClose);
    set_form_key(QStringLiteral("FM_ai"));
    NoSaveForm = true;
    no_save_form = true;
    setMinimumHeight(150);
    resize(450, 150);

    // The cards lie on the panel the skinned frame keeps below its caption.
    PA_form = new QWidget(this);
    PA_form->setObjectName(QStringLiteral("PA_form"));
    PA_main_card_panel = new QStackedWidget(PA_form);
    PA_main_card_panel->setObjectName(QStringLiteral("PA_main_card_panel"));

    CARD_chat_send_trans = make_panel(PA_main_card_panel, "CARD_chat_send_trans");
    QWidget* t = CARD_chat_send_trans;
    PA_trans_top = make_panel(t, "PA_trans_top");
    CB_chat_send_trans_src = new QComboBox(PA_trans_top);
    CB_chat_send_trans_src->setObjectName(QStringLiteral("CB_chat_send_trans_src"));
    CB_chat_send_trans_tgt = new QComboBox(PA_trans_top);
    CB_chat_send_trans_tgt->setObjectName(QStringLiteral("CB_chat_send_trans_tgt"));
    PA_chat_send_src = make_btn(PA_trans_top, "PA_chat_send_src", {});
    PA_chat_send_tgt = make_btn(PA_trans_top, "PA_chat_send_tgt", {});
    // These two buttons stand in for the drop-down arrows of the combo boxes and are laid over
    // them in PL_layout_trans_card.
    for (TOnBitBtn* arrow : {PA_chat_send_src, PA_chat_send_tgt}) {
        arrow->SetImageVisible(true);
        arrow->SetStartColor(clWhite);
        arrow->SetEndColor(clWhite);
        arrow->SetLineColor(clWhite);
    }
    PA_chat_send_src->SetBitmapFile(skin_image(QStringLiteral("combo_down.png")));
    PA_chat_send_tgt->SetBitmapFile(skin_image(QStringLiteral("combo_down.png")));
    PA_chat_send_trans_arrow = plain_label(PA_trans_top);
    PA_chat_send_trans_arrow->setObjectName(QStringLiteral("PA_chat_send_trans_arrow"));
    PA_chat_send_trans_arrow->setPixmap(
        QPixmap(skin_image(QStringLiteral("trans_arrow.png")))
            .scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    PA_trans_src = make_panel(t, "PA_trans_src");
    LA_trans_src_title = plain_label(PA_trans_src);
    LA_trans_src_title->setObjectName(QStringLiteral("LA_trans_src_title"));
    ED_chat_send_trans_src = make_edit(PA_trans_src, "ED_chat_send_trans_src");
    PA_trans_mid = make_panel(t, "PA_trans_mid");
    BTN_chat_send_trans = make_btn(PA_trans_mid, "BTN_chat_send_trans", QStringLiteral("번역하기"));
    PA_trans_tgt = make_panel(t, "PA_trans_tgt");
    LA_trans_tgt_title = plain_label(PA_trans_tgt);
    LA_trans_tgt_title->setObjectName(QStringLiteral("LA_trans_tgt_title"));
    BTN_copy = make_btn(PA_trans_tgt, "BTN_copy", {});
    BTN_copy->SetBitmapFile(skin_image(QStringLiteral("trans_copy.png")));
    BTN_copy->SetImageVisible(true);
    BTN_copy->SetStartColor(clWhite);
    BTN_copy->SetEndColor(clWhite);
    BTN_copy->SetLineColor(clWhite);
    ED_chat_send_trans_tgt = make_edit(PA_trans_tgt, "ED_chat_send_trans_tgt");
    PA_trans_bottom = make_panel(t, "PA_trans_bottom");
    BTN_chat_send_trans_ok =
        make_btn(PA_trans_bottom, "BTN_chat_send_trans_ok", QStringLiteral("입력창에 적용"));
    PA_main_card_panel->addWidget(CARD_chat_send_trans);

    CARD_summary = make_panel(PA_main_card_panel, "CARD_summary");
    LA_summary_caption = plain_label(CARD_summary);
    LA_summary_caption->setObjectName(QStringLiteral("LA_summary_caption"));
    ED_summary_content = make_edit(CARD_summary, "ED_summary_content");
    ED_summary_content->setReadOnly(true);
    BTN_summary_ok = make_btn(CARD_summary, "BTN_summary_ok", QStringLiteral("복사"));
    PA_main_card_panel->addWidget(CARD_summary);

    BTN_chat_send_trans->OnClick = [this](TOnBitBtn*) { BTN_chat_send_transClick(); };
    BTN_chat_send_trans_ok->OnClick = [this](TOnBitBtn*) { BTN_chat_send_trans_okClick(); };
    BTN_copy->OnClick = [this](TOnBitBtn*) { BTN_copyClick(); };
    BTN_summary_ok->OnClick = [this](TOnBitBtn*) { BTN_summary_okClick(); };
    // The source list has a single entry, language detection, so its arrow gives a notice instead
    // of opening a list.
    PA_chat_send_src->OnClick = [this](TOnBitBtn*) { notice(10000133, 2000); };
    PA_chat_send_tgt->OnClick = [this](TOnBitBtn*) { CB_chat_send_trans_tgt->showPopup(); };
    // Connected before the languages are added, which is why PL_set_lang_items has to block the
    // signals of this box.
    connect(CB_chat_send_trans_tgt, &QComboBox::currentIndexChanged, this,
            [this] { CB_chat_send_trans_tgtChange(); });

    PL_set_lang_items();
    PL_assign_dictionary();
    Skin_form = make_dialog_frame(this, PA_form);
    PL_apply_skin_color(config()->Env_skin_color);
    DialogResult = umk_none;
}

TFM_ai::~TFM_ai() {
    // Set here as well as in closeEvent, because a window can be destroyed without having been
    // closed, as in the catch of show_ai. Running tasks then drop their answers.
    state_->closing = true;
    form_close = true;
    dialog_form_list().delete_dialog(this);
    show_dummy_form(false);
}

void TFM_ai::PL_set_lang_items() {
    CB_chat_send_trans_src->addItem(QStringLiteral("언어감지"), QStringLiteral("detect_lang"));
    // Adding the first entry to an empty combo box moves its index from -1 to 0 and signals a
    // change. Unblocked, that would run the change handler and use up FC_First before
    // PL_set_ai_kind_view picks the opening language.
    const QSignalBlocker quiet(CB_chat_send_trans_tgt);
    // Seven languages: the shown name comes from 1000000 + n and the code sent with the request
    // from 1000010 + n. Entry 1, the opening choice, pairs 1000001 with 1000011.
    for (int n = 0; n <= 6; ++n)
        CB_chat_send_trans_tgt->addItem(dictionary_text(1000000 + n), dictionary_text(1000010 + n));
}

void TFM_ai::PL_assign_dictionary() {
    TNY_form::PL_assign_dictionary();
    // A default title. The constructor calls this before show_ai reaches set_title, so the title
    // given there wins.
    setWindowTitle(dictionary_text(500126));
    LA_trans_src_title->setText(dictionary_text(10000127));
    LA_trans_tgt_title->setText(dictionary_text(10000128));
    ED_chat_send_trans_src->setPlaceholderText(dictionary_text(10000117));
}

void TFM_ai::PL_apply_skin_color(TColor colour) {
    TNY_form::PL_apply_skin_color(colour);
    fill_dialog_background(this, colour);
    for (QLabel* l : {LA_trans_src_title, LA_trans_tgt_title}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    QFont caption = LA_summary_caption->font();
    caption.setBold(true);
    LA_summary_caption->setFont(caption);
    LA_summary_caption->setStyleSheet(QStringLiteral("color: #495057;"));
    for (QTextEdit* e : {ED_chat_send_trans_src, ED_chat_send_trans_tgt, ED_summary_content})
        e->setStyleSheet(QStringLiteral("QTextEdit { background: white; }"));
    for (TOnBitBtn* b : {BTN_chat_send_trans, BTN_chat_send_trans_ok, BTN_summary_ok})
        paint_dialog_button(b, true);
}

void TFM_ai::set_input_kind(TNY_ai_kind kind) {
    FC_ai_kind = kind;
}

void TFM_ai::set_title(const QString& text) {
    setWindowTitle(text);
}

// Takes the two values out of the room and keeps no pointer to it, so the room need not live as
// long as the window. Without a room both are empty.
void TFM_ai::set_room_item(const TNY_chat_room_item* room) {
    FC_room_key = room ? room->room_key() : QString();
    FC_chat_gubun = room ? room->Fchat_gubun : QString();
}

// False too when there is no parent or it has been destroyed meanwhile.
bool TFM_ai::opened_by_main() const {
    return parent && parent->objectName() == QLatin1String("FM_main");
}

void TFM_ai::notice(int number, int ms) {
    // Remembers which dictionary text was shown last. A successful answer sets it back to 0, and
    // summary_done uses -1 for a text that has no number.
    last_notice = number;
    display_ai_hint(this, dictionary_text(number), dictionary_text(91739), ms,
                    skin_image(QStringLiteral("help_error.png")));
}

// Passes 0 where notice passes its milliseconds. A successful answer takes the hint down with
// hide_ai_hint, a failed one shows a notice.
void TFM_ai::working_notice(int number) {
    last_notice = number;
    display_ai_hint_animate(this, dictionary_text(number), {}, 0, kBusyFrameCount,
                            QLatin1String(kBusyFramePrefix));
}

void TFM_ai::PL_set_btn_enabled(TOnBitBtn* button, bool enabled) {
    const TColor face = enabled ? config()->Env_btns_color : TColor(0x00F2F2F2);
    button->SetLineColor(face);
    button->SetStartColor(face);
    button->SetEndColor(face);
    button->setEnabled(enabled);
}

void TFM_ai::showEvent(QShowEvent* event) {
    TNY_form::showEvent(event);
    // CloseQuery refuses to close until both flags are set, so they are set on each show, ahead of
    // the early return.
    showing_end = true;
    working_end = true;
    // The set-up and the request belong to the first show only. Showing the window again must not
    // reset the card or ask a second time.
    if (FC_active) return;
    FC_active = true;
    PL_set_ai_kind_view();
    // The delay lets the window appear before the request starts. With this as the context, Qt
    // drops the call if the window is destroyed first.
    QTimer::singleShot(50, this, [this] { PL_load_form_ontimer(); });
}

void TFM_ai::PL_set_ai_kind_view() {
    switch (FC_ai_kind) {
        case uak_chat_send_trans:
        case uak_chat_line_trans:
            // There is nothing to apply yet; trans_done enables this button once a translation is
            // in the box.
            PL_set_btn_enabled(BTN_chat_send_trans_ok, false);
            PL_set_btn_enabled(BTN_chat_send_trans, true);
            PA_main_card_panel->setCurrentWidget(CARD_chat_send_trans);
            PL_layout_trans_card();
            // empty_text holds the source that show_ai was given, so the box has to be filled
            // here, before the timer reads it for the request.
            ED_chat_send_trans_src->setPlainText(empty_text);
            ED_chat_send_trans_src->setFocus();
            ED_chat_send_trans_src->moveCursor(QTextCursor::Start);
            // Nothing to copy before the answer; trans_done brings the button back for this kind.
            if (FC_ai_kind == uak_chat_line_trans) BTN_copy->hide();
            CB_chat_send_trans_src->setCurrentIndex(0);
            // The set-up's own change of the target is not a user's choice (FC_First).
            CB_chat_send_trans_tgt->setCurrentIndex(1);
            FC_First = false;
            break;
        case uak_chat_room_summary:
        case uak_chat_line_summary:
        case uak_msg_detail_summary:
        case uak_msg_all_summary: {
            // Stays off until summary_done has a text to copy.
            BTN_summary_ok->setEnabled(false);
            PA_main_card_panel->setCurrentWidget(CARD_summary);
            PL_layout_summary_card();
            LA_summary_caption->clear();
            const auto c = config();
            // The limit fills the "%s" of the caption. With no setting the unread messages show 10
            // and the chat kinds 30, while a single message has a caption without a number.
            if (FC_ai_kind == uak_msg_all_summary)
                LA_summary_caption->setText(dictionary_text(10000122).replace(
                    QLatin1String("%s"), or_default(c->Env_ai_msg_sum_limit, "10")));
            else if (FC_ai_kind == uak_msg_detail_summary)
                LA_summary_caption->setText(dictionary_text(10000131));
            else
                LA_summary_caption->setText(dictionary_text(10000121).replace(
                    QLatin1String("%s"), or_default(c->Env_ai_chat_sum_limit, "30")));
            break;
        }
        case uak_msg_trans:
            break;
    }
}

void TFM_ai::PL_layout_trans_card() {
    if (form_close) return;
    const int W = kTransWidth;
    resize_framed_panel(Skin_form, PA_form, W, kCardHeight);
    PA_main_card_panel->setGeometry(0, 0, W, kCardHeight);
    PA_trans_top->setGeometry(0, 0, W, kBarHeight);
    CB_chat_send_trans_src->setGeometry(20 + 1, 10 + 2, 110 - 2, 34 - 4);
    // The left edge of the second combo box: margin 20, first box 110, gap 40, which makes 170.
    // The arrow picture of 20 sits in the middle of that gap, at 140.
    const int tgt_left = 20 + 110 + 40;
    CB_chat_send_trans_tgt->setGeometry(tgt_left + 1, 10 + 2, 110 - 2, 34 - 4);
    PA_chat_send_src->setGeometry(20 + 110 - 26, 10 + 7, 20, 20);
    PA_chat_send_tgt->setGeometry(tgt_left + 110 - 26, 10 + 7, 20, 20);
    PA_chat_send_trans_arrow->setGeometry(20 + 110 + 10, 10 + 7, 20, 20);
    // Keeps the arrow buttons above the combo boxes they overlap, so that a click there reaches
    // the button.
    PA_chat_send_src->raise();
    PA_chat_send_tgt->raise();
    const bool line = FC_ai_kind == uak_chat_line_trans;
    const int half = kClientHeight / 2 - 10;
    int top = kBarHeight;
    // half is 450 / 2 - 10 = 215. For a chat line the source gets 195, so its panel runs from 50
    // to 245, the middle strip to 279 and the target panel to 494.
    const int src_h = line ? half - 20 : half;
    PA_trans_src->setGeometry(0, top, W, src_h);
    // Only the chat-line kind has title strips, and the edits move down by that height: they start
    // at 38 instead of 4 and lose the same amount of height.
    const int strip = line ? kStripHeight : 0;
    LA_trans_src_title->setGeometry(10, 0, W - 20, kStripHeight);
    LA_trans_src_title->setVisible(line);
    ED_chat_send_trans_src->setGeometry(10, strip + 4, W - 12 - 10, src_h - strip - 4);
    top += src_h;
    PA_trans_mid->setGeometry(0, top, W, kStripHeight);
    // Hidden for a chat line, whose request starts by itself on opening and again whenever another
    // target language is chosen.
    BTN_chat_send_trans->setGeometry((W - 120) / 2, 2, 120, 30);
    BTN_chat_send_trans->setVisible(!line);
    top += kStripHeight;
    PA_trans_tgt->setGeometry(0, top, W, half);
    LA_trans_tgt_title->setGeometry(10, 0, W - 60, kStripHeight);
    LA_trans_tgt_title->setVisible(line);
    BTN_copy->setGeometry(W - 30, 8, 20, 20);
    if (!line) BTN_copy->hide();  // it stands in the title strip, which kind 0 hides
    ED_chat_send_trans_tgt->setGeometry(10, strip + 4, W - 12 - 10, half - strip - 4);
    ED_chat_send_trans_tgt->setReadOnly(true);
    // A chat line is fixed text, while a text about to be sent can still be edited and translated
    // again.
    ED_chat_send_trans_src->setReadOnly(line);
    PA_trans_bottom->setGeometry(0, kCardHeight - kBarHeight, W, kBarHeight);
    PA_trans_bottom->setVisible(!line);
    BTN_chat_send_trans_ok->setGeometry((W - 140) / 2, (kBarHeight - 34) / 2, 140, 34);
}

void TFM_ai::PL_layout_summary_card() {
    const int W = kSummaryWidth;
    resize_framed_panel(Skin_form, PA_form, W, kCardHeight);
    PA_main_card_panel->setGeometry(0, 0, W, kCardHeight);
    LA_summary_caption->setGeometry(10, (kBarHeight - 20) / 2, W - 20, 20);
    ED_summary_content->setGeometry(10, kBarHeight, W - 20, kClientHeight);
    // Starts at 50 + 450 + 8 = 508 and ends at 542, within the card height of 550.
    BTN_summary_ok->setGeometry((W - 100) / 2, kBarHeight + kClientHeight + 8, 100, 34);
}

void TFM_ai::PL_load_form_ontimer() {
    // The window may have been closed during the 50 ms before this call.
    if (form_close) return;
    switch (FC_ai_kind) {
        case uak_chat_room_summary:
        case uak_chat_line_summary:
        case uak_msg_detail_summary:
        case uak_msg_all_summary:
            add_log(QStringLiteral("[PL_load_form_ontimer] kind - summary"), 0);
            working_notice(10000119);
            PL_ai_summary_async();
            // The summary kinds end here. The others leave the switch and go on to the
            // translation.
            return;
        case uak_chat_line_trans:
        case uak_msg_trans:
            add_log(QStringLiteral("[PL_load_form_ontimer] kind - trans line, msg"), 0);
            working_notice(10000116);
            break;
        case uak_chat_send_trans:
            add_log(QStringLiteral("[PL_load_form_ontimer] kind - trans send"), 0);
            break;
    }
    PL_ai_trans_async();
}

void TFM_ai::PL_ai_trans_async() {
    add_log(QStringLiteral("[PL_ai_trans_async] Start"), 0);
    // Text and language are read here, on the main thread, and handed to the task as values, since
    // the task must not touch the widgets.
    const QString text = ED_chat_send_trans_src->toPlainText();
    const QString target = CB_chat_send_trans_tgt->currentData().toString();
    if (text.isEmpty()) {
        // The timer may already have put up the busy hint, and with no request there will be no
        // answer to take it down.
        hide_ai_hint(true);
        return;
    }
    // Set before the task is started, so a click that comes right after is refused by
    // BTN_chat_send_transClick.
    state_->trans_ing = true;
    working_notice(10000116);
    const QString user = own_user_id();
    // A copy of the shared pointer for the task, which keeps the flags alive even if the window
    // goes first.
    auto state = state_;
    run_request(
        this, state,
        [user, text, target, state](QString& word, QString& out) {
            out = PL_ai_translate(word, user, text, target, false);
            // Skipped when the call above throws. trans_done clears the flag as well, so a failed
            // request does not block the next one while the window is open.
            state->trans_ing = false;
        },
        [](TFM_ai* w, const QString& word, const QString& out, const QString&) {
            w->trans_done(word, out);
        });
}

void TFM_ai::trans_done(const QString& word, const QString& text) {
    state_->trans_ing = false;
    // A thrown error arrives here with an empty text, because out is assigned only when the call
    // returns. It therefore ends in the error notice like a reply marked "error".
    if (word != QLatin1String("error") && !text.isEmpty()) {
        hide_ai_hint(true);
        last_notice = 0;
        ED_chat_send_trans_tgt->setPlainText(text + QStringLiteral("\r\n"));
        // The added line break alone would make the box non-empty, so the text is trimmed first:
        // an answer of blanks leaves the button off.
        PL_set_btn_enabled(BTN_chat_send_trans_ok,
                           !ED_chat_send_trans_tgt->toPlainText().trimmed().isEmpty());
        if (FC_ai_kind == uak_chat_line_trans) BTN_copy->show();
        return;
    }
    add_log(QStringLiteral("[PL_ai_trans_async] Error - ") + word, 3);
    // The target box is not touched on an error, so an earlier translation stays readable.
    notice(10000118, 2000);
}

void TFM_ai::BTN_chat_send_transClick() {
    // A second request while one runs would race the first for the target box: refused.
    if (state_->trans_ing) {
        notice(10000116, 2000);
        return;
    }
    if (ED_chat_send_trans_src->toPlainText().trimmed().isEmpty()) notice(10000117, 2000);
    PL_ai_trans_async();
}

void TFM_ai::CB_chat_send_trans_tgtChange() {
    // A chat line is translated again as soon as another language is chosen. A text to be sent
    // waits for the button.
    if (FC_ai_kind == uak_chat_line_trans && !FC_First) {
        notice(10000116, 2000);
        BTN_chat_send_transClick();
    }
    FC_First = false;
}

void TFM_ai::PL_ai_summary_async() {
    add_log(QStringLiteral("[PL_ai_summary_async] Start"), 0);
    const QString user = own_user_id();
    // The lambda below captures by value, so it must use these locals. Naming a member in it
    // instead would capture the window itself and read it from the pool thread.
    const TNY_ai_kind kind = FC_ai_kind;
    const QString room_key = FC_room_key, gubun = FC_chat_gubun, key = data;
    run_request(
        this, state_,
        [=](QString& word, QString& out) {
            // A single message is asked for by its key, the unread ones by the fixed word
            // "UNREAD", and the chat kinds by room key and chat kind together with the same key.
            if (kind == uak_msg_detail_summary)
                out = PL_ai_msg_summary(word, user, key);
            else if (kind == uak_msg_all_summary)
                out = PL_ai_msg_summary(word, user, QStringLiteral("UNREAD"));
            else
                out = PL_ai_chat_summary(word, user, room_key, key, gubun);
        },
        [](TFM_ai* w, const QString& word, const QString& out, const QString& failure) {
            w->summary_done(word, out, failure);
        });
}

void TFM_ai::summary_done(const QString& word, const QString& text, const QString& failure) {
    // Comes first because an exception also leaves the text empty and would otherwise be reported
    // with the general notice 10000120.
    if (!failure.isEmpty()) {
        add_log(QStringLiteral("[PL_ai_summary_async] Exception - ") + failure, 3);
        last_notice = -1;
        display_ai_hint(this, QStringLiteral("요약 중 오류가 발생했습니다."),
                        dictionary_text(91739), 2000, skin_image(QStringLiteral("help_error.png")));
        return;
    }
    if (word != QLatin1String("error") && !text.isEmpty()) {
        hide_ai_hint(true);
        last_notice = 0;
        add_log(QStringLiteral("[PL_ai_summary_async]Synchronize"), 0);
        // The copy button takes the answer from here, as it was received, and not from the box,
        // whose text Qt may have normalised.
        FC_summary_content = text;
        ED_summary_content->setPlainText(text);
        BTN_summary_ok->setEnabled(true);
        return;
    }
    add_log(QStringLiteral("[PL_ai_summary_async] Error - ") + word, 3);
    notice(10000120, 2000);
}

void TFM_ai::BTN_chat_send_trans_okClick() {
    try {
        // Does nothing when no callback is set. An exception from the callback ends here, so it
        // does not escape into the click handling, and the translation stays in the window.
        if (ai_calls().put_chat_input)
            ai_calls().put_chat_input(opened_by_main(), parent.data(),
                                      ED_chat_send_trans_tgt->toPlainText());
    } catch (...) {
    }
}

void TFM_ai::BTN_copyClick() {
    notice(8000804, 3000);
    // Copies what the box holds, so the line break added by trans_done goes along.
    QApplication::clipboard()->setText(ED_chat_send_trans_tgt->toPlainText());
}

void TFM_ai::BTN_summary_okClick() {
    notice(8000804, 3000);
    QApplication::clipboard()->setText(FC_summary_content);
}

void TFM_ai::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        DialogResult = umk_cancel;
        // This window is not run by a modal loop that would watch DialogResult, so it has to close
        // itself.
        close();
        return;
    }
    TNY_form::keyPressEvent(event);
}

bool TFM_ai::CloseQuery() {
    // Refuses before the first show has set both flags, and while working is set.
    if (!showing_end || !working_end || working) return false;
    return TNY_form::CloseQuery();
}

void TFM_ai::closeEvent(QCloseEvent* event) {
    TNY_form::closeEvent(event);
    // The base class may refuse the close. What follows must run only for a window that really
    // goes, or its answers would be dropped while it still stands.
    if (!event->isAccepted()) return;
    // Only the window for a text about to be sent reports its end, and only while the form that
    // opened it still exists.
    if (FC_ai_kind == uak_chat_send_trans && parent && ai_calls().trans_form_closed)
        ai_calls().trans_form_closed(opened_by_main(), parent.data());
    // From here on an answer still on its way is dropped, even before the window is deleted.
    state_->closing = true;
    form_close = true;
    hide_ai_hint(true);
    remove_form_window(this, QStringLiteral("TFM_ai"));
}

TFM_ai* show_ai(TNY_form* owner, TNY_ai_kind kind, QString& result, const QString& title,
                TNY_form* parent, const TNY_chat_room_item* room, const QString& source,
                const QString& data) {
    // Declared outside the try so that the catch can delete a window that was built but failed
    // later. If the constructor itself throws, it is still null and delete does nothing.
    TFM_ai* w = nullptr;
    try {
        w = new TFM_ai(nullptr);
        add_log(QStringLiteral("[RUN show_ai-] Start...."), 0);
        // The destructor takes the window out of this list again.
        dialog_form_list().add_dialog(w);
        w->set_title(title);
        w->set_input_kind(kind);
        // The source, the kind, the room and the parent must all be set before show(), which runs
        // showEvent at once and builds the card from them.
        w->empty_text = source;
        w->FC_main_form = owner;
        w->result_input = result;
        w->set_room_item(room);
        w->parent = parent;
        w->data = data;
        // Belongs before show(), because Qt hides a window whose flags are changed.
        w->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        w->show();
        delay(0);
        result = w->result_input;
        // The window is not modal and deletes itself when closed, so the caller must not delete it
        // after that or rely on the bare pointer.
        return w;
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[ERROR] [show_ai] ") + QString::fromUtf8(e.what()), 1);
        delete w;
        return nullptr;
    }
}
