// The compose window with the organisation's editor page as its body: the page's messages
// (a picture chosen or pasted in the page, the picture dialog, the screen capture, the vote
// button, send and close), the picture upload to the editor's picture service and the
// picture put back into the page.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QWebEngineView>
#include <nlohmann/json.hpp>

#include "config/dadi_config.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "core/folders.h"
#include "core/html_text.h"
#include "core/log_thread.h"
#include "core/path_names.h"
#include "core/process_state.h"
#include "core/text_lookup.h"
#include "dialogs/capture_start.h"
#include "dialogs/dialog_answerer.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "net/http_client.h"

namespace {

constexpr char kMsgKey[] = "FEX056";

const QString kShortFocus = QStringLiteral(
    "setTimeout(function() {  var editor = document.querySelector(\".ProseMirror\");  if "
    "(editor) editor.focus();}, 300);");

// The text of a JSON value that is a string; empty otherwise.
std::string json_string(const std::string& text) {
    try {
        const nlohmann::json v = nlohmann::json::parse(text);
        return v.is_string() ? v.get<std::string>() : std::string();
    } catch (const nlohmann::json::exception&) {
        return {};
    }
}

}  // namespace

void TFM_send_msg::DED_content_edgeWebMessageReceived(const QString& json) {
    QString message = json;
    QString saved;
    if (json.contains(QStringLiteral("UPLOAD_IMAGE\\\""))) {
        if (!PL_save_editor_image(QString::fromStdString(json_string(json.toStdString())), saved))
            return;
        message = QStringLiteral("IMAGE_UPLOAD_BINARY");
    }
    FC_dialog_file_open = true;
    struct TReset {
        bool& flag;
        ~TReset() { flag = false; }
    } reset{FC_dialog_file_open};
    if (message == u"IMAGE_UPLOAD_BINARY") {
        PL_upload_editor_image(saved);
    } else if (message == u"\"IMAGE_UPLOAD\"") {
        const QString file = PL_pick_picture_file();
        if (!file.isEmpty()) PL_upload_editor_image(file);
    } else if (message == u"\"CAPTURE_SCREEN\"") {
        PL_start_editor_capture();
    } else if (message == u"\"REGISTER_SURVEY\"") {
        // The toolbar's vote button, hidden with the toolbar on the editor page.
        if (TB_poll && TB_poll->isVisibleTo(PA_edit_btns)) TB_pollClick();
    } else if (message == u"\"SEND_NOTE\"") {
        BTN_sendClick();
    } else if (message == u"\"CLOSE_NOTE\"") {
        PL_close_request();
    }
}

bool TFM_send_msg::PL_save_editor_image(const QString& message, QString& path) {
    path.clear();
    nlohmann::json v;
    try {
        v = nlohmann::json::parse(message.toStdString());
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    const auto member = [&v](const char* name) {
        const auto it = v.find(name);
        return it != v.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                : QString();
    };
    if (!v.is_object() || member("type") != u"UPLOAD_IMAGE") return false;
    // Why the check: the page names the file; only its base name, and a name that passes the
    // shared check, becomes part of the path.
    const QString name = QFileInfo(member("name")).fileName();
    if (!is_safe_path_name(name)) {
        add_log(QStringLiteral("[PL_save_editor_image] the picture's name is refused"), 1);
        return false;
    }
    const QString data_url = member("dataUrl");
    const qsizetype comma = data_url.indexOf(u',');
    const QByteArray data =
        QByteArray::fromBase64(data_url.mid(comma < 0 ? 0 : comma + 1).toLatin1());
    const QString folder =
        QDir(get_program_data_dir(true)).filePath(QStringLiteral("dn_temporary"));
    if (!QDir().mkpath(folder)) return false;
    const QString file = QDir(folder).filePath(name);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size()) return false;
    path = file;
    return true;
}

QString PL_get_upload_url(const QByteArray& reply, const QString& base, const QString& user_id) {
    QString url;
    try {
        const nlohmann::json v = nlohmann::json::parse(reply.toStdString());
        if (v.is_object())
            if (const auto it = v.find("url"); it != v.end() && it->is_string())
                url = QString::fromStdString(it->get<std::string>());
    } catch (const nlohmann::json::exception&) {
        return {};
    }
    url.replace(QStringLiteral("(URL)"), base);
    url.replace(QStringLiteral("(USER_ID)"), user_id);
    url.replace(QStringLiteral("(MSG_KEY)"), QLatin1String(kMsgKey));
    return url;
}

bool TFM_send_msg::PL_upload_editor_image(const QString& file) {
    const auto c = config();
    TNY_http_request request = outside_request(
        QStringLiteral("POST"), c->Env_editor_img_url + QStringLiteral("/note_img_upload"), 30000);
    request.headers << qMakePair(QByteArray("Authorization"),
                                 QByteArray("Bearer ") + c->Env_api_token.toUtf8());
    request.form = {{QStringLiteral("sendID"), own_user_id(), {}},
                    {QStringLiteral("msgKey"), QLatin1String(kMsgKey), {}},
                    {QStringLiteral("file"), {}, file}};
    const TNY_http_result reply = http_perform_here(request);
    const QString url = reply.success()
                            ? PL_get_upload_url(reply.body, c->Env_editor_img_url, own_user_id())
                            : QString();
    // The token stays out of the log: the address alone, its query masked.
    if (url.isEmpty()) {
        add_log(QStringLiteral("[PL_upload_editor_image] the picture was not taken: ") +
                    mask_url_query(request.url) + u' ' + QString::number(reply.status),
                1);
        PL_hint(dictionary_text(10000912), 3000, true);
        return false;
    }
    DED_content->run_page_script(
        QStringLiteral("editorAPI.insertImage(%1);").arg(json_escape_string(url)));
    DED_content->view()->setFocus();
    DED_content->run_page_script(kShortFocus);
    return true;
}

void TFM_send_msg::PL_start_editor_capture() {
    const auto& program = memo_window_calls().capture_program;
    const QString tool = program.is_set() ? program() : capture_tool_program();
    // The window stays shown; the tool gets the user's language like every other capture.
    if (start_capture_tool(
            this, FC_capture_tool, FC_capture_pid, tool, config()->Env_language_name, {},
            [this](bool success, const QString& file) { PL_capture_end(success, file); }, false))
        working = true;
}

void TFM_send_msg::PL_create_editor_buttons() {
    const auto c = config();
    const auto button = [&](const char* name, int caption, int hint) {
        auto* b = new TOnBitBtn(PA_check);
        b->setObjectName(QLatin1String(name));
        b->SetCaption(dictionary_text(caption));
        b->setToolTip(dictionary_text(hint));
        b->setFixedSize(QFontMetrics(b->font()).horizontalAdvance(b->Caption()) + 30, 30);
        return b;
    };
    BTN_tmp_load = button("BTN_tmp_load", 10000213, 10000215);
    BTN_tmp_load->OnClick = [this](TOnBitBtn*) {
        if (!FC_sending) TB_save_tmpClick();
    };
    BTN_send = button("BTN_send", 10000214, 10000216);
    BTN_send->OnClick = [this](TOnBitBtn*) { BTN_sendClick(); };
    const bool page = c->Env_msg_editor_new;
    BTN_send->setVisible(page);
    BTN_tmp_load->setVisible(page && !c->Env_no_visible_temp_msg);
    // The page's send button takes the place of the old editor's.
    BTN_msg_send->setVisible(!page);
}
