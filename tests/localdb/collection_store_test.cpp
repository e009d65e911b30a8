// The collection writers and the worker's job kinds.
#include "localdb/collection_store.h"

#include "stores_fixture.h"

namespace {

// Tests fill this by position, so the field order matters; trailing fields left out stay empty, as
// in Job{3, "", "M1"}, which sets only cmd and msg_key.
struct Job {
    int cmd = 0;
    QString gubun, msg_key, room_key, line_key, send_date, send_id, send_name, subject, content;
};

}  // namespace

TEST_F(Stores, CollectionJobsStoreRemoveAndRekeyItems) {
    const QString sql =
        "SELECT owner_id, gubun, msg_key, room_key, line_key, send_date, send_id, "
        "send_name, subject, content, etc1, etc2 FROM tbl_collection ORDER BY rowid";
    EXPECT_TRUE(db_execute_collection_job(
        Job{0, "chat", "", "R1", "tmp-1", "20240101000000", "lee02", "Lee", "", "line text"}));
    EXPECT_TRUE(db_execute_collection_job(
        Job{2, "msg", "M1", "", "", "20240102000000", "park03", "Park", "Subj", "memo text"}));
    // Empty keys and subjects are stored as null, but etc1 and etc2 as empty strings; the owner
    // comes from outside the job.
    EXPECT_EQ(
        rows(paths.collection, sql),
        (QStringList{"kim01;chat;<null>;R1;tmp-1;20240101000000;lee02;Lee;<null>;line text;;",
                     "kim01;msg;M1;<null>;<null>;20240102000000;park03;Park;Subj;memo text;;"}));

    // Kind 4 looks the row up by line_key and takes the new key from content: tmp-1 becomes L-77.
    EXPECT_TRUE(db_execute_collection_job(Job{4, "", "", "", "tmp-1", "", "", "", "", "L-77"}));
    EXPECT_EQ(rows(paths.collection, "SELECT line_key FROM tbl_collection WHERE room_key = 'R1'"),
              QStringList{"L-77"});

    // The same content twice fails on the unique index and is only logged.
    EXPECT_FALSE(db_execute_collection_job(
        Job{0, "chat", "", "R2", "L-78", "20240101000000", "lee02", "Lee", "", "line text"}));
    EXPECT_TRUE(logged("DB error[db_insert_collection] "));
    // The index spans owner and content only, so a different room and line key do not avoid the
    // clash.
    EXPECT_TRUE(logged("tbl_collection.owner_id, tbl_collection.content"));
    EXPECT_FALSE(db_execute_collection_job(Job{9}));

    // Removal must name the new key L-77, since tmp-1 no longer matches a row.
    EXPECT_TRUE(db_execute_collection_job(Job{1, "", "", "R1", "L-77"}));
    EXPECT_TRUE(db_execute_collection_job(Job{3, "", "M1"}));
    EXPECT_TRUE(rows(paths.collection, sql).isEmpty());
}
