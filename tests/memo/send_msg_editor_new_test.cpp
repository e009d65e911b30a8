// The compose window with the editor page as its body, against a page and a picture service of
// the HTTP peer: the toolbar steps aside, a picture the page hands over is saved under its base
// name, uploaded with the user's id, the fixed memo key and the bearer token, and its address
// goes back into the page; a refused upload says so; the page's send sends its export.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QWebEngineView>

#include "capture_overlay/capture_reply.h"
#include "config/color_math.h"
#include "controls/graphic_button.h"
#include "controls/on_bit_btn.h"
#include "core/folders.h"
#include "core/text_lookup.h"
#include "dialogs/capture_start.h"
#include "dialogs/dialog_answerer.h"
#include "graphics/canvas.h"
#include "memo/send_msg_body.h"
#include "memo/send_msg_form.h"
#include "memo_fixture.h"
#include "peers/http_peer.h"

namespace {

const char kEditorPage[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
    "<div class=\"ProseMirror\" contenteditable=\"true\" id=\"ed\"></div><script>"
    "const ed=document.getElementById('ed');"
    "window.editorAPI={importHTML:h=>{ed.innerHTML=h;},exportHTML:()=>ed.innerHTML,"
    "extractTitle:()=>ed.innerText.split('\\n')[0],"
    "insertImage:u=>{const i=document.createElement('img');i.src=u;ed.appendChild(i);}};"
    "</script></body></html>";

TEST(MemoEditorUpload, TheReplysAddressIsFilledAndAReplyWithoutOneGivesNone) {
    EXPECT_EQ(
        PL_get_upload_url(R"({"url":"(URL)/n/(USER_ID)/(MSG_KEY)/a.png"})", "http://h:1", "kim"),
        "http://h:1/n/kim/FEX056/a.png");
    EXPECT_EQ(PL_get_upload_url(R"({"link":"x"})", "b", "kim"), "");
    EXPECT_EQ(PL_get_upload_url(R"(["url"])", "b", "kim"), "");
    EXPECT_EQ(PL_get_upload_url("not json", "b", "kim"), "");
}

class MemoEditorNew : public MemoFixture {
protected:
    void SetUp() override {
        MemoFixture::SetUp();
        if (HasFatalFailure()) return;
        http = std::make_unique<THttpPeer>([this](const THttpPeerRequest& r) {
            THttpPeerReply reply;
            if (r.target.startsWith("/editor/editable")) {
                reply.content_type = "text/html; charset=utf-8";
                reply.body = kEditorPage;
            } else if (r.target == "/img/note_img_upload") {
                reply.status = upload_status;
                reply.body = R"({"url":"(URL)/files/(USER_ID)/(MSG_KEY)/pic.png"})";
            } else {
                reply.status = 404;
            }
            return reply;
        });
        update_config([this](TNY_dadi_config& c) {
            c.Env_msg_editor_new = true;
            c.Env_msg_editor_url = http->url("/editor");
            c.Env_editor_img_url = http->url("/img");
            c.Env_api_token = "tok-123";
        });
    }
    QString page_html(TFM_send_msg* w) {
        w->DED_content->export_page();
        return w->DED_content->html();
    }
    static void post(TFM_send_msg* w, const QString& value) {
        w->DED_content->run_page_script("window.chrome.webview.postMessage(" + value + ");");
    }
    std::unique_ptr<THttpPeer> http;
    std::atomic<int> upload_status{200};
};

TEST_F(MemoEditorNew, APictureOfThePageIsUploadedAndComesBackAsItsAddress) {
    TFM_send_msg* w = open("lee");
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->DED_content->editor_page());
    EXPECT_EQ(w->DED_content->view()->objectName(), "DED_content_edge");
    EXPECT_FALSE(w->PA_edit_btns->isVisible());
    EXPECT_FALSE(w->PL_is_content_changed()) << "an empty page is unchanged";

    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The page names the file; only its base name is used.
    post(w,
         "JSON.stringify({type:'UPLOAD_IMAGE',name:'../../up/pic.png',dataUrl:"
         "'data:image/png;base64," +
             QString::fromLatin1(png.toBase64()) + "'})");
    const QString saved = QDir(get_program_data_dir(true)).filePath("dn_temporary/pic.png");
    const auto uploads = [this] {
        std::vector<THttpPeerRequest> out;
        for (const THttpPeerRequest& r : http->requests())
            if (r.target == "/img/note_img_upload") out.push_back(r);
        return out;
    };
    ASSERT_TRUE(wait_until(5000, [&] { return uploads().size() == 1; }));
    EXPECT_TRUE(QImage(saved).size() == QSize(20, 10)) << saved.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(get_program_data_dir(true)).filePath("up/pic.png")));
    const THttpPeerRequest upload = uploads().back();
    EXPECT_EQ(upload.method, "POST");
    EXPECT_EQ(upload.target, "/img/note_img_upload");
    EXPECT_EQ(upload.header("Authorization"), "Bearer tok-123");
    EXPECT_TRUE(upload.body.contains("name=\"sendID\"\r\n\r\nkim\r\n"));
    EXPECT_TRUE(upload.body.contains("name=\"msgKey\"\r\n\r\nFEX056\r\n"));
    EXPECT_TRUE(upload.body.contains("name=\"file\"")) << upload.body.left(400).toStdString();
    EXPECT_TRUE(upload.body.contains(png));
    const QString address = http->url("/img") + "/files/kim/FEX056/pic.png";
    EXPECT_TRUE(wait_until(3000, [&] { return page_html(w).contains(address); }))
        << page_html(w).toStdString();

    // A refused upload puts nothing in and says so.
    upload_status = 500;
    hints.clear();
    post(w, "JSON.stringify({type:'UPLOAD_IMAGE',name:'two.png',dataUrl:'data:image/png;base64," +
                QString::fromLatin1(png.toBase64()) + "'})");
    EXPECT_TRUE(wait_until(5000, [&] { return !hints.isEmpty(); }));
    EXPECT_EQ(hints.value(0), dictionary_text(10000912));
    EXPECT_EQ(page_html(w).count("<img"), 1);
    w->resize(700, 520);
    grab(w, "memo_compose_editor_page");
}

TEST_F(MemoEditorNew, ThePagesSendSendsItsExportAndItsCloseClosesTheWindow) {
    QPointer<TFM_send_msg> w = open("lee");
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(2000, [&] { return w->showing_end; }));
    w->DED_content->run_page_script("editorAPI.importHTML('<p>Hello from the editor</p>');");
    ASSERT_TRUE(wait_until(3000, [&] { return page_html(w).contains("Hello from the editor"); }));
    EXPECT_TRUE(w->PL_is_content_changed());
    post(w, "'SEND_NOTE'");
    // The page's message comes in through the event loop.
    ASSERT_TRUE(wait_until(8000, [&] { return memo_count() > 0; }));
    TNY_memo_packet_fields f;
    ASSERT_TRUE(sent_memo(1, f, 8000))
        << hints.join("; ").toStdString() << " " << script->asked().size();
    EXPECT_TRUE(f.content.contains("Hello from the editor") || !f.encrypt_key.isEmpty());
    EXPECT_EQ(f.subject, "Hello from the editor");

    QPointer<TFM_send_msg> other = open("park");
    ASSERT_TRUE(other);
    ASSERT_TRUE(wait_until(2000, [&] { return other->showing_end; }));
    post(other, "'CLOSE_NOTE'");
    EXPECT_TRUE(wait_until(3000, [&] { return other.isNull() || !other->isVisible(); }));
}

TEST_F(MemoEditorNew, ThePagesCaptureStartsTheToolWithTheUsersLanguageAndUploadsThePicture) {
    update_config([](TNY_dadi_config& c) { c.Env_language_name = "English"; });
    const QString stub = capture_stub();
    ASSERT_FALSE(stub.isEmpty());
    memo_window_calls().capture_program = [stub] { return stub; };
    TFM_send_msg* w = open("lee");
    ASSERT_TRUE(w);
    post(w, "'CAPTURE_SCREEN'");
    ASSERT_TRUE(wait_until(5000, [&] {
        QFile f(dir.path() + "/capture_arg.txt");
        return f.open(QIODevice::ReadOnly) && f.readAll().endsWith("\n");
    }));
    EXPECT_TRUE(script->asked().empty()) << "no question first";
    QFile arg(dir.path() + "/capture_arg.txt");
    ASSERT_TRUE(arg.open(QIODevice::ReadOnly));
    const std::uint64_t id = std::uint64_t(w->internalWinId());
    EXPECT_EQ(QString::fromUtf8(arg.readAll()).trimmed(), QString::number(id) + "|English");
    EXPECT_TRUE(w->isVisible());

    const QString shot = capture_tool_dir() + "/Screen_capture_20261227101010123.jpg";
    QDir().mkpath(capture_tool_dir());
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    ASSERT_TRUE(image.save(shot, "JPG"));
    EXPECT_TRUE(route_memo_copy_data(id, capture_reply_bytes(true, shot), w->FC_capture_pid));
    const QString address = http->url("/img") + "/files/kim/FEX056/pic.png";
    EXPECT_TRUE(wait_until(3000, [&] { return page_html(w).contains(address); }))
        << page_html(w).toStdString();
    memo_window_calls().capture_program = nullptr;
}

}  // namespace

TEST_F(MemoEditorNew, TheCloseQuestionLaysTheCoverWindowOverThePageUntilItIsAnswered) {
    QPointer<TFM_send_msg> w = open("lee");
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(2000, [&] { return w->showing_end; }));
    // The page fills the body panel without the toolbar.
    EXPECT_TRUE(w->PA_edit_btns->isHidden());
    EXPECT_EQ(w->DED_content->geometry(),
              QRect(0, 0, w->PA_content->width(), w->PA_content->height() - 4));
    w->DED_content->run_page_script("editorAPI.importHTML('<p>Half a thought</p>');");
    ASSERT_TRUE(wait_until(3000, [&] { return page_html(w).contains("Half a thought"); }));
    struct Seen {
        bool window = false, on_top = false;
        QRect place;
        double opacity = 0;
        QColor fill;
        QWidget* parent = nullptr;
    } seen;
    // Esc keeps the window: the cover goes with the question.
    script->answer(umk_close, {}, std::nullopt, [&](const TNY_dialog_question&) {
        QWidget* layer = memo_shade_layer();
        if (!layer || !layer->isVisible()) return true;
        seen.window = layer->isWindow();
        seen.on_top = layer->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
                      layer->windowFlags().testFlag(Qt::FramelessWindowHint);
        seen.place = layer->geometry();
        seen.opacity = layer->windowOpacity();
        seen.parent = layer->parentWidget();
        seen.fill = layer->grab().toImage().pixelColor(2, 2);
        return true;
    });
    w->close();
    ASSERT_TRUE(w);
    EXPECT_TRUE(seen.window);
    EXPECT_TRUE(seen.on_top);
    EXPECT_EQ(seen.parent, w.data());
    EXPECT_EQ(seen.place, QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
    EXPECT_NEAR(seen.opacity, 128 / 255.0, 0.01);
    EXPECT_EQ(seen.fill, QColor::fromRgba(gfx_rgb_to_pixel(clMenu)));
    EXPECT_EQ(w->PopupPanel_msg, nullptr) << "the page's window has no cover panel";
    EXPECT_EQ(memo_shade_layer(), nullptr);
    // One cover for the whole program: another window's cover replaces it.
    QPointer<TFM_send_msg> other = open("park");
    ASSERT_TRUE(other);
    PL_shade_layer_form(w, 128, true);
    QPointer<QWidget> first = memo_shade_layer();
    PL_shade_layer_form(other, 128, true);
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(memo_shade_layer());
    EXPECT_EQ(memo_shade_layer()->parentWidget(), other.data());
    PL_shade_layer_form(other, 128, false);
    EXPECT_EQ(memo_shade_layer(), nullptr);
}

TEST_F(MemoEditorNew, TheWindowsOwnSendAndDraftButtonsStandBesideThePage) {
    QPointer<TFM_send_msg> w = open("lee");
    ASSERT_TRUE(w);
    ASSERT_TRUE(wait_until(2000, [&] { return w->showing_end; }));
    EXPECT_TRUE(w->BTN_msg_send->isHidden());
    ASSERT_TRUE(w->BTN_send->isVisible());
    ASSERT_TRUE(w->BTN_tmp_load->isVisible());
    EXPECT_EQ(w->BTN_tmp_load->toolTip(), dictionary_text(10000215));
    EXPECT_LT(w->BTN_tmp_load->x(), w->BTN_send->x());
    QTest::mouseClick(w->BTN_tmp_load, Qt::LeftButton);
    ASSERT_EQ(popups.size(), 1);
    EXPECT_EQ(popups[0],
              QString::number(int(mpk_msg_tmp_list)) + "|" + dictionary_text(2761) + "|");
    picker_open() = false;
    w->DED_content->run_page_script("editorAPI.importHTML('<p>Sent by the button</p>');");
    ASSERT_TRUE(wait_until(3000, [&] { return page_html(w).contains("Sent by the button"); }));
    grab(w, "memo_compose_editor_page_buttons");
    QTest::mouseClick(w->BTN_send, Qt::LeftButton);
    TNY_memo_packet_fields f;
    ASSERT_TRUE(sent_memo(1, f, 8000)) << hints.join("; ").toStdString();
    EXPECT_EQ(f.subject, "Sent by the button");

    // Without drafts the draft button is not offered.
    update_config([](TNY_dadi_config& c) { c.Env_no_visible_temp_msg = true; });
    QPointer<TFM_send_msg> bare = open("park");
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->BTN_tmp_load->isHidden());
    EXPECT_TRUE(bare->TB_save_tmp->isHidden());
    EXPECT_FALSE(bare->BTN_send->isHidden());
}
