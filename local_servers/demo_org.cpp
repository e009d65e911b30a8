// Reading the demo organisation.
#include "demo_org.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>

namespace {

// The days every demo stamp moves by.
qint64 g_demo_shift_days = 0;

// Walks one JSON object: every key must be known, the required ones present.
class TEntry {
public:
    // A value that is no object leaves object_ empty and sets the error, so the methods may still
    // be called and the first message stays.
    TEntry(const QJsonValue& value, QString where, QString& error)
        : object_(value.toObject()), where_(std::move(where)), error_(error) {
        if (!value.isObject()) fail(QStringLiteral("is not an object"));
    }

    // Fails on a key outside known.
    bool keys(const QStringList& known) {
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (!known.contains(it.key()))
                return fail(QStringLiteral("unknown key \"%1\"").arg(it.key()));
        // Gives ok() and not true, so a caller that leaves when keys() fails also leaves on a
        // fault of the constructor.
        return ok();
    }
    // A given but empty text passes; callers that need more check it themselves. A missing
    // optional field reads as "", while a JSON null is a fault even there, since null is not
    // undefined.
    QString text(const QString& key, bool required = true) {
        const QJsonValue v = object_.value(key);
        if (v.isUndefined()) {
            if (required) fail(QStringLiteral("missing field \"%1\"").arg(key));
            return {};
        }
        if (!v.isString()) fail(QStringLiteral("field \"%1\" is not a text").arg(key));
        return v.toString();
    }
    // A missing key and a value of another type give the same fault, so an optional list has to be
    // tested for undefined before this is called.
    QJsonArray array(const QString& key) {
        const QJsonValue v = object_.value(key);
        if (!v.isArray()) fail(QStringLiteral("missing list \"%1\"").arg(key));
        return v.toArray();
    }
    // Unlike text(), it refuses empty texts. After a fault the list still comes back, so callers
    // must look at ok() before they keep it.
    QStringList texts(const QString& key) {
        QStringList out;
        for (const QJsonValue& v : array(key)) {
            if (!v.isString() || v.toString().isEmpty())
                fail(QStringLiteral("list \"%1\" holds something other than a text").arg(key));
            out << v.toString();
        }
        return out;
    }
    QJsonValue value(const QString& key) const { return object_.value(key); }
    [[nodiscard]] const QString& where() const { return where_; }
    bool fail(const QString& what) {
        if (error_.isEmpty()) error_ = where_ + ": " + what;
        return false;
    }
    [[nodiscard]] bool ok() const { return error_.isEmpty(); }

private:
    QJsonObject object_;
    QString where_;
    // One text shared by all entries of a read, which it must outlive. It holds the first fault,
    // and a fault in a nested entry makes ok() false for the outer ones too.
    QString& error_;
};

// "people[1] (demo2)"
QString entry_name(const QString& list, int i, const QJsonValue& v, const QString& key) {
    const QString id = v.toObject().value(key).toString();
    return QStringLiteral("%1[%2]").arg(list).arg(i) + (id.isEmpty() ? QString() : " (" + id + ")");
}

// Calls fn(entry) for each object of the list.
template <typename Fn>
void each(TEntry& root, const QString& list, const QString& id_key, QString& error, Fn fn) {
    // array() reports a missing list; the loop then does not start because error is set, just as
    // it ends after the first faulty entry.
    const QJsonArray a = root.array(list);
    for (int i = 0; i < a.size() && error.isEmpty(); ++i) {
        TEntry e(a[i], entry_name(list, i, a[i], id_key), error);
        if (e.ok()) fn(e);
    }
}

// Records the id while checking it, so it is called last, behind e.ok(), once the entry is
// otherwise good. The caller sets the scope of the check through seen.
bool unique(TEntry& e, QSet<QString>& seen, const QString& id) {
    if (id.isEmpty()) return e.fail(QStringLiteral("an empty id"));
    if (seen.contains(id)) return e.fail(QStringLiteral("\"%1\" is given twice").arg(id));
    seen.insert(id);
    return true;
}

// The lines of a room entry; each sender must be a member.
void read_room_lines(TEntry& room, TDemoRoom& r, QString& error) {
    each(room, "lines", "key", error, [&](TEntry& e) {
        if (!e.keys({"key", "from", "type", "contents", "date", "device", "import", "reactions"}))
            return;
        // Braces evaluate from left to right, so of several missing fields the first in this order
        // is reported. Only "device" and "import" may be missing.
        TDemoLine l{
            e.text("key"),  e.text("from"),          e.text("type"),          e.text("contents"),
            e.text("date"), e.text("device", false), e.text("import", false), {}};
        // {"demo2": "like", ...}: one reaction a member, of the kinds the reaction bar offers.
        static const QStringList kinds{"like",  "love",  "angry",   "cry",
                                       "amaze", "smile", "curious", "check"};
        const QJsonValue reactions = e.value(QStringLiteral("reactions"));
        if (!reactions.isUndefined() && !reactions.isObject())
            e.fail(QStringLiteral("\"reactions\" is not an object"));
        // Empty when "reactions" is missing, so the loop does nothing. An object has one value a
        // key, which gives each member at most one reaction. A value that is no text reads as ""
        // and is refused as an unknown kind.
        const QJsonObject by = reactions.toObject();
        for (auto it = by.begin(); it != by.end() && e.ok(); ++it) {
            if (!r.members.contains(it.key()))
                e.fail(QStringLiteral("\"%1\" is no member of the room").arg(it.key()));
            else if (!kinds.contains(it.value().toString()))
                e.fail(QStringLiteral("reaction of \"%1\" is none of %2")
                           .arg(it.key(), kinds.join(u',')));
            else
                l.reactions.emplace_back(it.key(), it.value().toString());
        }
        // toULongLong gives 0 for text that is no number, so one test refuses both that and an
        // all-zero key. The length matters to demo_line_key, which cuts the key after ten digits.
        if (e.ok() && (l.key.size() != 16 || l.key.toULongLong() == 0))
            e.fail(QStringLiteral("key \"%1\" is not 16 digits").arg(l.key));
        if (e.ok() && !r.members.contains(l.from))
            e.fail(QStringLiteral("\"%1\" is no member of the room").arg(l.from));
        if (e.ok() &&
            (l.date.size() != 14 || !QDateTime::fromString(l.date, "yyyyMMddHHmmss").isValid()))
            e.fail(QStringLiteral("date \"%1\" is not yyyymmddhhnnss").arg(l.date));
        // Moved only after the checks, and by the same days as the key, so the time in the key
        // stays in step with the date.
        l.date = demo_stamp(l.date);
        l.key = demo_line_key(l.key);
        if (e.ok()) r.lines.push_back(l);
    });
}

// The polls of a room entry; each voter must be a member, choosing once a poll.
void read_room_polls(TEntry& room, TDemoRoom& r, QString& error) {
    each(room, "polls", "title", error, [&](TEntry& e) {
        if (!e.keys({"title", "choices"})) return;
        TDemoPoll poll{e.text("title"), {}};
        // Lives for the whole poll and not for one choice: with demo2 under the first choice,
        // demo2 under the second is found in it and refused as choosing twice.
        QSet<QString> voted;
        each(e, "choices", "text", error, [&](TEntry& c) {
            if (!c.keys({"text", "voters"})) return;
            const QStringList voters = c.texts("voters");
            for (const QString& v : voters) {
                if (c.ok() && !r.members.contains(v))
                    c.fail(QStringLiteral("\"%1\" is no member of the room").arg(v));
                if (c.ok() && voted.contains(v))
                    c.fail(QStringLiteral("\"%1\" chose twice").arg(v));
                voted.insert(v);
            }
            // The text is read only here, after the check. If it is missing the choice is still
            // added, but the error now set keeps the whole poll out below.
            if (c.ok()) poll.choices.emplace_back(c.text("text"), voters);
        });
        if (e.ok() && poll.choices.size() < 2) e.fail(QStringLiteral("fewer than two choices"));
        if (e.ok()) r.polls.push_back(poll);
    });
}

}  // namespace

const QStringList& demo_server_names() {
    static const QStringList names{"ds", "cs", "ns", "ps", "fs", "fetch", "http", "etc"};
    return names;
}

// Null for an unknown id. The pointer leads into people and holds only until that vector changes;
// the department lookups below work the same way.
const TDemoPerson* TDemoOrg::person(const QString& id) const {
    for (const TDemoPerson& p : people)
        if (p.id == id) return &p;
    return nullptr;
}

QString TDemoOrg::names_of(const QStringList& ids) const {
    QStringList names;
    for (const QString& id : ids) {
        const TDemoPerson* p = person(id);
        names << (p ? p->name : id);
    }
    return names.join(u',');
}

const TDemoDepartment* TDemoOrg::department(const QString& code) const {
    for (const TDemoDepartment& d : departments)
        if (d.code == code) return &d;
    return nullptr;
}

// Works because parse_demo_org numbers the departments by their place: seq 3 is departments[2].
// Zero, negative numbers and those past the end give null.
const TDemoDepartment* TDemoOrg::department_of_seq(int seq) const {
    return seq >= 1 && seq <= int(departments.size()) ? &departments[size_t(seq - 1)] : nullptr;
}

QString TDemoOrg::organisation_name(const QString& organisation) const {
    if (organisation == code) return name;
    for (const TDemoOrganisation& o : org_groups)
        if (o.code == organisation) return o.name;
    return {};
}

std::vector<const TDemoDepartment*> TDemoOrg::departments_under(const QString& organisation,
                                                                const QString& parent) const {
    std::vector<const TDemoDepartment*> out;
    for (const TDemoDepartment& d : departments)
        if (d.organisation == organisation && d.parent == parent) out.push_back(&d);
    return out;
}

// The parameter hides the organisation's own code field: here code is a department's.
std::vector<const TDemoPerson*> TDemoOrg::people_of(const QString& code) const {
    std::vector<const TDemoPerson*> out;
    for (const TDemoPerson& p : people)
        if (p.department == code) out.push_back(&p);
    return out;
}

// Reads the sections in the order they refer to each other: organisations before departments,
// departments before people, the survey before the memos. When it returns false, org may be partly
// filled and is not to be used.
bool parse_demo_org(const QByteArray& json, TDemoOrg& org, QString& error) {
    error.clear();
    // The lists are only appended to below, so a reused org has to start empty.
    org = {};
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError) {
        error =
            QStringLiteral("not JSON at byte %1: %2").arg(parse.offset).arg(parse.errorString());
        return false;
    }
    TEntry root(doc.object(), QStringLiteral("the file"), error);
    // root is built from doc.object(), which is an object in any case, so a file holding a bare
    // array is caught only by this test.
    if (!doc.isObject()) return root.fail(QStringLiteral("is not an object"));
    if (!root.keys({"organisation", "organisation_groups", "ports", "departments", "people",
                    "rooms", "memos", "rules", "buttons", "survey"}))
        return false;
    // Kept as bytes and read ahead of the memos, because a memo with "survey" true is refused
    // while org.survey is empty.
    if (const QJsonValue survey = root.value("survey"); survey.isArray())
        org.survey = QJsonDocument(survey.toArray()).toJson(QJsonDocument::Compact);

    TEntry company(root.value("organisation"), QStringLiteral("organisation"), error);
    if (!company.keys({"code", "name"})) return false;
    org.code = company.text("code");
    org.name = company.text("name");
    // Starting with the company's code keeps a group from taking it as its own.
    QSet<QString> seen{org.code};
    if (!root.value("organisation_groups").isUndefined())
        each(root, "organisation_groups", "code", error, [&](TEntry& e) {
            if (!e.keys({"code", "name"})) return;
            TDemoOrganisation o{e.text("code"), e.text("name")};
            if (e.ok() && unique(e, seen, o.code)) org.org_groups.push_back(o);
        });
    if (!error.isEmpty()) return false;

    TEntry ports(root.value("ports"), QStringLiteral("ports"), error);
    if (!ports.keys(demo_server_names())) return false;
    for (const QString& name : demo_server_names()) {
        const QJsonValue v = ports.value(name);
        // toInt gives its default of -1 for a missing value, a text or a number such as 80.5, and
        // -1 falls outside the range.
        const int port = v.toInt(-1);
        if (!v.isDouble() || port < 1 || port > 65535)
            return ports.fail(QStringLiteral("\"%1\" is not a port number").arg(name));
        org.ports[name] = quint16(port);
    }

    // Codes need to be unique only within their list, so seen is emptied before each. From here on
    // a fault does not return at once: each() runs no entry while error is set, and the last line
    // gives the result.
    seen.clear();
    // A parent comes before its children and lies in the same organisation, so the class ids
    // (file places) of a path only grow.
    each(root, "departments", "code", error, [&](TEntry& e) {
        if (!e.keys({"code", "name", "parent", "organisation"})) return;
        // seq is one more than the number of departments kept so far, so the first gets 1 and a
        // department's place and number agree, as department_of_seq needs.
        TDemoDepartment d{e.text("code"), e.text("name"), e.text("parent"),
                          e.text("organisation", false), int(org.departments.size()) + 1};
        if (d.organisation.isEmpty()) d.organisation = org.code;
        if (!e.ok()) return;
        if (org.organisation_name(d.organisation).isEmpty() && d.organisation != org.code)
            e.fail(QStringLiteral("unknown organisation \"%1\"").arg(d.organisation));
        // Only departments already kept are searched, so none can become its own ancestor. An
        // empty parent finds nothing, as unique() lets in no empty code.
        const TDemoDepartment* parent = org.department(d.parent);
        if (e.ok() && !d.parent.isEmpty() && !parent)
            e.fail(QStringLiteral("unknown parent \"%1\" (parents come first)").arg(d.parent));
        if (e.ok() && parent && parent->organisation != d.organisation)
            e.fail(QStringLiteral("parent \"%1\" lies in another organisation").arg(d.parent));
        if (e.ok() && unique(e, seen, d.code)) org.departments.push_back(d);
    });

    seen.clear();
    each(root, "people", "id", error, [&](TEntry& e) {
        if (!e.keys({"id", "name", "password", "department", "title", "job", "phones", "groups",
                     "call_groups", "emoticon_packs", "picture"}))
            return;
        TDemoPerson p;
        p.id = e.text("id");
        p.name = e.text("name");
        p.password = e.text("password");
        p.department = e.text("department");
        p.title = e.text("title", false);
        p.job = e.text("job", false);
        TEntry phones(e.value("phones"), e.where() + " phones", error);
        if (!phones.keys({"office", "mobile"})) return;
        p.office_phone = phones.text("office");
        p.mobile_phone = phones.text("mobile");
        // Shared by the buddy groups and the call groups, so one code cannot stand in both.
        QSet<QString> codes;
        each(e, "groups", "code", error, [&](TEntry& g) {
            if (!g.keys({"code", "name", "members"})) return;
            TDemoGroup group{g.text("code"), g.text("name"), g.texts("members")};
            if (g.ok() && unique(g, codes, group.code)) p.groups.push_back(group);
        });
        if (!e.value("call_groups").isUndefined())
            each(e, "call_groups", "code", error, [&](TEntry& g) {
                if (!g.keys({"code", "name", "entries"})) return;
                TDemoGroup group{g.text("code"), g.text("name"), {}};
                if (!g.value("entries").isUndefined())
                    each(g, "entries", "id", error, [&](TEntry& a) {
                        if (!a.keys({"id", "name", "title", "company", "department", "office",
                                     "mobile", "fax", "email", "memo"}))
                            return;
                        TDemoAddress entry{a.text("id"),
                                           a.text("name"),
                                           a.text("title", false),
                                           a.text("company", false),
                                           a.text("department", false),
                                           a.text("office", false),
                                           a.text("mobile", false),
                                           a.text("fax", false),
                                           a.text("email", false),
                                           a.text("memo", false)};
                        if (a.ok()) group.entries.push_back(entry);
                    });
                if (g.ok() && unique(g, codes, group.code)) p.call_groups.push_back(group);
            });
        if (!e.value("emoticon_packs").isUndefined()) p.emoticon_packs = e.texts("emoticon_packs");
        if (const QJsonValue picture = e.value("picture"); !picture.isUndefined()) {
            if (!picture.isBool()) e.fail(QStringLiteral("a picture that is not true or false"));
            p.picture = picture.toBool();
        }
        if (!e.ok()) return;
        if (p.password.isEmpty()) e.fail(QStringLiteral("an empty password"));
        if (!org.department(p.department))
            e.fail(QStringLiteral("unknown department \"%1\"").arg(p.department));
        if (e.ok() && unique(e, seen, p.id)) org.people.push_back(p);
    });
    // Names that must be people of the file.
    const auto known = [&](const QString& where, const QStringList& ids) {
        for (const QString& id : ids)
            if (!org.person(id) && error.isEmpty())
                error = where + ": unknown person \"" + id + "\"";
    };
    // Waits until all people are read, since a group may name a person further down the file.
    for (const TDemoPerson& p : org.people)
        for (const TDemoGroup& g : p.groups)
            known("people (" + p.id + ") group " + g.code, g.members);

    seen.clear();
    each(root, "rooms", "key", error, [&](TEntry& e) {
        if (!e.keys({"key", "title", "members", "kind", "parent", "lines", "polls"})) return;
        TDemoRoom r{e.text("key"), e.text("title"), e.texts("members")};
        // Set only when given, so the default "chat" of TDemoRoom stands otherwise.
        if (const QString kind = e.text("kind", false); !kind.isEmpty()) r.kind = kind;
        r.parent = e.text("parent", false);
        if (e.ok() && r.members.size() < 2) e.fail(QStringLiteral("fewer than two members"));
        // A channel follows its board's top room, which the client places it under.
        if (e.ok() && !r.parent.isEmpty() &&
            (r.kind != u"agile" ||
             std::none_of(org.rooms.begin(), org.rooms.end(), [&r](const TDemoRoom& top) {
                 // The top room must itself have no parent, so a board has two levels: a channel
                 // cannot carry channels.
                 return top.key == r.parent && top.kind == u"agile" && top.parent.isEmpty();
             })))
            e.fail(QStringLiteral("parent \"%1\" is no earlier board room").arg(r.parent));
        // Lines and polls come after the members, because senders, reacting members and voters are
        // checked against r.members.
        if (e.ok() && !e.value("lines").isUndefined()) read_room_lines(e, r, error);
        if (e.ok() && !e.value("polls").isUndefined()) read_room_polls(e, r, error);
        if (e.ok() && unique(e, seen, r.key)) org.rooms.push_back(r);
    });
    // Checking the members is enough, as the lines and polls admit nobody else.
    for (const TDemoRoom& r : org.rooms) known("rooms (" + r.key + ")", r.members);

    seen.clear();
    each(root, "memos", "key", error, [&](TEntry& e) {
        if (!e.keys({"key", "from", "to", "subject", "content", "date", "kind", "files",
                     "survey_reply", "voters", "survey", "reserved"}))
            return;
        TDemoMemo m;
        m.kind = e.text("kind", false);
        // For a missing kind, text() has just replaced the default of TDemoMemo with "", so it is
        // put back here.
        if (m.kind.isEmpty()) m.kind = QStringLiteral("COMMON");
        m.key = e.text("key");
        m.from = e.text("from");
        m.to = e.texts("to");
        m.subject = e.text("subject");
        m.content = e.text("content");
        m.files = e.text("files", false);
        m.date = e.text("date");
        m.reserved = e.text("reserved", false);
        if (const QJsonValue reply = e.value("survey_reply"); !reply.isUndefined()) {
            if (!reply.isObject()) e.fail(QStringLiteral("\"survey_reply\" is no object"));
            m.survey_reply =
                QString::fromUtf8(QJsonDocument(reply.toObject()).toJson(QJsonDocument::Compact));
        }
        if (const QJsonValue survey = e.value("survey"); !survey.isUndefined()) {
            if (!survey.isBool()) e.fail(QStringLiteral("\"survey\" is no true or false"));
            m.survey = survey.toBool();
            if (e.ok() && m.survey && !m.survey_reply.isEmpty())
                e.fail(QStringLiteral("\"survey\" with a \"survey_reply\" of its own"));
            if (e.ok() && m.survey && org.survey.isEmpty())
                e.fail(QStringLiteral("\"survey\" while the file has none"));
        }
        // An entry of m.voters arises with its first voter, so a choice with an empty list gets
        // none.
        if (const QJsonValue voters = e.value("voters"); !voters.isUndefined()) {
            const QJsonObject all = voters.toObject();
            for (auto it = all.begin(); it != all.end(); ++it)
                for (const QJsonValue& id : it.value().toArray())
                    m.voters[it.key()] << id.toString();
        }
        if (e.ok() &&
            (m.date.size() != 14 || !QDateTime::fromString(m.date, "yyyyMMddHHmmss").isValid()))
            e.fail(QStringLiteral("date \"%1\" is not yyyymmddhhnnss").arg(m.date));
        m.date = demo_stamp(m.date);
        if (e.ok() && unique(e, seen, m.key)) org.memos.push_back(m);
    });
    // Appends the sender to a copy, so m.to keeps the recipients alone.
    for (const TDemoMemo& m : org.memos)
        known("memos (" + m.key + ")", QStringList(m.to) << m.from);

    for (const QString list : {"rules", "buttons"}) {
        seen.clear();
        each(root, list, "code", error, [&](TEntry& e) {
            const bool rule = list == QLatin1String("rules");
            if (!e.keys(rule ? QStringList{"code", "kind", "name", "value1", "value2"}
                             : QStringList{"code", "name", "value1", "value2"}))
                return;
            // A button may not give a "kind", as the keys above refuse it, and gets "BTN" instead.
            TDemoFunction f{e.text("code"), rule ? e.text("kind") : QStringLiteral("BTN"),
                            e.text("name"), e.text("value1"), e.text("value2")};
            // A rule code may come in several rows (one server setting each), never twice alike.
            const QString id = rule ? f.code + u'\n' + f.value1 : f.code;
            // The line break inside a rule's id keeps code "AB" with value "C" apart from code "A"
            // with value "BC".
            if (e.ok() && unique(e, seen, id)) (rule ? org.rules : org.buttons).push_back(f);
        });
    }
    if (error.isEmpty() && org.people.empty()) error = QStringLiteral("people: nobody is listed");
    return error.isEmpty();
}

bool read_demo_org(const QString& path, TDemoOrg& org, QString& error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = path + ": " + f.errorString();
        return false;
    }
    // The path goes in front of the entry's own message, as in: path: people[1] (demo2): missing
    // field "name".
    if (!parse_demo_org(f.readAll(), org, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

void set_demo_day(const QDate& day) {
    // Has to be the newest day of the demo's data: a stamp past it would land on or after the
    // given day.
    static const QDate newest(2026, 12, 28);
    // For 2027-01-10 the eve is 2027-01-09, twelve days after the newest, so the shift is 12. An
    // invalid day gives 0, which leaves stamps and keys as they are.
    g_demo_shift_days = day.isValid() ? newest.daysTo(day.addDays(-1)) : 0;
}

QString demo_line_key(const QString& key) {
    if (g_demo_shift_days == 0 || key.size() != 16) return key;
    // A shift of 12 adds 1036800 seconds: "1798000000000001" becomes "1799036800000001". The last
    // six digits stay, so lines of the same second keep their order.
    return QString::number(key.left(10).toLongLong() + g_demo_shift_days * 86400) + key.mid(10);
}

QString demo_stamp(const QString& stamp) {
    if (g_demo_shift_days == 0) return stamp;
    // The length is tested first, because stamp[4] must exist before it is read.
    const bool dashed = stamp.size() >= 10 && stamp[4] == u'-';
    const int length = dashed ? 10 : 8;
    const QDate day = QDate::fromString(stamp.left(length), dashed ? u"yyyy-MM-dd" : u"yyyyMMdd");
    // An undashed text needs its full 14 digits, while a dashed date may stand without a time.
    if (!day.isValid() || (!dashed && stamp.size() < 14)) return stamp;
    // Only the date is rewritten; the time and any further digits are carried over. With a shift
    // of 12, "20261228093000" becomes "20270109093000".
    return day.addDays(g_demo_shift_days).toString(dashed ? u"yyyy-MM-dd" : u"yyyyMMdd") +
           stamp.mid(length);
}
