// The survey cards' submit card (answers and their document) and result card (counts, bars,
// text answers, voters, share).
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextEdit>
#include <cmath>

#include "addons/survey_docs.h"
#include "addons/survey_panel.h"
#include "config/names_search.h"
#include "config/small_lists.h"
#include "controls/custom_progress_bar.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "controls/on_radio_btn.h"
#include "core/date_time.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/msgbox.h"
#include "forms/ny_form.h"
#include "forms/plain_label.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "web/control_factories.h"
#include "web/hint_windows.h"

namespace {

// Every "%s" in the dictionary text is replaced with the same argument, and a text without the
// mark comes back unchanged.
QString format_one(int number, const QString& arg) {
    return dictionary_text(number).replace(QStringLiteral("%s"), arg);
}

QLabel* make_text(QWidget* parent, const QString& text, int size, bool bold) {
    auto* l = plain_label(text, parent);
    QFont f = l->font();
    f.setPointSize(size);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

// Setting start, end and line to one colour leaves the button flat with no gradient. The font is
// changed on a copy and handed back through SetFont. Bold is added to the styles already set, so
// repeated calls change nothing further.
void colour_button(TOnBitBtn* b, TColor colour) {
    b->SetStartColor(colour);
    b->SetEndColor(colour);
    b->SetLineColor(colour);
    TNY_font f = b->Font;
    f.Color = clWhite;
    f.Style |= fsBold;
    b->SetFont(f);
}

}  // namespace

// The count record of choice j of the question; null when nobody picked it.
static const TNY_survey_answer_record* choice_record(
    const std::vector<TNY_survey_answer_record>& list, const QString& seq, int j) {
    // The pointer points into the caller's list, so it may be used only while that list lives and
    // stays unchanged. The choice number is compared as text: choice 2 matches a survey_item_seq
    // of "2" but not "02".
    for (const TNY_survey_answer_record& a : list)
        if (a.survey_seq == seq && a.survey_item_seq == QString::number(j)) return &a;
    return nullptr;
}

// A white question panel with its grey frame, the bold question text and the line under it;
// y is where the answer controls start.
QWidget* TNY_survey_panel::make_vote_panel(QWidget* client, int i, int top, int& y) {
    // i is the zero-based place of the question in survey_list and becomes part of the object
    // names. close_panel, fit_boxes and widen_children find their widgets by these names, so a
    // renamed prefix would break sizing.
    const QString n = QString::number(i);
    auto* panel = new QWidget(client);
    panel->setObjectName(QStringLiteral("vote") + n);
    // The height of 100 is provisional; close_panel sets the real one once the answer controls are
    // placed. The width leaves a margin of 20 on both sides of the client, the same 40 that
    // fit_boxes takes off.
    panel->setGeometry(20, top, client->width() - 40, 100);
    auto* frame = new QWidget(panel);
    frame->setObjectName(QStringLiteral("vote_round") + n);
    // The id selector limits the border to the frame itself; a bare rule would cascade to any
    // child widgets.
    frame->setStyleSheet(QStringLiteral("#vote_round%1{background:white;border:1px solid #C0C0C0;"
                                        "border-radius:6px;}")
                             .arg(i));
    // There is no null check here: survey_item must be set and i must be inside survey_list. Both
    // view builders return early without a survey and loop over that list.
    const TNY_survey_record& r = survey_item->survey_list[size_t(i)];
    QLabel* title = make_text(panel, r.survey_title, 11, true);
    title->setGeometry(16, 16, panel->width() - 32, 20);
    auto* line = new QWidget(panel);
    line->setObjectName(QStringLiteral("underline") + n);
    line->setStyleSheet(QStringLiteral("background:#CED4DA;"));
    // QRect::bottom() is top + height - 1, hence the + 1 here and in the other placements. The
    // title covers 16 to 35, so the line lands at 35 + 1 + 20 = 56 and y becomes 57.
    line->setGeometry(16, title->geometry().bottom() + 1 + 20, panel->width() - 32, 1);
    y = line->geometry().bottom() + 1;
    return panel;
}

// The panel takes its height from its last element; the frame fills it.
static void close_panel(QWidget* panel, int bottom) {
    panel->resize(panel->width(), bottom + 14);
    // mid(4) cuts "vote" off the panel's name, so "vote0" leads to the frame "vote_round0".
    const QString frame_name = QStringLiteral("vote_round") + panel->objectName().mid(4);
    if (auto* frame = panel->findChild<QWidget*>(frame_name)) {
        frame->setGeometry(0, 0, panel->width(), panel->height());
        // The frame is a sibling of the title and the answer controls and has a white background,
        // so it must stay at the bottom of the stack or it would cover them.
        frame->lower();
    }
}

// ---- submit card -------------------------------------------------------------------------------

void TNY_survey_panel::PL_show_submit_card() {
    // The client is built without a parent and filled before setWidget, because children added to
    // an already visible widget stay hidden until shown. From setWidget on the scroll area owns
    // it, and setting a new client there destroys the previous one.
    PA_submit_client = new QWidget;
    PA_submit_client->setObjectName(QStringLiteral("PA_submit_client"));
    PA_submit_client->setStyleSheet(QStringLiteral("#PA_submit_client{background:#F4F6F8;}"));
    const QRect area = CARD_submit->rect();
    PA_submit_client->resize(area.width() - 2, 100);
    const int height = make_submit_view();
    // The client is at least as tall as the scroll box, whose height is the card less the 40 of
    // the button bar, so the grey background fills the view even for a short survey.
    PA_submit_client->resize(PA_submit_client->width(), qMax(height, area.height() - 40));
    SCBOX_submit->setWidget(PA_submit_client);
    place_submit_card();
    // An existing answer makes the card read-only: the button turns grey with its other caption,
    // and the controls already filled by make_submit_view are locked.
    PL_enabled_btn(answer_item == nullptr);
    if (answer_item) PL_disabled_component();
}

// Widens the children of a box by d: frames, titles, lines, answers and bars follow the box's
// right edge, the count labels keep their distance from it; the answer frames and text-answer
// boxes pass it on to what they hold.
static void widen_children(QWidget* box, int d) {
    // Only direct children are visited. The inner widgets of a text edit follow their own parent,
    // so moving them here as well would disturb its layout; the two named kinds of container are
    // descended into explicitly.
    for (QWidget* c : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QString name = c->objectName();
        if (name.startsWith(QLatin1String("LA_count_"))) {
            c->move(c->x() + d, c->y());
            continue;
        }
        c->resize(qMax(0, c->width() + d), c->height());
        if (name.startsWith(QLatin1String("SP_answer_")) ||
            name.startsWith(QLatin1String("vote_section2_")))
            widen_children(c, d);
    }
}

// The question boxes of a built card follow the width of its scroll box.
static void fit_boxes(QWidget* client, int width) {
    // Right after a build the width already matches and nothing happens; the work is done when the
    // card is resized later. Heights are left as they were built.
    if (!client || client->width() == width) return;
    client->resize(width, client->height());
    for (QWidget* panel : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!panel->objectName().startsWith(QLatin1String("vote"))) continue;
        // d is the change in panel width, negative when the card narrows. With a client going from
        // 398 to 498 the panel goes from 358 to 458, so d is 100 and the panel's contents are
        // shifted or widened by 100.
        const int d = (width - 40) - panel->width();
        panel->resize(panel->width() + d, panel->height());
        widen_children(panel, d);
    }
}

// Used both after a build and from eventFilter on each resize of the card, so it only moves
// existing widgets and keeps typed answers and ticks.
void TNY_survey_panel::place_submit_card() {
    const QRect area = CARD_submit->rect();
    fit_boxes(PA_submit_client, area.width() - 2);
    SCBOX_submit->setGeometry(0, 0, area.width(), area.height() - 40);
    PA_submit_bottom->setGeometry(0, area.height() - 40, area.width(), 40);
    BTN_submit->setGeometry(16, 3, area.width() - 32, 34);
}

// Returns the height the client needs and refills the key and control lists that
// PL_create_answer_json reads. The old entries are cleared first because they point at controls of
// the earlier card.
int TNY_survey_panel::make_submit_view() {
    FC_answer_keys.clear();
    FC_answer_controls.clear();
    if (!survey_item) return 20;
    int top = 20, last = 0;
    for (size_t i = 0; i < survey_item->survey_list.size(); ++i) {
        const TNY_survey_record& r = survey_item->survey_list[i];
        int y = 0;
        QWidget* panel = make_vote_panel(PA_submit_client, int(i), top, y);
        int bottom = y;
        if (r.survey_type != u"2") {
            auto* frame = new QWidget(panel);
            frame->setObjectName(QStringLiteral("SP_answer_") + QString::number(i));
            frame->setStyleSheet(QStringLiteral("#%1{background:white;border:1px solid #CED4DA;}")
                                     .arg(frame->objectName()));
            // For a free-text question y is 57, so the frame starts at 77 and ends at 157, and
            // close_panel makes the panel 171 high. As first question at top 20 it ends at 191,
            // and the next one starts at 211.
            frame->setGeometry(16, y + 20, panel->width() - 32, 80);
            auto* edit = new QTextEdit(frame);
            edit->setObjectName(QStringLiteral("ED_answer_") + QString::number(i));
            edit->setAcceptRichText(false);
            edit->setFrameShape(QFrame::NoFrame);
            edit->setPlaceholderText(dictionary_text(8000106));
            edit->setGeometry(2, 2, frame->width() - 4, frame->height() - 4);
            edit->setReadOnly(answer_item != nullptr);
            // Choice 0 with a null box marks a text answer. Readers of FC_answer_controls test box
            // and text before use, as just one of them is set.
            FC_answer_controls.push_back({r.survey_key, 0, nullptr, edit});
            bottom = frame->geometry().bottom() + 1;
        } else if (r.survey_multi_opt == u"0" || r.survey_multi_opt == u"1") {
            // Choices are numbered from 1 in the order of the "|" fields, and empty fields keep
            // their number. The text "a||c" gives choices 1, 2 and 3, so stored answer numbers
            // still match.
            const QStringList fields = r.survey_item.split(u'|');
            for (int j = 1; j <= fields.size(); ++j) {
                const QString& text = fields[j - 1];
                TOnCheckControl* box = nullptr;
                // Option "0" gives radio buttons for a single pick, "1" gives check boxes for
                // several picks.
                if (r.survey_multi_opt == u"0")
                    box = make_radio_button(panel, text);
                else
                    box = make_check_box(panel, text);
                box->setObjectName(QStringLiteral("CH_answer_%1_%2").arg(i).arg(j));
                box->setProperty("tag", j);
                box->setToolTip({});
                box->setGeometry(16, bottom + 16, box->fontMetrics().horizontalAdvance(text) + 40,
                                 20);
                box->setEnabled(answer_item == nullptr);
                FC_answer_controls.push_back({r.survey_key, j, box, nullptr});
                bottom = box->geometry().bottom() + 1;
            }
        }
        close_panel(panel, bottom);
        if (answer_item)
            for (const TNY_survey_answer_record& a : answer_item->survey_answer_list) {
                // Answers are tied to a question by survey_seq, while controls are tied by
                // survey_key, so both are compared. The control list also holds earlier questions,
                // which the key test passes over.
                if (a.survey_seq != r.survey_seq) continue;
                for (TNY_survey_answer_control& c : FC_answer_controls) {
                    if (c.survey_key != r.survey_key) continue;
                    // An item number of "0" marks a text answer and goes to the text box; any
                    // other number ticks the box with that choice. An answer with item "2" ticks
                    // only the second choice.
                    if (a.survey_item_seq != u"0" && c.box &&
                        QString::number(c.choice) == a.survey_item_seq)
                        c.box->SetChecked(true);
                    else if (a.survey_item_seq == u"0" && c.text)
                        c.text->setPlainText(a.survey_answer_text);
                }
            }
        // The key is stored for questions without any control too, so the answer document is built
        // from the full list of questions in their order.
        FC_answer_keys << r.survey_key;
        last = panel->geometry().bottom() + 1;
        top = last + 20;
    }
    return last + 20;
}

void TNY_survey_panel::PL_enabled_btn(bool enabled) {
    BTN_submit->SetCaption(dictionary_text(enabled ? 600305 : 8000848));
    colour_button(BTN_submit, enabled ? make_rgb(0x3B, 0x6E, 0xE7) : make_rgb(0xCE, 0xD4, 0xDA));
    BTN_submit->setEnabled(enabled);
}

// Sets the flag that answers_locked() reports. Text boxes become read-only instead of disabled, so
// their text can still be selected and scrolled.
void TNY_survey_panel::PL_disabled_component() {
    FC_locked = true;
    for (TNY_survey_answer_control& c : FC_answer_controls) {
        if (c.box) c.box->setEnabled(false);
        if (c.text) c.text->setReadOnly(true);
    }
}

// Collects one answer per question from the live controls. An empty result means there is nothing
// to send, and BTN_submitClick stops on it.
QString TNY_survey_panel::PL_create_answer_json() {
    if (!survey_item) return {};
    std::vector<TNY_survey_answer_input> answers;
    for (const QString& key : FC_answer_keys) {
        const TNY_survey_record* r = survey_item->find_survey_key(key);
        if (!r) continue;
        QString answer;
        std::vector<int> picked;
        for (const TNY_survey_answer_control& c : FC_answer_controls) {
            if (c.survey_key != key) continue;
            if (c.text) answer = c.text->toPlainText();
            if (c.box && c.box->Checked()) picked.push_back(c.choice);
        }
        // For a choice question the text is replaced by the joined numbers. Controls were added in
        // choice order, so picked is ascending without sorting: ticks on 3 and 1 are collected as
        // 1, 3.
        if (r->survey_type == u"2") {
            // One choice: the picked number; several: all of them in choice order.
            if (r->survey_multi_opt == u"0" && picked.size() > 1) picked.resize(1);
            answer = join_choice_numbers(picked);
        }
        answers.push_back({r, answer});
    }
    // The answerer starts from the program's own user data. The contacts entry adds the class name
    // and replaces the group code only when it has one, so a blank entry can't wipe the known
    // code.
    TNY_survey_answerer who{own_user_id(), own_user_name(), own_group_code(), {}};
    if (const TNY_contacts_item* me = find_contacts_item_of_id(who.user_id)) {
        who.class_name = me->user_class_name;
        if (!me->user_group_code.isEmpty()) who.org_group_code = me->user_group_code;
    }
    int empty = 0;
    const QString json =
        make_survey_answer_json(answers, msg_key, get_today_stamp(true), who, &empty);
    // The notice appears only when the document maker also reported a number through empty;
    // without one, an empty document ends the submit silently.
    if (json.isEmpty() && empty) notice(8000847, format_one(8000847, QString::number(empty)));
    return json;
}

void TNY_survey_panel::BTN_submitClick() {
    // The document is made before the confirmation, so a survey that yields none never reaches the
    // question, and what is sent is the state at the click.
    const QString json = PL_create_answer_json();
    if (json.isEmpty()) return;
    if (showmodal_dialog(host(), nullptr, dictionary_text(8000849), dictionary_text(8000850),
                         dictionary_text(90978), dictionary_text(90979)) != umk_ok)
        return;
    // Locking comes only after the document was queued. When sending fails the controls and the
    // button stay active, so the user can submit again.
    if (!survey_calls().send_answers(json)) return;
    notice(8000858);
    PL_enabled_btn(false);
    PL_disabled_component();
    if (OnSubmitted) OnSubmitted();
}

// ---- result card -------------------------------------------------------------------------------

void TNY_survey_panel::PL_show_result_card() {
    const QRect area = CARD_result->rect();
    QFont f = LA_survey_count->font();
    f.setPointSize(10);
    f.setUnderline(true);
    LA_survey_count->setFont(f);
    // Without an answer item the count reads "0". The text must be set before place_result_card,
    // which measures it to place the label.
    LA_survey_count->setText(
        format_one(8000846, answer_item ? answer_item->survey_parti_cnt : QStringLiteral("0")));
    PA_result_client = new QWidget;
    PA_result_client->setObjectName(QStringLiteral("PA_result_client"));
    PA_result_client->setStyleSheet(QStringLiteral("#PA_result_client{background:#F4F6F8;}"));
    PA_result_client->resize(area.width() - 2, 100);
    const int height = make_result_view();
    // 70 is the head of 40 plus the button bar of 30; without the bar only the head is taken off.
    // These must agree with the geometry in place_result_card.
    PA_result_client->resize(PA_result_client->width(),
                             qMax(height, area.height() - (show_result_buttons ? 70 : 40)));
    SCBOX_result->setWidget(PA_result_client);
    // A shared result hides only the share button and keeps the save button; show_result_buttons
    // hides the bar with both.
    BTN_survey_share->setVisible(survey_type != u"SHARE_RESULT");
    PA_result_bottom->setVisible(show_result_buttons);
    place_result_card();
}

void TNY_survey_panel::place_result_card() {
    const QRect area = CARD_result->rect();
    fit_boxes(PA_result_client, area.width() - 2);
    PA_result_top->setGeometry(0, 0, area.width(), 40);
    // The width is measured on each placement, since the label is aligned to the right edge and
    // its text varies with the count.
    const int count_w = LA_survey_count->fontMetrics().horizontalAdvance(LA_survey_count->text());
    LA_survey_count->setGeometry(area.width() - 20 - (count_w + 4), 10, count_w + 4, 20);
    const int bottom_h = show_result_buttons ? 30 : 0;
    SCBOX_result->setGeometry(0, 40, area.width(), area.height() - 40 - bottom_h);
    PA_result_bottom->setGeometry(0, area.height() - 30, area.width(), 30);
    const auto width_of = [](TOnBitBtn* b) {
        return b->fontMetrics().horizontalAdvance(b->Caption()) + 10;
    };
    // The save button is placed first because the share button is positioned from its left edge.
    // With a card 400 wide, a save width of 50 and a share width of 60, save starts at 330 and
    // share at 258.
    BTN_survey_save->setGeometry(area.width() - 20 - width_of(BTN_survey_save), 3,
                                 width_of(BTN_survey_save), 24);
    BTN_survey_share->setGeometry(BTN_survey_save->x() - 12 - width_of(BTN_survey_share), 3,
                                  width_of(BTN_survey_share), 24);
}

// Returns the needed height like make_submit_view, but the first panel starts at 0, directly under
// the head. The three lists are cleared first, as their pointers belong to the previous card.
int TNY_survey_panel::make_result_view() {
    FC_vote_list.clear();
    FC_count_labels.clear();
    FC_bars.clear();
    if (!survey_item) return 20;
    // The bars are scaled to survey_all_cnt, not to the number of participants. With 12 in all and
    // 3 picks a bar stands at 3 of 12, a quarter, even if only 3 people answered.
    const int all = answer_item ? survey_count_value(answer_item->survey_all_cnt) : 0;
    int top = 0, last = 0;
    for (size_t i = 0; i < survey_item->survey_list.size(); ++i) {
        const TNY_survey_record& r = survey_item->survey_list[i];
        int y = 0;
        QWidget* panel = make_vote_panel(PA_result_client, int(i), top, y);
        int bottom = y;
        const int inner = panel->width() - 32;
        // One arm of the conditional is a temporary, so the result is a copy whose life the
        // reference extends to the end of this loop pass. Pointers from choice_record must not be
        // kept beyond it.
        const auto& list =
            answer_item ? answer_item->survey_answer_list : std::vector<TNY_survey_answer_record>{};
        if (r.survey_type != u"2") {
            for (size_t k = 0; k < list.size(); ++k) {
                const TNY_survey_answer_record& a = list[k];
                if (a.survey_seq != r.survey_seq) continue;
                // Text answers of users not found in the contacts are left out, here and in
                // PL_make_result_text.
                TNY_contacts_item* user = find_contacts_item_of_id(a.survey_answer_userid);
                if (!user) continue;
                auto* box = new QWidget(panel);
                // k is the index in the whole answer list, so the names are unique within the
                // panel but may have gaps. The "vote_section2_" prefix makes widen_children pass a
                // width change on to the labels inside.
                box->setObjectName(QStringLiteral("vote_section2_%1_%2").arg(i).arg(k));
                box->setStyleSheet(QStringLiteral("#%1{background:#F8F9FA;border:1px solid "
                                                  "#F8F9FA;}")
                                       .arg(box->objectName()));
                QLabel* name =
                    make_text(box, get_user_display_name(nullptr, user, 0, false, false), 10, true);
                name->setGeometry(16, 8, inner - 32, 20);
                const QString org = get_multi_lang_name(get_user_comp_name(nullptr, user)) +
                                    QStringLiteral(" / ") +
                                    get_multi_lang_name(get_user_group_name(nullptr, user));
                QLabel* dept = make_text(box, org, 10, false);
                dept->setStyleSheet(QStringLiteral("color:#86909A;"));
                dept->setGeometry(16, name->geometry().bottom() + 1 + 2, inner - 32, 20);
                QLabel* text = make_text(box, a.survey_answer_text, 10, false);
                text->setWordWrap(true);
                text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                const int label_w = inner - 32;
                const int text_w = text->fontMetrics().horizontalAdvance(a.survey_answer_text);
                // An empty answer still gets one line of 20, and the inner qMax prevents a
                // division by zero when the panel is too narrow. A text 450 wide in a label of 200
                // gives 2.25, rounded up to 3 lines or 60.
                const int lines = qMax(1, int(std::ceil(double(text_w) / qMax(1, label_w))));
                text->setGeometry(16, dept->geometry().bottom() + 1 + 8, label_w, 20 * lines);
                box->setGeometry(16, bottom + 8, inner, text->geometry().bottom() + 1 + 8);
                bottom = box->geometry().bottom() + 1;
            }
        } else {
            const QStringList fields = r.survey_item.split(u'|');
            for (int j = 1; j <= fields.size(); ++j) {
                QLabel* choice = make_text(panel, fields[j - 1], 10, false);
                // The first choice label covers 73 to 93 and its bar 101 to 109; the second label
                // starts at 109 + 16 = 125.
                choice->setGeometry(16, bottom + 16,
                                    choice->fontMetrics().horizontalAdvance(fields[j - 1]), 20);
                const TNY_survey_answer_record* match = choice_record(list, r.survey_seq, j);
                // Only a choice with a count record gets a label, so there is nothing to click
                // where nobody picked; its bar is still made and stands at 0.
                if (match) {
                    QLabel* count =
                        make_text(panel, format_one(8000135, match->survey_count), 10, false);
                    // The "LA_count_" prefix makes widen_children move the label with the right
                    // edge instead of stretching it.
                    count->setObjectName(QStringLiteral("LA_count_%1_%2").arg(i).arg(j));
                    count->setStyleSheet(QStringLiteral("color:#3B6EE7;"));
                    count->setCursor(Qt::PointingHandCursor);
                    const int cw = count->fontMetrics().horizontalAdvance(count->text()) + 4;
                    count->setGeometry(panel->width() - 16 - cw, choice->y(), cw, 20);
                    // A plain label has no click signal, so eventFilter catches the mouse release
                    // and looks the label up in FC_count_labels.
                    count->installEventFilter(this);
                    FC_count_labels.push_back({r.survey_key, j, count});
                }
                TCustomProgressBar* bar = make_progress_bar(panel);
                bar->setObjectName(QStringLiteral("PB_count_%1_%2").arg(i).arg(j));
                bar->setGeometry(16, choice->geometry().bottom() + 1 + 8, inner, 8);
                if (bar_colour != clNone) bar->FillColor = bar_colour;
                bar->SetMax(all);
                bar->SetPosition(match && all > 0 ? survey_count_value(match->survey_count) : 0);
                FC_bars.push_back(bar);
                bottom = bar->geometry().bottom() + 1;
            }
        }
        close_panel(panel, bottom);
        FC_vote_list.push_back(panel);
        last = panel->geometry().bottom() + 1;
        top = last + 20;
    }
    return last + 20;
}

// Handles both the resizing of the three cards and the clicks on the count labels. Resize events
// are passed on with false so the cards still process them; a handled click returns true and goes
// no further.
bool TNY_survey_panel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && FC_built) {
        // The client pointer is null until its card was shown once, and there is nothing to place
        // before that.
        if (watched == CARD_submit && PA_submit_client)
            place_submit_card();
        else if (watched == CARD_result && PA_result_client)
            place_result_card();
        else if (watched == CARD_make && CARD_survey->currentWidget() == CARD_make)
            PL_layout_make_card();
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == LA_survey_count) {
            LA_survey_countClick();
            return true;
        }
        for (const TNY_survey_count_label& c : FC_count_labels)
            if (watched == c.label) {
                // The query runs events while it waits, and a rebuild of the card would clear
                // FC_count_labels. The copy keeps the key and the choice number independent of
                // that list.
                const TNY_survey_count_label copy = c;
                PL_show_choice_voters(copy);
                return true;
            }
    }
    return QWidget::eventFilter(watched, event);
}

QString TNY_survey_panel::PL_get_choice_voters(int choice, const QString& survey_key) {
    return survey_calls().choice_voters(QString::number(choice), survey_key);
}

void TNY_survey_panel::PL_show_choice_voters(const TNY_survey_count_label& label) {
    // The guard turns null when the panel is destroyed during the query. It must be tested before
    // host(), which is a member call on the panel.
    const QPointer<TNY_survey_panel> guard(this);
    const QString reply = PL_get_choice_voters(label.choice, label.survey_key);
    // The query waits with events running: the window may have closed meanwhile.
    if (!guard || (host() && host()->form_close)) return;
    const QString ids = read_choice_voters(reply);
    // No ids, whether from an error or an empty reply, means no popup.
    if (ids.isEmpty()) return;
    survey_calls().show_people(host(), label.label, dictionary_text(500117), ids);
}

void TNY_survey_panel::LA_survey_countClick() {
    if (!answer_item) return;
    survey_calls().show_people(host(), LA_survey_count, dictionary_text(500117),
                               answer_item->survey_parti_list);
}

// The panel saves nothing itself: the click goes to the host, and without a handler it does
// nothing. The share button works the same way.
void TNY_survey_panel::BTN_survey_saveClick() {
    if (OnSave) OnSave();
}

void TNY_survey_panel::BTN_survey_shareClick() {
    if (OnShare) OnShare();
}

// Display names of the known users of a list ("|" or "," separated), joined with ", ".
static QString names_of(const QString& ids) {
    // Empty parts and ids unknown to the contacts are dropped, so fewer names may appear than the
    // count printed beside them. For "a|b,,c" with b unknown the result has the names of a and c.
    QStringList names;
    for (const QString& id :
         ids.split(QRegularExpression(QStringLiteral("[|,]")), Qt::SkipEmptyParts))
        if (TNY_contacts_item* user = find_contacts_item_of_id(id.trimmed()))
            names << get_user_display_name(nullptr, user, 2, false, false);
    return names.join(QStringLiteral(", "));
}

QStringList TNY_survey_panel::PL_make_result_text(const QString& sender) const {
    QStringList out;
    const QString all_cnt = answer_item ? answer_item->survey_all_cnt : QStringLiteral("0");
    const QString parti_cnt = answer_item ? answer_item->survey_parti_cnt : QStringLiteral("0");
    out << format_one(8000853, sender);
    out << format_one(8000854, all_cnt) + QStringLiteral(" (") +
               names_of(answer_item ? answer_item->survey_all_list : QString()) + u')';
    QString parti = format_one(8000856, parti_cnt);
    // answer_item is used without a check here because a null one leaves parti_cnt at "0", which
    // skips this branch.
    if (parti_cnt != u"0")
        parti += QStringLiteral(" (") + names_of(answer_item->survey_parti_list) + u')';
    out << parti << QString();
    if (!survey_item) return out;
    const auto& list =
        answer_item ? answer_item->survey_answer_list : std::vector<TNY_survey_answer_record>{};
    for (const TNY_survey_record& r : survey_item->survey_list) {
        out << QStringLiteral("Q. ") + r.survey_title;
        if (r.survey_type != u"1") {
            const QStringList fields = r.survey_item.split(u'|');
            for (int j = 1; j <= fields.size(); ++j) {
                QString line = QString::number(j) + QStringLiteral(". ") + fields[j - 1] +
                               QStringLiteral(" : ");
                const TNY_survey_answer_record* match = choice_record(list, r.survey_seq, j);
                if (match) {
                    line += format_one(8000135, match->survey_count);
                    // In a choice record survey_answer_userid holds the list of everyone who
                    // picked it; in a text record it is looked up below as a single user. The
                    // brackets are left out when no voter is known.
                    const QString voters = names_of(match->survey_answer_userid);
                    if (!voters.isEmpty()) line += QStringLiteral(" (") + voters + u')';
                } else {
                    line += format_one(8000135, QStringLiteral("0"));
                }
                out << line;
            }
        } else {
            for (const TNY_survey_answer_record& a : list) {
                if (a.survey_seq != r.survey_seq) continue;
                TNY_contacts_item* user = find_contacts_item_of_id(a.survey_answer_userid);
                if (!user) continue;
                out << get_user_display_name(nullptr, user, 2, false, false) + u'(' +
                           get_multi_lang_name(get_user_comp_name(nullptr, user)) +
                           QStringLiteral(" / ") +
                           get_multi_lang_name(get_user_group_name(nullptr, user)) + u')';
                out << a.survey_answer_text;
            }
        }
        // The empty line separates the questions, so the text of a survey with questions ends with
        // one as well.
        out << QString();
    }
    return out;
}
