// The read window's content: the memo body, web pages and web notices, the header's names and
// attachments, and the events of the content browser.
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <QUrlQuery>

#include "browser/web_container.h"
#include "browser/web_container_view.h"
#include "chatlines/chat_line_data.h"
#include "chatview/on_chat_view.h"
#include "config/dadi_config.h"
#include "config/skin_paths.h"
#include "controls/on_bit_btn.h"
#include "core/date_time.h"
#include "core/log_thread.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "graphics/picture_loading.h"
#include "memo/memo_window_calls.h"
#include "memo/recv_msg_calls.h"
#include "memo/recv_msg_form.h"
#include "memo/recv_msg_open.h"
#include "memo/recv_msg_view.h"
#include "memo/send_msg_texts.h"
#include "model/contacts_item.h"
#include "model/user_names.h"
#include "net/rest_client_work.h"
#include "rows/buddy_row.h"
#include "rows/chat_file_lines.h"
#include "rows/persons_image.h"
#include "web/web_document.h"
#include "web/web_recolor.h"

namespace {

constexpr int kFitWaitMs = 2000;

QString date_text(const QString& stamp) {
    return date_text_by_locale(stamp, false, false, false);
}

// A UTC stamp as a local display text.
QString local_date_text(const QString& utc_stamp) {
    return date_text(datetime_to_stamp(false, stamp_to_datetime(true, utc_stamp, true)));
}

// Waits with the event loop running until done or ms passed.
bool delay_until(int ms, const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// A memo's sender as the header names him: by his id, else the names the line carries.
QString memo_sender_name(const TNYChatLineInfo& line) {
    QString sender =
        get_user_names_of_ids(0, line.sender_id, u',', false, line.extra().sender_name_sort, 1);
    if (sender.isEmpty()) sender = line.extra().sender_name_sort.section(u',', 0, 0).trimmed();
    if (sender.isEmpty()) sender = line.sender_name;
    return sender;
}

}  // namespace

// ---- content -------------------------------------------------------------------------------

void TFM_recv_msg::PL_view_message() {
    if (FC_first_load_data || form_close || force_close) return;
    add_log(QStringLiteral("PL_view_message..."), 0);
    FC_first_load_data = true;
    PL_create_content();
    PA_msg_content->hide();
    const TNYChatLineInfo& line = *FC_select_msg_lineinfo;
    const bool has_line = FC_msg_lineinfo != nullptr;
    const bool web = is_web_form_kind(FC_msg_kind);
    PL_create_content();
    // Loading a page runs the event loop: the window may be closed and freed meanwhile.
    const QPointer<TFM_recv_msg> alive(this);
    try {
        // 2. the caption.
        if (!has_line) {
            setWindowTitle(FC_form_caption);
        } else if (!web) {
            // A link alert is captioned by what it is about, as its header shows it.
            // A sent memo's line carries its list row's text ("To: ..."): the caption names
            // its sender as the header does.
            FC_form_caption =
                FC_msg_kind == umfk_link
                    ? line.extra().Value1
                    : fill_memo_arguments(
                          dictionary_text(8000649),
                          {FC_msg_kind == umfk_send ? memo_sender_name(line) : line.sender_name});
            setWindowTitle(FC_form_caption);
        }
        if (web) {
            const TNY_web_window_options o = parse_web_window_options(FC_url_opt);
            // The page kind's caption; a page opened without a line keeps the caption its opener
            // gave (a service's title), one of a line has none of its own.
            const int caption = web_caption_text_number(o.web);
            if (caption)
                setWindowTitle(dictionary_text(caption));
            else if (has_line)
                setWindowTitle(QString());
            if (o.width > 0) resize(o.width, height());
            if (o.height > 0) resize(width(), o.height);
        }
        const auto c = config();
        if (!web) {
            // 3. the memo body.
            if (c->Env_msg_editor_new && !c->Env_msg_editor_url.isEmpty() &&
                FC_msg_kind != umfk_link) {
                DED_msg_content->show_editor(c->Env_msg_editor_url, line.extra().html,
                                             c->Env_editor_img_tgt, c->Env_editor_img_url);
            } else {
                PL_load_msg_html(line.extra().html, line.Linekey, true);
            }
        } else {
            bool started = false;
            if (has_line && FC_web_kind == uwk_none) {
                // 4. the line's page.
                started = DED_msg_content->show_page(QUrl(line.url));
                if (!alive) return;
                PL_resize_web_document();
            } else if (FC_msg_kind == umfk_web_notice) {
                add_log(QStringLiteral("[umfk_web_notice] ") + FC_url, 0);
                started = PL_load_web_notice(FC_url);
            } else {
                // 5. the window's page; a poll carries its key and participants.
                QUrl url(FC_url);
                if (FC_msg_kind == umfk_web_poll) {
                    QUrlQuery q(url);
                    q.addQueryItem(QStringLiteral("user_poll_key"), FC_key);
                    q.addQueryItem(QStringLiteral("user_poll_ids"), FC_dest_ids);
                    url.setQuery(q);
                }
                if (FC_url_opt.isEmpty()) FC_url_opt = QStringLiteral("UM=GET");
                started = DED_msg_content->show_page(url);
                if (!alive) return;
                PL_resize_web_document();
            }
            if (!alive) return;
            if (started)
                update_config([](TNY_dadi_config& cfg) { cfg.Env_apply_web_color = false; });
        }
    } catch (const std::exception& e) {
        add_log(QStringLiteral("[PL_view_message] ") + QString::fromUtf8(e.what()), 1);
    }
    if (!alive || form_close) return;
    // 7.
    PA_msg_content->show();
    showing_end = true;
    working_end = true;
    PL_read_message();
}

void TFM_recv_msg::PL_load_msg_html(const QString& html, const QString& key, bool colours) {
    if (form_close || !DED_msg_content || DED_msg_content->writing()) return;
    PA_msg_content->hide();
    FC_msg_html = html;
    const TColor back = colours ? config()->Env_skin_color : clWindow;
    QPointer<TFM_recv_msg> alive(this);
    DED_msg_content->show_memo(html, back, FC_msg_kind == umfk_link, 15000, key);
    if (!alive) return;
    PA_msg_content->show();
    PL_resize_web_document();
}

void TFM_recv_msg::PL_resize_web_document() {
    if (form_close || !DED_msg_content) return;
    if (!config_file().isEmpty() && QFileInfo::exists(config_file())) return;
    if (FC_msg_kind == umfk_recv || FC_msg_kind == umfk_recv_noti || FC_msg_kind == umfk_send)
        return;
    if ((FC_msg_kind == umfk_web || FC_msg_kind == umfk_web_edge ||
         FC_msg_kind == umfk_web_button || FC_msg_kind == umfk_period_web) &&
        parse_web_window_options(FC_url_opt).sized())
        return;
    QPointer<TFM_recv_msg> alive(this);
    delay_until(kFitWaitMs,
                [&] { return !alive || form_close || DED_msg_content->has_document(); });
    if (!alive || form_close || !DED_msg_content->has_document()) return;
    const QSize extent = DED_msg_content->document_extent();
    if (!alive || !extent.isValid()) return;
    const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1920, 1080);
    const int w = qMin(config()->get_scale_factor(extent.width() + 20), area.width());
    int h = height();
    if (FC_msg_kind != umfk_web_notice && FC_msg_kind != umfk_chat_notice)
        h = qMin(config()->get_scale_factor(extent.height() + 30 + 80) + PA_msg_title->height(),
                 area.height());
    resize(qMax(w, minimumWidth()), qMax(h, minimumHeight()));
    if (main_form) set_position_at_side(main_form, false, false);
}

bool TFM_recv_msg::PL_load_web_notice(const QString& url) {
    PL_create_content();
    QString root;
    const QString request = web_notice_request_url(url, own_user_id(), &root);
    if (request.isEmpty()) {
        PL_hint(600311);
        return false;
    }
    TNY_rest_client_work rest;
    rest.Method = QStringLiteral("GET");
    rest.BaseUrl = request;
    rest.JSONData.clear();
    rest.Level = 0;
    rest.ToLevel = 2;
    QPointer<TFM_recv_msg> alive(this);
    rest.Execute();
    if (!alive) return false;
    if (rest.IsError()) {
        if (const auto& hint = memo_window_calls().display_hint)
            hint(this, rest.Error, dictionary_text(91739), 3000, true);
        return false;
    }
    const TNY_web_notice notice = read_web_notice_reply(rest.ResponseResult(), root);
    if (!notice.ok) {
        PL_hint(600311);
        return false;
    }
    LA_msg_send_user->setFixedHeight(config()->get_font_height(2));
    FC_select_msg_lineinfo->sender_id = notice.sender_id;
    FC_select_msg_lineinfo->real_date =
        stamp_to_display(notice.write_date, QStringLiteral("ALL"), false);
    PL_display_recv_users(QStringLiteral("PL_view_message-1"));
    if (config()->Env_apply_web_color)
        PL_load_msg_html(notice.contents, FC_key, true);
    else
        DED_msg_content->show_page(QUrl(notice.contents_url.isEmpty() ? url : notice.contents_url));
    if (notice.file_count > 0) {
        FC_files = notice.files;
        FC_real_date = FC_select_msg_lineinfo->real_date;
        const TNY_file_list_result r =
            make_download_files(LV_msg_files, FC_files, config()->get_download_dir(), {}, nullptr,
                                {}, false, FC_select_msg_lineinfo->send_device);
        LA_msg_filelist->setText(fill_memo_arguments(
            dictionary_text(800063), {QString::number(r.added), r.total_size_text}));
        PL_key_attachment_lines();
        LV_msg_files->format_chat();
        PA_msg_file->show();
        LA_msg_file_title->show();
        LA_msg_filelist->show();
        PL_arrange_msg_header(false);
    }
    return true;
}

void TFM_recv_msg::PL_display_recv_users(const QString& tag) {
    if (!FC_select_msg_lineinfo) return;
    PL_create_controls();
    add_log(QStringLiteral("PL_display_recv_users...") + tag, 0);
    TNYChatLineInfo& line = *FC_select_msg_lineinfo;
    const auto c = config();
    const bool no_read = line.extra().Value2.toUpper() == u"NO_READ";
    // 2. and 3.: who is looked up.
    QString lookup;
    if ((!line.invest_msg && !no_read) || FC_msg_kind != umfk_recv) {
        lookup = line.sender_id + u'|' + line.read_user_ids;
        if (!line.extra().refer_read_user_ids.isEmpty())
            lookup += u'|' + line.extra().refer_read_user_ids;
        if (!line.extra().hidden_refer_read_user_ids.isEmpty() && FC_msg_kind == umfk_send)
            lookup += u'|' + line.extra().hidden_refer_read_user_ids;
    } else {
        line.read_user_ids = own_user_id();
        line.extra_w().refer_read_user_ids.clear();
        line.extra_w().hidden_refer_read_user_ids.clear();
    }
    if (!lookup.isEmpty() && lookup != u"|")
        if (const auto& search = memo_window_calls().search_ps) search(lookup);
    // 4. the sender's pictures, at most four.
    FC_draw_user_ids.clear();
    QString known_name;
    int n = 0;
    for (const QString& id : line.sender_id.split(u'|', Qt::SkipEmptyParts)) {
        if (++n > 4) break;
        TNY_registry_lock lock;
        if (const TNY_contacts_item* user = find_contacts_item_of_id(id)) {
            known_name = get_user_display_name_id(0, user);
            FC_draw_user_ids += id + u'|';
        }
    }
    // 5. the sender label.
    LA_msg_send_user->setFixedHeight(qMax(LA_msg_send_user->height(), c->get_font_height(1)));
    QString sender;
    if (FC_msg_kind == umfk_link || FC_msg_kind == umfk_web_notice ||
        FC_msg_kind == umfk_chat_notice) {
        if (!known_name.isEmpty())
            sender = known_name + u'<' + line.sender_id + u'>';
        else if (!line.sender_name.isEmpty() || !line.sender_id.isEmpty())
            sender = line.sender_name +
                     (line.sender_id.isEmpty() ? QString() : u'<' + line.sender_id + u'>');
        else
            sender = line.extra().Subject;
        LA_msg_recv_title->hide();
        LA_msg_recv_user->hide();
    } else {
        sender = memo_sender_name(line);
    }
    LA_msg_send_user->setText(sender);
    // 6.
    LA_msg_subject_text->setText(line.extra().Subject);
    if (FC_draw_user_ids.endsWith(u'|')) FC_draw_user_ids.chop(1);
    if (FC_draw_user_ids.isEmpty()) FC_draw_user_ids = line.sender_id;
    // 7. the picture area.
    if (FC_msg_kind == umfk_link || c->Env_view_use_pic) {
        TNY_image_box box;
        box.Width = box.Height = 40;
        FC_image_user_list.clear();
        FC_image_rect_list.clear();
        draw_persons_image(box, clWindow, FC_draw_user_ids, FC_image_user_list, FC_image_rect_list,
                           sender);
        if (!box.Picture.isNull()) IMG_msg_users->setPixmap(QPixmap::fromImage(box.Picture));
    } else {
        // The known sender's presence icon, as the buddy list draws it.
        int state = -1;
        {
            TNY_registry_lock lock;
            if (const TNY_contacts_item* user = find_contacts_item_of_id(line.sender_id))
                state = buddy_state_picture(*c, *user);
        }
        if (state >= 0) {
            const QPixmap icon(QDir(skin_dir()).filePath(state_list_picture(state)));
            if (!icon.isNull()) IMG_msg_users->setPixmap(icon);
        }
    }
    // 8. the read-state line and clickable names.
    for (QLabel* l : {LA_msg_recv_user, LA_msg_recv_refer_user, LA_msg_recv_hidden_refer_user})
        l->setCursor(no_read ? Qt::ArrowCursor : Qt::PointingHandCursor);
    if (no_read) {
        BTN_res_date->setText(dictionary_text(kNoReadText));
    } else if (FC_msg_kind == umfk_send && !line.extra().res_date.trimmed().isEmpty()) {
        BTN_res_date->setText(QStringLiteral("  ") + local_date_text(line.extra().res_date));
    }
    // 9. recipients.
    const bool recver_btn = c->Env_use_msg_recver_btn && FC_msg_kind == umfk_send;
    const auto label = [&](const QString& ids) {
        QString t = recipients_label(ids, line.extra().sender_name_sort);
        if (recver_btn) t += u' ' + dictionary_text(10000181);
        return t;
    };
    LA_msg_recv_user->setText(label(line.read_user_ids));
    // 10. the date.
    if (FC_msg_kind == umfk_recv && !line.extra().res_date.trimmed().isEmpty())
        LA_msg_send_date->setText(local_date_text(line.extra().res_date));
    else
        LA_msg_send_date->setText(date_text(line.real_date));
    // 11. and 12. copies and blind copies.
    for (QWidget* w : std::initializer_list<QWidget*>{LA_msg_refer_title, LA_msg_recv_refer_user,
                                                      LA_msg_hidden_refer_title,
                                                      LA_msg_recv_hidden_refer_user, BTN_recv_open})
        w->hide();
    PL_set_fold(BTN_recv_open, false);
    PL_set_fold(BTN_file_open, false);
    if (!line.extra().refer_read_user_ids.trimmed().isEmpty()) {
        BTN_recv_open->show();
        LA_msg_refer_title->show();
        LA_msg_recv_refer_user->show();
        LA_msg_recv_refer_user->setText(label(line.extra().refer_read_user_ids));
    }
    if (FC_msg_kind == umfk_send && !line.extra().hidden_refer_read_user_ids.trimmed().isEmpty()) {
        BTN_recv_open->show();
        LA_msg_hidden_refer_title->show();
        LA_msg_recv_hidden_refer_user->show();
        LA_msg_recv_hidden_refer_user->setText(label(line.extra().hidden_refer_read_user_ids));
    }
    // 13. survey row hidden, the attachment rows emptied.
    LA_msg_survey->hide();
    LA_msg_survey_detail->hide();
    LV_msg_files->clear_all(true);
    for (QWidget* w : std::initializer_list<QWidget*>{LA_msg_file_title, LA_msg_filelist,
                                                      PA_msg_file, BTN_file_open})
        w->hide();
    // 14.
    if (FC_msg_kind == umfk_link) {
        LA_msg_title->setText(dictionary_text(8000876));
        setWindowTitle(line.extra().Value1);
    } else {
        LA_msg_title->setText(dictionary_text(8000677));
        if (!line.extra().Value1.isEmpty()) {
            FC_files = line.extra().Value1;
            FC_real_date = line.real_date;
            const TNY_file_list_result r =
                make_download_files(LV_msg_files, FC_files, c->get_download_dir(),
                                    line.real_date.left(8), nullptr, {}, false, line.send_device);
            PL_key_attachment_lines();
            LV_msg_files->format_chat();
            if (r.added > 0) {
                LA_msg_filelist->setText(fill_memo_arguments(
                    dictionary_text(800063), {QString::number(r.added), r.total_size_text}));
                for (QWidget* w : std::initializer_list<QWidget*>{PA_msg_file, LA_msg_file_title,
                                                                  LA_msg_filelist, BTN_file_open})
                    w->show();
            }
        }
    }
    // 15.
    LA_msg_subject_text->setCursor(Qt::PointingHandCursor);
    PA_msg_title->show();
    PL_resize_form();
}

void TFM_recv_msg::PL_key_attachment_lines() {
    // Each attachment's key names its own temporary folder: two memos' files of one name never
    // meet there.
    for (int i = 0; i < LV_msg_files->LineCount(); ++i)
        if (TNYChatLineInfo* L = LV_msg_files->GetChatLineInfo(i); L && L->Linekey.isEmpty())
            L->Linekey = FC_key + QStringLiteral("_%1").arg(i);
}

void TFM_recv_msg::PL_import_editor_html(const QString& html) {
    if (DED_msg_content) DED_msg_content->PL_edge_import_html(html);
}

// ---- browser events ------------------------------------------------------------------------

void TFM_recv_msg::PL_memo_link(const QString& url) {
    // A web page's window has no attachment list; its links and new windows still leave.
    if (form_close) return;
    switch (memo_link_kind(url)) {
        case mlk_poll: {
            TFM_recv_msg* poll =
                show_recv_msg_form_kind(this, FC_key, {}, poll_link_address(url, own_user_id()), {},
                                        top_most, umfk_web_poll, {});
            if (poll) poll->set_position_at_side(this, false, false);
            return;
        }
        case mlk_file: {
            const QString name = file_link_name(url);
            if (name.isEmpty()) return;
            if (!LV_msg_files || LV_msg_files->LineCount() == 0) {
                PL_hint(60112);
                return;
            }
            int found = -1;
            for (int i = 0; i < LV_msg_files->LineCount(); ++i) {
                const TNYChatLineInfo* l = LV_msg_files->PeekChatLineInfo(i);
                if (l && QFileInfo(l->file_name).fileName().toUpper() == name.toUpper()) found = i;
            }
            if (found < 0) return;
            const QString suffix = QStringLiteral(" (\"") + name + QStringLiteral("\")");
            MI_linkfile_open->setText(dictionary_text(700087) + suffix);
            MI_linkfile_down->setText(dictionary_text(700088) + suffix);
            MI_linkfile_open->setData(found);
            MI_linkfile_down->setData(found);
            FC_linkfile_line = found;
            PM_linkfile->popup(QCursor::pos() + QPoint(0, 5));
            return;
        }
        case mlk_other:
            if (!outside_link_allowed(url)) {
                add_log(QStringLiteral("[PL_memo_link] refused address scheme"), 1);
                return;
            }
            if (const auto& open = recv_msg_calls().open_outside)
                open(url);
            else
                QDesktopServices::openUrl(QUrl(url));
            return;
    }
}

void TFM_recv_msg::DED_msg_contentDocumentComplete() {
    if (form_close || !DED_msg_content) return;
    post_deferred("TFM_recv_msg.Skin_formActivate", [this] { PL_resize_web_document(); });
    if (!DED_msg_content->has_document()) return;
    // The body's length only: a page may show private text.
    add_log(
        QStringLiteral("WEB_[DocumentComplete] body=%1").arg(DED_msg_content->body_text().size()),
        3);
    // Text colours the sender chose for another background stay readable on the skin colour.
    const QPointer<TFM_recv_msg> alive(this);
    if (TWebContainerView* browser = DED_msg_content->browser())
        WEB_set_font_HandleElements(TWebDocument{browser->host()}, config()->Env_skin_color, false);
    if (!alive || form_close || !DED_msg_content) return;
    if (!is_web_form_kind(FC_msg_kind)) return;
    // A sign-on answer counts only from a page of the configured sign-on host.
    const QString sso = config()->Env_saml_url;
    if (sso.isEmpty() ||
        QUrl(sso).host().compare(DED_msg_content->page_url().host(), Qt::CaseInsensitive) != 0)
        return;
    const QString value = DED_msg_content->input_value(QStringLiteral("SAMLResponse"));
    if (value.isEmpty()) return;
    hide();
    if (const auto& saml = recv_msg_calls().decode_saml) saml(value);
    // The page may complete while the window is still showing it, when a close is refused: the
    // hidden window would stay for good.
    force_close = true;
    close();
}

void TFM_recv_msg::DED_msg_contentTitleChange(const QString& title) {
    if (is_web_form_kind(FC_msg_kind) && title.toUpper() == u"CLOSE") close();
}

void TFM_recv_msg::DED_msg_content_edgeWebMessageReceived(const QString& json) {
    if (json == u"\"CLOSE_NOTE\"" && showing_end && working_end && !form_close &&
        !picker_escape_guard())
        close();
}
