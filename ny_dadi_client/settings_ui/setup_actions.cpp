// The small actions of the pages: the forwarding box of the phone page, the picture option of
// the view page, the proxy and connection test of the connection page and the buddy-request
// list.
#include <QFileDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "config/color_text.h"
#include "config/dadi_config.h"
#include "config/names_search.h"
#include "config/skin_paths.h"
#include "config/small_lists.h"
#include "controls/gradient_panel.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "controls/on_check_box.h"
#include "controls/on_radio_btn.h"
#include "controls/on_section_label.h"
#include "controls/on_slide_bar.h"
#include "core/text_lookup.h"
#include "dialogs/confirmbox.h"
#include "dialogs/dialog_answerer.h"
#include "dialogs/dialog_common.h"
#include "dialogs/input_form.h"
#include "dialogs/msgbox.h"
#include "edits/on_chat_rich_edit.h"
#include "edits/on_combo_edit.h"
#include "edits/on_custom_edit.h"
#include "net/ds_client.h"
#include "settings_ui/setup_calls.h"
#include "settings_ui/setup_form.h"
#include "settings_ui/setup_parts.h"
#include "web/control_factories.h"

using namespace setup_parts;

namespace {

// A light grey with 240 in each of the three colour channels; it marks the forwarding box as
// switched off.
constexpr TColor kDisabledBack = TColor(0x00F0F0F0);

// Puts a question with an accept and a refuse button and returns true only for umk_ok, so closing
// the box in another way counts as no. A description of 0 means no second text, as
// PM_buddy_okClick uses it. The call runs a modal loop in which the window can be destroyed, so
// callers that go on using members hold a QPointer to it and test that first.
bool ask(QWidget* owner, int title, int description) {
    return showmodal_dialog(owner, owner, dictionary_text(title),
                            description ? dictionary_text(description) : QString(),
                            dictionary_text(90978), dictionary_text(90979)) == umk_ok;
}

}  // namespace

// Needs the controls of the pages to exist already, since it dereferences them unchecked. Handlers
// that must not react while the window is being filled test FC_working_end, either here or in the
// method they call.
void TFM_setup::PL_wire_page_actions() {
    // A left click on a font swatch picks its colour; the save path stores it.
    for (TShape* swatch : {SP_chat_fontcolor, SP_msg_fontcolor}) {
        // The guarded pointer is carried through the timer and the picker's callback; both run
        // after this event has ended, when the swatch may be gone.
        QPointer<TShape> at(swatch);
        hook_events(swatch, [this, at](QEvent* e) {
            if (e->type() != QEvent::MouseButtonRelease ||
                static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
                return false;
            // The picker runs its own loop: not inside the swatch's event.
            QTimer::singleShot(0, this, [this, at] {
                // pick_color is an optional hook: while it is unset, a click on a swatch does
                // nothing.
                if (!at || !setup_calls().pick_color) return;
                setup_calls().pick_color(this, at, [this, at](const QString& colour) {
                    if (at) PL_picker_select(at, colour);
                });
            });
            return false;
        });
    }
    CB_phone_fwd->OnClick = [this](TOnCheckControl* c) {
        ED_phone_fwd->setEnabled(c->Checked());
        // The cast is unchecked, so the frame around this edit has to be a TShape. The fill is set
        // on the frame because setEnabled on the edit alone does not recolour it.
        static_cast<TShape*>(frame_of(ED_phone_fwd))
            ->SetBrushColor(c->Checked() ? clWindow : kDisabledBack);
    };
    CB_alert_open->OnClick = [this](TOnCheckControl*) { CB_alert_openClick(); };
    // Without the FC_working_end test, checking the box while the window is filled would bring up
    // the restart question.
    CB_view_use_pic->OnClick = [this](TOnCheckControl*) {
        if (FC_working_end) CB_view_use_picClick();
    };
    ED_con_proxy_kind->OnChange = [this] { ED_con_proxy_kindChange(); };
    BTN_get_proxy->OnClick = [this](TOnBitBtn*) { BTN_get_proxyClick(); };
    BTN_con_test->OnClick = [this](TOnBitBtn*) { BTN_con_testClick(); };
    // The general page's buttons.
    BT_card_normal_sync->OnClick = [this](QObject*) {
        QString input;
        (void)showmodal_confirmbox(this, QStringLiteral("SYNC"), {}, dictionary_text(8000698),
                                   dictionary_text(8000699), {}, {}, {}, false, 0, 0, input);
    };
    BT_card_normal_pass->OnClick = [this](QObject*) {
        QString text;
        (void)showmodal_input(this, uik_change_pass, text, dictionary_text(600136));
    };
    BT_card_normal_upgrade->OnClick = [this](QObject*) { BT_card_normal_upgradeClick(); };
    BT_card_normal_info->OnClick = [this](QObject*) {
        (void)showmodal_dialog(this, this, BT_card_normal_info->Caption(),
                               LA_card_normal_ver_info->Caption(), QStringLiteral("확인"), {}, {},
                               {}, {}, true);
    };
    // The folder boxes: a picture button at the right picks a folder.
    for (TOnEdit* e : {ED_card_normal_downdir, ED_viewer_dir}) {
        QWidget* frame = frame_of(e);
        TOnGraphicButton* pick = make_image_button(
            frame, {}, skin_image(QStringLiteral("btn_select_dir.png")), false, 18, 18, 1);
        pick->setObjectName(e->objectName() + QStringLiteral("_button"));
        pick->UseNoBoxRect = true;
        // A picture only: the window's look shows the caption of every picture button.
        pick->SetCaption({});
        // The button is 18 wide and ends 8 px before the frame's right edge, hence 26; it is
        // centred vertically. In a frame of 300 by 30 it lands at 274, 6. The position is worked
        // out once from the frame's size at this moment, so the frame must have its final size
        // before the wiring runs.
        pick->setGeometry(frame->width() - 26, (frame->height() - 18) / 2, 18, 18);
        pick->show();
        pick->OnClick = [this, e](QObject*) {
            if (e == ED_card_normal_downdir)
                ED_card_normal_downdirButtonClick();
            else
                ED_viewer_dirButtonClick();
        };
    }
    // The chat page: the order group belongs to the bubble theme only.
    RB_chat_theme_bubble->OnClick = [this](TOnCheckControl*) { RB_chat_theme_bubbleClick(); };
    RB_chat_theme_normal->OnClick = [this](TOnCheckControl*) { RB_chat_theme_normalClick(); };
    // The list type is spelled out so that check boxes and radio buttons both convert to their
    // common base pointer.
    for (TOnCheckControl* b : std::initializer_list<TOnCheckControl*>{
             CB_chat_use_state, CB_chat_use_alias, RB_chat_sort_both, RB_chat_sort_left})
        b->OnClick = [this](TOnCheckControl* w) {
            // Only a click on the shown chat page tells it.
            if (FC_working_end && w->isVisible()) PL_show_apply_notice();
        };
    SLBAR_chat_trans->OnChange = [this](QObject*) { SLBAR_chat_transChange(); };
    SLBAR_msg_trans->OnChange = [this](QObject*) { SLBAR_msg_transChange(); };
    // PM_buddy_okClick accepts any number of chosen requests in one go, which needs a list with
    // multiple selection.
    set_multi_select(LV_buddy);
    PM_buddy = new QMenu(this);
    PM_buddy->setObjectName(QStringLiteral("PM_buddy"));
    QAction* ok = PM_buddy->addAction(dictionary_text(8100013));
    ok->setObjectName(QStringLiteral("PM_buddy_ok"));
    connect(ok, &QAction::triggered, this, [this] { PM_buddy_okClick(); });
    on_row_mouse(LV_buddy, [this](bool right, const QPoint& at) { LV_buddyMouseDown(right, at); });
    BTN_buddy_ok->OnClick = [this](TOnBitBtn*) { BTN_buddy_okClick(); };
}

void TFM_setup::PL_BTN_kind_click(TOnGraphicButton* sender) {
    PL_select_page(sender);
}

void TFM_setup::PL_picker_select(TShape* swatch, const QString& colour) {
    swatch->SetBrushColor(text_to_color(colour));
}

// Shared by both folder boxes. A dialog answerer is asked first, and the system's folder dialog
// opens only when it gives no answer. An answer other than umk_ok still counts as an answer: no
// dialog follows and the box keeps its text.
void TFM_setup::PL_pick_folder(TOnEdit* edit) {
    TNY_dialog_question q;
    q.kind = udk_file_dialog;
    q.owner = this;
    q.texts = {{QStringLiteral("mode"), QStringLiteral("folder")},
               {QStringLiteral("folder"), edit->Text()}};
    QString dir;
    if (const auto answer = ask_dialog_answerer(q)) {
        if (answer->result == umk_ok) dir = answer->text;
    } else {
        const TDeleteHold hold(this);  // the window closed meanwhile goes after the dialog
        dir = QFileDialog::getExistingDirectory(this, {}, edit->Text());
    }
    // An empty path means the choice was cancelled, so the old folder stays.
    if (!dir.isEmpty()) edit->SetText(dir);
}

void TFM_setup::ED_card_normal_downdirButtonClick() {
    PL_pick_folder(ED_card_normal_downdir);
}

void TFM_setup::ED_viewer_dirButtonClick() {
    PL_pick_folder(ED_viewer_dir);
}

// The fetch button depends on this check box as well as on the proxy kind, so its state is worked
// out again here.
void TFM_setup::CB_con_use_proxyClick() {
    PL_enable_proxy_edits();
    ED_con_proxy_kindChange();
}

// Fetching the system proxy is offered only while the proxy is in use and the first kind in the
// list, index 0, is chosen. Both inputs call this method when they change.
void TFM_setup::ED_con_proxy_kindChange() {
    BTN_get_proxy->setEnabled(CB_con_use_proxy->Checked() && ED_con_proxy_kind->ItemIndex() == 0);
}

void TFM_setup::CB_chat_openClick() {
    PL_layout_chat_page();
}

void TFM_setup::CB_msg_openClick() {
    PL_layout_msg_page();
}

// The panel and the edit inside it get the same fill, so the whole box looks switched on or off
// rather than only its inner part.
void TFM_setup::CB_msg_use_bottomClick() {
    const bool on = CB_msg_use_bottom->Checked();
    ED_msg_bottom->setEnabled(on);
    const TColor back = on ? clWindow : TColor(0x00F0F0F0);
    PA_msg_bottom->SetColor(back);
    ED_msg_bottom->SetColor(back);
}

void TFM_setup::CB_alert_openClick() {
    CB_alert_open_index->setEnabled(CB_alert_open->Checked());
    // The arrow is looked up as a child of the combo's frame and may be absent, hence the null
    // test.
    if (auto* arrow = frame_of(CB_alert_open_index)->findChild<TOnGradientPanel*>())
        arrow->setVisible(CB_alert_open->Checked());
}

void TFM_setup::CB_alert_use_popupClick() {
    PL_layout_alram_page();
}

// The fill of the window checks boxes too: only the user's clicks act.
void TFM_setup::RB_chat_theme_bubbleClick() {
    if (!FC_working_end || !RB_chat_theme_bubble->Checked()) return;
    PA_chat_sort->show();
    PL_layout_chat_page();
}

void TFM_setup::RB_chat_theme_normalClick() {
    if (!FC_working_end || !RB_chat_theme_normal->Checked()) return;
    // The order goes back to left before its group disappears, so no other order stays chosen out
    // of sight. Returning to the bubble theme therefore shows left, not the earlier choice.
    RB_chat_sort_left->SetChecked(true);
    PA_chat_sort->hide();
    PL_layout_chat_page();
}

void TFM_setup::PL_show_apply_notice() {
    dialog_notice(this, dictionary_text(10000260), 1000, uni_info);
}

// Windows opened while the page is open already take the opacity.
void TFM_setup::SLBAR_chat_transChange() {
    // The slider gives a fractional position and the setting is whole, so it is rounded: 84.6 is
    // kept as 85.
    update_config(
        [this](TNY_dadi_config& w) { w.Env_chat_alpha = qRound(SLBAR_chat_trans->Position()); });
}

void TFM_setup::SLBAR_msg_transChange() {
    update_config(
        [this](TNY_dadi_config& w) { w.Env_msg_alpha = qRound(SLBAR_msg_trans->Position()); });
}

void TFM_setup::LV_buddyMouseDown(bool right, const QPoint& global) {
    // The menu acts on the selected rows, so it stays closed when none is selected. QMenu::popup
    // takes screen coordinates, which is why the point has to be global.
    if (right && !selected_rows(LV_buddy).empty()) PM_buddy->popup(global);
}

void TFM_setup::BTN_buddy_okClick() {
    PM_buddy_okClick();
}

void TFM_setup::PL_color_buddy_save_button() {
    paint_dialog_button_plain(BTN_buddy_ok, config()->Env_btns_color, clWhite);
    select_list_row(LV_buddy, -1);
}

// The box has already flipped when this runs, so the question is about the new state. Yes stores
// it, asks for a client restart and closes the window; no flips the box back.
void TFM_setup::CB_view_use_picClick() {
    QPointer<TFM_setup> self(this);
    const bool yes = ask(this, 8000645, 8000646);
    // The window may have been destroyed while the question was open; no member may be touched
    // before this test.
    if (!self) return;
    if (!yes) {
        // Declined: the box goes back and nothing is written.
        CB_view_use_pic->SetChecked(!CB_view_use_pic->Checked());
        return;
    }
    // A box hidden on purpose counts as off even when checked. isHidden is used because isVisible
    // would also be false when only a parent is hidden.
    const bool on = CB_view_use_pic->Checked() && !CB_view_use_pic->isHidden();
    // The field serves the running client and UpdateBool writes the named key; the two have to
    // carry the same value.
    update_config([on](TNY_dadi_config& w) {
        w.Env_view_use_pic = on;
        w.UpdateBool(QStringLiteral("program"), QStringLiteral("view_use_pic"), on);
    });
    if (setup_calls().restart_client) setup_calls().restart_client();
    close();
}

// With Env_upgrade_old_ver set, the upgrade menu takes over and no versions are compared.
// Otherwise only a strictly newer server version leads to the upgrade question, and everything
// else ends in the notice.
void TFM_setup::BT_card_normal_upgradeClick() {
    if (config()->Env_upgrade_old_ver) {
        if (setup_calls().run_upgrade_menu) setup_calls().run_upgrade_menu();
        return;
    }
    // A version text that is no number never asks for an upgrade.
    bool newest_ok = false, own_ok = false;
    const double newest = server_messenger_version().trimmed().toDouble(&newest_ok);
    const double own = QString::fromLatin1(kClientReleaseNumber).toDouble(&own_ok);
    if (newest_ok && own_ok && newest > own) {
        if (setup_calls().ask_upgrade) setup_calls().ask_upgrade();
        return;
    }
    dialog_notice(this, dictionary_text(8000535), 3000, uni_info);
}

// Moves a stored theme other than 0 back to 0 if the user agrees. FC_selected_thema becomes 0 in
// every case, also when the question is declined.
void TFM_setup::PL_check_theme() {
    FC_selected_thema = 0;
    if (config()->Env_thema == 0) return;
    // Asked once: declining keeps the stored theme.
    QPointer<TFM_setup> self(this);
    const bool yes = ask(this, 600213, 600214);
    if (!self || !yes) return;
    // The window closes right after this, so what was entered on the general page is saved in the
    // same update. The theme is set after that save, so 0 stands whatever the save wrote.
    update_config([this](TNY_dadi_config& c) {
        PL_save_normal_page(c);
        c.Env_thema = 0;
        c.UpdateInteger(QStringLiteral("skin"), QStringLiteral("thema"), 0);
    });
    if (setup_calls().restart_client) setup_calls().restart_client();
    // Closing waits for the event loop, so the caller can finish with the window still open. With
    // this as the timer's context, nothing runs if the window is destroyed first.
    QTimer::singleShot(0, this, [this] { close(); });
}

// Fills the proxy boxes from the system's settings. The URL only serves to ask which proxy would
// apply to it, since system rules can differ by address; no page is fetched.
void TFM_setup::BTN_get_proxyClick() {
    const QList<QNetworkProxy> found = QNetworkProxyFactory::systemProxyForQuery(
        QNetworkProxyQuery(QUrl(QStringLiteral("http://www.google.com"))));
    QString text;
    // The first HTTP entry with a host name wins. A direct connection is reported as an entry of
    // another type, so it matches nothing and ends in the error notice.
    for (const QNetworkProxy& p : found)
        if (p.type() == QNetworkProxy::HttpProxy && !p.hostName().isEmpty()) {
            text = p.hostName() + u':' + QString::number(p.port());
            break;
        }
    if (text.isEmpty()) return dialog_notice(this, dictionary_text(600208), 5000, uni_error);
    const int colon = text.indexOf(u':');
    // With a host named proxyhost and port 8080 the text is "proxyhost:8080", which puts
    // "proxyhost" in the address box and "8080" in the port box.
    ED_con_proxy_ip->SetText(colon < 0 ? text : text.left(colon));
    ED_con_proxy_port->SetText(colon < 0 ? QString() : text.mid(colon + 1));
}

// Tries the server with the values now in the boxes, whether saved or not. The check call is
// handed only address and port, so the proxy entries are put in the Env_test fields before it. An
// empty address ends the test silently.
void TFM_setup::BTN_con_testClick() {
    const QString address = ED_con_ds_ip->Text().trimmed();
    if (address.isEmpty()) return;
    bool ok = false;
    const int proxy_port = ED_con_proxy_port->Text().trimmed().toInt(&ok);
    update_config([&](TNY_dadi_config& w) {
        w.Env_test_use_proxy = CB_con_use_proxy->Checked();
        w.Env_test_proxy_kind = ED_con_proxy_kind->ItemIndex();
        w.Env_test_proxy_ip = ED_con_proxy_ip->Text().trimmed();
        // A port text that is no number is stored as 0.
        w.Env_test_proxy_port = ok ? proxy_port : 0;
        w.Env_test_proxy_user = ED_con_proxy_user->Text();
        w.Env_test_proxy_pass = ED_con_proxy_pass->Text();
    });
    // This reuses ok, which the update above reads by reference for the proxy port, so the parse
    // must stay below that call. A server port that is no number falls back to 12551.
    const int port = ED_con_ds_port->Text().trimmed().toInt(&ok);
    // If the check hook is unset, the server counts as not reached.
    const bool reached =
        setup_calls().ds_check_server && setup_calls().ds_check_server(address, ok ? port : 12551);
    if (reached)
        dialog_notice(this, dictionary_text(600209), 3000, uni_info);
    else
        dialog_notice(this, dictionary_text(600210), 3000, uni_error);
}

// Rebuilds the list from the requests that still wait for an answer. It is cleared before the
// source is looked up, so a missing hook or a null list leaves an empty page, not old rows.
void TFM_setup::PL_fill_buddy_page() {
    set_list_widths(LV_buddy, {0, 100, 110, 130, 130});
    clear_list(LV_buddy);
    const TNY_setup_calls& calls = setup_calls();
    TNY_req_buddy_list* list = calls.buddy_requests ? calls.buddy_requests() : nullptr;
    if (!list) return;
    for (int i = 0; i < list->Count(); ++i) {
        TNY_req_buddy_item* r = list->Items(i);
        // PM_buddy_okClick sets the status of an accepted request to "A", so the next fill leaves
        // it out.
        if (r->status != QLatin1String("W")) continue;
        // The row carries the request's pointer, which PM_buddy_okClick casts back. The item
        // belongs to the request list and must live as long as its row.
        add_list_row(LV_buddy,
                     {get_multi_lang_name(r->user_id), get_multi_lang_name(r->user_name),
                      get_multi_lang_name(r->comp_name), get_multi_lang_name(r->group_name)},
                     r);
    }
}

// Accepts the selected requests, from the menu or the button. Each one is marked and answered on
// its own, then all the users are added in a single call, the list is filled again and a notice
// names the result.
void TFM_setup::PM_buddy_okClick() {
    const std::vector<int> rows = selected_rows(LV_buddy);
    if (rows.empty()) return dialog_notice(this, dictionary_text(8100016), 3000, uni_error);
    QPointer<TFM_setup> self(this);
    const bool yes = ask(this, 8100017, 0);
    if (!self || !yes) return;
    QString first, ids;
    int count = 0;
    // The rows are walked from the back, so first holds the name of the last chosen row that has
    // one.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        auto* r = static_cast<TNY_req_buddy_item*>(list_row_data(LV_buddy, *it));
        if (!r) continue;
        if (first.isEmpty()) first = get_multi_lang_name(r->user_name);
        r->status = QStringLiteral("A");
        if (setup_calls().answer_buddy) setup_calls().answer_buddy(r->user_id, r->g_id, r->req_id);
        ids += r->user_id + u'|';
        ++count;
    }
    // Each id was added with a bar behind it; the last bar goes, so "kim|lee|" becomes "kim|lee".
    if (ids.endsWith(u'|')) ids.chop(1);
    if (setup_calls().add_buddy_users) setup_calls().add_buddy_users(ids);
    // This throws away the rows just walked; the notice below uses only the copied name and the
    // count.
    PL_fill_buddy_page();
    // One accepted request is announced by name alone. For three, the text gets the first name and
    // the number 2 for the others.
    const QString text =
        count == 1 ? fill_text_argument(dictionary_text(8100015), first)
                   : fill_text_argument(fill_text_argument(dictionary_text(8100021), first),
                                        QString::number(count - 1));
    dialog_notice(this, text, 3000, uni_error);
}
