// The INI file over SimpleIni, with exact number round trips and strict text checks.
#include "platform/ini_file.h"

// Header-only use: Debian's header keeps its template bodies behind SI_IMPLEMENTATION. Only the
// narrow (UTF-8) flavour is used and its text is checked here, so no converter library either.
#define SI_IMPLEMENTATION
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <charconv>
#include <cmath>

#include "platform/save_queue.h"

namespace zb {
namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool is_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    char32_t point = 0;
    // The smallest code point this sequence length may carry; a smaller result is an overlong
    // form. The bytes C0 80 decode to 0, below 0x80, and are refused.
    char32_t lowest = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, point = lead & 0x1F, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, point = lead & 0x0F, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, point = lead & 0x07, lowest = 0x10000;
    } else {
      return false;
    }
    // The lead byte and its continuation bytes must fit in the text: a three-byte lead with two
    // bytes left gives 2 <= 2 and is refused before the loop can read past the end.
    if (text.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::string one_line(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return line;
}

}  // namespace

struct ini_file::impl {
  // UTF-8 store, one value per key, no multi-line values.
  CSimpleIniCaseA ini{true, false, false};
};

// These members are defined here because unique_ptr needs the complete impl to destroy it. A
// moved-from ini_file holds a null impl_, so it may only be destroyed or assigned to.
ini_file::ini_file() : impl_(std::make_unique<impl>()) {}
ini_file::~ini_file() = default;
ini_file::ini_file(ini_file&&) noexcept = default;
ini_file& ini_file::operator=(ini_file&&) noexcept = default;

void ini_file::clear() { impl_->ini.Reset(); }

bool ini_file::has_section(std::string_view section) const {
  // SimpleIni gives -1 for a section that does not exist, so one that exists without keys still
  // counts.
  return impl_->ini.GetSectionSize(std::string(section).c_str()) >= 0;
}

bool ini_file::has_key(std::string_view section, std::string_view key) const {
  return impl_->ini.GetValue(std::string(section).c_str(), std::string(key).c_str()) != nullptr;
}

double ini_file::get_number(std::string_view section, std::string_view key,
                            double fallback) const {
  const char* value =
      impl_->ini.GetValue(std::string(section).c_str(), std::string(key).c_str());
  if (value == nullptr) return fallback;
  const std::string_view text(value);
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The number must fill the whole value, so "12abc" gives the fallback; from_chars also reads
  // "inf" and "nan", which isfinite turns away.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) {
    return fallback;
  }
  return number;
}

std::string ini_file::get_text(std::string_view section, std::string_view key,
                               std::string_view fallback) const {
  const char* value =
      impl_->ini.GetValue(std::string(section).c_str(), std::string(key).c_str());
  return value != nullptr ? std::string(value) : std::string(fallback);
}

void ini_file::set_number(std::string_view section, std::string_view key, double value) {
  if (!std::isfinite(value)) {
    impl_->ini.Delete(std::string(section).c_str(), std::string(key).c_str());
    return;
  }
  char digits[64];
  // Without a format or precision to_chars picks the shortest exact form, at most 24 characters
  // for a double, which leaves room for the terminator that SetValue needs.
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  *result.ptr = '\0';
  impl_->ini.SetValue(std::string(section).c_str(), std::string(key).c_str(), digits);
}

// Line breaks have to go because a value ends with its line in the file, and what follows would be
// read as another line. A "\r\n" leaves two spaces.
void ini_file::set_text(std::string_view section, std::string_view key, std::string_view value) {
  impl_->ini.SetValue(std::string(section).c_str(), std::string(key).c_str(),
                      one_line(value).c_str());
}

std::string ini_file::text() const {
  std::string content;
  impl_->ini.Save(content);
  return content;
}

std::string ini_file::parse(std::string_view content) {
  // Values come back from SimpleIni as C strings, which a NUL would cut short.
  if (content.find('\0') != std::string_view::npos) return "it holds a NUL byte";
  if (!is_utf8(content)) return "it is not UTF-8 text";
  // Loading fills a fresh store that replaces the old one only on success, so a failure changes
  // nothing and a success does not mix with keys held before.
  auto taken = std::make_unique<impl>();
  if (taken->ini.LoadData(content.data(), content.size()) < 0) return "it is not an INI text";
  impl_ = std::move(taken);
  return {};
}

namespace {

// Parses, then checks; "" when both pass.
std::string take_checked(ini_file& into, std::string_view bytes, const ini_check& check) {
  if (std::string why = into.parse(bytes); !why.empty()) return why;
  return check ? check(into) : std::string();
}

}  // namespace

load_source load_ini_file(ini_file& ini, const std::filesystem::path& file, const ini_check& check) {
  ini.clear();
  return load_save(file, [&](std::string_view bytes) {
    // Bytes that fail to parse or fail the check touch only the scratch file, so ini stays empty
    // until some content passes both.
    ini_file scratch;
    std::string why = take_checked(scratch, bytes, check);
    if (why.empty()) ini = std::move(scratch);
    return why;
  });
}

bool save_ini_file(const ini_file& ini, const std::filesystem::path& file, const ini_check& check) {
  // The check runs when the save is written, maybe on the save thread: it keeps its own copy.
  return store_save(file, ini.text(), [check](std::string_view bytes) {
    // The bytes are parsed into a separate file because the ini being saved may have changed or
    // gone by then; its text was taken when the save was requested.
    ini_file scratch;
    return take_checked(scratch, bytes, check);
  });
}

}  // namespace zb
