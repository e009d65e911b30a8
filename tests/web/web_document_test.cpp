// The web documents in a real browser host (offscreen), pages from the loopback HTTP peer or
// written as message pages: the in-window link opener (GET and POST, recolouring, zoom), the
// message page with its line ends, apostrophes and scripts off, the office class rules, the
// editing commands, and a hidden form page that posts to the peer by itself.
#include "web/web_document.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "browser/web_container.h"
#include "config/color_text.h"
#include "config/dadi_config.h"
#include "core/folders.h"
#include "peers/http_peer.h"
#include "platform/event_wait.h"
#include "web/web_edit_commands.h"
#include "web/web_launchers.h"
#include "web/web_link_openers.h"
#include "web/web_recolor.h"

namespace {

constexpr int kWait = 10000;

THttpPeerReply serve(const THttpPeerRequest& request) {
    THttpPeerReply reply;
    reply.content_type = "text/html; charset=utf-8";
    if (request.target.startsWith("/page"))
        reply.body =
            "<html><body bgcolor=\"#000000\"><font color=\"#FFFFFF\">white</font>"
            "<p>it's</p></body></html>";
    else
        reply.body = "<html><body><p>posted</p></body></html>";
    return reply;
}

struct WebDocument : ::testing::Test {
    QWidget window;
    QWebEngineView* view = new QWebEngineView(&window);
    TWebContainer host{view};
    THttpPeer peer{serve};

    WebDocument() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        window.resize(480, 320);
        window.show();
        update_config([](TNY_dadi_config& c) {
            c.Env_apply_web_color = true;
            c.Env_apply_style_html = false;
            c.Env_skin_color = clWhite;
        });
    }
    ~WebDocument() override {
        update_config([](TNY_dadi_config& c) { c.Env_apply_web_color = false; });
    }
    QVariant run(const QString& script) {
        return host.RunAppScript(script, kWait).value_or(QVariant());
    }
    // The count-th request for a page (the engine's own icon requests left out).
    THttpPeerRequest wait_request(int count) {
        std::vector<THttpPeerRequest> pages;
        delay_until(kWait, {}, [&](const QString&) {
            pages.clear();
            for (const THttpPeerRequest& r : peer.requests())
                if (!r.target.startsWith("/favicon")) pages.push_back(r);
            return pages.size() >= size_t(count);
        });
        return pages.size() >= size_t(count) ? pages[count - 1] : THttpPeerRequest{};
    }
};

TEST_F(WebDocument, InWindowOpenerGetsRecoloursZoomsAndPosts) {
    const TWebDocument page =
        PL_run_in_explorer(&host, {}, peer.url("/page?x=1&y=2"), QStringLiteral("UM=GET"), {}, {});
    ASSERT_TRUE(page);
    const THttpPeerRequest get = wait_request(1);
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.target, "/page?x=1&y=2");
    // The page's black body differs from the white skin: the white font is made readable on
    // the white it is assumed to stand on, and the body keeps its own colour.
    EXPECT_EQ(color_to_rgb(web_last_body_color), 0);
    const QString readable = gfx_color_to_html(gfx_contrast_color(clWhite, clWhite));
    EXPECT_NE(readable, QStringLiteral("#FFFFFF"));
    EXPECT_EQ(
        run(QStringLiteral("document.querySelector('font').getAttribute('color')")).toString(),
        readable);
    EXPECT_EQ(run(QStringLiteral("document.body.getAttribute('bgcolor')")).toString(),
              QStringLiteral("#000000"));
    EXPECT_EQ(host.ZoomPercent(), qBound(25, config()->get_html_scale_factor(), 500));
    // Read back as stored: apostrophes as grave accents.
    EXPECT_TRUE(WEB_get_document_html(page, false).contains(QStringLiteral("<p>it`s</p>")));

    // Without UM=GET the query is posted to the address before the "?".
    const TWebDocument posted =
        PL_run_in_explorer(&host, page, peer.url("/form?a=1&b=%20x?ignored"), QString(), {}, {});
    ASSERT_TRUE(posted);
    const THttpPeerRequest post = wait_request(2);
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.target, "/form");
    EXPECT_EQ(post.body, "a=1&b=%20x");
    EXPECT_EQ(post.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(WEB_get_document_text(posted).trimmed(), QStringLiteral("posted"));
}

TEST_F(WebDocument, MessagePageFragmentAndWholePage) {
    const TWebDocument doc = WEB_real_append_html(
        &host, {}, QStringLiteral("one\r\ntwo it`s<script>document.title='ran'</script>"), clWhite,
        QString(), 0, QString());
    ASSERT_TRUE(doc);
    EXPECT_TRUE(run(QStringLiteral("document.body.innerHTML"))
                    .toString()
                    .contains(QStringLiteral("one<br>two it's")));
    EXPECT_EQ(run(QStringLiteral("document.title")).toString(), QStringLiteral("no name"))
        << "the page's own scripts never run";
    EXPECT_EQ(run(QStringLiteral("document.body.getAttribute('background')")).toString(),
              QStringLiteral("@backgound_image@"));
    const QString text = WEB_get_document_text(doc);
    EXPECT_FALSE(text.contains(QStringLiteral("no name")));
    EXPECT_EQ(text.trimmed(), QStringLiteral("one\ntwo it's"));
    EXPECT_TRUE(WEB_get_document_html(doc, false).contains(QStringLiteral("two it`s")));
    EXPECT_EQ(color_to_rgb(WEB_get_body_color(doc)), clWhite);

    // A whole page on another background is recoloured; links get a target when asked.
    const TWebDocument page = WEB_real_append_html(
        &host, doc,
        QStringLiteral("<html><body bgcolor='#000000'><font color='#FFFFFF'>x</font>"
                       "<a href='http://h/'>l</a></body></html>"),
        clWhite, QString(), 0, QString());
    ASSERT_TRUE(page);
    EXPECT_NE(
        run(QStringLiteral("document.querySelector('font').getAttribute('color')")).toString(),
        QStringLiteral("#FFFFFF"));
    EXPECT_TRUE(WEB_get_document_html(page, true)
                    .contains(QStringLiteral("target=\"_blank\""), Qt::CaseInsensitive));

    // The style setting keeps pages as they come.
    update_config([](TNY_dadi_config& c) { c.Env_apply_style_html = true; });
    WEB_real_append_html(&host, page,
                         QStringLiteral("<html><body bgcolor='#000000'><font color='#FFFFFF'>x"
                                        "</font></body></html>"),
                         clWhite, QString(), 0, QString());
    EXPECT_EQ(
        run(QStringLiteral("document.querySelector('font').getAttribute('color')")).toString(),
        QStringLiteral("#FFFFFF"));
    update_config([](TNY_dadi_config& c) { c.Env_apply_style_html = false; });
}

TEST_F(WebDocument, OfficeClassRulesCarryIntoCells) {
    const QString office = QStringLiteral(
        "<html><head><meta name=Generator content=\"Microsoft Excel 15\">"
        "<style>td{padding-top:3px;padding-bottom:3px;padding-left:3px;padding-right:3px}"
        ".xl65{text-align:center;font-weight:700;border:1px solid rgb(255, 0, 0)}"
        ".f1{color:red}</style></head><body>"
        "<table><tr><td class=xl65>a</td><td>b<font class=f1>x</font></td></tr>"
        "<tr><td><font class=f1>y</font></td></tr></table></body></html>");
    const TWebDocument doc = WEB_write_html(&host, {}, office, QString());
    ASSERT_TRUE(doc);
    EXPECT_TRUE(WEB_is_office_html(doc));
    WEB_load_css_rules(doc);
    EXPECT_TRUE(css_class_dictionary().contains(QStringLiteral(".xl65")));
    EXPECT_TRUE(css_class_dictionary().contains(QStringLiteral("TD")));
    // The paste loses the style sheet: the cells and fonts keep only their classes.
    run(QStringLiteral("document.querySelector('style').remove();true"));
    WEB_set_font_HandleElements(doc, clWhite, false);
    EXPECT_TRUE(css_class_dictionary().isEmpty());
    const QVariantList cell =
        run(QStringLiteral(
                "var s=document.querySelector('td').style;[s.textAlign,s.fontWeight,s.paddingTop,"
                "s.borderTopColor,s.backgroundColor,s.color]"))
            .toList();
    ASSERT_EQ(cell.size(), 6);
    EXPECT_EQ(cell[0].toString(), QStringLiteral("center"));
    EXPECT_EQ(cell[1].toString(), QStringLiteral("700"));
    EXPECT_EQ(cell[2].toString(), QStringLiteral("3px"));
    EXPECT_EQ(cell[3].toString(), QStringLiteral("rgb(255, 0, 0)"));
    EXPECT_FALSE(cell[4].toString().isEmpty());
    EXPECT_EQ(cell[5].toString(), QStringLiteral("rgb(0, 0, 0)"));
    // One ".f1" rule for both fonts, at the start of the first style sheet.
    EXPECT_EQ(run(QStringLiteral("var r=document.styleSheets[0].cssRules;"
                                 "[r.length,r[0].selectorText,r[0].style.color]"))
                  .toList(),
              (QVariantList{1, QStringLiteral(".f1"), QStringLiteral("red")}));
    // The plain cell got readable border colours.
    EXPECT_NE(
        run(QStringLiteral("document.querySelectorAll('td')[1].style.borderTopColor")).toString(),
        QString());
    // Without new rules a second run changes no cell.
    run(QStringLiteral("document.querySelector('td').style.paddingTop='9px';true"));
    WEB_set_font_HandleElements(doc, clWhite, false);
    EXPECT_EQ(run(QStringLiteral("document.querySelector('td').style.paddingTop")).toString(),
              QStringLiteral("9px"));
}

TEST_F(WebDocument, EditCommands) {
    const TWebDocument doc = WEB_real_append_html(
        &host, {}, QStringLiteral("cat dog <i>Cat</i> bird CAT<img id=p src='x.png'>"), clWhite,
        QString(), 0, QString());
    ASSERT_TRUE(doc);
    WEB_set_text_color(&host, QStringLiteral("cat"), 0x0000FF, 0x00FFFF);
    EXPECT_EQ(run(QStringLiteral("document.querySelectorAll('span[style=\"color:#FF0000; "
                                 "background-color:#FFFF00\"]').length"))
                  .toInt(),
              3);

    run(
        QStringLiteral("var r=document.createRange(),t=document.body.childNodes;"
                       "var w=document.createTreeWalker(document.body,NodeFilter.SHOW_TEXT);"
                       "var n;while((n=w.nextNode()))if(n.data.indexOf('dog')>=0)break;"
                       "r.setStart(n,n.data.indexOf('dog'));r.setEnd(n,n.data.indexOf('dog')+3);"
                       "getSelection().removeAllRanges();getSelection().addRange(r);true"));
    QString text = QStringLiteral("unchanged");
    WEB_get_selected_text(doc, text);
    EXPECT_EQ(text, QStringLiteral("dog"));
    WEB_copy_selection(doc);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("dog"));

    WEB_paste_html(&host, QStringLiteral("<b id=fish>fish</b>"));
    EXPECT_EQ(run(QStringLiteral("document.getElementById('fish').textContent")).toString(),
              QStringLiteral("fish"));
    EXPECT_FALSE(run(QStringLiteral("document.body.textContent"))
                     .toString()
                     .contains(QStringLiteral("dog")));

    // A selected picture is a control selection: no text.
    run(
        QStringLiteral("var r=document.createRange();r.selectNode(document.getElementById('p'));"
                       "getSelection().removeAllRanges();getSelection().addRange(r);true"));
    WEB_get_selected_text(doc, text);
    EXPECT_EQ(text, QString());

    run(QStringLiteral("document.body.style.height='3000px';window.scrollTo(0,500);true"));
    WEB_set_zoom(doc, 150);
    EXPECT_EQ(host.ZoomPercent(), 150);
    EXPECT_EQ(run(QStringLiteral("window.scrollY")).toInt(), 0);
    EXPECT_EQ(WEB_exec_command(TWebDocument{}, QString(), kWebCmdOpticalZoom, 0, 100, nullptr),
              kWebUnexpected);
}

TEST_F(WebDocument, HiddenPagePostsToThePeer) {
    QTemporaryDir dir;
    set_hidden_page_folder(dir.path() + QStringLiteral("/open_html"));
    QStringList pages;
    set_web_launcher({[&](const QString&, const QStringList& a) {
                          pages << a;
                          return true;
                      },
                      [&](const QString& t) {
                          pages << t;
                          return true;
                      }});
    PL_run_explorer(nullptr, peer.url("/form?user=kim&note=a<b>"),
                    QStringLiteral("UM=POST,UTF8=TRUE"), {}, QStringLiteral("GET"), {});
    ASSERT_EQ(pages.size(), 1);
    ASSERT_TRUE(QFile::exists(pages[0]));
    // The view stands in for an outside browser here: its scripts on, and a local page may
    // reach the network, which the host refuses its own pages.
    host.SetPageScripts(true);
    view->page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls,
                                           true);
    host.Navigate(QUrl::fromLocalFile(pages[0]));
    const THttpPeerRequest post = wait_request(1);
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.target, "/form");
    EXPECT_EQ(post.body, "user=kim&note=a%3Cb%3E");
    EXPECT_EQ(post.header("Content-Type"), "application/x-www-form-urlencoded");

    PL_run_explorer(nullptr, peer.url("/form?second=1"), QStringLiteral("UM=POST,UTF8=TRUE"), {},
                    QStringLiteral("GET"), {});
    ASSERT_EQ(pages.size(), 2);
    EXPECT_FALSE(QFile::exists(pages[0]));
    delete_temp_files();
    set_web_launcher({});
    set_hidden_page_folder({});
}

}  // namespace

namespace {

void write_png(const QString& path) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path, "PNG"));
}

}  // namespace

TEST_F(WebDocument, LocalFilesOnlyBelowTheDataFolder) {
    const QString root = get_home_db_dir(false);
    write_png(root + QStringLiteral("inside.png"));
    QTemporaryDir outside;
    write_png(outside.path() + QStringLiteral("/outside.png"));
    const QString html = QStringLiteral(
                             "<html><body><img id=a src='file://%1inside.png'>"
                             "<img id=b src='file://%2/outside.png'></body></html>")
                             .arg(root, outside.path());
    const TWebDocument doc = WEB_write_html(&host, {}, html, QString());
    ASSERT_TRUE(doc);
    delay_until(kWait, {}, [&](const QString&) {
        return run(QStringLiteral("document.getElementById('a').complete&&"
                                  "document.getElementById('b').complete"))
            .toBool();
    });
    EXPECT_EQ(run(QStringLiteral("document.getElementById('a').naturalWidth")).toInt(), 4);
    EXPECT_EQ(run(QStringLiteral("document.getElementById('b').naturalWidth")).toInt(), 0);
    // Pictures given as file addresses count as local files when they exist.
    run(QStringLiteral("document.getElementById('a').src='file://%1inside.png';"
                       "document.getElementById('b').src='file://%2/outside.png';"
                       "document.body.appendChild(document.createElement('img')).src="
                       "'file:///no/such.png';true")
            .arg(root, outside.path()));
    QStringList files;
    EXPECT_EQ(WEB_get_local_files(doc, files), 2);
    EXPECT_EQ(files, (QStringList{root + QStringLiteral("inside.png"),
                                  outside.path() + QStringLiteral("/outside.png")}));

    // The content's size, its width kept inside the screen's work area.
    const QRect rect = WEB_get_document_rect(doc, 10, 10, 0);
    EXPECT_GT(rect.width(), 0);
    EXPECT_GT(rect.height(), 0);

    // No HTML: the blank page with its white body.
    const TWebDocument blank = WEB_write_html(&host, doc, QString(), QString());
    ASSERT_TRUE(blank);
    EXPECT_EQ(run(QStringLiteral("document.body.getAttribute('bgcolor')")).toString(),
              QStringLiteral("#ffffff"));
}

TEST_F(WebDocument, WaitsEndAtTheirLimitWithEventsRunning) {
    THttpPeer silent(http_reply(200, "", THttpPeerMode::silent));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(100);
    QElapsedTimer clock;
    clock.start();
    const TWebDocument doc = WEB_navigate_document(&host, silent.url("/never"));
    const qint64 took = clock.elapsed();
    EXPECT_GE(took, 4900);
    EXPECT_LT(took, 8000);
    EXPECT_GT(ticks, 20) << "the event loop ran during the wait";
    EXPECT_TRUE(host.Loading());
    host.WebBrowser()->stop();
}

TEST_F(WebDocument, LoginCallUsesTheOptionMethod) {
    THttpPeer login(http_reply(302, ""));
    call_login_url(login.url("/sso?id=1"), QStringLiteral("UM=POST"));
    ASSERT_EQ(login.request_count(), 1);
    EXPECT_EQ(login.requests()[0].method, "POST");
    EXPECT_EQ(login.requests()[0].target, "/sso?id=1");
    call_login_url(login.url("/sso"), QString());
    ASSERT_EQ(login.request_count(), 2);
    EXPECT_EQ(login.requests()[1].method, "GET");
}

TEST_F(WebDocument, PasteRecoloursUnlessNoColourIsGiven) {
    const TWebDocument doc = WEB_real_append_html(&host, {}, QStringLiteral("<p id=t>x</p>"),
                                                  clWhite, QString(), 0, QString());
    ASSERT_TRUE(doc);
    WEB_set_edit_mode(&host, doc, QStringLiteral("on"), QStringLiteral("auto"));
    EXPECT_EQ(run(QStringLiteral("document.designMode")).toString(), QStringLiteral("on"));
    host.SetFocus();
    // The border colour of a pasted table cell.
    auto paste = [&](TColor colour) {
        auto* data = new QMimeData;
        data->setHtml(QStringLiteral("<table><tr><td>c</td></tr></table>"));
        data->setText(QStringLiteral("c"));
        QApplication::clipboard()->setMimeData(data);
        run(
            QStringLiteral("var r=document.createRange();r.selectNodeContents("
                           "document.getElementById('t'));r.collapse(false);"
                           "getSelection().removeAllRanges();getSelection().addRange(r);true"));
        WEB_paste(doc, colour);
        delay_until(kWait, {}, [&](const QString&) {
            return run(QStringLiteral("document.querySelectorAll('td').length")).toInt() > 0;
        });
        const QVariant c =
            run(QStringLiteral("var d=document.querySelectorAll('td');"
                               "d.length?d[0].style.borderTopColor:null"));
        run(
            QStringLiteral("document.querySelectorAll('table').forEach(function(t){t.remove()});"
                           "true"));
        return c;
    };
    EXPECT_EQ(paste(clNone), QVariant(QString())) << "no colour: the paste stays as it came";
    EXPECT_EQ(paste(clWhite).toString(), QStringLiteral("rgb(0, 0, 0)"))
        << "a readable border on the background";
}
