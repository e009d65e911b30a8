// The demo organisation of the local servers: the company and its other organisation groups,
// departments, people with their passwords, titles, phones and buddy groups, rooms, memos,
// rules, buttons and the survey of the bot's survey memo, read from a JSON file and checked whole
// before any server starts.
#pragma once

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// An outside person of a call address book group.
struct TDemoAddress {
    QString id, name, title, company, department, office_phone, mobile_phone, fax, email, memo;
};

struct TDemoGroup {
    QString code, name;
    QStringList members;
    // The outside entries of a call address book group.
    std::vector<TDemoAddress> entries = {};
};

struct TDemoPerson {
    QString id, name, password, department, title, office_phone, mobile_phone;
    // What the person does (the job description); empty when the file gives none.
    QString job;
    std::vector<TDemoGroup> groups;
    // The groups of the person's call address book (outside numbers); none when the file has
    // none.
    std::vector<TDemoGroup> call_groups;
    // The codes of the emoticon packs the person owns (the pack service hands them out).
    QStringList emoticon_packs;
    // Whether the picture server holds a profile picture of the person.
    bool picture = false;
};

struct TDemoDepartment {
    QString code, name, parent;
    QString organisation;  // the organisation code; the company's when the file gives none
    int seq = 0;           // class id: the place in the file, from 1
};

// An organisation: the company or another organisation group.
struct TDemoOrganisation {
    QString code, name;
};

// A line the room holds from before the servers started: its key, sender, chat type, contents
// (a file line's "name|size|kind|host;port|server name"), date "yyyymmddhhnnss" and the device it
// was sent from ("M" a mobile client); a mobile file line may carry the state of its import
// into the company's systems ("upload", "proceeding", "denied", "approve").
struct TDemoLine {
    QString key, from, type, contents, date, device, import;
    // Who reacted to the line, and how ("like", "love", ...), in the order they came.
    std::vector<std::pair<QString, QString>> reactions;
};

// A poll of a room, as the poll server's overview page of the room lists it: its choices in
// order, each with the members who chose it.
struct TDemoPoll {
    QString title;
    std::vector<std::pair<QString, QStringList>> choices;
};

struct TDemoRoom {
    QString key, title;
    QStringList members;
    QString kind = QStringLiteral("chat");  // the room's kind ("open": an open room)
    // A task-board room ("agile"): the board's top room whose channel it is ("" for the top
    // room itself). A board's code is its top room's key.
    QString parent{};
    std::vector<TDemoLine> lines{};
    std::vector<TDemoPoll> polls{};
};

struct TDemoMemo {
    QString key, from, subject, content, date;  // date "yyyymmddhhnnss"
    QString reserved;  // when it goes, "yyyymmddhhnnss" UTC; empty: sent at its date
    QString kind = QStringLiteral("COMMON");    // the memo's kind ("CONFIRM": may be answered)
    QStringList to;
    // Its attachments, as the memo's file list names them ("host;port|name|size|server name|").
    QString files;
    // A memo with a survey: the query server's answer to its survey query (sent surveys with
    // "totalCnt", received ones with "result" once they show results), and the voters of its
    // choices by "survey key:choice".
    QString survey_reply;
    QMap<QString, QStringList> voters;
    // It carries the demo's survey (the file's "survey"), answered in the demo (demo_surveys.h).
    bool survey = false;
};

struct TDemoFunction {
    QString code, kind, name, value1, value2;
};

struct TDemoOrg {
    QString code, name;
    std::vector<TDemoOrganisation> org_groups;  // beside the company
    QMap<QString, quint16> ports;  // "ds", "cs", "ns", "ps", "fs", "fetch", "http", "etc"
    std::vector<TDemoDepartment> departments;
    std::vector<TDemoPerson> people;
    std::vector<TDemoRoom> rooms;
    std::vector<TDemoMemo> memos;
    std::vector<TDemoFunction> rules, buttons;
    // The questions of the survey the bot's survey memo carries, as the query server sends them
    // (a JSON array); empty without one.
    QByteArray survey;

    [[nodiscard]] const TDemoPerson* person(const QString& id) const;
    // The names of the people of the ids, comma-separated (an id the file lacks stands as is).
    [[nodiscard]] QString names_of(const QStringList& ids) const;
    [[nodiscard]] const TDemoDepartment* department(const QString& code) const;
    [[nodiscard]] const TDemoDepartment* department_of_seq(int seq) const;
    // The name of the company or of an organisation group; empty for an unknown code.
    [[nodiscard]] QString organisation_name(const QString& code) const;
    // The departments right under parent ("" for the top ones) in an organisation, file order.
    [[nodiscard]] std::vector<const TDemoDepartment*> departments_under(
        const QString& organisation, const QString& parent) const;
    // The people of a department, file order.
    [[nodiscard]] std::vector<const TDemoPerson*> people_of(const QString& department) const;
};

// The server names in start order.
[[nodiscard]] const QStringList& demo_server_names();

// Reads and checks the file; on a fault error names the entry and what is wrong.
bool read_demo_org(const QString& path, TDemoOrg& org, QString& error);
// The same over the file's bytes (the tests).
bool parse_demo_org(const QByteArray& json, TDemoOrg& org, QString& error);

// The demo's dates are written as of its own days, the newest 2026-12-28. A run may move them
// all by whole days so that day becomes the eve of another (a person's run: the day its servers'
// folder was made), so that a person trying the demo finds its lines, memos, notices and alerts
// as recent as they were written to be: inside the search's month, not long past. Set before the
// organisation is read.
void set_demo_day(const QDate& day);
// A stamp of the demo ("yyyyMMddHHmmss", more digits after it or not, or "yyyy-MM-dd HH:mm:ss")
// moved by those days; as it is without a demo day or when it is no such stamp.
[[nodiscard]] QString demo_stamp(const QString& stamp);
// A room line's key moved by those days. A line key starts with its time in seconds since 1970
// (UTC), as the servers make them: a transcript's period is asked for by keys.
[[nodiscard]] QString demo_line_key(const QString& key);
