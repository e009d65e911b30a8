// The input dialog's note card (a note the user keeps about another person) and its group
// choice card (a buddy group other than the one the user comes from).
#include <QFrame>
#include <QKeyEvent>
#include <QStackedWidget>

#include "config/dadi_config.h"
#include "controls/on_bit_btn.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_common.h"
#include "dialogs/dialog_edit.h"
#include "dialogs/input_form.h"
#include "dialogs/input_form_parts.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_combo_edit.h"
#include "model/contacts_node.h"

namespace {

constexpr int kShortNoteLength = 20;

int note_limit() {
    const int n = config()->Env_user_state_length;
    return n > 0 ? n : 200;
}

bool is_slash(QChar c) {
    return c == u'/' || c == u'\\';
}

// The note as it is stored: every emoticon picture written back as its key.
QString note_text(const TOnChatRichEdit* edit) {
    QString text = edit->toPlainText();
    const std::vector<TOnRichObject> pictures = edit->objects();
    for (auto it = pictures.rbegin(); it != pictures.rend(); ++it)
        if (!it->key.isEmpty() && it->position >= 0 && it->position < text.size())
            text.replace(it->position, 1, it->key);
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

// Keeps Enter and paste out of the multi-line note and refuses what would pass the limit.
class TNoteFilter : public QObject {
public:
    explicit TNoteFilter(TOnChatRichEdit* edit) : QObject(edit), edit_(edit) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return true;
        if (k->matches(QKeySequence::Paste)) return true;
        const QString typed = k->text();
        if (typed.isEmpty() || !typed[0].isPrint()) return false;
        return note_utf8_length(note_text(edit_) + typed) > note_limit();
    }

private:
    TOnChatRichEdit* edit_;
};

}  // namespace

int note_utf8_length(const QString& text) {
    return int(text.toUtf8().size());
}

void TFM_input::build_note_cards() {
    const auto c = config();
    CARD_memo = new QWidget(PA_main_card_panel);
    PA_main_card_panel->addWidget(CARD_memo);
    const int w = c->get_scale_factor(290);
    PA_memo = make_input_shape(CARD_memo, 20, 16, w, c->get_scale_factor(90));
    ED_memo = new TOnChatRichEdit(CARD_memo);
    ED_memo->setObjectName(QStringLiteral("ED_memo"));
    ED_memo->setGeometry(PA_memo->geometry().adjusted(4, 4, -4, -4));
    TNY_font note_font;
    note_font.Name = c->Env_font_name;
    note_font.Size = c->Env_font_size;
    ED_memo->SetFont(note_font);
    ED_memo->SetEmptyText(dictionary_text(10000259));
    ED_memo->SetAutoURLDetect(false);
    ED_memo->installEventFilter(new TNoteFilter(ED_memo));
    QObject::connect(ED_memo, &QTextEdit::textChanged, this, [this] {
        if (memo_cutting_ || note_utf8_length(note_text(ED_memo)) <= note_limit()) return;
        // Cut from the end, a picture counting with its whole key.
        memo_cutting_ = true;
        QTextCursor end(ED_memo->document());
        end.movePosition(QTextCursor::End);
        while (!ED_memo->document()->isEmpty() &&
               note_utf8_length(note_text(ED_memo)) > note_limit())
            end.deletePreviousChar();
        memo_cutting_ = false;
        ED_memo->moveCursor(QTextCursor::End);
    });
    SP_memo_short = make_input_shape(CARD_memo, 20, 16, w, c->get_scale_factor(30));
    ED_memo_short = make_input_edit(SP_memo_short, 20);
    ED_memo_short->setGeometry(SP_memo_short->x() + 12, SP_memo_short->y() + 5,
                               SP_memo_short->width() - 24, 20);
    ED_memo_short->setObjectName(QStringLiteral("ED_memo_short"));
    ED_memo_short->SetMaxLength(kShortNoteLength);
    ED_memo_short->SetEmptyText(dictionary_text(10000259));
    ED_memo_short->OnKeyChar = [this](QChar& ch) {
        if (!is_slash(ch)) return;
        dialog_notice(this, dictionary_text(10000289), 1000, uni_info);
        ch = QChar();
    };
    ED_memo_short->OnChange = [this] {
        QString text = ED_memo_short->Text();
        if (!text.contains(u'/') && !text.contains(u'\\')) return;
        text.remove(u'/').remove(u'\\');
        ED_memo_short->SetText(text);
        ED_memo_short->SetSelStart(int(text.size()));
    };
    ED_memo_short->OnKeyDownHook = [this](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
        key = 0;
        BTN_memo_okClick();
    };
    BTN_memo_ok = make_input_button(CARD_memo, dictionary_text(10000), true);
    BTN_memo_cancel = make_input_button(CARD_memo, dictionary_text(10001), false);
    BTN_memo_ok->OnClick = [this](TOnBitBtn*) { BTN_memo_okClick(); };
    BTN_memo_cancel->OnClick = [this](TOnBitBtn*) { DialogResult = umk_cancel; };

    CARD_contacts = new QWidget(PA_main_card_panel);
    PA_main_card_panel->addWidget(CARD_contacts);
    CB_contacts_list = make_dialog_list(CARD_contacts, "CB_contacts_list");
    CB_contacts_list->setGeometry(20, 16, c->get_scale_factor(310), c->get_edit_height(0) + 8);
    BTN_contacts_ok = make_input_button(CARD_contacts, dictionary_text(10000), true);
    BTN_contacts_cancel = make_input_button(CARD_contacts, dictionary_text(10001), false);
    BTN_contacts_ok->OnClick = [this](TOnBitBtn*) { BTN_contacts_okClick(); };
    BTN_contacts_cancel->OnClick = [this](TOnBitBtn*) { DialogResult = umk_cancel; };
}

void TFM_input::layout_note_card() {
    const int w = input_kind_width(Finput_kind);
    if (Finput_kind == uik_contacts) {
        PA_main_card_panel->setCurrentWidget(CARD_contacts);
        place_ok_cancel(BTN_contacts_ok, BTN_contacts_cancel,
                        CB_contacts_list->geometry().right() + 1,
                        CB_contacts_list->geometry().bottom() + 1 + 40);
        fit_form(w, BTN_contacts_ok);
        return;
    }
    PA_main_card_panel->setCurrentWidget(CARD_memo);
    const bool short_note = config()->Env_use_memo_short;
    PA_memo->setVisible(!short_note);
    ED_memo->setVisible(!short_note);
    SP_memo_short->setVisible(short_note);
    ED_memo_short->setVisible(short_note);
    const QFrame* shape = short_note ? SP_memo_short : PA_memo;
    place_ok_cancel(BTN_memo_ok, BTN_memo_cancel, shape->geometry().right() + 1,
                    shape->geometry().bottom() + 1 + (short_note ? 10 : 40));
    fit_form(w, BTN_memo_ok);
}

void TFM_input::prepare_note_card() {
    layout_note_card();
    if (Finput_kind == uik_contacts) {
        fill_contacts_list();
        CB_contacts_list->setFocus();
        return;
    }
    const QString note = empty_text.section(u'|', 0, 0);
    if (config()->Env_use_memo_short) {
        QString line = note;
        line.remove(u'\r').remove(u'\n');
        ED_memo_short->SetText(line.left(kShortNoteLength));
        ED_memo_short->setFocus();
    } else {
        memo_cutting_ = true;  // a stored note is shown as it is
        set_richedit_emoticon_text(note, ED_memo);
        memo_cutting_ = false;
        ED_memo->moveCursor(QTextCursor::End);
        ED_memo->setFocus();
    }
}

void TFM_input::BTN_memo_okClick() {
    result_input = config()->Env_use_memo_short ? ED_memo_short->Text() : note_text(ED_memo);
    DialogResult = umk_ok;
}

void TFM_input::fill_contacts_list() {
    set_dialog_list(CB_contacts_list, {}, {}, -1);
    contacts_codes.clear();
    const TNY_contacts_node* root =
        dialog_calls().buddy_root ? dialog_calls().buddy_root() : nullptr;
    if (!root) return;
    QString all;
    root->get_subitem_text_all(all);
    QStringList captions;
    for (const QString& line : all.split(QChar(13), Qt::SkipEmptyParts)) {
        const QString caption = line.section(u'|', 0, 0);
        const QString code = line.section(u'|', 1, 1);
        if (caption.isEmpty() || code.isEmpty() || caption == input_srh_data) continue;
        captions << caption;
        contacts_codes << code;
    }
    set_dialog_list(CB_contacts_list, captions, contacts_codes, captions.isEmpty() ? -1 : 0);
}

void TFM_input::BTN_contacts_okClick() {
    const int i = CB_contacts_list->ItemIndex();
    const TNY_contacts_node* root =
        dialog_calls().buddy_root ? dialog_calls().buddy_root() : nullptr;
    const TNY_contacts_node* node =
        i >= 0 && i < contacts_codes.size() && root ? root->find_code(contacts_codes[i]) : nullptr;
    if (!node) {
        dialog_notice(this, dictionary_text(8000419), 3000, uni_error);
        return;
    }
    result_input = node->Fcaption + u'|' + QString::number(node->Flevel) + u'|' + node->Fcode;
    DialogResult = umk_ok;
}
