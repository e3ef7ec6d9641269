// The key that enciphers the saved maps, kept apart from the storage code so it is a setting.
//
// The shipped default only keeps casual editing out of the save files: it travels inside every
// copy of the game, so it is no secret. A build or a tester can choose another key by setting the
// environment variable ZB_STORAGE_KEY to 64 hexadecimal digits (32 bytes). Files written under one
// key fail to authenticate under another and are then moved aside as damaged, never lost.
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace zb {

inline constexpr std::size_t storage_key_size = 32;
using storage_key = std::array<unsigned char, storage_key_size>;

inline constexpr const char* storage_key_variable = "ZB_STORAGE_KEY";
inline constexpr std::string_view default_storage_key_hex =
    "ee0231612a4a2424f573872282ca2b55c373d4f12b2489dfd06507ebe2b68ea2";

// Exactly 64 hexadecimal digits, either case; anything else gives nothing.
std::optional<storage_key> storage_key_from_hex(std::string_view hex);

// The override from the environment when it is set and well formed, else the shipped default.
// A malformed override is reported once on the debug console.
storage_key storage_key_from_settings();

}  // namespace zb
