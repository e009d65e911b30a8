// The search window's people card: the unified box or the field form, the person-server
// search under the command the settings choose, the answer paged on the client, and the
// commands on the found people (profile, chat, memo, call, buddy group).
#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_list_view.h"
#include "controls/on_section_label.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "dialogs/input_form.h"
#include "dialogs/msgbox.h"
#include "forms/plain_label.h"
#include "model/contacts_item.h"
#include "model/ps_records.h"
#include "model/search_rows.h"
#include "net/ps_client.h"
#include "search/search_form.h"
#include "trees/person_search.h"

namespace {

// The result list as the shared row filler sees it.
class TSrhResultRows : public TNY_search_list_view {
public:
    // The list is borrowed and must outlive this adapter. PL_show_result_page makes one on its
    // stack for each page it fills.
    explicit TSrhResultRows(TOnListview* list) : list_(list) {}
    // Captions go out in column order, an empty one for the picture column included, so a position
    // here is also a column number of the list.
    [[nodiscard]] QStringList column_captions() const override {
        QStringList out;
        for (int i = 0; i < list_->ColumnCount(); ++i) out << list_->Column(i).Caption;
        return out;
    }
    int add_row(TNY_contacts_item* person, int state) override {
        // With a person given, the picture comes from the person and the state argument is
        // ignored; it counts only for a row without a person.
        TOnListViewItem* item = list_->AddItem({}, {}, person ? state_picture(*person) : state);
        // The row keeps a bare pointer and does not own the person. result_ids and selected_people
        // cast it back, so nothing but a TNY_contacts_item or null may be stored here.
        item->Data = person;
        // The new row is taken to be the last one; add_sub_item finds it again by this number.
        return list_->ItemCount() - 1;
    }
    void add_sub_item(int row, const QString& text, int image) override {
        if (TOnListViewItem* item = list_->Item(row)) item->sub_items.push_back({text, image});
    }

private:
    // The presence picture's number: 15 is shown as 13; a person connected from mobile
    // clients only by the mobile pictures (14 off, 15 on in the foreground).
    static int state_picture(const TNY_contacts_item& p) {
        // The mobile test comes first, so the 15 it yields is a picture and not the user state 15
        // of the next line. With the setting on, state 2 gives 15 and state 3 gives 14; with it
        // off, both give 14.
        if (p.online_user() && p.connect_type_only_mobile())
            return config()->Env_use_mobile_back_fore_state && p.user_state == 2 ? 15 : 14;
        return p.user_state == 15 ? 13 : p.user_state;
    }

    TOnListview* list_;
};

QLabel* label(QWidget* parent, const char* name) {
    auto* l = plain_label(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit* edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setFixedSize(120, 20);
    return e;
}

TOnGraphicButton* button(QWidget* parent, const char* name, int text) {
    auto* b = new TOnGraphicButton(parent);
    b->setObjectName(QLatin1String(name));
    b->SetCaption(dictionary_text(text));
    b->setFixedHeight(30);
    // The caption must be set before this line, as its width is measured here. A caption 30 wide
    // asks for 54 and gets the minimum of 60; one 50 wide gets 74.
    b->setMinimumWidth(std::max(60, b->fontMetrics().horizontalAdvance(b->Caption()) + 24));
    b->BoxStyle = obs_roundrect;
    return b;
}

// A setting of zero or less falls back to 30. Without that a page would hold no rows and the page
// buttons would move by nothing.
int page_size(const TNY_dadi_config& c) {
    return c.Env_listview_max_count > 0 ? c.Env_listview_max_count : 30;
}

// The state and the colours change together, because the button's look is set by hand: white on
// the buttons' colour when enabled, black on white when not.
void paint_page_button(TOnGraphicButton* b, bool enabled, TColor btns) {
    b->setEnabled(enabled);
    b->StartColor = b->EndColor = enabled ? btns : clWhite;
    b->Font.Color = enabled ? clWhite : clBlack;
    b->update();
}

}  // namespace

// Builds three bands from top to bottom: the search inputs, the result list, which takes the spare
// height, and the bar with the buddy groups and page buttons. The handlers are connected at the
// end, once the widgets they use exist. The combo boxes and the list's columns stay empty here;
// PL_fill_company_list, PL_fill_contacts_list and PL_build_result_columns fill them.
void TFM_srh_user::build_user_card() {
    auto* card = new QVBoxLayout(CARD_user);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);
    PA_top = new QWidget(CARD_user);
    PA_top->setObjectName(QStringLiteral("PA_top"));
    auto* top = new QVBoxLayout(PA_top);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);

    PA_top_check = new QWidget(PA_top);
    PA_top_check->setObjectName(QStringLiteral("PA_top_check"));
    PA_top_check->setFixedHeight(40);
    auto* check = new QHBoxLayout(PA_top_check);
    check->setContentsMargins(14, 4, 12, 4);
    check->setSpacing(10);
    LA_all = label(PA_top_check, "LA_all");
    LA_all->setText(dictionary_text(10000021));
    check->addWidget(LA_all);
    PA_all = new QWidget(PA_top_check);
    PA_all->setObjectName(QStringLiteral("PA_all"));
    PA_all->setFixedSize(470, 28);
    auto* all = new QHBoxLayout(PA_all);
    all->setContentsMargins(2, 2, 2, 2);
    ED_all = new QLineEdit(PA_all);
    ED_all->setObjectName(QStringLiteral("ED_all"));
    ED_all->setPlaceholderText(dictionary_text(8000520));
    all->addWidget(ED_all);
    LA_detail = new TOnSectionLabel(PA_all);
    LA_detail->setObjectName(QStringLiteral("LA_detail"));
    LA_detail->SetTransparent(true);
    LA_detail->SetAutoSize(true);
    LA_detail->Setcaption_center(true);
    LA_detail->setFixedWidth(70);
    LA_detail->setCursor(Qt::PointingHandCursor);
    // Events of this link, and of the result list further down, pass through the form's
    // eventFilter before the widget sees them.
    LA_detail->installEventFilter(this);
    // The caption's markup paints from the top: the link takes its own height, centred in the
    // frame beside the box's text.
    all->addWidget(LA_detail, 0, Qt::AlignVCenter);
    check->addWidget(PA_all);
    BTN_reset = button(PA_top_check, "BTN_reset", 10080);
    // A fixed width sets both limits, so it replaces the minimum of 60 or more that button() gave.
    BTN_reset->setFixedWidth(50);
    check->addWidget(BTN_reset);
    LA_result_cnt = label(PA_top_check, "LA_result_cnt");
    LA_result_cnt->setFixedWidth(100);
    check->addWidget(LA_result_cnt);
    check->addStretch(1);
    BTN_search = button(PA_top_check, "BTN_search", 8000401);
    check->addWidget(BTN_search);
    top->addWidget(PA_top_check);

    PA_top_client = new QWidget(PA_top);
    PA_top_client->setObjectName(QStringLiteral("PA_top_client"));
    auto* fields = new QHBoxLayout(PA_top_client);
    fields->setContentsMargins(14, 10, 14, 10);
    fields->setSpacing(4);
    LA_company = label(PA_top_client, "LA_company");
    CB_company = new QComboBox(PA_top_client);
    CB_company->setObjectName(QStringLiteral("CB_company"));
    LA_name = label(PA_top_client, "LA_name");
    ED_name = edit(PA_top_client, "ED_name");
    LA_dept_tel = label(PA_top_client, "LA_dept_tel");
    ED_dept_tel = edit(PA_top_client, "ED_dept_tel");
    LA_tel = label(PA_top_client, "LA_tel");
    ED_tel = edit(PA_top_client, "ED_tel");
    LA_company->setText(dictionary_text(8000389));
    LA_name->setText(dictionary_text(8000393));
    LA_dept_tel->setText(dictionary_text(8000391));
    LA_tel->setText(dictionary_text(8000394));
    // The order of this list is the order on the row. The extra gap follows an input, never a
    // label, so each label stays close to its own field.
    for (QWidget* w : std::initializer_list<QWidget*>{LA_company, CB_company, LA_name, ED_name,
                                                      LA_dept_tel, ED_dept_tel, LA_tel, ED_tel}) {
        fields->addWidget(w);
        if (qobject_cast<QLineEdit*>(w) || w == CB_company) fields->addSpacing(12);
    }
    fields->addStretch(1);
    top->addWidget(PA_top_client);

    PA_srh_detail = new QWidget(PA_top);
    PA_srh_detail->setObjectName(QStringLiteral("PA_srh_detail"));
    auto* detail = new QHBoxLayout(PA_srh_detail);
    LA_srh_detail = label(PA_srh_detail, "LA_srh_detail");
    detail->addWidget(LA_srh_detail, 0, Qt::AlignCenter);
    top->addWidget(PA_srh_detail);
    card->addWidget(PA_top);

    LV_result = new TOnListview(CARD_user);
    LV_result->setObjectName(QStringLiteral("LV_result"));
    auto* result = new QHBoxLayout;
    result->setContentsMargins(13, 1, 13, 1);
    result->addWidget(LV_result);
    card->addLayout(result, 1);

    PA_bottom = new QWidget(CARD_user);
    PA_bottom->setObjectName(QStringLiteral("PA_bottom"));
    PA_bottom->setFixedHeight(50);
    auto* bottom = new QHBoxLayout(PA_bottom);
    bottom->setContentsMargins(10, 8, 12, 8);
    bottom->setSpacing(8);
    CB_contacts = new QComboBox(PA_bottom);
    CB_contacts->setObjectName(QStringLiteral("CB_contacts"));
    CB_contacts->setMinimumWidth(160);
    bottom->addWidget(CB_contacts);
    BTN_contacts = button(PA_bottom, "BTN_contacts", 8000402);
    bottom->addWidget(BTN_contacts);
    bottom->addStretch(1);
    BTN_prev = button(PA_bottom, "BTN_prev", 8000434);
    BTN_next = button(PA_bottom, "BTN_next", 8000435);
    bottom->addWidget(BTN_prev);
    bottom->addWidget(BTN_next);
    card->addWidget(PA_bottom);

    PM_right_popup = new QMenu(this);
    PM_right_popup->setObjectName(QStringLiteral("PM_right_popup"));
    PM_chat = PM_right_popup->addAction(dictionary_text(8000404));
    PM_msg = PM_right_popup->addAction(dictionary_text(8000403));
    PM_profile = PM_right_popup->addAction(dictionary_text(8000421));
    PM_tel_menu = PM_right_popup->addMenu(dictionary_text(8000450));
    // The submenu's own action is kept so that the whole phone entry can be hidden at once when
    // there is no number to call.
    PM_tel = PM_tel_menu->menuAction();
    PM_tel_company = PM_tel_menu->addAction(dictionary_text(8000360));
    PM_tel_office = PM_tel_menu->addAction(dictionary_text(8000361));
    PM_tel_mobile = PM_tel_menu->addAction(dictionary_text(8000362));
    connect(PM_chat, &QAction::triggered, this, [this] { PM_chatClick(); });
    connect(PM_msg, &QAction::triggered, this, [this] { PM_msgClick(); });
    connect(PM_profile, &QAction::triggered, this, [this] { PM_profileClick(); });
    connect(PM_tel_company, &QAction::triggered, this, &TFM_srh_user::PM_tel_companyClick);
    connect(PM_tel_office, &QAction::triggered, this, &TFM_srh_user::PM_tel_officeClick);
    connect(PM_tel_mobile, &QAction::triggered, this, &TFM_srh_user::PM_tel_mobileClick);

    // Enter in the box or a field runs the search; the key is not passed on.
    connect(ED_all, &QLineEdit::returnPressed, this, &TFM_srh_user::ED_allKeyUp);
    for (QLineEdit* e : {ED_name, ED_dept_tel, ED_tel})
        connect(e, &QLineEdit::returnPressed, this, &TFM_srh_user::ED_nameKeyUp);
    BTN_search->OnClick = [this](QObject*) { PL_search({}, {}); };
    BTN_reset->OnClick = [this](QObject*) { BTN_resetClick(); };
    BTN_next->OnClick = [this](QObject*) { BTN_nextClick(); };
    BTN_prev->OnClick = [this](QObject*) { BTN_prevClick(); };
    BTN_contacts->OnClick = [this](QObject*) { BTN_contactsClick(); };
    QAbstractItemView* view = LV_result->View();
    // Several rows can be chosen with Ctrl or Shift. Chat, memo and the buddy group take them all,
    // the phone entries need exactly one, and the profile opens for the first.
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(view, &QAbstractItemView::doubleClicked, this, &TFM_srh_user::LV_resultDblClick);
    // The view then sends a signal in place of a menu of its own, and the handler decides whether
    // a menu opens.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, &TFM_srh_user::LV_resultMouseDown);
    LV_result->installEventFilter(this);
    LV_result->OnSelectItem = [this](TOnListview*) { LV_resultSelectItem(); };
}

// The text passed as the request is not what is sent: for the kind ALL, PL_search reads the box
// again, trims it and builds the request itself. The fields are emptied afterwards, so that old
// field values do not stay beside a search made from the box. This happens for any text in the
// box, even one refused as too short.
void TFM_srh_user::ED_allKeyUp() {
    PL_search(ED_all->text(), QStringLiteral("ALL"));
    if (!ED_all->text().isEmpty()) {
        FC_detail = false;
        PL_set_empty();
    }
}

void TFM_srh_user::ED_nameKeyUp() {
    // An empty request with an empty kind selects the field form: PL_search gathers the fields
    // itself and uses command 6051.
    PL_search({}, {});
}

// Only the three text fields are emptied; the company box keeps its choice.
void TFM_srh_user::PL_set_empty() {
    for (QLineEdit* e : {ED_name, ED_dept_tel, ED_tel}) e->clear();
}

// Only the look of the button follows the selection. It stays enabled, so BTN_contactsClick tests
// the selection again itself.
void TFM_srh_user::LV_resultSelectItem() {
    const bool any = !selected_people().empty();
    BTN_contacts->StartColor = BTN_contacts->EndColor = any ? config()->Env_btns_color : clWhite;
    BTN_contacts->Font.Color = any ? clWhite : clBlack;
    BTN_contacts->update();
}

void TFM_srh_user::LV_resultMouseDown() {
    // A right click with no person selected opens nothing.
    if (!selected_people().empty()) PM_right_popupPopup();
}

void TFM_srh_user::LV_resultDblClick() {
    PM_profileClick();
}

// The shown text and the value sent to the server are two dictionary texts with the same offset:
// entry 19 shows text 3000019 and keeps text 4000019 as its data, which PL_search puts in the
// request as the company.
void TFM_srh_user::PL_fill_company_list() {
    CB_company->clear();
    const auto add = [this](int n) {
        CB_company->addItem(dictionary_text(3000000 + n), dictionary_text(4000000 + n));
    };
    // The entries are added in the order 19, 0 to 16, 20, 17, which makes 20 in all, and 19 comes
    // first so that index 0 selects it. The position in the box is therefore not the number n;
    // read the item's data instead.
    add(19);
    for (int n = 0; n <= 16; ++n) add(n);
    add(20);
    add(17);
    CB_company->setCurrentIndex(0);
}

// Reads one group from each line, as caption, bar, key, with a carriage return between lines.
// "Friends|12\rTeam|15" gives two entries with the keys 12 and 15. Without the callback the text
// is empty and so is the box, which BTN_contactsClick answers with a notice.
void TFM_srh_user::PL_fill_contacts_list() {
    CB_contacts->clear();
    const QString text =
        srh_user_calls().buddy_groups ? srh_user_calls().buddy_groups() : QString();
    for (const QString& line : text.split(u'\r')) {
        // Trimming also removes a line feed left over from a CR LF pair. Parts after a second bar
        // are ignored.
        const QString caption = line.section(u'|', 0, 0).trimmed();
        const QString key = line.section(u'|', 1, 1).trimmed();
        // A line without a caption or without a key is dropped, so each entry in the box has a key
        // to hand on.
        if (!caption.isEmpty() && !key.isEmpty()) CB_contacts->addItem(caption, key);
    }
    if (CB_contacts->count() > 0) CB_contacts->setCurrentIndex(0);
}

void TFM_srh_user::PL_build_result_columns() {
    // Column captions name the row filler's texts; the widths are percents of the list.
    struct Column {
        int text, percent;
        bool shown;
    };
    // The order here is the order on screen. The first column has no caption and holds the
    // presence picture; it and the name are shown whatever the settings say.
    const Column columns[] = {{0, 3, true},
                              {8000405, 8, true},
                              {10000187, 8, Env_visible_user_id},
                              {8000412, 6, Env_visible_user_paycl},
                              {4008, 6, Env_visible_user_payra},
                              {8000342, 6, Env_visible_user_class},
                              {8000409, 12, Env_visible_company},
                              {8000411, 12, Env_visible_group},
                              {8000406, 8, Env_visible_tel_company},
                              {8000407, 8, Env_visible_tel_office},
                              {8000375, 8, Env_visible_tel_mobile},
                              {4015, 15, Env_visible_email},
                              {8000413, 37, Env_visible_workname}};
    // The window's display values never change, so the columns are made once.
    if (LV_result->ColumnCount() > 0) return;
    // This list runs parallel to the list's columns: entry i is the share of column i. Hidden
    // columns enter neither, and PL_resize_result_columns relies on that.
    FC_percent_short.clear();
    for (const Column& col : columns)
        if (col.shown) {
            // The 50 is only a starting width; PL_resize_result_columns sets the real one from the
            // share.
            LV_result->AddColumn(col.text ? dictionary_text(col.text) : QString(), 50);
            FC_percent_short.push_back(col.percent);
        }
}

// Call it after PL_build_result_columns, and again when the list's width changes. Without columns
// it does nothing.
void TFM_srh_user::PL_resize_result_columns() {
    const int width = LV_result->width() - 4;
    // The shares are the full set's: the few columns shown (picture, name, id, company and
    // group take 43 of the 100) share out what the others leave, as they share the list
    // between them, so that names are not cut beside an empty half of the list.
    double shown = 0;
    for (const double percent : FC_percent_short) shown += percent;
    // With shares of 43 in a list 604 wide, the stretch is 100 / 43, about 2.33, and the name's 8
    // becomes 111 of the 600 usable pixels. A sum of 100 or more is left unstretched, and the test
    // against 0 keeps the division from failing when no column is shown.
    const double stretch = shown > 0 && shown < 100 ? 100 / shown : 1;
    // Both counts bound the loop, so a list and shares of different length cannot be read past the
    // end.
    for (int i = 0; i < LV_result->ColumnCount() && i < int(FC_percent_short.size()); ++i)
        LV_result->SetColumnWidth(i, int(FC_percent_short[size_t(i)] * stretch * width / 100));
}

// Returns an empty string when the input may be searched, SHORT when a text has too few characters
// and NULL when the whole field form is empty. A short input gets the focus here; the notice to
// the user is left to PL_search.
QString TFM_srh_user::PL_check_search_input(const QString& kind) {
    const int min = config()->Env_max_search_length;
    // The setting serves as the lower limit. With 2, one character is short and two pass. An empty
    // text passes too, because a field may be left out.
    const auto long_enough = [min](const QString& t) { return t.isEmpty() || t.size() >= min; };
    // The unified box never gives NULL: when it is empty the check passes and the search goes
    // ahead.
    if (kind == u"ALL") {
        const QString text = ED_all->text().trimmed();
        if (!long_enough(text)) {
            ED_all->setFocus();
            return QStringLiteral("SHORT");
        }
        return {};
    }
    // The order decides where the focus goes when more than one field is short: department, then
    // name, then phone.
    const QList<QLineEdit*> edits{ED_dept_tel, ED_name, ED_tel};
    bool all_empty = true;
    for (QLineEdit* e : edits) all_empty = all_empty && e->text().trimmed().isEmpty();
    // This has to be tested by itself, since the length test accepts empty fields and would let a
    // blank form through. The company choice does not count as input.
    if (all_empty) return QStringLiteral("NULL");
    for (QLineEdit* e : edits)
        if (!long_enough(e->text().trimmed())) {
            e->setFocus();
            return QStringLiteral("SHORT");
        }
    return {};
}

namespace {

// The classic field form's request: every field, the hidden ones empty.
QString PL_make_search_field_json(const QString& own_id, const QString& company,
                                  const QString& dept, const QString& name, const QString& phone) {
    // The position is an object with keys of its own, nested in the field object among plain
    // strings.
    QJsonObject position{{"all", "N"}, {"sales", "N"}, {"head_office", "N"}, {"overseas", ""}};
    QJsonObject field{{"company", company},   {"community", ""}, {"department", dept},
                      {"paycl", ""},          {"class", ""},     {"name", name},
                      {"phone", phone},       {"workname", ""},  {"team", ""},
                      {"position", position}, {"payra", ""}};
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"user_id", own_id}, {"search_field", field}})
            .toJson(QJsonDocument::Compact));
}

}  // namespace

// Runs one search from start to finish. It checks the input and builds the request, picks the
// command, clears the old rows and reply, makes the call, then reads the reply and shows the first
// page. The kind ALL takes its text from the unified box, an empty request takes the field form,
// and any other request, such as the detail dialog's, is sent as it came.
void TFM_srh_user::PL_search(const QString& request, const QString& kind) {
    const auto c = config();
    QString json = request;
    if (kind == u"ALL") {
        const QString check = PL_check_search_input(kind);
        // A refused input leaves before the wait notice and before the list is cleared, so the
        // earlier result stays on screen.
        if (check == u"SHORT") return hint(dictionary_text(8000433), 3000, true);
        json = text_search_json(*c, ED_all->text().trimmed(), kind,
                                c->Env_use_search_all_dual || c->Env_use_search_common
                                    ? QStringLiteral("ALL")
                                    : QString());
    } else if (request.isEmpty()) {
        const QString check = PL_check_search_input({});
        if (check == u"NULL") return hint(dictionary_text(8000432), 3000, true);
        if (check == u"SHORT") return hint(dictionary_text(8000433), 3000, true);
        json = PL_make_search_field_json(own_user_id(), CB_company->currentData().toString(),
                                         ED_dept_tel->text().trimmed(), ED_name->text().trimmed(),
                                         ED_tel->text().trimmed());
    }
    // For DETAIL the dual setting wins: 6056 when it is on, 6060 when only the common one is on,
    // and 6056 again when neither is. A search from the field form uses 6051 whatever the settings
    // are.
    const int command = kind == u"ALL"      ? text_search_command(*c, kind)
                        : kind == u"DETAIL" ? (c->Env_use_search_all_dual ? 6056
                                               : c->Env_use_search_common ? 6060
                                                                          : 6056)
                                            : 6051;
    if (srh_user_calls().display_wait)
        srh_user_calls().display_wait(this, dictionary_text(10000190));
    LV_result->ClearItems();
    // The old reply is emptied before the call. If the call leaves no new one,
    // PL_read_search_result finds an empty text and returns false, and the last answer is not
    // taken for this one.
    set_ps_last_search_json({});
    ps_search_count = 0;
    // The callback hears only DETAIL or ALL, so a field search goes out as ALL. The reader below
    // still gets the original kind, because the field form's answer has a format of its own.
    const QString passed = kind == u"DETAIL" ? kind : QStringLiteral("ALL");
    working = true;
    // The reply is expected by the time this returns, as it is read just below. The flag is true
    // only while the call runs.
    if (srh_user_calls().search_user) (void)srh_user_calls().search_user(command, json, passed);
    working = false;
    if (srh_user_calls().hide_hint) srh_user_calls().hide_hint();
    const bool parsed = PL_read_search_result(kind);
    // PL_read_search_result has just set FC_page to 0, so this is the first page.
    if (parsed) PL_show_result_page(FC_page, page_size(*c));
    const int count = FC_ps_items ? FC_ps_items->Count() : 0;
    // Both tests are needed: after a failed read the records of the previous answer are still
    // held, and their count would pass for a new result.
    if (parsed && count > 0) {
        BTN_reset->show();
        LA_result_cnt->show();
        LA_result_cnt->setText(
            dictionary_text(10000189).replace(QLatin1String("%s"), QString::number(count)));
        // Ten people or fewer bring no count notice, and the setting turns it off altogether. The
        // label above shows the number in either case.
        if (count > 10 && !c->Env_no_find_user_result_hint)
            hint(dictionary_text(2471).replace(QLatin1String("%s"), QString::number(count)), 3000,
                 false);
        else if (srh_user_calls().hide_hint)
            srh_user_calls().hide_hint();
    } else {
        LA_result_cnt->hide();
        // After a detail search the reset button stays even with nobody found, so that the stored
        // request can still be dropped.
        BTN_reset->setVisible(!FC_srh_data.isEmpty());
        hint(dictionary_text(99020), 3000, true);
    }
}

// Opens the detail dialog over the shaded window, handing it the request kept from the last time.
// OK with a text stores the text and searches with it. OK without a text changes nothing, and any
// other answer forgets the stored request.
void TFM_srh_user::PA_detailClick() {
    if (!PA_all->isVisible()) return;
    QString text;
    PL_show_search_shade(true);
    const TNY_modal_kind answer =
        showmodal_input(this, uik_srh_box, text, QStringLiteral("   ") + dictionary_text(10000038),
                        {}, FC_srh_data);
    // The shade goes before the search runs its own notices over the window.
    PL_show_search_shade(false);
    if (answer == umk_ok && !text.isEmpty()) {
        // Stored before the search, because PL_search looks at it when nobody is found to decide
        // whether the reset button stays.
        FC_srh_data = text;
        PL_search(text, QStringLiteral("DETAIL"));
        ED_all->clear();
        // The summary appears whether or not the search found anybody, so the user can see which
        // conditions were used.
        PA_srh_detail->show();
        LA_srh_detail->setText(dictionary_text(10000040) + PL_make_search_summary(FC_srh_data));
    } else if (answer != umk_ok) {
        FC_srh_data.clear();
    }
}

// Turns a detail request into one readable line. A search_list with the field NAME and the word
// abc, then PHONE and 12, gives the name label, " : abc", a comma, the phone label and " : 12". A
// request that is not valid JSON, or has no search_list, gives an empty text.
QString PL_make_search_summary(const QString& request) {
    QHash<QString, QString> words;
    const QJsonArray list = QJsonDocument::fromJson(request.toUtf8())
                                .object()
                                .value(QLatin1String("search_list"))
                                .toArray();
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        // Field names are compared in lower case, to match the label table below.
        const QString field = o.value(QLatin1String("search_field")).toString().toLower();
        const QString word = o.value(QLatin1String("search_word")).toString();
        // The first word that is not empty wins for a field; later entries for the same field are
        // passed over.
        if (!word.isEmpty() && !words.contains(field)) words.insert(field, word);
    }
    // This table sets the order of the summary, whatever the order in the request, and a field not
    // listed here is left out. The fields name and name_only share one label.
    static const std::pair<const char*, int> kLabels[] = {
        {"name", 8000393},      {"name_only", 8000393},  {"user_id", 10000187},
        {"comp_name", 8000389}, {"department", 8000391}, {"paycl", 8000392},
        {"payra", 4008},        {"class", 8000342},      {"phone", 8000394},
        {"workname", 8000395},  {"team", 8000396}};
    QString out;
    for (const auto& [field, text] : kLabels)
        if (const QString word = words.value(QLatin1String(field)); !word.isEmpty())
            out += QStringLiteral(", ") + dictionary_text(text) + QStringLiteral(" : ") + word;
    // Each part starts with a comma and a space. Only the first comma is removed, so the text
    // starts with a space that parts it from the label PL_search's caller puts before it.
    if (out.startsWith(u',')) out.remove(0, 1);
    return out;
}

// Turns the last reply into records and goes back to the first page. An empty reply returns false
// before anything is changed. A reply that holds no people still returns true, so the caller has
// to look at the count as well.
bool TFM_srh_user::PL_read_search_result(const QString& kind) {
    const QString reply = ps_last_search_json();
    if (reply.isEmpty()) return false;
    const auto c = config();
    FC_page = 0;
    FC_ps_items = std::make_unique<TNY_PS_recieved_items>();
    // The reader must fit the request that was sent. DETAIL, and ALL with either setting on, use
    // the detail format; ALL with both off uses the field format; an empty kind uses the plain
    // search format.
    if (kind == u"DETAIL" ||
        (kind == u"ALL" && (c->Env_use_search_all_dual || c->Env_use_search_common)))
        FC_ps_items->split_json_data_detail(reply, true);
    else if (kind == u"ALL")
        // The field form's answer holds its people in "result"; a bare array is read too.
        FC_ps_items->split_json_data_field(reply, reply.trimmed().startsWith(u'['));
    else
        FC_ps_items->split_search_data(reply);
    return true;
}

// Shows the records from index first onwards; first is a record number and not a page number. With
// 65 records and pages of 30, first = 60 shows records 60 to 64.
void TFM_srh_user::PL_show_result_page(int first, int count) {
    LV_result->ClearItems();
    const int total = FC_ps_items ? FC_ps_items->Count() : 0;
    const int last = std::min(first + count, total);
    TSrhResultRows rows(LV_result);
    for (int i = first; i < last; ++i) {
        const TNY_PS_recieved_item* record = FC_ps_items->at(i);
        TNY_contacts_item* person = nullptr;
        {
            // One lock covers both the lookup and the writing of the record into the shared entry.
            // The braces end it before the row is built.
            TNY_registry_lock lock;
            person = find_contacts_item_of_id(record->user_id);
            if (person) record->Assign_person(person);
        }
        if (!person) {
            // Not registered: a private entry the window keeps while it lives.
            FC_private_people.push_back(std::make_unique<TNY_contacts_item>());
            person = FC_private_people.back().get();
            person->user_id = record->user_id;
            record->Assign_person(person);
        }
        // The count before and after shows whether the filler made a row. If it made none, a row
        // with just the presence picture is added, so each record on the page can still be
        // selected.
        const int before = LV_result->ItemCount();
        get_search_listview_column_value(&rows, person);
        if (LV_result->ItemCount() == before) rows.add_row(person, person->user_state);
    }
    LV_result->ItemsChanged();
    const TColor btns = config()->Env_btns_color;
    // With 65 records and pages of 30, the first page enables only the next button, the page at 30
    // enables both, and the page at 60 only the previous one.
    paint_page_button(BTN_prev, first != 0, btns);
    paint_page_button(BTN_next, last < total, btns);
}

// There is no upper limit here. PL_show_result_page disables the button on the last page, and that
// keeps FC_page inside the records.
void TFM_srh_user::BTN_nextClick() {
    const int size = page_size(*config());
    FC_page += size;
    PL_show_result_page(FC_page, size);
}

void TFM_srh_user::BTN_prevClick() {
    const int size = page_size(*config());
    // The page size is read again at each click, so the step back can be larger than the start. If
    // the setting went from 30 to 50 while record 30 was first, 30 - 50 is held at 0.
    FC_page = std::max(0, FC_page - size);
    PL_show_result_page(FC_page, size);
}

// Puts the inputs and the list back to empty without asking the server. The stored detail request
// goes too, so the next detail dialog is not handed the old conditions.
void TFM_srh_user::BTN_resetClick() {
    BTN_reset->hide();
    ED_all->clear();
    LV_result->ClearItems();
    LV_result->ItemsChanged();
    FC_detail = false;
    FC_srh_data.clear();
    PL_set_empty();
    // The button gets its look for an empty selection directly, without waiting for a selection
    // event from the cleared list.
    BTN_contacts->StartColor = BTN_contacts->EndColor = clWhite;
    BTN_contacts->Font.Color = clBlack;
    BTN_contacts->update();
}

// Gives the ids of the page on screen, not of the whole answer. Rows that carry no person are
// skipped.
QStringList TFM_srh_user::result_ids() const {
    QStringList out;
    for (int i = 0; i < LV_result->ItemCount(); ++i)
        if (const TOnListViewItem* item = LV_result->Item(i); item && item->Data)
            out << static_cast<const TNY_contacts_item*>(item->Data)->user_id;
    return out;
}

// The pointers are borrowed, from the shared registry or from FC_private_people, and must not be
// deleted. The people come in the order the selection model gives, which need not be the order on
// screen.
std::vector<TNY_contacts_item*> TFM_srh_user::selected_people() const {
    std::vector<TNY_contacts_item*> out;
    // Qt counts a row here only when all its columns are selected. A view without a selection
    // model yields an empty list.
    const QModelIndexList rows = LV_result->View()->selectionModel()
                                     ? LV_result->View()->selectionModel()->selectedRows()
                                     : QModelIndexList();
    for (const QModelIndex& index : rows)
        if (TOnListViewItem* item = LV_result->Item(index.row()))
            if (item->Data) out.push_back(static_cast<TNY_contacts_item*>(item->Data));
    return out;
}

void TFM_srh_user::BTN_contactsClick() {
    // Without a chosen group the user gets a notice; with a group but nobody selected, the click
    // does nothing.
    if (CB_contacts->currentIndex() < 0) return hint(dictionary_text(8000419), 3000, true);
    const auto people = selected_people();
    // The item's data is the group key that PL_fill_contacts_list took from behind the bar, not
    // the caption shown in the box.
    if (!people.empty() && srh_user_calls().PL_add_contacts)
        srh_user_calls().PL_add_contacts(this, CB_contacts->currentData().toString(), people);
}

void TFM_srh_user::PM_chatClick() {
    const auto people = selected_people();
    // The whole selection goes into one call, together with the window's top_most flag; the memo
    // below works the same way.
    if (!people.empty() && srh_user_calls().open_chat) srh_user_calls().open_chat(people, top_most);
}

void TFM_srh_user::PM_msgClick() {
    const auto people = selected_people();
    if (!people.empty() && srh_user_calls().open_memo) srh_user_calls().open_memo(people, top_most);
}

// A double click on a row ends here as well as the menu entry. With several people selected, only
// the first is shown.
void TFM_srh_user::PM_profileClick() {
    const auto people = selected_people();
    if (people.empty() || !srh_user_calls().show_profile) return;
    // The card opens beside the row, as it does beside a tree's row (the person's mouse
    // rectangle, on the screen): the rectangle kept from an earlier click may be anywhere.
    TNY_contacts_item* person = people.front();
    if (const QRect r = LV_result->ItemRect(LV_result->ItemIndex()); !r.isEmpty()) {
        const QPoint at = LV_result->mapToGlobal(r.topLeft());
        // The four values are the edges left, top, right and bottom in screen pixels. The right
        // edge is left plus width: a row 200 wide at 100 gives 300, where QRect::right would give
        // 299. An empty row rectangle leaves the person's old values.
        person->Fmouse_rect = {at.x(), at.y(), at.x() + r.width(), at.y() + r.height()};
    }
    srh_user_calls().show_profile(person);
}

// Fits the menu to the selection before it opens. Chat and memo need at least one person, the
// profile exactly one, and the phone entries one person, phone calls enabled and a number that is
// not blank.
void TFM_srh_user::PM_right_popupPopup() {
    const auto people = selected_people();
    const bool one = people.size() == 1;
    PM_chat->setVisible(!people.empty());
    PM_msg->setVisible(!people.empty());
    PM_profile->setVisible(one);
    const bool phone = one && srh_user_calls().phone_enabled && srh_user_calls().phone_enabled();
    const auto number = [&](QAction* item, const QString& text) {
        item->setVisible(phone && !text.trimmed().isEmpty());
        // The tool tip also carries the number to the click: PL_tel_click dials what is stored
        // here.
        item->setToolTip(text.trimmed());
        return item->isVisible();
    };
    bool any = false;
    if (one) {
        // The operator |= runs all three calls. A short-circuit || would stop at the first number
        // found and leave the other entries with the visibility and number of the person shown
        // before.
        any |= number(PM_tel_office, people.front()->user_tel_office);
        any |= number(PM_tel_company, people.front()->user_tel_company);
        any |= number(PM_tel_mobile, people.front()->user_tel_mobile);
    }
    // With several people selected, the three entries keep what they had, but the submenu around
    // them is hidden.
    PM_tel->setVisible(phone && any);
    // This returns at once, with the menu still open. The handlers therefore read the selection
    // again when an entry is clicked.
    PM_right_popup->popup(QCursor::pos());
}

void TFM_srh_user::PL_tel_click(const QAction* item, int inner) {
    const auto people = selected_people();
    // The number comes from the entry's tool tip, filled when the menu opened, and the person from
    // the selection at the time of the click. The call is made only if exactly one person is still
    // selected.
    if (people.size() == 1) PL_make_call(people.front(), item->toolTip(), inner);
}

// The extension rings inside the exchange; the direct and mobile numbers go outside.
void TFM_srh_user::PM_tel_companyClick() {
    PL_tel_click(PM_tel_company, 1);
}

void TFM_srh_user::PM_tel_officeClick() {
    PL_tel_click(PM_tel_office, 0);
}

void TFM_srh_user::PM_tel_mobileClick() {
    PL_tel_click(PM_tel_mobile, 0);
}

void TFM_srh_user::PL_make_call(TNY_contacts_item* person, const QString& number, int inner) {
    bool asked = false;
    // For the flags 1 and 2 the user must confirm first, and any answer but OK ends the call here.
    if (person->user_working_flag == u"1" || person->user_working_flag == u"2") {
        if (showmodal_dialog(this, this, {}, dictionary_text(8000488), dictionary_text(90978),
                             dictionary_text(90979)) != umk_ok)
            return;
        // Tells the call handler that the user has already been asked. It stays false for people
        // whose flag needs no question.
        asked = true;
    }
    // The copy is needed because remove changes the string in place. Hyphens and outer spaces go,
    // so " 02-123-4567 " becomes 021234567; spaces inside the number stay. A text of nothing but
    // hyphens and spaces becomes empty and is not dialled.
    const QString dialled = QString(number).remove(u'-').trimmed();
    if (!dialled.isEmpty() && srh_user_calls().make_call)
        srh_user_calls().make_call(dialled, inner, asked);
}
