// The profile card: its controls, filling, layout, presence icon, picture fetch, close rule and
// opening. The row actions and keys are in person_actions.cpp.
#include "dialogs/person.h"

#include <QCloseEvent>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>

#include "config/color_math.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/names_search.h"
#include "config/prog_opt.h"
#include "config/skin_paths.h"
#include "controls/on_bit_btn.h"
#include "controls/on_treeview_widget.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "dialogs/phone_windows.h"
#include "edits/on_memo_edit.h"
#include "forms/common_form.h"
#include "forms/form_list.h"
#include "forms/plain_label.h"
#include "graphics/canvas.h"
#include "model/call_table.h"
#include "model/contacts_item.h"
#include "model/user_names.h"

namespace {

constexpr int kCardWidth = 340, kPictureLeft = 20, kPictureTop = 24;

// The card's handle in the call table: closing through it closes the card.
class TNY_person_call_form : public TNY_call_form {
public:
    explicit TNY_person_call_form(TFM_person* card) : card_(card) {}
    void close() override {
        if (card_) card_->close();
    }

private:
    QPointer<TFM_person> card_;
};

// Names and organisation texts may hold several languages; the free texts (status message,
// numbers, job, memo) are only decoded, since their ";" is no language separator.
QString shown(const QString& text) {
    return person_decode(get_multi_lang_name(text));
}

int scaled(int pixels) {
    const auto c = config();
    return c->Env_scalefactor_d > 0 ? int(pixels * c->Env_scalefactor / c->Env_scalefactor_d)
                                    : pixels;
}

}  // namespace

QString person_decode(const QString& text, bool line_breaks) {
    static const std::pair<const char*, const char*> steps[] = {
        {"&quot;", "\""}, {"&amp;nbsp;", " "}, {"&amp;", "&"}, {"&#39;", "'"}, {"&#40;", "("},
        {"&#41;", ")"},   {"&apos;", "'"},     {"&lt;", "<"},  {"&gt;", ">"}};
    QString out = text;
    for (const auto& [from, to] : steps) out.replace(QLatin1String(from), QLatin1String(to));
    if (line_breaks) out.replace(QLatin1String("<BR>"), QLatin1String("\r\n"));
    return out;
}

QString person_state_icon(int state, bool only_mobile, bool mobile_back_fore) {
    if (only_mobile)
        return mobile_back_fore && state == 2 ? QStringLiteral("profile_state_m_on.png")
                                              : QStringLiteral("profile_state_m_off.png");
    if (state == 13 || state == 15) return QStringLiteral("profile_state_9.png");
    // The image list: the ten states, then the two mobile pictures.
    const int position = state - 2;
    if (position < 0 || position > 11) return {};
    if (position == 10) return QStringLiteral("profile_state_m_off.png");
    if (position == 11) return QStringLiteral("profile_state_m_on.png");
    return QStringLiteral("profile_state_%1.png").arg(position);
}

QString person_esg_picture(const QString& grade, bool own) {
    bool ok = false;
    int g = grade.trimmed().toInt(&ok);
    if (!ok) g = 99;
    if (g >= 1 && g <= 5) return QStringLiteral("profile_esg_%1.png").arg(g);
    if (!own || g == 99) return {};
    return g == 7 ? QStringLiteral("profile_esg_ready.png") : QStringLiteral("profile_esg_not.png");
}

TFM_person::TFM_person(QWidget* owner)
    : TNY_form(owner), call_form_(std::make_unique<TNY_person_call_form>(this)) {
    setObjectName(QStringLiteral("FM_person"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    NoSaveForm = NoReadForm = true;
    no_set_mini_form = true;
    PA_main = new QWidget(this);
    PA_main->setObjectName(QStringLiteral("PA_main"));
    PA_main->setAutoFillBackground(true);
    PA_main->installEventFilter(this);
    const TNY_dadi_prog_opt& o = prog_opt();
    FC_picture_width = o.opt_picture_width > 0 ? scaled(o.opt_picture_width) : scaled(100);
    FC_picture_height = o.opt_picture_height > 0          ? scaled(o.opt_picture_height)
                        : config()->Env_use_profilepic_34 ? scaled(100) / 6 * 7
                                                          : scaled(100);
    IMG_user = plain_label(PA_main);
    IMG_user->setObjectName(QStringLiteral("IMG_user"));
    LA_name = make_label(PA_main, 11, true);
    LA_name2 = make_label(PA_main, 9, false);
    LA_company = make_label(PA_main, 9, false);
    LA_company->installEventFilter(this);
    LA_company_code = make_label(PA_main, 9, false);
    LA_other_team = make_label(PA_main, 9, false);
    LA_virtual_group1 = make_label(PA_main, 9, false);
    LA_virtual_group2 = make_label(PA_main, 9, false);
    LA_virtual_group3 = make_label(PA_main, 9, false);
    BTN_work_status = make_label(PA_main, 9, false);
    BTN_alias = make_label(PA_main, 9, false);
    BTN_alias->setWordWrap(true);
    for (TOnBitBtn** b : {&BTN_esg, &BTN_vote, &BTN_close, &BTN_edit}) {
        *b = new TOnBitBtn(PA_main);
        (*b)->use_focus_rect = false;
        (*b)->setFocusPolicy(Qt::NoFocus);
        (*b)->SetBoxStyle(obs_none);
        (*b)->hide();
    }
    BTN_close->setObjectName(QStringLiteral("BTN_close"));
    BTN_edit->setObjectName(QStringLiteral("BTN_edit"));
    BTN_close->resize(20, 20);
    BTN_edit->resize(20, 20);
    BTN_close->SetBitmapFile(skin_image(QStringLiteral("btn_profile_close.png")));
    BTN_edit->SetBitmapFile(skin_image(QStringLiteral("btn_profile_edit.png")));
    BTN_vote->SetBitmapFile(skin_image(QStringLiteral("profile_good.png")));
    BTN_close->OnClick = [this](TOnBitBtn*) { close(); };
    BTN_esg->OnClick = [this](TOnBitBtn*) { esg_click(); };
    BTN_vote->OnClick = [this](TOnBitBtn*) { vote_click(); };
    BTN_edit->OnClick = [this](TOnBitBtn*) {
        if (const auto& edit = phone_window_calls().edit_address) edit(user_item());
        close();
    };
    SH_line = new QWidget(PA_main);
    SH_line->setAutoFillBackground(true);
    SH_line->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
    LA_work_name = make_label(PA_main, 9, false);
    LA_user_memo = make_label(PA_main, 9, false);
    ED_work_name = new QPlainTextEdit(PA_main);
    ED_work_name->setReadOnly(true);
    // The job description wraps at the field's width; a bar only for a text longer than it.
    ED_work_name->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    ED_work_name->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ED_work_name->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ED_work_name->hide();
    ED_user_memo = new TOnMemo(PA_main);
    ED_user_memo->SetReadOnly(true);
    ED_user_memo->SetScrollBars(ssVertical);
    ED_user_memo->EditLabel().SetWidth(0);
    ED_user_memo->hide();
    ED_work_name->setObjectName(QStringLiteral("ED_work_name"));
    ED_user_memo->setObjectName(QStringLiteral("ED_user_memo"));
    LA_tel_company = make_label(PA_main, 9, false);
    LA_tel_mobile = make_label(PA_main, 9, false);
    LA_tel_fax = make_label(PA_main, 9, false);
    LA_email = make_label(PA_main, 9, false);
    BTN_tel_company = make_row_button();
    BTN_tel_mobile = make_row_button();
    BTN_tel_fax = make_row_button();
    BTN_email = make_row_button();
    BTN_tel_company->setObjectName(QStringLiteral("BTN_tel_company"));
    BTN_tel_mobile->setObjectName(QStringLiteral("BTN_tel_mobile"));
    BTN_tel_fax->setObjectName(QStringLiteral("BTN_tel_fax"));
    BTN_email->setObjectName(QStringLiteral("BTN_email"));
    fax_clickable_ = config()->Env_comp_company == QStringLiteral("KESTRUM_BANK");
    PL_assign_dictionary();
}

TFM_person::~TFM_person() = default;

TNY_call_form* TFM_person::call_form() const {
    return call_form_.get();
}

QLabel* TFM_person::make_label(QWidget* parent, int point_size, bool bold) {
    auto* l = plain_label(parent);
    QFont f = l->font();
    f.setPointSize(point_size);
    f.setBold(bold);
    l->setFont(f);
    l->hide();
    return l;
}

QLabel* TFM_person::make_row_button() {
    QLabel* b = make_label(PA_main, 9, false);
    b->setCursor(Qt::PointingHandCursor);
    b->installEventFilter(this);
    return b;
}

void TFM_person::PL_assign_dictionary() {
    LA_tel_company->setText(dictionary_text(800085));
    LA_tel_mobile->setText(dictionary_text(800086));
    LA_tel_fax->setText(dictionary_text(800087));
    LA_email->setText(dictionary_text(800088));
    LA_work_name->setText(dictionary_text(800092));
    LA_user_memo->setText(dictionary_text(800094));
    for (QLabel* l :
         {LA_tel_company, LA_tel_mobile, LA_tel_fax, LA_email, LA_work_name, LA_user_memo})
        l->setStyleSheet(QStringLiteral("color: #808080;"));
}

void TFM_person::PL_apply_skin_color(TColor colour) {
    TNY_form::PL_apply_skin_color(colour);
    // The card in the skin colour, which the skin's pictures (close, edit) are drawn for; the
    // texts readable on it.
    const QColor text = QColor::fromRgb(gfx_rgb_to_pixel(gfx_contrast_color(colour, clWindowText)));
    for (QWidget* w : {static_cast<QWidget*>(this), PA_main}) {
        fill_dialog_background(w, colour);
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, text);
        w->setPalette(p);
    }
    // The close and edit buttons' faces in it too: the pictures carry no face of their own.
    for (TOnBitBtn* b : {BTN_close, BTN_edit}) {
        b->SetStartColor(colour);
        b->SetEndColor(colour);
        b->SetLineColor(colour);
    }
    SH_line->setStyleSheet(
        QStringLiteral("background: %1;").arg(gfx_color_to_html(gfx_color_shade(colour, 24))));
}

TNY_contacts_item* TFM_person::user_item() const {
    return user_item_entries_ == contacts_entries_generation() ? user_item_ : nullptr;
}

void TFM_person::set_user_item(TNY_contacts_item* item) {
    user_item_ = item;
    user_item_entries_ = contacts_entries_generation();
}

bool TFM_person::is_address_entry() const {
    return user_item() && user_item()->user_gubun == QStringLiteral("4");
}

bool TFM_person::is_own_card() const {
    return user_item() && user_item()->user_id == own_user_id();
}

bool TFM_person::PL_init() {
    PL_apply_skin_color(config()->Env_skin_color);
    if (!PL_set_user_info()) return false;
    PL_arrange();
    return true;
}

void TFM_person::set_virtual_groups(const QString& text) {
    QLabel* const labels[] = {LA_virtual_group1, LA_virtual_group2, LA_virtual_group3};
    const QStringList groups = text.split(QStringLiteral("<BR>"));
    for (int i = 0; i < 3; ++i) {
        const QString entry = i < groups.size() ? groups[i] : QString();
        const int mark = entry.indexOf(QStringLiteral("&uc1"));
        const QString hint = mark >= 0 ? entry.mid(mark + 4) : QString();
        labels[i]->setText(shown(mark >= 0 ? entry.left(mark) : entry));
        labels[i]->setToolTip(
            i == 2 && hint == QStringLiteral("NULL") ? QString() : plain_tooltip(shown(hint)));
    }
}

bool TFM_person::PL_set_user_info() {
    TNY_contacts_item* u = user_item();
    if (!u) return true;
    const auto c = config();
    const QString name = shown(get_user_display_name(nullptr, u, 0, false, false));
    const QString rank = shown(get_user_paycl_name(nullptr, u));
    const QString company = shown(u->user_comp_name), group = shown(u->user_group_name);
    setWindowTitle(name + QLatin1Char(' ') + dictionary_text(56000));
    LA_name->setText(name + QStringLiteral(" (") + u->user_id + QLatin1Char(')'));
    const QString tip = name + QLatin1Char(' ') + rank + QStringLiteral("\r\n") + company +
                        QLatin1Char(' ') + group;
    LA_name->setToolTip(tip);
    LA_company->setToolTip(tip);
    LA_name2->setText(company);
    LA_company->setText(group);
    LA_company_code->setText(
        c->Env_profile_id_use ? QLatin1Char('<') + u->user_id + QLatin1Char('>') : QString());
    LA_other_team->setText(shown(u->user_dispatch_group));
    set_virtual_groups(u->user_virtual_group);
    BTN_work_status->setText(
        u->working_time_view_opt == QStringLiteral("Y") ? shown(u->user_work_status) : QString());
    BTN_alias->setText(person_decode(u->user_aliasname, true));
    BTN_tel_company->setText(person_decode(u->user_tel_office));
    BTN_tel_mobile->setText(person_decode(u->user_tel_mobile));
    BTN_tel_fax->setText(person_decode(u->user_tel_fax));
    BTN_email->setText(person_decode(u->user_email));
    ED_work_name->setPlainText(person_decode(u->user_work_name, true));
    // An address-book entry's memo is its own note: the personal memo would overwrite it, and
    // an edit of the entry would then send the note emptied.
    if (c->Env_use_usermemo && !is_address_entry() && phone_window_calls().user_memo) {
        const QPointer<TFM_person> alive(this);
        const QString memo = phone_window_calls().user_memo(u->user_id);
        if (!alive) return false;
        // A logout during the wait freed every entry, this card's too: the card goes with it.
        if (!user_item()) {
            hide();
            close();
            return false;
        }
        u->user_memo = memo;
    }
    ED_user_memo->Lines().SetText(person_decode(u->user_memo, true));
    const bool fax_click = fax_clickable_ && !u->user_tel_fax.isEmpty();
    BTN_tel_fax->setCursor(fax_click ? Qt::PointingHandCursor : Qt::ArrowCursor);
    BTN_tel_fax->setProperty("clickable", fax_click);
    for (QLabel* b : {BTN_tel_company, BTN_tel_mobile, BTN_tel_fax, BTN_email})
        b->setFixedWidth(std::min(
            QFontMetrics(b->font()).horizontalAdvance(b->text() + QStringLiteral("Wg")) + 10, 220));

    // ESG grade picture, only with its services on and for ids that carry the employee number.
    const QString esg = person_esg_picture(u->user_esg_grade, is_own_card());
    const bool esg_on = (c->Env_use_profile_esg || c->Env_use_memo_log) && !esg.isEmpty() &&
                        u->user_id.left(2).toUpper() == u->user_empno.left(2).toUpper();
    BTN_esg->setVisible(esg_on);
    if (esg_on) {
        BTN_esg->SetBitmapFile(skin_image(esg));
        BTN_esg->resize(342, 90);
        BTN_esg->setEnabled(is_own_card() && esg != QStringLiteral("profile_esg_ready.png"));
    }
    QString own_org, own_empno;
    {
        TNY_registry_lock lock;
        own_org = self_contacts_item().user_org_code;
        own_empno = self_contacts_item().user_empno;
    }
    const bool vote = c->Env_comp_company == QStringLiteral("KESTRUM_BANK") &&
                      u->user_org_code == own_org &&
                      own_empno.startsWith(QStringLiteral("KM"), Qt::CaseInsensitive);
    BTN_vote->setVisible(vote);
    if (vote) BTN_vote->resize(122, 28);
    return true;
}

int TFM_person::place_row(QLabel* label, QLabel* value, int top) {
    label->setGeometry(20, top, 70, 22);
    value->move(20 + 70 + 10, top);
    value->setFixedHeight(22);
    label->show();
    value->show();
    return top + 22;
}

int TFM_person::place_panel(QLabel* label, QWidget* edit, int top) {
    label->setGeometry(20, top, 70, 22);
    edit->setGeometry(20 + 70 + 10, top, 220, 60);
    label->show();
    edit->show();
    return top + 60;
}

void TFM_person::PL_arrange() {
    const int width = scaled(kCardWidth);
    BTN_close->move(width - 10 - BTN_close->width(), 10);
    BTN_close->show();
    BTN_edit->setVisible(is_address_entry());
    BTN_edit->move(BTN_close->x() - 4 - BTN_edit->width(), 10);
    IMG_user->setGeometry(kPictureLeft, kPictureTop, FC_picture_width, FC_picture_height);
    IMG_user->show();
    const int left = kPictureLeft + FC_picture_width + 16;
    int top = kPictureTop + 7;
    for (QLabel* l : {LA_name, LA_company_code, LA_name2, LA_company, LA_other_team,
                      LA_virtual_group1, LA_virtual_group2, LA_virtual_group3, BTN_work_status}) {
        l->setVisible(!l->text().isEmpty());
        if (l->text().isEmpty()) continue;
        // A line beside the close and edit buttons stops short of the first shown one.
        const QWidget* first_button = is_address_entry() ? BTN_edit : BTN_close;
        const int right =
            top < BTN_close->y() + BTN_close->height() ? first_button->x() - 4 : width - 10;
        l->setGeometry(left, top, right - left, l->sizeHint().height());
        top += l->height();
    }
    if (BTN_vote->isVisible()) {
        BTN_vote->move(left, top + 8);
        top = BTN_vote->y() + BTN_vote->height();
    }
    top = std::max(top, kPictureTop + FC_picture_height);
    if (BTN_esg->isVisible()) {
        BTN_esg->move((width - BTN_esg->width()) / 2,
                      std::max(top + 10, kPictureTop + FC_picture_height + 10));
        top = BTN_esg->y() + BTN_esg->height();
    }
    const int room = width - 40;
    const int lines =
        QFontMetrics(BTN_alias->font()).horizontalAdvance(BTN_alias->text()) > room ? 2 : 1;
    BTN_alias->setGeometry(20, top + 8, room, QFontMetrics(BTN_alias->font()).height() * lines + 4);
    BTN_alias->setVisible(!BTN_alias->text().isEmpty());
    if (BTN_alias->isVisible()) top = BTN_alias->y() + BTN_alias->height();
    SH_line->setGeometry(20, top + 8, width - 40, 1);
    SH_line->show();
    top = SH_line->y() + 1;
    for (QWidget* w :
         {static_cast<QWidget*>(LA_work_name), static_cast<QWidget*>(ED_work_name),
          static_cast<QWidget*>(LA_user_memo), static_cast<QWidget*>(ED_user_memo),
          static_cast<QWidget*>(LA_tel_company), static_cast<QWidget*>(BTN_tel_company),
          static_cast<QWidget*>(LA_tel_mobile), static_cast<QWidget*>(BTN_tel_mobile),
          static_cast<QWidget*>(LA_tel_fax), static_cast<QWidget*>(BTN_tel_fax),
          static_cast<QWidget*>(LA_email), static_cast<QWidget*>(BTN_email)})
        w->hide();
    int bottom = top;
    if (is_address_entry()) {
        bottom = place_row(LA_tel_company, BTN_tel_company, top + 20);
        bottom = place_row(LA_tel_mobile, BTN_tel_mobile, bottom + 4);
        bottom = place_row(LA_tel_fax, BTN_tel_fax, bottom + 4);
        bottom = place_row(LA_email, BTN_email, bottom + 4);
        bottom = place_panel(LA_user_memo, ED_user_memo, bottom + 4);
    } else {
        if (!ED_work_name->toPlainText().isEmpty())
            bottom = place_panel(LA_work_name, ED_work_name, bottom + 10);
        if (!is_own_card()) bottom = place_panel(LA_user_memo, ED_user_memo, bottom + 10);
    }
    resize(width, bottom + 30);
    PA_main->setGeometry(rect());
}

void TFM_person::PL_draw_state(const QString& user_id) {
    TNY_contacts_item* u = user_item();
    if (!u || u->user_id != user_id) return;
    const TNY_phone_window_calls& calls = phone_window_calls();
    const QString file = calls.picture_file ? calls.picture_file(u) : QString();
    QPixmap picture =
        person_shape_picture(file, shown(get_user_display_name(nullptr, u, 0, false, false)),
                             FC_picture_width, FC_picture_height);
    add_log(QStringLiteral("[TFM_person.PL_draw_state] user_state => ") +
                QString::number(u->user_state),
            3);
    state_icon_.clear();
    if (!is_address_entry()) {
        state_icon_ = person_state_icon(u->user_state, u->connect_type_only_mobile(),
                                        config()->Env_use_mobile_back_fore_state);
        const QImage icon = state_icon_.isEmpty() ? QImage() : QImage(skin_image(state_icon_));
        if (!icon.isNull()) {
            QPainter p(&picture);
            p.drawImage(QRect(FC_picture_width - 32, FC_picture_height - 32, 32, 32), icon);
        }
    }
    IMG_user->setPixmap(picture);
}

void TFM_person::PL_get_picture(const QString& reason) {
    add_log(QStringLiteral("[PL_get_picture] ") + reason, 3);
    if (FC_user_close || FC_loading_picture || !user_item()) return;
    QPointer<TFM_person> guard(this);
    if (config()->Env_use_picture) {
        add_log(QStringLiteral("[upict_buddy_treeview] Call user picture from a http server. "
                               "user id[") +
                    user_item()->user_id + QLatin1Char(']'),
                3);
        FC_loading_picture = true;
        const TNY_phone_window_calls& calls = phone_window_calls();
        if (!is_address_entry() && calls.contact_of_id) {
            TNY_contacts_item* again = calls.contact_of_id(user_item()->user_id, true);
            if (!guard) return;
            if (!again) {
                FC_loading_picture = false;
                return;
            }
            set_user_item(again);
        }
        if (const TNY_contacts_item* u = user_item(); calls.fetch_picture)
            calls.fetch_picture(u->user_id, get_user_display_name(nullptr, u, 0, false, false),
                                u->user_picture_pos);
        // The fetch kept the event loop running: the card may be gone by now.
        if (!guard) return;
        FC_loading_picture = false;
    }
    if (const TNY_contacts_item* u = user_item()) PL_draw_state(u->user_id);
}

void TFM_person::PL_alert_popup() {
    use_parent = true;
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void TFM_person::showEvent(QShowEvent* event) {
    TNY_form::showEvent(event);
    if (shown_) return;
    shown_ = true;
    PL_visible_phone_state({});
    PL_draw_state(user_item() ? user_item()->user_id : QString());
    post_form_step(this, QStringLiteral("TFM_person.FormShow"), [this] {
        QPointer<TFM_person> guard(this);
        PA_main->setFocus();
        PL_get_picture(QStringLiteral("FormShow"));
        if (!guard || !PL_set_user_info()) return;
        PL_arrange();
        if (ED_work_name->isVisible()) ED_work_name->setFocus();
        showing_end = true;
    });
}

bool TFM_person::CloseQuery() {
    if (FC_loading_data || FC_adjusting_count) return false;
    if (FC_loading_picture) {
        if (FC_close_count <= 2) {
            ++FC_close_count;
            return false;
        }
        FC_loading_picture = false;
    }
    if (!FC_close_logged) {
        FC_close_logged = true;
        add_log(QStringLiteral("=====> [TFM_person-FormClose] working=%1, resizing=%2")
                    .arg(working ? QStringLiteral("True") : QStringLiteral("False"),
                         resizing ? QStringLiteral("True") : QStringLiteral("False")),
                0);
    }
    return true;
}

void TFM_person::closeEvent(QCloseEvent* event) {
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    FC_user_close = true;
    if (TNY_phone_users* calls = FC_phone_users()) calls->set_user_form_nil(call_form_.get());
    for (const QString& file : FC_capture_file) QFile::remove(file);
    FC_capture_file.clear();
    remove_form_window(this, QStringLiteral("TFM_person"));
    event->accept();
}

TFM_person* PL_show_profile_window(QWidget* anchor, TNY_contacts_item* contact) {
    if (!contact) return nullptr;
    TNY_form_list* list = form_list();
    if (list) {
        if (auto* open = qobject_cast<TFM_person*>(list->find_profile_form(contact->user_id))) {
            restore_and_focus_form(open);
            return open;
        }
        if (config()->Env_use_profile_one)
            list->close_windows(ufct_profile, QStringLiteral("PL_show_profile_window"));
    }
    QPointer<TFM_person> card;
    try {
        card = new TFM_person(nullptr);
        if (list) list->add_form(uft_profile, card, true, contact->user_id);
        card->set_user_item(contact);
        card->FC_owner_ctrl = anchor;
        card->use_form = true;  // placed at once, no pop-up animation
        if (!card->PL_init() || !card) return nullptr;
        TRect at = contact->Fmouse_rect;
        if (!anchor) {
            card->PL_popup_at(at);
        } else if (dynamic_cast<TOnTreeviewWidget*>(anchor) ||
                   anchor->property("Tag").toInt() == 99) {
            const QString name = anchor->objectName();
            if (name == QStringLiteral("TR_chat_list"))
                at = contact->Fchat_list_rect;
            else if (name == QStringLiteral("TR_recv_msg_list") ||
                     name == QStringLiteral("TR_send_msg_list") ||
                     name == QStringLiteral("TR_res_msg_list"))
                at = contact->Fmsg_list_rect;
            card->PL_popup_at_side(anchor, at);
        } else {
            card->PL_popup_at_rect(anchor, at);
        }
        // The pop-up placement refuses the focus; the card takes it so that Esc and leaving it
        // work.
        card->setWindowFlag(Qt::WindowDoesNotAcceptFocus, false);
        card->show();
        card->activateWindow();
        return card;
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[ERROR] [PL_show_profile_window] ") + QString::fromUtf8(e.what()),
                1);
        delete card.data();
        return nullptr;
    }
}

TFM_person* show_user_profile_local(TNY_contacts_item* contact, QWidget* anchor) {
    if (!contact) return nullptr;
    {
        TNY_registry_lock lock;
        if (self_contacts_item().user_id.isEmpty()) return nullptr;
    }
    const TNY_phone_window_calls& calls = phone_window_calls();
    if (TNY_contacts_item* found =
            calls.contact_of_id ? calls.contact_of_id(contact->user_id, true) : nullptr) {
        if (found->user_id != own_user_id()) {
            if (calls.register_friends) calls.register_friends(found->user_id);
        } else {
            apply_self_user_info(found);
        }
    }
    return PL_show_profile_window(anchor, contact);
}

void change_state_select_user_pickers(TNY_select_picker_list& pickers, const QString& user_id) {
    add_log(QStringLiteral("[change_state_select_user_pickers] count=%1").arg(pickers.count()), 3);
    for (const QPointer<TNY_form>& form : pickers.picker_forms()) {
        try {
            if (auto* card = qobject_cast<TFM_person*>(form.data())) card->PL_draw_state(user_id);
        } catch (const std::exception& e) {
            add_log(
                QStringLiteral("[change_state_select_user_pickers] ") + QString::fromUtf8(e.what()),
                1);
        }
    }
}
