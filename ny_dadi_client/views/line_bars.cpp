// The hover bar and the reaction bar of a room's transcript, as the chat room and reply-thread
// windows build them.
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>

#include "chatview/on_chat_view.h"
#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "views/line_bar.h"
#include "web/control_factories.h"

namespace {

QWidget* bar_panel(QWidget* parent, const QString& name) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(name);
    bar->setStyleSheet(u'#' + name +
                       QStringLiteral(" { background: white; border: 1px solid #EBEBEB;"
                                      " border-radius: 4px; }"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    return bar;
}

// A 24 x 24 picture button: the bar's own buttons are strips of four frames, the reactions one
// picture each; no hint shows.
TOnGraphicButton* bar_button(QWidget* bar, const QString& name, const QString& picture,
                             int frames) {
    auto* b = new TOnGraphicButton(bar);
    b->setObjectName(name);
    if (const QString path = skin_image(picture); !path.isEmpty())
        set_image_button(b, {}, path, false, false, ilLeft, false, 24, 24, frames);
    b->setToolTip({});
    b->setFixedSize(24, 24);
    bar->layout()->addWidget(b);
    return b;
}

// Watches the view and its hover bar for the events that take the bars down.
class TLineBarWatch : public QObject {
public:
    TLineBarWatch(TOnChatView* view, QWidget* more, QWidget* reaction)
        : QObject(view), view_(view), more_(more), reaction_(reaction) {
        view->installEventFilter(this);
        if (more) more->installEventFilter(this);
    }
    void pointer_left() {
        if (!more_ || !view_) return;
        const QPoint at = view_->mapFromGlobal(QCursor::pos());
        if (!view_->rect().adjusted(0, 0, -10, -10).contains(at)) more_->hide();
    }
    void scrolled() {
        if (reaction_) reaction_->hide();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && watched == view_) scrolled();
        // The pointer went over the bar and then away without crossing the view again.
        if (event->type() == QEvent::Leave && watched == more_) pointer_left();
        return false;
    }

private:
    QPointer<TOnChatView> view_;
    QPointer<QWidget> more_, reaction_;
};

}  // namespace

void hide_line_bars_with_view(TOnChatView* view, QWidget* more, QWidget* reaction) {
    auto* watch = new TLineBarWatch(view, more, reaction);
    auto left = view->OnMouseLeave;
    view->OnMouseLeave = [watch, left](QObject* sender) {
        if (left) left(sender);
        watch->pointer_left();
    };
    auto scrolled = view->OnVScrolled;
    view->OnVScrolled = [watch, scrolled](QObject* sender) {
        if (scrolled) scrolled(sender);
        watch->scrolled();
    };
}

TNY_line_bars make_line_bars(QWidget* parent, const char* second_name, const char* second_picture,
                             const std::function<void(const QString&)>& reacted) {
    TNY_line_bars bars;
    bars.more = bar_panel(parent, QStringLiteral("PA_more"));
    bars.emo = bar_button(bars.more, QStringLiteral("BTN_line_emo"),
                          QStringLiteral("chat_line_emo.png"), 4);
    bars.second =
        bar_button(bars.more, QLatin1String(second_name), QLatin1String(second_picture), 4);
    bars.more->adjustSize();
    bars.more->hide();
    bars.reaction = bar_panel(parent, QStringLiteral("PA_reaction"));
    static const char* const kReactions[] = {"like",  "love",  "angry",   "cry",
                                             "amaze", "smile", "curious", "check"};
    for (const char* code : kReactions) {
        const QString reaction = QLatin1String(code);
        TOnGraphicButton* b =
            bar_button(bars.reaction, QStringLiteral("BTN_reaction_") + reaction,
                       QStringLiteral("reaction_") + reaction + QStringLiteral(".png"), 1);
        b->OnClick = [reacted, reaction](QObject*) {
            if (reacted) reacted(reaction);
        };
    }
    bars.reaction->adjustSize();
    bars.reaction->hide();
    return bars;
}
