// The member picker of chat inputs, the "@" word at the caret and the mention chip.
#include "views/chat_input_mention.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QSet>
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
// Rows stand below one another at this height until kRoomMaxHeight is reached: with the 40 of the
// bottom bar and 10 spare, three rows come to 194 and a fourth would pass 200, so the list scrolls
// from there on.
constexpr int kRoomRowHeight = 48;
constexpr int kRoomMaxHeight = 200;
constexpr int kRoomBottomHeight = 40;

struct TMentionWord {
    QString word;
    int start = -1;  // in the CR LF text
};

// The walk over the words of the text (line breaks as two blanks) up to the caret.
TMentionWord find_mention_word(const QString& text, int pos) {
    // With pos at least 1 the caret below is too, so flat.at(caret - 1) never gets a negative
    // index.
    if (!text.contains(u'@') || pos <= 0) return {};
    // Each line break before the caret is one position in the control and two in the text.
    int caret = pos;
    // Turns the control's position into one in the text. For "ab\r\n@jo" and pos 6 the walk meets
    // one pair before the sixth position, so caret becomes 7, the end of the text.
    for (int i = 0, seen = 0; i < text.size() && seen < pos; ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++caret;
            ++i;
        }
        ++seen;
    }
    // A position past the end gives no word; without this test the read of flat below would run
    // out of range.
    if (caret > text.size()) return {};
    QString flat = text;
    // A pair becomes exactly two blanks, so the length stays the same and caret and word starts
    // hold for the original text as well.
    flat.replace(QStringLiteral("\r\n"), QStringLiteral("  "));
    if (flat.at(caret - 1).isSpace()) return {};
    int end = 0;
    // Empty pieces are kept by the split, so a running end can stand for positions. In "hi @bo"
    // with the caret at 5, "hi" ends at 2, the blank moves end to 3, and "@bo" covers 3 to 6 and
    // is returned whole, though the caret stands inside it.
    for (const QString& w : flat.split(u' ')) {
        const int start = end;
        end += int(w.size());
        // The first piece that reaches the caret decides: if it does not begin with "@" the answer
        // is empty, and later words are not tried.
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

// Finds the word in the input's text and, with clear, maps its start back to control positions to
// delete it. Without a word nothing is touched, whatever clear says.
QString mention_check(TOnChatRichEdit* edit, bool clear) {
    if (!edit) return {};
    const QString text = edit->Text();
    const TMentionWord m = find_mention_word(text, edit->textCursor().position());
    if (m.word.isEmpty() || !clear) return m.word;
    // The reverse of the caret mapping: each pair before the word counts one too many. For
    // "ab\r\n@jo" the start 4 less one break gives 3, and the selection runs from 3 to 6. The word
    // itself holds no break, so its size needs no correction.
    const int breaks = int(text.left(m.start).count(QStringLiteral("\r\n")));
    QTextCursor c = edit->textCursor();
    c.setPosition(m.start - breaks);
    c.setPosition(m.start - breaks + int(m.word.size()), QTextCursor::KeepAnchor);
    c.removeSelectedText();
    // textCursor() hands out a copy, so the input's own caret follows the deletion only when the
    // copy is set back.
    edit->setTextCursor(c);
    return m.word;
}

// For example name "bob", id "u7" and index 2 give "/@bob|u7_2/".
QString mention_chip_text(const QString& name, const QString& user_id, int index) {
    return QStringLiteral("/@%1|%2_%3/").arg(name, user_id).arg(index);
}

QImage make_mention_chip(const QString& name) {
    const auto cfg = config();
    TNY_font font;
    font.Name = cfg->Env_font_name;
    font.Size = kChipFontSize;
    // The chip's width depends on the text, so it is measured on a 1 by 1 throwaway image before
    // the real one can be made.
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

// The listed rows: indexes into the form's members, rebuilt in one reset per filter.
class TMentionRows : public QAbstractListModel {
public:
    // A row_height of 0 makes data() give no size hint, which leaves the height to the view's
    // delegate.
    explicit TMentionRows(QObject* parent, int row_height)
        : QAbstractListModel(parent), row_height_(row_height) {}
    struct TRow {
        QString id, name;
    };
    // A model reset also drops the view's current index, so the caller has to select a row again
    // afterwards.
    void set_rows(std::vector<TRow> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    // Null for an index outside the rows, including the -1 of an invalid QModelIndex. The pointer
    // holds only until the next set_rows.
    [[nodiscard]] const TRow* row(int i) const {
        return i >= 0 && i < int(rows_.size()) ? &rows_[size_t(i)] : nullptr;
    }
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const TRow* r = row(index.row());
        if (!r) return {};
        if (role == Qt::DisplayRole) return r->name;
        if (role == Qt::UserRole) return r->id;
        if (role == Qt::SizeHintRole && row_height_ > 0) return QSize(0, row_height_);
        return {};
    }

private:
    std::vector<TRow> rows_;
    int row_height_;
};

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
    TR_mention = new QListView(this);
    TR_mention->setObjectName(QStringLiteral("TR_mention"));
    TR_mention->setFocusPolicy(Qt::NoFocus);
    TR_mention->setUniformItemSizes(true);
    TR_mention->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FC_rows = new TMentionRows(this, rules == TMentionRules::room ? kRoomRowHeight : 0);
    TR_mention->setModel(FC_rows);
    layout->addWidget(TR_mention);
    connect(TR_mention, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { pick(index.row()); });
    // The tab rules are done here, so PA_bottom and BTN_search stay null for them; code that uses
    // either must check for the room rules first.
    if (rules == TMentionRules::tab) {
        resize(200, 180);
        return;
    }
    // The height follows the rows, down to the bottom bar alone; no saved place.
    TR_mention->setMinimumSize(1, 1);
    NoReadForm = true;
    // A press on a row picks it: the input keeps the focus meanwhile.
    connect(TR_mention, &QListView::pressed, this,
            [this](const QModelIndex& index) { pick(index.row()); });
    PA_bottom = new QWidget(this);
    PA_bottom->setObjectName(QStringLiteral("PA_bottom"));
    PA_bottom->setFixedHeight(kRoomBottomHeight);
    BTN_search = new QPushButton(dictionary_text(700110), PA_bottom);
    BTN_search->setObjectName(QStringLiteral("BTN_search"));
    BTN_search->setFocusPolicy(Qt::NoFocus);
    BTN_search->setFixedWidth(BTN_search->fontMetrics().horizontalAdvance(BTN_search->text()) + 30);
    BTN_search->move(16, (kRoomBottomHeight - BTN_search->sizeHint().height()) / 2);
    // OnSearch is looked at when the button is clicked, so it may be set at any time after
    // construction.
    connect(BTN_search, &QPushButton::clicked, this, [this] {
        if (OnSearch) OnSearch();
    });
    layout->addWidget(PA_bottom);
    setMaximumHeight(kRoomMaxHeight);
    resize(300, kRoomMaxHeight);
}

void TFM_mention_form::load_members() {
    FC_members.clear();
    // Noted before the ids are looked up, so a list counts as read even if some members were
    // unknown; those are tried again on the next empty keyword.
    FC_members_of = FC_userlist;
    const bool room = FC_rules == TMentionRules::room;
    const QString own = own_user_id();
    QSet<QString> listed;
    for (const QString& id : FC_userlist.split(u'|', Qt::SkipEmptyParts)) {
        // Room rules drop repeated ids and keep the own user; tab rules drop the own user only.
        if (room ? listed.contains(id) : id == own) continue;
        TNY_contacts_item* u = find_contacts_item_of_id(id);
        if (!u) continue;
        listed.insert(id);
        // Only strings are kept, not the contact pointer; pick() looks the contact up again by id.
        FC_members.push_back(
            {id, u->user_name, get_user_display_name(nullptr, u, 0, false, false)});
    }
}

int TFM_mention_form::PL_make_user_tree(const QString& keyword) {
    // A call that comes in during a rebuild is turned away with -1, so the rows are not replaced
    // halfway. The flag is cleared at the single exit below.
    if (FC_making) return -1;
    FC_making = true;
    QString key = keyword;
    key.remove(u'@');
    key = key.trimmed();
    // Members are read again when the list opens without a word: their data may have come in.
    if (key.isEmpty() || FC_members_of != FC_userlist) load_members();
    const bool room = FC_rules == TMentionRules::room;
    std::vector<TMentionRows::TRow> rows;
    for (const TMember& m : FC_members) {
        if (!key.isEmpty()) {
            // Room rules compare the user name while the row shows the display name, so a listed
            // text need not begin with the key. Key "bo" finds "bob" but not "Bob" there; under
            // tab rules it finds "Bob" and also an id such as "xbo1".
            const bool match = room ? m.user_name.startsWith(key, Qt::CaseSensitive)
                                    : m.name.contains(key, Qt::CaseInsensitive) ||
                                          m.id.contains(key, Qt::CaseInsensitive);
            if (!match) continue;
        }
        rows.push_back({m.id, m.name});
    }
    FC_rows->set_rows(std::move(rows));
    const int count = FC_rows->rowCount({});
    // The first row is selected so that Enter can pick at once.
    if (count > 0) TR_mention->setCurrentIndex(FC_rows->index(0));
    if (room) {
        // No match leaves 4 + 40 = 44, two rows give 96 + 10 + 40 = 146, and four rows would give
        // 242 and are cut to 200.
        const int h = (count > 0 ? count * kRoomRowHeight + 10 : 4) + PA_bottom->height();
        resize(width(), std::min(h, kRoomMaxHeight));
    }
    FC_making = false;
    return count;
}

void TFM_mention_form::PL_recv_key(int key) {
    const int n = FC_rows->rowCount({});
    // With no rows there is nothing to pick, and the remainder by n below would divide by zero.
    if (n == 0) return;
    // Without a current row the view answers -1, which counts as the first row. Adding n before
    // the remainder keeps Up from going negative: with three rows, row 0 goes to (0 + 3 - 1) % 3 =
    // 2.
    const int row = std::max(0, TR_mention->currentIndex().row());
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        pick(row);
    else if (key == Qt::Key_Up)
        TR_mention->setCurrentIndex(FC_rows->index((row + n - 1) % n));
    else if (key == Qt::Key_Down)
        TR_mention->setCurrentIndex(FC_rows->index((row + 1) % n));
}

QStringList TFM_mention_form::listed_ids() const {
    QStringList ids;
    // Ends at the first null, which row() returns one past the last entry.
    for (int i = 0; const TMentionRows::TRow* r = FC_rows->row(i); ++i) ids << r->id;
    return ids;
}

int TFM_mention_form::selected_row() const {
    return TR_mention->currentIndex().row();
}

// Enter, a press and a double click all end here. The contact is looked up at this moment, and the
// result goes to OnPick as it is, so the handler has to be ready for null if the contact is gone
// since the list was built.
void TFM_mention_form::pick(int row) {
    const TMentionRows::TRow* r = FC_rows->row(row);
    if (!r || !OnPick) return;
    OnPick(find_contacts_item_of_id(r->id));
}
