// The person clicks of the main window's list views on a sent-memo list: one recipient opens
// the card, five (or the name text) no card, the built-in helpers nothing.
#include "main_window/list_person_clicks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "chatlines/chat_style.h"
#include "chatview/on_chat_view.h"
#include "client_fixture.h"
#include "core/process_state.h"
#include "dialogs/person.h"
#include "model/contacts_item.h"
#include "model/list_lines.h"
#include "model/user_names.h"
#include "msgbox/view_kinds.h"

namespace {

class ListPersonClicks : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        start();
        set_own_user_id("kim");
        {
            TNY_registry_lock lock;
            self_contacts_item().user_id = "kim";
            self_contacts_item().user_name = "Kim";
        }
        for (const char* id : {"lee", "park", "choi", "kang", "yoon"}) {
            auto* u = new TNY_contacts_item();
            u->user_id = id;
            u->user_name = QString::fromLatin1(id).toUpper();
            register_contacts_item(u, false);
        }
        view = std::make_unique<TOnChatView>();
        view->setObjectName("VIEW_send_msg_list");
        view->SetStyle(&style);
        view->resize(360, 300);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override {
        close_view_kinds_pickers();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<TFM_person*>(top)) delete top;
        view.reset();
        free_all_contacts_items();
        ClientTest::TearDown();
    }
    // A sent memo to the recipients ("|").
    void add_memo(const QString& key, const QString& to) {
        TNY_add_view_args a;
        a.kind = utvk_send_msg;
        a.key = key;
        a.sender_id = "kim";
        a.sender_text = to;
        a.subject = "Plan";
        a.content = "The plan for Monday";
        a.count = int(to.split('|').size());
        QString caption;
        const TNYChatLineData d = add_view_data(a, caption);
        ASSERT_TRUE(view->add_acceptView(lk_list_subject, d, caption, false));
        view->format_view(true, true);
        view->repaint();
    }
    // The view's hit box of the line's person: its picture, or with name its name text.
    void click_person(const QString& ids, bool name, int line_no = 0) {
        TNYChatPersonInfo p;
        p.LineNo = line_no;
        p.user_id = ids;
        p.Left = 10;
        p.Top = 10;
        p.Width = p.Height = 40;
        p.text_click = name;
        VIEW_listPersonClick(view.get(), &p);
    }
    static TFM_person* card() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TFM_person*>(top); p && p->isVisible()) return p;
        return nullptr;
    }

    TOnChatStyle style;
    std::unique_ptr<TOnChatView> view;
};

TEST_F(ListPersonClicks, OneRecipientOpensTheCardFiveDoNot) {
    add_memo("m1", "lee");
    click_person("lee", false);
    ASSERT_TRUE(run_until([] { return card() != nullptr; }, 3000));
    EXPECT_EQ(card()->user_item(), find_contacts_item_of_id("lee"));
    EXPECT_EQ(view->property("Tag").toInt(), 99);
    delete card();

    add_memo("m2", "lee|park|choi|kang|yoon");
    ASSERT_EQ(view->LineCount(), 2);
    const int many = view->GetChatLineInfo(0)->Linekey == u"m2" ? 0 : 1;
    // The popup's loop runs until it is closed; what it shows is read meanwhile.
    TNY_dadi_ViewKinds kind = utvk_chat;
    QString value, value2;
    // Five recipients, by picture or by name: the list popup, no card.
    click_person("lee|park|choi|kang|yoon", false, many);
    run_until([] { return false; }, 100);
    click_person("lee|park|choi|kang|yoon", true, many);
    run_until([] { return false; }, 100);
    EXPECT_EQ(card(), nullptr);
}

TEST_F(ListPersonClicks, TheBuiltInHelpersOpenNothing) {
    for (const char* id : {"velmor_sys_chat_bot", "velmor_sys_birthday"}) {
        TNYChatPersonInfo p;
        p.user_id = id;
        p.LineNo = 0;
        add_memo(QString::fromLatin1(id), "lee");
        VIEW_listPersonClick(view.get(), &p);
        run_until([] { return false; }, 100);
        EXPECT_EQ(card(), nullptr) << id;
        EXPECT_EQ(view_kinds_picker_count(), 0) << id;
    }
}

}  // namespace
