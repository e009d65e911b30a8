// TNY_rest_client_base: one REST call at a time to the organisation's REST service at
// "https://<Env_rest_api_domain>/api/<Env_rest_api_ver>/<service>/<method>". It prepares the
// request (headers, optional "Authorization: Bearer <token>", JSON body), runs it in the
// background or at once, turns a JSON reply into result rows (rest_rows.h) and reports
// failures as texts, translated through the dictionary when UseClientLanguage is set.
//
// Threads: made, used and destroyed on the main thread. An asynchronous call runs its
// transfer on a worker thread of its own; its completion and error events are delivered on
// the main thread through the event loop, and are dropped once the client is gone (the
// destructor joins the worker). A client serves one call at a time. Tokens are secrets: the
// body, the reply and the Authorization header are never logged.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <thread>

#include "net/http_client.h"
#include "net/rest_rows.h"

class QObject;
class TNY_rest_client_base;

// (Sender, reply text)
using TNYRestResultEvent = std::function<void(TNY_rest_client_base* Sender, const QString&)>;
// (Sender, resource, status code (-1 without an answer), status text)
using TNYRestError = std::function<void(TNY_rest_client_base* Sender, const QString& resource,
                                        int code, const QString& text)>;
class TNY_plain_object {
public:
    virtual ~TNY_plain_object() = default;
};
using TNYCallbackEvent =
    std::function<void(TNY_rest_client_base* Sender, TNY_result_list<TNY_plain_object>* AResult)>;

class TNY_rest_client_base {
public:
    TNY_rest_client_base();
    virtual ~TNY_rest_client_base();
    TNY_rest_client_base(const TNY_rest_client_base&) = delete;
    TNY_rest_client_base& operator=(const TNY_rest_client_base&) = delete;

    static constexpr int kConnectTimeoutMs = 5000;
    static constexpr int kReadTimeoutMs = 10000;

    bool Working = false;
    bool UseJSONObject = false;  // bodies built as a member list instead of text
    QString Error;
    int Level = -1, ToLevel = -1;
    QString Version = QStringLiteral("1.0.0");
    QString Product = QStringLiteral("M");
    QString device = QStringLiteral("D");
    QString SubDevice = QStringLiteral("W");
    QString Country = QStringLiteral("KR");
    QString Method = QStringLiteral("POST");
    QString TenantID;  // Env_rest_api_tenant at creation
    QString ServiceUrl;
    QString Url;
    QString JSONData;
    QString JSONResult;  // the reply, only while OnCompleted runs
    QString ContenType = QStringLiteral("application/json");
    QString JWTToken;  // secret
    QString Document;
    bool UseAsync = true;
    bool ResponseJSON = true;
    QString error_field_name = QStringLiteral("err_code");
    bool UseClientLanguage = true;
    TNYRestResultEvent OnCompleted;
    TNYRestError OnRestError;
    // Trust and time-outs of the transfer; tests point the CA file at their own authority.
    TNY_tls_options Tls;
    int ConnectTimeoutMs = kConnectTimeoutMs;
    int ReadTimeoutMs = kReadTimeoutMs;

    [[nodiscard]] QString GetBaseUrl() const;
    [[nodiscard]] QString BaseUrl() const { return GetBaseUrl(); }
    [[nodiscard]] bool UseJWTToken() const { return use_jwt_; }
    // True copies the current REST access token into JWTToken; false empties it.
    void SetUseJWTToken(bool on);

    void Execute(const TNYRestResultEvent& completed);
    [[nodiscard]] TNY_field_items* GetFields(int index) const;
    [[nodiscard]] TNY_table_fields& ResponseResult() { return *result_; }
    // After a failed call: rewrites Error from the reply and gives true; false without error.
    bool IsError();
    [[nodiscard]] int getCode() const;
    [[nodiscard]] QString getType() const;
    [[nodiscard]] QString getMessage() const;
    [[nodiscard]] QString getField() const;
    void AddFile(const QString& name, const QString& file_path);

    // Body builders.
    QString getJSONBracket(bool start);
    QString getJSONPair(const QString& field, const QString& value, bool no_quote, bool end);
    QString getJSONPair(const QString& field, int value, bool end);
    [[nodiscard]] static QString getCorrID(int command);
    // The completion for a reply handed in by the caller.
    void DoCashCompleted(const QString& text);

protected:
    void Prepare();
    void RunRestAPI();
    // The reply of the call: rows, OnCompleted, Working cleared.
    void DoCompleted(const TNY_http_result& reply);
    // Status >= 400 or no answer (-1).
    virtual void DoHTTPProtocolError(int code, const QString& text);

private:
    void finish(const TNY_http_result& reply);
    void net_tls_defaults();

    bool use_jwt_ = false;
    std::unique_ptr<TNY_table_fields> result_;
    TNY_http_request request_;
    QString resource_;
    QList<QPair<QString, QString>> json_members_;  // UseJSONObject bodies
    QList<TNY_http_form_part> files_;
    std::thread worker_;
    std::unique_ptr<QObject> context_;
};

// The REST access token kept by the authentication handshake (process_state's user_jwt).
[[nodiscard]] QString rest_access_token();
