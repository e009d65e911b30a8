// TFM_chat: the window's look: the input area and the toolbar placed by hand.
#include <QEvent>
#include <QLabel>
#include <functional>

#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "core/text_lookup.h"
#include "edits/on_chat_rich_edit.h"
#include "room/chat_form.h"

namespace {

constexpr int kToolbarLeft = 10;
constexpr int kToolbarGap = 10;
constexpr int kSendRight = 8;
constexpr int kAreaHeight = 70;
constexpr int kStripAreaHeight = 90;
constexpr int kStripHeight = 30;

// The company whose rooms show the strip above the input.
bool uses_strip() {
    return config()->Env_comp_company == u"KESTRUM_GS";
}

// Runs a handler on one kind of event of the watched object, which keeps handling it.
class TEventHook : public QObject {
public:
    TEventHook(QObject* watched, QEvent::Type type, std::function<void(QEvent*)> handler)
        : QObject(watched), type_(type), handler_(std::move(handler)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == type_ && handler_) handler_(event);
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type type_;
    std::function<void(QEvent*)> handler_;
};

}  // namespace

void hook_event(QObject* watched, QEvent::Type type, std::function<void(QEvent*)> handler) {
    new TEventHook(watched, type, std::move(handler));
}

void TFM_chat::watch_look_panels() {
    // The layout sizes the panels; their contents are placed by hand.
    hook_event(PA_chat_bottom, QEvent::Resize, [this](QEvent*) { PL_layout_input_area(); });
    hook_event(PA_btns, QEvent::Resize, [this](QEvent*) { PL_layout_toolbar(); });
}

int TFM_chat::input_area_height() {
    return uses_strip() ? kStripAreaHeight : kAreaHeight;
}

void TFM_chat::build_input_area() {
    PA_chat_bottom = new QWidget(PA_form);
    PA_chat_bottom->setObjectName(QStringLiteral("PA_chat_bottom"));
    PA_chat_bottom->setFixedHeight(input_area_height());
    PA_chat_cwall = new QWidget(PA_chat_bottom);
    PA_chat_cwall->setObjectName(QStringLiteral("PA_chat_cwall"));
    LA_chat_cwall = new QLabel(dictionary_text(8000689), PA_chat_cwall);
    LA_chat_cwall->setObjectName(QStringLiteral("LA_chat_cwall"));
    PA_chat_cwall->setVisible(uses_strip());
    PA_chat_edit = new QWidget(PA_chat_bottom);
    PA_chat_edit->setObjectName(QStringLiteral("PA_chat_edit"));
    ED_chat = new TOnChatRichEdit(PA_chat_edit);
    ED_chat->setObjectName(QStringLiteral("ED_chat"));
    ED_chat->AllowObjects = true;
}

void TFM_chat::PL_layout_input_area() {
    const int w = PA_chat_bottom->width();
    const int h = PA_chat_bottom->height();
    int top = 5;
    int height = h - 10;
    if (!PA_chat_cwall->isHidden()) {
        PA_chat_cwall->setGeometry(0, 0, w, kStripHeight);
        LA_chat_cwall->setGeometry(8, (kStripHeight - 20) / 2, std::max(0, w - 16), 20);
        top = 35;
        height -= 30;
    }
    PA_chat_edit->setGeometry(10, top, std::max(0, w - 20), std::max(0, height));
    ED_chat->setGeometry(0, 0, PA_chat_edit->width(), PA_chat_edit->height());
}

void TFM_chat::PL_layout_toolbar() {
    const int bar = PA_btns->height();
    int x = kToolbarLeft;
    for (TOnGraphicButton* b :
         {BTN_emo, BTN_font, BTN_file, BTN_nudge, BTN_capture, BTN_workcard, BTN_workdoc,
          BTN_remote_pc, BTN_schedule, BTN_text_trans, BTN_text_trans_ai}) {
        if (b->isHidden()) continue;
        b->move(x, (bar - b->height()) / 2);
        x += b->width() + kToolbarGap;
    }
    BTN_send->move(PA_btns->width() - BTN_send->width() - kSendRight, 0);
}
