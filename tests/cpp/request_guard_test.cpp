/*
 * Checks that a command is admitted only when host, origin and secret all fit, and that the answer
 * names the tab the secret was issued for. It runs admitCommand against a real TabSecrets.
 */
#include "request_guard.h"
#include "tab_secrets.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(RequestGuard, admitsOnlyOurHostOriginAndALiveSecret) {
  TabSecrets secrets;
  const QByteArray s2 = secrets.issue("t2").toLatin1();
  const QByteArray s3 = secrets.issue("t3").toLatin1();
  const QByteArray host = "orvel.localhost:41234";
  const QByteArray origin = "http://orvel.localhost:41234";

  EXPECT_EQ(admitCommand({host, origin, s2}, host, secrets), QString("t2"));
  EXPECT_EQ(admitCommand({host, origin, s3}, host, secrets), QString("t3"));

  // Each row starts from the admitted set and changes one of the three headers, so a failing row
  // points at that header.
  struct Case {
    const char* why;
    RequestHeaders h;
  } refused[] = {
      {"no secret", {host, origin, std::nullopt}},
      {"wrong secret", {host, origin, QByteArray(64, 'a')}},
      {"short secret", {host, origin, s2.left(10)}},
      {"foreign host", {QByteArray("evil.example"), origin, s2}},
      {"loopback by number", {QByteArray("127.0.0.1:41234"), origin, s2}},
      {"no host", {std::nullopt, origin, s2}},
      {"foreign origin", {host, QByteArray("http://evil.example"), s2}},
      {"other port", {host, QByteArray("http://orvel.localhost:9"), s2}},
      {"opaque origin", {host, QByteArray("null"), s2}},
      {"no origin", {host, std::nullopt, s2}},
  };
  for (const Case& c : refused) EXPECT_FALSE(admitCommand(c.h, host, secrets)) << c.why;

  // Revoking t2 must leave t3 alone, though both live in one map.
  secrets.revoke("t2");
  EXPECT_FALSE(admitCommand({host, origin, s2}, host, secrets)) << "revoked";
  EXPECT_EQ(admitCommand({host, origin, s3}, host, secrets), QString("t3"));
}

TEST(TabSecrets, areFreshPerTab) {
  TabSecrets secrets;
  EXPECT_NE(secrets.issue("t2"), secrets.issue("t3"));
  // 32 random bytes written as hex are 64 characters, the one length tabFor looks up.
  EXPECT_EQ(secrets.issue("t4").size(), 64);
}

}  // namespace
}  // namespace orvel
