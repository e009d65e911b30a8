// The upgrade window: look, layout and the wiring of the run to the controls.
#include "upgrade/upgrade_form.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include "controls/on_progressbar.h"
#include "core/text_lookup.h"
#include "forms/form_controls.h"
#include "forms/plain_label.h"
#include "forms/scheme_form.h"
#include "graphics/canvas.h"
#include "platform/event_wait.h"
#include "upgrade/upgrade_work.h"

namespace {

QColor qcolor(TColor c) {
    return QColor(QRgb(gfx_rgb_to_pixel(c)));
}

void fill(QWidget* w, TColor c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, qcolor(c));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void point_size(QWidget* w, int size) {
    QFont f = w->font();
    f.setPointSize(size);
    w->setFont(f);
}

constexpr int kWidth = 650;
constexpr int kPictureWidth = 170, kPictureHeight = 312;
constexpr int kButtonStrip = 56;

}  // namespace

TFM_main::TFM_main(TNY_upgrade_args args) {
    setObjectName(QStringLiteral("FM_main"));
    PA_form = new QWidget(this);
    IMG_picture = plain_label(PA_form);
    LA_title = plain_label(PA_form);
    PGB_bar = new TOnProgressbar(PA_form);
    PGB_bar->setObjectName(QStringLiteral("PGB_bar"));
    LA_help = plain_label(PA_form);
    PA_buttons = new QWidget(PA_form);
    BTN_ok = new QPushButton(PA_buttons);
    hint_label = plain_label(PA_form);
    hint_label->hide();
    Skin_form = new TOnSchemeForm(this);
    TM_work = new QTimer(this);
    TM_work->setInterval(500);
    TM_work->setSingleShot(true);
    connect(TM_work, &QTimer::timeout, this, [this] { TM_workTimer(); });
    connect(BTN_ok, &QPushButton::clicked, this, [this] { BTN_okClick(); });
    BTN_ok->setDefault(true);

    TNY_upgrade_view view;
    view.bar_caption = [this](const QString& t) {
        bar_caption_ = t;
        update_bar_text();
    };
    view.bar_max = [this](qint64 v) { PGB_bar->SetMaximum(double(v)); };
    view.bar_pos = [this](qint64 v) { PGB_bar->SetPosition(double(v)); };
    view.help = [this](const QString& t) { LA_help->setText(t); };
    view.button = [this](const QString& t) {
        BTN_ok->setText(t);
        place_button();  // the caption's own width
    };
    view.button_enabled = [this](bool on) { BTN_ok->setEnabled(on); };
    view.hint = [this](const QString& t, const QString&, int ms, const QString& pic) {
        show_upgrade_hint(t, ms, pic);
    };
    view.pump = [] { process_pending_messages(); };
    work_ = std::make_unique<TNY_upgrade_work>(std::move(args), std::move(view));

    PL_assign_lang();
    PL_apply_look();
    PL_layout();
}

TFM_main::~TFM_main() = default;

void TFM_main::PL_assign_lang() {
    // The dictionary library was loaded before the window (the program ends without it).
    work_->PL_add_log(QStringLiteral("PL_assign_lang=") + QLatin1String(kLangLibraryName));
    setWindowTitle(dictionary_text(900900));
    LA_title->setText(dictionary_text(900901));
    BTN_ok->setText(dictionary_text(900904));
}

void TFM_main::PL_apply_look() {
    const TNY_upgrade_settings& s = work_->settings();
    apply_form_font(this, s.font_name, false, s.language_name, s.font_size);
    fill(this, clWindow);
    fill(PA_form, clWindow);
    fill(PA_buttons, clWindow);
    point_size(LA_title, 12);
    point_size(LA_help, 10);
    point_size(BTN_ok, 11);
    const TColor button = s.btn_default_color;
    BTN_ok->setStyleSheet(
        QStringLiteral(
            "QPushButton { color: %1; border: 1px solid %2; padding: 4px 24px;"
            " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %3, stop:1 %4); }"
            " QPushButton:disabled { color: %5; }")
            .arg(qcolor(gfx_contrast_color(button, clWhite)).name(),
                 qcolor(s.btn_default_line_color).name(),
                 qcolor(gfx_color_lighten(button, 32)).name(), qcolor(button).name(),
                 qcolor(gfx_color_lighten(button, 96)).name()));
    TNY_font bar_font{font().family(), 10, button, 0};
    PGB_bar->SetFont(bar_font);
    PGB_bar->SetBarFont(bar_font);
    PGB_bar->SetColor(clWindow);
    PGB_bar->BarColor = button;
    PGB_bar->SetLineColor(gfx_color_shade(clWindow, 16));
    hint_label->setStyleSheet(
        QStringLiteral("QLabel { background: #FFFFE1; border: 1px solid #A0A0A0;"
                       " padding: 6px; }"));
    hint_label->setWordWrap(true);
    LA_help->setWordWrap(true);
    // The program's icon in the taskbar, as the messenger's own windows carry it.
    if (const QString icon = work_->skin_file(QStringLiteral("ny_dadi_prg.ico"));
        QFileInfo::exists(icon))
        setWindowIcon(QIcon(icon));
    const QString product = work_->form_skin_file(QStringLiteral("tit_product.png"));
    if (QFileInfo::exists(product)) IMG_picture->setPixmap(QPixmap(product));

    Skin_form->Scheme.SetFormIconFile(work_->form_skin_file(QStringLiteral("tit_upgrade.png")));
    Skin_form->Scheme.SetActiveCaptionFile(
        work_->form_skin_file(QStringLiteral("tit_small_center.png")));
    Skin_form->Scheme.SetInactiveCaptionFile(
        work_->form_skin_file(QStringLiteral("tit_small_center.png")));
    Skin_form->ApplyCaptionBtnFile(work_->form_skin_file(QStringLiteral("tit_normal_active.png")),
                                   work_->form_skin_file(QStringLiteral("tit_normal_inactive.png")),
                                   {}, {});
    Skin_form->SetBorderWidth(1);
    Skin_form->Formiconleft = 10;
    Skin_form->OnlyPng = true;
    Skin_form->BorderIcons = biSystemMenu;
    Skin_form->Sizeable = false;
    Skin_form->SetNoFormSize(true);
    Skin_form->SetFormMinHeight(200);
    Skin_form->BtnMenuWidth = s.tit_skin_menu_width;
    Skin_form->BtnMenuFrameSize = s.tit_skin_menu_framesize;
    Skin_form->Caption.Text = dictionary_text(900900);
    Skin_form->Caption.Font.Name = font().family();
    Skin_form->Caption.Font.Size = 11;
    Skin_form->Caption.Font.Color = gfx_contrast_color(Skin_form->TitleColor(), clWhite);
    Skin_form->BorderColor = Skin_form->TitleColor();
    Skin_form->SetColor(clWindow);
    Skin_form->OnCloseButton = [this](QObject*) {
        // The frame's close starts nothing and writes nothing.
        if (in_run_) {
            work_->cancel();
            close_pending_ = true;
        } else {
            close();
        }
    };
    Skin_form->SetPanel(PA_form);
    Skin_form->SetSkinActive(true);
}

void TFM_main::PL_layout() {
    Skin_form->PaintFrame(true);
    const int caption = Skin_form->CaptionHeight;
    // A window of fixed size: the frame is not sizable.
    setFixedSize(kWidth, kPictureHeight + kButtonStrip + caption);
    Skin_form->ResizePanel();
    const int w = PA_form->width() > 0 ? PA_form->width() : kWidth - 2;
    const int content = kPictureHeight;
    IMG_picture->setGeometry(0, 0, kPictureWidth, kPictureHeight);
    const int left = kPictureWidth + 20;
    LA_title->setGeometry(left, 25, w - left - 20, 30);
    // The bar's caption takes a text line above the bar itself.
    PGB_bar->setGeometry(left, (content - 44) / 2, w - left - 20, 44);
    LA_help->setGeometry(left + 4, PGB_bar->y() + PGB_bar->height() + 10, w - left - 24, 60);
    PA_buttons->setGeometry(0, content, w, kButtonStrip);
    place_button();
    hint_label->setGeometry(left, content - 70, w - left - 20, 56);
}

void TFM_main::place_button() {
    BTN_ok->adjustSize();
    BTN_ok->move((PA_buttons->width() - BTN_ok->width()) / 2,
                 (kButtonStrip - BTN_ok->height()) / 2);
}

void TFM_main::update_bar_text() {
    PGB_bar->SetCaption(bar_caption_);
}

void TFM_main::show_upgrade_hint(const QString& text, int ms, const QString&) {
    hint_label->setText(text);
    hint_label->show();
    hint_label->raise();
    QTimer::singleShot(ms, hint_label, [label = QPointer<QLabel>(hint_label), text] {
        if (label && label->text() == text) label->hide();
    });
}

void TFM_main::showEvent(QShowEvent* event) {
    TNY_common_form::showEvent(event);
    if (!started_) {
        started_ = true;
        TM_work->start();
    }
}

void TFM_main::TM_workTimer() {
    raise();
    activateWindow();
    in_run_ = true;
    work_->start();
    in_run_ = false;
    if (close_pending_) close();
}

void TFM_main::BTN_okClick() {
    if (!work_->confirm()) return;
    if (in_run_)
        close_pending_ = true;
    else
        close();
}

void TFM_main::closeEvent(QCloseEvent* event) {
    // The run is still on the stack: it ends first, then the window closes.
    if (in_run_) {
        work_->cancel();
        close_pending_ = true;
        event->ignore();
        return;
    }
    event->accept();
}
