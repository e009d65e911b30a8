// The compose window's paste (HTML, office HTML with its class rules carried into the pasted
// elements, pictures, files and folders), the caret rule after inserted pictures, and the
// attachment list's menu (add, paste, delete, delete all, up, down).
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "browser/web_container.h"
#include "browser/web_container_view.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "core/folders.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/shell_helpers.h"
#include "core/text_lookup.h"
#include "core/url_info.h"
#include "dialogs/msgbox.h"
#include "edits/on_list_editor.h"
#include "forms/picture_helpers.h"
#include "graphics/markup_pictures.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "memo/send_msg_texts.h"
#include "messages/chat_send_rules.h"
#include "web/web_document.h"
#include "web/web_recolor.h"

// True means that opening the file could run it as a program, so despite the name this asks about
// the file rather than about folders. The tests go from the program extensions to three more
// suffixes, and last to the permission bits.
bool memo_opens_folder(const QString& path) {
    // Why wider than the program extensions: on this system a script, a desktop entry, an
    // AppImage or any file with the exec bit runs when opened.
    if (is_executable_file(path)) return true;
    // Just the part after the last dot is compared, in lower case, so "Setup.SH" matches "sh"
    // while "setup.sh.txt" gives "txt" and goes on to the permission test. That test asks isFile()
    // first because folders normally carry the exec bits too, as the right to enter them.
    const QFileInfo info(path);
    const QString ext = info.suffix().toLower();
    if (ext == u"sh" || ext == u"desktop" || ext == u"appimage") return true;
    return info.isFile() &&
           (info.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
}

// ---- the caret after pictures
// --------------------------------------------------------------------

void TFM_send_msg::PL_key_to_body(int key, Qt::KeyboardModifiers modifiers) {
    // The web view hands its keyboard input to an inner widget, its focus proxy. Key events have
    // to go to that widget to reach the page, and while there is none the key is dropped.
    QWidget* input = DED_content->view()->focusProxy();
    if (!input) return;
    DED_content->container()->SetFocus();
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    // sendEvent delivers before it returns, so the two events can live on the stack. The focus is
    // set before them, so that the page handles the keys as typed ones.
    QCoreApplication::sendEvent(input, &press);
    QCoreApplication::sendEvent(input, &release);
}

// Runs once after a whole batch of pictures, from the paste and from the drop. The setting picks
// the Ctrl key that moves the caret: 0 End, 1 Left, 2 Right, 3 Home.
void TFM_send_msg::PL_caret_after_pictures() {
    switch (config()->Env_paste_image_focus) {
        case 0:
            PL_key_to_body(Qt::Key_End, Qt::ControlModifier);
            break;
        case 1:
            PL_key_to_body(Qt::Key_Left, Qt::ControlModifier);
            break;
        case 2:
            PL_key_to_body(Qt::Key_Right, Qt::ControlModifier);
            break;
        case 3:
            PL_key_to_body(Qt::Key_Home, Qt::ControlModifier);
            break;
        default:
            break;
    }
    // The line break is sent for every value of the setting. A value outside 0 to 3 leaves the
    // caret where it is and still gets the break.
    PL_key_to_body(Qt::Key_Return, Qt::NoModifier);
}

// ---- paste ------------------------------------------------------------------------------------

void TFM_send_msg::PM_popup_pasteClick() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return;
    const auto c = config();
    // The order of the tests decides what is pasted when the clipboard offers several forms of one
    // copy: HTML wins over a picture, and a picture over plain text. Copied web content usually
    // carries HTML and text together and so keeps its formatting.
    if (data->hasHtml()) {
        const QString html = data->html();
        // Without pictures in the body, pasted pictures and picture blocks go.
        const bool drop_pictures =
            !c->Env_use_msg_addimg && html.contains(u"<img", Qt::CaseInsensitive);
        // This test is also the step that loads the page's class rules, so it has to come before
        // the paste. The rules are applied after the paste, since the elements they go into must
        // already be in the body.
        if (PL_is_office_html(html)) {
            DED_content->paste_html(html, drop_pictures);
            // The office page's class rules go into the pasted cells and font elements.
            WEB_set_font_HandleElements(TWebDocument{DED_content->container()}, c->Env_skin_color,
                                        false);
        } else {
            DED_content->paste_html(html, drop_pictures);
        }
        FC_change_content = true;
        return;
    }
    // Files alone count as no text (the clipboard's own text of a file list is its addresses).
    if (!data->hasFormat(QStringLiteral("text/plain"))) {
        // Reached for files or a bare picture. PL_paste_files sorts out which: with an empty file
        // list it falls back to the capture path.
        if (!clipboard_local_files(data).isEmpty() || data->hasImage()) PL_paste_files(true);
        return;
    }
    if (data->hasImage()) {
        if (c->Env_use_msg_addimg) PL_capture_to_file(true);
        FC_change_content = true;
        return;
    }
    DED_content->insert_text(data->text());
    FC_change_content = true;
}

// Besides answering, it leaves the style rules loaded by WEB_load_css_rules when the answer is
// true. The search for "<meta" comes first because it spares ordinary HTML the page load.
bool TFM_send_msg::PL_is_office_html(const QString& html) {
    if (!html.contains(QStringLiteral("<meta"), Qt::CaseInsensitive)) return false;
    // Read in a hidden page of its own (scripts off, nothing remote): its style sheet fills
    // the class rules that the pasted elements get.
    if (!FC_temp_page) {
        // Made at the first paste that needs it and kept in FC_temp_page for later ones. The
        // window is its parent, so it goes with the window.
        FC_temp_page = new TWebContainerView(this, TWebPagePolicy::memo);
        FC_temp_page->view()->setObjectName(QStringLiteral("WB_temp"));
        FC_temp_page->view()->hide();
        FC_temp_page->view()->setGeometry(-200, -200, 1, 1);
    }
    const bool ok = memo_wait_loaded(FC_temp_page->view(), 10000, [&] {
        FC_temp_page->LoadHtml(html, QUrl(QStringLiteral("about:blank")));
    });
    const TWebDocument temp{FC_temp_page->host()};
    // A load that fails or does not finish in time counts as not office HTML. The caller then
    // still pastes the content, without the class rules.
    if (!ok || !WEB_is_office_html(temp)) return false;
    WEB_load_css_rules(temp);
    return true;
}

// With into_body, pictures go into the memo's text and other files are attached; without it
// everything is attached. The file setting is tested before anything else, so it also governs the
// bare picture handed to PL_capture_to_file.
void TFM_send_msg::PL_paste_files(bool into_body) {
    const auto c = config();
    if (!c->Env_send_file_yes) return;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The list is a copy taken before the question is shown. The loop below works on that copy, so
    // a clipboard that changes while the dialog is open does not alter what is attached.
    const QStringList files = clipboard_local_files(data);
    if (files.isEmpty()) {
        PL_capture_to_file(into_body);
        return;
    }
    if (showmodal_dialog(
            this, nullptr,
            fill_memo_arguments(dictionary_text(10068), {QString::number(files.size())}), {},
            dictionary_text(90978), dictionary_text(90979)) != umk_ok)
        return;
    QString refused;
    bool pictures = false;
    // Three results steer the loops below. A file over a limit gives 0 and leaves its text in
    // refused, to be shown once at the end; an attached file gives 1; a failed add shows its
    // message at once and gives -1. A later refusal replaces the text of an earlier one.
    const auto add = [&](const QString& file) {
        const QString limit = PL_check_file_limit(file, false);
        if (!limit.isEmpty()) {
            refused = limit;
            return 0;  // refused
        }
        if (PL_add_file_to_listview(file, true, false)) return 1;
        (void)showmodal_dialog(
            this, nullptr,
            fill_memo_arguments(dictionary_text(3105), {QString::number(c->Env_max_filesize)}), {},
            dictionary_text(90978), {});
        return -1;  // the add failed
    };
    for (const QString& path : files) {
        const QFileInfo info(path);
        if (info.isFile()) {
            // As a drop: a picture that cannot go into the body is attached.
            if (into_body && is_image_file(path) && c->Env_use_msg_addimg &&
                PL_insert_picture(path, true)) {
                pictures = true;
                // Steps past the new picture and starts a line, so that the next picture lands
                // after this one and not on top of it.
                PL_key_to_body(Qt::Key_Right, Qt::ControlModifier);
                PL_key_to_body(Qt::Key_Return, Qt::NoModifier);
                continue;
            }
            // A refusal does not end the loop here. With three files of which the second is over a
            // limit, the first is attached and the third is still tried. A failed add does end it.
            if (add(path) < 0) break;
        } else if (info.isDir()) {
            // One level: the folder's own files, no subfolders, nothing hidden.
            const QFileInfoList inside =
                QDir(path).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
            // Sorting by name makes the order of the attached lines predictable.
            for (const QFileInfo& f : inside) {
                if (f.fileName().startsWith(u'.')) continue;
                // A refusal ends this folder; the outer loop goes on with the next pasted path.
                if (add(f.filePath()) == 0) break;
            }
        }
    }
    if (pictures) PL_caret_after_pictures();
    PL_show_limit_refusal(refused, false);
    PL_update_file_options();
}

// Does nothing while the body shows an editor page or its document is not loaded yet.
void TFM_send_msg::PL_add_file_link(const QString& path) {
    if (DED_content->editor_page() || !DED_content->loaded()) return;
    DED_content->paste_html(
        memo_file_link_html(QFileInfo(path).fileName(), dictionary_text(60111)));
}

// ---- drops ------------------------------------------------------------------------------------

void TFM_send_msg::HandleDragEnter(const TNY_drop_keys&, const QPoint& point) {
    add_log(QStringLiteral("[TFM_send_msg-HandleDropEnter]..."), 0);
    QWidget* body = DED_content->view();
    // The point is in screen coordinates and is mapped into the body view. The result is kept in a
    // field because HandleFiles gets no point and must know later whether the drop was over the
    // body.
    FC_in_web_edit = body->rect().contains(body->mapFromGlobal(point));
}

void TFM_send_msg::HandleDragOver(const TNY_drop_keys&, const QPoint& point,
                                  Qt::DropAction& effect) {
    // Computed again at each move, since the pointer can enter over the attachment list and end
    // over the body.
    QWidget* body = DED_content->view();
    FC_in_web_edit = body->rect().contains(body->mapFromGlobal(point));
    if (FC_dialog_file_open) {
        add_log(QStringLiteral("[TFM_send_msg-HandleDropOver]..FC_dialog_file_open."), 0);
        // This refusal covers file drops alone. Dragged people and text keep the effect they came
        // with even when sending files is switched off.
        effect = Qt::IgnoreAction;
    } else if (FC_drop_target && FC_drop_target->IsFileDrop() && !config()->Env_send_file_yes) {
        add_log(QStringLiteral(
                    "[TFM_send_msg-HandleDropOver]..not UG_NY_dadi_config.Env_send_file_yes."),
                0);
        effect = Qt::IgnoreAction;
    }
}

// Nothing is taken here; the dropped content is handled in HandleFiles and HandleText.
void TFM_send_msg::HandleDrop(const TNY_drop_keys&, const QPoint&) {
    add_log(QStringLiteral("[TFM_send_msg-HandleDrop]..."), 0);
}

void TFM_send_msg::HandleDragLeave() {
    FC_in_web_edit = false;
}

// Takes dropped files and also the picture that PL_drop_picture_address downloads. Paths that are
// not regular files, such as folders, are skipped, unlike in the paste.
void TFM_send_msg::HandleFiles(const QStringList& files) {
    const auto c = config();
    if (FC_sending || !c->Env_send_file_yes) return;
    bool pictures = false;
    QString refused;
    for (const QString& path : files) {
        add_log(QStringLiteral("[HandleFiles] ") + path, 0);
        if (!QFileInfo(path).isFile()) continue;
        // A picture over the body goes into it; one that cannot (no picture inside, whatever
        // its name) is attached as the other files are.
        if (FC_in_web_edit && c->Env_use_msg_addimg && is_image_file(path) &&
            !DED_content->editor_page() && PL_insert_picture(path)) {
            pictures = true;
            PL_key_to_body(Qt::Key_Right, Qt::ControlModifier);
            PL_key_to_body(Qt::Key_Return, Qt::NoModifier);
            continue;
        }
        // After the first refusal nothing more is attached, but the loop goes on, because pictures
        // for the body are handled above this test. Of a refused document followed by a picture
        // dropped on the body, the picture still goes in.
        if (!refused.isEmpty()) continue;
        refused = PL_check_file_limit(path, false);
        // The same file dropped again stays one line.
        if (refused.isEmpty() && !PL_add_file_to_listview(path, true, false))
            refused = QStringLiteral("SIZE");
    }
    if (pictures) PL_caret_after_pictures();
    PL_show_limit_refusal(refused, false);
    PL_update_file_options();
    ShowForeground();
    add_log(QStringLiteral("[HandleFiles] End..."), 0);
    FC_in_web_edit = false;
}

void TFM_send_msg::HandleText(const QString& text, const QPoint& point) {
    // People dragged from the program's trees and lists come in the program's own format;
    // their text is no memo text.
    const auto& calls = memo_window_calls();
    const QString ids = calls.dragged_users.is_set() ? calls.dragged_users() : QString();
    // The own format alone is enough to count as a drop of people. Without that, a drag whose ids
    // are empty would leave its raw text in the memo.
    const bool user_drop =
        !ids.isEmpty() || (FC_drop_target && FC_drop_target->FormatDrop() == kDropOwnFormat);
    add_log(QStringLiteral("[HandleText-") +
                (user_drop ? QStringLiteral("True") : QStringLiteral("False")) +
                QStringLiteral("] "),
            0);
    if (!ids.isEmpty() && !FC_sending) {
        PL_drop_users(ids, point);
        return;
    }
    if (user_drop || text.isEmpty() || FC_sending) return;
    // Comes before the link test because a picture's address would pass as a link too.
    if (PL_drop_picture_address(text)) return;
    // Addresses become links where the link button is offered; other text goes in as text.
    if (TB_addlink && !TB_addlink->isHidden() &&
        (text.contains(u"http:", Qt::CaseInsensitive) ||
         text.contains(u"https:", Qt::CaseInsensitive)) &&
        !memo_link_html(text.trimmed(), {}).isEmpty()) {
        (void)PL_add_link(text.trimmed(), false);
        return;
    }
    PL_insert_content_HTML(text);
    FC_change_content = true;
}

// True means the text has been dealt with, even if no picture arrived, and HandleText then stops.
// False hands the text back, to be tried as a link and then as plain text.
bool TFM_send_msg::PL_drop_picture_address(const QString& text) {
    const QString address = text.trimmed();
    const QString lower = address.toLower();
    if (!lower.startsWith(QLatin1String("http://")) && !lower.startsWith(QLatin1String("https://")))
        return false;
    // Without a picture in its query the address goes without it.
    const TWeb_URL_info info = get_url_info(QStringLiteral("GET"), address, false);
    // An address ending in "a.png?w=5" is cut to "a.png", as "w=5" names no picture. One whose
    // query names a picture file is kept whole, since cutting it would lose the picture.
    const QString cut = is_image_file_ext(info.Params) ? address : url_without_query(info);
    const QString name = url_to_cache_file(cut, {});
    // The name comes from the address, which is foreign input, so it is tested before any folder
    // is made or download started.
    if (name.isEmpty() || !is_safe_path_name(name) || !is_image_file_ext(name)) return false;
    const auto& download = memo_window_calls().download_picture;
    if (!download.is_set()) return true;
    const QString folder = get_home_db_dir(true) + QStringLiteral("cache/web");
    QDir().mkpath(folder);
    const QString file = download(cut, folder);
    // Going through HandleFiles gives the download the same treatment as a dropped file: into the
    // body or attached, under the same limits.
    if (!file.isEmpty()) HandleFiles({file});
    return true;
}

void TFM_send_msg::PL_drop_users(const QString& ids, const QPoint& point) {
    const int dragged = int(ids.split(u'|', Qt::SkipEmptyParts).size());
    add_log(QStringLiteral("[TFM_nyx_send_msg.HandleText] FL_dragcnt=") + QString::number(dragged),
            0);
    // The limit counts To and both copy rows together. With a limit of 100 and 98 people entered,
    // dropping 3 makes 101 and the whole drop is refused; none of the three is added. Zero or less
    // means no limit.
    const int limit = config()->Env_max_send_msg_cnt;
    if (limit > 0 && dragged + ED_dest_user->Count() + ED_dest_refer_user->Count() +
                             ED_dest_hidden_user->Count() >
                         limit) {
        PL_hint(fill_memo_arguments(dictionary_text(3103), {QString::number(limit)}));
        return;
    }
    add_log(QStringLiteral("[TFM_nyx_send_msg.HandleText] after FL_dest_user=") + ids, 0);
    // The copy rows take the people dropped on them; anywhere else they go to To.
    const auto over = [&point](QWidget* w) {
        // Visibility is tested because a hidden row keeps its rectangle and could otherwise catch
        // the drop.
        return w->isVisible() && w->rect().contains(w->mapFromGlobal(point));
    };
    TOnListEditor* editor = ED_dest_user;
    if (over(ED_dest_refer_user))
        editor = ED_dest_refer_user;
    else if (over(ED_dest_hidden_user))
        editor = ED_dest_hidden_user;
    PL_add_dest_users(editor, ids, false);
}

// ---- the attachment list's menu
// ------------------------------------------------------------------

void TFM_send_msg::PL_create_file_menu() {
    PM_file_menu = new QMenu(this);
    PM_file_menu->setObjectName(QStringLiteral("PM_file_menu"));
    // The window is the context object of each connection, so the actions stop calling into it
    // once it is destroyed.
    const auto item = [this](const char* name, int text, std::function<void()> run) {
        QAction* a = PM_file_menu->addAction(dictionary_text(text));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, std::move(run));
        return a;
    };
    PM_file_add = item("PM_file_add", 10025, [this] { PM_file_addClick(); });
    PM_file_paste = item("PM_file_paste", 10027, [this] { PM_file_pasteClick(); });
    PM_file_menu->addSeparator();
    PM_file_del = item("PM_file_del", 10026, [this] { PM_file_delClick(); });
    PM_file_del_all = item("PM_file_del_all", 10053, [this] { PM_file_del_allClick(); });
    PM_file_menu->addSeparator();
    PM_file_up = item("PM_file_up", 10081, [this] { PM_file_upClick(); });
    PM_file_down = item("PM_file_down", 10082, [this] { PM_file_downClick(); });
    // The entries are enabled or greyed just before each showing, since the lines, the selection
    // and the clipboard can change between two openings.
    connect(PM_file_menu, &QMenu::aboutToShow, this, [this] { PM_file_menuPopup(); });
    LV_files->PopupMenu = PM_file_menu;
    LV_files->PopupAutoPopup = false;
}

void TFM_send_msg::PM_file_menuPopup() {
    const bool lines = LV_files->LineCount() > 0;
    const bool selected = LV_files->SelectedLineInfo() != nullptr;
    // Delete accepts the current or the selected line, matching the fallback in PM_file_delClick.
    // Up and down need a selected line, as PL_move_file_line looks at nothing else.
    PM_file_del->setEnabled(LV_files->CurrentLineInfo() != nullptr || selected);
    PM_file_del_all->setEnabled(lines);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    PM_file_paste->setEnabled(!clipboard_local_files(data).isEmpty());
    PM_file_up->setEnabled(selected);
    PM_file_down->setEnabled(selected);
}

void TFM_send_msg::PM_file_addClick() {
    LV_filesAddBtnClick(false);
}

void TFM_send_msg::PM_file_pasteClick() {
    PL_paste_files(false);
}

void TFM_send_msg::PM_file_delClick() {
    if (FC_sending) return;
    TNYChatLineInfo* L = LV_files->CurrentLineInfo();
    if (!L) L = LV_files->SelectedLineInfo();
    if (!L) return;
    PL_remove_file_line(LV_files->GetChatDrawLineInfo(L->LineNo));
}

// Takes the first line away until none is left, so it relies on each PL_remove_file_line call
// shortening the list.
void TFM_send_msg::PM_file_del_allClick() {
    if (FC_sending) return;
    while (LV_files->LineCount() > 0) PL_remove_file_line(LV_files->GetChatDrawLineInfo(0));
}

void TFM_send_msg::PM_file_upClick() {
    PL_move_file_line(true);
}

void TFM_send_msg::PM_file_downClick() {
    PL_move_file_line(false);
}

void TFM_send_msg::PL_move_file_line(bool up) {
    TNYChatLineInfo* L = LV_files->SelectedLineInfo();
    if (!L) return;
    const int at = L->LineNo + (up ? -1 : 1);
    if (at < 0 || at >= LV_files->LineCount()) return;
    TNYChatLineInfo* other = LV_files->GetChatLineInfo(at);
    if (!other || other == L) return;
    LV_files->MoveTo(L, other);
    // The paths follow the lines.
    FC_file_list.clear();
    // FC_file_list is rebuilt whole from the lines' url fields, which keeps it in step with the
    // list without a second swap.
    for (const TNYChatLineInfo* line : file_lines()) FC_file_list << line->url;
}
