// The load run's commands to the local servers.
#include "soak_control.h"

#include <unistd.h>

#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cstdio>

#include "demo_bot.h"
#include "peers/fetch_peer.h"
#include "peers/fs_peer.h"
#include "peers/ns_peer.h"
#include "soak_lines.h"

namespace {

// The packets of the listed commands ("<n>" texts) the NS received, oldest first, picked under
// the peer's lock so that only those are copied.
std::vector<TPeerPacket> received_of(TNsPeer& ns, const QStringList& commands) {
    // The test handed to wait_for returns true whatever it finds, so with a wait of 0 it is a look
    // at the packets so far, not a wait for new ones. An empty result is normal and gives a count
    // of 0 in the answers.
    std::vector<TPeerPacket> out;
    ns.wait_for(0, [&](const std::vector<TPeerPacket>& packets) {
        // Commands are compared as decimal text, so "12" picks command 12 but "012" picks nothing.
        for (const TPeerPacket& p : packets)
            if (commands.contains(QString::number(p.command))) out.push_back(p);
        return true;
    });
    return out;
}

}  // namespace

// The peers are held by reference and must outlive this object; bot may be null, and the commands
// that need it then answer "no". Input is read from the event loop, so nothing runs until that
// loop does.
TSoakControl::TSoakControl(TNsPeer& ns, TFetchPeer& fetch, TDemoBot* bot, TFsPeer& fs)
    : ns_(ns), fetch_(fetch), bot_(bot), fs_(fs) {
    input_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(input_.get(), &QSocketNotifier::activated, this, [this] { read_input(); });
    // The state flips before the bot is asked, so a refused change is not tried again: the next
    // tick asks for the other state. Starting from 0, the first tick asks for 1. Only changes the
    // bot accepts are counted.
    QObject::connect(&presence_timer_, &QTimer::timeout, this, [this] {
        presence_state_ = presence_state_ == 0 ? 1 : 0;
        if (bot_ && bot_->set_state(presence_state_)) ++presence_changes_;
    });
}

// Each activation does one read of at most 4096 bytes and runs the whole lines in it; a partial
// line waits in pending_ for the next. At the end of input the notifier must be switched off,
// since a descriptor at its end stays readable and would wake the loop again and again.
void TSoakControl::read_input() {
    // The run that gave the commands is gone: nobody reads the answers any more.
    if (!soak_read_commands(pending_, [this](const QString& c) { run(c); }))
        input_->setEnabled(false);
}

// Picks the branch by verb and word count. Data lines go out before the closing "ok" line, whose
// count lets the reader check that it got them all.
void TSoakControl::run(const QString& command) {
    // Runs of blanks fold here, but the section() calls below count each blank. Commands with free
    // text therefore need exactly one blank between the fields before it; blanks inside the text
    // are kept.
    const QStringList w = command.split(u' ', Qt::SkipEmptyParts);
    const QString verb = w.value(0);
    if (verb == u"drop" && w.size() == 2) {
        soak_say(ns_.close_user(w[1]) ? "ok drop" : "no drop: " + w[1] + " has no connection");
    } else if (verb == u"lose" && w.size() == 2) {
        // This only arms the fault, so "ok lose" comes at once and does not say that a line was
        // lost. The same holds for mute.
        ns_.lose_next_line(w[1]);
        soak_say("ok lose");
    } else if (verb == u"mute" && w.size() == 2) {
        ns_.mute_next_answer(w[1]);
        soak_say("ok mute");
    } else if (verb == u"stall" && w.size() == 2) {
        ns_.set_paused(true);
        // The wait is a timer, not a sleep, so the loop goes on and later commands may be answered
        // before "ok stall".
        QTimer::singleShot(w[1].toInt(), this, [this] {
            ns_.set_paused(false);
            soak_say("ok stall");
        });
    } else if (verb == u"garbage" && w.size() == 2) {
        // A head whose size field no packet can have, then bytes of no record.
        QByteArray bytes(8, '\0');
        // Little-endian, the head is 92 10 00 00 f0 ff ff 7f; with the 64 filler bytes, 72 bytes
        // go out without passing through ns_peer_packet.
        qToLittleEndian<qint32>(4242, bytes.data());
        qToLittleEndian<qint32>(0x7ffffff0, bytes.data() + 4);
        bytes += QByteArray(64, '\xee');
        soak_say(ns_.push_raw_to(w[1], bytes) ? "ok garbage"
                                              : "no garbage: " + w[1] + " has no connection");
    } else if (verb == u"memos" && w.size() == 4) {
        // The early return still gives the one closing answer the run waits for.
        if (!bot_) return soak_say("no memos: no bot");
        const int n = w[2].toInt();
        // A part success counts as "no": 3 sent of 5 answers "no memos: 3 of 5 went out".
        const int sent = bot_->send_memos(w[1], n, w[3]);
        soak_say(sent == n ? QStringLiteral("ok memos")
                           : QStringLiteral("no memos: %1 of %2 went out").arg(sent).arg(n));
    } else if (verb == u"survey" && w.size() == 2) {
        if (!bot_) return soak_say("no survey: no bot");
        soak_say(bot_->send_survey_memo(w[1]) ? QStringLiteral("ok survey")
                                              : "no survey: " + w[1] + " is not reached");
    } else if (verb == u"urgent" && w.size() == 2) {
        if (!bot_) return soak_say("no urgent: no bot");
        soak_say(bot_->send_urgent_memo(w[1]) ? QStringLiteral("ok urgent")
                                              : "no urgent: " + w[1] + " is not reached");
    } else if (verb == u"presence" && w.size() == 2) {
        if (!bot_) return soak_say("no presence: no bot");
        const int ms = w[1].toInt();
        // Text that is no number converts to 0 and so stops the timer too. A new interval restarts
        // a running timer.
        if (ms > 0)
            presence_timer_.start(ms);
        else
            presence_timer_.stop();
        // The count runs over the object's whole life and is never reset, so "presence 0" stops
        // the changes and reports their total.
        soak_say(QStringLiteral("ok presence %1").arg(presence_changes_));
    } else if (verb == u"seen" && w.size() == 2) {
        // The NS packets of the listed commands the clients sent, in the order they came.
        const std::vector<TPeerPacket> seen = received_of(ns_, w[1].split(u','));
        // NULs become blanks before escaping, and tabs inside a body are escaped, so the one raw
        // tab parts command from body.
        for (const TPeerPacket& p : seen)
            soak_say("seen " + QString::number(p.command) + u'\t' +
                     soak_escaped(QString::fromUtf8(p.body).replace(QChar(0), u' ')));
        soak_say(QStringLiteral("ok seen %1").arg(seen.size()));
    } else if (verb == u"lines") {
        // The text is the one column escaped; it comes last in the answer.
        const std::vector<QStringList> rows = fetch_.rows(
            QStringLiteral("SELECT room_key, line_key, chat_send_id, unread_count, chat_contents"
                           " FROM lines ORDER BY rowid"),
            {});
        for (const QStringList& r : rows)
            soak_say("kept " + r.value(0) + u'\t' + r.value(1) + u'\t' + r.value(2) + u'\t' +
                     r.value(3) + u'\t' + soak_escaped(r.value(4)));
        soak_say(QStringLiteral("ok lines %1").arg(rows.size()));
    } else if (verb == u"line" && w.size() >= 7) {
        // A line kept as if it had come in: room, key, UTC send stamp, type, sender, text.
        const QString text = command.section(u' ', 6);
        // The values fill the table's columns by position, so this must change with the table's
        // layout. The sender fills two columns, the stamp two, and the key returns as the last.
        // The list binds type and sender ahead of the stamp, unlike the command's word order.
        const int kept = fetch_.execute(
            QStringLiteral("INSERT INTO lines VALUES(?1, ?2, ?3, ?4, ?4, '0', '0', ?5, ?5, ?6, '',"
                           " '10', '0', '0', ?2)"),
            // room, key, type, sender, stamp, text
            {w[1], w[2], w[4], w[5], w[3], text});
        soak_say(kept > 0 ? QStringLiteral("ok line") : QStringLiteral("no line: not kept"));
    } else if (verb == u"packets" && w.size() == 2) {
        // The readable text of every packet of the command the NS received (bytes that are no
        // text dropped), oldest first.
        const std::vector<TPeerPacket> packets = received_of(ns_, {w[1]});
        // Folding turns tabs and breaks into single blanks, so a body "a", NUL, NUL, "b" prints as
        // "packet a b". Use seen or json where the inner spacing matters.
        for (const TPeerPacket& p : packets) {
            QByteArray text = p.body;
            text.replace('\0', ' ');
            soak_say("packet " + soak_escaped(QString::fromUtf8(text).simplified()));
        }
        soak_say(QStringLiteral("ok packets %1").arg(packets.size()));
    } else if (verb == u"alerts" && w.size() == 2) {
        const std::vector<QStringList> rows =
            fetch_.rows(QStringLiteral("SELECT alert_key, alert_read_date FROM link_alerts WHERE"
                                       " alert_recv_id = ?1 ORDER BY alert_recv_time DESC"),
                        {w[1]});
        for (const QStringList& r : rows) soak_say("alert " + r.value(0) + u'\t' + r.value(1));
        soak_say(QStringLiteral("ok alerts %1").arg(rows.size()));
    } else if (verb == u"json" && w.size() == 2) {
        const std::vector<TPeerPacket> bodies = received_of(ns_, {w[1]});
        for (const TPeerPacket& p : bodies)
            soak_say("json " + soak_escaped(QString::fromUtf8(p.body).trimmed()));
        soak_say(QStringLiteral("ok json %1").arg(bodies.size()));
    } else if (verb == u"push" && w.size() >= 4) {
        const QByteArray body = command.section(u' ', 3).toUtf8();
        soak_say(ns_.push_raw_to(w[1], ns_peer_packet(w[2].toInt(), body))
                     ? "ok push"
                     : "no push: " + w[1] + " has no connection");
    } else if (verb == u"pushhex" && w.size() == 4) {
        // A binary body (NUL-padded slots) as hexadecimal text.
        const QByteArray body = QByteArray::fromHex(w[3].toLatin1());
        // The answer reads "ok push" here too, not "ok pushhex".
        soak_say(ns_.push_raw_to(w[1], ns_peer_packet(w[2].toInt(), body))
                     ? "ok push"
                     : "no push: " + w[1] + " has no connection");
    } else if (verb == u"slow" && w.size() >= 3) {
        fetch_.set_body_delay(command.section(u' ', 2).toUtf8(), w[1].toInt());
        soak_say(QStringLiteral("ok slow"));
    } else if (verb == u"uploads" && (w.size() == 2 || w.size() == 3) &&
               (w[1] == u"hold" || w[1] == u"go" || w[1] == u"cut")) {
        // The condition above lets through just three words, so what is neither hold nor go is
        // cut. Without a third word the user passed on is empty.
        fs_.set_upload_gate(w[1] == u"hold" ? TFsPeer::TUploadGate::hold
                            : w[1] == u"go" ? TFsPeer::TUploadGate::open
                                            : TFsPeer::TUploadGate::cut,
                            w.value(2).toUtf8());
        soak_say("ok uploads " + w[1]);
    } else if (verb == u"held" && w.size() == 1) {
        soak_say("held " + QString::number(fs_.held_uploads()));
        soak_say(QStringLiteral("ok held"));
    } else if (verb == u"asked" && w.size() == 2) {
        // Counts the matching requests only; a query nobody asked still answers "ok asked 0".
        int n = 0;
        for (const TFetchPeerRequest& r : fetch_.requests())
            if (QString::fromLatin1(r.query_name).trimmed() == w[1]) {
                soak_say("asked " + QString::fromUtf8(r.params));
                ++n;
            }
        soak_say(QStringLiteral("ok asked %1").arg(n));
    } else {
        // A known verb with the wrong number of words also ends here, as "drop" without a user
        // does, so the run still gets an answer.
        soak_say("no: unknown command \"" + command + "\"");
    }
}
