// The keys, pass phrases and tokens that stored data and the servers expect unless an
// installation configures its own: one process-wide record, defaults fixed here, replaced as a
// whole from the section "security" of nyx_prog.opt by the settings code. Readers take a
// snapshot; nothing here is ever logged or written to nyx_config.ini.
#pragma once

#include <QString>
#include <memory>

struct TNY_builtin_keys {
    // AES key of the cipher helpers (32 characters); also the default of Env_encrypt_Key.
    QString aes_key = QStringLiteral("q9w!e8r@t7y#u6i$o5p%a4s^d3f&g2h*");
    // Triple-DES pass phrase used when a caller gives none.
    QString des_pass_phrase = QStringLiteral("brvomq_%&_71");
    // Key under which "OTS" per-message keys are enciphered.
    QString ots_key = QStringLiteral("7392");
    // AES initial vector text (16 ASCII digits).
    QString aes_iv_text = QStringLiteral("2468013579246801");
    // The installation's key for enciphered texts (Env_encrypt_Key); the settings object
    // publishes its current value here so that the cipher helpers need not depend on it.
    QString encrypt_key = QStringLiteral("q9w!e8r@t7y#u6i$o5p%a4s^d3f&g2h*");
    // Default of the login cipher key (Env_login_encrypt_key).
    QString login_encrypt_key = QStringLiteral("plumtree%&");
    // Default bearer token of the API service (Env_api_token).
    QString api_token =
        QStringLiteral("Zr4Tq8Lm2Xw6Pb9Nc3Vh7Gd1Jk5Fs0Ay4Ue8Io2Rt6Yp9Wq3Ez7Xc1Vb5Nm8Lk2H");
    // Page-cipher pass phrase of every local database file (per-user and per-room).
    QString db_password = QStringLiteral("mv_zt_%^&*");
};

// The current record (the defaults until set_builtin_keys is called). Any thread; the
// snapshot stays valid and unchanged while held.
[[nodiscard]] std::shared_ptr<const TNY_builtin_keys> builtin_keys();
// Publishes a new record in one step. Any thread (normally the main thread at start-up).
void set_builtin_keys(const TNY_builtin_keys& keys);
