// Server replies that the windows read, on any text: the survey data replies of the three
// kinds and a choice's voters, the open room's member list of the export, the people search's
// request summary, and the phone-control service's answer to the dial pad's hold, retrieve
// and pickup (served over loopback HTTP). The first input byte picks the reader, the rest is
// the reply.
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "addons/survey_docs.h"
#include "dialogs/phone_packet.h"
#include "fuzz_support.h"
#include "main_window/member_exports.h"
#include "peers/http_peer.h"
#include "search/search_form.h"

namespace {

struct World {
    std::mutex lock;
    QByteArray reply;  // under lock: the peer answers on its own thread
    THttpPeer peer{[this](const THttpPeerRequest&) {
        THttpPeerReply r;
        std::lock_guard g(lock);
        r.body = reply;
        return r;
    }};
    World() {
        fuzz_user_set_up(QStringLiteral("kim"));
        const int port = peer.port();
        update_config([port](TNY_dadi_config& c) {
            c.Env_rcc_ip = QStringLiteral("127.0.0.1");
            c.Env_rcc_port = port;
            c.Env_use_ssl_handler = false;
            c.Env_use_proxy = false;
        });
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static World w;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const QString text = QString::fromUtf8(bytes);
    switch (data[0] % 5) {
        case 0:
            for (const char* kind : {"recv", "send", "res"}) {
                const TNY_survey_reply r =
                    read_survey_reply(QLatin1String(kind), QStringLiteral("K1"), text);
                if (!r.ok && (r.has_answers || r.has_result)) __builtin_trap();
                for (const TNY_survey_answer_record& a : r.answer.survey_answer_list)
                    (void)survey_count_value(a.survey_count);
            }
            break;
        case 1:
            (void)read_choice_voters(text);
            break;
        case 2:
            (void)open_list_rows(text);
            break;
        case 3:
            (void)PL_make_search_summary(text);
            break;
        default:
            // One request is enough: the three share the reader of the answer.
            {
                std::lock_guard g(w.lock);
                w.reply = bytes;
            }
            switch (size % 3) {
                case 0:
                    hold_call_rcc(QStringLiteral("kim"), QStringLiteral("C1"));
                    break;
                case 1:
                    retrieve_call_rcc(QStringLiteral("kim"), QStringLiteral("C1"));
                    break;
                default:
                    pickup_call_rcc(QStringLiteral("kim"), QStringLiteral("2001"));
                    break;
            }
            break;
    }
    return 0;
}
