// The compose window's survey strip and its cover. The strip sits between the recipients and
// the subject: folded to a line until a survey is made in the survey window or a result is
// shared, then a caption and a link that brings up the survey window beside this one. The
// cover dims the window while it asks its question before closing.
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "addons/survey_form.h"
#include "config/dadi_config.h"
#include "config/small_lists.h"
#include "core/log_thread.h"
#include "core/text_lookup.h"
#include "forms/plain_label.h"
#include "graphics/canvas.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"

namespace {

constexpr int kStripShown = 40, kStripFolded = 1;
constexpr int kShadeAlpha = 128;

QColor qt_colour(TColor c, int alpha = 255) {
    QColor q = QColor::fromRgba(gfx_rgb_to_pixel(c));
    q.setAlpha(alpha);
    return q;
}

// The strip's link: a click on it is the person's, as on a link in a page.
class TSurveyLink : public QLabel {
public:
    TSurveyLink(QWidget* parent, std::function<void()> click)
        : QLabel(parent), FClick(std::move(click)) {
        setTextFormat(Qt::PlainText);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            FClick();
    }

private:
    std::function<void()> FClick;
};

// A translucent fill of the window over everything in it.
class TShadeCover : public QWidget {
public:
    TShadeCover(QWidget* parent, QColor fill) : QWidget(parent), FFill(fill) {
        setObjectName(QStringLiteral("PopupPanel_msg"));
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), FFill);
    }

private:
    QColor FFill;
};

// The program's one cover window over the editor page (a page draws over sibling panels).
QPointer<QWidget>& shade_layer() {
    static QPointer<QWidget> layer;
    return layer;
}

}  // namespace

QWidget* memo_shade_layer() {
    return shade_layer();
}

void PL_shade_layer_form(QWidget* owner, int alpha, bool show) {
    // Any earlier cover goes first, whichever window it covered.
    delete shade_layer().data();
    if (!show || !owner) return;
    auto* layer = new TShadeCover(owner, qt_colour(clMenu));
    layer->setObjectName(QStringLiteral("FM_shade_layer"));
    layer->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    layer->setAttribute(Qt::WA_DeleteOnClose);
    layer->setWindowOpacity(alpha / 255.0);
    layer->setGeometry(QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size()));
    shade_layer() = layer;
    layer->show();
}

void TFM_send_msg::PL_create_survey_strip(QVBoxLayout* root) {
    PA_survey = make_memo_panel(PA_form, "PA_survey");
    LA_survey = plain_label(dictionary_text(8000464), PA_survey);
    LA_survey->setObjectName(QStringLiteral("LA_survey"));
    LA_survey_detail = new TSurveyLink(PA_survey, [this] { LA_survey_detailClick(); });
    LA_survey_detail->setObjectName(QStringLiteral("LA_survey_detail"));
    LA_survey_detail->setText(dictionary_text(8000851));
    QFont underlined = LA_survey_detail->font();
    underlined.setUnderline(true);
    LA_survey_detail->setFont(underlined);
    QPalette link = LA_survey_detail->palette();
    link.setColor(QPalette::WindowText, qt_colour(config()->Env_link_text_other_color));
    LA_survey_detail->setPalette(link);
    SP_survey = make_memo_line(PA_survey, "SP_survey");
    root->addWidget(PA_survey);
    PL_show_survey_panel(false);
}

void TFM_send_msg::PL_show_survey_panel(bool visible) {
    const int height = visible ? kStripShown : kStripFolded;
    PA_survey->setFixedHeight(height);
    // Folded, only the line is left.
    LA_survey->setVisible(visible);
    LA_survey_detail->setVisible(visible);
    PL_resize_form();
}

void TFM_send_msg::LA_survey_detailClick() {
    if (FC_survey_form && !FC_survey_form->form_close) {
        FC_survey_form->ShowForeground();
        return;
    }
    TFM_survey* w = nullptr;
    if (FC_share_survey) {
        w = show_survey_form(this, FC_share_survey_key, QStringLiteral("SHARE_RESULT"),
                             FC_survey_item.get(), FC_answer_item.get(), {}, {}, {});
    } else {
        if (!FC_survey_item) FC_survey_item = std::make_shared<TNY_survey_recv_item>();
        w = show_survey_form(this, QStringLiteral("MAKE_SURVEY"), QStringLiteral("MAKE"),
                             FC_survey_item.get(), nullptr, {}, {}, {});
    }
    if (!w) return;
    // The survey window works on these holders: they last until it is gone, whatever this
    // window drops meanwhile.
    connect(w, &QObject::destroyed, [survey = FC_survey_item, answer = FC_answer_item] {});
    w->set_position_at_side(this, false, false);
    FC_survey_form = w;
}

void TFM_send_msg::PL_survey_deleted() {
    PL_show_survey_panel(false);
    FC_survey_form = nullptr;
    if (!FC_share_survey) FC_survey_item.reset();
}

void TFM_send_msg::PL_shade_form(bool show) {
    if (DED_content->editor_page()) {
        PL_shade_layer_form(this, kShadeAlpha, show);
        return;
    }
    if (!show) {
        delete PopupPanel_msg;
        PopupPanel_msg = nullptr;
        return;
    }
    delete PopupPanel_msg;
    // The window's colour, half see-through.
    PopupPanel_msg = new TShadeCover(this, qt_colour(clWindow, kShadeAlpha));
    PopupPanel_msg->setGeometry(-1, 0, width() + 2, height());
    PopupPanel_msg->raise();
    PopupPanel_msg->show();
}
