// The message box's list-height popup: a button of the memo find bar drops a slide bar of 1 to
// 10 text lines per list row; a change goes to the main window, which applies it to its own
// lists and to the box's line list.
#include <QFrame>
#include <QHBoxLayout>
#include <QSlider>

#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "core/text_lookup.h"
#include "msgbox/inout_box.h"

// Opening the popup loads the slide bar from the configuration, and moving the bar sends the bar
// itself out through the list_height_change hook. The lists change when PL_apply_list_height is
// called with a line count, not in the slider's handler. FC_list_height_armed and
// FC_last_list_height, shared by the opening and the handler, keep the loading of a value from
// being reported as a user's change.
void TFM_inout_box::build_list_height_popup() {
    // The setting leaves the rows as they are: no button.
    if (config()->Env_no_adjust_view_list_height || !PA_card_msg_find) return;
    FC_popup_selector = new TOnGraphicButton(PA_card_msg_find);
    FC_popup_selector->setObjectName(QStringLiteral("FC_popup_selector"));
    FC_popup_selector->SetCaption(QStringLiteral("≡"));
    FC_popup_selector->setFixedSize(24, 24);
    FC_popup_selector->setToolTip(dictionary_text(600410));
    FC_popup_selector->OnClick = [this](QObject*) { PL_show_list_height_popup(); };
    // The button goes directly before the options button; if that one is not in the bar, indexOf
    // gives -1 and the layout appends at the end.
    if (auto* bar = qobject_cast<QHBoxLayout*>(PA_card_msg_find->layout()))
        bar->insertWidget(bar->indexOf(FC_find_popup_menu), FC_popup_selector);
    PA_list_height_form = new QFrame(this, Qt::Popup);
    PA_list_height_form->setObjectName(QStringLiteral("PA_list_height_form"));
    PA_list_height_form->setFrameShape(QFrame::Box);
    auto* row = new QHBoxLayout(PA_list_height_form);
    row->setContentsMargins(8, 6, 8, 6);
    SLBAR_list_height = new QSlider(Qt::Horizontal, PA_list_height_form);
    SLBAR_list_height->setObjectName(QStringLiteral("SLBAR_list_height"));
    SLBAR_list_height->setRange(1, 10);
    SLBAR_list_height->setFixedWidth(160);
    connect(SLBAR_list_height, &QSlider::valueChanged, this,
            [this](int) { SLBAR_list_heightChange(); });
    row->addWidget(SLBAR_list_height);
}

void TFM_inout_box::PL_show_list_height_popup() {
    if (!PA_list_height_form) return;
    // setValue emits valueChanged at once, so the handler stays disarmed until the stored value is
    // loaded and remembered. A stored 0 loads as 1, a stored 25 as 10.
    FC_list_height_armed = false;
    SLBAR_list_height->setValue(std::clamp(config()->Env_main_viewlist_line_count, 1, 10));
    FC_last_list_height = SLBAR_list_height->value();
    FC_list_height_armed = true;
    const QPoint under =
        FC_popup_selector->mapToGlobal(QPoint(-5, FC_popup_selector->height() + 8));
    PA_list_height_form->adjustSize();
    PA_list_height_form->move(under);
    PA_list_height_form->show();
}

void TFM_inout_box::SLBAR_list_heightChange() {
    if (!FC_list_height_armed || SLBAR_list_height->value() == FC_last_list_height) return;
    FC_last_list_height = SLBAR_list_height->value();
    SLBAR_list_height->setToolTip(QString::number(FC_last_list_height) + u' ' +
                                  dictionary_text(600411));
    if (inout_box_calls().list_height_change)
        inout_box_calls().list_height_change(SLBAR_list_height);
}

void TFM_inout_box::PL_apply_list_height(int lines) {
    // A count of 0 or less becomes 1; there is no upper limit here, as the 1 to 10 range belongs
    // to the slider.
    const int count = std::max(1, lines);
    for (TOnChatView* view : {VIEW_msg_list, VIEW_phone_list})
        if (view) {
            view->MaxViewCtrlLineCount = count;
            view->format_view(false, true);
        }
}
