// The synchronous REST request against the loopback HTTP peer.
#include "net/rest_client_work.h"

#include <gtest/gtest.h>

#include "peers/http_peer.h"

namespace {

// Checks the defaults of a new request, then what the peer received, then the rows made from the
// reply.
TEST(RestClientWork, PostSendsJsonAndConvertsTheReply) {
    THttpPeer peer(http_reply(200, R"({"Result":{"Name":"kim","age":30},"list":[{"id":1}]})"));
    TNY_rest_client_work work;
    EXPECT_EQ(work.Method, "POST");
    EXPECT_EQ(work.ContenType, "application/json");
    EXPECT_EQ(work.TimeoutMs, 5000);
    work.BaseUrl = peer.url("/api/v1/users?token=secret");
    work.JSONData = R"({"q":"x"})";
    work.Execute();
    ASSERT_FALSE(work.IsError()) << work.Error.toStdString();
    EXPECT_EQ(work.StatusCode(), 200);

    const THttpPeerRequest seen = peer.requests().back();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/api/v1/users");  // the query goes only with GET
    EXPECT_EQ(seen.body, R"({"q":"x"})");
    EXPECT_TRUE(seen.header("Content-Type").startsWith("application/json"));
    EXPECT_EQ(seen.header("Accept"), "application/json");

    // One row each for the outer object, "Result" and the single element of "list".
    ASSERT_EQ(work.ResponseResult().Count(), 3);
    EXPECT_EQ(work.GetFields(0)->FieldString("@json_key@"), "root");
    EXPECT_EQ(work.GetFields(1)->FieldString("@json_key@"), "result");  // lower case
    // Field names keep the spelling of the reply and carry the name of the enclosing member,
    // unlike the lower-case key above.
    EXPECT_EQ(work.GetFields(1)->FieldString("Result.Name"), "kim");
    EXPECT_EQ(work.GetFields(2)->FieldString("list.id"), "1");
    // The rows are 0 to 2; an index past the end gives null, so callers test the pointer.
    EXPECT_EQ(work.GetFields(3), nullptr);
}

TEST(RestClientWork, GetResourceKeepsQueryOrEndsWithQuestionMark) {
    THttpPeer peer;
    TNY_rest_client_work work;
    work.Method = "GET";
    // A path without a query gets a question mark, an existing query stays as it is, and a
    // trailing slash gives way to the question mark.
    const std::vector<std::pair<QString, QString>> cases = {
        {"/api/list", "/api/list?"},
        {"/api/list?a=1&b=2", "/api/list?a=1&b=2"},
        {"/api/dir/", "/api/dir?"},
    };
    for (const auto& [path, want] : cases) {
        work.BaseUrl = peer.url(path);
        work.Execute();
        EXPECT_FALSE(work.IsError()) << work.Error.toStdString();
        EXPECT_EQ(work.RequestUrl(), peer.url(want));
        EXPECT_EQ(peer.requests().back().method, "GET");
    }
    work.Method = "FETCH";  // not a method: the request keeps the last one
    work.Execute();
    EXPECT_EQ(peer.requests().back().method, "GET");
}

// IsError() covers more than transport faults: an error field in a reply with status 200 sets it
// too, and the rows are still filled.
TEST(RestClientWork, ErrorFieldSetsIsErrorAlthoughTheRequestSucceeded) {
    THttpPeer peer(http_reply(200, R"({"ERR_CODE":"E102","msg":"denied"})"));
    TNY_rest_client_work work;
    work.BaseUrl = peer.url("/x");
    work.Execute();
    EXPECT_TRUE(work.IsError());
    EXPECT_EQ(work.Error, "E102");
    ASSERT_EQ(work.ResponseResult().Count(), 1);
    EXPECT_EQ(work.GetFields(0)->FieldString("msg"), "denied");

    peer.set_responder(http_reply(200, R"({"ok":1})"));
    work.Execute();
    EXPECT_FALSE(work.IsError());  // cleared by the next good request
}

// In this mode a reply is not parsed: its text goes into the field "result" of a new row, and rows
// of earlier calls stay. KeyIndex is 0 for the second row too, so it does not tell replies apart.
TEST(RestClientWork, RowvalueResultKeepsRawRepliesAsRows) {
    THttpPeer peer(http_reply(200, R"({"a":1})"));
    TNY_rest_client_work work;
    work.BaseUrl = peer.url("/raw");
    work.RowvalueResult = true;
    work.Execute();
    work.Execute();
    ASSERT_EQ(work.ResponseResult().Count(), 2);
    EXPECT_EQ(work.GetFields(1)->KeyIndex, 0);
    EXPECT_EQ(work.GetFields(1)->FieldString("result"), R"({"a":1})");
}

TEST(RestClientWork, FailuresLeaveIsErrorAndTheRowsAlone) {
    THttpPeer peer(http_reply(200, R"({"a":1})"));
    TNY_rest_client_work work;
    work.BaseUrl = peer.url("/x");
    // The silent peer sends no answer, so this limit ends the wait in place of the default 5000
    // ms.
    work.TimeoutMs = 300;
    // A good request first, so that there is a row which the failures below could wrongly remove.
    work.Execute();
    ASSERT_EQ(work.ResponseResult().Count(), 1);

    for (THttpPeerMode mode : {THttpPeerMode::silent, THttpPeerMode::close}) {
        peer.set_responder(http_reply(200, "{}", mode));
        work.Execute();
        EXPECT_TRUE(work.IsError());
        // 0 means that no reply came; the 200 of the earlier request must not linger.
        EXPECT_EQ(work.StatusCode(), 0);
        EXPECT_EQ(work.ResponseResult().Count(), 1);  // unchanged
    }

    peer.set_responder(http_reply(500, "<html>oops</html>"));
    work.Execute();
    // A body that is no JSON has no error field to offer, so the text is made from the status.
    EXPECT_EQ(work.Error, "HTTP 500");
    EXPECT_EQ(work.StatusCode(), 500);

    peer.set_responder(http_reply(400, R"({"err_code":"BAD_INPUT"})"));
    work.Execute();
    // An error field in the body goes before the "HTTP 400" text. It is found in lower case here
    // and in upper case in the test above.
    EXPECT_EQ(work.Error, "BAD_INPUT");

    peer.set_responder(http_reply(200, R"([{"id":1},{"id":)"));  // cut reply
    work.Execute();
    EXPECT_TRUE(work.IsError());
    // The outer array and its first element make the two rows; the half-read second element adds
    // none.
    EXPECT_EQ(work.ResponseResult().Count(), 2);  // what was read before the cut
}

TEST(RestClientWork, MultipartPairsAndFiles) {
    THttpPeer peer;
    TNY_rest_client_work work;
    work.BaseUrl = peer.url("/form");
    work.ContenType = "multipart/form-data";
    // For multipart this text is no JSON: a bar ends each pair, and a comma parts the name from
    // the value.
    work.JSONData = "user,kim|dept,d01|";
    work.Execute();
    EXPECT_FALSE(work.IsError()) << work.Error.toStdString();
    EXPECT_TRUE(work.ResponseJSON);  // multipart replies are read as JSON
    const THttpPeerRequest seen = peer.requests().back();
    EXPECT_TRUE(seen.header("Content-Type").startsWith("multipart/form-data"));
    // The blank line ends the part's headers, so this also checks that no other header stands
    // between the name and the value.
    EXPECT_TRUE(seen.body.contains("name=\"user\"\r\n\r\nkim"));
    EXPECT_TRUE(seen.body.contains("name=\"dept\"\r\n\r\nd01"));
    EXPECT_EQ(work.ResponseResult().Count(), 1);  // the "{}" reply's ROOT row
}

TEST(RestClientWork, NonJsonContentTypeLeavesRows) {
    THttpPeer peer(http_reply(200, R"({"a":1})"));
    TNY_rest_client_work work;
    work.BaseUrl = peer.url("/x");
    work.ContenType = "text/plain";
    work.Execute();
    EXPECT_FALSE(work.IsError());
    EXPECT_EQ(work.ResponseResult().Count(), 0);
    // The request type decides by default whether a reply is parsed; this switch asks for parsing
    // although the type is still text/plain.
    work.ResponseJSON = true;
    work.Execute();
    EXPECT_EQ(work.ResponseResult().Count(), 1);
}

}  // namespace
