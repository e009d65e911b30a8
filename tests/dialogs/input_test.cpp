// The input dialog's frame and plain cards with the seam off: typed through QTest, pasted,
// refused characters, the note's byte limit, the group choice, and every way out.
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_bit_btn.h"
#include "core/text_lookup.h"
#include "dialogs/dialog_edit.h"
#include "dialogs/input_form.h"
#include "dialogs_fixture.h"
#include "edits/on_chat_rich_edit.h"
#include "forms/scheme_form.h"
#include "graphics/emoticons.h"
#include "graphics/markup_text.h"
#include "model/contacts_node.h"

namespace {

// Key presses carrying each character's text (QTest's own clicks know only ASCII keys).
void type_into(QWidget* w, const QString& text) {
    // Characters are delivered one at a time and synchronously, so the widget has dealt with one
    // before the next arrives, and a refused character in the middle does not stop the rest. For
    // "a가" the first goes through keyClick and the second as a hand-built event.
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, char(c.unicode()));
            continue;
        }
        // A line edit inserts the event's text, not its key code, so Key_unknown is enough here.
        // sendEvent does not take ownership, which lets both events live on the stack.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// The keys go to the inner native edit and not to its wrapper. What is typed lands at the cursor
// or replaces a selection, so text already in the field matters to the result.
void type(TNY_dialog_edit* e, const QString& text) {
    e->NativeEdit()->setFocus();
    type_into(e->NativeEdit(), text);
}

// Runs one input dialog to its end. text is both the starting text and, after OK, the answer. The
// action has to end the dialog itself, by a button, Enter or Esc, because the modal call does not
// return before that.
TNY_modal_kind ask(TNY_input_kind kind, QString& text, std::function<void(TFM_input*)> act,
                   const QString& empty_text = {}, const QString& data = {}) {
    // Has to come before the modal call: that call blocks, so an action queued after it would come
    // too late to drive the dialog.
    when_running<TFM_input>(std::move(act));
    return showmodal_input(&test_owner(), kind, text, QStringLiteral("Question"), empty_text, data);
}

}  // namespace

TEST(InputDialog, NullOwnerCancelsAtOnceAndKeepsTheText) {
    QString text = QStringLiteral("kept");
    // No action is queued here, so a dialog that did open would have nothing to close it. The call
    // has to come back by itself.
    EXPECT_EQ(showmodal_input(nullptr, uik_input, text, QStringLiteral("t")), umk_cancel);
    EXPECT_EQ(text, QStringLiteral("kept"));
}

TEST(InputDialog, PlainLineEnablesOkOnlyWithText) {
    QString text = QStringLiteral("old name");
    const TNY_modal_kind r = ask(uik_input, text, [](TFM_input* f) {
        EXPECT_EQ(f->ED_input->Text(), QStringLiteral("old name"));
        EXPECT_EQ(f->ED_input->SelText(), QStringLiteral("old name"));  // selected whole
        EXPECT_EQ(f->width(), 280);
        grab_png(f, "dialogs_input_line");
        // Clearing the field by code, without a key press, has to disable OK just as deleting by
        // hand would.
        f->ED_input->SetText({});
        EXPECT_FALSE(f->BTN_input_ok->isEnabled());
        QTest::keyClick(f->ED_input->NativeEdit(), Qt::Key_Return);  // nothing on empty
        // umk_none means no result has been set, so the modal loop is still running and the steps
        // below still have a dialog to type into.
        EXPECT_EQ(f->DialogResult, umk_none);
        type(f->ED_input, QStringLiteral("new"));
        EXPECT_TRUE(f->BTN_input_ok->isEnabled());
        QTest::keyClick(f->ED_input->NativeEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(r, umk_ok);
    EXPECT_EQ(text, QStringLiteral("new"));
}

// The frame's close button shows the strip's close picture alone: taken at the menu cell's
// width the program sets, not the frame's own default (a piece of the next picture showed as
// a dot beside the cross).
TEST(InputDialog, TheCloseButtonShowsTheCrossAlone) {
    QString text;
    (void)ask(uik_input, text, [](TFM_input* f) {
        TOnSchemeForm* frame = f->Skin_form;
        ASSERT_NE(frame, nullptr);
        TRect r;
        // The frame may hold several buttons; kind 1 is the one compared with the strip. If there
        // is none, the width check below ends the action before anything is compared.
        for (int i = 0; i < frame->BtnsCount(); ++i)
            if (frame->Button(i).kind == 1) r = frame->Button(i).R;
        ASSERT_GT(r.Width(), 0);
        const QImage shown = f->grab().toImage().copy(r.Left, r.Top, r.Width(), r.Height());
        const QImage strip(form_image(QStringLiteral("tit_normal_active.png")));
        ASSERT_FALSE(strip.isNull());
        // The strip holds the button pictures side by side, and the close picture starts one menu
        // cell in, so x is the configured menu width. Columns past the strip's end would come out
        // transparent and count as no ink.
        const QImage cell = strip.copy(config()->Env_tit_skin_menu_width, 0, r.Width(), r.Height());
        // The columns that hold ink: dark on the screen, opaque in the strip.
        const auto inked = [](const QImage& image, auto ink) {
            QList<int> columns;
            // x is the outer loop, so the list comes out in rising order and, thanks to the break,
            // holds a column once however many of its pixels are inked. That makes two lists
            // directly comparable.
            for (int x = 0; x < image.width(); ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (ink(image.pixelColor(x, y))) {
                        columns << x;
                        break;
                    }
            return columns;
        };
        const QList<int> on_screen =
            inked(shown, [](const QColor& c) { return c.lightness() < 160; });
        const QList<int> in_strip = inked(cell, [](const QColor& c) { return c.alpha() > 100; });
        ASSERT_FALSE(in_strip.isEmpty());
        // Comparing column positions and not colours makes the check independent of the background
        // the cross is blended on. A sliver of a neighbouring picture would add a column at the
        // side and fail here.
        EXPECT_EQ(on_screen, in_strip);
        QTest::keyClick(f, Qt::Key_Escape);
    });
}

TEST(InputDialog, EscCancelsAndTheTextHoldsTheInText) {
    for (TNY_input_kind kind : {uik_input, uik_input2, uik_memo, uik_contacts, uik_search}) {
        SCOPED_TRACE(int(kind));
        QString text = QStringLiteral("in");
        const TNY_modal_kind r = ask(kind, text, [](TFM_input* f) {
            // Esc goes to the widget with the keyboard focus, as a real key would, so an edit that
            // swallowed it would be noticed. The form itself is the fallback when nothing has the
            // focus.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f,
                            Qt::Key_Escape);
        });
        EXPECT_EQ(r, umk_cancel);
        EXPECT_EQ(text, QStringLiteral("in"));
    }
}

TEST(InputDialog, ClosingAllDialogsLeavesItOpen) {
    QString text;
    bool still_open = false;
    const TNY_modal_kind r = ask(uik_input, text, [&](TFM_input* f) {
        dialog_form_list().close_dialogs();
        // The 50 ms give a close that was merely posted time to take effect. The QPointer turns
        // null if the form is freed, so a vanished dialog reads as not open. A message box, by
        // contrast, ends with umk_cancel on the same call.
        later(50, [&still_open, f = QPointer<TFM_input>(f)] {
            still_open = f && f->isVisible();
            if (f) QTest::mouseClick(f->BTN_input_cancel, Qt::LeftButton);
        });
    });
    EXPECT_TRUE(still_open);
    EXPECT_EQ(r, umk_cancel);
}

TEST(InputDialog, TwoLinesJoinedAndBracketsRefused) {
    QString text;
    const TNY_modal_kind r = ask(
        uik_input2, text,
        [](TFM_input* f) {
            EXPECT_EQ(f->ED_input2->EmptyText(), QStringLiteral("Title"));
            EXPECT_EQ(f->ED_input2_sub->EmptyText(), QStringLiteral("Note"));
            // The count is taken first and compared as a difference, so notices left by earlier
            // tests do not matter.
            const int notices = last_dialog_notice().count;
            type(f->ED_input2, QStringLiteral("a"));
            type(f->ED_input2_sub, QStringLiteral("<"));
            EXPECT_EQ(f->ED_input2_sub->Text(), QString());
            EXPECT_EQ(last_dialog_notice().count, notices + 1);
            EXPECT_EQ(last_dialog_notice().text,
                      dictionary_text(10000180).replace(QLatin1String("%s"), QStringLiteral("<")));
            type(f->ED_input2_sub, QStringLiteral("b"));
            grab_png(f, "dialogs_input_two_lines");
            QTest::mouseClick(f->BTN_input2_ok, Qt::LeftButton);
        },
        QStringLiteral("Title|Note"));
    EXPECT_EQ(r, umk_ok);
    EXPECT_EQ(text, QStringLiteral("a|b"));

    // Pasted text loses the four characters.
    text.clear();
    ask(uik_input2, text, [](TFM_input* f) {
        QGuiApplication::clipboard()->setText(QStringLiteral("x(y)<z>w"));
        f->ED_input2_sub->NativeEdit()->setFocus();
        // Typing "<" raises a notice and adds nothing, while pasting keeps the rest of the text:
        // "x(y)<z>w" loses its brackets and arrives as "xyzw".
        f->ED_input2_sub->PasteFromClipboard();
        EXPECT_EQ(f->ED_input2_sub->Text(), QStringLiteral("xyzw"));
        QTest::mouseClick(f->BTN_input2_ok, Qt::LeftButton);
    });
    // The first line was left empty, yet the separator stays, so a reader of the answer can still
    // tell which line the text came from.
    EXPECT_EQ(text, QStringLiteral("|xyzw"));
}

TEST(InputDialog, NoteKeepsTheByteLimit) {
    update_config([](TNY_dadi_config& c) {
        c.Env_user_state_length = 200;
        c.Env_use_memo_short = false;
    });
    QString text;
    // 199 one-byte letters leave room for exactly one more byte under the limit of 200. The note
    // reaches the dialog through the empty-text argument, up to the "|", while text itself starts
    // empty.
    const QString note(199, u'n');
    const TNY_modal_kind r = ask(
        uik_memo, text,
        [&](TFM_input* f) {
            EXPECT_EQ(f->ED_memo->toPlainText(), note);
            f->ED_memo->setFocus();
            // The limit counts UTF-8 bytes, not characters: 199 + 3 = 202 is over 200, so the
            // syllable is refused whole and the length stays 199.
            type_into(f->ED_memo, QStringLiteral("가"));  // three bytes: refused
            EXPECT_EQ(note_utf8_length(f->ED_memo->toPlainText()), 199);
            QTest::keyClick(f->ED_memo, Qt::Key_Return);  // swallowed
            type_into(f->ED_memo, QStringLiteral("a"));
            EXPECT_EQ(note_utf8_length(f->ED_memo->toPlainText()), 200);
            // A change by other means is cut back from the end.
            f->ED_memo->setPlainText(note + QStringLiteral("가가"));
            // 199 + 6 = 205 bytes came in. Dropping one syllable leaves 202, still too long;
            // dropping the second leaves 199, the plain note. Whole characters go, never half of
            // one.
            EXPECT_EQ(f->ED_memo->toPlainText(), note);
            // setPlainText puts the cursor back at the start, so without this the "z" would land
            // in front of the note.
            f->ED_memo->moveCursor(QTextCursor::End);
            type_into(f->ED_memo, QStringLiteral("z"));
            grab_png(f, "dialogs_input_note");
            QTest::mouseClick(f->BTN_memo_ok, Qt::LeftButton);
        },
        note + QStringLiteral("|unused"));
    EXPECT_EQ(r, umk_ok);
    EXPECT_EQ(text, note + u'z');

    // An emoticon of the stored note shows as its picture, counts with its whole key and comes
    // back as the key.
    QTemporaryDir dir;
    const QString smile = dir.filePath(QStringLiteral("smile.png"));
    QImage face(16, 16, QImage::Format_ARGB32);
    face.fill(qRgb(240, 180, 0));
    ASSERT_TRUE(face.save(smile));
    eml_emoticons().add_emoticon(7, QStringLiteral("smile"), smile, 501);
    const QString with_key = QString(190, u'n') + QStringLiteral("/smile/");  // 197 bytes
    text.clear();
    ask(
        uik_memo, text,
        [](TFM_input* f) {
            EXPECT_EQ(f->ED_memo->get_object_count(), 1);
            // 190 letters plus one object character for the picture make 191, although the stored
            // text has 197.
            EXPECT_EQ(f->ED_memo->toPlainText().size(), 191);
            f->ED_memo->setFocus();
            f->ED_memo->moveCursor(QTextCursor::End);
            // 197 + 3 = 200 fits and the "d" does not. If the picture counted as a single
            // character, the "d" would be let in as well.
            type_into(f->ED_memo, QStringLiteral("abcd"));  // the fourth would be 201 bytes
            QTest::mouseClick(f->BTN_memo_ok, Qt::LeftButton);
        },
        with_key);
    eml_emoticons().Clear(7);
    EXPECT_EQ(text, with_key + QStringLiteral("abc"));

    // The short note: 20 characters, no slashes.
    update_config([](TNY_dadi_config& c) { c.Env_use_memo_short = true; });
    text.clear();
    ask(uik_memo, text, [](TFM_input* f) {
        EXPECT_TRUE(f->ED_memo->isHidden());
        type(f->ED_memo_short, QStringLiteral("a/b\\c"));
        EXPECT_EQ(f->ED_memo_short->Text(), QStringLiteral("abc"));
        EXPECT_EQ(last_dialog_notice().text, dictionary_text(10000289));
        // Three characters are in already and 23 more are typed; the 20-character cap lets in "d"
        // to "t" and drops the last six.
        type(f->ED_memo_short, QStringLiteral("defghijklmnopqrstuvwxyz"));
        QTest::keyClick(f->ED_memo_short->NativeEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(text, QStringLiteral("abcdefghijklmnopqrst"));
    // The configuration outlives this test, so the long note is switched back on for the tests
    // that follow.
    update_config([](TNY_dadi_config& c) { c.Env_use_memo_short = false; });
}

TEST(InputDialog, GroupChoiceLeavesOutTheSourceGroup) {
    TNY_contacts_node root;
    // Adds one group below parent and returns it, so that the caller can nest further groups. The
    // level is the parent's plus one, which means a tree has to be built from the top down.
    auto group = [](TNY_contacts_node* parent, const QString& caption, const QString& code) {
        auto* n = new TNY_contacts_node;
        n->Fgroup = true;
        n->Fcaption = caption;
        n->Fcode = code;
        n->Flevel = parent->Flevel + 1;
        n->Fparent = parent;
        parent->Add(n);
        return n;
    };
    TNY_contacts_node* team = group(&root, QStringLiteral("Team"), QStringLiteral("G1"));
    group(team, QStringLiteral("Friends"), QStringLiteral("G2"));
    group(&root, QStringLiteral("Family"), QStringLiteral("G3"));
    TNY_dialog_calls calls;
    calls.buddy_root = [&root] { return &root; };
    set_dialog_calls(calls);

    QString text;
    const TNY_modal_kind r = ask(
        uik_contacts, text,
        [](TFM_input* f) {
            // The data argument names "Team" as the source. That group alone is left out; its
            // child "Friends" is still offered, ahead of "Family" as the tree is walked depth
            // first.
            EXPECT_EQ(f->CB_contacts_list->Items(),
                      (QStringList{QStringLiteral("Friends"), QStringLiteral("Family")}));
            EXPECT_EQ(dialog_list_key(f->CB_contacts_list), QStringLiteral("G2"));
            grab_png(f, "dialogs_input_groups");
            pick(f->CB_contacts_list, QStringLiteral("G3"));
            pick(f->CB_contacts_list, QStringLiteral("G2"));
            QTest::mouseClick(f->BTN_contacts_ok, Qt::LeftButton);
        },
        {}, QStringLiteral("Team"));
    EXPECT_EQ(r, umk_ok);
    // The answer joins caption, level and code. "Friends" sits two levels below the root, under
    // "Team", hence the 2.
    EXPECT_EQ(text, QStringLiteral("Friends|2|G2"));

    // No group to offer: the notice, and the dialog stays open.
    calls.buddy_root = [] { return nullptr; };
    set_dialog_calls(calls);
    text.clear();
    const TNY_modal_kind none = ask(uik_contacts, text, [](TFM_input* f) {
        QTest::mouseClick(f->BTN_contacts_ok, Qt::LeftButton);
        EXPECT_EQ(last_dialog_notice().text, dictionary_text(8000419));
        EXPECT_TRUE(f->isVisible());
        QTest::keyClick(f, Qt::Key_Escape);
    });
    EXPECT_EQ(none, umk_cancel);
    set_dialog_calls({});
}

TEST(InputDialog, EveryKindHasACard) {
    EXPECT_EQ(input_kind_width(uik_srh_box), 360);
    EXPECT_EQ(input_kind_width(uik_translate_text), 500);
    // The loop walks the enum by number, so a kind added between uik_input and uik_contacts is
    // covered without a change here. The number is printed on failure because the loop has no
    // other label.
    for (int k = uik_input; k <= uik_contacts; ++k)
        EXPECT_TRUE(input_kind_has_card(TNY_input_kind(k))) << k;
}
