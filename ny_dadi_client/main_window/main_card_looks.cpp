// The looks of the main window's three cards: the frame and window for the login, lock and
// buddy cards, and the placement of the login and lock cards' controls.
//
// The login card's controls sit on its background panel PA_login_main at fixed places worked
// out from the login skin settings, so the card's own box layouts are taken apart the first
// time its look applies; controls made later on the card are placed at the next layout run,
// which follows every size change and every control shown or hidden on the card.
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/login_identity.h"
#include "config/login_skin_settings.h"
#include "config/skin_paths.h"
#include "controls/gradient_panel.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "forms/plain_label.h"
#include "forms/scheme_form.h"
#include "forms/window_helpers.h"
#include "layout/layout_panels.h"
#include "main/main_form.h"
#include "main/main_login.h"
#include "main_window/main_skin.h"
#include "main_window/main_skin_private.h"
#include "net/ds_client.h"
#include "platform/event_wait.h"
#include "web/drag_images.h"
#include "web/hint_windows.h"
#include "web/picture_queue.h"
#include "web/url_template.h"

namespace {

// The settings of the last login or lock look (read again at each).
TNY_login_skin_settings g_skin;

QString css_color(TColor colour) {
    return qcolor(colour).name();
}

// A push button drawn as a rounded rectangle in the colours given.
void style_button(QPushButton* b, TColor line, TColor back, TColor text, TColor disabled) {
    if (!b) return;
    b->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:6px;"
                                    "background:%2;color:%3;}"
                                    "QPushButton:disabled{background:%4;color:%5;}")
                         .arg(css_color(line), css_color(back), css_color(text),
                              css_color(disabled), css_color(gfx_color_darken(disabled, 64))));
}

// An edit without a frame of its own in the edit colour (the box behind it draws the frame).
void style_edit(QLineEdit* e, TColor colour) {
    if (!e) return;
    e->setFrame(false);
    e->setStyleSheet(
        QStringLiteral("QLineEdit{background:%1;border:none;}").arg(css_color(colour)));
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
}

TNY_round_shape* shape(QWidget* parent, const char* name) {
    if (auto* s = named<TNY_round_shape>(*parent, name)) return s;
    return new TNY_round_shape(QString::fromLatin1(name), parent);
}

// Runs a card's layout once after the current event whenever the card is resized or one of its
// controls is shown or hidden (the login's check boxes and links follow the server's answers).
class TCardRelayout : public QObject {
public:
    TCardRelayout(TFM_main& w, QWidget* card, void (*layout)(TFM_main&))
        : QObject(card), w_(&w), layout_(layout) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ChildAdded:
                if (auto* child = static_cast<QChildEvent*>(event)->child();
                    child && child->isWidgetType())
                    child->installEventFilter(this);
                break;
            case QEvent::ShowToParent:
            case QEvent::HideToParent:
                if (watched != parent()) queue();
                break;
            case QEvent::Resize:
                if (watched == parent()) queue();
                break;
            default:
                break;
        }
        return false;
    }

private:
    void queue() {
        if (queued_ || placing_) return;
        queued_ = true;
        QTimer::singleShot(0, this, [this] {
            queued_ = false;
            if (!w_) return;
            placing_ = true;
            layout_(*w_);
            placing_ = false;
        });
    }
    QPointer<TFM_main> w_;
    void (*layout_)(TFM_main&);
    bool queued_ = false, placing_ = false;
};

// The login card's background panel, made once; the card's box layouts are taken apart and
// every control the card holds is put on the card itself above the panel.
TOnGradientPanel* login_panel(TFM_main& w) {
    QWidget* card = w.CARD_login;
    if (auto* p = card->findChild<TOnGradientPanel*>(QStringLiteral("PA_login_main"))) return p;
    for (QWidget* box : {static_cast<QWidget*>(w.SP_edit_box), card}) {
        if (!box || !box->layout()) continue;
        const QList<QWidget*> children = box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        delete box->layout();
        if (box != card)
            for (QWidget* child : children) {
                const bool hidden = child->isHidden();
                child->setParent(card);
                child->setHidden(hidden);
            }
    }
    // The caption made for the layout is the logo picture's place now.
    for (QLabel* label : card->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->objectName().isEmpty() && label != w.LB_version) label->hide();
    auto* panel = new TOnGradientPanel(card);
    panel->setObjectName(QStringLiteral("PA_login_main"));
    panel->setGeometry(card->rect());
    panel->lower();
    panel->show();
    // A drag on the card's background moves the window.
    drag_window_by(&w, {panel});
    auto* relayout = new TCardRelayout(w, card, &PL_reposition_login_card);
    card->installEventFilter(relayout);
    for (QWidget* child : card->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->installEventFilter(relayout);
    return panel;
}

// The title colour that web links show and other windows follow.
void share_title_color(TColor colour) {
    set_skin_title_color(gfx_color_to_html(colour));
}

int caption_height(const TFM_main& w) {
    return w.Skin_form ? w.Skin_form->CaptionHeight : 0;
}

// The frame settings the three cards share: tray on close, top buttons, no login title colour.
void frame_common(TOnSchemeForm* s) {
    s->OnlyPng = true;
    s->UseTray = true;
    s->Scheme.SetUseTopButton(true);
    s->SetShowAlpha(false);
}

}  // namespace

void PL_apply_login_form(TFM_main& w) {
    add_log(QStringLiteral("[PL_apply_login_form]"), 0);
    const auto c = config();
    g_skin = load_login_skin_settings(form_set_file());
    TNY_login_skin_settings& s = g_skin;
    TNY_main_login& login = w.login();
    // 1. The login check boxes by the settings, chained.
    if (login.CB_save_id) login.PL_apply_login_check_states();
    TOnSchemeForm* frame = w.Skin_form;
    // 2. Size.
    const int border = frame && frame->borderSpace() >= 1 ? 2 * frame->borderSpace() : 0;
    if (frame) {
        frame->SetFormMinWidth(s.form_width);
        frame->SetFormMinHeight(s.form_height);
    }
    w.setMinimumSize(s.form_width, s.form_height);
    w.resize(s.form_width + border, s.form_height);
    w.setProperty(kCardLook, true);
    // 3. The background panel.
    TOnGradientPanel* panel = login_panel(w);
    panel->SetBackgroundStyle(TOnNYBackgroundStyle(s.logo_img_style));
    panel->SetBackLogoStyle(TOnNYBackgroundLogoStyle(s.logo_pos_style));
    panel->SetBackImageFile(form_image(QStringLiteral("login_logo_nobutton.png")));
    if (frame) {
        // 4. The frame of the login: fixed size, close to the tray, the menu button only.
        frame->UseDrawLineCaption = false;
        frame->Sizeable = false;
        frame->BorderColor =
            s.form_border_color == clNone ? c->Env_tit_form_border_color : s.form_border_color;
        frame->SetBorderWidth(s.form_border_width);
        frame->VisibleControls(false);
        frame_common(frame);
        frame->Scheme.SetFormIconFile({});
        frame->SetShowMaximize(false);
        frame->SetShowMini(false);
        frame->SetShowPushpin(false);
        frame->Menuenable = true;
        // The button row follows the menu button now, whatever the width.
        frame->ResetButtonPosition(true);
        frame->Scheme.SetActiveCaptionFile(form_image(QStringLiteral("tit_login.png")));
        frame->Scheme.SetInactiveCaptionFile(form_image(QStringLiteral("tit_login.png")));
        frame->LoginColor = s.btn_login_title_color;
        // 5. By background style.
        if (s.logo_img_style == bsTopCenter) {
            panel->SetTransparent(false);
            frame->FillCaption(panel->Color());
        } else if (s.logo_img_style == bsSplite || s.logo_img_style == bsFit) {
            frame->Scheme.SetCaptionBackFile(form_image(QStringLiteral("login_logo.png")));
            frame->Scheme.CaptionBackGap = s.logo_img_style == bsSplite ? 1 : 0;
            if (s.logo_img_style == bsFit) panel->SetTransparent(false);
        }
        // 6. Caption buttons of the login, frame on.
        frame->ApplyCaptionBtnFile(form_image(QStringLiteral("tit_login_active.png")),
                                   form_image(QStringLiteral("tit_login_inactive.png")), {}, {});
        frame->SetSkinActive(true);
        frame->show();
        frame->ResizePanel();
        share_title_color(frame->TitleColor());
    }
    panel->SetBackgroundTop(s.logo_img_style == bsSplite ? caption_height(w) : s.logo_img_top);
    if (auto* setup = named<QLabel>(w, "LA_setup")) setup->setVisible(!s.login_no_visible_setup);
    // 7. Colours the skin file leaves to the panel's colour.
    const TColor erase = panel->Color();
    if (s.edit_line_color == clNone) s.edit_line_color = gfx_color_darken(erase, 32);
    if (s.btn_login_line_color == clNone) s.btn_login_line_color = gfx_color_darken(erase, 32);
    if (s.btn_login_back_color == clNone)
        s.btn_login_back_color =
            gfx_color_multiply_blend(erase, gfx_color_darken(erase, 32), clBtnShadow);
    // 8, 9. The login button: rounded, disabled until a password is typed.
    const TColor back = clGray;
    // White by default: the button's grey must not read as a disabled one.
    const TColor text = gfx_contrast_color(
        back, s.btn_login_text_color == clNone ? clWhite : s.btn_login_text_color);
    w.BTN_login->setFixedSize(c->get_scale_factor(s.btn_login_width) + 10,
                              c->get_scale_factor(s.btn_login_height));
    style_button(w.BTN_login, s.btn_login_line_color, back, text, clWhite);
    w.BTN_login->setEnabled(!w.ED_password->text().isEmpty());
    // 10. The edits and the box behind them.
    for (QLineEdit* e : {w.ED_user_id, w.ED_password}) {
        e->setFixedSize(s.edit_line_width - 8, s.edit_line_height - 8);
        style_edit(e, s.edit_color);
    }
    w.ED_password->setEchoMode(QLineEdit::Password);
    w.SP_edit_box->setFixedSize(s.edit_line_width, 2 * s.edit_line_height + 1);
    TNY_round_shape* line = shape(w.CARD_login, "SP_edit_line");
    line->resize(s.edit_line_width - 2, 1);
    line->Pen = gfx_color_darken(clWindow, 32);
    if (login.LA_domain_name) login.LA_domain_name->setFixedHeight(s.edit_line_height);
    for (const char* name : {"SP_user_id", "SP_pass"}) {
        TNY_round_shape* box = shape(w.CARD_login, name);
        box->Brush = s.edit_color;
        box->Pen = s.edit_line_color;
    }
    // 11. Options of the settings.
    if (login.CB_use_proxy) login.CB_use_proxy->setVisible(c->Env_visible_proxy);
    if (login.CB_use_no_sso) login.CB_use_no_sso->setVisible(c->Env_visible_sso);
    const bool domains = get_domain_visible(*c);
    if (login.LA_domain_sep) login.LA_domain_sep->setVisible(domains);
    if (login.LA_domain_name) login.LA_domain_name->setVisible(domains);
    if (s.edit_id_top >= 0) {
        w.SP_edit_box->hide();
        line->hide();
    }
    // 12. Place the window and lay the card out.
    w.PL_position_main_form();
    PL_reposition_login_card(w);
    delay(0);
}

namespace {

bool shown(const QWidget* control) {
    return control && !control->isHidden();
}

int width_of(const QWidget* control) {
    return shown(control) ? control->width() : 0;
}

// The colour of the panel's painted background at the point of the card (panel coordinates).
// The colour the panel shows at the point, read from its grab (its own colour outside it).
TColor picture_color_at(const TOnGradientPanel* panel, const QImage& image, QPoint at) {
    if (!image.rect().contains(at)) return panel->Color();
    const QColor p = image.pixelColor(at);
    return make_rgb(p.red(), p.green(), p.blue());
}

}  // namespace

void PL_reposition_login_card(TFM_main& w) {
    const TNY_login_skin_settings& s = g_skin;
    const auto c = config();
    TNY_main_login& login = w.login();
    auto* panel = w.CARD_login->findChild<TOnGradientPanel*>(QStringLiteral("PA_login_main"));
    if (!panel) return;
    panel->setGeometry(w.CARD_login->rect());
    panel->lower();
    const int W = panel->width(), H = panel->height(), C = caption_height(w);
    QLineEdit* id = w.ED_user_id;
    QLineEdit* pass = w.ED_password;
    QPushButton* sign = named<QPushButton>(w, "BT_sign");
    // 1. The height of the field block.
    int block = 2 * s.edit_line_height + s.btn_login_height + w.CB_auto_login->height() + 16;
    for (QCheckBox* b : {login.CB_use_no_sso, login.CB_offline_login, login.CB_use_proxy,
                         login.CB_save_id, login.CB_save_pass})
        if (shown(b)) block += b->height() + 5;
    // 2. Where the block starts.
    const int last = panel->Background().BackGroundLastY;
    const bool centre = s.edit_line_top < 0;
    int y = 0;
    switch (s.logo_img_style) {
        case bsFit:
            y = s.edit_line_top;
            break;
        case bsSplite:
            if (s.logo_pos_style != blsNone)
                y = last + s.edit_line_top;
            else
                y = centre ? (H - block) / 2 : s.edit_line_top;
            break;
        case bsTopCenter:
            y = centre ? (H - block) / 2 : last + s.edit_line_top;
            break;
        default:
            break;
    }
    const int x = (W - s.edit_line_width) / 2;
    // 3. The user id.
    if (shown(w.SP_edit_box)) w.SP_edit_box->move(x, y);
    const bool free_place = s.edit_id_top >= 0;
    if (!free_place) {
        id->move(x + 5, y + (s.edit_line_height - id->height()) / 2);
    } else {
        id->move(s.edit_id_left, s.edit_id_top - C);
        id->setFixedHeight(s.edit_id_height);
        for (const char* name : {"CB_company", "PA_combo_down"})
            if (auto* part = named<QWidget>(w, name)) part->hide();
    }
    // 4. The domain beside the id narrows it.
    QLabel* sep = login.LA_domain_sep;
    QLabel* domain = login.LA_domain_name;
    if (shown(domain)) {
        domain->setFixedWidth(caption_w_width(domain, domain->text()));
        id->setFixedWidth(s.edit_line_width - width_of(sep) - domain->width() - 10);
    } else {
        id->setFixedWidth(s.edit_line_width - 10);
    }
    // 5. The password.
    TNY_round_shape* line = shape(w.CARD_login, "SP_edit_line");
    if (shown(line)) line->move(x + 1, y + s.edit_line_height + 1);
    if (!free_place) {
        pass->move(x + 5, y + s.edit_line_height + (s.edit_line_height - pass->height()) / 2);
    } else {
        pass->move(s.edit_pass_left, s.edit_pass_top - C);
        pass->setFixedHeight(s.edit_pass_height);
    }
    // 6. The boxed fields and the buttons below them.
    w.SP_edit_box->hide();
    line->hide();
    TNY_round_shape* id_box = shape(w.CARD_login, "SP_user_id");
    TNY_round_shape* pass_box = shape(w.CARD_login, "SP_pass");
    const int box_width = c->get_scale_factor(s.btn_login_width) + 10;
    for (QWidget* part : {static_cast<QWidget*>(id_box), static_cast<QWidget*>(pass_box)}) {
        part->resize(box_width, 40);
        part->show();
        part->stackUnder(id);
    }
    // The edits fill their box's height, so their text sits in the middle of it.
    for (QLineEdit* e : {id, pass}) {
        e->setFixedHeight(38);
        e->show();
        e->raise();
    }
    id_box->move(x, y);
    id->move(x + 4, y + 1);
    int top = y;
    stack_control_below(id_box, pass_box, top, 4);
    pass_box->move(x, pass_box->y());
    pass->move(x + 4, pass_box->y() + 1);
    w.BTN_login->setFixedHeight(40);
    stack_control_below(pass_box, w.BTN_login, top, 12);
    w.BTN_login->move(x, w.BTN_login->y());
    QWidget* last_button = w.BTN_login;
    if (sign) {
        sign->setFixedHeight(40);
        sign->setVisible(s.btn_sign_use >= 1);
        if (s.btn_sign_use >= 1) {
            sign->move(x, w.BTN_login->y() + w.BTN_login->height() + 5);
            last_button = sign;
        }
    }
    if (shown(domain)) {
        const int middle = id->y() + id->height() / 2;
        if (sep) sep->move(id->x() + id->width() + 2, middle - sep->height() / 2);
        domain->move((sep ? sep->x() + sep->width() : id->x() + id->width()) + 2,
                     middle - domain->height() / 2);
    }
    // 7, 8. The check boxes below the buttons, in their order.
    y = last_button->y() + last_button->height() + C;
    const QFontMetrics metrics(w.CB_auto_login->font());
    const int line_height = c->get_font_height(1);
    for (QCheckBox* b : {login.CB_use_proxy, login.CB_offline_login, login.CB_use_no_sso})
        if (b)
            b->setFixedSize(metrics.horizontalAdvance(b->text() + QStringLiteral("WW")) + 24,
                            line_height);
    for (QCheckBox* b : {login.CB_save_id, login.CB_save_pass, w.CB_auto_login})
        if (b) b->setFixedSize(metrics.horizontalAdvance(b->text()) + 40, line_height);
    for (QCheckBox* b : {login.CB_save_id, login.CB_save_pass, w.CB_auto_login, login.CB_use_proxy,
                         login.CB_offline_login, login.CB_use_no_sso}) {
        if (!shown(b)) continue;
        b->move(x + 5, y);
        y += b->height() + 5;
    }
    // 9. The links centred at the bottom.
    QLabel* opt1 = login.LA_opt1;
    QLabel* opt2 = login.LA_opt2;
    QLabel* setup = named<QLabel>(w, "LA_setup");
    const int link_y = w.height() - C - (opt1 ? opt1->height() : 0) - 25;
    const int span = (shown(opt1) ? opt1->width() + 10 : 0) +
                     (shown(opt2) ? opt2->width() + 10 : 0) + width_of(setup);
    const int k = (W - span) / 2;
    if (opt1) opt1->move(k, link_y);
    if (opt2) opt2->move(k + width_of(opt1) + 10, link_y);
    if (setup)
        setup->move(k + width_of(opt1) + (shown(opt2) ? opt2->width() + 10 : 0) + 10, link_y);
    // The version in the corner, named as such.
    if (QLabel* version = w.LB_version) {
        version->setText(dictionary_text(8000155) + u' ' + QLatin1String(kClientReleaseNumber));
        version->adjustSize();
        version->move(W - version->width() - 5, H - version->height() - 5);
    }
    // 10. Colours readable on the edit and on the background.
    const TColor on_edit = gfx_contrast_color(s.edit_color, clWindowText);
    set_text_color(sep, on_edit);
    set_text_color(domain, on_edit);
    // Against what the panel shows under them: its colour, or its picture where one covers it
    // (a light picture over a dark skin's colour would leave light texts on light).
    const bool fit = s.logo_img_style == bsFit;
    // One grab serves every box and link.
    const QImage shown = panel->grab().toImage();
    const TColor checks =
        fit && s.check_box_color != clNone
            ? s.check_box_color
            : gfx_contrast_color(picture_color_at(panel, shown, w.CB_auto_login->pos()),
                                 clWindowText);
    for (QCheckBox* b : {login.CB_save_id, login.CB_save_pass, w.CB_auto_login, login.CB_use_proxy,
                         login.CB_offline_login, login.CB_use_no_sso})
        set_text_color(b, checks);
    for (QLabel* link : {opt1, opt2, setup}) {
        if (!link) continue;
        set_text_color(link, fit && s.label_box_color != clNone
                                 ? s.label_box_color
                                 : gfx_contrast_color(picture_color_at(panel, shown, link->pos()),
                                                      clBtnShadow));
    }
    for (QCheckBox* b : {login.CB_save_pass, w.CB_auto_login}) {
        if (!b) continue;
        QPalette p = b->palette();
        p.setColor(QPalette::Disabled, QPalette::WindowText, qcolor(0x00DAD4CE));
        p.setColor(QPalette::Disabled, QPalette::ButtonText, qcolor(0x00DAD4CE));
        b->setPalette(p);
    }
}

namespace {

// The lock card's controls, made the first time its look applies.
struct TLockControls {
    TOnGradientPanel* PA_lock_main = nullptr;
    QLabel* IMG_lock = nullptr;
    QLabel* LA_lock_desc = nullptr;
    TNY_round_shape* SP_lock_edit_box = nullptr;
    QLineEdit* ED_lock_pass = nullptr;
    QPushButton* BT_lock_ok = nullptr;
};

TLockControls lock_controls(TFM_main& w) {
    QWidget* card = w.CARD_lock;
    TLockControls l;
    l.PA_lock_main = card->findChild<TOnGradientPanel*>(QStringLiteral("PA_lock_main"));
    if (!l.PA_lock_main) {
        l.PA_lock_main = new TOnGradientPanel(card);
        l.PA_lock_main->setObjectName(QStringLiteral("PA_lock_main"));
        l.PA_lock_main->setGeometry(card->rect());
        auto* img = plain_label(l.PA_lock_main);
        img->setObjectName(QStringLiteral("IMG_lock"));
        auto* desc = plain_label(dictionary_text(11000), l.PA_lock_main);
        desc->setObjectName(QStringLiteral("LA_lock_desc"));
        desc->setAlignment(Qt::AlignCenter);
        new TNY_round_shape(QStringLiteral("SP_lock_edit_box"), l.PA_lock_main);
        auto* edit = new QLineEdit(l.PA_lock_main);
        edit->setObjectName(QStringLiteral("ED_lock_pass"));
        edit->setPlaceholderText(dictionary_text(21250));
        auto* ok = new QPushButton(dictionary_text(90980), l.PA_lock_main);
        ok->setObjectName(QStringLiteral("BT_lock_ok"));
        // The OK button waits for a password.
        QObject::connect(edit, &QLineEdit::textChanged, ok,
                         [ok](const QString& text) { ok->setEnabled(!text.isEmpty()); });
        card->installEventFilter(new TCardRelayout(w, card, &PL_reposition_lock_card));
        drag_window_by(&w, {l.PA_lock_main});
    }
    QWidget* p = l.PA_lock_main;
    l.IMG_lock = p->findChild<QLabel*>(QStringLiteral("IMG_lock"));
    l.LA_lock_desc = p->findChild<QLabel*>(QStringLiteral("LA_lock_desc"));
    l.SP_lock_edit_box = named<TNY_round_shape>(*p, "SP_lock_edit_box");
    l.ED_lock_pass = p->findChild<QLineEdit*>(QStringLiteral("ED_lock_pass"));
    l.BT_lock_ok = p->findChild<QPushButton*>(QStringLiteral("BT_lock_ok"));
    return l;
}

}  // namespace

void PL_apply_lock_form(TFM_main& w) {
    add_log(QStringLiteral("[PL_apply_lock_form]"), 0);
    const auto c = config();
    g_skin = load_login_skin_settings(form_set_file());
    TNY_login_skin_settings& s = g_skin;
    w.setMinimumSize(s.form_width, s.form_height);
    w.setProperty(kCardLook, true);
    // 1. The frame of the lock: fixed size, no buttons but close (to the tray).
    if (TOnSchemeForm* frame = w.Skin_form) {
        frame->VisibleControls(false);
        frame->UseDrawLineCaption = false;
        frame->ShowCaption = true;
        frame_common(frame);
        frame->Scheme.SetFormIconFile(form_image(QStringLiteral("tit_subject.png")));
        frame->Scheme.SetActiveCaptionFile(form_image(QStringLiteral("tit_small_center.png")));
        frame->Scheme.SetInactiveCaptionFile(form_image(QStringLiteral("tit_small_center.png")));
        frame->SetShowPushpin(false);
        frame->SetShowMini(false);
        frame->SetShowMaximize(false);
        frame->Menuenable = false;
        // The button row follows the menu button now, whatever the width.
        frame->ResetButtonPosition(true);
        frame->Sizeable = false;
        frame->LoginColor = clNone;
        frame->SetFormMinWidth(s.form_width);
        frame->SetFormMinHeight(s.form_height);
        frame->FillCaption(c->Env_skin_color);
        frame->ApplyCaptionBtnFile(form_image(QStringLiteral("tit_lock_active.png")),
                                   form_image(QStringLiteral("tit_lock_inactive.png")), {}, {});
        frame->show();
        frame->SetSkinActive(true);
        PL_apply_form_border(w);
        frame->ResizePanel();
    }
    TLockControls l = lock_controls(w);
    // 2. Colours the skin file leaves to the panel's colour.
    const TColor erase = l.PA_lock_main->Color();
    if (s.edit_line_color == clNone) s.edit_line_color = gfx_color_darken(erase, 32);
    if (s.btn_login_back_color == clNone)
        s.btn_login_back_color =
            gfx_color_multiply_blend(erase, gfx_color_darken(erase, 32), clBtnShadow);
    if (s.btn_login_line_color == clNone)
        s.btn_login_line_color = gfx_color_darken(s.btn_login_back_color, 32);
    // 3. Text, picture and button.
    l.LA_lock_desc->setFixedWidth(caption_w_width(l.LA_lock_desc, l.LA_lock_desc->text()));
    l.IMG_lock->setFixedSize(c->get_scale_factor(120), c->get_scale_factor(120));
    l.BT_lock_ok->setFixedSize(s.edit_line_width, c->get_scale_factor(s.btn_login_height));
    const TColor text =
        gfx_contrast_color(s.btn_login_back_color,
                           s.btn_login_text_color == clNone ? clBtnShadow : s.btn_login_text_color);
    style_button(l.BT_lock_ok, s.btn_login_line_color, s.btn_login_back_color, text, clBtnShadow);
    l.BT_lock_ok->setEnabled(false);
    // 4. The password edit in its box.
    l.ED_lock_pass->setFixedSize(s.edit_line_width - 10, s.edit_line_height - 8);
    l.ED_lock_pass->clear();
    l.ED_lock_pass->setEchoMode(QLineEdit::Password);
    style_edit(l.ED_lock_pass, s.edit_color);
    l.SP_lock_edit_box->resize(s.edit_line_width, s.edit_line_height + 16);
    l.SP_lock_edit_box->Brush = s.edit_color;
    l.SP_lock_edit_box->Pen = s.edit_line_color;
    // 5.
    PL_draw_lock_picture(w);
    PL_reposition_lock_card(w);
}

void PL_draw_lock_picture(TFM_main& w) {
    TLockControls l = lock_controls(w);
    const QString id = config()->Env_userid;
    QString file = get_cached_picture_file(id);
    if (file.isEmpty()) file = skin_slot(TNY_skin_slot::no_person);
    draw_user_picture(id, file, l.IMG_lock, true, config()->get_font_size(0),
                      l.PA_lock_main->Color());
}

void PL_reposition_lock_card(TFM_main& w) {
    TLockControls l = lock_controls(w);
    TOnGradientPanel* p = l.PA_lock_main;
    p->setGeometry(0, 0, w.width(), w.CARD_lock->height());
    const int W = p->width();
    const int v = p->height() - l.IMG_lock->height() - l.LA_lock_desc->height() -
                  l.SP_lock_edit_box->height() - l.BT_lock_ok->height() - 20;
    int top = v / 2 - caption_height(w) - 50;
    const auto centred = [W](QWidget* control, int y) {
        control->move((W - control->width()) / 2, y);
    };
    centred(l.IMG_lock, top);
    top += l.IMG_lock->height() + 40;
    centred(l.LA_lock_desc, top);
    top += l.LA_lock_desc->height() + 20;
    centred(l.SP_lock_edit_box, top);
    const int x2 = l.SP_lock_edit_box->x();
    l.ED_lock_pass->move(x2 + 5,
                         top + (l.SP_lock_edit_box->height() - l.ED_lock_pass->height()) / 2);
    l.BT_lock_ok->move(x2, top + l.SP_lock_edit_box->height() + 5);
    l.BT_lock_ok->raise();
    if (auto* repass = p->findChild<QLabel*>(QStringLiteral("LA_lock_repass")))
        centred(repass, p->height() - 40 - repass->height());
}

void PL_apply_buddy_form(TFM_main& w) {
    add_log(QStringLiteral("[PL_apply_buddy_form]"), 0);
    const auto c = config();
    if (TOnSchemeForm* frame = w.Skin_form) {
        // 1. The messenger's frame: sizeable, pin and maximise, no mini mode.
        frame->UseDrawLineCaption = true;
        frame->ShowCaption = true;
        frame_common(frame);
        frame->SetShowPushpin(true);
        frame->SetShowMini(false);
        QPointer<TFM_main> window(&w);
        frame->OnMiniForm = [window](QObject*, bool) {
            if (window) PL_show_mini_form_notice(*window);
        };
        frame->SetShowMaximize(true);
        frame->Scheme.SetFormIconFile(form_image(QStringLiteral("tit_subject.png")));
        frame->Scheme.SetCaptionBackFile({});
        frame->Scheme.CaptionBackGap = 0;
        frame->Sizeable = true;
        frame->Menuenable = false;
        // The button row follows the menu button now, whatever the width.
        frame->ResetButtonPosition(true);
        frame->LoginColor = clNone;
        frame->SetFormMinWidth(main_form_min_width);
        frame->SetFormMinHeight(main_form_min_height);
        // 2. The caption strip by the title-bar mode.
        const QString caption =
            form_image(c->Env_main_top_visible_org ? QStringLiteral("tit_center_small.png")
                                                   : QStringLiteral("tit_center.png"));
        frame->Scheme.SetActiveCaptionFile(caption);
        frame->Scheme.SetInactiveCaptionFile(caption);
        frame->ApplyCaptionBtnFile(form_image(QStringLiteral("tit_main_active.png")),
                                   form_image(QStringLiteral("tit_main_inactive.png")), {}, {});
        frame->FillCaption(clNone);
        frame->SetSkinActive(true);
        frame->show();
        PL_apply_form_border(w);
        // 3. The title colour the other windows and the web links take.
        const TColor title = frame->TitleColor();
        share_title_color(title);
        update_config([title](TNY_dadi_config& m) { m.Env_top_back_color = title; });
    }
    w.setMinimumSize(main_form_min_width, main_form_min_height);
    // The function-button bar's lower part.
    PL_reposition_more_btn(w);
    // 4.
    w.PL_load_form();
    if (w.Skin_form) w.Skin_form->ResizePanel();
}

void PL_show_mini_form_notice(TFM_main& w) {
    display_hint(&w, dictionary_text(8000130), dictionary_text(91739), 5000,
                 skin_image(QStringLiteral("help_error.png")));
}
