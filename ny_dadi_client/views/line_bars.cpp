// The hover bar and the reaction bar of a room's transcript, as the chat room and reply-thread
// windows build them.
#include <QHBoxLayout>

#include "config/skin_paths.h"
#include "controls/graphic_button.h"
#include "views/line_bar.h"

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

TOnGraphicButton* bar_button(QWidget* bar, const QString& name, const QString& picture,
                             const QString& hint) {
    auto* b = new TOnGraphicButton(bar);
    b->setObjectName(name);
    b->setFixedSize(24, 24);
    b->setToolTip(hint);
    if (const QString path = skin_image(picture); !path.isEmpty()) b->SetBitmapFile(path);
    bar->layout()->addWidget(b);
    return b;
}

}  // namespace

TNY_line_bars make_line_bars(QWidget* parent, const char* second_name, const char* second_picture,
                             const std::function<void(const QString&)>& reacted) {
    TNY_line_bars bars;
    bars.more = bar_panel(parent, QStringLiteral("PA_more"));
    bars.emo = bar_button(bars.more, QStringLiteral("BTN_line_emo"),
                          QStringLiteral("chat_line_emo.png"), {});
    bars.second =
        bar_button(bars.more, QLatin1String(second_name), QLatin1String(second_picture), {});
    bars.more->adjustSize();
    bars.more->hide();
    bars.reaction = bar_panel(parent, QStringLiteral("PA_reaction"));
    static const char* const kReactions[] = {"like",  "love",  "angry",   "cry",
                                             "amaze", "smile", "curious", "check"};
    for (const char* code : kReactions) {
        const QString reaction = QLatin1String(code);
        TOnGraphicButton* b =
            bar_button(bars.reaction, QStringLiteral("BTN_reaction_") + reaction,
                       QStringLiteral("reaction_") + reaction + QStringLiteral(".png"), reaction);
        b->OnClick = [reacted, reaction](QObject*) {
            if (reacted) reacted(reaction);
        };
    }
    bars.reaction->adjustSize();
    bars.reaction->hide();
    return bars;
}
