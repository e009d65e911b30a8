// The recipient editors: pasted lists by id and by name, the limit before duplicates, picked
// duplicates, several matches, typed text and the minimum search length, the send-to-myself
// box, dragging entries between editors and the count badge.
#include <QDropEvent>
#include <QMimeData>

#include "controls/on_check_box.h"
#include "core/text_lookup.h"
#include "edits/on_list_editor.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_texts.h"
#include "memo_fixture.h"

namespace {

// The ids in the editor's order, joined by a bar, so one comparison checks both content and order.
QString ids_of(TOnListEditor* e) {
    return e->GetInputUserid("|", true);
}

// Calls the paste handler directly with the text and leaves the system clipboard alone. A failed
// ASSERT leaves only this helper, and the calling test goes on.
void paste(TOnListEditor* e, const QString& text) {
    ASSERT_TRUE(e->OnEditorPaste);
    e->OnEditorPaste(e, text);
}

// The editor's Enter on typed text; true when the editor may take the text as an entry.
bool type_enter(TOnListEditor* e, const QString& text) {
    // Starts as true, so a false result means that the handler itself refused the text as an
    // entry.
    bool accept = true;
    e->OnReturnValue(e, 0, 0, text, false, accept);
    return accept;
}

}  // namespace

class MemoRecipients : public MemoFixture {};

TEST_F(MemoRecipients, PastedListsAddByIdThenByNameAndTheBadgeFollows) {
    TFM_send_msg* w = open({});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ED_dest_user->CountImageFile(), "btn_msg_adduser.png");
    // Blanks, semicolon, commas, tab and bar all separate fields, and the empty fields between
    // them are dropped. Of the five ids left, three are accepted.
    paste(w->ED_dest_user, " lee;park,, choi\t|wait|nobody ");
    EXPECT_EQ(ids_of(w->ED_dest_user), "lee|park|choi") << "inactive and unknown skipped";
    EXPECT_EQ(w->ED_dest_user->CountValue(), 3);
    EXPECT_EQ(w->ED_dest_user->CountImageFile(), "person_badge.png");
    EXPECT_EQ(w->ED_dest_user->CountHint, fill_memo_arguments(dictionary_text(8000135), {"3"}));

    paste(w->ED_dest_refer_user, "Han");
    EXPECT_EQ(ids_of(w->ED_dest_refer_user), "han") << "no id matched: tried as a name";
    EXPECT_FALSE(w->CB_send_self->Checked());
    // The same id is pasted into both editors in turn: in the cc editor it leaves the box
    // unticked, in ED_dest_user it ticks it.
    paste(w->ED_dest_refer_user, "kim");
    EXPECT_FALSE(w->CB_send_self->Checked()) << "oneself in cc leaves the box";
    paste(w->ED_dest_user, "kim");
    EXPECT_TRUE(w->CB_send_self->Checked());
    grab(w, "memo_compose_recipients");
}

TEST_F(MemoRecipients, TheLimitCountsFieldsBeforeDuplicates) {
    update_config([](TNY_dadi_config& c) { c.Env_max_send_msg_cnt = 3; });
    TFM_send_msg* w = open("lee");
    ASSERT_NE(w, nullptr);
    // One recipient is there already and three fields are pasted, which makes four against a limit
    // of three. Without the duplicates it would be two, so the refusal shows that fields are
    // counted before they are merged.
    paste(w->ED_dest_user, "park|park|park");
    EXPECT_EQ(ids_of(w->ED_dest_user), "lee") << "refused whole";
    EXPECT_EQ(hints.value(0), "A memo may go to at most 3 people.");
    // Two fields stay within the limit even if the recipient in the other editor is counted, and
    // the duplicate is then merged into one entry.
    paste(w->ED_dest_refer_user, "park|park");
    EXPECT_EQ(ids_of(w->ED_dest_refer_user), "park");
}

TEST_F(MemoRecipients, PickedDuplicatesAreNamedAndSeveralMatchesOpenTheFinder) {
    TFM_send_msg* w = open("lee");
    ASSERT_NE(w, nullptr);
    TNY_memo_popup_answer pick;
    pick.kind = mpk_person_find;
    pick.chosen = true;
    pick.line_key = "lee";
    // The answer carries no editor, so the target has to be set before the pick is handed over.
    w->FC_current_editor = w->ED_dest_user;
    w->PL_view_kind_select(pick);
    EXPECT_EQ(hints.value(0), "Lee is already a recipient.");
    EXPECT_EQ(w->ED_dest_user->Count(), 1);

    auto calls = memo_window_calls();
    // Two people match the name Kim and nothing else matches. The paste thus finds no single
    // person and has to ask through the finder.
    calls.search_condition = [](const QString& kind, const QString& text) {
        return kind == "NAME" && text == "Kim" ? 2 : 0;
    };
    set_memo_window_calls(calls);
    paste(w->ED_dest_refer_user, "Kim");
    ASSERT_EQ(popups.size(), 1);
    EXPECT_EQ(popups[0], QString::number(mpk_person_find) + "|" + dictionary_text(500168) + "|Kim");
    // Nothing is added while the choice is open; the entry comes with the pick below.
    EXPECT_EQ(w->ED_dest_refer_user->Count(), 0);
    TNY_memo_popup_answer chosen;
    chosen.kind = mpk_person_find;
    chosen.chosen = true;
    chosen.line_key = "han";
    last_select(chosen);
    EXPECT_EQ(ids_of(w->ED_dest_refer_user), "han") << "the popup's editor gets the pick";
}

TEST_F(MemoRecipients, TypedTextNeedsTheSearchLengthAndHashOpensGroups) {
    update_config([](TNY_dadi_config& c) {
        // Despite its name the value acts as a minimum: with 2, a single Latin letter is refused
        // with a hint.
        c.Env_max_search_length = 2;
        c.Env_permit_member = true;
    });
    TFM_send_msg* w = open({});
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(type_enter(w->ED_dest_user, "a"));
    EXPECT_EQ(hints.value(0), "Type at least 1 Korean or 2 other characters.");
    EXPECT_TRUE(popups.isEmpty());
    // The result is false here too, since the text opens the finder instead of becoming an entry.
    // The hint count and the popup list tell this case from the refused one.
    EXPECT_FALSE(type_enter(w->ED_dest_user, QString::fromUtf8("한")));
    EXPECT_EQ(hints.size(), 1) << "one Hangul syllable passes";
    EXPECT_EQ(popups.value(0), QString::number(mpk_person_find) + "|" + dictionary_text(500168) +
                                   "|" + QString::fromUtf8("한"));
    EXPECT_FALSE(picker_open()) << "cleared when the opening call returns";

    update_config([](TNY_dadi_config& c) { c.Env_virtual_group_list = "Y"; });
    EXPECT_FALSE(type_enter(w->ED_dest_refer_user, "#dev"));
    EXPECT_EQ(popups.value(1), QString::number(mpk_group_find) + "|Find groups|#dev");
    TNY_memo_popup_answer group;
    group.kind = mpk_group_find;
    group.chosen = true;
    group.line_key = "G7";
    group.line_sender = "Developers";
    last_select(group);
    ASSERT_EQ(w->ED_dest_refer_user->Count(), 1);
    // A group is stored in the user id field as three parts separated by character 7: a fixed
    // prefix, the name and the key. The displayed name is the middle part with a hash in front.
    EXPECT_EQ(w->ED_dest_refer_user->Values().Items(0)->UserId,
              QString("VIRTUAL_GROUP") + QChar(7) + "Developers" + QChar(7) + "G7");
    EXPECT_EQ(w->PL_get_editor_user_names(w->ED_dest_refer_user, true), "#Developers");
}

TEST_F(MemoRecipients, EntriesMoveBetweenEditorsButNotOntoADuplicate) {
    TFM_send_msg* w = open("lee|park");
    ASSERT_NE(w, nullptr);
    paste(w->ED_dest_refer_user, "park");
    // The mime data names only the source editor; the dragged entry itself is set on that editor
    // beforehand, so this must happen before the events are sent.
    const auto drop = [&](TOnListEditor* from, TOnListEditor* to, const QString& id) {
        from->SetDragItem(id);
        auto* data = new QMimeData;
        data->setData("application/x-nyx-memo-entry", from->objectName().toUtf8());
        QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(to, &enter);
        QDropEvent event(QPointF(10, 10), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(to, &event);
        delete data;
    };
    drop(w->ED_dest_user, w->ED_dest_refer_user, "park");
    EXPECT_EQ(ids_of(w->ED_dest_user), "lee|park") << "cc holds park already";
    EXPECT_EQ(ids_of(w->ED_dest_refer_user), "park");
    // An accepted move takes the entry out of the source as well, and the counts of both editors
    // must follow.
    drop(w->ED_dest_user, w->ED_dest_hidden_user, "lee");
    EXPECT_EQ(ids_of(w->ED_dest_user), "park");
    EXPECT_EQ(ids_of(w->ED_dest_hidden_user), "lee");
    EXPECT_EQ(w->ED_dest_user->CountValue(), 1);
    EXPECT_EQ(w->ED_dest_hidden_user->CountValue(), 1);
}

// The add button of an empty recipient list opens the picker, whose people fill the list; the
// picker runs a loop in which the window may close (a logout closes every compose window).
TEST_F(MemoRecipients, TheAddButtonsPickerFillsTheListAndAWindowClosedMeanwhileIsLeftAlone) {
    TFM_send_msg* w = open({});
    ASSERT_NE(w, nullptr);
    // The button's click (its picture comes with the skin, which these windows run without).
    const auto click_add = [](TOnListEditor* e) {
        ASSERT_TRUE(e->OnCountClick);
        e->OnCountClick(e);
    };
    script->answer(umk_ok, "lee|park", udk_select_users);
    click_add(w->ED_dest_user);
    ASSERT_EQ(script->asked().size(), 1u);
    EXPECT_EQ(ids_of(w->ED_dest_user), "lee|park");

    // Becomes null when the window is destroyed, so both the callback and the last check can tell
    // without touching a dead object.
    const QPointer<TFM_send_msg> alive(w);
    script->answer(umk_ok, "choi", udk_select_users, [&](const TNY_dialog_question&) {
        if (alive) {
            alive->force_close = true;
            alive->close();
            // Carries out pending deferred deletions at once, so the window can be gone while the
            // click handler that opened the picker is still running.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return true;
    });
    // After this call w may point to a destroyed window, so the checks below use the script and
    // the guarded pointer.
    click_add(w->ED_dest_refer_user);
    EXPECT_EQ(script->asked().size(), 2u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000));
}
