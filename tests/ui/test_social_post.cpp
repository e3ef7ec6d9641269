// The social post: its text and link are percent-encoded into the post page's address.
#include <gtest/gtest.h>

#include "core/game_settings.h"
#include "ui/social_post.h"

namespace zb {

TEST(social_post, the_hash_and_spaces_travel_inside_the_text) {
  EXPECT_EQ(percent_encode("I got 1234 in #Zog_Bim Alpha test"),
            "I%20got%201234%20in%20%23Zog_Bim%20Alpha%20test");
  EXPECT_EQ(percent_encode("a&b=c/d?e~f.g-h"), "a%26b%3Dc%2Fd%3Fe~f.g-h");
  EXPECT_EQ(percent_encode("\xc3\xa9"), "%C3%A9");
  EXPECT_EQ(social_post_url_for("I got 7 in #Zog_Bim Alpha test", "https://zogbim.example/"),
            social_post_url() +
                "?text=I%20got%207%20in%20%23Zog_Bim%20Alpha%20test&url=https%3A%2F%2Fzogbim.example%2F");
}

}  // namespace zb
