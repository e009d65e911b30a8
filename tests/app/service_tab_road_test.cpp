// The service tab of the assembled client with the demo's service group: the service button of
// the function bar shows the tab's tree of service rows; a row opens its page in the client's
// web window or outside the client, on a double click or, with the setting, on the release of
// a mouse button.
#include <gtest/gtest.h>

#include <QFile>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <functional>

#include "app/service_tab_wiring.h"
#include "assembled_client.h"
#include "config/dadi_buttons.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_treeview_widget.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "layout/main_layout.h"
#include "memo/recv_msg_form.h"
#include "views/service_tab.h"

namespace {

class ServiceTabRoad : public AssembledClient {
protected:
    void SetUp() override {
        AssembledClient::SetUp();
        ASSERT_TRUE(tmp.isValid());
        pages = record_opened_pages(tmp.path());
        ASSERT_FALSE(pages.isEmpty());
        if (with_skin)
            ASSERT_TRUE(QFile::link(QStringLiteral(NY_PROGRAM_DIR "skin"), root + "skin"));
        ASSERT_TRUE(start_client(company_rules()));
        ASSERT_TRUE(log_in());
        ASSERT_TRUE(start_button_ran());
    }
    void TearDown() override {
        force_close_other_windows();
        set_shell_programs("xdg-open", "pkexec");
        AssembledClient::TearDown();
    }
    QStringList opened() const { return opened_pages(pages); }
    static QList<TFM_recv_msg*> web_windows() {
        QList<TFM_recv_msg*> out;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* w = qobject_cast<TFM_recv_msg*>(top);
                w && w->isVisible() && w->msg_kind() == umfk_web)
                out << w;
        return out;
    }
    QTemporaryDir tmp;
    QString pages;
    bool with_skin = false;
};

// With the skin's pictures the tree carries its refresh button.
class ServiceTabSkinRoad : public ServiceTabRoad {
protected:
    ServiceTabSkinRoad() { with_skin = true; }
};

TEST_F(ServiceTabRoad, TheServiceButtonListsTheServicesAndARowOpensItsPage) {
    TNY_main_layout& m = form->main_layout();
    EXPECT_TRUE(config()->Env_use_service_tab);
    TOnGraphicButton* button = func_button("DEMO_SVC");
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center(), apart());
    ASSERT_TRUE(run_until([&] { return m.PA_tab_card->currentWidget() == m.CARD_tab_svc; }));
    TOnTreeviewWidget* tree = m.TR_svc;
    ASSERT_TRUE(tree && tree->isVisible());
    ASSERT_EQ(tree->Items.Count(), 2);
    EXPECT_EQ(tree->Items.Item(0)->Text, "Welcome page");
    EXPECT_EQ(tree->Items.Item(1)->Text, "Security training");
    EXPECT_EQ(m.LA_title->text(), "Services");
    // The pointer leaves the function bar, which hides again, for the picture.
    QWidget* bar = form->findChild<QWidget*>("PA_func_btns");
    QTest::mouseMove(tree, tree->rect().center());
    run_until([&] { return !bar || !bar->isVisible(); }, 3000);
    grab("service-tab");

    // A single click runs nothing while rows run on a double click.
    TOnTreeNode* outside = row(tree, "Security training");
    QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, outside), apart());
    run_until([] { return false; }, 800);
    EXPECT_TRUE(opened().isEmpty());
    const QString training =
        QStringLiteral("http://127.0.0.1:%1/notice/view/N103").arg(ports.value("http"));
    QTest::mouseDClick(tree, Qt::LeftButton, {}, on_row(tree, outside));
    ASSERT_TRUE(run_until([&] { return !opened().isEmpty(); }, 5000));
    EXPECT_EQ(opened(), QStringList{training});
    EXPECT_TRUE(web_windows().isEmpty());

    // The row whose options ask for the client's web window opens it with its title.
    TOnTreeNode* inside = row(tree, "Welcome page");
    QTest::mouseDClick(tree, Qt::LeftButton, {}, on_row(tree, inside));
    ASSERT_TRUE(run_until([&] { return web_windows().size() == 1; }, 10000));
    TFM_recv_msg* web = web_windows().first();
    EXPECT_EQ(web->FC_form_caption, "Welcome");
    // The title the window shows once its page is up, on the taskbar too.
    EXPECT_TRUE(run_until([&] { return web->FC_first_load_data; }, 10000));
    EXPECT_EQ(web->windowTitle(), "Welcome");
    EXPECT_EQ(web->FC_url,
              QStringLiteral("http://127.0.0.1:%1/notice/view/N105").arg(ports.value("http")));
    grab_with("service-tab-web", web);
    EXPECT_EQ(opened().size(), 1);
}

TEST_F(ServiceTabRoad, WithRunOnClickARowRunsOnReleaseAndADoubleClickRunsItOnce) {
    update_config([](TNY_dadi_config& c) { c.Env_svc_run_onclick = true; });
    TNY_main_layout& m = form->main_layout();
    TOnGraphicButton* button = func_button("DEMO_SVC");
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center(), apart());
    TOnTreeviewWidget* tree = m.TR_svc;
    ASSERT_TRUE(run_until([&] { return tree->isVisible() && tree->Items.Count() == 2; }));
    TOnTreeNode* outside = row(tree, "Security training");
    QTest::mouseClick(tree, Qt::LeftButton, {}, on_row(tree, outside), apart());
    ASSERT_TRUE(run_until([&] { return opened().size() == 1; }, 5000));
    // Any button's release runs the row.
    QTest::mouseClick(tree, Qt::RightButton, {}, on_row(tree, outside), apart());
    ASSERT_TRUE(run_until([&] { return opened().size() == 2; }, 5000));
    // A double click as the desktop reports it: press, release, double click, release.
    const QPoint at = on_row(tree, outside);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent e(type, at, tree->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(tree, &e);
    }
    ASSERT_TRUE(run_until([&] { return opened().size() == 3; }, 5000));
    // The double click itself runs nothing.
    QTest::mouseDClick(tree, Qt::LeftButton, {}, on_row(tree, outside), apart());
    run_until([] { return false; }, 1500);
    EXPECT_EQ(opened().size(), 3);
}

// The tree's refresh button runs the customer portal's login, which opens nothing here; the
// welcome page asks for a fresh portal token before it opens, the training page does not.
TEST_F(ServiceTabSkinRoad, TheRefreshButtonRunsThePortalLoginAndTheWelcomePageRefreshesItsToken) {
    TNY_main_layout& m = form->main_layout();
    TNY_service_tab* tab = main_service_tab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(tab->calls.call_login_url);
    ASSERT_TRUE(tab->calls.get_tevra_token);
    // Counted on their way to the client's own routines.
    int logins = 0, refreshes = 0;
    const auto login = tab->calls.call_login_url, refresh = tab->calls.get_tevra_token;
    tab->calls.call_login_url = [&, login] { ++logins, login(); };
    tab->calls.get_tevra_token = [&, refresh] { ++refreshes, refresh(); };
    struct TReset {
        TNY_service_tab* tab;
        std::function<void()> login, refresh;
        ~TReset() {
            if (TNY_service_tab* t = main_service_tab(); t == tab) {
                t->calls.call_login_url = login;
                t->calls.get_tevra_token = refresh;
            }
        }
    } reset{tab, login, refresh};

    TOnGraphicButton* button = func_button("DEMO_SVC");
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center(), apart());
    TOnTreeviewWidget* tree = m.TR_svc;
    ASSERT_TRUE(run_until([&] { return tree->isVisible() && tree->Items.Count() == 2; }));
    QWidget* bar = form->findChild<QWidget*>("PA_func_btns");
    QTest::mouseMove(tree, tree->rect().center());
    run_until([&] { return !bar || !bar->isVisible(); }, 3000);
    ASSERT_TRUE(run_until(
        [&] {
            tree->update();
            return tree->AddButtonRect().Width() > 0;
        },
        5000));
    EXPECT_EQ(tree->AddButtonHint, dictionary_text(700043));
    // The pointer over the tree's foot shows the button.
    const TRect r = tree->AddButtonRect();
    const QPoint on_button((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    QTest::mouseMove(tree, on_button);
    ASSERT_TRUE(run_until([&] { return tree->VisibleButtonArea; }, 3000));
    QApplication::processEvents();
    grab("service-tab-refresh-button");
    QTest::mouseClick(tree, Qt::LeftButton, {}, on_button, apart());
    ASSERT_TRUE(run_until([&] { return logins == 1; }, 3000));
    run_until([] { return false; }, 500);
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_TRUE(web_windows().isEmpty());
    EXPECT_EQ(refreshes, 0);

    QTest::mouseDClick(tree, Qt::LeftButton, {}, on_row(tree, row(tree, "Security training")));
    ASSERT_TRUE(run_until([&] { return opened().size() == 1; }, 5000));
    EXPECT_EQ(refreshes, 0);
    QTest::mouseDClick(tree, Qt::LeftButton, {}, on_row(tree, row(tree, "Welcome page")), apart());
    ASSERT_TRUE(run_until([&] { return web_windows().size() == 1; }, 10000));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(logins, 1);
}

}  // namespace
