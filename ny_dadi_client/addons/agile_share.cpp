// The collaboration board's share dialog: the replies read into items, the two lists, the
// tabs and the result of the chosen row.
#include "addons/agile_share.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTreeWidget>
#include <cmath>
#include <nlohmann/json.hpp>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_bit_btn.h"
#include "core/common_helpers_text.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "forms/plain_label.h"
#include "forms/scheme_form.h"
#include "web/focus_window.h"
#include "web/rest_web_calls.h"

namespace {

using Json = nlohmann::json;

// Lets the user pick one work card, file or link and hands it back as a single "|"-separated line.
// show_agile_share builds the modal dialog, fills in its kind, title and code, and runs it; the
// first showEvent loads the list. A REST reply is parsed into item vectors, and each tree row
// stores its kind and its index into the matching vector. selected_result follows those two
// numbers back to the item, so rows and vectors have to be cleared and filled together. In the
// document dialog each tab click reloads the one list with another kind.
const QString kCheck = QStringLiteral("<check>");
constexpr int kCheckColumnWidth = 30;
// Shares of the list width for the columns after the check column, in column order. Both rows add
// up to 100, and their lengths, 6 and 7, must match the counts passed in PL_set_column_widths and
// the column counts given to make_list, 7 and 8 with the check column.
constexpr int kDocPercent[] = {12, 28, 12, 12, 14, 22};
constexpr int kCardPercent[] = {12, 28, 12, 12, 12, 12, 12};

// A member as text: strings as they stand, numbers written out, anything else empty.
QString text_of(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return {};
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    // nlohmann counts unsigned values as integers too, so this branch has to come before the
    // floating one, which would write large ids in exponent form. Booleans, null and nested values
    // fall through to the empty text.
    if (it->is_number_integer()) return QString::number(it->get<long long>());
    if (it->is_number()) return QString::number(it->get<double>());
    return {};
}

// Goes through text_of so that 12, "12" and " 12 " all read as 12. A missing member, a text such
// as "abc" and a value outside the range of int all give 0.
int number_of(const Json& object, const char* key) {
    return text_of(object, key).trimmed().toInt();
}

Json parse(const QString& reply, bool& ok) {
    // The false argument turns exceptions off: broken JSON comes back as a discarded value, which
    // is not an object, so ok becomes false instead of a throw.
    Json j = Json::parse(reply.toStdString(), nullptr, false);
    // Compared as text, so a responseCode of 0 and one of "0" both count as success. Callers test
    // ok before they read anything else from the returned value.
    ok = j.is_object() && text_of(j, "responseCode") == QLatin1String("0");
    return j;
}

// Returns a reference either into object or to the shared empty array, so a loop over a missing
// list simply runs zero times. The object must outlive the reference: the parsers keep the reply
// in a local for that reason.
const Json& array_of(const Json& object, const char* key) {
    static const Json empty = Json::array();
    const auto it = object.find(key);
    return it != object.end() && it->is_array() ? *it : empty;
}

const Json& data_of(const Json& reply) {
    static const Json empty = Json::object();
    const auto it = reply.find("data");
    return it != reply.end() && it->is_object() ? *it : empty;
}

QTreeWidget* make_list(QWidget* parent, const char* name, int columns) {
    auto* l = new QTreeWidget(parent);
    l->setObjectName(QLatin1String(name));
    l->setRootIsDecorated(false);
    l->setColumnCount(columns);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setUniformRowHeights(true);
    // With the last section not stretched, the widths from PL_set_column_widths stay as they were
    // computed.
    l->header()->setStretchLastSection(false);
    l->header()->setMinimumSectionSize(30);
    l->setTextElideMode(Qt::ElideRight);
    return l;
}

TOnBitBtn* make_btn(QWidget* parent, const char* name) {
    auto* b = new TOnBitBtn(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Tells selected_result which vector a row's index belongs to. The values start at 1, so a row
// without stored data reads as 0 and matches no kind.
enum TRowKind { rkCard = 1, rkFile = 2, rkLink = 3 };

void set_row(QTreeWidgetItem* row, TRowKind kind, int index, const QStringList& texts) {
    // Texts start at column 1 because column 0 belongs to the check mark. The loop centres each
    // column it fills, so the left alignments below must come after it.
    for (int c = 0; c < texts.size(); ++c) {
        row->setText(c + 1, texts[c]);
        row->setTextAlignment(c + 1, Qt::AlignVCenter | Qt::AlignHCenter);
    }
    row->setTextAlignment(0, Qt::AlignCenter);
    row->setTextAlignment(2, Qt::AlignVCenter | Qt::AlignLeft);
    if (kind == rkFile) row->setTextAlignment(6, Qt::AlignVCenter | Qt::AlignLeft);
    // The kind and the vector index travel with the row. The index alone would not do: in the
    // document list files and links both count from 0.
    row->setData(0, Qt::UserRole, int(kind));
    row->setData(0, Qt::UserRole + 1, index);
}

}  // namespace

// ---- replies ------------------------------------------------------------------------------------

TNY_agile_cards parse_agile_workcards(const QString& reply) {
    TNY_agile_cards out;
    const Json j = parse(reply, out.ok);
    if (!out.ok) return out;
    const Json& data = data_of(j);
    // The count the service states, kept apart from the number of cards read. PL_load_workcards
    // decides by it whether the list or the empty panel shows.
    out.card_count = number_of(data, "cardCnt");
    for (const Json& e : array_of(data, "cardList")) {
        if (!e.is_object()) continue;
        TNY_agile_card_item c;
        c.lane_name = text_of(e, "laneName");
        c.task_name = text_of(e, "taskName");
        c.card_status = text_of(e, "tCardStatus");
        c.begin_date = stamp_to_minute_text(text_of(e, "workBgnDt"));
        c.end_date = stamp_to_minute_text(text_of(e, "workDeadLineDt"));
        c.reg_date = stamp_to_minute_text(text_of(e, "regDt"));
        c.reg_user = text_of(e, "regEmpNo");
        c.reg_name = text_of(e, "regEmpName");
        c.worker_cnt = number_of(e, "workerCnt");
        c.chklist_cnt = number_of(e, "chkListCnt");
        c.card_url = text_of(e, "tCardUrl");
        // Each target becomes one "id|name" entry, for example "17|Kim". agile_workers_text cuts
        // the name out again, so the separator and the order must stay the same in both places.
        for (const Json& t : array_of(e, "trgtList"))
            if (t.is_object())
                c.tgt_list << text_of(t, "trgtId") + QLatin1Char('|') + text_of(t, "trgtName");
        out.cards.push_back(std::move(c));
    }
    return out;
}

TNY_agile_docs parse_agile_documents(const QString& reply) {
    TNY_agile_docs out;
    const Json j = parse(reply, out.ok);
    if (!out.ok) return out;
    const Json& data = data_of(j);
    // The kind stands once per reply, beside the lists, and is copied into each file and link
    // because the result text of a single row has to carry it.
    const QString kind = text_of(data, "ownTrgtSe");
    for (const Json& e : array_of(data, "fileList")) {
        if (!e.is_object()) continue;
        TNY_agile_file_item f;
        f.real_filename = text_of(e, "realFileName");
        f.local_filename = text_of(e, "localFileName");
        f.file_ext = text_of(e, "fileExtsn");
        f.file_size = number_of(e, "fileSize");
        f.reg_userid = text_of(e, "regEmpNo");
        f.reg_username = text_of(e, "regEmpName");
        f.file_order = number_of(e, "fileOrdr");
        f.file_path = text_of(e, "fileLoc");
        f.reg_date = text_of(e, "regDt");
        f.file_url = text_of(e, "fileUrl");
        f.doc_type = kind;
        out.files.push_back(std::move(f));
    }
    for (const Json& e : array_of(data, "linkList")) {
        if (!e.is_object()) continue;
        TNY_agile_link_item l;
        l.link_cd = text_of(e, "linkCd");
        l.link_name = text_of(e, "linkName");
        l.link_url = text_of(e, "linkUrl");
        l.prod_userid = text_of(e, "prodEmpNo");
        l.prod_username = text_of(e, "prodEmpName");
        l.reg_userid = text_of(e, "regEmpNo");
        l.reg_username = text_of(e, "regEmpName");
        l.reg_date = text_of(e, "regDt");
        l.link_path = text_of(e, "linkLoc");
        l.link_type = kind;
        out.links.push_back(std::move(l));
    }
    return out;
}

QString agile_workers_text(const TNY_agile_card_item& card) {
    // Both must hold: the count comes from workerCnt and the names from trgtList, two separate
    // members that may disagree. Without a target there is no name to show, whatever the count
    // says.
    if (card.worker_cnt <= 0 || card.tgt_list.isEmpty()) return {};
    // Takes everything after the first bar, so a name that itself holds a bar stays whole:
    // "17|Kim|A" gives "Kim|A".
    const QString name = card.tgt_list.last().section(QLatin1Char('|'), 1);
    if (card.worker_cnt == 1) return name;
    // "<name> and <n> more": the others beside the one named.
    QString text = dictionary_text(8000306);
    // With worker_cnt 3 and the last target "17|Kim", the arguments are "Kim" and "2". They fill
    // the "%s" places from left to right.
    const QString args[] = {name, QString::number(card.worker_cnt - 1)};
    qsizetype from = 0;
    for (const QString& a : args) {
        const qsizetype at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0) break;
        text.replace(at, 2, a);
        // The search goes on behind the inserted text, so a "%s" inside a name is not taken for
        // the next place. In "%s and %s" the name "Kim" moves from to 3, and the count then fills
        // the second mark.
        from = at + a.size();
    }
    return text;
}

// Three fields in a fixed order: task name, workers, address. A card without workers keeps its
// bars, as in "Plan||url", so the address stays the third field.
QString agile_card_result(const TNY_agile_card_item& card) {
    return card.task_name + QLatin1Char('|') + agile_workers_text(card) + QLatin1Char('|') +
           card.card_url;
}

QString agile_file_result(const TNY_agile_file_item& file) {
    // Here the size goes out in the form size_text gives it, while the list shows the plain
    // number.
    return QStringList{file.real_filename, size_text(file.file_size), file.local_filename,
                       file.doc_type}
        .join(QLatin1Char('|'));
}

QString agile_link_result(const TNY_agile_link_item& link) {
    // The empty second field stands where a file has its size, so links and files share one
    // four-field layout: name, size, address or local name, kind.
    return QStringList{link.link_name, QString(), link.link_url, link.link_type}.join(
        QLatin1Char('|'));
}

// ---- the dialog ---------------------------------------------------------------------------------

TFM_agile_share::TFM_agile_share(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_agile_list"));
    prepare_dialog_window(this);
    set_form_key(QStringLiteral("FM_agile_list"));
    NoSaveForm = true;
    // The controls lie on the panel the skinned frame keeps below its caption.
    PA_form = new QWidget(this);
    PA_form->setObjectName(QStringLiteral("PA_form"));
    PA_agile_top = new QWidget(PA_form);
    PA_agile_top->setObjectName(QStringLiteral("PA_agile_top"));
    LA_title = plain_label(PA_agile_top);
    LA_title->setObjectName(QStringLiteral("LA_title"));
    CARD_agile_share = new QStackedWidget(PA_form);
    CARD_agile_share->setObjectName(QStringLiteral("CARD_agile_share"));
    CARD_doc = new QWidget(CARD_agile_share);
    CARD_doc->setObjectName(QStringLiteral("CARD_doc"));
    PA_agile_doc_type = new QWidget(CARD_doc);
    PA_agile_doc_type->setObjectName(QStringLiteral("PA_agile_doc_type"));
    BTN_agile_page = make_btn(PA_agile_doc_type, "BTN_agile_page");
    BTN_workcard = make_btn(PA_agile_doc_type, "BTN_workcard");
    BTN_link = make_btn(PA_agile_doc_type, "BTN_link");
    BTN_chat_room = make_btn(PA_agile_doc_type, "BTN_chat_room");
    // The tabs share one handler, which learns from the button passed to it which kind of document
    // to load.
    for (TOnBitBtn* tab : {BTN_agile_page, BTN_workcard, BTN_link, BTN_chat_room}) {
        tab->setCheckable(true);
        tab->OnClick = [this](TOnBitBtn* b) { BTN_agile_pageClick(b); };
    }
    LV_agile_doc = make_list(CARD_doc, "LV_agile_doc", 7);
    // Mouse events of a tree reach its viewport, not the tree itself, so the filter that toggles
    // the check mark has to sit there.
    LV_agile_doc->viewport()->installEventFilter(this);
    CARD_agile_share->addWidget(CARD_doc);
    CARD_workcard = new QWidget(CARD_agile_share);
    CARD_workcard->setObjectName(QStringLiteral("CARD_workcard"));
    PA_agile_workcard_client = new QWidget(CARD_workcard);
    PA_agile_workcard_client->setObjectName(QStringLiteral("PA_agile_workcard_client"));
    LA_empty = plain_label(PA_agile_workcard_client);
    LA_empty->setObjectName(QStringLiteral("LA_empty"));
    LA_empty->setAlignment(Qt::AlignCenter);
    LV_agile_workcard = make_list(PA_agile_workcard_client, "LV_agile_workcard", 8);
    CARD_agile_share->addWidget(CARD_workcard);
    PA_agile_bottom = new QWidget(PA_form);
    PA_agile_bottom->setObjectName(QStringLiteral("PA_agile_bottom"));
    BTN_cancel = make_btn(PA_agile_bottom, "BTN_cancel");
    // The last control to be created. resizeEvent takes a non-null BTN_share as the sign that
    // every control PL_layout touches exists, so new controls belong above this line.
    BTN_share = make_btn(PA_agile_bottom, "BTN_share");
    BTN_share->OnClick = [this](TOnBitBtn*) { BTN_shareClick(); };
    BTN_cancel->OnClick = [this](TOnBitBtn*) { DialogResult = umk_cancel; };
    // A double click picks nothing. In this class only BTN_shareClick sets umk_ok.
    for (QTreeWidget* l : {LV_agile_doc, LV_agile_workcard})
        connect(l, &QTreeWidget::itemDoubleClicked, this, [] {});
    // Needs the buttons, lists and labels made above, since it writes their captions and headings
    // without testing the pointers.
    PL_assign_dictionary();
    Skin_form = make_dialog_frame(this, PA_form);
    resize_framed_panel(Skin_form, PA_form, 760, 540);
    // The opening size is also the smallest one: the dialog can grow but not shrink below it.
    setMinimumSize(size());
    PL_apply_skin_color(config()->Env_skin_color);
    DialogResult = umk_none;
}

// Also runs when show_agile_share leaves through its catch with a finished dialog, because the
// unique_ptr there owns it.
TFM_agile_share::~TFM_agile_share() {
    form_close = true;
    dialog_form_list().delete_dialog(this);
    show_dummy_form(false);
}

void TFM_agile_share::PL_assign_dictionary() {
    TNY_form::PL_assign_dictionary();
    const std::pair<TOnBitBtn*, int> tabs[] = {{BTN_agile_page, 8000293}, {BTN_workcard, 8000294},
                                               {BTN_link, 8000295},       {BTN_chat_room, 8000296},
                                               {BTN_share, 8000305},      {BTN_cancel, 8000304}};
    for (const auto& [b, n] : tabs) b->SetCaption(dictionary_text(n));
    LA_empty->setText(dictionary_text(8000317));
    // The leading empty heading belongs to the check column. The seven numbers 8000285 to 8000291
    // then head columns 1 to 7, and the six document headings below work the same way.
    QStringList card_heads{QString()};
    for (int n = 8000285; n <= 8000291; ++n) card_heads << dictionary_text(n);
    LV_agile_workcard->setHeaderLabels(card_heads);
    QStringList doc_heads{QString()};
    for (int n = 8000298; n <= 8000303; ++n) doc_heads << dictionary_text(n);
    LV_agile_doc->setHeaderLabels(doc_heads);
}

void TFM_agile_share::PL_apply_skin_color(TColor colour) {
    TNY_form::PL_apply_skin_color(colour);
    fill_dialog_background(this, colour);
    // The title lies on the skin colour; the lists keep their white ground.
    set_readable_text({LA_title}, colour);
    QFont f = LA_title->font();
    f.setBold(true);
    f.setPointSize(10);
    LA_title->setFont(f);
    for (QWidget* p : {CARD_doc, CARD_workcard, PA_agile_workcard_client}) {
        p->setAutoFillBackground(true);
        p->setStyleSheet(QStringLiteral("background: white;"));
    }
    for (QTreeWidget* l : {LV_agile_doc, LV_agile_workcard})
        l->setStyleSheet(QStringLiteral(
            "QTreeWidget { color: black; } QHeaderView::section { background: #F7F7F7; "
            "border: 1px solid silver; }"));
    paint_dialog_button(BTN_share, true);
    paint_dialog_button_plain(BTN_cancel, TColor(0x00F2F2F2), clBlack);
}

// Expects FC_type, FC_title and FC_code to be set already. Only "DOC" selects the document card;
// any other kind shows the work cards. The lists themselves are loaded later, in showEvent.
void TFM_agile_share::PL_load_form() {
    TNY_form::PL_load_form();
    const bool doc = FC_type == QLatin1String("DOC");
    CARD_agile_share->setCurrentWidget(doc ? CARD_doc : CARD_workcard);
    setWindowTitle(dictionary_text(doc ? 8000292 : 8000284));
    LA_title->setText(FC_title);
    PL_layout();
}

void TFM_agile_share::PL_layout() {
    // Resize events can arrive while the constructor still runs, after the controls exist but
    // before the frame does.
    if (!Skin_form) return;
    // Comes before the size of PA_form is read, so that the geometry below is worked out from the
    // panel as the frame leaves it.
    Skin_form->ResizePanel();
    const int W = PA_form->width(), H = PA_form->height();
    PA_agile_top->setGeometry(0, 0, W, 40);
    LA_title->setGeometry(16, 0, W - 32, 40);
    LA_title->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    PA_agile_bottom->setGeometry(0, H - 60, W, 60);
    // Placed from the right edge: at W 760 the share button starts at 644 and the cancel button at
    // 532, with a gap of 12 between them.
    BTN_share->setGeometry(W - 16 - 100, (60 - 34) / 2, 100, 34);
    BTN_cancel->setGeometry(BTN_share->x() - 12 - 100, (60 - 34) / 2, 100, 34);
    CARD_agile_share->setGeometry(0, 40, W, H - 100);
    // What is left after the title strip of 40 and the button strip of 60: at H 540 the cards get
    // 440, and the document list 400 of it under its tabs.
    const int ch = H - 100;
    PA_agile_doc_type->setGeometry(0, 0, W, 40);
    int left = 2;
    for (TOnBitBtn* tab : {BTN_agile_page, BTN_workcard, BTN_link, BTN_chat_room}) {
        tab->setGeometry(left, 1, 100, 38);
        left += 100 + 2;
    }
    LV_agile_doc->setGeometry(0, 40, W, ch - 40);
    PA_agile_workcard_client->setGeometry(0, 0, W, ch);
    // The card list and the empty text cover the same area. PL_load_workcards shows exactly one of
    // them.
    LV_agile_workcard->setGeometry(0, 0, W, ch);
    LA_empty->setGeometry(0, 0, W, ch);
    PL_set_column_widths();
}

void TFM_agile_share::PL_set_column_widths() {
    const auto apply = [](QTreeWidget* l, const int* pct, int n) {
        // At a list width of 760, w is 756: a 12 percent column gets 90.72, rounded to 91, and a
        // 28 percent one 212. On a narrow list the floor of 30 takes over.
        const int w = l->width() - 4;
        l->setColumnWidth(0, kCheckColumnWidth);
        for (int c = 0; c < n; ++c)
            l->setColumnWidth(c + 1, std::max(30, int(std::lround(w * pct[c] / 100.0))));
    };
    apply(LV_agile_doc, kDocPercent, 6);
    apply(LV_agile_workcard, kCardPercent, 7);
}

void TFM_agile_share::resizeEvent(QResizeEvent* event) {
    TNY_form::resizeEvent(event);
    if (BTN_share) PL_layout();
}

void TFM_agile_share::showEvent(QShowEvent* event) {
    TNY_form::showEvent(event);
    if (shown_) return;
    // Set before the load starts, because events run while the service answers and a second show
    // during that time must not begin another load. Showing the dialog again later keeps the list
    // as it is.
    shown_ = true;
    if (FC_type == QLatin1String("DOC"))
        BTN_agile_pageClick(BTN_agile_page);
    else
        PL_load_workcards();
}

// Rows hold indexes into the three vectors, so both sides are emptied together. A row left behind
// would point at whatever item takes its index next.
void TFM_agile_share::clear_lists() {
    LV_agile_doc->clear();
    LV_agile_workcard->clear();
    cards_.clear();
    files_.clear();
    links_.clear();
}

void TFM_agile_share::PL_load_workcards() {
    clear_lists();
    const auto c = config();
    // Starts with ok false, so a missing service address takes the same path as a failed reply:
    // the empty panel shows and sharing is off.
    TNY_agile_cards read;
    // Without a service address there is nothing to list: no sample items are made up.
    if (!c->Env_agile_workcard_url.isEmpty()) {
        const QString user = own_user_id();
        read = parse_agile_workcards(get_agile_workcards(
            user, user.left(2), FC_code, language_code(c->Env_language_name), {}, FC_code));
    }
    if (read.ok) {
        // The items move into the member before the rows are made, since the stored indexes refer
        // to cards_. Only the vector leaves read; its ok and card_count are still used below.
        cards_ = std::move(read.cards);
        for (size_t i = 0; i < cards_.size(); ++i) {
            const TNY_agile_card_item& k = cards_[i];
            auto* row = new QTreeWidgetItem(LV_agile_workcard);
            set_row(row, rkCard, int(i),
                    {k.lane_name, k.task_name, agile_workers_text(k), k.reg_name, k.begin_date,
                     k.end_date, k.card_status});
        }
    }
    // The stated count decides, not the number of rows: a reply with cards but no cardCnt shows
    // the empty panel.
    const bool some = read.ok && read.card_count != 0;
    LV_agile_workcard->setVisible(some);
    LA_empty->setVisible(!some);
    BTN_share->setEnabled(some);
    paint_dialog_button(BTN_share, some);
    ++load_count;
}

void TFM_agile_share::PL_load_documents(const QString& kind) {
    clear_lists();
    const auto c = config();
    TNY_agile_docs read;
    if (!c->Env_agile_doc_url.isEmpty()) {
        const QString user = own_user_id();
        read = parse_agile_documents(get_agile_documents(
            user.left(2), FC_code, kind, language_code(c->Env_language_name), {}, FC_code));
    }
    // Counted before the early return, so failed loads count as ended too. The list then stays
    // empty, as clear_lists left it.
    ++load_count;
    if (!read.ok) return;
    files_ = std::move(read.files);
    links_ = std::move(read.links);
    // Files come first, then links, in one list. Each loop restarts its index at 0, which is why
    // the row kind has to be stored as well.
    for (size_t i = 0; i < files_.size(); ++i) {
        const TNY_agile_file_item& f = files_[i];
        set_row(new QTreeWidgetItem(LV_agile_doc), rkFile, int(i),
                {f.file_ext, f.real_filename, f.reg_username, QString::number(f.file_size),
                 f.reg_date, f.file_path});
    }
    for (size_t i = 0; i < links_.size(); ++i) {
        const TNY_agile_link_item& l = links_[i];
        set_row(new QTreeWidgetItem(LV_agile_doc), rkLink, int(i),
                {l.link_cd, l.link_name, l.prod_username, l.reg_username, l.reg_date, l.link_path});
    }
}

void TFM_agile_share::BTN_agile_pageClick(TOnBitBtn* tab) {
    for (TOnBitBtn* b : {BTN_agile_page, BTN_workcard, BTN_link, BTN_chat_room}) {
        // Set on each tab, so exactly one ends up checked, also when the current tab is clicked
        // again.
        b->setChecked(b == tab);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        b->SetLineColor(b == tab ? config()->Env_btns_color : TColor(0x00F7F7F7));
    }
    const bool link = tab == BTN_link;
    QStringList heads{QString()};
    // The link tab has its own six headings, 8000542 to 8000547, because its rows hold other
    // fields, such as a second user name in column 4. The other tabs use 8000298 to 8000303.
    for (int n = 0; n < 6; ++n) heads << dictionary_text((link ? 8000542 : 8000298) + n);
    LV_agile_doc->setHeaderLabels(heads);
    // The letter is the kind the service is asked for. The last branch, "M", is the chat-room tab,
    // the only one left after the three tests.
    const QString letter = tab == BTN_agile_page ? QStringLiteral("N")
                           : tab == BTN_workcard ? QStringLiteral("T")
                           : link                ? QStringLiteral("L")
                                                 : QStringLiteral("M");
    PL_load_documents(letter);
}

QTreeWidget* TFM_agile_share::shown_list() const {
    return FC_type == QLatin1String("DOC") ? LV_agile_doc : LV_agile_workcard;
}

QString TFM_agile_share::selected_result() const {
    const QTreeWidgetItem* row = shown_list()->currentItem();
    // A tree can have a current row that is not selected, so both are required before a row counts
    // as chosen.
    if (!row || !row->isSelected()) return {};
    const int kind = row->data(0, Qt::UserRole).toInt();
    // A negative index would turn into a huge size_t and fail the bounds tests below, as does an
    // index past the end of its vector.
    const size_t i = size_t(row->data(0, Qt::UserRole + 1).toInt());
    if (kind == rkCard && i < cards_.size()) return agile_card_result(cards_[i]);
    if (kind == rkFile && i < files_.size()) return agile_file_result(files_[i]);
    if (kind == rkLink && i < links_.size()) return agile_link_result(links_[i]);
    return {};
}

void TFM_agile_share::BTN_shareClick() {
    // Without a chosen row DialogResult keeps its value and the dialog stays open. The text of a
    // valid row is never empty, since even an item with blank fields leaves its bars.
    if (!selected_result().isEmpty()) DialogResult = umk_ok;
}

bool TFM_agile_share::eventFilter(QObject* watched, QEvent* event) {
    // A click in the check column toggles the selected row's mark (it is not part of the
    // result).
    if (watched == LV_agile_doc->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* m = static_cast<QMouseEvent*>(event);
        QTreeWidgetItem* row = LV_agile_doc->currentItem();
        // Both the mouse position and columnAt use viewport coordinates. columnAt gives -1 to the
        // right of the last column, so a click there toggles nothing.
        if (row && row->isSelected() && LV_agile_doc->columnAt(m->position().toPoint().x()) == 0)
            row->setText(0, row->text(0).isEmpty() ? kCheck : QString());
    }
    return TNY_form::eventFilter(watched, event);
}

void TFM_agile_share::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Sets the same answer as the cancel button and returns, so the base class does not see
        // Escape.
        DialogResult = umk_cancel;
        return;
    }
    TNY_form::keyPressEvent(event);
}

void TFM_agile_share::closeEvent(QCloseEvent* event) {
    // An answer already given is kept. Only a dialog closed without one, for instance through its
    // frame, counts as cancelled.
    if (DialogResult == umk_none) DialogResult = umk_cancel;
    form_close = true;
    TNY_form::closeEvent(event);
}

TNY_modal_kind show_agile_share(const QString& kind, const QString& title, const QString& code,
                                QString& result) {
    add_log(QStringLiteral("[STEP] show_create_open_chat..."), 0);
    result.clear();
    // Stands if an exception ends the run: the caller then gets umk_cancel, and the error is in
    // the log.
    TNY_modal_kind answer = umk_cancel;
    std::unique_ptr<TFM_agile_share> form;
    try {
        form = std::make_unique<TFM_agile_share>(nullptr);
        form->ParentName = QStringLiteral("FM_main");
        // These three have to be in place before PL_load_form, which picks the card and the title
        // from them, and before the loop, where showEvent loads by kind and code.
        form->FC_type = kind;
        form->FC_title = title;
        form->FC_code = code;
        form->PL_load_form();
        answer = run_dialog_loop(form.get(), false);
        // Read while the form still exists, and whatever the answer was: a cancelled dialog with a
        // selected row also fills result, so callers must look at the returned kind first.
        result = form->selected_result();
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[ERROR] [show_agile_share] ") + QString::fromUtf8(e.what()), 1);
    }
    return answer;
}
