// The trace's JSON text, matching the JSON library's printing byte for byte.
#include "platform/trace_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

namespace zb {

namespace {

// The same number to the bit (0 and -0 print differently). The browser build's libc++ has no
// std::bit_cast.
bool same_bits(double a, double b) {
  std::uint64_t x = 0, y = 0;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

}  // namespace

void json_append_number(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // A whole number short of 10^15 (scores, counts, most positions) is its digits and ".0", as
  // the library prints it: no other number of as few digits lies as near, and from 10^15 on it
  // goes to an exponent. Printing it as an integer costs a fraction of the shortest-digits search.
  if (std::trunc(value) == value && std::fabs(value) < 1e15) {
    if (std::signbit(value)) out += '-';
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(std::fabs(value)));
    out.append(digits, result.ptr);
    out += ".0";
    return;
  }
  // The library's own shortest-digits printer, so that every number prints as it did when each
  // line was a document.
  char digits[64];
  char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, static_cast<std::size_t>(end - digits));
}

void json_append_integer(std::string& out, std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

namespace {

// Length of the valid UTF-8 sequence at text[i], or 0.
std::size_t utf8_length(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t extra = 0;
  char32_t point = 0, lowest = 0;
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) extra = 1, point = lead & 0x1F, lowest = 0x80;
  else if ((lead & 0xF0) == 0xE0) extra = 2, point = lead & 0x0F, lowest = 0x800;
  else if ((lead & 0xF8) == 0xF0) extra = 3, point = lead & 0x07, lowest = 0x10000;
  else return 0;
  if (text.size() - i <= extra) return 0;
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    point = (point << 6) | (next & 0x3F);
  }
  if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return extra + 1;
}

}  // namespace

void json_append_string(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    // Plain ASCII, most of every line, goes in one piece.
    std::size_t plain = i;
    while (plain < text.size()) {
      const auto c = static_cast<unsigned char>(text[plain]);
      if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
      ++plain;
    }
    if (plain > i) {
      out.append(text.data() + i, plain - i);
      i = plain;
      if (i == text.size()) break;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 0xF];
        } else if (const std::size_t n = utf8_length(text, i); n > 0) {
          out.append(text.substr(i, n));
          i += n;
          continue;
        } else {
          out += "\xEF\xBF\xBD";  // a byte that is no UTF-8 becomes U+FFFD, so the line stays JSON
        }
    }
    ++i;
  }
  out += '"';
}

void printed_number::append(std::string& out, double value) {
  if (!printed_ || !same_bits(value, value_)) {
    text_.clear();
    json_append_number(text_, value);
    value_ = value;
    printed_ = true;
  }
  out += text_;
}

sorted_fields::entry& sorted_fields::next(std::string_view name) {
  if (used_ == entries_.size()) entries_.emplace_back();
  entry& e = entries_[used_++];
  // Every frame the same names come in the same places: the test that it is so comes first,
  // and the change of name is out of its way.
  if (e.name.size() != name.size() || e.key.empty() || std::memcmp(e.name.data(), name.data(), name.size()) != 0)
    rename(e, name);
  return e;
}

void sorted_fields::rename(entry& e, std::string_view name) {
  e.name.assign(name);
  e.key.clear();
  json_append_string(e.key, name);
  e.key += ':';
  e.changed = true;
  order_stale_ = true;
}

void sorted_fields::field(std::string_view name, double value) {
  entry& e = next(name);
  if (e.type == kind::number && same_bits(e.number, value)) return;
  e.type = kind::number;
  e.number = value;
  e.changed = true;
}

void sorted_fields::field(std::string_view name, std::string_view value) {
  entry& e = next(name);
  if (e.type == kind::text && e.text == value) return;
  e.type = kind::text;
  e.text.assign(value);
  e.changed = true;
}

void sorted_fields::field_integer(std::string_view name, std::int64_t value) {
  entry& e = next(name);
  if (e.type == kind::integer && e.integer == value) return;
  e.type = kind::integer;
  e.integer = value;
  e.changed = true;
}

void sorted_fields::append_value(const entry& e, std::string& out) {
  if (e.type == kind::number) json_append_number(out, e.number);
  else if (e.type == kind::integer) json_append_integer(out, e.integer);
  else json_append_string(out, e.text);
}

void sorted_fields::rebuild() {
  order_.resize(used_);
  for (std::size_t i = 0; i < used_; ++i) order_[i] = i;
  std::stable_sort(order_.begin(), order_.end(),
                   [this](std::size_t a, std::size_t b) { return entries_[a].name < entries_[b].name; });
  // A name given twice keeps the value given last: the stable sort puts it last of its run.
  std::size_t kept = 0;
  for (std::size_t k = 0; k < order_.size(); ++k)
    if (k + 1 == order_.size() || entries_[order_[k + 1]].name != entries_[order_[k]].name)
      order_[kept++] = order_[k];
  distinct_ = kept;
  order_stale_ = false;
  text_ = '{';
  for (std::size_t k = 0; k < distinct_; ++k) {
    entry& e = entries_[order_[k]];
    if (k > 0) text_ += ',';
    text_ += e.key;
    e.at = text_.size();
    append_value(e, text_);
    e.length = text_.size() - e.at;
    e.changed = false;
  }
  text_ += '}';
}

void sorted_fields::append_object(std::string& out) {
  if (order_stale_ || order_.size() != used_) {
    rebuild();
  } else {
    // The same keys in the same places: each changed value is printed over its old text, and
    // the values after it move along by the difference.
    std::ptrdiff_t moved = 0;
    for (std::size_t k = 0; k < distinct_; ++k) {
      entry& e = entries_[order_[k]];
      e.at = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(e.at) + moved);
      if (!e.changed) continue;
      value_.clear();
      append_value(e, value_);
      text_.replace(e.at, e.length, value_);
      moved += static_cast<std::ptrdiff_t>(value_.size()) - static_cast<std::ptrdiff_t>(e.length);
      e.length = value_.size();
      e.changed = false;
    }
  }
  out += text_;
}

}  // namespace zb
