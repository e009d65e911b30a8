// The input dialog's password card (the password change at the dispatch server after the
// current password is certified), its conference card (title and optional password) and its
// meeting card (subject, start in UTC, optional password).
//
// The held login password is a secret: it is swapped and restored in memory only and never
// written to the log.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStackedWidget>
#include <QTimeZone>
#include <algorithm>
#include <tuple>

#include "config/dadi_config.h"
#include "config/login_identity.h"
#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "dialogs/dialog_edit.h"
#include "dialogs/input_form.h"
#include "dialogs/input_form_parts.h"
#include "edits/on_combo_edit.h"
#include "forms/scheme_form.h"
#include "forms/window_helpers.h"
#include "net/ds_client.h"

namespace {

constexpr TColor kDisabledFace = 0x00F2F2F2;
constexpr TColor kMeetPassGrey = 0x00F0F0F0;

TNY_dialog_edit* make_password_edit(QFrame* shape, const char* name, int prompt) {
    TNY_dialog_edit* e = make_input_edit(shape, 20);
    e->setObjectName(QLatin1String(name));
    e->SetUseCustomPassword(true);
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    if (QLineEdit* native = e->NativeEdit()) native->setAttribute(Qt::WA_InputMethodEnabled, false);
    const int limit = config()->Env_password_max_length;
    if (limit > 0) e->SetMaxLength(limit);
    e->SetEmptyText(dictionary_text(prompt));
    return e;
}

void paint_pass_button(TOnBitBtn* b, bool active) {
    if (active)
        paint_dialog_button_plain(b, config()->Env_btns_color, clWhite);
    else
        paint_dialog_button_plain(b, kDisabledFace, clBlack);
    b->setEnabled(active);
}

// Puts a shape and its edit at the running top.
void stack_shape(const QWidget* above, QFrame* shape, TNY_dialog_edit* edit, int& top, int gap) {
    stack_control_below(above, shape, top, gap);
    edit->move(shape->x() + 12, shape->y() + (shape->height() - edit->height()) / 2);
}

void white_or_grey(QWidget* w, bool white) {
    w->setStyleSheet(white
                         ? QStringLiteral("QFrame{border:1px solid #cdd4da;background:white;}")
                         : QStringLiteral("QFrame{border:1px solid #cdd4da;background:#f0f0f0;}"));
}

QString utc_text(const QDateTime& local) {
    return local.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

}  // namespace

// ---- rules -----------------------------------------------------------------------------------

QString password_rule_text() {
    const auto c = config();
    QStringList parts;
    if (c->Env_check_upper_check) parts << dictionary_text(8000868);
    if (c->Env_check_lower_check) parts << dictionary_text(8000869);
    if (c->Env_check_number_check) parts << dictionary_text(8000870);
    if (c->Env_check_special_check) parts << dictionary_text(8000871);
    if (parts.isEmpty()) return dictionary_text(70035);
    const QString joined = parts.join(u',');
    if (c->Env_check_length_check)
        return dictionary_text(8000872)
            .replace(QLatin1String("%s"), joined)
            .replace(QLatin1String("%d"), QString::number(c->Env_password_length));
    return dictionary_text(8000873).replace(QLatin1String("%s"), joined);
}

QString password_rule_notice(const TNY_password_flags& flags) {
    const auto c = config();
    if (flags[pwf_no_upper]) return dictionary_text(91410);
    if (flags[pwf_no_lower]) return dictionary_text(91409);
    if (flags[pwf_no_digit]) return dictionary_text(91405);
    if (flags[pwf_no_special]) return dictionary_text(91406);
    if (flags[pwf_keyboard_run])
        return dictionary_text(91408).replace(QLatin1String("%d"),
                                              QString::number(c->Env_check_length_side_len));
    if (flags[pwf_too_short])
        return dictionary_text(91407).replace(QLatin1String("%d"),
                                              QString::number(c->Env_password_length));
    return {};
}

// ---- meeting times ---------------------------------------------------------------------------

QStringList meet_time_entries() {
    QStringList times;
    for (int i = 0; i < 24; ++i) {
        const int hour = i / 2 == 0 ? 12 : i / 2;
        times << QStringLiteral("%1:%2")
                     .arg(hour, 2, 10, QChar(u'0'))
                     .arg(i % 2 ? 30 : 0, 2, 10, QChar(u'0'));
    }
    return times;
}

TNY_meet_default meet_default_time(int hour, int minute) {
    const bool pm = hour >= 12;
    const int now = hour * 60 + minute;
    const QStringList times = meet_time_entries();
    int best = -1, best_gap = 0;
    for (int i = 0; i < times.size(); ++i) {
        const int h = times[i].left(2).toInt();
        const int m = times[i].mid(3, 2).toInt();
        // Minutes after midnight of the current half of the day.
        const int at = (h == 12 ? 0 : h * 60) + m + (pm ? 720 : 0);
        const int gap = at - now;
        if (gap > 0 && (best < 0 || gap < best_gap)) {
            best = i;
            best_gap = gap;
        }
    }
    if (best < 0) return {0, !pm};
    return {best, pm};
}

QString meet_utc_range(const QDate& day, int hour24, int minute) {
    const QDateTime start(day, QTime(hour24, minute), Qt::LocalTime);
    return utc_text(start) + u'|' + utc_text(start.addSecs(60 * 60));
}

// ---- building --------------------------------------------------------------------------------

void TFM_input::build_pass_cards() {
    const auto c = config();
    // Password change.
    CARD_change_pass = new QWidget(PA_main_card_panel);
    PA_main_card_panel->addWidget(CARD_change_pass);
    TNY_font rule_font;
    rule_font.Name = c->Env_font_name;
    rule_font.Size = 9;
    rule_font.Color = TColor(0x00575049);
    LA_profile_pass = make_wrapped_label(CARD_change_pass, {});
    set_label_font(LA_profile_pass, rule_font);
    LA_profile_pass->setObjectName(QStringLiteral("LA_profile_pass"));
    LA_profile_pass->setGeometry(10, 10, 260, 34);
    const int edit_w = 300 - c->get_scale_factor(20);
    SP_profile_pass_curr = make_input_shape(CARD_change_pass, 10, 0, edit_w, 30);
    SP_profile_pass_new = make_input_shape(CARD_change_pass, 10, 0, edit_w, 30);
    SP_profile_pass_renew = make_input_shape(CARD_change_pass, 10, 0, edit_w, 30);
    ED_profile_pass_curr = make_password_edit(SP_profile_pass_curr, "ED_profile_pass_curr", 600137);
    ED_profile_pass_new = make_password_edit(SP_profile_pass_new, "ED_profile_pass_new", 600138);
    ED_profile_pass_renew =
        make_password_edit(SP_profile_pass_renew, "ED_profile_pass_renew", 600139);
    BTN_chg_pass = make_input_button(CARD_change_pass, dictionary_text(601130), true);
    BTN_chg_pass->setObjectName(QStringLiteral("BTN_chg_pass"));
    BTN_chg_pass->resize(edit_w, 30);
    for (TNY_dialog_edit* e : {ED_profile_pass_curr, ED_profile_pass_new, ED_profile_pass_renew})
        e->OnChange = [this] { update_pass_button(); };
    BTN_chg_pass->OnClick = [this](TOnBitBtn*) { BTN_chg_passClick(); };

    // Conference.
    CARD_conference = new QWidget(PA_main_card_panel);
    PA_main_card_panel->addWidget(CARD_conference);
    SP_conference_title = make_input_shape(CARD_conference, 20, 16, 240, 36);
    ED_conference_title = make_input_edit(SP_conference_title, 20);
    ED_conference_title->setObjectName(QStringLiteral("ED_conference_title"));
    ED_conference_title->SetEmptyText(dictionary_text(700077));
    SP_conference_password = make_input_shape(CARD_conference, 20, 0, 240, 36);
    ED_conference_password =
        make_password_edit(SP_conference_password, "ED_conference_password", 700078);
    CB_use_password = new QCheckBox(dictionary_text(700079), CARD_conference);
    CB_use_password->setObjectName(QStringLiteral("CB_use_password"));
    CB_use_password->adjustSize();
    BTN_conference_ok = make_input_button(CARD_conference, dictionary_text(10000), true);
    BTN_conference_cancel = make_input_button(CARD_conference, dictionary_text(10001), false);
    ED_conference_title->OnChange = [this] { update_conference_ok(); };
    QObject::connect(CB_use_password, &QCheckBox::toggled, this,
                     [this](bool on) { ED_conference_password->setEnabled(on); });
    BTN_conference_ok->OnClick = [this](TOnBitBtn*) { BTN_conference_okClick(); };
    BTN_conference_cancel->OnClick = [this](TOnBitBtn*) { DialogResult = umk_cancel; };

    // Meeting.
    CARD_meet = new QWidget(PA_main_card_panel);
    PA_main_card_panel->addWidget(CARD_meet);
    LA_meet_title = make_dialog_label(CARD_meet, 11, true, clBlack);
    LA_meet_title->SetCaption(dictionary_text(10000080));
    LA_meet_subject = make_dialog_label(CARD_meet, 9, true, TColor(0x00808080));
    LA_meet_subject->SetCaption(dictionary_text(10000081));
    LA_meet_date = make_dialog_label(CARD_meet, 9, true, TColor(0x00808080));
    LA_meet_date->SetCaption(dictionary_text(10000083));
    LA_meet_pass = make_dialog_label(CARD_meet, 9, true, TColor(0x00808080));
    LA_meet_pass->SetCaption(dictionary_text(10000084));
    for (TOnSectionLabel* l : {LA_meet_title, LA_meet_subject, LA_meet_date, LA_meet_pass})
        l->resize(240, c->get_font_height(0) + 4);
    SP_meet_subject = make_input_shape(CARD_meet, 20, 0, 240, 36);
    ED_meet_subject = make_input_edit(SP_meet_subject, 20);
    ED_meet_subject->setObjectName(QStringLiteral("ED_meet_subject"));
    ED_meet_subject->SetEmptyText(dictionary_text(10000082));
    SP_meet_date = make_input_shape(CARD_meet, 20, 0, 240, 36);
    DTP_meet_date = new QDateEdit(CARD_meet);
    DTP_meet_date->setObjectName(QStringLiteral("DTP_meet_date"));
    DTP_meet_date->setCalendarPopup(true);
    DTP_meet_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTP_meet_date->setFrame(false);
    // The calendar speaks the user's language: Korean month and day names for Korean.
    if (c->Env_language_name.toUpper() == u"KOREAN")
        DTP_meet_date->setLocale(QLocale(QLocale::Korean, QLocale::SouthKorea));
    SP_meet_time = make_input_shape(CARD_meet, 20, 0, 115, 36);
    SP_meet_ampm = make_input_shape(CARD_meet, 145, 0, 115, 36);
    CB_meet_time = make_dialog_list(CARD_meet, "CB_meet_time");
    CB_meet_ampm = make_dialog_list(CARD_meet, "CB_meet_ampm");
    set_dialog_list(CB_meet_time, meet_time_entries(), meet_time_entries(), 0);
    set_dialog_list(CB_meet_ampm, {QStringLiteral("AM"), QStringLiteral("PM")},
                    {QStringLiteral("AM"), QStringLiteral("PM")}, 0);
    auto drop_button = [this](const char* name) {
        auto* b = new TOnBitBtn(CARD_meet);
        b->setObjectName(QLatin1String(name));
        b->use_focus_rect = false;
        b->SetCaption(QStringLiteral("\u25be"));
        paint_dialog_button_plain(b, clWhite, TColor(0x00575049));
        b->resize(24, 28);
        return b;
    };
    PA_meet_date = drop_button("PA_meet_date");
    PA_meet_time = drop_button("PA_meet_time");
    PA_meet_ampm = drop_button("PA_meet_ampm");
    CB_meet_use_pass = new QCheckBox(dictionary_text(10000085), CARD_meet);
    CB_meet_use_pass->setObjectName(QStringLiteral("CB_meet_use_pass"));
    CB_meet_use_pass->adjustSize();
    SP_meet_pass = make_input_shape(CARD_meet, 20, 0, 240, 36);
    ED_meet_pass = make_password_edit(SP_meet_pass, "ED_meet_pass", 10000086);
    BTN_meet_cancel = make_input_button(CARD_meet, dictionary_text(10000087), false);
    BTN_meet_ok = make_input_button(CARD_meet, dictionary_text(10000088), true);
    PA_meet_date->OnClick = [this](TOnBitBtn*) {
        DTP_meet_date->setFocus();
        // The calendar drops down as with Alt+Down on the picker.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
        QCoreApplication::sendEvent(DTP_meet_date, &down);
    };
    PA_meet_time->OnClick = [this](TOnBitBtn*) { CB_meet_time->DropDown(); };
    PA_meet_ampm->OnClick = [this](TOnBitBtn*) { CB_meet_ampm->DropDown(); };
    QObject::connect(CB_meet_use_pass, &QCheckBox::toggled, this, [this](bool on) {
        ED_meet_pass->setEnabled(on);
        white_or_grey(SP_meet_pass, on);
    });
    BTN_meet_ok->OnClick = [this](TOnBitBtn*) { BTN_meet_okClick(); };
    BTN_meet_cancel->OnClick = [this](TOnBitBtn*) { DialogResult = umk_cancel; };
}

// ---- password card ---------------------------------------------------------------------------

void TFM_input::layout_pass_card() {
    PA_main_card_panel->setCurrentWidget(CARD_change_pass);
    const bool with_current = Finput_kind == uik_change_pass;
    LA_profile_pass->setText(password_rule_text());
    // The rules take the lines they wrap to, the boxes below them.
    const int rule_w = SP_profile_pass_new->width();
    LA_profile_pass->resize(rule_w, std::max(34, LA_profile_pass->heightForWidth(rule_w)));
    SP_profile_pass_curr->setVisible(with_current);
    ED_profile_pass_curr->setVisible(with_current);
    int top = 10;
    const QWidget* above = LA_profile_pass;
    if (with_current) {
        stack_shape(above, SP_profile_pass_curr, ED_profile_pass_curr, top, 2);
        above = SP_profile_pass_curr;
    }
    stack_shape(above, SP_profile_pass_new, ED_profile_pass_new, top, 4);
    stack_shape(SP_profile_pass_new, SP_profile_pass_renew, ED_profile_pass_renew, top, 4);
    stack_control_below(SP_profile_pass_renew, BTN_chg_pass, top, 20);
    update_pass_button();
    fit_form(input_kind_width(Finput_kind), BTN_chg_pass);
}

void TFM_input::update_pass_button() {
    const bool with_current = Finput_kind == uik_change_pass;
    const QString fresh = ED_profile_pass_new->Text(), again = ED_profile_pass_renew->Text();
    paint_pass_button(BTN_chg_pass, (!with_current || !ED_profile_pass_curr->Text().isEmpty()) &&
                                        !fresh.isEmpty() && !again.isEmpty() &&
                                        fresh.size() == again.size());
}

void TFM_input::BTN_chg_passClick() {
    const QString fresh = ED_profile_pass_new->Text();
    if (fresh != ED_profile_pass_renew->Text()) {
        dialog_notice(this, dictionary_text(91402), 3000, uni_error);
        return;
    }
    const auto c = config();
    TNY_password_rules rules;
    rules.upper = c->Env_check_upper_check;
    rules.lower = c->Env_check_lower_check;
    rules.number = c->Env_check_number_check;
    rules.special = c->Env_check_special_check;
    rules.length = c->Env_check_length_check;
    rules.side_len = c->Env_check_length_side_len;
    TNY_password_flags flags{};
    if (!check_password_rules(fresh, c->Env_password_length, rules, flags)) {
        const QString notice = password_rule_notice(flags);
        if (!notice.isEmpty()) dialog_notice(this, notice, 3000, uni_error);
        return;
    }
    // The forced change of a first login has no current password to certify: the caller
    // sends the change with the new password handed back here.
    if (Finput_kind == uik_change_default_pass) {
        result_input = fresh;
        DialogResult = umk_ok;
        return;
    }
    if (pass_changing_) return;
    pass_changing_ = true;
    BTN_chg_pass->setEnabled(false);
    struct TDone {
        TFM_input* f;
        ~TDone() {
            f->pass_changing_ = false;
            f->update_pass_button();
        }
    } done{this};
    const TNY_dialog_calls& calls = dialog_calls();
    const QString held = own_user_pass();
    auto restore = [&] {
        set_own_user_pass(held);
        if (calls.login_password_changed) calls.login_password_changed();
    };
    set_own_user_pass(ED_profile_pass_curr->Text());
    if (calls.login_password_changed) calls.login_password_changed();
    if (!calls.certify_user || !calls.certify_user()) {
        restore();
        dialog_notice(this, dictionary_text(91403), 3000, uni_error);
        return;
    }
    TNY_ds_packet_object& ds = global_ds_client();
    if (ds.Connected()) ds.DisConnect(QStringLiteral("BTN_chg_passClick"));
    ds.ClearDataParam();
    ds.CallbackErrorEvent = calls.network_error;
    ds.command = DS_CHANGE_PASSWORD;
    ds.set_user_id(own_user_id());
    ds.AddDataParam(fresh);
    const bool sent = ds.Execute();
    ds.ClearDataParam();
    if (!sent) {
        restore();
        return;
    }
    dialog_notice(this, dictionary_text(601137), 5000, uni_info, dictionary_text(91739));
    set_own_user_pass(fresh);
    if (calls.login_password_changed) calls.login_password_changed();
    // The login's caller of this kind reads the new password back; it stays in memory only.
    result_input = fresh;
    DialogResult = umk_ok;
}

// ---- conference card -------------------------------------------------------------------------

void TFM_input::layout_conference_card() {
    PA_main_card_panel->setCurrentWidget(CARD_conference);
    const bool with_pass = Finput_kind == uik_conference;
    for (QWidget* w :
         {static_cast<QWidget*>(SP_conference_password),
          static_cast<QWidget*>(ED_conference_password), static_cast<QWidget*>(CB_use_password)})
        w->setVisible(with_pass);
    int top = SP_conference_title->y();
    int buttons_top = ED_conference_title->geometry().bottom() + 1 + 40;
    if (with_pass) {
        top = SP_conference_title->y();
        stack_shape(SP_conference_title, SP_conference_password, ED_conference_password, top, 4);
        CB_use_password->move(SP_conference_title->x(), 0);
        stack_control_below(SP_conference_password, CB_use_password, top, 4);
        buttons_top = CB_use_password->geometry().bottom() + 1 + 10;
    }
    ED_conference_password->setEnabled(CB_use_password->isChecked());
    place_ok_cancel(BTN_conference_ok, BTN_conference_cancel,
                    SP_conference_title->geometry().right() + 1, buttons_top);
    update_conference_ok();
    fit_form(input_kind_width(Finput_kind), BTN_conference_ok);
}

void TFM_input::update_conference_ok() {
    paint_dialog_button(BTN_conference_ok, !ED_conference_title->Text().isEmpty());
}

void TFM_input::BTN_conference_okClick() {
    const QString title = ED_conference_title->Text().trimmed();
    if (title.isEmpty()) {
        dialog_notice(this, dictionary_text(700085), 3000, uni_error, dictionary_text(91739));
        return;
    }
    const bool with_pass = Finput_kind == uik_conference && CB_use_password->isChecked();
    const QString password = ED_conference_password->Text().trimmed();
    if (with_pass && password.isEmpty()) {
        dialog_notice(this, dictionary_text(700086), 3000, uni_error, dictionary_text(91739));
        return;
    }
    result_input = with_pass ? title + u'|' + password : title;
    DialogResult = umk_ok;
}

// ---- meeting card ----------------------------------------------------------------------------

void TFM_input::layout_meet_card() {
    PA_main_card_panel->setCurrentWidget(CARD_meet);
    const bool titled = !Skin_form->Caption.Text.isEmpty();
    LA_meet_title->setVisible(titled);
    int top = 0;
    LA_meet_title->move(20, 0);
    const QWidget* above = nullptr;
    if (titled) {
        stack_control_below(nullptr, LA_meet_title, top, 0);
        above = LA_meet_title;
    }
    LA_meet_subject->move(20, 0);
    stack_control_below(above, LA_meet_subject, top, above ? 2 : 0);
    stack_shape(LA_meet_subject, SP_meet_subject, ED_meet_subject, top, 2);
    LA_meet_date->move(20, 0);
    stack_control_below(SP_meet_subject, LA_meet_date, top, 4);
    stack_control_below(LA_meet_date, SP_meet_date, top, 2);
    DTP_meet_date->setGeometry(SP_meet_date->x() + 8, SP_meet_date->y() + 4,
                               SP_meet_date->width() - 40, SP_meet_date->height() - 8);
    PA_meet_date->move(SP_meet_date->geometry().right() - PA_meet_date->width() - 3,
                       SP_meet_date->y() + 4);
    stack_control_below(SP_meet_date, SP_meet_time, top, 4);
    SP_meet_ampm->move(SP_meet_time->geometry().right() + 1 + 10, SP_meet_time->y());
    for (auto [shape, list, drop] : {std::tuple{SP_meet_time, CB_meet_time, PA_meet_time},
                                     std::tuple{SP_meet_ampm, CB_meet_ampm, PA_meet_ampm}}) {
        list->setGeometry(shape->x() + 4, shape->y() + 4, shape->width() - 34, shape->height() - 8);
        drop->move(shape->geometry().right() - drop->width() - 3, shape->y() + 4);
        list->raise();
        drop->raise();
    }
    LA_meet_pass->move(20, 0);
    stack_control_below(SP_meet_time, LA_meet_pass, top, 4);
    CB_meet_use_pass->move(25, 0);
    stack_control_below(LA_meet_pass, CB_meet_use_pass, top, 2);
    stack_shape(CB_meet_use_pass, SP_meet_pass, ED_meet_pass, top, 2);
    for (QWidget* w : {static_cast<QWidget*>(ED_meet_subject), static_cast<QWidget*>(DTP_meet_date),
                       static_cast<QWidget*>(PA_meet_date), static_cast<QWidget*>(ED_meet_pass)})
        w->raise();
    const int middle = input_kind_width(Finput_kind) / 2;
    const int buttons_top = SP_meet_pass->geometry().bottom() + 1 + 12;
    BTN_meet_cancel->move(middle - 10 - BTN_meet_cancel->width(), buttons_top);
    BTN_meet_ok->move(middle + 10, buttons_top);
    ED_meet_pass->setEnabled(CB_meet_use_pass->isChecked());
    white_or_grey(SP_meet_pass, CB_meet_use_pass->isChecked());
    fit_form(input_kind_width(Finput_kind), BTN_meet_ok);
}

void TFM_input::prepare_meet_card() {
    layout_meet_card();
    const QDateTime now = QDateTime::currentDateTime();
    DTP_meet_date->setDate(now.date());
    const TNY_meet_default d = meet_default_time(now.time().hour(), now.time().minute());
    CB_meet_time->SetItemIndex(d.index);
    CB_meet_ampm->SetItemIndex(d.pm ? 1 : 0);
    ED_meet_subject->setFocus();
}

void TFM_input::BTN_meet_okClick() {
    const QString subject = ED_meet_subject->Text().trimmed();
    if (subject.isEmpty()) {
        dialog_notice(this, dictionary_text(700085), 3000, uni_error, dictionary_text(91739));
        return;
    }
    const bool with_pass = CB_meet_use_pass->isChecked();
    const QString password = ED_meet_pass->Text().trimmed();
    if (with_pass && password.isEmpty()) {
        dialog_notice(this, dictionary_text(700086), 3000, uni_error, dictionary_text(91739));
        return;
    }
    const QString time = dialog_list_key(CB_meet_time);
    int hour = time.left(2).toInt() % 12;
    if (CB_meet_ampm->ItemIndex() == 1) hour += 12;
    result_input = own_user_id() + u'|' + subject + u'|' +
                   meet_utc_range(DTP_meet_date->date(), hour, time.mid(3, 2).toInt());
    if (with_pass) result_input += u'|' + password;
    DialogResult = umk_ok;
}
