// quintara-server against the simulated devices: every route and what it answers, the events
// socket after front-panel changes, the token, and bad requests sending nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/viewer/protocol/ViewerCommands.h"
#include "server/ServeLan.h"
#include "server/ServerProgram.h"
#include "support/HttpClient.h"
#include "support/Patience.h"
#include "support/SimulatedLan.h"
#include "support/TestLink.h"

namespace quintara::server {
namespace {

using Json = nlohmann::json;
using test::HttpHeaders;
using test::SimulatedLan;

constexpr std::string_view kMultiviewer = "a1-51540001";
constexpr std::string_view kMatrix8 = "82-51540002";
constexpr std::string_view kMatrix16 = "83-51540003";

std::string Device(std::string_view id, std::string_view what = {}) {
  return "/api/v1/devices/" + std::string(id) + (what.empty() ? "" : "/" + std::string(what));
}

std::string Words(std::initializer_list<std::string_view> words) {
  Json args = Json::array();
  for (const std::string_view word : words) {
    args.push_back(word);
  }
  return Json{{"args", args}}.dump();
}

class ServerApi : public ::testing::Test {
 protected:
  // Serves the simulated devices, with these options besides the link's; waits for them.
  void Serve(const std::vector<std::string>& extra = {}) {
    ServeLan(program, lan, extra, headers, err);
  }

  test::HttpResult Get(const std::string& target, const HttpHeaders& with = {}) {
    return test::Http("GET", program.Port(), target, "", with);
  }
  test::HttpResult Send(const std::string& method, const std::string& target,
                        const std::string& body) {
    return test::Http(method, program.Port(), target, body, headers);
  }
  test::HttpResult Command(std::string_view id, const std::string& body) {
    return Send("POST", Device(id, "command"), body);
  }

  SimulatedLan lan;
  std::ostringstream out;
  std::ostringstream err;
  LinkTiming timing = test::ShortSearchTiming();
  ServerProgram program{out, err, timing};
  HttpHeaders headers;
};

// Each route's status and the piece of its answer that shows it did its work.
TEST_F(ServerApi, EveryRouteAnswersWhatHappened) {
  Serve();
  struct Case {
    const char* method;
    std::string target;
    std::string body;
    int status;
    const char* answerHolds;
  };
  const std::vector<Case> cases{
      {"GET", "/api/v1/devices", "", 200, "\"type\":\"matrix16\""},
      {"GET", Device(kMultiviewer), "", 200, "\"LayoutCode\":"},
      {"GET", Device(kMatrix16), "", 200, "\"backlightTime\":"},
      {"GET", Device("a1-00000000"), "", 404, "no device a1-00000000"},
      {"POST", Device(kMultiviewer, "command"), Words({"layout", "60"}), 200, "SetLayout"},
      {"POST", Device(kMatrix8, "command"), Words({"route", "3", "1,2"}), 200, "RouteToOutputs"},
      {"POST", Device(kMatrix8, "command"), Words({"route", "9", "1"}), 400, "beyond"},
      {"POST", Device(kMultiviewer, "command"), Words({"layout", "7000"}), 400, "layout"},
      {"POST", Device(kMultiviewer, "command"), Words({"watch"}), 400, "/api/v1/events"},
      {"POST", Device(kMultiviewer, "command"), Words({"export", "/tmp/x"}), 400, "settings"},
      {"POST", Device(kMultiviewer, "command"), "{\"args\": [1]}", 400, "string"},
      {"POST", Device(kMultiviewer, "command"), "{args", 400, "JSON"},
      {"GET", Device(kMultiviewer, "preview"), "", 200,
       "\"bordered\":true,\"number\":1,\"numberAt\""},
      {"GET", Device(kMatrix16, "preview"), "", 400, "no preview"},
      {"GET", Device(kMultiviewer, "settings"), "", 200, "\"version\""},
      {"GET", Device(kMatrix8, "settings"), "", 200, "\"kind\":\"matrix8\""},
      {"GET", "/api/v1/layouts", "", 200, "{\"code\":161,\"windows\":[{\"x\":0"},
      {"POST", "/api/v1/search", "", 200, "\"devices\""},
      {"GET", "/api/v1/events", "", 400, "WebSocket"},
      {"DELETE", "/api/v1/devices", "", 405, "DELETE"},
      {"GET", "/api/v2/devices", "", 404, "no such route"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.target + " " + c.body);
    const test::HttpResult answer = Send(c.method, c.target, c.body);
    EXPECT_EQ(answer.status, c.status) << answer.body;
    EXPECT_NE(answer.body.find(c.answerHolds), std::string::npos) << answer.body;
    EXPECT_FALSE(Json::parse(answer.body, nullptr, false).is_discarded());
  }
  EXPECT_TRUE(lan.multiviewer->WaitForFrames(ViewerCode::SetLayout, 1, test::kPatience));
  EXPECT_EQ(lan.multiviewer->ReceivedFrames(ViewerCode::SetLayout).size(), 1u)
      << "only the good layout went out";
  EXPECT_EQ(lan.matrix8->State().routes.at(1), 3);
}

TEST_F(ServerApi, ALockedDeviceRefusesWithConflictAndADeviceThatIsGoneTimesOut) {
  Serve();
  ASSERT_EQ(Command(kMultiviewer, Words({"lock", "on"})).status, 200);
  const test::HttpResult refused = Command(kMultiviewer, Words({"layout", "90"}));
  EXPECT_EQ(refused.status, 409);
  EXPECT_NE(refused.body.find("Locked: unlock to make changes"), std::string::npos);
  EXPECT_TRUE(Json::parse(Get("/api/v1/devices").body)["devices"][0]["locked"].get<bool>());

  lan.server.Stop();
  const test::HttpResult unanswered = Command(kMatrix16, Words({"status"}));
  EXPECT_EQ(unanswered.status, 504) << unanswered.body;
}

TEST_F(ServerApi, SettingsAreListedAppliedAndVerifiedAndABadFileSendsNothing) {
  Serve();
  const test::HttpResult exported = Get(Device(kMultiviewer, "settings"));
  ASSERT_EQ(exported.status, 200);
  Json settings = Json::parse(exported.body);
  settings["settings"]["LayoutCode"] = 90;

  const test::HttpResult dryRun =
      Send("PUT", Device(kMultiviewer, "settings") + "?dry_run=1", settings.dump());
  EXPECT_EQ(dryRun.status, 200) << dryRun.body;
  EXPECT_NE(dryRun.body.find("SetLayout"), std::string::npos);
  EXPECT_TRUE(lan.multiviewer->ReceivedFrames(ViewerCode::SetLayout).empty());

  const test::HttpResult applied = Send("PUT", Device(kMultiviewer, "settings"), settings.dump());
  EXPECT_EQ(applied.status, 200) << applied.body;
  EXPECT_EQ(Json::parse(applied.body)["result"]["verified"], true);
  EXPECT_EQ(lan.multiviewer->State().LayoutCode, 90);

  settings["settings"]["LayoutCode"] = 7;
  settings["settings"]["TimecodeOn"] = "maybe";
  const test::HttpResult refused = Send("PUT", Device(kMultiviewer, "settings"), settings.dump());
  EXPECT_EQ(refused.status, 400);
  EXPECT_NE(refused.body.find("TimecodeOn"), std::string::npos) << refused.body;
  EXPECT_EQ(lan.multiviewer->ReceivedFrames(ViewerCode::SetLayout).size(), 1u);
}

TEST_F(ServerApi, FrontPanelChangesReachEveryEventSocket) {
  Serve();
  test::EventClient first(program.Port(), "/api/v1/events");
  test::EventClient second(program.Port(), "/api/v1/events");
  for (test::EventClient* client : {&first, &second}) {
    ASSERT_TRUE(client->Connected());
    const std::optional<std::string> greeting = client->Next(test::kPatience);
    ASSERT_TRUE(greeting);
    EXPECT_EQ(Json::parse(*greeting)["devices"].size(), 3u);
  }
  lan.multiviewer->SetLayout(90);
  for (test::EventClient* client : {&first, &second}) {
    const std::optional<std::string> event = client->Next(test::kPatience);
    ASSERT_TRUE(event);
    const Json report = Json::parse(*event);
    EXPECT_EQ(report["event"], "report");
    EXPECT_EQ(report["device"], kMultiviewer);
    EXPECT_EQ(report["code"], ViewerCode::SetLayout);
    EXPECT_EQ(report["values"], Json::array({90}));
  }
  EXPECT_EQ(Json::parse(Get(Device(kMultiviewer)).body)["state"]["LayoutCode"], 90)
      << "the mirror followed";

  lan.multiviewer->SetSwitcherMode(1);  // a device-wide change: its state is read again
  std::optional<Json> state;
  while (!state) {
    const std::optional<std::string> event = first.Next(test::kPatience);
    ASSERT_TRUE(event) << "no state event";
    if (const Json next = Json::parse(*event); next["event"] == "state") {
      state = next;
    }
  }
  EXPECT_EQ((*state)["device"], kMultiviewer);
  EXPECT_EQ((*state)["state"]["SwitcherMode"], 1);
}

TEST_F(ServerApi, WithATokenFileEveryRequestNeedsTheToken) {
  const std::string tokenFile = ::testing::TempDir() + "/quintara-token";
  std::ofstream(tokenFile) << "s3cret-token\n";
  headers = {{"Authorization", "Bearer s3cret-token"}};
  Serve({"--token-file", tokenFile});
  EXPECT_EQ(Get("/api/v1/devices").status, 401);
  EXPECT_EQ(Get("/api/v1/devices", {{"Authorization", "Bearer s3cret-tokeX"}}).status, 401);
  EXPECT_EQ(Get("/api/v1/devices", {{"Authorization", "Bearer s3cret-token-and-more"}}).status,
            401);
  EXPECT_EQ(Send("POST", Device(kMultiviewer, "command"), Words({"layout", "60"})).status, 200);
  EXPECT_EQ(
      test::Http("POST", program.Port(), Device(kMultiviewer, "command"), Words({"layout", "90"}))
          .status,
      401);
  EXPECT_EQ(lan.multiviewer->ReceivedFrames(ViewerCode::SetLayout).size(), 1u);

  EXPECT_EQ(test::EventClient(program.Port(), "/api/v1/events").RefusedStatus(), 401);
  EXPECT_TRUE(
      test::EventClient(program.Port(), "/api/v1/events?access_token=s3cret-token").Connected());

  // The page's own files hold nothing of the devices: the page asks for the token itself.
  struct Page {
    const char* target;
    int status;
    const char* contentType;
  };
  for (const Page& page : {Page{"/", 200, "text/html; charset=utf-8"},
                           Page{"/app.js", 200, "text/javascript; charset=utf-8"},
                           Page{"/app.css", 200, "text/css; charset=utf-8"},
                           Page{"/index.htm", 401, "application/json"},
                           Page{"/api/v1/layouts", 401, "application/json"}}) {
    SCOPED_TRACE(page.target);
    test::HttpResult answer = test::Http("GET", program.Port(), page.target);
    EXPECT_EQ(answer.status, page.status);
    EXPECT_EQ(answer.headers["content-type"], page.contentType);
    if (page.status == 200) {
      EXPECT_NE(answer.headers["content-security-policy"].find("default-src 'none'"),
                std::string::npos);
      EXPECT_EQ(answer.headers["x-content-type-options"], "nosniff");
    }
  }
}

// A switcher reports nothing of its own: what a request changes reaches every page as an event,
// and a lock changes the device list too. Reads and refused commands change nothing.
TEST_F(ServerApi, ChangesMadeThroughTheServiceReachEveryEventSocket) {
  Serve();
  test::EventClient events(program.Port(), "/api/v1/events");
  ASSERT_TRUE(events.Next(test::kPatience)) << "the greeting";
  ASSERT_EQ(Command(kMatrix8, Words({"status"})).status, 200);
  ASSERT_EQ(Command(kMatrix8, Words({"route", "9", "1"})).status, 400);
  ASSERT_EQ(Command(kMatrix8, Words({"route", "3", "1,4"})).status, 200);
  std::optional<std::string> event = events.Next(test::kPatience);
  ASSERT_TRUE(event);
  EXPECT_EQ(Json::parse(*event),
            (Json{{"event", "changed"}, {"device", kMatrix8}, {"sent", "RouteToOutputs"}}));

  ASSERT_EQ(Command(kMatrix16, Words({"lock", "on"})).status, 200);
  ASSERT_TRUE((event = events.Next(test::kPatience)));
  EXPECT_EQ(Json::parse(*event)["sent"], "SetLock");
  ASSERT_TRUE((event = events.Next(test::kPatience)));
  const Json devices = Json::parse(*event);
  EXPECT_EQ(devices["event"], "devices");
  EXPECT_TRUE(devices["devices"][2]["locked"].get<bool>()) << *event;
}

TEST_F(ServerApi, PresetsAreSavedRecalledOnSeveralDevicesAndRefusedForAnotherKind) {
  const std::string folder = ::testing::TempDir() + "/quintara-server-presets";
  std::filesystem::remove_all(folder);
  Serve({"--preset-dir", folder});
  lan.multiviewer->SetLayout(60);
  ASSERT_EQ(Send("POST", Device(kMultiviewer, "presets/Studio/save"), "").status, 200);
  const Json presets = Json::parse(Get("/api/v1/presets").body)["presets"];
  ASSERT_EQ(presets.size(), 1u);
  EXPECT_EQ(presets[0]["kind"], "multiviewer");

  lan.multiviewer->SetLayout(90);
  const std::string many = "/api/v1/presets/Studio/recall?devices=" + std::string(kMultiviewer) +
                           "," + std::string(kMatrix8);
  const test::HttpResult recalled = Send("POST", many, "");
  EXPECT_EQ(recalled.status, 400) << "the worst of the devices' answers";
  const Json devices = Json::parse(recalled.body)["devices"];
  ASSERT_EQ(devices.size(), 2u) << recalled.body;
  EXPECT_EQ(devices[0]["status"], 200);
  EXPECT_TRUE(devices[0]["result"]["verified"].get<bool>());
  EXPECT_NE(devices[1]["error"].get<std::string>().find("is for a multiviewer, not a matrix8"),
            std::string::npos);
  EXPECT_EQ(lan.multiviewer->State().LayoutCode, 60);

  struct Case {
    const char* method;
    std::string target;
    int status;
    const char* says;
  };
  const std::vector<Case> refused{
      {"POST", Device(kMultiviewer, "presets/.hidden/save"), 400, "does not start with a dot"},
      {"POST", Device(kMultiviewer, "presets/absent/recall"), 400, "no preset named 'absent'"},
      {"POST", "/api/v1/presets/Studio/recall?devices=", 400, "device ids"},
      {"POST", "/api/v1/presets/Studio/recall", 400, "device ids"},
      {"DELETE", "/api/v1/presets/Studio", 200, "\"deleted\":\"Studio\""},
      {"DELETE", "/api/v1/presets/Studio", 404, "no preset named 'Studio'"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.target);
    const test::HttpResult answer = Send(c.method, c.target, "");
    EXPECT_EQ(answer.status, c.status) << answer.body;
    EXPECT_NE(answer.body.find(c.says), std::string::npos) << answer.body;
  }
  std::filesystem::remove_all(folder);
}

// The OpenAPI document lists exactly the routes served, each with the statuses it may answer.
TEST(ServerOpenApi, TheDocumentListsExactlyTheRoutesServed) {
  const Json document = Json::parse(OpenApiDocument());
  std::size_t listed = 0;
  for (const auto& [path, methods] : document["paths"].items()) {
    listed += methods.size();
  }
  EXPECT_EQ(listed, ApiRoutes().size());
  for (const ApiRoute& route : ApiRoutes()) {
    std::string method(route.method);
    std::ranges::transform(method, method.begin(), [](char c) {
      return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    const Json& operation = document["paths"][std::string(route.path)][method];
    ASSERT_TRUE(operation.is_object()) << route.method << " " << route.path;
    EXPECT_TRUE(operation["responses"].contains("401")) << route.path;
  }
}

TEST(ServerOptions, WhatCannotBeServedSafelyIsRefusedBeforeAnythingStarts) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  const std::vector<Case> cases{
      {{"--listen", "0.0.0.0:8470"}, kServerUsage, "needs --token-file"},
      {{"--listen", "127.0.0.1"}, kServerUsage, "--listen takes"},
      {{"--token-file", "/nonexistent/token"}, kServerUsage, "cannot read the token file"},
      {{"--device", "127.0.0.1"}, kServerUsage, "unknown option --device"},
      {{"discover"}, kServerUsage, "takes options only"},
      {{"--search-interval", "-1"}, kServerUsage, "--search-interval"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    std::ostringstream err;
    ServerProgram program(out, err);
    EXPECT_EQ(program.Start(c.args), c.status);
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
  }
}

}  // namespace
}  // namespace quintara::server
