// The survey cards: construction, the card of the mode, and the make card with its three
// question panels. The submit and result cards are in survey_panel_views.cpp.
#include "addons/survey_panel.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>

#include "addons/survey_docs.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "config/small_lists.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "core/date_time.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/msgbox.h"
#include "forms/ny_form.h"
#include "forms/plain_label.h"
#include "web/control_factories.h"
#include "web/hint_windows.h"

namespace {

// Builds the stacked survey cards, shows the one survey_type asks for, and turns up to three
// questions between records and edit fields. PL_fill_make_card reads the holder's survey_list into
// the fields, and PL_make_records reads the fields back. In between, the texts live in the widgets
// alone, while FC_panel_shown and row_shown keep which questions and rows are in use. Edits change
// widgets and flags first and then run PL_layout_make_card, which places everything from them.
// Outcomes leave through callbacks such as OnKept, and the calls to the rest of the program sit in
// one shared slot.
TNY_survey_calls& calls_slot() {
    static TNY_survey_calls calls;
    return calls;
}

constexpr int kNoticeMs = 3000;
constexpr int kVoteMinHeight = 780;
constexpr int kVoteSplitMin = 250;
const TColor kGreyLine = make_rgb(0xCE, 0xD4, 0xDA);

QLineEdit* make_line_edit(QWidget* parent, const QString& name, int prompt) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFrame(false);
    e->setStyleSheet(
        QStringLiteral("QLineEdit{background:white;border:1px solid #CED4DA;"
                       "border-radius:3px;padding-left:4px;}"));
    e->setPlaceholderText(dictionary_text(prompt));
    return e;
}

TOnBitBtn* make_button(QWidget* parent, const QString& name, int caption) {
    auto* b = new TOnBitBtn(parent);
    b->setObjectName(name);
    b->SetCaption(caption ? dictionary_text(caption) : QString());
    return b;
}

QWidget* make_frame(QWidget* parent, const QString& name) {
    auto* f = new QWidget(parent);
    f->setObjectName(name);
    f->setAutoFillBackground(true);
    // The selector names this one object, so the border is not inherited by child widgets.
    f->setStyleSheet(QStringLiteral("#%1{background:white;border:1px solid #CED4DA;}").arg(name));
    return f;
}

// A picture-only button on the white question frame.
TOnBitBtn* make_image_button(QWidget* parent, const QString& name, const char* picture) {
    auto* b = new TOnBitBtn(parent);
    b->setObjectName(name);
    b->SetBitmapFile(skin_image(QLatin1String(picture)));
    b->SetImageVisible(true);
    b->SetStartColor(clWhite);
    b->SetEndColor(clWhite);
    b->SetLineColor(clWhite);
    return b;
}

int caption_width(const QWidget* w, const QString& text) {
    return w->fontMetrics().horizontalAdvance(text);
}

// A choice text cannot hold the field separator of the kept survey.
QString without_separator(const QString& text) {
    QString out = text;
    // "red|blue" becomes "redblue"; with the bar left in, PL_set_question would split it into two
    // choices.
    out.remove(u'|');
    return out;
}

}  // namespace

// Replaces the whole set at once. survey_calls returns a reference to the same slot, so windows
// already open use the new calls from their next use on.
void set_survey_calls(const TNY_survey_calls& calls) {
    calls_slot() = calls;
}

const TNY_survey_calls& survey_calls() {
    return calls_slot();
}

// Makes all three cards whatever the mode, since survey_type is set later. The make card gets its
// question fields here, the other two just their fixed bars. The dictionary and colour calls come
// last because they touch buttons that build_make_card creates.
TNY_survey_panel::TNY_survey_panel(QWidget* parent, bool vote_editor)
    : QWidget(parent), FC_vote_editor(vote_editor) {
    setObjectName(QStringLiteral("PA_survey_cards"));
    CARD_survey = new QStackedWidget(this);
    CARD_survey->setObjectName(QStringLiteral("CARD_survey"));
    auto card = [this](const char* card_name, const char* box_name, QScrollArea*& box) {
        auto* c = new QWidget(CARD_survey);
        c->setObjectName(QLatin1String(card_name));
        box = new QScrollArea(c);
        box->setObjectName(QLatin1String(box_name));
        // The inner widget keeps the size the layout code gives it; PL_layout_make_card sets it to
        // the height of its questions, which is what makes the area scroll.
        box->setWidgetResizable(false);
        box->setFrameShape(QFrame::NoFrame);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        CARD_survey->addWidget(c);
        return c;
    };
    CARD_make = card("CARD_make", "SCBOX_make", SCBOX_make);
    CARD_submit = card("CARD_submit", "SCBOX_submit", SCBOX_submit);
    CARD_result = card("CARD_result", "SCBOX_result", SCBOX_result);
    // The card panel sizes its cards later than the panel's own resize: each card lays itself
    // out when it gets its size.
    for (QWidget* c : {CARD_make, CARD_submit, CARD_result}) c->installEventFilter(this);
    build_make_card();

    PA_submit_bottom = new QWidget(CARD_submit);
    PA_submit_bottom->setObjectName(QStringLiteral("PA_submit_bottom"));
    BTN_submit = make_button(PA_submit_bottom, QStringLiteral("BTN_submit"), 600305);
    BTN_submit->OnClick = [this](TOnBitBtn*) { BTN_submitClick(); };

    PA_result_top = new QWidget(CARD_result);
    PA_result_top->setObjectName(QStringLiteral("PA_result_top"));
    LA_survey_count = plain_label(PA_result_top);
    LA_survey_count->setObjectName(QStringLiteral("LA_survey_count"));
    LA_survey_count->setCursor(Qt::PointingHandCursor);
    LA_survey_count->installEventFilter(this);
    PA_result_bottom = new QWidget(CARD_result);
    PA_result_bottom->setObjectName(QStringLiteral("PA_result_bottom"));
    BTN_survey_share = make_button(PA_result_bottom, QStringLiteral("BTN_survey_share"), 8000864);
    BTN_survey_save = make_button(PA_result_bottom, QStringLiteral("BTN_survey_save"), 8000865);
    BTN_survey_share->OnClick = [this](TOnBitBtn*) { BTN_survey_shareClick(); };
    BTN_survey_save->OnClick = [this](TOnBitBtn*) { BTN_survey_saveClick(); };
    PL_assign_dictionary();
    PL_apply_skin_color();
}

TNY_survey_panel::~TNY_survey_panel() = default;

TNY_form* TNY_survey_panel::host() const {
    // Null when the top-level window is not a TNY_form.
    return qobject_cast<TNY_form*>(window());
}

void TNY_survey_panel::PL_assign_dictionary() {
    BTN_vote_add->SetCaption(dictionary_text(8000111));
    BTN_vote_save->SetCaption(dictionary_text(8000237));
    BTN_vote_del->SetCaption(dictionary_text(800052));
}

void TNY_survey_panel::PL_apply_skin_color() {
    for (QWidget* w : {static_cast<QWidget*>(PA_make_client), CARD_make, CARD_submit, CARD_result})
        w->setStyleSheet(QStringLiteral("#%1{background:#F4F6F8;}").arg(w->objectName()));
    BTN_vote_save->SetStartColor(make_rgb(0x3B, 0x6E, 0xE7));
    BTN_vote_save->SetEndColor(make_rgb(0x3B, 0x6E, 0xE7));
    BTN_vote_save->SetLineColor(make_rgb(0x3B, 0x6E, 0xE7));
    TNY_font f = BTN_vote_save->Font;
    f.Color = clWhite;
    BTN_vote_save->SetFont(f);
    for (TOnBitBtn* b : {BTN_vote_add, BTN_vote_del}) {
        b->SetStartColor(clWhite);
        b->SetEndColor(clWhite);
        b->SetLineColor(kGreyLine);
    }
}

// Sizes the stack and the cards by hand before filling, because the layout code computes from
// their widths. A mode other than the four leaves the current card as it is.
void TNY_survey_panel::PL_show_survey_card() {
    const QRect area = rect();
    CARD_survey->setGeometry(area);
    for (QWidget* c : {CARD_make, CARD_submit, CARD_result}) c->setGeometry(area);
    FC_built = true;
    if (survey_type == u"MAKE") {
        CARD_survey->setCurrentWidget(CARD_make);
        PL_fill_make_card();
        // Connected after the fill, so that filling does not run CB_type_nChange, which empties
        // the choice texts.
        set_kind_handlers(true);
    } else if (survey_type == u"SUBMIT") {
        CARD_survey->setCurrentWidget(CARD_submit);
        PL_show_submit_card();
    } else if (survey_type == u"RESULT" || survey_type == u"SHARE_RESULT") {
        CARD_survey->setCurrentWidget(CARD_result);
        PL_show_result_card();
    }
}

void TNY_survey_panel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Until a card has been shown there is nothing to lay out; PL_show_survey_card takes the size
    // itself.
    if (!FC_built) return;
    CARD_survey->setGeometry(rect());
    if (CARD_survey->currentWidget() == CARD_make)
        PL_layout_make_card();
    else if (CARD_survey->currentWidget() == CARD_submit && PA_submit_client)
        place_submit_card();
    else if (CARD_survey->currentWidget() == CARD_result && PA_result_client)
        place_result_card();
}

void TNY_survey_panel::notice(int number, const QString& text) {
    // Records the number even when a caller's own text replaces the dictionary wording.
    last_notice = number;
    display_hint(host(), text.isEmpty() ? dictionary_text(number) : text, {}, kNoticeMs, {});
}

// ---- make card ---------------------------------------------------------------------------------

void TNY_survey_panel::build_make_card() {
    // Made without a parent because setWidget hands it to the scroll area, which then owns it.
    PA_make_client = new QWidget;
    PA_make_client->setObjectName(QStringLiteral("PA_make_client"));
    SCBOX_make->setWidget(PA_make_client);
    for (int q = 1; q <= 3; ++q) build_question(q);
    BTN_vote_add = make_button(PA_make_client, QStringLiteral("BTN_vote_add"), 8000111);
    BTN_vote_del = make_button(PA_make_client, QStringLiteral("BTN_vote_del"), 800052);
    BTN_vote_save = make_button(PA_make_client, QStringLiteral("BTN_vote_save"), 8000237);
    BTN_vote_add->OnClick = [this](TOnBitBtn*) { BTN_vote_addClick(); };
    BTN_vote_del->OnClick = [this](TOnBitBtn*) { BTN_vote_delClick(); };
    BTN_vote_save->OnClick = [this](TOnBitBtn*) { BTN_vote_saveClick(); };
}

// Creates the widgets of question q once, hidden; PL_init_question or PL_set_question shows them
// later. Handlers capture q, so they stay tied to the panel's position: deleting a question moves
// its contents, not its widgets.
void TNY_survey_panel::build_question(int q) {
    TNY_survey_question& u = question(q);
    const QString n = QString::number(q);
    u.PA = new QWidget(PA_make_client);
    u.PA->setObjectName(QStringLiteral("PA_") + n);
    u.SP = make_frame(u.PA, QStringLiteral("SP_") + n);
    u.BTN_close =
        make_image_button(u.PA, QStringLiteral("BTN_%1_close").arg(q), "btn_vote_close.png");
    u.BTN_close->OnClick = [this, q](TOnBitBtn*) { BTN_n_closeClick(q); };
    u.ED_subject = make_line_edit(u.PA, QStringLiteral("ED_subject_") + n, 8000099);
    u.CB_type = new QComboBox(u.PA);
    u.CB_type->setObjectName(QStringLiteral("CB_type_") + n);
    for (int row = 1; row <= 4; ++row) {
        // Row 1 takes prompt 8000102 and row 4 takes 8000105.
        u.ED_multi_text[row - 1] = make_line_edit(
            u.PA, QStringLiteral("ED_multi_text%1_%2").arg(row).arg(q), 8000101 + row);
        auto* close =
            make_image_button(u.PA, QStringLiteral("BTN_multi_text%1_close_%2").arg(row).arg(q),
                              "btn_vote_delete.png");
        // The row number, counted from 1, which BTN_multi_text1_close_nClick reads back to know
        // which choice to delete.
        close->setProperty("tag", row);
        close->OnClick = [this, q](TOnBitBtn* b) { BTN_multi_text1_close_nClick(q, b); };
        u.BTN_multi_text_close[row - 1] = close;
    }
    u.ED_short_text = make_line_edit(u.PA, QStringLiteral("ED_short_text_") + n, 8000106);
    u.ED_short_text->hide();
    u.BTN_multi_add = make_button(u.PA, QStringLiteral("BTN_multi_add_") + n, 8000107);
    u.BTN_multi_add->setProperty("tag", q);
    u.BTN_multi_add->OnClick = [this](TOnBitBtn* b) { BTN_multi_add_1Click(b); };
    u.CB_use_multi = make_check_box(u.PA, dictionary_text(8000108));
    u.CB_use_multi->setObjectName(QStringLiteral("CB_use_multi_") + n);
    u.PA->hide();
}

void TNY_survey_panel::set_kind_handlers(bool on) {
    // Without this check a second call with true would add another connection, and each change of
    // kind would be handled twice.
    if (on == FC_kind_handlers) return;
    FC_kind_handlers = on;
    for (int q = 1; q <= 3; ++q) {
        QComboBox* box = question(q).CB_type;
        if (on)
            connect(box, &QComboBox::currentIndexChanged, this, [this, q] { CB_type_nChange(q); });
        else
            disconnect(box, &QComboBox::currentIndexChanged, this, nullptr);
    }
}

// Counts the rows shown from row 1 up to the first hidden one: shown, shown, hidden, hidden gives
// 2. This equals the number of rows in use because rows are added and removed at the end.
int TNY_survey_panel::visible_rows(int q) const {
    const auto& shown = FC_questions[q - 1].row_shown;
    int k = 0;
    while (k < 4 && shown[k]) ++k;
    return k;
}

// n counts from 1. The flag is kept beside the widgets because Qt reports a widget as not visible
// while its parent is hidden, so isVisible could not tell which rows belong to the question.
void TNY_survey_panel::set_row(int q, int n, bool shown) {
    TNY_survey_question& u = question(q);
    u.row_shown[n - 1] = shown;
    u.ED_multi_text[n - 1]->setVisible(shown);
    u.BTN_multi_text_close[n - 1]->setVisible(shown);
}

// Resets question q to the choice kind with one row. Texts and the multiple-choice tick are not
// touched: PL_set_question writes them next for a kept record, and clear_question empties them
// when a question goes.
void TNY_survey_panel::PL_init_question(int q) {
    TNY_survey_question& u = question(q);
    FC_panel_shown[q - 1] = true;
    u.PA->show();
    u.ED_short_text->hide();
    for (int n = 1; n <= 4; ++n) set_row(q, n, n == 1);
    u.BTN_multi_add->show();
    u.CB_use_multi->show();
    // Clearing and refilling the box changes its current index, which would otherwise run
    // CB_type_nChange once the handlers are on.
    const QSignalBlocker quiet(u.CB_type);
    u.CB_type->clear();
    // The order matters: index 0 is a question with choices and index 1 a text question. The other
    // methods test for index 1, and PL_make_records writes it as "1" and the choice kind as "2".
    u.CB_type->addItem(dictionary_text(8000100));
    u.CB_type->addItem(dictionary_text(8000101));
    u.CB_type->setCurrentIndex(0);
}

// Needs PL_init_question first: it gives the box its two entries, without which setCurrentIndex
// could select nothing, and it shows the add button and the tick box that the choice branch leaves
// alone.
void TNY_survey_panel::PL_set_question(int q, const TNY_survey_record& record) {
    TNY_survey_question& u = question(q);
    u.ED_subject->setText(record.survey_title);
    const QStringList fields = record.survey_item.split(u'|');
    // value(n) gives an empty string past the end, so "a|b" fills rows 1 and 2 and empties rows 3
    // and 4.
    for (int n = 0; n < 4; ++n) u.ED_multi_text[n]->setText(fields.value(n));
    const QSignalBlocker quiet(u.CB_type);
    if (record.survey_type == u"1") {
        u.CB_type->setCurrentIndex(1);
        for (int n = 1; n <= 4; ++n) set_row(q, n, false);
        u.BTN_multi_add->hide();
        u.CB_use_multi->hide();
    } else {
        u.CB_type->setCurrentIndex(0);
        int last = 1;
        // Finds the last filled row and shows all rows up to it, so a gap keeps its place: "a||c|"
        // shows rows 1 to 3 with row 2 blank. With no text at all, row 1 still shows.
        for (int n = 4; n >= 2; --n)
            if (!u.ED_multi_text[n - 1]->text().isEmpty()) {
                last = n;
                break;
            }
        for (int n = 1; n <= 4; ++n) set_row(q, n, n <= last);
    }
    u.CB_use_multi->SetChecked(record.survey_multi_opt == u"1");
    FC_panel_shown[q - 1] = true;
    u.PA->show();
}

void TNY_survey_panel::PL_fill_make_card() {
    // A missing holder is treated like an empty survey: one fresh question.
    const auto* records = survey_item ? &survey_item->survey_list : nullptr;
    if (!records || records->empty()) {
        PL_init_question(1);
        for (int q = 2; q <= 3; ++q) {
            FC_panel_shown[q - 1] = false;
            question(q).PA->hide();
        }
    } else {
        // Panels without a record are hidden; records past the third have no panel.
        for (int i = 0; i < 3; ++i) {
            if (i < int(records->size())) {
                PL_init_question(i + 1);
                PL_set_question(i + 1, (*records)[i]);
            } else {
                FC_panel_shown[i] = false;
                question(i + 1).PA->hide();
            }
        }
    }
    PL_layout_make_card();
}

void TNY_survey_panel::PL_add_choice(int q) {
    const int k = visible_rows(q);
    // A question has at most four choices; with all four shown, just the layout runs.
    if (k < 4) set_row(q, k + 1, true);
    PL_layout_make_card();
}

// Removes choice n and closes the gap, so the rows in use still run from 1 without a break. A row
// beyond the last shown one is ignored.
void TNY_survey_panel::PL_delete_choice(int q, int n) {
    TNY_survey_question& u = question(q);
    const int k = visible_rows(q);
    if (n == k) {
        u.ED_multi_text[n - 1]->clear();
        // Row 1 is emptied but stays, so a choice question keeps at least one field.
        if (n >= 2) set_row(q, n, false);
    } else if (n < k) {
        QStringList texts;
        for (QLineEdit* e : u.ED_multi_text) texts << e->text();
        // The last row is hidden rather than row n, and the texts move up instead. With a, b, c
        // and n = 2, row 3 goes and removing the second text leaves a, c in rows 1 and 2.
        set_row(q, k, false);
        for (QLineEdit* e : u.ED_multi_text) e->clear();
        texts.removeAt(n - 1);
        for (int i = 0; i < 3; ++i) u.ED_multi_text[i]->setText(texts.value(i));
    }
    PL_layout_make_card();
}

// Rows, add button and multiple-choice box for the question's kind; the texts emptied.
void TNY_survey_panel::PL_apply_question_type(int q, bool untick) {
    TNY_survey_question& u = question(q);
    const bool text = u.CB_type->currentIndex() == 1;
    u.ED_short_text->hide();
    for (int n = 1; n <= 4; ++n) set_row(q, n, !text && n == 1);
    u.BTN_multi_add->setVisible(!text);
    u.CB_use_multi->setVisible(!text);
    // A change of kind by the user passes false and keeps the tick; moving or clearing a question
    // passes true.
    if (untick) u.CB_use_multi->SetChecked(false);
    u.ED_short_text->clear();
    PL_clear_vote_form(q);
}

void TNY_survey_panel::PL_clear_vote_form(int q) {
    for (QLineEdit* e : question(q).ED_multi_text) e->clear();
}

// The signal comes when the index changes, so picking the same kind again keeps the typed choices.
// A real change empties them through PL_apply_question_type.
void TNY_survey_panel::CB_type_nChange(int q) {
    TNY_survey_question& u = question(q);
    PL_apply_question_type(q, false);
    if (u.CB_type->currentIndex() == 1)
        u.ED_subject->setFocus();
    else
        u.ED_multi_text[0]->setFocus();
    PL_layout_make_card();
}

void TNY_survey_panel::BTN_n_closeClick(int n) {
    PL_delete_question(n);
}

void TNY_survey_panel::BTN_multi_text1_close_nClick(int n, const TOnBitBtn* sender) {
    PL_delete_choice(n, sender->property("tag").toInt());
}

void TNY_survey_panel::BTN_multi_add_1Click(const TOnBitBtn* sender) {
    PL_add_choice(sender->property("tag").toInt());
}

// Question to takes from's text, kind, choices, row visibility and multiple-choice tick.
void TNY_survey_panel::move_question(int from, int to) {
    TNY_survey_question& a = question(to);
    TNY_survey_question& b = question(from);
    a.ED_subject->setText(b.ED_subject->text());
    {
        // Keeps the copied kind from running CB_type_nChange, which would also move the focus.
        const QSignalBlocker quiet(a.CB_type);
        a.CB_type->setCurrentIndex(b.CB_type->currentIndex());
    }
    // Has to come before the texts and rows are copied, because it empties the texts and resets
    // the rows of the target. The source is left as it was; the caller overwrites or clears it.
    PL_apply_question_type(to, true);
    a.ED_short_text->setText(b.ED_short_text->text());
    for (int n = 0; n < 4; ++n) {
        a.ED_multi_text[n]->setText(b.ED_multi_text[n]->text());
        set_row(to, n + 1, b.row_shown[n]);
    }
    a.BTN_multi_add->setVisible(b.CB_type->currentIndex() != 1);
    a.CB_use_multi->setVisible(b.CB_type->currentIndex() != 1);
    a.CB_use_multi->SetChecked(b.CB_use_multi->Checked());
}

// Sets the choice kind first, because PL_apply_question_type picks rows and buttons from the
// index. The panel is then empty for when BTN_vote_addClick shows it again.
void TNY_survey_panel::clear_question(int q) {
    TNY_survey_question& u = question(q);
    {
        const QSignalBlocker quiet(u.CB_type);
        u.CB_type->setCurrentIndex(0);
    }
    PL_apply_question_type(q, true);
    u.ED_subject->clear();
    FC_panel_shown[q - 1] = false;
    u.PA->hide();
}

// Deletes by moving later questions down and clearing the last one, so the shown questions run
// from 1 without a gap. BTN_vote_addClick relies on this when it picks the next panel.
void TNY_survey_panel::PL_delete_question(int q) {
    const bool two = panel_shown(2), three = panel_shown(3);
    if (q == 1) {
        // Question 1 is not removed when it stands alone. Outside the vote editor, or with no
        // handler set, the click changes nothing.
        if (!two) {
            // A vote's lone question goes with the whole vote, as the host decides.
            if (FC_vote_editor && OnLoneQuestionDelete) OnLoneQuestionDelete();
            return;
        }
        // 2 must move before 3, or question 2 would be overwritten before it is copied. With
        // subjects A, B, C the steps give B, B, C, then B, C, C, then B, C.
        move_question(2, 1);
        if (three) {
            move_question(3, 2);
            clear_question(3);
        } else {
            clear_question(2);
        }
    } else if (q == 2) {
        if (three) {
            move_question(3, 2);
            clear_question(3);
        } else {
            clear_question(2);
        }
    } else {
        clear_question(3);
    }
    PL_layout_make_card();
}

void TNY_survey_panel::BTN_vote_addClick() {
    // PL_layout_make_card hides the add button once question 3 is shown; running this then would
    // reset that question's kind and rows.
    if (panel_shown(2)) {
        PL_init_question(3);
    } else if (panel_shown(1)) {
        PL_init_question(2);
    }
    PL_layout_make_card();
}

// Places the shown questions below each other and the buttons under them, from the flags and the
// kinds. Every change of questions, rows or kind must end here, since no Qt layout moves these
// widgets.
void TNY_survey_panel::PL_layout_make_card() {
    // The scroll area gets its geometry at the end of this method, so its viewport may still be
    // too narrow on a first run; the panel's width less 2 then counts. A panel 402 wide gives 400
    // here, 368 for panel_width and 336 for w.
    const int client_width = qMax(SCBOX_make->viewport()->width(), width() - 2);
    BTN_vote_del->setVisible(!FC_vote_editor);
    BTN_vote_save->setVisible(!FC_vote_editor);
    const int panel_width = client_width - 32;
    const int w = panel_width - 32;
    for (TOnBitBtn* b : {BTN_vote_add, BTN_vote_del, BTN_vote_save})
        b->resize(caption_width(b, b->Caption()) + 20, 30);
    int top = 16, last_bottom = 0;
    for (int q = 1; q <= 3; ++q) {
        TNY_survey_question& u = question(q);
        if (!panel_shown(q)) continue;
        u.BTN_close->setGeometry(panel_width - 4 - 16, 4, 16, 16);
        int y = 4 + 16 + 8;
        const int frame_left = 16;
        u.ED_subject->setGeometry(frame_left + 4, y + 2, w - 8, 30);
        y += 34 + 8;
        u.CB_type->setGeometry(frame_left, y, 200, 34);
        // bottom follows the lowest control placed so far. A text question stops at 104 and its
        // panel is 122 high; a choice question with one row goes on to 146 and, with the add
        // button, to 178, which makes 196.
        int bottom = y + 34;
        if (u.CB_type->currentIndex() != 1) {
            const int remove_w = 12;
            for (int n = 1; n <= 4; ++n) {
                if (!u.row_shown[n - 1]) continue;
                y = bottom + 8;
                const int row_w = w - remove_w - 10;
                u.ED_multi_text[n - 1]->setGeometry(frame_left + 4, y + 2, row_w - 8, 30);
                u.BTN_multi_text_close[n - 1]->setGeometry(
                    frame_left + w - remove_w, y + (34 - remove_w) / 2, remove_w, remove_w);
                bottom = y + 34;
            }
            y = bottom + 8;
            TOnBitBtn* add = u.BTN_multi_add;
            add->setGeometry(frame_left, y, caption_width(add, add->Caption()) + 10, 24);
            const int multi_w = caption_width(u.CB_use_multi, u.CB_use_multi->Caption()) + 30;
            u.CB_use_multi->setGeometry(frame_left + w - multi_w, y, multi_w, 24);
            bottom = y + 24;
        }
        u.SP->setGeometry(0, 0, panel_width, bottom + 12);
        // Puts the white frame behind the fields, which are its siblings and would otherwise be
        // covered if it came on top.
        u.SP->lower();
        u.PA->setGeometry(16, top, panel_width, bottom + 18);
        // QRect's bottom is top + height - 1, so 1 is added: a panel at 16 with height 196 ends at
        // 212, and the next starts at 220.
        last_bottom = u.PA->geometry().bottom() + 1;
        top = last_bottom + 8;
    }
    const int y = last_bottom + 6;
    BTN_vote_add->move(16, y);
    // Decided before end is computed, because in the vote editor the height depends on whether
    // this button shows.
    BTN_vote_add->setVisible(!panel_shown(3));
    BTN_vote_save->move(16 + panel_width - BTN_vote_save->width(), y);
    // Placed from the save button's left edge, so the save button has to be moved first.
    BTN_vote_del->move(BTN_vote_save->x() - 8 - BTN_vote_del->width(), y);
    const int end =
        FC_vote_editor
            ? (BTN_vote_add->isVisible() ? BTN_vote_add->geometry().bottom() + 1 : last_bottom)
            : BTN_vote_save->geometry().bottom() + 1;
    PA_make_client->resize(client_width, end + 20);
    SCBOX_make->setGeometry(CARD_make->rect());
}

// Reads the shown questions into new records, leaving out those with no text at all. Nothing is
// trimmed here, so a subject of blanks still makes a record.
std::vector<TNY_survey_record> TNY_survey_panel::PL_make_records(bool stamp_each) const {
    std::vector<TNY_survey_record> out;
    const QString id = own_user_id();
    // One stamp serves all records unless stamp_each is set; the keys differ even so, because each
    // holds its question number.
    QString stamp = get_now_stamp(true);
    for (int q = 1; q <= 3; ++q) {
        const TNY_survey_question& u = FC_questions[q - 1];
        if (!panel_shown(q)) continue;
        QStringList choices;
        bool any = !u.ED_subject->text().isEmpty();
        for (QLineEdit* e : u.ED_multi_text) {
            // All four fields are kept, empty ones too, so "a||c|" returns each choice to its own
            // row when it is loaded.
            choices << without_separator(e->text());
            any = any || !e->text().isEmpty();
        }
        if (!any) continue;
        if (stamp_each && !out.empty()) stamp = get_now_stamp(true);
        TNY_survey_record r;
        r.survey_sender = id;
        r.survey_key = make_survey_key(id, q, stamp);
        // The number is the panel's, not the place in the list: with question 1 empty and question
        // 2 filled, the single record carries "2".
        r.survey_seq = QString::number(q);
        r.survey_multi_opt = u.CB_use_multi->Checked() ? QStringLiteral("1") : QStringLiteral("0");
        r.survey_item = choices.join(u'|');
        r.survey_title = u.ED_subject->text();
        r.survey_type = u.CB_type->currentIndex() == 1 ? QStringLiteral("1") : QStringLiteral("2");
        out.push_back(std::move(r));
    }
    return out;
}

void TNY_survey_panel::PL_send_survey_item() {
    if (!survey_item) return;
    // Replaces the opener's whole list with what the fields hold now; without a holder nothing is
    // written.
    survey_item->survey_list = PL_make_records(false);
}

// False as soon as a shown question has a blank subject, or is of the choice kind without one
// non-blank choice. Blanks count as empty here, unlike in PL_make_records. With no question shown
// the result is true.
bool TNY_survey_panel::PL_survey_null_check() const {
    for (int q = 1; q <= 3; ++q) {
        if (!panel_shown(q)) continue;
        const TNY_survey_question& u = FC_questions[q - 1];
        if (u.ED_subject->text().trimmed().isEmpty()) return false;
        if (u.CB_type->currentIndex() == 1) continue;
        bool choice = false;
        for (QLineEdit* e : u.ED_multi_text) choice = choice || !e->text().trimmed().isEmpty();
        if (!choice) return false;
    }
    return true;
}

void TNY_survey_panel::BTN_vote_saveClick() {
    bool blank = true;
    // One non-blank subject is enough to go on. Hidden questions are looked at too, and
    // clear_question empties the subject of a removed one.
    for (int q = 1; q <= 3; ++q)
        if (!question(q).ED_subject->text().trimmed().isEmpty()) blank = false;
    if (blank) {
        notice(8000863);
        return;
    }
    // The holder must be filled before OnKept, since the listener may tell the opener and close
    // the window at once.
    PL_send_survey_item();
    if (OnKept) OnKept();
}

void TNY_survey_panel::BTN_vote_delClick() {
    // Any answer but umk_ok keeps the survey. The holder is not changed here; acting on the
    // deletion is left to OnDeleted.
    if (showmodal_dialog(host(), nullptr, dictionary_text(8000860), {}, dictionary_text(90978),
                         dictionary_text(90979)) != umk_ok)
        return;
    if (OnDeleted) OnDeleted();
}

void show_vote_panel(QSplitter* split, TNY_survey_panel* panel, int height) {
    QWidget* w = split->window();
    w->setMinimumHeight(kVoteMinHeight);
    if (w->height() < kVoteMinHeight) w->resize(w->width(), kVoteMinHeight);
    if (const QScreen* screen = w->screen()) {
        const QRect area = screen->availableGeometry();
        // Growing may push the window below the screen. With the usable area ending at 1039 and a
        // height of 780, it moves to y = 199, leaving about 60 free below.
        if (w->geometry().bottom() > area.bottom())
            w->move(w->x(), area.bottom() - w->height() - 60);
    }
    panel->setMinimumHeight(kVoteSplitMin);
    panel->show();
    // The splitter takes its place in the window first: the cards are built at the panel's size.
    for (QWidget* up = split->parentWidget(); up; up = up->parentWidget()) {
        // Each activation settles one ancestor's layout, so that split->height() below is up to
        // date.
        if (QLayout* l = up->layout()) l->activate();
        if (up->isWindow()) break;
    }
    // A window the screen keeps lower than that still shows half of its body.
    const int panel_h = split->height() >= 2 * height
                            ? height
                            : qMax(kVoteSplitMin, qMin(height, split->height() / 2));
    // For a wanted height of 300, a splitter 700 high gives 300, one 560 high gives 280, and one
    // 400 high gives the minimum of 250.
    split->setSizes({qMax(0, split->height() - panel_h), panel_h});
    // Sets the size directly, so cards built right after this call already find it in rect().
    panel->resize(split->width(), panel_h);
}

QSplitter* make_vote_splitter(QLayout* layout, QWidget* body, bool vote_editor,
                              TNY_survey_panel*& panel) {
    auto* split = new QSplitter(Qt::Vertical, body->parentWidget());
    split->setObjectName(QStringLiteral("SP_vote"));
    split->setChildrenCollapsible(false);
    // replaceWidget returns the layout item that held body, and the caller owns it. Deleting it
    // frees the item and not body, which moves into the splitter next.
    delete layout->replaceWidget(body, split);
    split->addWidget(body);
    panel = new TNY_survey_panel(split, vote_editor);
    panel->setObjectName(QStringLiteral("PA_vote"));
    split->addWidget(panel);
    // The body takes what the window gains; the panel keeps its height.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    panel->hide();
    // Qt does not show a child added to a parent that is already visible, so the splitter needs
    // its own show; otherwise it appears together with the parent.
    if (split->parentWidget() && split->parentWidget()->isVisible()) split->show();
    return split;
}
