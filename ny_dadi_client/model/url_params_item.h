// The other user's values handed to the link template engine (the person a menu, chat or alert
// refers to). Callers fill what their template needs; user_multi_data is already joined for a
// selection in the form of the template's joined placeholder. Plain data, passed by value.
#pragma once

#include <QString>

struct TNY_url_params_item {
    QString user_id, user_empno, user_name, user_tel_mobile, user_tel_home, user_tel_office,
        user_tel_company, user_tel_fax, user_tel_ipphone, user_email;
    QString user_multi_data;  // fills every joined placeholder
    QString user_query_data;  // "(%QUERY_DATA%)"
    QString user_poll_ids;    // "(%POLL%)"
    QString user_poll_key;    // "(%ROOM_KEY%)"
    QString user_band_token;  // overwritten by the engine from its token cache
};
