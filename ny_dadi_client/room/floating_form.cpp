// TFM_floating: the floating room title.
#include "room/floating_form.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWindow>

#include "config/color_math.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "core/log_thread.h"
#include "forms/form_list.h"
#include "forms/plain_label.h"
#include "forms/window_helpers.h"
#include "model/chat_room_item.h"
#include "room/chat_form_calls.h"

namespace {

// Builds a frameless strip for one chat room and keeps at most one open per room key while a form
// list exists. PL_show_floating_form looks the key up in that list and either raises the window
// found or creates, fills, shows and registers a new one. The constructor wires the child widgets
// to the handlers, and the skin and layout methods can then be run again at any time. The chat
// button and a title double click share one handler, which passes FC_room_key on as a work
// message. Closing unregisters the window before it is deleted.
constexpr int kShowChat = 100629;  // DATA_VELMOR_SHOW_CHAT_2
constexpr int kSizeEdge = 20;
constexpr int kButtonSize = 26;
constexpr int kOpenAt = 600;
// The two trailing spaces belong to the mark: a mark without them is not found, and the title is
// then shown with its markup.
const QString kColorEnd = QStringLiteral("/E_FONT_COLOR/  ");

// After color_to_rgb the lowest byte is red, so 0x112233 gives red 0x33, green 0x22 and blue 0x11.
// QColor's own integer form has red and blue the other way round, hence the split by hand.
QColor qt_colour(TColor colour) {
    const TColor rgb = color_to_rgb(colour);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

TOnGraphicButton* picture_button(QWidget* parent, const char* name, const char* picture) {
    auto* b = new TOnGraphicButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    // When no skin picture is found, the button is still made and sized, so the layout and the
    // click handlers do not depend on the skin.
    if (const QString path = skin_image(QString::fromLatin1(picture)); !path.isEmpty())
        b->SetBitmapFile(path);
    b->resize(kButtonSize, kButtonSize);
    b->UseBackColor = config()->Env_btn_use_back_color;
    return b;
}

}  // namespace

QString floating_room_title(const QString& attend_names) {
    // Cut at "|" first, so that a colour mark in a later name cannot match. With
    // "abc/E_FONT_COLOR/  Ann|Bob" the first part ends after "Ann", the mark stands at 3 and is 16
    // long, and mid(19) leaves "Ann". Empty input gives an empty title.
    const QString first = attend_names.section(u'|', 0, 0);
    const int mark = int(first.indexOf(kColorEnd));
    return mark < 0 ? first : first.mid(mark + kColorEnd.size());
}

TFM_floating::TFM_floating(QWidget* owner) : TNY_form(owner) {
    setObjectName(QStringLiteral("FM_floating"));
    // A caption-less top-most tool window with a sizing edge that never takes the focus.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A tool window: no button on the desktop's taskbar (panels list utility windows too).
    no_taskbar_button = true;
    NoReadForm = true;
    PA_form = new QWidget(this);
    PA_form->setObjectName(QStringLiteral("PA_form"));
    PA_form->setAutoFillBackground(true);
    BTN_chat = picture_button(PA_form, "BTN_chat", "btn_floating_chat.png");
    BTN_close = picture_button(PA_form, "BTN_close", "btn_floating_close.png");
    LA_title = plain_label(PA_form);
    LA_title->setObjectName(QStringLiteral("LA_title"));
    LA_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (QWidget* w : {static_cast<QWidget*>(PA_form), static_cast<QWidget*>(LA_title)}) {
        w->installEventFilter(this);
        // Without tracking, Qt sends mouse moves only while a button is held, and eventFilter
        // changes the cursor only while the left button is up.
        w->setMouseTracking(true);
    }
    // The whole window is its handle; its right edge sizes it.
    drag_window_by(this, {PA_form, LA_title}, [this](const QPoint& at) {
        return at_size_edge(at) ? Qt::Edges(Qt::RightEdge) : Qt::Edges();
    });
    BTN_close->OnClick = [this](QObject*) { BTN_closeClick(); };
    BTN_chat->OnClick = [this](QObject*) { LA_titleDblClick(); };
    setMinimumWidth(200);
    setMaximumHeight(40);
    resize(260, 36);
    // Both calls touch the panel, the label and the buttons, so they must stay below their
    // creation. The explicit layout is needed because Qt holds back the resize event of a hidden
    // widget until it is shown.
    PL_apply_skin_color(config()->Env_skin_color);
    PL_resize_form();
}

void TFM_floating::Setroom_title(const QString& title) {
    FC_room_title = title;
    LA_title->setText(title);
}

// Colours the panel, the label and both buttons from one skin colour. Text uses gfx_contrast_color
// with clWindowText passed in, and the border and button lines share the same shade of 24.
void TFM_floating::PL_apply_skin_color(TColor colour) {
    TNY_form::PL_apply_skin_color(colour);
    QPalette p = PA_form->palette();
    p.setColor(QPalette::Window, qt_colour(colour));
    p.setColor(QPalette::WindowText, qt_colour(gfx_contrast_color(colour, clWindowText)));
    PA_form->setPalette(p);
    LA_title->setPalette(p);
    // The #PA_form selector keeps the border on the panel; a bare border rule would be inherited
    // by the label and buttons inside it.
    PA_form->setStyleSheet(QStringLiteral("#PA_form { border: 1px solid %1; }")
                               .arg(qt_colour(gfx_color_shade(colour, 24)).name()));
    for (TOnGraphicButton* b : {BTN_chat, BTN_close}) {
        b->StartColor = colour;
        b->EndColor = b->LineColor = gfx_color_shade(colour, 24);
        b->BackColor = gfx_color_shade_strong(colour, 64);
    }
}

// Places the children from the current window size. At 260 x 36 the chat button lands at 4,5 and
// the close button at 224,5, and the title gets x 34, width 180 and height 28. The max calls keep
// the title's size from going negative in a very small window. FC_resizing stops a nested call,
// and nothing is laid out once form_close is set.
void TFM_floating::PL_resize_form() {
    if (FC_resizing || form_close) return;
    FC_resizing = true;
    PA_form->setGeometry(rect());
    const int h = PA_form->height();
    BTN_chat->move(4, (h - BTN_chat->height()) / 2);
    BTN_close->move(PA_form->width() - 10 - BTN_close->width(), (h - BTN_close->height()) / 2);
    const int left = BTN_chat->x() + BTN_chat->width() + 4;
    LA_title->setGeometry(left, 4, std::max(0, BTN_close->x() - 10 - left), std::max(0, h - 8));
    FC_resizing = false;
}

void TFM_floating::resizeEvent(QResizeEvent* event) {
    TNY_form::resizeEvent(event);
    PL_resize_form();
}

bool TFM_floating::at_size_edge(const QPoint& point) const {
    // At a width of 260 the edge covers x 240 to 259. It follows the current width, so it moves
    // along while the window is being sized.
    return point.x() >= width() - kSizeEdge;
}

bool TFM_floating::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::MouseMove:
            if (w && !(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
                // The event's position is relative to the watched widget, while at_size_edge
                // expects window coordinates.
                const QPoint at =
                    w->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint());
                w->setCursor(at_size_edge(at) ? Qt::SizeHorCursor : Qt::ArrowCursor);
            }
            break;
        case QEvent::MouseButtonDblClick:
            if (watched == LA_title) {
                LA_titleDblClick();
                // Returning true ends the double click here, so the label itself does not get it.
                // A double click on the panel beside the title is passed on.
                return true;
            }
            break;
        default:
            break;
    }
    return TNY_form::eventFilter(watched, event);
}

void TFM_floating::LA_titleDblClick() {
    // With no push_work_message callback set, the double click and the chat button do nothing.
    if (const auto& push = chat_room_form_calls().push_work_message)
        push(kShowChat, FC_room_key, {}, {});
}

void TFM_floating::BTN_closeClick() {
    showing_end = true;
    close();
}

void TFM_floating::closeEvent(QCloseEvent* event) {
    showing_end = true;
    form_close = true;
    event->accept();
    remove_form_window(this, QStringLiteral("TFM_floating"));
    // Deletion waits for the event loop, because close() can be running inside the close button's
    // own OnClick and an immediate delete would destroy that button during its call.
    deleteLater();
}

TFM_floating* PL_show_floating_form(TNY_chat_room_item* room) {
    if (!room) return nullptr;
    const QString key = QStringLiteral("float_") + room->room_key();
    TNY_form_list* list = form_list();
    // Without a form list there is no lookup and no registration, so each call then makes a new
    // window. A window found in the list is returned with its title and position as they are.
    if (list)
        if (auto* open = qobject_cast<TFM_floating*>(list->find_form(key))) {
            open->ShowForeground();
            open->raise();
            return open;
        }
    auto* form = new TFM_floating(nullptr);
    form->set_form_key(key);
    form->Setkey(key);
    // The room key and title are set before show(), so that the first click on the window already
    // has its room.
    form->Setroom_key(room->room_key());
    form->Setroom_title(floating_room_title(room->Fattend_names));
    form->move(kOpenAt, kOpenAt);
    form->show();
    if (list) list->add_form(uft_message, form, true, key);
    add_log(QStringLiteral("[PL_show_floating_form] ") + key, 0);
    return form;
}
