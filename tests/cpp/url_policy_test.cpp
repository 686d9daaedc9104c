/*
 * Pins down what happens to a URL when a page navigates or asks for a new window: load it, hand it
 * to the outside, or refuse it. Navigation cases come from a table and are compared with one fixed
 * origin, with the main-frame flag as a second input. New windows are checked separately against
 * the same origin, because there even our own pages are not loaded.
 */
#include "url_policy.h"

#include "case_name.h"

#include <gtest/gtest.h>


namespace orvel {
namespace {


// Scheme, host and port all count: the table expects port 41235 or https on the same host to open
// externally. Changing this value means changing the matching table rows too.
const QUrl kOrigin(QStringLiteral("http://orvel.localhost:41234"));

struct NavCase {
  const char* url;
  bool mainFrame;
  NavAction expected;
};

class Navigation : public ::testing::TestWithParam<NavCase> {};

TEST_P(Navigation, onlyOurOwnOriginLoads) {
  const NavCase& c = GetParam();
  // Streaming the URL names the failing row in the output.
  EXPECT_EQ(navigationAction(QUrl(QString::fromUtf8(c.url)), kOrigin, c.mainFrame), c.expected) << c.url;
}

// The flag can flip a result: about:blank is refused in the main frame but loads in a subframe.
// For a blob URL in a subframe the origin embedded after "blob:" decides, so ours loads and a
// foreign one is refused. The upper-case ORVEL row loads because QUrl lower-cases hosts.
INSTANTIATE_TEST_SUITE_P(
    Table, Navigation,
    ::testing::Values(
        NavCase{"http://orvel.localhost:41234/index.html", true, NavAction::Load},
        NavCase{"http://ORVEL.localhost:41234/x?y#z", true, NavAction::Load},
        // Other loopback servers and other ports are not ours.
        NavCase{"http://localhost:41234/", true, NavAction::OpenExternally},
        NavCase{"http://127.0.0.1:41234/", true, NavAction::OpenExternally},
        NavCase{"http://orvel.localhost:41235/", true, NavAction::OpenExternally},
        NavCase{"https://orvel.localhost:41234/", true, NavAction::OpenExternally},
        NavCase{"http://user@orvel.localhost:41234/", true, NavAction::OpenExternally},
        NavCase{"https://example.org/", true, NavAction::OpenExternally},
        NavCase{"mailto:someone@example.org", true, NavAction::OpenExternally},
        // Never loaded at the top, never handed on.
        NavCase{"file:///etc/passwd", true, NavAction::Refuse},
        NavCase{"data:text/html,<b>x</b>", true, NavAction::Refuse},
        NavCase{"blob:http://orvel.localhost:41234/0b9e", true, NavAction::Refuse},
        NavCase{"javascript:alert(1)", true, NavAction::Refuse},
        NavCase{"ftp://example.org/", true, NavAction::Refuse},
        NavCase{"about:blank", true, NavAction::Refuse},
        // Frames the page makes itself load; anything else in a frame is refused.
        NavCase{"about:blank", false, NavAction::Load},
        NavCase{"about:srcdoc", false, NavAction::Load},
        NavCase{"blob:http://orvel.localhost:41234/0b9e", false, NavAction::Load},
        NavCase{"blob:https://evil.example/0b9e", false, NavAction::Refuse},
        NavCase{"data:text/html,x", false, NavAction::Load},
        NavCase{"http://orvel.localhost:41234/rhwp/", false, NavAction::Load},
        NavCase{"https://example.org/", false, NavAction::Refuse},
        NavCase{"file:///tmp/x.html", false, NavAction::Refuse}),
    [](const auto& info) { return caseName(info, info.param.url); });

TEST(NewWindow, neverOpensAWebViewWindow) {
  // The same origin that navigationAction loads is refused here.
  EXPECT_EQ(newWindowAction(QUrl("http://orvel.localhost:41234/x"), kOrigin), NavAction::Refuse);
  EXPECT_EQ(newWindowAction(QUrl("https://example.org/"), kOrigin), NavAction::OpenExternally);
  EXPECT_EQ(newWindowAction(QUrl("mailto:a@b.c"), kOrigin), NavAction::OpenExternally);
  EXPECT_EQ(newWindowAction(QUrl("file:///etc/passwd"), kOrigin), NavAction::Refuse);
  EXPECT_EQ(newWindowAction(QUrl("about:blank"), kOrigin), NavAction::Refuse);
}

}  // namespace
}  // namespace orvel
