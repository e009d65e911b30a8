// Profile pictures from the picture server: the request record, the background queue that
// fetches pictures for the views, the cache rules (HEAD first, GET only when the server's size
// differs from the one recorded in "<file>.inf"), the upload and deletion of the own picture,
// server images and emoticon packs, and the local picture file of a user.
//
// Cache files live in the data folder: "cache/<user id>" (a BMP reduced to at most 120 x 120,
// or the downloaded bytes when they do not decode), "cache/<user id>.inf" (the server's byte
// count), "cachechg/<user id>" (a changed own picture, used without asking the server) and
// "emoticons/<code>.zip". A user id, URL segment or emoticon code becomes part of a file name
// only when it passes is_safe_path_name; an unsafe one is never fetched. Downloads are written
// to "<file>.part" and renamed, so a failure leaves the cached file in use.
//
// Threads: queued requests run on the queue thread, the *_now fetches on the caller's thread.
// The after-run event is called on the queue thread: its handler must only post work to the
// main thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "core/ny_thread.h"
#include "net/ps_client.h"  // TNY_picture_thread_type

class QObject;
class TNY_contacts_item;
struct TNY_dadi_config;

// Markers that take the place of a user id.
inline constexpr char kPictureEndMarker[] = "END";
inline constexpr char kPictureImagePackage[] = "#IMGPKG";
inline constexpr char kPictureEmoticon[] = "SERVER_EMOTICON";
// The largest side of a cached picture.
inline constexpr int kPictureMaxSide = 120;
// Counted requests between two batch events.
inline constexpr int kPictureBatch = 100;

class TNY_dadi_get_picture {
public:
    explicit TNY_dadi_get_picture(TNY_picture_thread_type type = upict_none);
    void Assign(const TNY_dadi_get_picture& other);

    TNY_picture_thread_type pic_type = upict_none;
    QString user_id, user_name, user_pic_pos, user_path;
    bool failConnect = false, http_error = false;
    bool ReadCache = false;
    bool force_refresh = false;
    QString downfilename;
    QObject* Owner = nullptr;  // handed back in the after-run event, never dereferenced here
};

// (sender = the request's owner, the request). Queue thread for queued requests.
using TNY_picture_after_run = std::function<void(QObject* sender, TNY_dadi_get_picture* request)>;

class TNY_dadi_get_picture_queue : public TNY_queue_thread<TNY_dadi_get_picture> {
public:
    TNY_dadi_get_picture_queue();
    ~TNY_dadi_get_picture_queue() override;

    std::atomic<bool> ReadCache{false};
    // Any thread; the handler runs on the queue thread.
    void SetOnAfterDoRun(TNY_picture_after_run handler);
    // The counter of the queue thread (read by tests once the queue is idle).
    [[nodiscard]] int RefreshCount() const { return refresh_count_.load(); }

protected:
    void DoRun() override;

private:
    std::mutex handler_lock_;
    TNY_picture_after_run FOnAfterDoRun;
    std::atomic<int> refresh_count_{0};
};

// The global queue: started once, freed at the end (main thread).
void start_picture_queue();
void free_picture_queue();
[[nodiscard]] TNY_dadi_get_picture_queue* picture_queue();
// Hands the request to the global queue; false (and the request freed) without one.
bool queue_picture_request(std::unique_ptr<TNY_dadi_get_picture> request);
// Queues a request for the contact (its id, picture position and name); nil queues the "END"
// marker of a batch. With check_server the cache is not trusted.
bool request_user_picture(const TNY_contacts_item* contact, TNY_picture_thread_type type,
                          bool check_server);

// One request: see the cache rules above. counter is the batch counter, event the after-run
// event (may be empty). True when a picture file is in place.
bool get_image_server(TNY_dadi_get_picture& request, int& counter,
                      const TNY_picture_after_run& event);
// Fetches the contact's picture at once on the calling thread (no event).
void fetch_user_picture_now(const TNY_contacts_item* contact);
// The icon of a linked system (its name and icon URL) fetched at once like a user picture;
// nothing when the URL names no host.
void fetch_link_dadi_icon(const QString& system_name, const QString& icon_url);
// A server image into folder; true with *out_file set to its local file.
bool download_image_package(const QString& url, const QString& folder, bool read_cache,
                            QString* out_file);

// The URL of a picture position under the settings (with the "(%USER_ID%)" placeholder kept).
[[nodiscard]] QString get_picture_url(const TNY_dadi_config& c, const QString& picture_pos);
// The picture server's base address: scheme, host and port.
[[nodiscard]] QString picture_server_base(const TNY_dadi_config& c);
// The local picture of a user id: "cachechg/<id>", else "cache/<id>", else the default person
// picture (also for an empty or unsafe id and while pictures are switched off).
[[nodiscard]] QString get_cached_picture_file(const QString& user_id);
// The same for a contact with the fixed pictures of the reserved ids.
[[nodiscard]] QString get_user_picture_file(const TNY_contacts_item* contact);

// The skin's default person picture for a name or id, and whether a file is one of them.
[[nodiscard]] QString default_user_picture(const QString& name);
[[nodiscard]] bool is_default_user_picture(const QString& file);

// The own picture file (empty until one is set or uploaded). Any thread.
[[nodiscard]] QString own_picture_file();
void set_own_picture_file(const QString& file);
// Uploads source as the request's user's picture; true on success.
bool put_image_server(TNY_dadi_get_picture& request, const QString& source);
// Deletes the request's user's picture on the server and in the cache; true on success.
bool del_image_server(TNY_dadi_get_picture& request);
// Downloads the pack at the request's picture position into "emoticons/<code>.zip"; *out_file
// is set only when the file exists afterwards.
void get_emoticon_server(TNY_dadi_get_picture& request, QString* out_file);
