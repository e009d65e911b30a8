// Link preview cards against the loopback HTTP peer: the card joins its line with its cache
// files, a second add reads the cache, refused addresses and cache-only views ask nothing.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <thread>

#include "chat_view_fixture.h"
#include "net/internet_transfer.h"
#include "peers/http_peer.h"

namespace {

// Takes a chat line with a link through the whole preview path: the view asks for the page and its
// picture, the peer answers, and a card row joins the transcript. PreviewFixture replaces the
// view's three fetch hooks, changing only the address and leaving the transfer to the real
// downloader. Answers arrive later, so a test adds lines, calls settle and then counts rows; the
// peer's request count tells a fetched card from a cached one.
QByteArray png_bytes(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The preview fetches of the client, with the address's host sent to the peer: the links of
// the lines name a host that the test machine does not resolve.
struct PreviewFixture {
    // Members go in reverse order: the view first, while the peer and the cache directory its
    // hooks and files rely on still exist.
    QTemporaryDir dir;
    THttpPeer peer{[](const THttpPeerRequest& r) {
        THttpPeerReply reply;
        if (r.target.startsWith("/pic")) {
            reply.content_type = "image/png";
            reply.body = png_bytes(400, 200);
        } else {
            reply.content_type = "text/html; charset=utf-8";
            // The description holds a line break to show that it becomes one space on the card,
            // and the picture's address uses the same unresolved host, so it needs the routing
            // too.
            reply.body =
                "<html><head><meta property=\"og:title\" content=\"Loopback page\">"
                "<meta property=\"og:description\" content=\"two\r\nlines\">"
                "<meta property=\"og:image\" content=\"http://www.preview-peer.test/pic.png\">"
                "</head><body></body></html>";
        }
        return reply;
    }};
    ViewFixture f;
    PreviewFixture() {
        f.view->set_CachePath(dir.path());
        // Swaps the scheme and host for the peer's address and keeps the path; other addresses
        // pass unchanged. The hooks copy this lambda with its pointer to the fixture, so the
        // fixture must outlive them.
        auto route = [this](const QString& url) {
            QString routed = url;
            routed.replace(QStringLiteral("http://www.preview-peer.test"), peer.url());
            return routed;
        };
        f.view->PreviewFetch.GetUrlToHtml = [route](const QString& url) {
            return TOnInterNetDownLoad::GetUrlToHtml(route(url));
        };
        f.view->PreviewFetch.GetUrlContent = [route](const QString& url) {
            return TOnInterNetDownLoad::GetUrlContent(route(url));
        };
        f.view->PreviewFetch.DoHttpRequest = [route](const QString& url, QByteArray& body,
                                                     QStringList& headers) {
            QByteArray head;
            const QString result = TOnInterNetDownLoad::DoHttpRequest(
                false, QStringLiteral("GET"), QStringLiteral("application/x-www-form-urlencoded"),
                {}, route(url), &head, {}, &body, {}, {});
            headers = QString::fromLatin1(head).split(QStringLiteral("\r\n"));
            return result;
        };
    }
    TNYChatLineInfo* add(const QString& key, const QString& text) {
        auto d = ViewFixture::line(QStringLiteral("a"), QStringLiteral("01"));
        d.Linekey = key;
        return f.view->add_text(d, text, false);
    }
    void settle() {
        QElapsedTimer t;
        t.start();
        // The limit of ten seconds lets a stuck preview fail the checks that follow instead of
        // hanging the run. With nothing pending this returns at once.
        while (f.view->pending_previews() > 0 && t.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

}  // namespace

TEST(ChatPreview, ALinkLineGetsItsCardAndTheCacheServesTheNextAdd) {
    PreviewFixture x;
    x.add(QStringLiteral("k1"), QStringLiteral("see www.preview-peer.test/page"));
    EXPECT_EQ(x.f.view->LineCount(), 1);  // the card comes with the answer
    x.settle();
    ASSERT_EQ(x.f.view->LineCount(), 2);
    auto* card = x.f.view->GetChatLineInfo(1);
    EXPECT_EQ(card->StyleNo, lk_open_graphic);
    EXPECT_EQ(card->Linekey, QStringLiteral("k1"));
    EXPECT_EQ(card->open_graphic.og_url, QStringLiteral("http://www.preview-peer.test/page"));
    EXPECT_EQ(card->open_graphic.og_title, QStringLiteral("Loopback page"));
    EXPECT_EQ(card->open_graphic.og_description, QStringLiteral("two lines"));
    // The 400 x 200 picture is halved, as the width is the tighter limit: 200/400 is less than
    // 180/200.
    EXPECT_EQ(card->OgWidth, 200);  // fitted into the 200 x 180 box
    EXPECT_EQ(card->OgHeight, 100);
    EXPECT_FALSE(card->graphic_stream.isEmpty());
    const QString picture = x.f.view->preview_cache_file(QStringLiteral("k1"), true);
    const QString text = x.f.view->preview_cache_file(QStringLiteral("k1"), false);
    EXPECT_TRUE(picture.startsWith(x.dir.path() + QStringLiteral("/url/")));
    EXPECT_FALSE(picture.contains(QStringLiteral("k1")));  // the key is hashed
    ASSERT_TRUE(QFileInfo::exists(picture));
    QFile cached(text);
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(cached.readAll()).split(QStringLiteral("\r\n")).size(), 5);
    // Noted once the card is complete, so that any request made by the second add would show.
    const int requests = x.peer.request_count();
    EXPECT_GE(requests, 2);  // the page and the picture

    // The same line again: the card joins at once from the cache, the peer hears nothing.
    x.add(QStringLiteral("k1"), QStringLiteral("see www.preview-peer.test/page"));
    // No settle in between: the line and its card are both there when add returns. The first card
    // is not reused, so two rows become four.
    EXPECT_EQ(x.f.view->LineCount(), 4);
    EXPECT_EQ(x.f.view->GetChatLineInfo(3)->open_graphic.og_title, QStringLiteral("Loopback page"));
    EXPECT_EQ(x.peer.request_count(), requests);
    EXPECT_EQ(x.f.view->pending_previews(), 0);
}

TEST(ChatPreview, RefusedAddressesAndCacheOnlyViewsAskNothing) {
    PreviewFixture x;
    // Upper case on purpose: the ending is refused whatever its case.
    x.add(QStringLiteral("z"), QStringLiteral("get www.preview-peer.test/setup.ZIP"));
    x.add(QStringLiteral("e"), QStringLiteral("get www.preview-peer.test/tool.exe"));
    // Set only after the first two adds, so those are refused for their endings. The third address
    // could be fetched and has nothing cached, which leaves this setting alone to stop it.
    x.f.view->OnlyCashOpenGraphic = true;
    x.add(QStringLiteral("c"), QStringLiteral("see www.preview-peer.test/page"));
    x.settle();
    EXPECT_EQ(x.f.view->LineCount(), 3);
    EXPECT_EQ(x.peer.request_count(), 0);
    // A scheme is put in front of an address without one; refused names stay refused.
    QString url = QStringLiteral("www.example.org/page");
    // The address is changed in place, hence a named variable.
    EXPECT_TRUE(TOnChatView::preview_address(url));
    EXPECT_EQ(url, QStringLiteral("http://www.example.org/page"));
    // A query after the name does not hide a refused ending, and an empty address is refused as
    // well.
    for (const char* bad : {"www.example.org/a.dll", "www.example.org/b.DAT?x=1", "NO", ""}) {
        QString u = QString::fromLatin1(bad);
        EXPECT_FALSE(TOnChatView::preview_address(u)) << bad;
    }
}

TEST(ChatPreview, ACardWhoseLineWentIsDropped) {
    PreviewFixture x;
    // Replaces the fixture's replies with a slow one, leaving time to delete the line before the
    // answer comes.
    x.peer.set_responder(
        http_reply(200, "<html><head><title>slow</title></head></html>", THttpPeerMode::slow, 200));
    x.add(QStringLiteral("gone"), QStringLiteral("see www.preview-peer.test/page"));
    x.f.view->delete_linekey(QStringLiteral("gone"));
    // Waits for the pending preview to end, so that zero rows means the card was dropped and not
    // merely late.
    x.settle();
    EXPECT_EQ(x.f.view->LineCount(), 0);
}
