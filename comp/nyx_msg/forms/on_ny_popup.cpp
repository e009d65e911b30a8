// The alert component and its windows: making and naming alerts, where each stands and how
// they stack and wrap, their layout, clicks and closing.
#include "forms/on_ny_popup.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <stdexcept>

#include "controls/on_bit_btn.h"
#include "controls/on_section_label.h"
#include "core/text_lookup.h"
#include "forms/form_helpers.h"
#include "graphics/composed_pictures.h"
#include "graphics/picture_loading.h"

namespace {

// Rethrows a failure of a list walk or a close with the routine's name in front.
[[noreturn]] void rethrow(const QString& prefix, const std::exception& e) {
    throw std::runtime_error((prefix + QString::fromUtf8(e.what())).toStdString());
}

QSize picture_size(const QString& file) {
    return !file.isEmpty() && QFileInfo::exists(file) ? QImage(file).size() : QSize();
}

}  // namespace

// ---- the component --------------------------------------------------------------------------

TOnNyPopup::TOnNyPopup(QObject* owner) : QObject(owner) {
    titlefont.Style = fsBold;
}

TOnNyPopup::~TOnNyPopup() {
    try {
        ClosePopups();
    } catch (const std::exception&) {
    }
    delete shared_.data();
}

int TOnNyPopup::PlacementCode() const {
    switch (popup_position) {
        case 0:
            return 2;
        case 1:
            return 0;
        case 2:
            return 1;
        case 3:
            return 5;
        default: {
            const int edge = get_taskbar_edge();
            return edge >= 0 && edge <= 3 ? edge : -1;
        }
    }
}

QPoint TOnNyPopup::place(int code, int n, int w, int h) const {
    const TRect a = get_taskbar_work_area();
    const int x = popupstartx, y = popupstarty;
    switch (code) {
        case 0:
            return {a.Left + x + n, a.Bottom - y - h};
        case 1:
            return {a.Right - w - x, a.Top + y + n};
        case 2:
            return {a.Right - w - x - n, a.Bottom - y - h};
        case 3:
            return {a.Right - w - x, a.Bottom - y - h - n};
        case 5:
            return {a.Left + x, a.Top + y + n};
        default:
            return {kOffScreenPoint, kOffScreenPoint};
    }
}

QString TOnNyPopup::unique_name() const {
    const QString stamp =
        QStringLiteral("Popup_") + QDateTime::currentDateTime().toString("yyyyMMddHHmmsszzz");
    // Several alerts can be made within one millisecond: a counter keeps the names apart.
    QString name = stamp;
    for (int i = 1; FindName(name); ++i) name = stamp + u'_' + QString::number(i);
    return name;
}

TNY_PopupForm* TOnNyPopup::make_form() {
    auto* form = new TNY_PopupForm(this);
    form->setObjectName(unique_name());
    form->hide();
    return form;
}

TNY_PopupForm* TOnNyPopup::ShowPopup(const QString& title, const QString& text,
                                     const QString& image_file, const QString& user_name,
                                     int timeout, int width_req, int height_req,
                                     TOnNyPopupClick on_click, const QString& key,
                                     const QString& url, bool new_form) {
    TNY_PopupForm* form = nullptr;
    if (new_form) {
        form = make_form();
        form->new_form = true;
    } else {
        if (!shared_) shared_ = make_form();
        form = shared_;
        form->FC_click = form->FC_form_close = false;
    }
    form->FC_opt1 = key;
    form->FC_opt2 = url;
    form->OnClick = std::move(on_click);
    fill_and_show(form, title, text, image_file, user_name, timeout, width_req, height_req);
    return form;
}

TNY_PopupForm* TOnNyPopup::ShowPopup(const QString& title, const QString& text,
                                     const QString& image_file, const QString& user_name,
                                     bool button1, bool button2, int timeout, int width_req,
                                     int height_req, const QString& opt1, const QString& opt2,
                                     const QString& data1, const QString& data2,
                                     TOnNyPopupClick on_click, TOnNyViewPopupClick on_view_click) {
    TNY_PopupForm* form = make_form();
    form->new_form = true;
    form->FC_opt1 = opt1;
    form->FC_opt2 = opt2;
    form->FC_data1 = data1;
    form->FC_data2 = data2;
    form->FC_button1 = button1;
    form->FC_button2 = button2;
    form->OnClick = std::move(on_click);
    form->OnViewClick = std::move(on_view_click);
    fill_and_show(form, title, text, image_file, user_name, timeout, width_req, height_req);
    return form;
}

void TOnNyPopup::fill_and_show(TNY_PopupForm* form, const QString& title, const QString& text,
                               const QString& image_file, const QString& user_name, int timeout,
                               int width_req, int height_req) {
    form->FC_width = width_req;
    form->FC_height = height_req;
    form->FC_timeout = timeout;
    form->FC_user_name = user_name;
    form->FC_imagefile = image_file;
    form->set_title(title);
    form->set_text(text);
    show_form(form);
}

void TOnNyPopup::show_form(TNY_PopupForm* form) {
    form->OnClosePopupForm = OnCloseForm;
    if (std::find(list_.begin(), list_.end(), form) == list_.end()) list_.emplace_back(form);
    form->popup();
}

void TOnNyPopup::ClosePopups() {
    try {
        while (!list_.empty()) {
            QPointer<TNY_PopupForm> form = list_.back();
            list_.pop_back();
            if (form) form->close_popup();
        }
    } catch (const std::exception& e) {
        rethrow(QStringLiteral("[ClosePopups] "), e);
    }
}

void TOnNyPopup::ClosePopup(const QString& name) {
    try {
        for (int i = int(list_.size()) - 1; i >= 0; --i) {
            if (i >= int(list_.size())) continue;
            QPointer<TNY_PopupForm> form = list_[size_t(i)];
            if (!form || form->objectName() != name) continue;
            list_.erase(list_.begin() + i);
            form->close_popup();
        }
    } catch (const std::exception& e) {
        rethrow(QStringLiteral("[ClosePopup(") + name + QStringLiteral(")] "), e);
    }
}

bool TOnNyPopup::FindName(const QString& name) const {
    return FindName_Form(name) != nullptr;
}

TNY_PopupForm* TOnNyPopup::FindName_Form(const QString& name) const {
    for (const QPointer<TNY_PopupForm>& f : list_)
        if (f && f->objectName() == name) return f;
    return nullptr;
}

void TOnNyPopup::RemoveList(TNY_PopupForm* form) {
    std::erase_if(list_, [form](const QPointer<TNY_PopupForm>& f) { return !f || f == form; });
}

// ---- the alert window -----------------------------------------------------------------------

TNY_PopupForm::TNY_PopupForm(TOnNyPopup* component) : component_(component) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                   Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    NoReadForm = NoSaveForm = true;
    UsePopupForm = true;
    form_type = uft_alert;
    set_bodyColor(component->begincolor);
    IMG_picture = new QLabel(this);
    IMG_picture->setGeometry(8, 10, 65, 65);
    IMG_picture->hide();
    IMG_icon = new QLabel(this);
    IMG_icon->setGeometry(10, 4, 16, 16);
    IMG_icon->hide();
    LA_title = new TOnSectionLabel(this);
    LA_text = new TOnSectionLabel(this);
    for (TOnSectionLabel* l : {LA_title, LA_text}) {
        l->SetAutoSize(false);
        l->SetTransparent(true);
        l->SetLineDraw(false);
        l->Setwordbreak(true);
        l->Setemoticon(true);
        l->Setemoticon_start(QStringLiteral("/"));
        l->Setemoticon_end(QStringLiteral("/"));
        l->Setemoticon_key_size(50);
        l->emoticon_list = component->emoticon_list;
        l->SetLabel_char(component->label_char);
        l->SetLabel_width(component->label_width);
        l->setCursor(Qt::PointingHandCursor);
    }
    BT_exit = new TOnBitBtn(this);
    BT_exit->resize(20, 20);
    BT_exit->setToolTip(dictionary_text(94225).remove(u'&'));
    BT_exit->OnClick = [this](TOnBitBtn*) { close_popup(); };
    BT_answer = new TOnBitBtn(this);
    BT_answer->resize(50, 20);
    BT_answer->OnClick = [this](TOnBitBtn* b) { BodyClick(b); };
    BT_viewer = new TOnBitBtn(this);
    BT_viewer->resize(50, 20);
    BT_viewer->OnClick = [this](TOnBitBtn*) { ViewerClick(); };
    BT_answer->hide();
    BT_viewer->hide();
    for (QWidget* w : {static_cast<QWidget*>(IMG_picture), static_cast<QWidget*>(IMG_icon),
                       static_cast<QWidget*>(LA_title), static_cast<QWidget*>(LA_text)})
        w->installEventFilter(this);
    TM_exit.setInterval(1000);
    connect(&TM_exit, &QTimer::timeout, this, [this] {
        TM_exit.stop();
        close_popup();
    });
}

TNY_PopupForm::~TNY_PopupForm() {
    if (component_) component_->RemoveList(this);
}

void TNY_PopupForm::set_title(const QString& v) {
    FC_title = v;
    LA_title->SetCaption(v);
}

void TNY_PopupForm::set_text(const QString& v) {
    FC_text = v;
    LA_text->SetCaption(v);
    if (TM_exit.isActive()) TM_exit.start();
}

void TNY_PopupForm::set_timer(int interval) {
    FC_timeout = interval;
    TM_exit.setInterval(interval);
    if (interval == 0) TM_exit.stop();
}

void TNY_PopupForm::enabled_answer(bool on) {
    BT_answer->setEnabled(on);
}

void TNY_PopupForm::popup() {
    TOnNyPopup* c = component_;
    if (!c) return;
    const int code = c->PlacementCode();
    // The stacking offset: from the last open alert, wrapping when the next would leave the
    // work area (tested at the default size).
    int n = 0;
    const TRect sys = get_primary_work_area();
    if (!c->force_top && code >= 0) {
        for (auto it = c->list_.rbegin(); it != c->list_.rend(); ++it)
            if (*it && *it != this && (*it)->isVisible()) {
                n = (*it)->FC_popuppos;
                break;
            }
        if ((code == 0 || code == 2) && n + c->width + c->popupstartx > sys.Right) n = 0;
        if ((code == 1 || code == 3 || code == 5) && n + c->height + c->popupstarty > sys.Bottom)
            n = 0;
    } else {
        n = 0;
    }
    c->nextpopuppos = n;
    // The size: the requested one unless it is not positive or too large for the work area.
    int w = FC_width > 0 ? FC_width : c->width;
    int h = FC_height > 0 ? FC_height : c->height;
    if (w > sys.Right / 2 - 80) w = c->width;
    if (h > sys.Bottom - 80) h = c->height;
    FC_width = w;
    FC_height = h;
    resize(w, h);
    FC_storedborder = code;
    FC_can_close = true;
    const QPoint at = c->place(code, n, w, h);
    if (c->options & uptCascadePopups) {
        n += (code == 0 || code == 2) ? w + c->popupmarge : h + c->popupmarge;
    } else {
        n = 0;
    }
    FC_popuppos = n;
    c->nextpopuppos = n;

    // Fonts: the title bold at 11 in black, the text at 10 in grey blue.
    TNY_font title = c->titlefont;
    title.Size = 11;
    title.Style |= fsBold;
    title.Color = clBlack;
    LA_title->SetFont(title);
    TNY_font body = c->font;
    body.Size = 10;
    body.Color = 9405818;
    LA_text->SetFont(body);

    // The title band, the close button, the icon and the sender's picture.
    const QSize exit_pic = picture_size(c->imagefile_exit);
    int band = c->TitleHeight;
    if (exit_pic.isValid()) band = std::max(band, exit_pic.height() + 5);
    if (exit_pic.isValid()) {
        BT_exit->SetBitmapFile(c->imagefile_exit);
        BT_exit->resize(exit_pic.width() + 4, exit_pic.height() + 4);
    }
    BT_exit->move(w - BT_exit->width() - 6, std::max(2, (band - BT_exit->height()) / 2 + 2));
    draw_person_picture();
    const bool picture = IMG_picture->isVisible() && (c->options & uptPicture);
    if (!picture) IMG_picture->hide();
    const QSize icon = picture_size(c->imagefile_icon);
    if (icon.isValid()) {
        IMG_icon->setPixmap(QPixmap(c->imagefile_icon));
        IMG_icon->setGeometry(picture ? c->person_width + 10 : 10, c->icontop + 5, icon.width(),
                              icon.height());
        IMG_icon->show();
        title_left_ = icon.width() + (picture ? c->person_width + 14 : 12);
        text_left_ = picture ? c->person_width + 14 : 8;
    } else {
        IMG_icon->hide();
        title_left_ = text_left_ = picture ? c->person_width + 14 : 8;
    }
    if (picture) IMG_picture->move(8, 10);

    // One title line when it fits, else two.
    const QFontMetrics fm(title.to_qfont());
    const int title_h = fm.horizontalAdvance(FC_title) + fm.horizontalAdvance(u'W') <
                                w - title_left_ - 2 - BT_exit->width()
                            ? fm.height() + 4
                            : 2 * fm.height() + 8;
    const int lines = int(FC_text.count(u'\r') + FC_text.count(u'\n') + 1);
    const int line_h = QFontMetrics(body.to_qfont()).height();
    const int g = (h - band - lines * line_h - title_h) / 2;
    const int title_top = g > 17 ? band + g - 10 : band + 8;
    LA_title->setGeometry(title_left_, title_top, 0, title_h);
    LA_text->move(text_left_, title_top + title_h + 8);
    PL_set_position_text();

    // The answer and viewer buttons, centred at the bottom.
    BT_answer->SetCaption(c->btn_caption1);
    BT_viewer->SetCaption(c->btn_caption2);
    const QFontMetrics bm(body.to_qfont());
    for (TOnBitBtn* b : {BT_answer, BT_viewer})
        b->resize(bm.horizontalAdvance(b->Caption() + u'W'), bm.height() + 10);
    BT_answer->setVisible(FC_button1);
    BT_viewer->setVisible(FC_button2);
    const int by = h - 5 - BT_answer->height();
    if (FC_button1 && FC_button2) {
        BT_answer->move(w / 2 - 3 - BT_answer->width(), by);
        BT_viewer->move(w / 2 + 2, by);
    } else {
        for (TOnBitBtn* b : {BT_answer, BT_viewer}) b->move((w - b->width()) / 2, by);
    }

    TM_exit.setInterval(FC_timeout);
    if (FC_timeout > 0)
        TM_exit.start();
    else
        TM_exit.stop();
    showing_end = true;
    AnimateWindowForm(false, true, true, last_activation_tick, at.y(), at.x(), this, true);
    move(at);
}

void TNY_PopupForm::PL_set_position_text() {
    LA_title->resize(std::max(0, FC_width - title_left_ - 2 - BT_exit->width()),
                     LA_title->height());
    const int top = LA_text->y();
    LA_text->resize(std::max(0, FC_width - text_left_ - 2), std::max(0, FC_height - top - 10));
    LA_text->SetCaption(FC_text);
}

void TNY_PopupForm::draw_person_picture() {
    TOnNyPopup* c = component_;
    if (!c || FC_imagefile.isEmpty() || !QFileInfo::exists(FC_imagefile)) {
        IMG_picture->hide();
        return;
    }
    const TRect r{0, 0, c->person_width, c->person_height};
    QImage img = gfx_new_bitmap(c->person_width, c->person_height, bodyColor());
    gdi_draw_shaped_image_file(c->person_shape_kind, r, img, false, c->person_shape_div,
                               gfx_rgb_to_pixel(bodyColor()), true, FC_imagefile);
    if (!c->person_empty_file.isEmpty() && FC_imagefile == c->person_empty_file) {
        TNY_canvas canvas(&img);
        eml_draw_initial_name(canvas, r, FC_user_name, 0xF6F6F6, 12, false, false);
    }
    IMG_picture->resize(c->person_width, c->person_height);
    IMG_picture->setPixmap(QPixmap::fromImage(img));
    IMG_picture->show();
}

void TNY_PopupForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    TNY_canvas canvas(&p);
    const TOnNyPopup* c = component_;
    const TColor begin = c ? c->begincolor : bodyColor();
    const TColor end = c ? c->endcolor : bodyColor();
    const TRect r{0, 0, width(), height()};
    gfx_gradient_fill(canvas, r, begin, false, c ? c->gradient_style : gtDown, end);
    if (c && !c->background_file.isEmpty() && QFileInfo::exists(c->background_file))
        p.drawImage(rect(), QImage(c->background_file));
    p.setPen(QColor::fromRgb(gfx_rgb_to_pixel(gfx_color_darken(begin, 64))));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool TNY_PopupForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::RightButton && watched != IMG_picture) {
            close_popup();
            return true;
        }
        if (me->button() == Qt::LeftButton) {
            BodyClick(watched);
            return true;
        }
    }
    return TNY_form::eventFilter(watched, event);
}

void TNY_PopupForm::BodyClick(QObject* sender) {
    FC_can_close = false;
    if (FC_click) return;  // only the first click of an alert counts
    FC_click = true;
    bool keep = false;
    if (OnClick) {
        if (!FC_opt1.isEmpty() || !FC_opt2.isEmpty())
            OnClick(sender, FC_opt1, FC_opt2, keep);
        else
            OnClick(sender, FC_form_key, QString(), keep);
    }
    if (!keep) close_after_click(QStringLiteral("[LA_textClick] "));
}

void TNY_PopupForm::close_after_click(const QString& prefix) {
    try {
        close_popup();
    } catch (const std::exception& e) {
        rethrow(prefix, e);
    }
}

void TNY_PopupForm::ViewerClick() {
    if (FC_form_close) return;
    FC_can_close = false;
    bool keep = false;
    if (OnViewClick) OnViewClick(this, FC_opt1, FC_data1, FC_data2, keep);
    if (!keep) close_after_click(QStringLiteral("[BT_viewClick] "));
}

void TNY_PopupForm::close_popup() {
    TM_exit.stop();
    FC_can_close = true;
    FC_form_close = true;
    close();
}

void TNY_PopupForm::closeEvent(QCloseEvent* event) {
    FC_click = false;
    TM_exit.stop();
    if (OnClosePopupForm)
        OnClosePopupForm(this, FC_opt1, FC_form_key.isEmpty() ? FC_opt2 : FC_form_key, FC_data1,
                         FC_data2);
    if (FC_can_close && component_) component_->RemoveList(this);
    event->accept();
    // Alerts made as new forms are freed once closed; the shared one is only hidden.
    if ((FC_form_close || FC_can_close) && new_form) deleteLater();
}
