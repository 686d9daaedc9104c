/*
 * Sends requests through a dispatcher whose three handlers echo what they decoded, so the reply
 * shows how arguments, headers and caller arrived. Other tests check the command table itself and
 * the kind and text of error replies.
 */
#include "command_dispatcher.h"
#include "open_requests.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace orvel {
namespace {

const QByteArray kJson = "application/json";
const QByteArray kBytes = "application/octet-stream";
const Caller kCaller{"t2", "w1"};

// One handler for each shape: JSON in and out, bytes in with JSON out, and JSON in with bytes out.
CommandDispatcher echoing() {
  CommandDispatcher d;
  d.handle("doc_state", [](const CommandCall& c) {
    return CommandReply::ok(QJsonArray{argBool(c.args, "doc"), argText(c.args, "title"), c.caller.tab});
  });
  d.handle("save_file", [](const CommandCall& c) {
    return CommandReply::ok(QJsonArray{fileNameFromHeader(c.filename), folderFromHeader(c.dir), int(c.body.size())});
  });
  d.handle("font_bytes", [](const CommandCall& c) {
    return CommandReply::data(QByteArray::number(argUnsigned(c.args, "id")));
  });
  return d;
}

TEST(CommandTable, hasEveryCommandOnce) {
  const auto& t = CommandDispatcher::table();
  EXPECT_EQ(t.size(), 34);
  // A set drops repeats, so 34 names for 34 rows means no command is listed twice.
  QSet<QString> names;
  for (const auto& s : t) names.insert(s.name);
  EXPECT_EQ(names.size(), 34);
  for (const char* bytes : {"install_update", "mip_open", "mip_save", "save_file", "stage_file"})
    EXPECT_EQ(CommandDispatcher::find(bytes)->body, BodyKind::Bytes) << bytes;
  for (const char* out : {"read_open_file", "mip_data", "font_bytes"})
    EXPECT_TRUE(CommandDispatcher::find(out)->bytesResult) << out;
}

TEST(Dispatch, runsAJsonCommandWithItsCaller) {
  // The handler reads only doc and title; dirty and name have no effect on the reply. The last
  // element, t2, comes from kCaller and not from the JSON.
  const auto r = echoing().dispatch("doc_state", kJson, R"({"doc":true,"dirty":false,"title":"a","name":""})", {}, kCaller);
  ASSERT_EQ(r.kind, CommandReply::Kind::Json);
  EXPECT_EQ(r.json.toArray(), (QJsonArray{true, "a", "t2"}));
}

TEST(Dispatch, decodesTheHeadersOfAByteCommand) {
  RawCommandHeaders h{QByteArray("%ED%95%9C%EA%B8%80%20report.pdf"), QByteArray("%2Fhome%2Fa"), std::nullopt};
  const auto r = echoing().dispatch("save_file", kBytes, QByteArray("%PDF-1.7"), h, kCaller);
  ASSERT_EQ(r.kind, CommandReply::Kind::Json);
  // Name and folder arrive percent-decoded: %20 is a space and %2F a slash. The 8 is the byte
  // count of the body %PDF-1.7, whose own percent sign is left alone.
  EXPECT_EQ(r.json.toArray(), (QJsonArray{QString::fromUtf8("한글 report.pdf"), "/home/a", 8}));
}

struct BadCase {
  const char* why;
  const char* command;
  QByteArray contentType;
  QByteArray body;
  RawCommandHeaders headers;
  CommandReply::Kind kind;
  const char* error;
};

// Refused marks a request turned down for its command name, body or headers. Failed marks one
// whose arguments don't fit what the handler reads, or a command such as print_page that has no
// handler in echoing.
TEST(Dispatch, answersBadRequestsWithAClearError) {
  const BadCase cases[] = {
      {"unknown", "rm_rf", kJson, "{}", {}, CommandReply::Kind::Refused, "unknown command: rm_rf"},
      {"JSON to a byte command", "save_file", kJson, "{}", {}, CommandReply::Kind::Refused, "expected bytes"},
      {"bytes to a JSON command", "doc_state", kBytes, "x", {}, CommandReply::Kind::Refused, "expected JSON arguments"},
      {"malformed JSON", "doc_state", kJson, "{\"doc\":", {}, CommandReply::Kind::Refused, "malformed JSON"},
      {"JSON not an object", "doc_state", kJson, "[1]", {}, CommandReply::Kind::Refused, "arguments must be a JSON object"},
      {"wrong member type", "doc_state", kJson, R"({"doc":1,"title":"a"})", {}, CommandReply::Kind::Failed, "bad argument: doc"},
      {"missing member", "doc_state", kJson, R"({"doc":true})", {}, CommandReply::Kind::Failed, "bad argument: title"},
      {"negative id", "font_bytes", kJson, R"({"id":-1})", {}, CommandReply::Kind::Failed, "bad argument: id"},
      {"fractional id", "font_bytes", kJson, R"({"id":1.5})", {}, CommandReply::Kind::Failed, "bad argument: id"},
      {"token with spaces", "save_file", kBytes, "x", {{}, {}, QByteArray("a b")}, CommandReply::Kind::Refused, "bad header: x-token"},
      {"later command", "print_page", kJson, "{}", {}, CommandReply::Kind::Failed, "not available yet: print_page"},
  };
  const CommandDispatcher d = echoing();
  for (const BadCase& c : cases) {
    const auto r = d.dispatch(c.command, c.contentType, c.body, c.headers, kCaller);
    EXPECT_EQ(r.kind, c.kind) << c.why;
    // Only the start is compared, so a message may add detail after it.
    EXPECT_TRUE(r.error.startsWith(QLatin1String(c.error))) << c.why << ": " << r.error.toStdString();
  }
}

TEST(Dispatch, returnsBytesForByteResults) {
  // The id passes through argUnsigned and returns as the two digits 42 in bytes, not in json.
  const auto r = echoing().dispatch("font_bytes", kJson, R"({"id":42})", {}, kCaller);
  ASSERT_EQ(r.kind, CommandReply::Kind::Bytes);
  EXPECT_EQ(r.bytes, "42");
}

}  // namespace
}  // namespace orvel
