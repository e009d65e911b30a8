// The read window's body menu and the translation banner above the body.
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "config/dadi_config.h"
#include "controls/on_bit_btn.h"
#include "core/text_lookup.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_view.h"

namespace {

// The display name of a language key text; empty for another text.
QString language_display_name(const QString& language) {
    for (int i = 0; i <= 6; ++i)
        if (language == dictionary_text(1000010 + i)) return dictionary_text(1000000 + i);
    return {};
}

}  // namespace

void TFM_recv_msg::PL_create_menus() {
    PM_edit_popup_menu = new QMenu(this);
    PM_edit_popup_menu->setObjectName(QStringLiteral("PM_edit_popup_menu"));
    PM_popup_copy = PM_edit_popup_menu->addAction(dictionary_text(20001));
    PM_popup_selectAll = PM_edit_popup_menu->addAction(dictionary_text(20003));
    PM_popup_view_src = PM_edit_popup_menu->addAction(dictionary_text(30023));
    connect(PM_popup_copy, &QAction::triggered, this, [this] {
        if (DED_msg_content) DED_msg_content->copy_selection();
    });
    connect(PM_popup_selectAll, &QAction::triggered, this, [this] {
        if (DED_msg_content) DED_msg_content->select_all();
    });
    connect(PM_popup_view_src, &QAction::triggered, this, [this] { PM_popup_view_srcClick(); });

    // The banner sits above the body, hidden until a translation is shown.
    PA_notice = new QWidget(PA_msg_content);
    PA_notice->setObjectName(QStringLiteral("PA_notice"));
    PA_notice->setFixedHeight(46);
    PA_notice->setAutoFillBackground(true);
    auto* notice = new QVBoxLayout(PA_notice);
    notice->setContentsMargins(10, 6, 10, 6);
    PA_trans = new QWidget(PA_notice);
    PA_trans->setObjectName(QStringLiteral("PA_trans"));
    PA_trans->setFixedHeight(34);
    PA_trans->setStyleSheet(QStringLiteral("#PA_trans{background:#eef2fb}"));
    notice->addWidget(PA_trans);
    auto* row = new QHBoxLayout(PA_trans);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(5);
    BTN_trans = new QLabel(PA_trans);
    BTN_trans->setObjectName(QStringLiteral("BTN_trans"));
    BTN_trans->setText(QStringLiteral("A"));
    ED_trans_text = new QLabel(PA_trans);
    ED_trans_text->setObjectName(QStringLiteral("ED_trans_text"));
    ED_trans_text->setTextFormat(Qt::RichText);
    ED_trans_text->setTextInteractionFlags(Qt::NoTextInteraction);
    BTN_trans_return = new TOnBitBtn(PA_trans);
    BTN_trans_return->setObjectName(QStringLiteral("BTN_trans_return"));
    BTN_trans_return->SetCaption(dictionary_text(8000483));
    BTN_trans_return->setFixedSize(110, 24);
    BTN_trans_return->setStyleSheet(QStringLiteral("color:#3B6EE7"));
    BTN_trans_return->OnClick = [this](TOnBitBtn*) { BTN_trans_returnClick(); };
    row->addWidget(BTN_trans);
    row->addWidget(ED_trans_text, 1);
    row->addWidget(BTN_trans_return);
    static_cast<QVBoxLayout*>(PA_msg_content->layout())->insertWidget(0, PA_notice);
    PA_notice->hide();
}

void TFM_recv_msg::PM_edit_popup_menuPopup(const QPoint& global) {
    if (form_close || !PM_edit_popup_menu) return;
    PM_popup_view_src->setVisible(config()->Env_web_view_source);
    PM_edit_popup_menu->popup(global);
}

void TFM_recv_msg::PM_popup_view_srcClick() {
    if (!DED_msg_content) return;
    // The markup as text in a window of its own: the source never becomes a page.
    auto* source = new QPlainTextEdit;
    source->setAttribute(Qt::WA_DeleteOnClose);
    source->setObjectName(QStringLiteral("FM_view_source"));
    source->setReadOnly(true);
    source->setPlainText(DED_msg_content->document_html());
    source->setWindowTitle(windowTitle());
    source->resize(640, 480);
    source->show();
}

void TFM_recv_msg::PL_show_trans_banner(const QString& language) {
    if (!PA_notice) PL_create_controls();
    const QString name = language_display_name(language);
    ED_trans_text->setText(QStringLiteral("<b><u>") + name.toHtmlEscaped() +
                           QStringLiteral("</u></b>") + dictionary_text(10000129).toHtmlEscaped());
    PA_notice->show();
    FC_trans_msg = true;
}

void TFM_recv_msg::BTN_trans_returnClick() {
    if (form_close || !FC_trans_msg) return;
    FC_trans_msg = false;
    PA_notice->hide();
    PL_load_msg_html(FC_before_msg_html, FC_key, true);
}
