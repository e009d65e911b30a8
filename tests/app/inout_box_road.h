// The message box of the assembled client as a person opens it, and its memo rows that carry a
// survey; shared by the tests that start from the box.
#pragma once

#include <QApplication>
#include <QMenu>
#include <QTest>

#include "assembled_client.h"
#include "config/dadi_config.h"
#include "controls/on_bit_btn.h"
#include "edits/on_custom_edit.h"
#include "forms/ny_form.h"
#include "layout/main_layout.h"
#include "main/main_menus.h"
#include "model/list_rows.h"
#include "msgbox/inout_box.h"
#include "settings_ui/setup_form.h"

// The message box from the function bar's overflow menu, chosen by its key; null when it did
// not show.
inline TFM_inout_box* open_inout_box_from_menu(TFM_main& form) {
    auto* more = form.findChild<QWidget*>("BTN_func_more");
    if (!more) return nullptr;
    form.menus().PL_popup_func_more(more);
    QMenu* menu = form.menus().PM_func_more;
    if (!AssembledClient::run_until([menu] { return menu->isVisible(); }, 3000)) return nullptr;
    menu->setActiveAction(form.menus().PM_inout_box);
    QTest::keyClick(menu, Qt::Key_Return);
    if (!AssembledClient::run_until([] { return shown_window<TFM_inout_box>() != nullptr; }, 10000))
        return nullptr;
    return shown_window<TFM_inout_box>();
}

// The login card's settings from its main menu: the dispatch server's port typed on the
// connection page and saved; true once the window closed with it stored. (A first run's login
// card shows no caption, so the menu is popped where its button would drop it.)
inline bool type_ds_port_in_settings(TFM_main& form, quint16 ds_port) {
    QMenu* menu = form.menus().PM_main_menu;
    menu->popup(form.mapToGlobal(QPoint(40, 40)));
    if (!AssembledClient::run_until([menu] { return menu->isVisible(); }, 3000)) {
        ADD_FAILURE() << "no main menu";
        return false;
    }
    const QString port = QString::number(ds_port);
    bool saved = false;
    // The settings window is modal: it is filled in from inside its loop.
    AssembledClient::once_window_shown<TFM_setup>(&form, [&saved, port](TFM_setup* w) {
        TOnEdit* edit = w->ED_con_ds_port;
        QWidget* input = edit->focusProxy() ? edit->focusProxy() : edit;
        AssembledClient::type_into(edit, {});
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(input, port);
        QTest::mouseClick(w->BTN_save, Qt::LeftButton, {}, w->BTN_save->rect().center());
        saved = true;
    });
    menu->setActiveAction(form.menus().PM_main_setup);
    QTest::keyClick(menu, Qt::Key_Return);
    const bool closed = AssembledClient::run_until(
        [&] { return saved && !AssembledClient::shown_window<TFM_setup>(); }, 15000);
    EXPECT_TRUE(closed) << "saved " << saved;
    EXPECT_EQ(config()->Env_ds_port, ds_port);
    return closed && config()->Env_ds_port == ds_port;
}

// The row of the first memo that carries a survey the bot sent (the demo's own survey memos
// have keys of their own).
inline TOnTreeNode* survey_row(TFM_inout_box* box) {
    for (TOnTreeNode* node : box->TR_msg_list->Items.Nodes())
        if (const auto* row = node->DataAs<TNY_msglist_item>())
            if (row->Flineinfo && row->Flineinfo->survey &&
                !row->Flineinfo->Linekey.startsWith(QLatin1String("MEMO_DEMO_")))
                return node;
    return nullptr;
}

// The middle of the first survey memo's row, scrolled into view; a null point without one.
inline QPoint survey_row_point(TFM_inout_box* box) {
    TOnTreeNode* node = survey_row(box);
    if (!node) return {};
    box->TR_msg_list->MakeVisible(node);
    const TRect r = box->TR_msg_list->DisplayRect(node);
    return {r.Left + r.Width() / 2, r.Top + r.Height() / 2};
}

// The row of the memo of the key in the box's memo list, or null.
inline TOnTreeNode* memo_row(TFM_inout_box* box, const QString& key) {
    for (TOnTreeNode* n : box->TR_msg_list->Items.Nodes())
        if (const auto* r = n->DataAs<TNY_msglist_item>();
            r && r->Flineinfo && r->Flineinfo->Linekey == key)
            return n;
    return nullptr;
}

// The assembled client of demo1 beside the bot demo3 and the message box its tests start from.
class InoutBoxRoad : public AssembledClient {
protected:
    // Starts the servers (taking commands, with the bot) under the company's rules, the box's
    // and extra; false on a failure.
    bool start_with_box_rules(const QJsonArray& extra = {}) {
        QJsonArray rules = company_rules();
        rules.append(rule("FUNC_BOX_1"));
        for (const QJsonValue& r : extra) rules.append(r);
        control = true;
        bot = "demo3";
        return start_client(rules);
    }
    // Logs in with the company's rules, the box's and extra, opens the box from the menu and
    // has the bot send its survey memo into it; null on a failure (reported).
    TFM_inout_box* box_with_survey_memo(const QJsonArray& extra = {}) {
        if (!start_with_box_rules(extra) || !log_in()) return nullptr;
        if (!run_until([&] { return row(form->main_layout().TR_user_buddy, "My team"); }, 10000))
            return nullptr;
        TFM_inout_box* box = open_inout_box_from_menu(*form);
        if (!box || !tell_servers("survey demo1")) return nullptr;
        if (!run_until([&] { return survey_row(box) != nullptr; }, 10000)) return nullptr;
        return box;
    }
    void TearDown() override {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != form.get() && top->isVisible() && top->inherits("TNY_form")) {
                static_cast<TNY_form*>(top)->force_close = true;
                top->close();
            }
        AssembledClient::TearDown();
    }
};
