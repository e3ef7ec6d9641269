// The storage key setting: its text form, and the environment override over the default.
#include "platform/storage_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/log.h"

namespace zb {
namespace {

// Checks how key text becomes a storage key, and which key the settings give for an unset, a
// well-formed and a malformed environment variable. The second test compares against keys parsed
// by the function the first one pins down.
TEST(storage_settings, KeyTextMustBeExactly64HexDigits) {
  const std::string good = "00112233445566778899aabbccddeeffFFEEDDCCBBAA99887766554433221100";
  const struct {
    const char* name;
    std::string text;
    bool valid;
  } cases[] = {
      {"mixed case", good, true},
      {"one digit short", good.substr(1), false},
      {"one digit long", good + "0", false},
      {"not a hex digit", "g" + good.substr(1), false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(storage_key_from_hex(c.text).has_value(), c.valid);
  }
  // Each digit pair gives one byte in text order: characters 30-31, "ff", become key[15] and
  // 32-33, "FF", become key[16], so both letter cases must read as 0xff.
  const storage_key key = *storage_key_from_hex(good);
  EXPECT_EQ(key[0], 0x00);
  EXPECT_EQ(key[15], 0xff);
  EXPECT_EQ(key[16], 0xff);
  EXPECT_EQ(key[31], 0x00);
}

TEST(storage_settings, EnvironmentOverridesTheShippedKeyWhenWellFormed) {
  const storage_key shipped = *storage_key_from_hex(default_storage_key_hex);
  const std::string custom(64, 'a');
  // Capture must be on before the malformed value is read, since the last check looks for the
  // variable's name in the log.
  debug_log_capture(true);

  unsetenv(storage_key_variable);
  EXPECT_EQ(storage_key_from_settings(), shipped);
  setenv(storage_key_variable, custom.c_str(), 1);
  EXPECT_EQ(storage_key_from_settings(), *storage_key_from_hex(custom));
  setenv(storage_key_variable, "not a key", 1);
  EXPECT_EQ(storage_key_from_settings(), shipped);
  EXPECT_NE(debug_log_captured().find(storage_key_variable), std::string_view::npos);

  unsetenv(storage_key_variable);
  debug_log_capture(false);
}

}  // namespace
}  // namespace zb
