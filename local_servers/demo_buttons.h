// The function-button package of the demo organisation's button groups: the list tabs of the
// main window's function bar (organisation chart, chat rooms, memo box), the notice board and a
// program button,
// as the NS hands a button package to a client: a zip holding the group's button file
// "<code>_ver_<version>.dat".
#pragma once

#include <QByteArray>
#include <QString>

struct THttpPeerRequest;
struct THttpPeerReply;

// The version the demo's packages carry.
inline constexpr char kDemoButtonVersion[] = "3";
// The version the file server offers of the program button's package, and its server name.
inline constexpr char kDemoToolVersion[] = "3";
inline constexpr char kDemoToolFile[] = "demo_tool.zip";

// The group's button file (INI text); with a port, a notice button for the notice board of
// the HTTP peer on that port follows the list tabs; with link_tab the bar also carries the
// link-alert list button; with search_button the search window's button; with alarm_box the
// alert box's button.
[[nodiscard]] QByteArray demo_button_file(const QString& group_code, quint16 notice_port = 0,
                                          bool link_tab = false, bool search_button = false,
                                          bool alarm_box = false);
// The zip of the group's package; empty when it cannot be made.
[[nodiscard]] QByteArray demo_button_package(const QString& group_code, quint16 notice_port = 0,
                                             bool link_tab = false, bool search_button = false,
                                             bool alarm_box = false);
// The service group's button file and package: the bar's service button and two rows of the
// service tab, two pages of the HTTP peer's notice board: one in the client's web window, one
// outside the client.
[[nodiscard]] QByteArray demo_service_file(const QString& group_code, quint16 http_port);
[[nodiscard]] QByteArray demo_service_package(const QString& group_code, quint16 http_port);
// The program button's package: the program "demo_tool", a script that writes the arguments
// it was started with into "demo_tool_args.txt" beside itself.
[[nodiscard]] QByteArray demo_tool_package();

// The codes of the emoticon packs the demo's pack service hands out.
inline constexpr const char* kDemoEmoticonPacks[] = {"DEMO_FOX", "DEMO_OWL"};
// The pack service: "/emo_file_load?emo_code=<code>" of a demo pack gets the pack's zip (its
// tab picture "title/<code>.png" and its pictures under "emoticon/"), any other code 404.
// False for any other request.
bool demo_emoticon_pack_answer(const THttpPeerRequest& request, THttpPeerReply& reply);
