// Opening web pages: only http(s) addresses go to the browser; headless they are only logged.
#include <gtest/gtest.h>

#include <string>

#include "platform/log.h"
#include "platform/url.h"

namespace zb {

// Checks which addresses count as web addresses, and that open_url agrees: it returns true for one
// and false for a file address, leaving a log message each time. The table drives is_web_url
// alone, one test per row; the last test reads the captured log.
struct url_case {
  const char* url;
  bool web;
};

class url_check : public testing::TestWithParam<url_case> {};

TEST_P(url_check, accepts_only_web_addresses) {
  EXPECT_EQ(is_web_url(GetParam().url), GetParam().web) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    url, url_check,
    testing::Values(url_case{"https://play.google.com/store/apps/details?id=com.zogbim.game", true},
                    url_case{"http://zogbim.example/", true}, url_case{"HTTPS://zogbim.example", true},
                    url_case{"https://twitter.com/intent/tweet?text=I%20got%205&url=x", true},
                    url_case{"", false}, url_case{"https://", false}, url_case{"https:///path", false},
                    url_case{"javascript:alert(1)", false}, url_case{"file:///etc/passwd", false},
                    url_case{"ftp://zogbim.example/", false}, url_case{"zogbim.example", false},
                    url_case{"https://zogbim.example/a b", false},
                    url_case{"https://zogbim.example/\n", false},
                    url_case{"  https://zogbim.example/", false}));

TEST(url, headless_it_logs_and_refuses_what_is_not_a_web_address) {
  debug_log_capture(true);
  EXPECT_TRUE(open_url("https://zogbim.example/"));
  EXPECT_FALSE(open_url("file:///etc/passwd"));
  // Copied before capture goes off, so the searches below don't depend on what the log keeps
  // afterwards.
  const std::string log(debug_log_captured());
  debug_log_capture(false);
  EXPECT_NE(log.find("would open https://zogbim.example/"), std::string::npos) << log;
  EXPECT_NE(log.find("refused"), std::string::npos) << log;
}

}  // namespace zb
