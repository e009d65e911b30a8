// The items the user collected from chats and memos (tbl_collection in the collection file),
// on the collection connection, which is opened once and kept.
//
// A second collection of the same content, line or memo key fails on the unique indexes and
// is only logged ("DB error[<routine>] <message>", type 1). Every statement carries the
// logged-in user's owner_id; every value is bound. Threads: any (the collection worker).
#pragma once

#include <QString>

// Collects a chat line (gubun: the room kind, "open" for open chats). True when stored.
bool db_insert_collection(const QString& gubun, const QString& room_key, const QString& line_key,
                          const QString& content, const QString& send_name, const QString& send_id,
                          const QString& send_date);
// Removes the collected line of that room and line key.
bool db_delete_collection(const QString& room_key, const QString& line_key);
// Collects a memo (gubun "msg").
bool db_insert_collection_message(const QString& gubun, const QString& msg_key,
                                  const QString& send_date, const QString& content,
                                  const QString& subject, const QString& send_name,
                                  const QString& send_id);
// Removes the collected memo of that key.
bool db_delete_collection_message(const QString& msg_key);
// Gives the collected lines of old_key the server's final key.
bool db_update_collection_line_key(const QString& old_key, const QString& new_key);

// One job of the collection worker, by its cmd: 0 collect a line, 1 remove a line, 2 collect a
// memo, 3 remove a memo, 4 change a line key (line_key the old key, content the new one).
// Job is any record with the fields cmd, gubun, msg_key, room_key, line_key, send_date,
// send_id, send_name, subject and content. False for a failed job or another cmd.
template <class Job>
bool db_execute_collection_job(const Job& job) {
    switch (job.cmd) {
        case 0:
            return db_insert_collection(job.gubun, job.room_key, job.line_key, job.content,
                                        job.send_name, job.send_id, job.send_date);
        case 1:
            return db_delete_collection(job.room_key, job.line_key);
        case 2:
            return db_insert_collection_message(job.gubun, job.msg_key, job.send_date, job.content,
                                                job.subject, job.send_name, job.send_id);
        case 3:
            return db_delete_collection_message(job.msg_key);
        case 4:
            return db_update_collection_line_key(job.line_key, job.content);
        default:
            return false;
    }
}
