// The caller-information popup.
#include "addons/mcid_popup.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "config/skin_paths.h"
#include "controls/on_bit_btn.h"
#include "core/common_helpers_html.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "forms/form_helpers.h"
#include "forms/form_list.h"
#include "forms/plain_label.h"
#include "model/call_table.h"
#include "model/contacts_item.h"
#include "model/user_names.h"

namespace {

constexpr int kTitleHeight = 32, kPictureLeft = 16, kPictureTop = 12;

// Closes the popup on the call table's behalf; nothing once the popup is gone.
class TNY_mcid_call_form : public TNY_call_form {
public:
    explicit TNY_mcid_call_form(TFM_mcid* popup) : popup_(popup) {}
    [[nodiscard]] bool is_popup_form() const override { return true; }
    void close() override {
        if (popup_) popup_->close();
    }
    void enabled_answer(bool on) override {
        if (popup_ && popup_->BTN_answer_call) popup_->BTN_answer_call->setEnabled(on);
    }

private:
    QPointer<TFM_mcid> popup_;
};

// Adapts a plain callback to the OnClick slot of TOnBitBtn, dropping the sender argument. The
// callback is moved into the button, so whatever it captures must live as long as the button does;
// the popup's lambdas capture the popup itself, which is an ancestor of its buttons.
TOnBitBtn* button(QWidget* parent, const char* name, std::function<void()> click) {
    auto* b = new TOnBitBtn(parent);
    b->setObjectName(QLatin1String(name));
    b->OnClick = [click = std::move(click)](TOnBitBtn*) { click(); };
    return b;
}

void paint_button(TOnBitBtn* b, TColor face) {
    paint_dialog_button_plain(b, face, clWhite);
}

// "a" and "b" joined by a blank, or whichever is set.
QString joined(const QString& a, const QString& b, const QString& sep = QStringLiteral(" ")) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return a + sep + b;
}

}  // namespace

// One shared object, built on first use, through which the popup answers and clears calls, fetches
// pictures, opens chats, memos and links, and reports its closing.
TNY_mcid_calls& mcid_calls() {
    static TNY_mcid_calls calls;
    return calls;
}

// Shared list of open popups: open_popup adds a record for each popup and closeEvent takes it out
// again.
TNY_select_picker_list& mcid_picker_list() {
    static TNY_select_picker_list list;
    return list;
}

QString mcid_state_picture(int state) {
    return state_list_picture(state);
}

// Turns the HTML entities of a work name into plain characters by running the replacements one
// after another over the whole text. With line_breaks set, "A&lt;BR&gt;B" ends as A and B on two
// lines, because the break is looked for after the entities are decoded. The match is case
// sensitive, so a lower-case <br> stays as it is.
QString decode_work_name(const QString& text, bool line_breaks) {
    QString t = text;
    // The order counts. "&amp;nbsp;" must come before "&amp;", or it would first become "&nbsp;",
    // which no step handles. As "&amp;" is decoded before the entities below it, a doubly encoded
    // "&amp;lt;" also ends as "<".
    const std::pair<const char*, const char*> steps[] = {
        {"&quot;", "\""}, {"&amp;nbsp;", " "}, {"&amp;", "&"}, {"&#39;", "'"}, {"&#40;", "("},
        {"&#41;", ")"},   {"&apos;", "'"},     {"&lt;", "<"},  {"&gt;", ">"}};
    for (const auto& [from, to] : steps) t.replace(QLatin1String(from), QLatin1String(to));
    if (line_breaks) t.replace(QLatin1String("<BR>"), QLatin1String("\n"));
    return t;
}

// Builds the title bar and all four cards at once; fill and layout_card later decide which card is
// used and shown. The dictionary and colour calls come last because they dereference the labels
// and buttons created above them.
TFM_mcid::TFM_mcid(QWidget* owner)
    : TNY_form(owner), call_form_(std::make_unique<TNY_mcid_call_form>(this)) {
    setObjectName(QStringLiteral("FM_mcid"));
    // open_popup gives the popup no owner, so this attribute is what frees it once it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    NoSaveForm = NoReadForm = true;
    no_set_mini_form = true;
    PA_title = new QWidget(this);
    PA_title->setObjectName(QStringLiteral("PA_title"));
    BTN_title = plain_label(PA_title);
    BTN_title->setObjectName(QStringLiteral("BTN_title"));
    BTN_title->setPixmap(QPixmap(skin_image(QStringLiteral("alert_title.png"))));
    LA_title = make_plain_label(PA_title, "LA_title", 10, true, "black");
    BTN_chat = button(PA_title, "BTN_chat", [this] { BTN_chatClick(); });
    BTN_msg = button(PA_title, "BTN_msg", [this] { BTN_msgClick(); });
    BTN_add_addr = button(PA_title, "BTN_add_addr", [this] { BTN_add_addrClick(); });
    BTN_close = button(PA_title, "BTN_close", [this] { close(); });
    BTN_close->SetCaption(QStringLiteral("X"));
    CARD_client = new QWidget(this);
    CARD_client->setObjectName(QStringLiteral("CARD_client"));
    CARD_mcid = new QWidget(CARD_client);
    CARD_mcid->setObjectName(QStringLiteral("CARD_mcid"));
    LA_picture = make_plain_label(CARD_mcid, "LA_picture", 9, false, "black");
    LA_name = make_plain_label(CARD_mcid, "LA_name", 12, true, "black");
    LA_name->setText(QStringLiteral("Noname"));
    LA_company = make_plain_label(CARD_mcid, "LA_company", 10, false, "#7A858F");
    LA_company->setText(QStringLiteral("Company"));
    LA_number = make_plain_label(CARD_mcid, "LA_number", 10, false, "#7A858F");
    BTN_answer_call = button(CARD_mcid, "BTN_answer_call", [this] { BTN_answer_callClick(); });
    BTN_clear_call = button(CARD_mcid, "BTN_clear_call", [this] { BTN_endClick(); });
    CARD_profile = new QWidget(CARD_client);
    CARD_profile->setObjectName(QStringLiteral("CARD_profile"));
    // Clicks on the card itself arrive in eventFilter, which can take them as answering the call.
    CARD_profile->installEventFilter(this);
    // Shows the call state only, so its click handler is empty. Its caption is set in layout_card.
    BTN_call_state = button(CARD_profile, "BTN_call_state", [] {});
    LA_prof_picture = make_plain_label(CARD_profile, "LA_prof_picture", 9, false, "black");
    LA_prof_name = make_plain_label(CARD_profile, "LA_prof_name", 13, true, "black");
    LA_prof_id = make_plain_label(CARD_profile, "LA_prof_id", 10, false, "#7A858F");
    LA_prof_dept = make_plain_label(CARD_profile, "LA_prof_dept", 10, false, "#7A858F");
    LA_prof_grade = make_plain_label(CARD_profile, "LA_prof_grade", 10, false, "#7A858F");
    // The five rows share their object names, so they are reached through the arrays, where title
    // i belongs to value i. fill puts the office, company and mobile numbers in 0 to 2, the e-mail
    // address in 3 and the work description in 4.
    for (int i = 0; i < 5; ++i) {
        LA_row_title[i] = make_plain_label(CARD_profile, "LA_row_title", 9, true, "black");
        LA_row_value[i] = make_plain_label(CARD_profile, "LA_row_value", 9, false, "black");
        LA_row_value[i]->setWordWrap(true);
        LA_row_value[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    LA_redirect = make_plain_label(CARD_profile, "LA_redirect", 10, true, "black");
    BTN_answer = button(CARD_profile, "BTN_answer", [this] { BTN_answerClick(); });
    BTN_end = button(CARD_profile, "BTN_end", [this] { BTN_endClick(); });
    CARD_rec = new QWidget(CARD_client);
    CARD_rec->setObjectName(QStringLiteral("CARD_rec"));
    LA_rec_info = make_plain_label(CARD_rec, "LA_rec_info", 10, false, "black");
    LA_rec_info->setWordWrap(true);
    BTN_rec_chat = button(CARD_rec, "BTN_rec_chat", [this] { BTN_rec_chatClick(); });
    CARD_rows = new QWidget(CARD_client);
    CARD_rows->setObjectName(QStringLiteral("CARD_rows"));
    PL_assign_dictionary();
    PL_apply_skin_color(config()->Env_skin_color);
}

TFM_mcid::~TFM_mcid() {
    form_close = true;
}

TNY_call_form* TFM_mcid::call_form() const {
    return call_form_.get();
}

// Sets the fixed texts from the dictionary. The titles on CARD_rows come from fill and the caption
// of BTN_call_state from layout_card, so calling this again does not refresh them.
void TFM_mcid::PL_assign_dictionary() {
    TNY_form::PL_assign_dictionary();
    LA_title->clear();
    BTN_chat->setToolTip(dictionary_text(800078));
    BTN_chat->SetCaption(dictionary_text(800078));
    BTN_msg->setToolTip(dictionary_text(800079));
    BTN_msg->SetCaption(dictionary_text(800079));
    BTN_add_addr->setToolTip(dictionary_text(8000429));
    BTN_add_addr->SetCaption(QStringLiteral("+"));
    BTN_answer->SetCaption(dictionary_text(21212));
    BTN_end->SetCaption(dictionary_text(21214));
    BTN_answer_call->SetCaption(dictionary_text(21212));
    BTN_clear_call->SetCaption(dictionary_text(21214));
    LA_rec_info->setText(dictionary_text(8000715));
    BTN_rec_chat->SetCaption(dictionary_text(8000716));
    // Dictionary ids for the first four row titles, in the order of LA_row_title. The fifth title
    // has a fixed text, which is why the loop stops at 4.
    const int titles[] = {800084, 800085, 800086, 800088};
    for (int i = 0; i < 4; ++i) LA_row_title[i]->setText(dictionary_text(titles[i]));
    LA_row_title[4]->setText(QStringLiteral("담당업무"));
}

void TFM_mcid::PL_apply_skin_color(TColor colour) {
    TNY_form::PL_apply_skin_color(colour);
    fill_dialog_background(this, colour);
    // TColor keeps red in its lowest byte: 0x003030D0 has D0 for red and 30 for green and blue.
    const TColor green = TColor(0x0040A040), red = TColor(0x003030D0);
    paint_button(BTN_answer, green);
    paint_button(BTN_answer_call, green);
    paint_button(BTN_end, red);
    paint_button(BTN_clear_call, red);
    paint_button(BTN_call_state, config()->Env_btns_color);
    for (TOnBitBtn* b : {BTN_chat, BTN_msg, BTN_add_addr, BTN_close, BTN_rec_chat})
        paint_dialog_button(b, true);
}

// Prepares the popup before it is shown. The order matters: fill reads rec_url and use_profile,
// and layout_card needs the texts from fill as well as call_state. fill adds new row labels to
// CARD_rows on each run, so call this once per popup.
void TFM_mcid::PL_init(const TNY_contacts_item* user, const QString& url) {
    rec_url = url;
    use_profile = config()->Env_use_mcid_profile;
    // Without a phone record for the own user the call members keep their initial values.
    if (TNY_phone_user_data* self = self_phone_user()) {
        call_id = self->call_id;
        call_state = self->call_state;
        call_party = self->call_party;
    }
    fill(user);
    layout_card();
}

// Copies the caller's data into members and labels. gubun, the kind of caller, steers everything
// after it: "1" and "2" use the name card, "3", "5" and "6" the title and value rows, "4" the
// recording card with its link button, and "0" shows just the number when the profile card is off.
void TFM_mcid::fill(const TNY_contacts_item* user) {
    gubun = user ? user->mcid_type : QStringLiteral("4");
    // No user at all leaves the kind at "4", and that card needs nothing from the rest of this
    // method.
    if (!user) return;
    // An empty kind counts as "4" only when a link was passed. Otherwise it stays empty and
    // layout_card falls through to the profile or name card.
    if (gubun.isEmpty() && !rec_url.isEmpty()) gubun = QStringLiteral("4");
    user_id_ = user->user_id;
    user_name_ = user->user_name;
    picture_pos_ = user->user_picture_pos;
    user_state_ = user->user_state;
    const QString cid = user->cid_info, redir = user->redirect_info;
    const auto key = [](const QString& json, const char* k) {
        return get_json_value(json, QLatin1String(k));
    };
    // Any redirect text marks the call as transferred. It changes the source of the name below and
    // adds a line to the profile card.
    redirect = !redir.isEmpty();
    // The party's number and, for colleagues and contacts, name and company.
    LA_number->setText(user->mcid_phone);
    if (gubun == u"1" || gubun == u"2") {
        // For a transferred call the name card takes name and company from the redirect data
        // instead of the caller data. The number stays the caller's, with a prefix for kind "1".
        const QString& from = redirect ? redir : cid;
        LA_name->setText(joined(key(from, "userName"), key(from, "clsNm")));
        LA_company->setText(joined(key(from, "compNm"), key(from, "deptNm")));
        if (gubun == u"1" && redirect)
            LA_number->setText(QStringLiteral("호전환 : ") + user->mcid_phone);
    }
    if (gubun == u"3" || gubun == u"5" || gubun == u"6") {
        // The customer and partner records: title and value rows.
        QString branch = key(cid, "branchName");
        // With a name "Seoul" and a number "12" the branch reads "Seoul (12)"; without a number
        // the name stands alone.
        if (const QString num = key(cid, "branchNum"); !num.isEmpty())
            branch += QStringLiteral(" (") + num + u')';
        // Pairs of dictionary id and value, shown in this order. A row with an empty value is
        // still created and takes up its line.
        std::vector<std::pair<int, QString>> rows;
        if (gubun == u"3") {
            // The bank's customer record; the grade travels as "grade", cross-selling stays
            // empty.
            QLabel* caution = make_plain_label(CARD_rows, "LA_caution", 9, true, "#FA5252");
            caution->setText(QStringLiteral("고객 정보가 유출되지 않도록 주의 하시기 바랍니다."));
            rows = {{10000965, key(cid, "cifno")},           {10000966, key(cid, "name")},
                    {10000967, key(cid, "hp_tel")},          {10000968, key(cid, "grade")},
                    {10000969, key(cid, "hoisa_name")},      {10000970, key(cid, "mng_jikwonname")},
                    {10000971, key(cid, "seobwoi_naeyong")}, {10000972, {}}};
        } else if (gubun == u"5") {
            rows = {{8000770, user->mcid_phone},      {8000765, key(cid, "customerName")},
                    {8000766, key(cid, "ePerson1")},  {8000767, branch},
                    {8000768, key(cid, "condition")}, {8000769, key(cid, "vigo")}};
        } else {
            rows = {{8000770, user->mcid_phone},
                    {8000805, key(cid, "cust_nm")},
                    {8000806, key(cid, "cm_nm")},
                    {8000807, key(cid, "visor_nm")},
                    {8000769, key(cid, "rmk")}};
        }
        // layout_card finds these labels by object name and pairs them by index. Title and value
        // must therefore be created together and keep these names, or values would move to the
        // wrong title.
        for (const auto& [title, value] : rows) {
            QLabel* t = make_plain_label(CARD_rows, "LA_rows_title", 9, true, "black");
            t->setText(dictionary_text(title));
            QLabel* v = make_plain_label(CARD_rows, "LA_rows_value", 9, false, "black");
            v->setText(value);
            v->setWordWrap(true);
        }
    }
    if (!use_profile) return;
    // The profile card, emptied first, then filled for the kind.
    for (QLabel* l : {LA_prof_name, LA_prof_id, LA_prof_dept, LA_prof_grade, LA_redirect})
        l->clear();
    for (QLabel* l : LA_row_value) l->clear();
    if (gubun == u"1") {
        // Colleagues are filled from the fields of the user record, unlike kind "2" below, whose
        // name and department come from the caller JSON.
        LA_prof_name->setText(get_multi_lang_name(user->user_name));
        LA_prof_id->setText(u'<' + user->user_id + u'>');
        LA_prof_dept->setText(get_multi_lang_name(user->user_group_name));
        LA_prof_grade->setText(
            joined(user->user_payra_name, user->user_class_name, QStringLiteral(" / ")));
        LA_row_value[0]->setText(user->user_tel_office);
        LA_row_value[1]->setText(user->user_tel_company);
        LA_row_value[2]->setText(user->user_tel_mobile);
        LA_row_value[3]->setText(user->user_email);
        LA_row_value[4]->setText(decode_work_name(user->user_work_name, true));
    } else if (gubun == u"2") {
        LA_prof_name->setText(key(cid, "userName"));
        const QString comp = key(cid, "compNm");
        LA_prof_dept->setText(comp.isEmpty() ? key(cid, "deptNm")
                                             : comp + u' ' + key(cid, "deptNm"));
        LA_row_value[2]->setText(user->mcid_phone);
    } else {
        LA_prof_name->setText(user->mcid_phone);
    }
    if (redirect) {
        // Builds, for example, "Kim (k01) 201" from name, id and phone. Types 1 and 6, and types 2
        // and 5, each wrap that in their own dictionary sentence; with another type the line is
        // shown as built.
        QString line = get_multi_lang_name(key(redir, "userName")) + QStringLiteral(" (") +
                       get_multi_lang_name(key(redir, "userId")) + QStringLiteral(") ") +
                       key(redir, "phone");
        const QString type = key(redir, "redirectType");
        if (type == u"1" || type == u"6")
            line = fill_text_argument(dictionary_text(10000185), line);
        else if (type == u"2" || type == u"5")
            line = fill_text_argument(dictionary_text(10000186), line);
        LA_redirect->setText(line);
    }
}

// Picks one card, places its controls and sizes the window around it. The kind is tested first, so
// "3" to "6" get their own cards even when the profile card is switched on. Each branch leaves
// card, width and height for the common part at the end. It runs again after answering, so it must
// start from a clean state.
void TFM_mcid::layout_card() {
    // Laid out before the popup shows: a control counts as shown unless it was hidden.
    const auto c = config();
    // Everything optional is hidden first, and each branch shows what it needs. Without this a
    // second run would keep controls from the previous layout.
    for (QWidget* card : {CARD_mcid, CARD_profile, CARD_rec, CARD_rows}) card->hide();
    BTN_call_state->hide();
    for (TOnBitBtn* b : {BTN_chat, BTN_msg, BTN_add_addr}) b->hide();
    const bool answer_buttons = c->Env_use_mcid_profile_btn;
    QWidget* card = CARD_mcid;
    int width = 300, height = 0;
    if (gubun == u"4") {
        card = CARD_rec;
        LA_rec_info->setGeometry(16, 12, width - 32, 30);
        BTN_rec_chat->setGeometry(16, 12 + 30 + 16, width - 32, 32);
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. The button covers
        // 58 to 89, so the card is 89 + 1 + 12 = 102 high.
        height = BTN_rec_chat->geometry().bottom() + 1 + 12;
    } else if (gubun == u"3" || gubun == u"5" || gubun == u"6") {
        card = CARD_rows;
        int top = 10;
        if (gubun == u"3") {
            width = 550;
            if (QLabel* caution = CARD_rows->findChild<QLabel*>("LA_caution")) {
                caution->setGeometry(12, 16, width - 24, 20);
                top = 16 + 20 + 14;
            }
        }
        const QList<QLabel*> titles = CARD_rows->findChildren<QLabel*>("LA_rows_title");
        const QList<QLabel*> values = CARD_rows->findChildren<QLabel*>("LA_rows_value");
        // Titles as wide as the widest of them, values 8 right of them.
        int title_w = 0;
        // The 4 extra pixels leave some room beside the measured text.
        for (QLabel* t : titles)
            title_w = std::max(title_w, t->fontMetrics().horizontalAdvance(t->text()) + 4);
        for (qsizetype i = 0; i < titles.size() && i < values.size(); ++i) {
            titles[i]->setGeometry(10, top, title_w, 22);
            values[i]->setGeometry(10 + title_w + 8, top, width - title_w - 28, 22);
            top += 26;
        }
        // These buttons are created on CARD_mcid, which is hidden here, so they move to this card.
        // Qt hides a widget when its parent changes, so the show() calls below are needed.
        BTN_answer_call->setParent(CARD_rows);
        BTN_clear_call->setParent(CARD_rows);
        // Both buttons are placed from the right edge. At width 300 answer starts at 155 and end
        // at 16; at width 550 they start at 405 and 266.
        BTN_answer_call->setGeometry(width - 16 - 129, top + 16, 129, 34);
        BTN_clear_call->setGeometry(BTN_answer_call->x() - 10 - 129, top + 16, 129, 34);
        BTN_answer_call->show();
        BTN_clear_call->show();
        // Kind "5" has six rows: top ends at 10 + 6 * 26 = 166 and the card is 166 + 16 + 34 + 12
        // = 228 high.
        height = top + 16 + 34 + 12;
    } else if (use_profile) {
        card = CARD_profile;
        BTN_call_state->SetCaption(
            dictionary_text(call_state == u"CS_CONNECTED" ? 10000184 : 10000183));
        // The width is measured from the caption, so the caption must be set first.
        BTN_call_state->setGeometry(
            10, 8, BTN_call_state->fontMetrics().horizontalAdvance(BTN_call_state->Caption()) + 16,
            24);
        BTN_call_state->show();
        // The picture column is used as soon as an id or a name is known; otherwise the texts
        // start at the left margin.
        const bool picture = !user_id_.isEmpty() || !user_name_.isEmpty();
        LA_prof_picture->setVisible(picture);
        const int left = picture ? 90 : 12, first = picture ? 40 : 40;
        LA_prof_picture->setGeometry(16, first, 60, 70);
        int top = first;
        // The name must get its final size before the id is placed, since the id goes 5 right of
        // the name's edge.
        LA_prof_name->adjustSize();
        LA_prof_name->move(left, top);
        LA_prof_id->adjustSize();
        LA_prof_id->move(LA_prof_name->geometry().right() + 5, top + 2);
        LA_prof_id->setVisible(!LA_prof_id->text().isEmpty());
        top = LA_prof_name->geometry().bottom() + 4;
        for (QLabel* l : {LA_prof_dept, LA_prof_grade}) {
            l->setVisible(!l->text().isEmpty());
            if (l->isHidden()) continue;
            l->adjustSize();
            l->move(left, top);
            top = l->geometry().bottom() + 4;
        }
        // The rows start below whichever ends lower, the texts or the picture. With a picture
        // ending at 110 and texts ending at 95, they start at 120.
        top = std::max(top, picture ? first + 70 : top) + 10;
        // Empty rows are skipped without using space, so the later ones move up. The last row is
        // 60 high because the work description may run over several lines.
        for (int i = 0; i < 5; ++i) {
            const bool shown = !LA_row_value[i]->text().isEmpty();
            LA_row_title[i]->setVisible(shown);
            LA_row_value[i]->setVisible(shown);
            if (!shown) continue;
            const int h = i == 4 ? 60 : 22;
            LA_row_title[i]->setGeometry(15, top, 70, 22);
            LA_row_value[i]->setGeometry(89, top, width - 89 - 15, h);
            top += h + 2;
        }
        LA_redirect->setVisible(redirect);
        if (redirect) {
            LA_redirect->setGeometry(15, top + 10, 270, 22);
            top += 10 + 22;
        }
        // PL_change_screen disables the answer button once the call is taken. It then disappears
        // here and the end button takes the full 270, which equals two buttons of 130 and the gap
        // of 10.
        BTN_answer->setVisible(answer_buttons && BTN_answer->isEnabled());
        BTN_end->setVisible(answer_buttons);
        if (answer_buttons) {
            const int h = fontMetrics().height() + 10;
            if (!BTN_answer->isHidden()) {
                const int w = width / 2 - 20;
                BTN_answer->setGeometry(15, top + 15, w, h);
                BTN_end->setGeometry(15 + w + 10, top + 15, w, h);
            } else {
                BTN_end->setGeometry(15, top + 15, 270, h);
            }
            top += 15 + h;
        }
        height = top + 12;
    } else {
        const bool kind0 = gubun == u"0";
        LA_picture->setVisible(!kind0);
        LA_name->setVisible(!kind0);
        LA_company->setVisible(gubun == u"1" && !LA_company->text().trimmed().isEmpty());
        // A colleague's number appears only for a transferred call; the other kinds on this card
        // show it each time.
        LA_number->setVisible(kind0 || gubun != u"1" || redirect);
        int top;
        if (kind0) {
            QFont f = LA_number->font();
            f.setBold(true);
            f.setPointSize(14);
            LA_number->setFont(f);
            LA_number->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
            LA_number->adjustSize();
            LA_number->move(12, 20);
            top = LA_number->geometry().bottom() + 1 + 20;
        } else {
            LA_picture->setGeometry(kPictureLeft, kPictureTop, 44, 44);
            const int left = kPictureLeft + 44 + 10;
            top = kPictureTop;
            // The visible labels are stacked without gaps for hidden ones. isHidden() is used
            // because isVisible() would be false for all of them until the popup itself is on
            // screen.
            for (QLabel* l : {LA_name, LA_company, LA_number}) {
                if (l->isHidden()) continue;
                l->setGeometry(left, top, width - left - 10, l->sizeHint().height());
                top = l->geometry().bottom() + 1 + 4;
            }
            // The card never ends above the lower edge of the picture, 12 + 44 = 56, even with a
            // single short label.
            top = std::max(top, kPictureTop + 44);
        }
        BTN_answer_call->setGeometry(width - 16 - 129, top + 16, 129, 34);
        BTN_clear_call->setGeometry(BTN_answer_call->x() - 10 - 129, top + 16, 129, 34);
        BTN_answer_call->setVisible(answer_buttons);
        BTN_clear_call->setVisible(answer_buttons);
        // With the texts no taller than the picture the card is 56 + 50 + 12 = 118 high with
        // buttons and 68 without.
        height = top + (answer_buttons ? 16 + 34 : 0) + 12;
        if (gubun == u"1")
            for (TOnBitBtn* b : {BTN_chat, BTN_msg, BTN_add_addr}) b->show();
    }
    card->setGeometry(0, 0, width, height);
    card->show();
    setFixedSize(width, kTitleHeight + height);
    PA_title->setGeometry(0, 0, width, kTitleHeight);
    CARD_client->setGeometry(0, kTitleHeight, width, height);
    // The title bar: close at the right, the add, message and chat buttons left of it.
    int right = width - 8;
    // Placed from right to left. At width 300 close covers 272 to 291 and the next visible button
    // ends 4 left of it. Hidden buttons get a geometry too but do not move the edge, so they leave
    // no gap.
    for (TOnBitBtn* b : {BTN_close, BTN_add_addr, BTN_msg, BTN_chat}) {
        const int w = b == BTN_close ? 20 : b->fontMetrics().horizontalAdvance(b->Caption()) + 12;
        b->setGeometry(right - w, (kTitleHeight - 20) / 2, w, 20);
        if (!b->isHidden() || b == BTN_close) right -= w + (b == BTN_close ? 4 : 8);
    }
    // The icon at the left (not on the profile card), the title 8 right of it.
    BTN_title->setVisible(card != CARD_profile);
    const QSize icon = BTN_title->pixmap().size();
    BTN_title->setGeometry(12, (kTitleHeight - icon.height()) / 2, icon.width(), icon.height());
    LA_title->setGeometry(BTN_title->isHidden() ? 12 : BTN_title->geometry().right() + 1 + 8, 0,
                          100, kTitleHeight);
}

// Switches the popup to the connected state; false does nothing. The button is disabled and
// call_state set before layout_card, which reads both to drop the answer button and choose the
// state caption.
void TFM_mcid::PL_change_screen(bool Agubun) {
    if (!Agubun) return;
    BTN_answer->setEnabled(false);
    call_state = QStringLiteral("CS_CONNECTED");
    layout_card();
    BTN_call_state->SetCaption(dictionary_text(10000184));
}

void TFM_mcid::showEvent(QShowEvent* event) {
    TNY_form::showEvent(event);
    // The picture once the popup is on screen; a popup closed meanwhile is left alone.
    QTimer::singleShot(0, this, [self = QPointer<TFM_mcid>(this)] {
        if (self) self->PL_get_picture();
    });
}

// Fetches the caller's picture and sets it in two sizes, one for the name card and one for the
// profile card. Kinds "4" and "0" do without one, and nothing is done while a chat or memo is
// being opened.
void TFM_mcid::PL_get_picture() {
    add_log(QStringLiteral("[PL_get_picture] ") + user_name_, 0);
    if (form_close || loading || gubun == u"4" || gubun == u"0") return;
    QString file;
    if (gubun != u"2" && !user_id_.isEmpty() && config()->Env_use_picture) {
        add_log(QStringLiteral("[PL_get_picture] request ") + user_id_, 0);
        const QPointer<TFM_mcid> self(this);
        file = mcid_calls().user_picture(user_id_, user_name_, picture_pos_);
        // The popup may be closed or deleted by the time user_picture returns. Members may be read
        // again only after this check.
        if (!self || form_close) return;
    }
    QPixmap picture(file);
    // No file, an unreadable file or kind "2" all end here with a plain grey picture of 60 by 70.
    if (picture.isNull()) {
        picture = QPixmap(60, 70);
        picture.fill(QColor(0xE9, 0xEC, 0xEF));
    }
    QPixmap small = picture.scaled(44, 44, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (gubun != u"2") {
        // The caller's presence over the picture's lower right corner.
        add_log(QStringLiteral("[TFM_person.PL_draw_state] user_state => ") +
                    QString::number(user_state_),
                0);
        const QString file = mcid_state_picture(user_state_);
        const QPixmap mark(skin_image(file));
        // Drawn on the small copy only, so the profile card's picture, scaled from the unmarked
        // original, carries no presence mark. A missing skin image leaves the picture bare.
        if (!mark.isNull()) {
            QPainter p(&small);
            p.drawPixmap(small.width() - mark.width(), small.height() - mark.height(), mark);
            LA_picture->setProperty("state_picture", file);
        }
    }
    LA_picture->setPixmap(small);
    LA_prof_picture->setPixmap(
        picture.scaled(60, 70, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Answers from the profile card and keeps the popup open in its connected layout, so the call can
// still be ended from it.
void TFM_mcid::BTN_answerClick() {
    mcid_calls().answer_call(own_user_id(), call_id);
    PL_change_screen(true);
}

// Answers from the name or row card. The popup closes here only when the profile card is switched
// off.
void TFM_mcid::BTN_answer_callClick() {
    mcid_calls().answer_call(own_user_id(), call_id);
    if (!use_profile) close();
}

void TFM_mcid::BTN_endClick() {
    mcid_calls().clear_call(own_user_id(), call_id);
    close();
}

// loading stays set while the chat is being opened, so a second click, a memo click or a picture
// fetch that arrives in the meantime returns at once.
void TFM_mcid::BTN_chatClick() {
    if (loading) return;
    loading = true;
    mcid_calls().open_chat(user_id_);
    loading = false;
}

void TFM_mcid::BTN_msgClick() {
    if (loading) return;
    loading = true;
    mcid_calls().open_memo(user_id_);
    loading = false;
}

void TFM_mcid::BTN_add_addrClick() {
    mcid_calls().add_to_buddies(user_id_);
}

void TFM_mcid::BTN_rec_chatClick() {
    mcid_calls().open_url(rec_url);
}

bool TFM_mcid::eventFilter(QObject* watched, QEvent* event) {
    // Without its own buttons the profile card answers by a click on it.
    if (watched == CARD_profile && event->type() == QEvent::MouseButtonRelease &&
        !config()->Env_use_mcid_profile_btn && BTN_answer->isEnabled()) {
        BTN_answerClick();
        return true;
    }
    return TNY_form::eventFilter(watched, event);
}

void TFM_mcid::keyPressEvent(QKeyEvent* event) {
    // A first F4 is taken here; dialog keys go nowhere.
    if (event->key() == Qt::Key_F4 && !event->isAutoRepeat()) return;
    TNY_form::keyPressEvent(event);
}

// Undoes what opening the popup set up. form_close goes first, so a picture fetch still under way
// stops when it returns. The call form passed on is still valid here, because the popup owns it
// until its own deletion.
void TFM_mcid::closeEvent(QCloseEvent* event) {
    form_close = true;
    if (gubun == u"4") mcid_calls().post_rec_closed();
    mcid_calls().popup_closed(call_form_.get());
    mcid_calls().popup_flags(false);
    mcid_picker_list().remove_picker(this);
    event->accept();
}

namespace {

// Creates, registers, places and shows a popup. The popup has no owner, so the returned pointer
// holds only until it is closed.
TFM_mcid* open_popup(QWidget* main_form, const TNY_contacts_item* user, const QString& url) {
    auto* popup = new TFM_mcid(nullptr);
    // Must come before the position is worked out: layout_card fixes the window size, and w and h
    // below depend on it.
    popup->PL_init(user, url);
    // The picker record: freed with its record when the popup closes.
    auto* picker = new QObject;
    picker->setObjectName(QStringLiteral("TNY_mcid_picker"));
    mcid_picker_list().add_picker(picker, own_user_id(), popup);
    // Without an owner control the popup takes the screen corner of the alert option (1
    // bottom left, 2 top right, 3 top left, else bottom right) of the taskbar's work area.
    (void)main_form;
    popup->popup_position = config()->Env_recv_alert_pos_window_opt;
    const TRect a = get_taskbar_work_area();
    const int w = popup->width(), h = popup->height();
    const int position = popup->popup_position;
    // For a 300 by 134 popup and a work area ending at 1920 and 1040, the default option gives x =
    // 1620 and y = 906.
    const int x = position == 1 || position == 3 ? a.Left : a.Right - w;
    const int y = position == 2 || position == 3 ? a.Top : a.Bottom - h;
    popup->pos_rect = TRect{x, y, x + 20, y + 20};
    popup->move(x, y);
    // Set around show() alone, so the popup appears without taking the focus from the window the
    // user is working in, and can be activated normally afterwards.
    popup->setAttribute(Qt::WA_ShowWithoutActivating, true);
    popup->show();
    popup->setAttribute(Qt::WA_ShowWithoutActivating, false);
    return popup;
}

}  // namespace

// Shows the popup for an incoming caller. Without a user, or before the own user id is known, it
// returns null and leaves the popup flags alone. On success it clears the caller's user_join_num,
// so the passed item is changed.
TFM_mcid* show_mcid_popup(QWidget* main_form, TNY_contacts_item* user) {
    if (!user || self_contacts_item().user_id.isEmpty()) return nullptr;
    mcid_calls().popup_flags(true);
    TFM_mcid* popup = open_popup(main_form, user, {});
    user->user_join_num.clear();
    return popup;
}

// Shows the popup with a link for BTN_rec_chat to open. user may be null here, which gives the
// recording card; a user with a kind of its own still gets the card of that kind.
TFM_mcid* show_mcid_popup_url(QWidget* main_form, const TNY_contacts_item* user,
                              const QString& rec_url) {
    return open_popup(main_form, user, rec_url);
}
