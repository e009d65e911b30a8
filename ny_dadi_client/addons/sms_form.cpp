// The SMS window.
//
// Why an unknown gateway says so: a send button that passes every check and then does nothing
// would let the user believe the message went out.
#include "addons/sms_form.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <map>

#include "addons/sms_request.h"
#include "addrbook/addr_node.h"
#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/names_search.h"
#include "config/skin_paths.h"
#include "controls/on_bit_btn.h"
#include "core/common_helpers_text.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "core/token_strings.h"
#include "dialogs/dialog_common.h"
#include "dialogs/input_form.h"
#include "forms/form_list.h"
#include "forms/plain_label.h"
#include "forms/scheme_form.h"
#include "graphics/picture_formats.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "web/focus_window.h"
#include "web/hint_windows.h"
#include "web/picture_queue.h"

namespace {

constexpr int kSmsCommand = 7714;  // SEND_SMS_JAVA

QString mobile_text(const QString& number) {
    const auto c = config();
    return format_phone_number(c->Env_user_no_format_tel, number, {}, false,
                               c->FC_did_include_blocks);
}

const TNY_addr_record* addr_entry(const QString& id) {
    for (TNY_addr_node* book : {self_find_addr_node(), self_addr_node()}) {
        if (!book) continue;
        const TNY_addr_node_ptr node = book->FindNode(nullptr, id, true);
        if (node && node->Data && node->Data->addr_record.addr_kind == uak_user)
            return &node->Data->addr_record;
    }
    return nullptr;
}

// The name and the number of each line, by its key.
struct TRecipient {
    QString name, number;
};
std::map<const TFM_sms_form*, std::map<QString, TRecipient>> g_recipients;

}  // namespace

TNY_sms_calls& sms_calls() {
    static TNY_sms_calls calls;
    return calls;
}

TFM_sms_form::TFM_sms_form(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("sms_form"));
    setAttribute(Qt::WA_DeleteOnClose);
    set_form_key(QStringLiteral("sms_form"));
    const auto c = config();
    FC_max_cnt = c->Env_send_sms_max_data > 0 ? c->Env_send_sms_max_data : 80;
    // The controls lie on the panel the skinned frame keeps below its caption.
    PA_form = new QWidget(this);
    PA_form->setObjectName(QStringLiteral("PA_form"));
    PA_edit = new QWidget(PA_form);
    PA_edit->setObjectName(QStringLiteral("PA_edit"));
    PA_edit->setFocusPolicy(Qt::ClickFocus);
    ED_sms = new QPlainTextEdit(PA_edit);
    ED_sms->setObjectName(QStringLiteral("ED_sms"));
    ED_sms->installEventFilter(this);
    connect(ED_sms, &QPlainTextEdit::textChanged, this, [this] { PL_update_count(); });
    LA_edit_count = plain_label(PA_edit);
    LA_edit_count->setObjectName(QStringLiteral("LA_edit_count"));
    LA_edit_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    style_ = std::make_unique<TOnChatStyle>();
    VIEW_sms_list = new TOnChatView(PA_form);
    VIEW_sms_list->setObjectName(QStringLiteral("VIEW_sms_list"));
    VIEW_sms_list->SetStyle(style_.get());
    VIEW_sms_list->UseMultiSelect = true;
    // The add button: a number typed in the input dialog.
    VIEW_sms_list->UseAddButton = true;
    VIEW_sms_list->AddBtnFile = skin_image(QStringLiteral("view_add_addr.png"));
    VIEW_sms_list->OnAddBtnClick = [this](QObject*) { PL_add_typed_number(); };
    PM_sms_menu = new QMenu(this);
    PM_sms_menu->setObjectName(QStringLiteral("PM_sms_menu"));
    QAction* del = PM_sms_menu->addAction(QString());
    del->setObjectName(QStringLiteral("PM_sms_del"));
    connect(del, &QAction::triggered, this, [this] { PM_sms_delClick(); });
    QAction* del_all = PM_sms_menu->addAction(QString());
    del_all->setObjectName(QStringLiteral("PM_sms_del_all"));
    connect(del_all, &QAction::triggered, this, [this] { PM_sms_del_allClick(); });
    VIEW_sms_list->OnNYChatRightClick = [this](QObject*, const QString&, TNYChatDrawLineInfo*, int,
                                               int x, int y) {
        PM_sms_menu->popup(VIEW_sms_list->mapToGlobal(QPoint(x, y)));
    };
    PA_bottom = new QWidget(PA_form);
    PA_bottom->setObjectName(QStringLiteral("PA_bottom"));
    CB_book = new QCheckBox(PA_bottom);
    CB_book->setObjectName(QStringLiteral("CB_book"));
    CB_book->setVisible(c->Env_send_sms_booking.toUpper() == u"TRUE");
    ED_book_picker = new QDateTimeEdit(to_qdatetime_local(server_now()), PA_bottom);
    ED_book_picker->setObjectName(QStringLiteral("ED_book_picker"));
    ED_book_picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    ED_book_picker->setCalendarPopup(true);
    ED_book_picker->hide();
    connect(CB_book, &QCheckBox::toggled, this, [this](bool on) {
        if (on) ED_book_picker->setDateTime(to_qdatetime_local(server_now()));
        ED_book_picker->setVisible(on);
        layout_controls();
    });
    LA_tel_mobile = plain_label(PA_bottom);
    LA_tel_mobile->setObjectName(QStringLiteral("LA_tel_mobile"));
    ED_tel_mobile = new QLineEdit(PA_bottom);
    ED_tel_mobile->setObjectName(QStringLiteral("ED_tel_mobile"));
    ED_tel_mobile->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9 ()+,~-]*")), ED_tel_mobile));
    ED_tel_mobile->setText(mobile_text(self_contacts_item().user_tel_mobile));
    BTN_send = new TOnBitBtn(PA_form);
    BTN_send->setObjectName(QStringLiteral("BTN_send"));
    BTN_send->OnClick = [this](TOnBitBtn*) { BTN_sendClick(); };
    BTN_cancel = new TOnBitBtn(PA_form);
    BTN_cancel->setObjectName(QStringLiteral("BTN_cancel"));
    BTN_cancel->OnClick = [this](TOnBitBtn*) { close(); };
    FC_drop_target = new TOnCustomDropTarget(this, this);
    PL_assign_dictionary();
    Skin_form = make_dialog_frame(this, PA_form);
    Skin_form->SetShowPushpin(true);
    Skin_form->Sizeable = true;
    resize_framed_panel(Skin_form, PA_form, 350, 520);
    PL_apply_skin_color(c->Env_skin_color);
    PL_update_count();
    layout_controls();
}

TFM_sms_form::~TFM_sms_form() {
    form_close = true;
    delete FC_drop_target;
    FC_drop_target = nullptr;
    g_recipients.erase(this);
}

void TFM_sms_form::PL_assign_dictionary() {
    TNY_form::PL_assign_dictionary();
    setWindowTitle(dictionary_text(57000));
    ED_sms->setPlaceholderText(dictionary_text(55003));
    CB_book->setText(dictionary_text(57031));
    LA_tel_mobile->setText(dictionary_text(57025));
    BTN_send->SetCaption(dictionary_text(57015));
    BTN_cancel->SetCaption(dictionary_text(57029));
    VIEW_sms_list->AddButtonHint = dictionary_text(57006);
    for (QAction* a : PM_sms_menu->actions())
        a->setText(dictionary_text(a->objectName() == u"PM_sms_del" ? 57010 : 57035));
}

void TFM_sms_form::PL_apply_skin_color(TColor colour) {
    TNY_form::PL_apply_skin_color(colour);
    fill_dialog_background(this, colour);
    // The window's own texts in the colour that reads on the skin colour (black on a light
    // skin, light on a dark one).
    set_readable_text({LA_edit_count, LA_tel_mobile, CB_book}, colour);
    paint_dialog_button(BTN_send, true);
    paint_dialog_button(BTN_cancel, true);
}

void TFM_sms_form::layout_controls() {
    if (!BTN_cancel || !Skin_form) return;
    Skin_form->ResizePanel();
    const int W = PA_form->width(), H = PA_form->height();
    const int line = fontMetrics().height();
    const int edit_h = 5 * (line + 8), count_h = line + 8;
    PA_edit->setGeometry(5, 5, W - 10, edit_h + count_h);
    ED_sms->setGeometry(0, 0, PA_edit->width(), edit_h);
    LA_edit_count->setGeometry(0, edit_h, PA_edit->width(), count_h);
    const int button_h = 30, bottom_row = line + 12;
    const bool booking = CB_book->isVisible();
    const int bottom_h = (booking ? 2 : 1) * (bottom_row + 5) + 5;
    const int buttons_top = H - button_h - 8;
    PA_bottom->setGeometry(5, buttons_top - bottom_h - 5, W - 10, bottom_h);
    int top = 5;
    if (booking) {
        CB_book->setGeometry(0, top, 100, bottom_row);
        ED_book_picker->setGeometry(105, top, 140, bottom_row);
        top += bottom_row + 5;
    }
    const int label_w =
        std::max(100, LA_tel_mobile->fontMetrics().horizontalAdvance(LA_tel_mobile->text()) + 4);
    LA_tel_mobile->setGeometry(0, top, label_w, bottom_row);
    ED_tel_mobile->setGeometry(label_w + 5, top, PA_bottom->width() - label_w - 5, bottom_row);
    const int list_top = PA_edit->geometry().bottom() + 6;
    VIEW_sms_list->setGeometry(5, list_top, W - 10, std::max(40, PA_bottom->y() - list_top - 5));
    const int send_w = BTN_send->fontMetrics().horizontalAdvance(dictionary_text(57015)) + 20 + 20;
    const int cancel_w =
        BTN_cancel->fontMetrics().horizontalAdvance(dictionary_text(57029)) + 20 + 20;
    const int left = (W - send_w - 5 - cancel_w) / 2;
    BTN_send->setGeometry(left, buttons_top, send_w, button_h);
    BTN_cancel->setGeometry(left + send_w + 5, buttons_top, cancel_w, button_h);
}

void TFM_sms_form::resizeEvent(QResizeEvent* event) {
    TNY_form::resizeEvent(event);
    layout_controls();
}

void TFM_sms_form::PL_update_count() {
    LA_edit_count->setText(
        QStringLiteral("%1/%2 Bytes").arg(utf8_display_len(ED_sms->toPlainText())).arg(FC_max_cnt));
}

bool TFM_sms_form::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ED_sms && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (utf8_display_len(ED_sms->toPlainText()) < FC_max_cnt) {
            FC_exced_max_data = false;
        } else {
            FC_exced_max_data = true;
            const bool erase = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
            // At the limit only the keys that remove text still work.
            if (!erase && !key->text().isEmpty() && key->text()[0].isPrint()) return true;
        }
    }
    return TNY_form::eventFilter(watched, event);
}

void TFM_sms_form::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || (event->key() == Qt::Key_F4 && !event->isAutoRepeat())) {
        close();
        return;
    }
    TNY_form::keyPressEvent(event);
}

bool TFM_sms_form::add_sms_recipient(const QString& raw_key, TNY_sms_recipient_kind kind) {
    QString key = raw_key.trimmed();
    QString name, company, number;
    QByteArray picture;
    if (kind == usrk_user) {
        const TNY_contacts_item* user = key.isEmpty() ? nullptr : find_contacts_item_of_id(key);
        if (!user || user->user_tel_mobile.trimmed().isEmpty()) return false;
        name = get_user_display_name(nullptr, user, 0, false, false);
        company = get_multi_lang_name(user->user_group_name);
        number = mobile_text(user->user_tel_mobile);
    } else if (kind == usrk_addr) {
        const TNY_addr_record* entry = key.isEmpty() ? nullptr : addr_entry(key);
        if (!entry || entry->addr_tel_mobile.trimmed().isEmpty()) return false;
        name = entry->addr_caption;
        company = entry->addr_company;
        number = mobile_text(entry->addr_tel_mobile);
        if (!entry->addr_picture.trimmed().isEmpty()) {
            const QImage image = gfx_hex_to_jpeg(entry->addr_picture);
            QBuffer buffer(&picture);
            if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPG"))
                picture.clear();
        }
    } else {
        if (key.isEmpty()) return false;
        number = mobile_text(key);
        key = number;
        name = dictionary_text(57034) + QStringLiteral(" [") + number + u']';
    }
    // A colleague shows his cached picture, a typed number the default one.
    QString picture_file;
    if (kind == usrk_user)
        picture_file = get_cached_picture_file(key);
    else if (kind == usrk_typed)
        picture_file = default_user_picture(name);
    if (VIEW_sms_list->find_linekey(key, false, false)) return false;
    auto person = std::make_unique<TNYChatUserInfo>();
    person->user_id = key;
    person->user_name = person->user_name_init = name;
    VIEW_sms_list->AddUsers(std::move(person));
    if (!picture.isEmpty())
        VIEW_sms_list->ModifyUsers(key, picture);
    else if (!picture_file.isEmpty())
        VIEW_sms_list->ModifyUsers(key, picture_file);
    TNYChatLineData d;
    init_chat_line_data(d);
    d.Linekey = d.sender_id = d.display_id = key;
    d.sender_name = name + QStringLiteral("  ") + company;
    d.Value1 = name;
    d.Subject = number;
    d.sort_value = name;
    d.no_info = false;
    d.Center = false;
    d.display_left = true;
    d.AcceptKind = rdakNotify;
    d.ViewCtrlKind = vck_None;
    if (!VIEW_sms_list->add_acceptView(lk_list_subject, d, {}, false)) return false;
    g_recipients[this][key] = {name, number};
    return true;
}

void TFM_sms_form::add_sms_recipients(const QStringList& keys, TNY_sms_recipient_kind kind) {
    for (const QString& key : keys) (void)add_sms_recipient(key, kind);
    VIEW_sms_list->SortUseInteger = false;
    VIEW_sms_list->SortLines(false, 0);
    VIEW_sms_list->refresh_sort();
}

QStringList TFM_sms_form::recipient_keys() const {
    QStringList keys;
    for (int i = 0; i < VIEW_sms_list->LineCount(); ++i)
        if (const TNYChatLineInfo* line = VIEW_sms_list->PeekChatLineInfo(i)) keys << line->Linekey;
    return keys;
}

void TFM_sms_form::HandleText(const QString& text, const QPoint&) {
    TNY_sms_calls& calls = sms_calls();
    const QString source = calls.drag_source();
    const QString ids = calls.dragged_users();
    const QStringList entries = calls.dragged_addr_ids();
    calls.clear_drag();
    // The address book's tree and list hand over their entries.
    if (source == u"TR_user_addr" || source == u"VIEW_addr_list") {
        add_log(QStringLiteral("[HandleText-") +
                    (entries.isEmpty() ? QStringLiteral("False") : QStringLiteral("True")) +
                    QStringLiteral("] ") + text,
                0);
        if (entries.isEmpty()) return;
        add_log(QStringLiteral("[TFM_sms_form.HandleText] FL_dragcnt=%1").arg(entries.size()), 0);
        add_sms_recipients(entries, usrk_addr);
        return;
    }
    static const QStringList accepted{
        QStringLiteral("TR_user_buddy"),     QStringLiteral("TR_user_search"),
        QStringLiteral("TR_selected_users"), QStringLiteral("TR_org1_buddy"),
        QStringLiteral("TR_org2_buddy"),     QStringLiteral("TR_org3_buddy"),
        QStringLiteral("TR_org4_buddy")};
    const bool ok = accepted.contains(source) && !ids.isEmpty();
    add_log(QStringLiteral("[HandleText-") +
                (ok ? QStringLiteral("True") : QStringLiteral("False")) + QStringLiteral("] ") +
                text,
            0);
    if (!ok) return;
    const QStringList users = ids.split(u'|', Qt::SkipEmptyParts);
    add_log(QStringLiteral("[TFM_sms_form.HandleText] FL_dragcnt=%1").arg(users.size()), 0);
    add_log(QStringLiteral("[TFM_sms_form.HandleText] after FL_dest_user=") + ids, 0);
    add_sms_recipients(users, usrk_user);
}

void TFM_sms_form::HandleFiles(const QStringList&) {
    sms_calls().clear_drag();
    raise();
    add_log(QStringLiteral("[TFM_sms_form-HandleFiles] End..."), 0);
}

void TFM_sms_form::HandleDragEnter(const TNY_drop_keys&, const QPoint&) {
    add_log(QStringLiteral("[TFM_sms_form-HandleDropEnter]..."), 0);
    raise();
}

void TFM_sms_form::HandleDragOver(const TNY_drop_keys&, const QPoint&, Qt::DropAction&) {
    add_log(QStringLiteral("[TFM_sms_form-HandleDropOver]..."), 0);
}

void TFM_sms_form::HandleDrop(const TNY_drop_keys&, const QPoint&) {
    add_log(QStringLiteral("[TFM_sms_form-HandleDrop]..."), 0);
}

void TFM_sms_form::PL_add_typed_number() {
    QString number;
    if (showmodal_input(this, uik_input, number, dictionary_text(57032), dictionary_text(57033)) !=
            umk_ok ||
        number.trimmed().isEmpty())
        return;
    add_sms_recipients({number}, usrk_typed);
}

void TFM_sms_form::PM_sms_delClick() {
    const std::vector<TNYChatLineInfo*> selected = VIEW_sms_list->SelectedLines();
    QStringList keys;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        if (*it) keys << (*it)->Linekey;
    for (const QString& key : keys) {
        VIEW_sms_list->delete_linekey(key);
        g_recipients[this].erase(key);
    }
}

void TFM_sms_form::PM_sms_del_allClick() {
    VIEW_sms_list->clear_all_refresh();
    g_recipients[this].clear();
}

void TFM_sms_form::notice(int text, const QString& argument) {
    QString t = dictionary_text(text);
    if (!argument.isEmpty()) t.replace(QLatin1String("%d"), argument);
    display_hint(this, t, dictionary_text(91739), 3000,
                 skin_image(QStringLiteral("help_info.png")));
}

void TFM_sms_form::BTN_sendClick() {
    const auto c = config();
    if (utf8_display_len(ED_sms->toPlainText()) > FC_max_cnt) {
        notice(c->Env_send_sms_nms ? 55016 : 55002);
        return;
    }
    const QString text = utf8_left(ED_sms->toPlainText(), FC_max_cnt);
    if (text != ED_sms->toPlainText()) ED_sms->setPlainText(text);
    if (text.isEmpty()) return notice(55003);
    const QStringList keys = recipient_keys();
    if (keys.isEmpty()) return notice(55004);
    if (c->Env_send_sms_max_cnt > 0 && keys.size() > c->Env_send_sms_max_cnt)
        return notice(55011, QString::number(c->Env_send_sms_max_cnt));
    QString names, numbers;
    const std::map<QString, TRecipient>& known = g_recipients[this];
    for (const QString& key : keys) {
        const auto it = known.find(key);
        if (it == known.end()) continue;
        // Names and numbers stay pairs: the gateway matches them by position.
        const QString n = keep_dial_chars(it->second.number);
        if (n.isEmpty()) continue;
        names = add_token(names, it->second.name, u'|');
        numbers = add_token(numbers, n, u'|');
    }
    if (numbers.isEmpty()) return notice(55005);
    if (!sms_gateway_known(*c)) {
        add_log(QStringLiteral("[BTN_sendClick] no SMS gateway: ") + c->Env_send_sms_company, 0);
        return notice(10000964);
    }
    TNY_sms_message m;
    m.text = text;
    m.send_phone = keep_dial_chars(ED_tel_mobile->text());
    m.recv_names = names;
    m.recv_numbers = numbers;
    m.booking = CB_book->isVisible() && CB_book->isChecked();
    m.moment = to_tdatetime(ED_book_picker->dateTime());
    const TNY_contacts_item& me = self_contacts_item();
    const TNY_sms_sender sender{own_user_id(), get_multi_lang_name(me.user_name),
                                me.user_group_name, get_utc_now_stamp(true)};
    const TNY_sms_request r = make_sms_request(*c, m, sender);
    if (!sms_calls().send_sms_data(r.key, r.text, own_user_id(), r.dml)) {
        add_log(QStringLiteral("[BTN_sendClick] the SMS request was not sent"), 1);
        return;
    }
    notice(55007);
}

void TFM_sms_form::closeEvent(QCloseEvent* event) {
    TNY_form::closeEvent(event);
    if (!event->isAccepted()) return;
    form_close = true;
    remove_form_window(this, QStringLiteral("sms_form"));
    show_dummy_form(false);
}

TFM_sms_form* show_sms(QWidget* main_form, const QStringList& user_ids, const QStringList& addr_ids,
                       bool stay_on_top) {
    add_log(QStringLiteral("[STEP] show_sms..."), 0);
    TFM_sms_form* form = nullptr;
    try {
        form = new TFM_sms_form(nullptr);
        form->FC_main_form = main_form;
        if (TNY_form_list* list = form_list())
            list->add_form(uft_sms, form, true, form->form_key());
        form->FC_selectedList = user_ids;
        form->FC_SelectedStrList = addr_ids;
        form->PL_load_form();
        form->add_sms_recipients(user_ids, usrk_user);
        form->add_sms_recipients(addr_ids, usrk_addr);
        const bool top = stay_on_top || (main_form && main_form->window()->windowFlags() &
                                                          Qt::WindowStaysOnTopHint);
        form->Skin_form->SetTopmostPushed(top);
        form->showing_end = false;
        form->ShowDelay(false);
        form->raise();
        form->activateWindow();
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[ERROR] [show_sms] ") + QString::fromUtf8(e.what()), 1);
        delete form;
        return nullptr;
    }
    return form;
}
