// The demo's function-button package and the package of its program button.
#include "demo_buttons.h"

#include <zip.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <iterator>
#include <utility>
#include <vector>

#include "peers/http_peer.h"

namespace {

struct TTabButton {
    const char *code, *name, *options;
};

// The list tabs, each switched to by its option; their pictures name the tabs' hints. The
// unread badges go by position: the second carries the chats, the third the memos, the fourth
// the link alerts.
constexpr TTabButton kTabs[] = {
    {"DEMO_ORG", "Organisation", "PROGRAM_ORGLIST=Y,PNG=ICON_001.PNG"},
    {"DEMO_CHAT", "Chat", "PROGRAM_CHATLIST=Y,PNG=ICON_002.PNG"},
    {"DEMO_MSG", "Messages", "PROGRAM_MSGLIST=Y,PNG=ICON_003.PNG"},
    {"DEMO_ALERT", "Alerts", "PROGRAM_LINKLIST=Y,PNG=ICON_010.PNG"},
    {"DEMO_ADDR", "Address book", "PROGRAM_ADDR=Y"},
};

// The link-alert list, for a group whose second value asks for it ("LINK").
constexpr TTabButton kLinkTab = {"DEMO_LINK", "Link alerts", "PROGRAM_LINKLIST=Y,PNG=ICON_004.PNG"};
// The alert box's button, for a group whose second value asks for it ("ALRAM").
constexpr TTabButton kAlarmButton = {"DEMO_ALRAM", "Alert box", "PROGRAM_ALRAM_BOX=Y"};
// The search window's button, for a group whose second value asks for it ("SEARCH").
constexpr TTabButton kSearchButton = {"DEMO_SEARCH", "Search",
                                      "PROGRAM_NO_SERVICE=Y,SERVICE=004,PNG=ICON_011.PNG"};

// The program button: its package comes from the file server and its program gets the own id
// and the ids of the people chosen in the tree.
constexpr char kToolButton[] =
    "btn_code=DEMO_TOOL\nbtn_name=Tool\nbtn_type=2\nbtn_visible=0\nbtn_use_svrfile=1\n"
    "btn_in_messenger=0\nbtn_select_user=1\nbtn_delimeter=;\nbtn_svr_file=demo_tool.zip\n"
    "btn_svr_run_exe=demo_tool.exe\nbtn_url_exe=demo_tool.exe\n"
    "btn_url_exe_opt=PARAMS=--user=(%USER_ID%) --to=(%DEST_USER_ID%),PNG=ICON_012.PNG\n"
    "btn_svr_ver=";

// A zip of the named entries; empty when it cannot be made.
QByteArray zip_of(const std::vector<std::pair<QByteArray, QByteArray>>& entries) {
    QTemporaryDir dir;
    if (!dir.isValid()) return {};
    const QString path = dir.filePath(QStringLiteral("package.zip"));
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) return {};
    // libzip reads the buffers when the archive is closed: they stay alive until then.
    for (const auto& [name, text] : entries) {
        zip_source_t* src = zip_source_buffer(za, text.constData(), zip_uint64_t(text.size()), 0);
        if (!src || zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            if (src) zip_source_free(src);
            zip_discard(za);
            return {};
        }
    }
    if (zip_close(za) < 0) {
        zip_discard(za);
        return {};
    }
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

QByteArray demo_button_file(const QString& group_code, quint16 notice_port, bool link_tab,
                            bool search_button, bool alarm_box) {
    std::vector<TTabButton> tabs(std::begin(kTabs), std::end(kTabs));
    if (link_tab) tabs.push_back(kLinkTab);
    if (search_button) tabs.push_back(kSearchButton);
    if (alarm_box) tabs.push_back(kAlarmButton);
    const int count = int(tabs.size()) + 1 + (notice_port ? 2 : 0);
    QByteArray ini = "[btn_group]\nbtn_group_code=" + group_code.toUtf8() +
                     "\n[COUNT]\nbtn_count=" + QByteArray::number(count) + "\n";
    int n = 0;
    for (const TTabButton& t : tabs) {
        ini += "[btn_func" + QByteArray::number(++n) + "]\n";
        ini += QByteArray("btn_code=") + t.code + "\nbtn_name=" + t.name +
               "\nbtn_type=1\nbtn_visible=0\nbtn_use_svrfile=0\nbtn_in_messenger=0\n"
               "btn_url_exe=NO\nbtn_url_exe_opt=" +
               t.options + "\n";
    }
    if (notice_port)
        ini += "[btn_func" + QByteArray::number(++n) +
               "]\nbtn_code=DEMO_NOTICE\nbtn_name=Notices\nbtn_type=1\nbtn_visible=0\n"
               "btn_use_svrfile=0\nbtn_in_messenger=0\nbtn_url_exe=http://127.0.0.1:" +
               QByteArray::number(notice_port) +
               "/notice/board.do\nbtn_url_exe_opt=PROGRAM_NOTICE=Y\n";
    // Only in the person menu: the board posts of the person chosen in the tree, in a page
    // window of the messenger. Last in the list: a button without a place on the bar sorts
    // before the bar's buttons otherwise, and the first of the list starts each login.
    if (notice_port)
        ini += "[btn_func" + QByteArray::number(++n) +
               "]\nbtn_code=DEMO_POSTS\nbtn_name=Board posts\nbtn_type=1\nbtn_visible=2\n"
               "btn_use_svrfile=0\nbtn_in_messenger=1\nbtn_select_user=1\nbtn_url_exe=NO\n"
               "btn_url_exe_opt=ORDER=LAST\n"
               "btn_popup_name=Board posts\nbtn_popup_url=http://127.0.0.1:" +
               QByteArray::number(notice_port) +
               "/notice/board.do?writer=(%DEST_USER_ID%)\nbtn_popup_opt=NY_WEB=Y\n";
    ini += "[btn_func" + QByteArray::number(++n) + "]\n" + kToolButton + kDemoToolVersion + "\n";
    return ini;
}

QByteArray demo_button_package(const QString& group_code, quint16 notice_port, bool link_tab,
                               bool search_button, bool alarm_box) {
    const QByteArray name = (group_code + QStringLiteral("_ver_") +
                             QLatin1String(kDemoButtonVersion) + QStringLiteral(".dat"))
                                .toUtf8();
    return zip_of(
        {{name, demo_button_file(group_code, notice_port, link_tab, search_button, alarm_box)}});
}

QByteArray demo_service_file(const QString& group_code, quint16 http_port) {
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(http_port);
    // The service button of the bar (after the others) opens the tab; the rows are on the tab
    // only (visible kind 3): one page in the client's web window, which asks for a fresh portal
    // token first, one outside it.
    struct TService {
        const char *code, *alias, *url, *options;
    };
    const TService rows[] = {
        {"DEMO_SVC_BOARD", "Welcome page", "/notice/view/N105",
         "NY_WEB=Y,TITLE=Welcome,REFRESH_TOKEN=TRUE"},
        {"DEMO_SVC_SITE", "Security training", "/notice/view/N103", ""},
    };
    QByteArray ini = "[btn_group]\nbtn_group_code=" + group_code.toUtf8() +
                     "\n[COUNT]\nbtn_count=" + QByteArray::number(1 + int(std::size(rows))) +
                     "\n[btn_func1]\nbtn_code=DEMO_SVC\nbtn_name=Services\nbtn_type=1\n"
                     "btn_visible=0\nbtn_use_svrfile=0\nbtn_in_messenger=0\nbtn_url_exe=NO\n"
                     "btn_url_exe_opt=PROGRAM_SVC=Y,ORDER=LAST,PNG=ICON_013.PNG\n";
    int n = 1;
    for (const TService& r : rows)
        ini += "[btn_func" + QByteArray::number(++n) + "]\nbtn_code=" + r.code +
               "\nbtn_name=" + r.alias + "\nbtn_aliasname=" + r.alias +
               "\nbtn_type=1\nbtn_visible=3\nbtn_use_svrfile=0\nbtn_in_messenger=0\n"
               "btn_url_exe=NO\nbtn_url_exe_opt=SVC_TAB=TRUE\nbtn_url_view=" +
               base + r.url + "\nbtn_url_view_opt=" + r.options + "\n";
    return ini;
}

QByteArray demo_service_package(const QString& group_code, quint16 http_port) {
    const QByteArray name = (group_code + QStringLiteral("_ver_") +
                             QLatin1String(kDemoButtonVersion) + QStringLiteral(".dat"))
                                .toUtf8();
    return zip_of({{name, demo_service_file(group_code, http_port)}});
}

QByteArray demo_tool_package() {
    // The tool writes the arguments it was started with beside itself, one a line, and on a
    // display says so in a small window of its own that closes by itself.
    return zip_of({{"demo_tool",
                    "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/"
                    "demo_tool_args.txt\"\n"
                    "if [ -n \"$DISPLAY\" ] && command -v xmessage >/dev/null; then\n"
                    "  xmessage -center -timeout 8 \"Demo tool started: $*\" &\n"
                    "fi\n"}});
}

namespace {

// A round face of the colour, the eyes and the mouth set by n, as PNG.
QByteArray pack_picture(QColor colour, int n) {
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(4, 4, 40, 40);
    p.setBrush(Qt::black);
    p.drawEllipse(15, 16 - n % 2, 5, 6 + n % 3);
    p.drawEllipse(28, 16 - n % 2, 5, 6 + n % 3);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    p.drawArc(14, 20 + n, 20, 12, n % 2 ? 0 : 180 * 16, 180 * 16);
    p.end();
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return png;
}

}  // namespace

bool demo_emoticon_pack_answer(const THttpPeerRequest& request, THttpPeerReply& reply) {
    const QString target = QString::fromUtf8(request.target);
    if (target.section(u'?', 0, 0) != u"/emo_file_load") return false;
    const QString code =
        QUrlQuery(target.section(u'?', 1)).queryItemValue(QStringLiteral("emo_code"));
    int pack = -1;
    for (int i = 0; i < int(std::size(kDemoEmoticonPacks)); ++i)
        if (code == QLatin1String(kDemoEmoticonPacks[i])) pack = i;
    if (pack < 0) {
        reply.status = 404;
        reply.body.clear();
        return true;
    }
    const QColor colour = pack == 0 ? QColor(0xF2, 0x8C, 0x28) : QColor(0x8D, 0x6E, 0x63);
    const QByteArray name = code.toUtf8();
    std::vector<std::pair<QByteArray, QByteArray>> entries{
        {"title/" + name + ".png", pack_picture(colour, 0)}};
    for (int n = 1; n <= 6; ++n)
        entries.emplace_back("emoticon/" + name.toLower() + "_0" + QByteArray::number(n) + ".png",
                             pack_picture(colour, n));
    reply.body = zip_of(entries);
    reply.content_type = "application/zip";
    return true;
}
