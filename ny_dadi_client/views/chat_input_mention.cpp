// The member picker of chat inputs, the "@" word at the caret and the mention chip.
#include "views/chat_input_mention.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "config/dadi_config.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "edits/on_chat_rich_edit.h"
#include "graphics/canvas.h"
#include "graphics/markup_text.h"
#include "model/contacts_item.h"
#include "model/user_names.h"

namespace {

constexpr int kChipHeight = 20;
constexpr int kChipFontSize = 9;
constexpr int kRoomRowHeight = 48;
constexpr int kRoomMaxHeight = 200;
constexpr int kRoomBottomHeight = 40;

struct TMentionWord {
    QString word;
    int start = -1;  // in the CR LF text
};

// The walk over the words of the text (line breaks as two blanks) up to the caret.
TMentionWord find_mention_word(const QString& text, int pos) {
    if (!text.contains(u'@') || pos <= 0) return {};
    // Each line break before the caret is one position in the control and two in the text.
    int caret = pos;
    for (int i = 0, seen = 0; i < text.size() && seen < pos; ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++caret;
            ++i;
        }
        ++seen;
    }
    if (caret > text.size()) return {};
    QString flat = text;
    flat.replace(QStringLiteral("\r\n"), QStringLiteral("  "));
    if (flat.at(caret - 1).isSpace()) return {};
    int end = 0;
    for (const QString& w : flat.split(u' ')) {
        const int start = end;
        end += int(w.size());
        if (end >= caret) {
            const QString t = w.trimmed();
            if (!t.isEmpty() && t.startsWith(u'@')) return {t, start};
            return {};
        }
        end += 1;
    }
    return {};
}

}  // namespace

QString mention_word_at(const QString& text, int pos) {
    return find_mention_word(text, pos).word;
}

QString mention_check(TOnChatRichEdit* edit, bool clear) {
    if (!edit) return {};
    const QString text = edit->Text();
    const TMentionWord m = find_mention_word(text, edit->textCursor().position());
    if (m.word.isEmpty() || !clear) return m.word;
    const int breaks = int(text.left(m.start).count(QStringLiteral("\r\n")));
    QTextCursor c = edit->textCursor();
    c.setPosition(m.start - breaks);
    c.setPosition(m.start - breaks + int(m.word.size()), QTextCursor::KeepAnchor);
    c.removeSelectedText();
    edit->setTextCursor(c);
    return m.word;
}

QString mention_chip_text(const QString& name, const QString& user_id, int index) {
    return QStringLiteral("/@%1|%2_%3/").arg(name, user_id).arg(index);
}

QImage make_mention_chip(const QString& name) {
    const auto cfg = config();
    TNY_font font;
    font.Name = cfg->Env_font_name;
    font.Size = kChipFontSize;
    QImage probe = gfx_new_bitmap(1, 1);
    int width = 0;
    {
        TNY_canvas measure(&probe);
        measure.Font = font;
        width = measure.TextWidth(u'@' + name) + 4;
    }
    QImage chip = gfx_new_bitmap(width, kChipHeight, cfg->Env_chat_edit_color);
    TNY_canvas canvas(&chip);
    eml_draw_mention_text(canvas, TRect{0, 0, width, kChipHeight}, name, cfg->Env_mention_color,
                          kChipFontSize);
    canvas.flush();
    return chip;
}

TFM_mention_form::TFM_mention_form(QWidget* owner, TMentionRules rules)
    : TNY_form(owner), FC_rules(rules) {
    setObjectName(QStringLiteral("FM_mention_form"));
    // A tool window that stays above and never takes the focus from the input.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    use_parent = true;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    TR_mention = new QListWidget(this);
    TR_mention->setObjectName(QStringLiteral("TR_mention"));
    TR_mention->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(TR_mention);
    connect(TR_mention, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { pick(TR_mention->row(item)); });
    if (rules == TMentionRules::tab) {
        resize(200, 180);
        return;
    }
    TR_mention->setUniformItemSizes(true);
    // The height follows the rows, down to the bottom bar alone; no saved place.
    TR_mention->setMinimumSize(1, 1);
    NoReadForm = true;
    // A press on a row picks it: the input keeps the focus meanwhile.
    connect(TR_mention, &QListWidget::itemPressed, this,
            [this](QListWidgetItem* item) { pick(TR_mention->row(item)); });
    PA_bottom = new QWidget(this);
    PA_bottom->setObjectName(QStringLiteral("PA_bottom"));
    PA_bottom->setFixedHeight(kRoomBottomHeight);
    BTN_search = new QPushButton(dictionary_text(700110), PA_bottom);
    BTN_search->setObjectName(QStringLiteral("BTN_search"));
    BTN_search->setFocusPolicy(Qt::NoFocus);
    BTN_search->setFixedWidth(BTN_search->fontMetrics().horizontalAdvance(BTN_search->text()) + 30);
    BTN_search->move(16, (kRoomBottomHeight - BTN_search->sizeHint().height()) / 2);
    connect(BTN_search, &QPushButton::clicked, this, [this] {
        if (OnSearch) OnSearch();
    });
    layout->addWidget(PA_bottom);
    setMaximumHeight(kRoomMaxHeight);
    resize(300, kRoomMaxHeight);
}

int TFM_mention_form::PL_make_user_tree(const QString& keyword) {
    if (FC_making) return -1;
    FC_making = true;
    QString key = keyword;
    key.remove(u'@');
    key = key.trimmed();
    TR_mention->clear();
    const bool room = FC_rules == TMentionRules::room;
    const QString own = own_user_id();
    QStringList listed;
    for (const QString& id : FC_userlist.split(u'|', Qt::SkipEmptyParts)) {
        if (room ? listed.contains(id) : id == own) continue;
        TNY_contacts_item* u = find_contacts_item_of_id(id);
        if (!u) continue;
        const QString name = get_user_display_name(nullptr, u, 0, false, false);
        if (room) {
            if (!key.isEmpty() && !u->user_name.startsWith(key, Qt::CaseSensitive)) continue;
        } else if (!key.isEmpty() && !name.contains(key, Qt::CaseInsensitive) &&
                   !id.contains(key, Qt::CaseInsensitive)) {
            continue;
        }
        auto* item = new QListWidgetItem(name, TR_mention);
        item->setData(Qt::UserRole, id);
        if (room) item->setSizeHint(QSize(0, kRoomRowHeight));
        listed << id;
    }
    if (TR_mention->count() > 0) TR_mention->setCurrentRow(0);
    if (room) {
        const int rows = TR_mention->count();
        const int h = (rows > 0 ? rows * kRoomRowHeight + 10 : 4) + PA_bottom->height();
        resize(width(), std::min(h, kRoomMaxHeight));
    }
    FC_making = false;
    return TR_mention->count();
}

void TFM_mention_form::PL_recv_key(int key) {
    const int n = TR_mention->count();
    if (n == 0) return;
    const int row = std::max(0, TR_mention->currentRow());
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        pick(row);
    else if (key == Qt::Key_Up)
        TR_mention->setCurrentRow((row + n - 1) % n);
    else if (key == Qt::Key_Down)
        TR_mention->setCurrentRow((row + 1) % n);
}

QStringList TFM_mention_form::listed_ids() const {
    QStringList ids;
    for (int i = 0; i < TR_mention->count(); ++i)
        ids << TR_mention->item(i)->data(Qt::UserRole).toString();
    return ids;
}

int TFM_mention_form::selected_row() const {
    return TR_mention->currentRow();
}

void TFM_mention_form::pick(int row) {
    QListWidgetItem* item = TR_mention->item(row);
    if (!item || !OnPick) return;
    OnPick(find_contacts_item_of_id(item->data(Qt::UserRole).toString()));
}
