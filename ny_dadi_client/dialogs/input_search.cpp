// The input dialog's search cards: the date range of a history search (at most 90 days) and
// the detailed people search, which hands back the JSON request of the person search.
#include <QDate>
#include <QDateTime>
#include <QFrame>
#include <QStackedWidget>
#include <QTimeZone>
#include <nlohmann/json.hpp>

#include "config/dadi_config.h"
#include "config/names_search.h"
#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "dialogs/dialog_edit.h"
#include "dialogs/input_form.h"
#include "dialogs/input_form_parts.h"
#include "edits/on_combo_edit.h"
#include "forms/window_helpers.h"

namespace {

using ojson = nlohmann::ordered_json;

// The notice in BTN_search_okClick spells this number out as text, so the two have to change
// together.
constexpr int kMaxRangeDays = 90;

// The rows of the directory card in the order they are laid out.
constexpr const char* kSrhFields[] = {"name",       "name_only", "user_id", "comp_name",
                                      "department", "paycl",     "payra",   "class",
                                      "phone",      "workname",  "team"};
// The order of the emptiness and length checks, and the order the request lists the fields.
constexpr const char* kCheckOrder[] = {"department", "paycl",     "payra",    "class",
                                       "name",       "name_only", "phone",    "workname",
                                       "team",       "user_id",   "comp_name"};
// "team" is not in this list, so make_srh_box_request leaves it out. A field missing here is
// dropped without a message, so a new row needs its name here as well as in kSrhFields and
// kCheckOrder.
constexpr const char* kSendOrder[] = {"name",  "department", "paycl",     "payra",   "class",
                                      "phone", "workname",   "comp_name", "user_id", "name_only"};

// "name" and "name_only" share a caption because srh_row_shown lets just one of them appear. A
// field that matches no test gets the last text, the caption of "team", so a new field needs its
// own test before that line.
QString srh_label_text(const QString& field) {
    if (field == u"name" || field == u"name_only") return dictionary_text(8000393);
    if (field == u"user_id") return dictionary_text(10000187);
    if (field == u"comp_name") return dictionary_text(8000389);
    if (field == u"department") return dictionary_text(8000391);
    if (field == u"paycl") return dictionary_text(8000392);
    if (field == u"payra") return dictionary_text(8000342);
    if (field == u"class") return QStringLiteral("직급");
    if (field == u"phone") return dictionary_text(8000394);
    if (field == u"workname") return dictionary_text(8000395);
    return dictionary_text(8000396);
}

// "name" and "name_only" read the same flag in opposite senses, so exactly one of the two rows is
// laid out. A name not tested here stays hidden, as "team" does.
bool srh_row_shown(const TNY_dadi_config& c, const QString& field) {
    if (field == u"name") return !c.Env_use_srh_name_id;
    if (field == u"name_only") return c.Env_use_srh_name_id;
    if (field == u"user_id") return c.Env_visible_user_id;
    if (field == u"comp_name") return c.Env_visible_company;
    if (field == u"department") return c.Env_visible_group;
    if (field == u"paycl") return c.Env_visible_user_paycl;
    if (field == u"payra") return c.Env_visible_user_payra;
    if (field == u"class") return c.Env_visible_user_class;
    if (field == u"phone")
        return c.Env_visible_tel_mobile || c.Env_visible_tel_office || c.Env_visible_tel_company;
    if (field == u"workname") return c.Env_visible_workname;
    return false;  // team
}

// Takes midnight at the start of the day in the PC's time zone and writes it in UTC with
// milliseconds, 17 digits in all. At UTC+9, 5 March 2024 becomes 20240304150000000, which still
// falls on the day before.
QString stamp_of(const QDate& day) {
    return QDateTime(day, QTime(0, 0), Qt::LocalTime)
        .toUTC()
        .toString(QStringLiteral("yyyyMMddhhmmsszzz"));
}

}  // namespace

// Takes two yyyyMMdd days and returns two UTC stamps joined by a bar, or an empty string when
// either day does not parse. The second stamp is the midnight after to_day, so the last day is
// covered in full. At UTC+9, 20240305 to 20240306 gives 20240304150000000|20240306150000000.
QString server_search_range(const QString& from_day, const QString& to_day) {
    const QDate from = QDate::fromString(from_day, QStringLiteral("yyyyMMdd"));
    const QDate to = QDate::fromString(to_day, QStringLiteral("yyyyMMdd"));
    if (!from.isValid() || !to.isValid()) return {};
    // Local midnights in UTC: the search covers whole local days wherever the PC is.
    return stamp_of(from) + u'|' + stamp_of(to.addDays(1));
}

// Builds one of two request shapes, chosen by common. They differ in key names and also in value
// types: the row limit is the number 9999 in one and the string "9999" in the other. The ordered
// JSON type writes the keys in the order they are assigned here.
QString make_srh_box_request(const std::vector<std::pair<QString, QString>>& fields,
                             const QString& own_id, const QString& org_code, bool common) {
    // Starts as an array so that a request without words carries [] and not null.
    ojson list = ojson::array();
    // The outer loop runs over kSendOrder, so the list follows that order whatever the order of
    // fields. Given phone and then name, the request lists name first. Empty words are skipped.
    for (const char* name : kSendOrder)
        for (const auto& [field, word] : fields)
            if (field == QLatin1String(name) && !word.isEmpty())
                list.push_back({{"search_field", name}, {"search_word", word.toStdString()}});
    ojson j;
    j["user_id"] = own_id.toStdString();
    if (common) {
        // Without a group code this shape sends a JSON null, while the other one sends the text
        // "ALL".
        j["org_group_code"] = org_code.isEmpty() ? ojson(nullptr) : ojson(org_code.toStdString());
        j["match_type"] = "and";
        j["sort_by"] = "name";
        j["sort_order"] = "desc";
        j["equals"] = "LIKE";
        j["page"] = 1;
        j["view_size"] = 9999;
    } else {
        j["org_group_code"] = org_code.isEmpty() ? std::string("ALL") : org_code.toStdString();
        j["view_row"] = "9999";
        j["last_row"] = "0";
        j["search_type"] = "detail";
    }
    j["search_list"] = list;
    return QString::fromStdString(j.dump());
}

// Creates the widgets of both cards and wires their buttons; positions come later from
// layout_date_card and layout_srh_card. Both cards are built whichever kind of input is asked for,
// so the search handlers can rely on their controls.
void TFM_input::build_search_cards() {
    CARD_search = new QWidget(PA_main_card_panel);
    PA_main_card_panel->addWidget(CARD_search);
    LA_search_sdate = new TOnSectionLabel(CARD_search);
    LA_search_edate = new TOnSectionLabel(CARD_search);
    for (TOnSectionLabel* l : {LA_search_sdate, LA_search_edate}) l->SetLineDraw(false);
    LA_search_sdate->SetCaption(dictionary_text(700125));
    LA_search_edate->SetCaption(dictionary_text(700126));
    auto make_list = [this](const char* name) { return make_dialog_list(CARD_search, name); };
    ED_sdate_year = make_list("ED_sdate_year");
    ED_sdate_month = make_list("ED_sdate_month");
    ED_sdate_day = make_list("ED_sdate_day");
    ED_edate_year = make_list("ED_edate_year");
    ED_edate_month = make_list("ED_edate_month");
    ED_edate_day = make_list("ED_edate_day");
    BTN_search_ok = make_input_button(CARD_search, dictionary_text(10000), true);
    BTN_search_cancel = make_input_button(CARD_search, dictionary_text(10001), false);
    BTN_search_ok->OnClick = [this](TOnBitBtn*) { BTN_search_okClick(); };
    BTN_search_cancel->OnClick = [this](TOnBitBtn*) { DialogResult = umk_cancel; };
    // Has to come after the six lists are made, because it fills them and attaches their change
    // handlers.
    fill_date_lists();

    CARD_srh_box = new QWidget(PA_main_card_panel);
    PA_main_card_panel->addWidget(CARD_srh_box);
    // A row is made even for fields the settings hide, so srh_edit finds an edit for each name in
    // kSrhFields and layout_srh_card just switches visibility.
    for (const char* field : kSrhFields) {
        TSrhRow row{field};
        row.label = new TOnSectionLabel(CARD_srh_box);
        row.label->SetCaption(srh_label_text(QLatin1String(field)));
        row.label->SetLineDraw(false);
        row.shape = make_input_shape(CARD_srh_box, 0, 0, 100, 28);
        row.edit = make_input_edit(row.shape, 20);
        // The object name is the prefix plus the field name, for example ED_srh_phone.
        row.edit->setObjectName(QStringLiteral("ED_srh_") + QLatin1String(field));
        // Enter in a row does the same as the OK button. The key is set to 0 before the search is
        // run; other keys are left alone.
        row.edit->OnKeyDownHook = [this](int& key, Qt::KeyboardModifiers) {
            if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
            key = 0;
            BTN_srh_okClick();
        };
        srh_rows.push_back(row);
    }
    BTN_srh_ok = make_input_button(CARD_srh_box, dictionary_text(10000022), true);
    BTN_srh_cancel = make_input_button(CARD_srh_box, dictionary_text(10001), false);
    BTN_srh_ok->OnClick = [this](TOnBitBtn*) { BTN_srh_okClick(); };
    BTN_srh_cancel->OnClick = [this](TOnBitBtn*) { DialogResult = umk_cancel; };
}

// ---- date range ------------------------------------------------------------------------------

void TFM_input::fill_date_lists() {
    const QDate today = QDate::currentDate();
    QStringList years, year_keys, months, month_keys;
    // Last year and this year are offered, so the earliest day that can be picked is 1 January of
    // last year.
    for (int y : {today.year() - 1, today.year()}) {
        years << QString::number(y) + dictionary_text(52019);
        year_keys << QString::number(y);
    }
    for (int m = 1; m <= 12; ++m) {
        // Keys are padded to two digits, so March is "03". BTN_search_okClick joins the keys into
        // yyyyMMdd, and both its text comparison and its parsing need that fixed width.
        const QString two = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        months << two + dictionary_text(52020);
        month_keys << two;
    }
    // Index 1 is the current year, the second of the two items.
    for (TOnComboEdit* year : {ED_sdate_year, ED_edate_year})
        set_dialog_list(year, years, year_keys, 1);
    // The index counts from 0, so March, month 3, is item 2.
    for (TOnComboEdit* month : {ED_sdate_month, ED_edate_month})
        set_dialog_list(month, months, month_keys, today.month() - 1);
    fill_day_list(ED_sdate_year, ED_sdate_month, ED_sdate_day);
    fill_day_list(ED_edate_year, ED_edate_month, ED_edate_day);
    const std::tuple<TOnComboEdit*, TOnComboEdit*, TOnComboEdit*> rows[] = {
        {ED_sdate_year, ED_sdate_month, ED_sdate_day},
        {ED_edate_year, ED_edate_month, ED_edate_day}};
    for (const auto& [y, m, d] : rows) {
        // Copies: clang 14 cannot capture bindings.
        auto refill = [this, y = y, m = m, d = d] { fill_day_list(y, m, d); };
        // A new year also refills the days, since February may gain or lose the 29th.
        m->OnChange = refill;
        y->OnChange = refill;
    }
}

// Rebuilds the days for the chosen year and month and keeps the selected day where the month has
// it. An empty selection marks the first fill, which takes today's month and day instead.
void TFM_input::fill_day_list(TOnComboEdit* year, TOnComboEdit* month, TOnComboEdit* day) {
    const QDate today = QDate::currentDate();
    // Read before set_dialog_list replaces the items, as the old position is needed to choose the
    // new one.
    const int previous = day->ItemIndex();
    const bool first = previous < 0;
    const QDate chosen(dialog_list_key(year).toInt(), dialog_list_key(month).toInt(), 1);
    const int days = first ? today.daysInMonth() : chosen.daysInMonth();
    QStringList items, keys;
    for (int n = 1; n <= days; ++n) {
        items << QString::number(n) + dictionary_text(52021);
        keys << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    }
    // The old index is cut to the last day of the new month. With the 31st chosen (index 30), a
    // change to a 28-day February gives min(30, 27) = 27, the 28th. Going back to a longer month
    // then stays on the 28th.
    set_dialog_list(day, items, keys, first ? today.day() - 1 : std::min(previous, days - 1));
}

// Stacks the start label, start lists, end label and end lists from the top down, with top
// carrying the running position, then hangs the buttons under the last list.
void TFM_input::layout_date_card() {
    PA_main_card_panel->setCurrentWidget(CARD_search);
    const auto c = config();
    const int label_h = c->get_font_height(0), list_h = c->get_edit_height(0) + 6;
    // The labels get their height first, because the stacking below works from the controls'
    // sizes.
    for (TOnSectionLabel* l : {LA_search_sdate, LA_search_edate})
        l->setGeometry(15, 0, 380, label_h);
    int top = 10;
    LA_search_sdate->move(15, top);
    TOnComboEdit* from[] = {ED_sdate_year, ED_sdate_month, ED_sdate_day};
    TOnComboEdit* to[] = {ED_edate_year, ED_edate_month, ED_edate_day};
    stack_control_below(LA_search_sdate, ED_sdate_year, top, 0);
    // Lists are 100 wide in steps of 110, so they start at 19, 129 and 239 and end at 339.
    for (int i = 0; i < 3; ++i) from[i]->setGeometry(19 + i * 110, top, 100, list_h);
    stack_control_below(ED_sdate_year, LA_search_edate, top, 10);
    LA_search_edate->move(15, top);
    stack_control_below(LA_search_edate, ED_edate_year, top, 0);
    for (int i = 0; i < 3; ++i) to[i]->setGeometry(19 + i * 110, top, 100, list_h);
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. OK ends flush with
    // the day list, and Cancel is placed to its left from OK's final position.
    BTN_search_ok->move(ED_edate_day->geometry().right() + 1 - BTN_search_ok->width(),
                        ED_edate_day->geometry().bottom() + 1 + 20);
    BTN_search_cancel->move(BTN_search_ok->x() - 6 - BTN_search_cancel->width(),
                            BTN_search_ok->y());
    paint_dialog_button(BTN_search_ok, true);
    fit_form(input_kind_width(Finput_kind), BTN_search_ok);
}

// Checks the order and the length of the range before giving a result. A failed check shows a
// notice and returns without touching result_input or DialogResult, so the user can correct the
// dates.
void TFM_input::BTN_search_okClick() {
    const QString from = dialog_list_key(ED_sdate_year) + dialog_list_key(ED_sdate_month) +
                         dialog_list_key(ED_sdate_day);
    const QString to = dialog_list_key(ED_edate_year) + dialog_list_key(ED_edate_month) +
                       dialog_list_key(ED_edate_day);
    // Comparing as text works because both sides are eight digits with the year first. The same
    // day on both sides passes.
    if (to < from) {
        dialog_notice(this, dictionary_text(8000694), 5000, uni_error);
        return;
    }
    const QDate f = QDate::fromString(from, QStringLiteral("yyyyMMdd"));
    const QDate t = QDate::fromString(to, QStringLiteral("yyyyMMdd"));
    // Counts the days between the two dates, not the days covered. 1 January to 1 April in a
    // common year is 90 and passes; 2 April makes 91 and is refused.
    if (f.daysTo(t) > kMaxRangeDays) {
        dialog_notice(this,
                      dictionary_text(8000695).replace(QLatin1String("%s"), QStringLiteral("90")),
                      5000, uni_error);
        return;
    }
    // A local search gets the plain days, such as 20240305|20240306, while other kinds get the UTC
    // stamps of server_search_range.
    result_input =
        Finput_kind == uik_search_local ? from + u'|' + to : server_search_range(from, to);
    DialogResult = umk_ok;
}

// ---- directory search ------------------------------------------------------------------------

TNY_dialog_edit* TFM_input::srh_edit(const QString& field) const {
    for (const TSrhRow& r : srh_rows)
        if (field == QLatin1String(r.field)) return r.edit;
    return nullptr;
}

// Puts the words of an earlier request back into the rows. Malformed entries and unknown fields
// are skipped, rows not mentioned keep their text, and when a field occurs twice the later word
// wins.
void TFM_input::fill_srh_fields() {
    // With exceptions switched off, text that does not parse, including an empty one, gives a
    // discarded value. That is not an object, so the next test ends the method.
    const ojson j = ojson::parse(input_srh_data.toStdString(), nullptr, false);
    if (!j.is_object() || !j.contains("search_list") || !j["search_list"].is_array()) return;
    for (const ojson& e : j["search_list"]) {
        if (!e.is_object() || !e.contains("search_field") || !e.contains("search_word")) continue;
        if (!e["search_field"].is_string() || !e["search_word"].is_string()) continue;
        // Lower-cased to match the row names, so "NAME" fills the row "name".
        const QString field =
            QString::fromStdString(e["search_field"].get<std::string>()).toLower();
        if (TNY_dialog_edit* edit = srh_edit(field))
            edit->SetText(QString::fromStdString(e["search_word"].get<std::string>()));
    }
}

// Stacks the rows that the settings show, without gaps for hidden ones, then stretches the edits
// to the form width and sets the buttons and the tab order.
void TFM_input::layout_srh_card() {
    PA_main_card_panel->setCurrentWidget(CARD_srh_box);
    const auto c = config();
    const int w = input_kind_width(uik_srh_box);
    int top = 10;
    const TOnSectionLabel* last = nullptr;
    for (TSrhRow& r : srh_rows) {
        const bool shown = srh_row_shown(*c, QLatin1String(r.field));
        for (QWidget* part : {static_cast<QWidget*>(r.label), static_cast<QWidget*>(r.shape),
                              static_cast<QWidget*>(r.edit)})
            part->setVisible(shown);
        if (!shown) continue;
        // Stacks below the last shown row, so a hidden row takes no space. The first shown row
        // keeps the starting top of 10.
        if (last) stack_control_below(last, r.label, top, 12);
        r.label->setGeometry(30, top, 80, 20);
        r.shape->setGeometry(r.label->geometry().right() + 1 + 4, top - 6, 100, 28);
        r.edit->setGeometry(r.shape->x() + 4, r.shape->y() + 4, 100, 20);
        last = r.label;
    }
    for (TSrhRow& r : srh_rows) {
        // For a laid-out row the shape starts at 114 and the edit at 118. The edit then ends at w
        // - 58 and the shape at w - 54, four pixels beyond it and level with the right edge of
        // Cancel.
        r.edit->resize(w - r.edit->x() - 58, 20);
        r.shape->resize(w - r.edit->x() - 50, 28);
    }
    if (last) stack_control_below(last, BTN_srh_ok, top, 22);
    BTN_srh_cancel->move(w - 54 - BTN_srh_cancel->width(), top);
    BTN_srh_ok->move(BTN_srh_cancel->x() - 10 - BTN_srh_ok->width(), top);
    // Tab order follows the rows, then OK and Cancel.
    QWidget* previous = nullptr;
    for (TSrhRow& r : srh_rows) {
        // isHidden reads the widget's own hide flag, so it gives the right answer even while the
        // dialog is not on screen yet.
        if (r.edit->isHidden()) continue;
        if (previous) setTabOrder(previous, r.edit);
        previous = r.edit;
    }
    if (previous) setTabOrder(previous, BTN_srh_ok);
    setTabOrder(BTN_srh_ok, BTN_srh_cancel);
    fit_form(w, BTN_srh_ok);
}

// Collects the trimmed words, refuses an empty form or a word that is too short, and otherwise
// leaves the JSON request in result_input. The words of hidden rows are read too.
void TFM_input::BTN_srh_okClick() {
    std::vector<std::pair<QString, QString>> texts;
    bool any = false;
    for (const TSrhRow& r : srh_rows) {
        texts.emplace_back(QLatin1String(r.field), r.edit->Text().trimmed());
        any = any || !texts.back().second.isEmpty();
    }
    if (!any) {
        dialog_notice(this, dictionary_text(8000432), 3000, uni_error);
        return;
    }
    // Used as a lower limit, whatever its name suggests: with a setting of 2, "a" is refused and
    // "ab" passes. Empty rows are not measured.
    const int min_len = config()->Env_max_search_length;
    // The first short word in this order gets the focus and the notice. srh_edit is used without a
    // null test, so each name in kCheckOrder must also be in kSrhFields.
    for (const char* field : kCheckOrder) {
        const QString text = srh_edit(QLatin1String(field))->Text().trimmed();
        if (text.isEmpty() || text.size() >= min_len) continue;
        srh_edit(QLatin1String(field))->setFocus();
        dialog_notice(this, dictionary_text(8000433), 3000, uni_error);
        return;
    }
    texts.erase(std::remove_if(texts.begin(), texts.end(),
                               [](const auto& t) { return t.first == u"team"; }),
                texts.end());
    const auto c = config();
    // The common shape needs its own flag on and the dual flag off; any other combination sends
    // the detail shape.
    const bool common = c->Env_use_search_common && !c->Env_use_search_all_dual;
    // An empty code stands for no limit to the user's own group, and make_srh_box_request turns it
    // into null or "ALL".
    const QString org = c->Env_user_srh_myorg ? own_group_code() : QString();
    result_input = make_srh_box_request(texts, own_user_id(), org, common);
    DialogResult = umk_ok;
}
