// TFM_addr_form: the address entry editor and the contacts JSON of its entries.
#include "memo/addr_form.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <nlohmann/json.hpp>

#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "forms/form_list.h"
#include "forms/plain_label.h"
#include "main_context/main_context.h"
#include "messages/window_calls.h"
#include "ns/ns_requests.h"

namespace {

using ordered_json = nlohmann::ordered_json;

// A local static is built on first use, so the calls can be set or read at any point of the start
// without depending on initialisation order between source files.
TNY_addr_form_calls& calls_slot() {
    static TNY_addr_form_calls calls;
    return calls;
}

// The JSON library expects UTF-8 in its strings, which is what toStdString gives.
std::string utf8(const QString& s) {
    return s.toStdString();
}

QString text_of(const ordered_json& j) {
    return QString::fromStdString(j.dump());
}

// The person's fields both contacts texts carry, in their order.
void put_person_fields(ordered_json& j, const TNY_addr_record& e) {
    // ordered_json writes keys in the order they were first assigned, so the sequence of these
    // lines is the sequence in the text sent.
    j["u_name"] = utf8(e.addr_name);
    j["u_job_position"] = utf8(e.addr_class);
    j["u_company_name"] = utf8(e.addr_comp_name);
    j["u_dept_name"] = utf8(e.addr_group_name);
    j["u_cel_phone"] = utf8(e.addr_tel_mobile);
    j["u_company_number"] = utf8(e.addr_tel_company);
}

// The nine fields: caption, empty text, and where the entry keeps each (shown, saved).
struct TField {
    // Becomes the widget's object name, by which filling and saving find the field again.
    const char* name;
    int caption, empty;
    // A pointer to the record's member. It lets one table drive the building, the filling and the
    // saving of the fields, so these cannot get out of step.
    QString TNY_addr_record::*saved;
};
// The rows stand in the order shown on the form, top to bottom. The row whose member is addr_etc1
// becomes the multi-line field; every other row becomes a QLineEdit whose name must match the
// lookups in the constructor, which would otherwise find null.
constexpr TField kFields[] = {
    {"ED_name", 8000370, 8000379, &TNY_addr_record::addr_name},
    {"ED_paycl", 8000371, 8000380, &TNY_addr_record::addr_class},
    {"ED_comp_name", 8000372, 8000381, &TNY_addr_record::addr_comp_name},
    {"ED_group_name", 8000373, 8000382, &TNY_addr_record::addr_group_name},
    {"ED_tel_mobile", 8000375, 8000384, &TNY_addr_record::addr_tel_mobile},
    {"ED_tel_company", 8000374, 8000383, &TNY_addr_record::addr_tel_company},
    {"ED_fax", 8000376, 8000385, &TNY_addr_record::addr_fax},
    {"ED_email", 8000377, 8000386, &TNY_addr_record::addr_email},
    {"ED_memo", 8000378, 8000387, &TNY_addr_record::addr_etc1},
};

}  // namespace

void set_addr_form_calls(const TNY_addr_form_calls& calls) {
    calls_slot() = calls;
}

TNY_addr_form_calls& addr_form_calls() {
    return calls_slot();
}

// Builds the text for adding entries. There is one g_id for the whole list, taken from the last
// entry's addr_par_key, so the entries of a call should share their parent. The text of buddy_text
// is embedded as a JSON string, not as an object.
QString addr_contacts_json(const std::vector<TNY_addr_record>& entries, bool call_address,
                           const QString& buddy_text) {
    ordered_json users = ordered_json::array();
    QString group;
    for (const TNY_addr_record& e : entries) {
        group = e.addr_par_key;
        ordered_json u = ordered_json::object();
        u["a_key"] = utf8(e.addr_key);
        u["u_order"] = e.addr_order;
        u["u_gubun"] = utf8(e.addr_gubun);
        put_person_fields(u, e);
        u["u_fax_number"] = utf8(e.addr_fax);
        u["u_email"] = utf8(e.addr_email);
        u["u_etc1"] = utf8(e.addr_etc1);
        users.push_back(std::move(u));
    }
    // Without entries the result is an empty string, not a JSON text with an empty list.
    if (users.empty()) return {};
    ordered_json data = ordered_json::object();
    data["g_id"] = utf8(group);
    data["reg_u_id"] = utf8(own_user_id());
    data["users"] = std::move(users);
    data["addr_contacts"] = utf8(buddy_text);
    ordered_json j = ordered_json::object();
    j["type"] = call_address ? "callMap" : "map";
    j["data"] = std::move(data);
    return text_of(j);
}

// Builds the text for changing one entry. It names the entry by addr_id and its group by
// addr_group_id, whereas the add text uses addr_key and addr_par_key; the save handler clears
// those two before an edit gets here.
QString addr_edit_json(const TNY_addr_record& e) {
    ordered_json info = ordered_json::object();
    info["a_key"] = utf8(e.addr_id);
    put_person_fields(info, e);
    // This and the other empty values keep their keys in the text although the form has no field
    // for them.
    info["u_post_code"] = "";
    info["u_company_addr"] = "";
    info["u_fax_number"] = utf8(e.addr_fax);
    info["u_email"] = utf8(e.addr_email);
    info["u_birth"] = "";
    info["u_etc1"] = utf8(e.addr_etc1);
    ordered_json data = ordered_json::object();
    data["reg_u_id"] = utf8(own_user_id());
    data["g_id"] = utf8(e.addr_group_id);
    data["addr_info"] = std::move(info);
    data["addr_contacts"] = "callMap";
    ordered_json j = ordered_json::object();
    j["type"] = "callMap";
    j["data"] = std::move(data);
    return text_of(j);
}

// The form is deleted by Qt once it has closed, so a pointer to it must not be used after close.
// The constructor only builds the empty fields; the values come with PL_fill.
TFM_addr_form::TFM_addr_form(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_addr_form"));
    setAttribute(Qt::WA_DeleteOnClose);
    set_form_key(QStringLiteral("addr_form"));
    init_addr_record(FC_addr_item);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgb(gfx_rgb_to_pixel(config()->Env_skin_color)));
    setPalette(p);
    SCBOX_addr = new QScrollArea(this);
    SCBOX_addr->setObjectName(QStringLiteral("SCBOX_addr"));
    SCBOX_addr->setFrameShape(QFrame::NoFrame);
    // The inner widget keeps the size computed from its fields instead of being stretched to the
    // view; taller content would scroll vertically.
    SCBOX_addr->setWidgetResizable(false);
    SCBOX_addr->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* box = new QWidget;
    box->setAutoFillBackground(false);
    // The top of the next field. A line field is 34 high plus a gap of 16, so the fields start at
    // 8, 58, 108 and so on. After eight of them the memo starts at 408, and the box ends up 504
    // high.
    int y = 8;
    for (const TField& f : kFields) {
        auto* label = plain_label(dictionary_text(f.caption), box);
        label->setGeometry(16, y + 8, 76, 18);
        labels_ << label;
        const bool memo = f.saved == &TNY_addr_record::addr_etc1;
        QWidget* edit = nullptr;
        if (memo) {
            ED_memo = new QPlainTextEdit(box);
            ED_memo->setPlaceholderText(dictionary_text(f.empty));
            edit = ED_memo;
            edit->setGeometry(96, y, 260, 80);
        } else {
            auto* line = new QLineEdit(box);
            line->setPlaceholderText(dictionary_text(f.empty));
            edit = line;
            edit->setGeometry(96, y, 260, 34);
        }
        edit->setObjectName(QString::fromLatin1(f.name));
        y += edit->height() + 16;
    }
    box->resize(372, y);
    SCBOX_addr->setWidget(box);
    // The fields were made as children of the box and named in the loop, so these lookups work
    // only after it.
    const auto line = [box](const char* name) {
        return box->findChild<QLineEdit*>(QString::fromLatin1(name));
    };
    ED_name = line("ED_name");
    ED_paycl = line("ED_paycl");
    ED_comp_name = line("ED_comp_name");
    ED_group_name = line("ED_group_name");
    ED_tel_mobile = line("ED_tel_mobile");
    ED_tel_company = line("ED_tel_company");
    ED_fax = line("ED_fax");
    ED_email = line("ED_email");
    // Switches off input method composition in the mail field, so text is typed there directly.
    ED_email->setAttribute(Qt::WA_InputMethodEnabled, false);

    BTN_save = new TOnGraphicButton(this);
    BTN_save->setObjectName(QStringLiteral("BTN_save"));
    BTN_save->SetCaption(dictionary_text(10000));
    BTN_save->BoxStyle = obs_roundrect;
    BTN_save->StartColor = BTN_save->EndColor = BTN_save->LineColor = config()->Env_btns_color;
    BTN_cancel = new TOnGraphicButton(this);
    BTN_cancel->setObjectName(QStringLiteral("BTN_cancel"));
    BTN_cancel->SetCaption(dictionary_text(10001));
    BTN_cancel->BoxStyle = obs_roundrect;
    // The size is set before the placing below, which reads the widths.
    for (TOnGraphicButton* b : {BTN_save, BTN_cancel}) b->resize(80, 34);
    BTN_save->OnClick = [this](QObject*) { BTN_saveClick(); };
    BTN_cancel->OnClick = [this](QObject*) { BTN_cancelClick(); };

    setFixedSize(380, 610);
    SCBOX_addr->setGeometry(0, 0, 380, 610 - 60);
    // The buttons are laid out from the right edge: Save at 380 - 16 - 80 = 284, Cancel 12 to its
    // left at 192, both at 563, below the 550 high scroll area.
    BTN_save->move(380 - 16 - BTN_save->width(), 610 - 47);
    BTN_cancel->move(BTN_save->x() - 12 - BTN_cancel->width(), 610 - 47);
}

TFM_addr_form::~TFM_addr_form() {
    form_close = true;
}

// Copies the record into the fields. FC_edit and FC_addr_item must be set before, as the caption
// depends on the first and every field on the second.
void TFM_addr_form::PL_fill() {
    const QString caption = dictionary_text(FC_edit ? 8000585 : 8000369);
    setWindowTitle(caption);
    for (const TField& f : kFields) {
        QString shown = FC_addr_item.*f.saved;
        // The fax of an entry made from a profile sits in addr_tel_fax; it is saved as
        // addr_fax, so the field shows the saved one once there is one.
        if (f.saved == &TNY_addr_record::addr_fax && shown.isEmpty())
            shown = FC_addr_item.addr_tel_fax;
        if (f.saved == &TNY_addr_record::addr_etc1)
            ED_memo->setPlainText(shown);
        else
            findChild<QLineEdit*>(QString::fromLatin1(f.name))->setText(shown);
    }
    ED_name->setFocus();
}

void TFM_addr_form::BTN_saveClick() {
    // A click that arrives after closing has begun is ignored.
    if (form_close) return;
    if (ED_name->text().isEmpty()) {
        // The hint is optional: when no function is set the form only puts the focus back on the
        // name.
        if (const auto& hint = chat_window_calls().shell.display_hint)
            hint(this, dictionary_text(1000130), dictionary_text(91739), 5000);
        ED_name->setFocus();
        return;
    }
    TNY_addr_record& e = FC_addr_item;
    // Both keys are cleared so that a form left open after a save does not reuse the last entry's
    // key. A new entry gets fresh ones below.
    e.addr_key.clear();
    e.addr_par_key.clear();
    e.addr_kind = uak_user;
    for (const TField& f : kFields)
        e.*f.saved = f.saved == &TNY_addr_record::addr_etc1
                         ? ED_memo->toPlainText()
                         : findChild<QLineEdit*>(QString::fromLatin1(f.name))->text();
    // With FC_keep set, a new entry goes to that function instead of the server, still without a
    // key. True closes the form; false leaves it open with the input intact. An edit always skips
    // this path.
    if (FC_keep && !FC_edit) {
        if (FC_keep(e)) close();
        return;
    }
    // Only an entry without an id gets a key: the own user id without its first two characters, an
    // underscore and the current time stamp. An id of "AB123" gives "123_" followed by the stamp.
    if (e.addr_id.trimmed().isEmpty()) {
        e.addr_key = own_user_id().mid(2) + u'_' + get_now_stamp(true);
        e.addr_par_key = FC_parent_code;
    }
    const auto& calls = addr_form_calls();
    // The send_json function, when set, takes the place of the server connection. With neither of
    // them there, nothing is sent.
    const auto send = [&calls](int command, const QString& json) {
        if (calls.send_json)
            calls.send_json(command, json);
        else if (TNY_ns_packet_object* ns = ns_client())
            (void)send_json_cmd_packet(*ns, command, json);
    };
    QString json;
    if (FC_edit) {
        json = addr_edit_json(e);
        send(kNsEditContacts, json);
        // The entry is passed on right after sending; the code does not wait for the server's
        // answer.
        if (calls.entry_edited) calls.entry_edited(e);
        FC_sent_keys << e.addr_id;
    } else {
        // Without a supplier of the buddy text, a contacts text with an empty chat list is used.
        const QString buddy =
            calls.buddy_text ? calls.buddy_text() : QStringLiteral(R"({"chat":[]})");
        json = addr_contacts_json({e}, true, buddy);
        send(kNsAddContacts, json);
        FC_sent_keys << e.addr_key;
        if (calls.expand_group) calls.expand_group(FC_parent_code);
    }
    add_log(json, 3);
    // With the option off the form stays open and another entry can be saved from it.
    if (config()->Env_addr_form_auto_close) close();
}

void TFM_addr_form::BTN_cancelClick() {
    close();
}

void TFM_addr_form::keyPressEvent(QKeyEvent* event) {
    // Escape and F4 close the form. The repeats of a held F4 are passed on, so a key still down
    // from opening a window does not close this one. Once closing has begun, both keys go to the
    // base class.
    if ((event->key() == Qt::Key_Escape ||
         (event->key() == Qt::Key_F4 && !event->isAutoRepeat())) &&
        !form_close) {
        close();
        return;
    }
    TNY_form::keyPressEvent(event);
}

void TFM_addr_form::closeEvent(QCloseEvent* event) {
    // Save, Cancel and the keys all end here through close. The flag is set first, then the form
    // leaves the window list, before Qt deletes it.
    form_close = true;
    remove_form_window(this, QStringLiteral("TFM_addr_form"));
    TNY_form::closeEvent(event);
}

// Opens a new form for adding an entry or, with edit given, for changing a copy of that one.
// Returns null after a failure; otherwise the form deletes itself on close, so the caller must not
// delete it.
TFM_addr_form* show_user_addr(QWidget* owner, const QString& parent_code, const QString& phone,
                              bool top_most, const TNY_addr_record* edit) {
    (void)owner;
    add_log(QStringLiteral("[STEP] show_user_addr..."), 0);
    TFM_addr_form* w = nullptr;
    try {
        w = new TFM_addr_form(nullptr);
        if (TNY_form_list* list = form_list()) list->add_form(uft_addr, w, true, w->form_key());
        w->FC_parent_code = parent_code;
        // The number goes into both the mobile and the company field, as the call does not say
        // which it is. For an edit the copy below replaces the whole record, these two included.
        w->FC_addr_item.addr_tel_mobile = phone;
        w->FC_addr_item.addr_tel_company = phone;
        if (edit) {
            w->FC_edit = true;
            w->FC_addr_item = *edit;
        }
        // Set before the form is shown, because changing a window flag hides a window that is
        // already visible.
        if (top_most) w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        w->PL_fill();
        w->ShowDelay(false);
        return w;
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[ERROR] [show_user_addr] ") + QString::fromUtf8(e.what()), 1);
        // When the constructor itself threw, w is still null and the delete does nothing.
        delete w;
        return nullptr;
    }
}
