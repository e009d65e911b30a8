// TFM_viewer: the whole text of a transcript line, or a picture file, in a window of its own.
#include "views/line_handlers_viewer.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "chatlines/chat_line_data.h"
#include "config/dadi_config.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "forms/form_list.h"
#include "forms/plain_label.h"
#include "forms/scheme_form.h"
#include "graphics/canvas.h"
#include "graphics/picture_formats.h"

namespace {

const QString kViewerKey = QStringLiteral("FM_capture_view");

}  // namespace

TFM_viewer::TFM_viewer(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_capture_view"));
    setAttribute(Qt::WA_DeleteOnClose);
    set_form_key(kViewerKey);
    NoSaveForm = true;
    setMinimumHeight(200);
    // The cards lie on the panel the skinned frame keeps below its caption.
    PA_form = new QWidget(this);
    PA_form->setObjectName(QStringLiteral("PA_form"));
    auto* box = new QVBoxLayout(PA_form);
    box->setContentsMargins(0, 0, 0, 0);
    CARD_viewer = new QStackedWidget(PA_form);
    box->addWidget(CARD_viewer);
    // Sizeable with a maximise button; no pin, minimise or menu button.
    Skin_form = make_dialog_frame(this, PA_form);
    Skin_form->Sizeable = true;
    Skin_form->BorderIcons = biSystemMenu | biMaximize;
    Skin_form->SetShowMaximize(true);
    Skin_form->SetFormMinHeight(200);

    CARD_img = new QWidget(CARD_viewer);
    auto* img_box = new QVBoxLayout(CARD_img);
    img_box->setContentsMargins(0, 0, 0, 0);
    SCB_img = new QScrollArea(CARD_img);
    SCB_img->setObjectName(QStringLiteral("SCB_img"));
    SCB_img->setAlignment(Qt::AlignCenter);
    IMG_picture = plain_label();
    IMG_picture->setObjectName(QStringLiteral("IMG_picture"));
    SCB_img->setWidget(IMG_picture);
    // The wheel scrolls the picture a line at a time; it never zooms.
    SCB_img->viewport()->installEventFilter(this);
    img_box->addWidget(SCB_img);
    CARD_viewer->addWidget(CARD_img);

    CARD_text = new QWidget(CARD_viewer);
    auto* text_box = new QVBoxLayout(CARD_text);
    text_box->setContentsMargins(16, 10, 16, 10);
    ED_text = new QTextEdit(CARD_text);
    ED_text->setObjectName(QStringLiteral("ED_text"));
    ED_text->setReadOnly(true);
    ED_text->setAcceptRichText(false);
    ED_text->setContextMenuPolicy(Qt::CustomContextMenu);
    text_box->addWidget(ED_text);
    CARD_viewer->addWidget(CARD_text);

    PM_edit_popup_menu = new QMenu(this);
    QAction* copy = PM_edit_popup_menu->addAction(dictionary_text(20001));
    copy->setObjectName(QStringLiteral("PM_edit_popup_copy"));
    connect(copy, &QAction::triggered, this, [this] { PM_edit_popup_copyClick(); });
    QAction* all = PM_edit_popup_menu->addAction(dictionary_text(20003));
    all->setObjectName(QStringLiteral("PM_edit_popup_selectAll"));
    connect(all, &QAction::triggered, this, [this] { PM_edit_popup_selectAllClick(); });
    connect(ED_text, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PM_edit_popup_menu->popup(ED_text->mapToGlobal(at)); });
    setStyleSheet(
        QStringLiteral("TFM_viewer { background: #%1; }")
            .arg(gfx_rgb_to_pixel(config()->Env_skin_color) & 0xFFFFFF, 6, 16, QLatin1Char('0')));
}

void TFM_viewer::PM_edit_popup_copyClick() {
    ED_text->copy();
}

void TFM_viewer::PM_edit_popup_selectAllClick() {
    ED_text->selectAll();
}

TFM_viewer::~TFM_viewer() {
    form_close = true;
}

void TFM_viewer::set_line(const TNYChatLineInfo* line) {
    if (!line) return;
    text_ = line->Text;
    sender_name_ = line->sender_name;
    font_name_ = line->font_info.FontName;
    font_size_ = line->font_info.FontSize;
    font_style_ = line->font_info.FontStyle;
    font_color_ = line->font_info.FontColor;
}

void TFM_viewer::PL_show_card() {
    FC_over = false;
    if (FC_img) {
        CARD_viewer->setCurrentWidget(CARD_img);
        if (form_close || !QFileInfo::exists(FC_filename)) return;
        setWindowTitle(sender_name_ + QStringLiteral(" - ") + QFileInfo(FC_filename).fileName());
        QByteArray bytes;
        TNY_picture_fault fault = upf_unreadable;
        const QImage picture = gfx_load_file_to_stream(FC_filename, &bytes)
                                   ? gfx_load_picture_stream(bytes, &fault)
                                   : QImage();
        if (picture.isNull()) {
            // The card says why rather than staying empty.
            add_log(
                QStringLiteral("[TFM_viewer] the picture cannot be shown (%1): ").arg(int(fault)) +
                    FC_filename,
                1);
            IMG_picture->setText(dictionary_text(fault == upf_too_large ? 99543 : 99544));
            IMG_picture->setAlignment(Qt::AlignCenter);
            IMG_picture->adjustSize();
            resize(std::max(310, IMG_picture->width() + 40), 210);
            PL_place_picture();
            return;
        }
        IMG_picture->setPixmap(QPixmap::fromImage(picture));
        IMG_picture->resize(picture.size());
        int w = picture.width() + 40, h = picture.height() + 60;
        if (picture.width() <= 298) w = 310;
        if (picture.height() <= 198) h = 210;
        if (w > 800) {
            w = 1000;
            FC_over = true;
        }
        if (h > 800) {
            h = 800;
            FC_over = true;
        }
        resize(w, h);
        PL_place_picture();
        return;
    }
    CARD_viewer->setCurrentWidget(CARD_text);
    if (form_close) return;
    QFont font = ED_text->font();
    if (!font_name_.isEmpty()) font.setFamily(font_name_);
    if (font_size_ > 0) font.setPointSize(font_size_);
    font.setBold(font_style_ & kFontStyleBold);
    font.setItalic(font_style_ & kFontStyleItalic);
    font.setUnderline(font_style_ & kFontStyleUnderline);
    font.setStrikeOut(font_style_ & kFontStyleStrikeOut);
    ED_text->setFont(font);
    const unsigned pixel = gfx_rgb_to_pixel(TColor(font_color_));
    ED_text->setTextColor(QColor::fromRgb(pixel));
    ED_text->setPlainText(text_);
    ED_text->moveCursor(QTextCursor::Start);
    const auto c = config();
    const bool sized = c->Env_view_text_form_width != 0 && c->Env_view_text_form_height != 0;
    resize(sized ? c->Env_view_text_form_width : 400, sized ? c->Env_view_text_form_height : 600);
    setWindowTitle(dictionary_text(8000359) + QStringLiteral(" - ") + sender_name_);
}

void TFM_viewer::PL_place_picture() {
    // A picture smaller than the box stands in its middle; a larger one starts at its top left
    // and stays where the user scrolled it.
    SCB_img->setAlignment(Qt::AlignCenter);
}

void TFM_viewer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (!form_close) close();
        return;
    }
    TNY_form::keyPressEvent(event);
}

bool TFM_viewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SCB_img->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        QScrollBar* bar = SCB_img->verticalScrollBar();
        bar->triggerAction(wheel->angleDelta().y() < 0 ? QAbstractSlider::SliderSingleStepAdd
                                                       : QAbstractSlider::SliderSingleStepSub);
        return true;
    }
    return TNY_form::eventFilter(watched, event);
}

TFM_viewer* show_capture_view(QWidget* owner, bool picture, const QString& file,
                              const TNYChatLineInfo* line) {
    TFM_viewer* w = nullptr;
    try {
        w = new TFM_viewer(nullptr);
        w->FC_main_form = owner;
        if (TNY_form_list* list = form_list()) list->add_form(uft_modaless, w, true, kViewerKey);
        w->FC_img = picture;
        if (!file.isEmpty()) w->FC_filename = file;
        w->set_line(line);
        w->PL_load_form();
        w->PL_show_card();
        w->ShowDelay(false);
        return w;
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[ERROR] [show_capture_view] ") + QString::fromUtf8(e.what()), 1);
        delete w;
        return nullptr;
    }
}
