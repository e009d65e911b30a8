// The compose body's right-click menu: the edit commands and the canned phrases.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QWebEngineView>

#include "browser/web_container.h"
#include "config/dadi_config.h"
#include "config/small_lists.h"
#include "core/text_lookup.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"

// Builds the body's context menu and refreshes its changing parts whenever it opens. The body
// view's menu request leads to PM_edit_popup_menuPopup, which asks the document what it can do,
// has PL_make_phrase_menu refill the phrase submenu and then shows the menu. Undo, copy, cut and
// select all go to the web container as actions, while a chosen phrase goes through
// PL_phrase_menuClick into the body. DED_content must exist before PL_create_edit_menu runs,
// because its container and view are used there.
void TFM_send_msg::PL_create_edit_menu() {
    using Action = TWebContainer::TWebAction;
    PM_edit_popup_menu = new QMenu(this);
    PM_edit_popup_menu->setObjectName(QStringLiteral("PM_edit_popup_menu"));
    const auto item = [this](int text, std::function<void()> run) {
        QAction* a = PM_edit_popup_menu->addAction(dictionary_text(text));
        connect(a, &QAction::triggered, this, std::move(run));
        return a;
    };
    TWebContainer* body = DED_content->container();
    PM_popup_undo = item(20006, [this] { PM_popup_undoClick(); });
    PM_edit_popup_menu->addSeparator();
    PM_popup_copy = item(20001, [this] { PM_popup_copyClick(); });
    PM_popup_cut = item(20007, [this] { PM_popup_cutClick(); });
    PM_popup_paste = item(20005, [this] { PM_popup_pasteClick(); });
    PM_popup_selectAll = item(20003, [this] { PM_popup_selectAllClick(); });
    PM_edit_popup_menu->addSeparator();
    PM_popup_ord = PM_edit_popup_menu->addMenu(dictionary_text(20008));
    PM_popup_ord->setObjectName(QStringLiteral("PM_popup_ord"));
    PM_edit_popup_menu->addSeparator();
    PM_popup_view_src = item(30023, [body] { body->TriggerAction(Action::ViewSource); });
    body->SetUseCustomContextMenu(true);
    // Alt+S sends from anywhere in the active window, the body's page and the subject
    // included: a window shortcut, taken before the focused control sees the key.
    PM_shortcut_send = new QAction(this);
    PM_shortcut_send->setObjectName(QStringLiteral("PM_shortcut_send"));
    PM_shortcut_send->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
    PM_shortcut_send->setShortcutContext(Qt::WindowShortcut);
    addAction(PM_shortcut_send);
    // While working is set, the shortcut is swallowed without sending.
    connect(PM_shortcut_send, &QAction::triggered, this, [this] {
        if (!working) PM_shortcut_sendClick();
    });
    connect(DED_content->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) {
                // The request's point is in the view's coordinates, and popup needs screen
                // coordinates.
                PM_edit_popup_menuPopup(DED_content->view()->mapToGlobal(at));
            });
}

void TFM_send_msg::PM_popup_undoClick() {
    DED_content->container()->TriggerAction(TWebContainer::TWebAction::Undo);
}

void TFM_send_msg::PM_popup_copyClick() {
    DED_content->container()->TriggerAction(TWebContainer::TWebAction::Copy);
}

void TFM_send_msg::PM_popup_cutClick() {
    DED_content->container()->TriggerAction(TWebContainer::TWebAction::Cut);
}

void TFM_send_msg::PM_popup_selectAllClick() {
    DED_content->container()->TriggerAction(TWebContainer::TWebAction::SelectAll);
}

void TFM_send_msg::PM_edit_popup_menuPopup(const QPoint& global) {
    if (form_close) return;
    PM_popup_view_src->setVisible(config()->Env_use_memo_log);
    // What the document can do now at its selection.
    if (DED_content->loaded() && !DED_content->editor_page()) {
        // The page answers with events running: the window may close meanwhile.
        const QPointer<TFM_send_msg> alive(this);
        // The answers come back in the order asked, so the indexes below must follow this list.
        // The fourth one, for paste, is not read. With the page not loaded, or an editor page
        // shown, the question is skipped and the entries keep their earlier state.
        const QList<bool> on =
            DED_content->commands_enabled({QStringLiteral("undo"), QStringLiteral("cut"),
                                           QStringLiteral("copy"), QStringLiteral("paste")});
        if (!alive || form_close) return;
        // value() gives false past the end of the list, so a short or empty answer greys the entry
        // out.
        PM_popup_undo->setEnabled(on.value(0));
        PM_popup_cut->setEnabled(on.value(1));
        PM_popup_copy->setEnabled(on.value(2));
        // The window pastes itself (the clipboard's files, pictures, office HTML).
        PM_popup_paste->setEnabled(true);
    }
    PL_make_phrase_menu();
    PM_edit_popup_menu->popup(global);
}

// Refills the submenu from the phrase file at each popup, so changes to the file show without
// reopening the window. An empty file name or a failed load simply leaves no phrases.
void TFM_send_msg::PL_make_phrase_menu() {
    PM_popup_ord->clear();
    TNY_hotkey_list phrases;
    phrases.Filename = hotkey_file_name();
    if (!phrases.Filename.isEmpty()) (void)phrases.LoadFile();
    for (int i = 0; i < phrases.Count(); ++i) {
        const TNY_hotkey_info* entry = phrases.Items(i);
        if (!entry || entry->gubun != u"note") continue;
        QAction* a = PM_popup_ord->addAction(entry->subject);
        a->setObjectName(entry->key);
        a->setShortcut(QKeySequence(entry->shortcut));
        // The list is local to this call, so the action keeps its own copy of the text.
        const QString text = hotkey_phrase_text(*entry);
        connect(a, &QAction::triggered, this, [this, text] { PL_phrase_menuClick(text); });
    }
    // Without a "note" entry the submenu's line disappears from the menu instead of opening empty.
    PM_popup_ord->menuAction()->setVisible(!PM_popup_ord->isEmpty());
}

void TFM_send_msg::PL_phrase_menuClick(const QString& text) {
    QString t = text;
    // An empty line gets a space before the line ends are shortened, as the pattern needs the CR
    // LF pairs intact: "a\r\n\r\nb" becomes "a\r\n \r\nb", then "a\n \nb".
    t.replace(QStringLiteral("\r\n\r\n"), QStringLiteral("\r\n \r\n"));
    // The editor breaks lines at LF; a CR alone would stay in the text.
    DED_content->insert_text(t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}
