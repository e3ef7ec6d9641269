// The trace's JSON text, matching the JSON library's printing byte for byte.
#include "platform/trace_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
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

// The shortest-digits printer of the JSON library the trace was first written with (Grisu2 with
// its 64-bit cached powers), computed step for step the same, so every number prints to the same
// digits. Its costs were bit-by-bit normalising, 32-bit halves of each 64-bit product and a
// division by a varying power of ten per digit: here a leading-zero count, one wide product and
// divisions by constants.
namespace grisu {

namespace library = nlohmann::detail::dtoa_impl;

struct diyfp {  // f * 2^e
  std::uint64_t f;
  int e;
};

diyfp normalize(diyfp x) {
  const int shift = __builtin_clzll(x.f);
  return {x.f << shift, x.e - shift};
}

// The upper 64 bits of the product, rounded half up. The library leaves the lowest 32 bits of
// the product out of its rounding; they cannot carry into bit 64 once the half is added, so the
// result is the same.
diyfp multiply(diyfp x, diyfp y) {
#ifdef __SIZEOF_INT128__
  const unsigned __int128 product = static_cast<unsigned __int128>(x.f) * y.f + (std::uint64_t{1} << 63);
  return {static_cast<std::uint64_t>(product >> 64), x.e + y.e + 64};
#else
  const std::uint64_t u_lo = x.f & 0xFFFFFFFFu, u_hi = x.f >> 32u, v_lo = y.f & 0xFFFFFFFFu, v_hi = y.f >> 32u;
  const std::uint64_t p0 = u_lo * v_lo, p1 = u_lo * v_hi, p2 = u_hi * v_lo, p3 = u_hi * v_hi;
  const std::uint64_t q = (p0 >> 32u) + (p1 & 0xFFFFFFFFu) + (p2 & 0xFFFFFFFFu) + (std::uint64_t{1} << 31u);
  return {p3 + (p2 >> 32u) + (p1 >> 32u) + (q >> 32u), x.e + y.e + 64};
#endif
}

// Moves the last digit down towards w while that stays inside the interval and comes nearer.
void round_towards(char* digits, int length, std::uint64_t dist, std::uint64_t delta, std::uint64_t rest,
                   std::uint64_t ten_k) {
  while (rest < dist && delta - rest >= ten_k && (rest + ten_k < dist || dist - rest > rest + ten_k - dist)) {
    digits[length - 1]--;
    rest += ten_k;
  }
}

// Exactly `count` digits of value (< 10^count), two at a time from the last.
void write_digits(char* out, std::uint32_t value, int count) {
  static constexpr char pairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char* at = out + count;
  while (at - out >= 2) {
    at -= 2;
    std::memcpy(at, pairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (at > out) *--at = static_cast<char>('0' + value);
}

// Digits of a positive finite value; value = digits * 10^exponent.
void shortest(char* digits, int& length, int& exponent, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  constexpr std::uint64_t hidden = std::uint64_t{1} << 52;
  const std::uint64_t biased = bits >> 52, fraction = bits & (hidden - 1);
  const diyfp v = biased == 0 ? diyfp{fraction, -1074} : diyfp{fraction + hidden, static_cast<int>(biased) - 1075};
  // The halfway points to the neighbours; the one below is nearer at a power of two.
  const diyfp plus = normalize({2 * v.f + 1, v.e - 1});
  const diyfp minus_raw = fraction == 0 && biased > 1 ? diyfp{4 * v.f - 1, v.e - 2} : diyfp{2 * v.f - 1, v.e - 1};
  const diyfp minus{minus_raw.f << (minus_raw.e - plus.e), plus.e};

  const library::cached_power cached = library::get_cached_power_for_binary_exponent(plus.e);
  const diyfp power{cached.f, cached.e};
  const diyfp w = multiply(normalize(v), power);
  const diyfp low = multiply(minus, power), high = multiply(plus, power);
  const std::uint64_t upper = high.f - 1, lower = low.f + 1;  // one unit in, for the products' error
  exponent = -cached.k;
  length = 0;

  std::uint64_t delta = upper - lower, dist = upper - w.f;
  const int shift = -high.e;  // 32..60
  const std::uint64_t one = std::uint64_t{1} << shift;
  std::uint32_t p1 = static_cast<std::uint32_t>(upper >> shift);
  std::uint64_t p2 = upper & (one - 1);
  std::uint32_t pow10 = 0;
  const int k = library::find_largest_pow10(p1, pow10);

  // When the fraction's part alone is more than the interval, no digit of the integer part can
  // end the number: they are all written at once, two at a time. Otherwise, from the highest,
  // stopping at the first that leaves the rest inside the interval, each step dividing by its
  // own constant.
  if (p2 > delta) {
    write_digits(digits, p1, k);
    length = k;
  } else {
#define ZB_DIGIT(POWER, LEFT)                                                             \
  {                                                                                        \
    digits[length++] = static_cast<char>('0' + p1 / (POWER));                              \
    p1 %= (POWER);                                                                         \
    const std::uint64_t rest = (std::uint64_t{p1} << shift) + p2;                          \
    if (rest <= delta) {                                                                   \
      exponent += (LEFT);                                                                  \
      round_towards(digits, length, dist, delta, rest, std::uint64_t{(POWER)} << shift);   \
      return;                                                                              \
    }                                                                                      \
  }
  switch (k) {
    case 10: ZB_DIGIT(1000000000u, 9) [[fallthrough]];
    case 9: ZB_DIGIT(100000000u, 8) [[fallthrough]];
    case 8: ZB_DIGIT(10000000u, 7) [[fallthrough]];
    case 7: ZB_DIGIT(1000000u, 6) [[fallthrough]];
    case 6: ZB_DIGIT(100000u, 5) [[fallthrough]];
    case 5: ZB_DIGIT(10000u, 4) [[fallthrough]];
    case 4: ZB_DIGIT(1000u, 3) [[fallthrough]];
    case 3: ZB_DIGIT(100u, 2) [[fallthrough]];
    case 2: ZB_DIGIT(10u, 1) [[fallthrough]];
    default: ZB_DIGIT(1u, 0)
  }
  }
#undef ZB_DIGIT

  // Then the fraction's, the interval widening tenfold with each. The distance to w widens
  // with it too, scaled once at the end: the same product, as unsigned arithmetic wraps alike.
  char* const start = digits + length;
  char* at = start;
  const std::uint64_t mask = one - 1;
  for (;;) {
    p2 *= 10;
    *at++ = static_cast<char>('0' + (p2 >> shift));
    p2 &= mask;
    delta *= 10;
    if (p2 <= delta) break;
  }
  const int m = static_cast<int>(at - start);
  static constexpr std::uint64_t powers[] = {1u, 10u, 100u, 1000u, 10000u, 100000u, 1000000u, 10000000u,
                                             100000000u, 1000000000u, 10000000000u, 100000000000u,
                                             1000000000000u, 10000000000000u, 100000000000000u,
                                             1000000000000000u, 10000000000000000u, 100000000000000000u,
                                             1000000000000000000u, 10000000000000000000u};
  for (int left = m; left > 0; left -= 19) dist *= powers[std::min(left, 19)];
  length += m;
  exponent -= m;
  round_towards(digits, length, dist, delta, p2, one);
}

// The library's layout of those digits: "123.45", "0.001", "1e+16", "5e-324".
char* print(char* first, double value) {
  if (std::signbit(value)) {
    value = -value;
    *first++ = '-';
  }
  if (value == 0) {
    std::memcpy(first, "0.0", 3);
    return first + 3;
  }
  int length = 0, exponent = 0;
  shortest(first, length, exponent, value);
  return library::format_buffer(first, length, exponent, -4, std::numeric_limits<double>::digits10);
}

}  // namespace grisu

// A field's name against the one its place had the frame before: short names, nearly always
// equal, compared a word at a time (the last word overlapping) with no call, so that the check
// of an unchanged field saves no registers.
bool same_name(const std::string& kept, std::string_view name) {
  const std::size_t n = name.size();
  if (kept.size() != n) return false;
  const char* a = kept.data();
  const char* b = name.data();
  const auto word_at = [](const char* p, std::size_t at) {
    std::uint64_t w = 0;
    std::memcpy(&w, p + at, 8);
    return w;
  };
  if (n >= 8) {
    std::uint64_t differ = word_at(a, n - 8) ^ word_at(b, n - 8);
    for (std::size_t at = 0; at + 8 < n; at += 8) differ |= word_at(a, at) ^ word_at(b, at);
    return differ == 0;
  }
  if (n >= 4) {
    std::uint32_t a0 = 0, a1 = 0, b0 = 0, b1 = 0;
    std::memcpy(&a0, a, 4), std::memcpy(&a1, a + n - 4, 4);
    std::memcpy(&b0, b, 4), std::memcpy(&b1, b + n - 4, 4);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
  }
  for (std::size_t at = 0; at < n; ++at)
    if (a[at] != b[at]) return false;
  return true;
}

}  // namespace

namespace {

// The longest a number's text gets: "-2.2250738585072014e-308".
constexpr std::size_t number_room = 32;

char* print_number(char* first, double value) {
  if (!std::isfinite(value)) {
    std::memcpy(first, "null", 4);
    return first + 4;
  }
  // A whole number short of 10^15 (scores, counts, most positions) is its digits and ".0", as
  // the library prints it: no other number of as few digits lies as near, and from 10^15 on it
  // goes to an exponent. Printing it as an integer costs a fraction of the shortest-digits search.
  if (std::trunc(value) == value && std::fabs(value) < 1e15) {
    if (std::signbit(value)) *first++ = '-';
    first = std::to_chars(first, first + 24, static_cast<std::int64_t>(std::fabs(value))).ptr;
    std::memcpy(first, ".0", 2);
    return first + 2;
  }
  // The shortest digits as the library printed them, so that every number prints as it did when
  // each line was a document.
  return grisu::print(first, value);
}

}  // namespace

void json_append_number(std::string& out, double value) {
  char text[number_room];
  out.append(text, print_number(text, value));
}

std::string_view number_texts::text(double value) {
  constexpr int slot_bits = 11;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  if (slots_.empty()) slots_.assign(std::size_t{1} << slot_bits, slot{});
  slot& s = slots_[(bits * 0x9E3779B97F4A7C15u) >> (64 - slot_bits)];
  if (s.length == 0 || s.bits != bits) {
    const std::size_t length = static_cast<std::size_t>(print_number(long_text_, value) - long_text_);
    if (length > sizeof s.text) return {long_text_, length};
    s.bits = bits;
    s.length = static_cast<std::uint8_t>(length);
    std::memcpy(s.text, long_text_, length);
  }
  return {s.text, s.length};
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
    text_.assign(before_);
    json_append_number(text_, value);
    text_ += after_;
    value_ = value;
    printed_ = true;
  }
  out += text_;
}

sorted_fields::entry& sorted_fields::next(std::string_view name) {
  // Every frame the same names come in the same places: the test that it is so is all that
  // runs then, and a new place or a change of name is out of its way.
  if (used_ < entries_.size()) {
    entry& e = entries_[used_];
    if (!e.key.empty() && same_name(e.name, name)) {
      if (e.from) e.from = nullptr, ++takeovers_;  // a table's place, given by another call now
      ++used_;
      return e;
    }
  }
  return rename(name);
}

sorted_fields::entry& sorted_fields::rename(std::string_view name) {
  if (used_ == entries_.size()) entries_.emplace_back();
  entry& e = entries_[used_++];
  e.name.assign(name);
  e.key.clear();
  json_append_string(e.key, name);
  e.key += ':';
  e.from = nullptr;
  ++takeovers_;
  order_stale_ = true;
  return e;
}

// A table's entry names its place the same way every frame: comparing where the name came from
// stands in for comparing the name.
sorted_fields::entry& sorted_fields::next_from(const std::string_view& name) {
  if (used_ < entries_.size() && entries_[used_].from == &name) return entries_[used_++];
  entry& e = next(name);
  e.from = &name;
  return e;
}

void sorted_fields::mark_changed(entry& e) {
  if (e.slot != unplaced) changed_[e.slot] = 1;
}

void sorted_fields::set(entry& e, double value) {
  if (e.type == kind::number && same_bits(e.number, value)) return;
  e.type = kind::number;
  e.number = value;
  mark_changed(e);
}

void sorted_fields::set(entry& e, std::string_view value) {
  if (e.type == kind::text && e.text == value) return;
  e.type = kind::text;
  e.text.assign(value);
  mark_changed(e);
}

void sorted_fields::field(std::string_view name, double value) { set(next(name), value); }

void sorted_fields::field(std::string_view name, std::string_view value) { set(next(name), value); }

void sorted_fields::numbers(std::span<const std::string_view> names, const double* values) {
  const std::size_t first = used_, n = names.size();
  table_run* run = nullptr;
  for (table_run& r : runs_)
    if (r.names == names.data() && r.first == first && r.values.size() == n) run = &r;
  if (run && run->takeovers == takeovers_) {
    // Its places as it left them: only the values that differ from the last ones are set.
    entry* const places = entries_.data() + first;
    for (std::size_t i = 0; i < n; ++i) {
      if (same_bits(run->values[i], values[i])) continue;
      run->values[i] = values[i];
      set(places[i], values[i]);
    }
    used_ += n;
    return;
  }
  for (std::size_t i = 0; i < n; ++i) set(next_from(names[i]), values[i]);
  if (!run) {
    if (runs_.size() >= 8) runs_.clear();  // tables given in ever new places: keep the last few
    run = &runs_.emplace_back();
    run->names = names.data();
    run->first = first;
  }
  run->values.assign(values, values + n);
  run->takeovers = takeovers_;
}

void sorted_fields::texts(std::span<const std::string_view> names, const std::string_view* values) {
  for (std::size_t i = 0; i < names.size(); ++i) set(next_from(names[i]), values[i]);
}

void sorted_fields::field_integer(std::string_view name, std::int64_t value) {
  entry& e = next(name);
  if (e.type == kind::integer && e.integer == value) return;
  e.type = kind::integer;
  e.integer = value;
  mark_changed(e);
}

void sorted_fields::append_value(const entry& e, std::string& out) {
  if (e.type == kind::number) out += printed_.text(e.number);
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
  for (entry& e : entries_) e.slot = unplaced;
  places_.resize(distinct_);
  changed_.assign(distinct_ + 8, 0);  // read a word at a time; the last bytes stay clear
  text_ = '{';
  for (std::size_t k = 0; k < distinct_; ++k) {
    entry& e = entries_[order_[k]];
    if (k > 0) text_ += ',';
    text_ += e.key;
    places_[k].at = text_.size();
    append_value(e, text_);
    places_[k].length = text_.size() - places_[k].at;
    e.slot = k;
  }
  text_ += '}';
}

// A value's new text over its old one; one of the same length (most) leaves the rest in place.
void sorted_fields::print_over(std::size_t slot, std::string_view value) {
  placed& p = places_[slot];
  const std::size_t old_end = p.at + p.length, new_end = p.at + value.size();
  if (value.size() != p.length) {
    // The rest of the text moves along by the difference, within the string's own room.
    const std::size_t rest = text_.size() - old_end;
    if (new_end > old_end) text_.resize(text_.size() + (new_end - old_end));
    std::memmove(text_.data() + new_end, text_.data() + old_end, rest);
    if (new_end < old_end) text_.resize(text_.size() - (old_end - new_end));
  }
  std::memcpy(text_.data() + p.at, value.data(), value.size());
  p.length = value.size();
}

void sorted_fields::append_object(std::string& out) {
  if (order_stale_ || order_.size() != used_) {
    rebuild();
  } else {
    // The same keys in the same places: each changed value is printed over its old text, in the
    // text's order, and the places after one whose length changed move along by the difference.
    std::ptrdiff_t moved = 0;
    std::size_t placed_to = 0;  // places_ is right up to here; from here on `moved` is owed
    const auto place_up_to = [&](std::size_t end) {
      if (moved != 0)
        for (std::size_t k = placed_to; k < end; ++k)
          places_[k].at = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(places_[k].at) + moved);
      placed_to = end;
    };
    for (std::size_t slot = 0; slot < distinct_; ++slot) {
      // Most values stay: eight slots are passed over at once while none of them changed.
      for (std::uint64_t eight = 0; slot < distinct_; slot += 8) {
        std::memcpy(&eight, changed_.data() + slot, 8);
        if (eight != 0) break;
      }
      if (slot >= distinct_) break;
      if (!changed_[slot]) continue;
      changed_[slot] = 0;
      place_up_to(slot + 1);
      entry& e = entries_[order_[slot]];
      const std::size_t old_length = places_[slot].length;
      if (e.type == kind::number) {
        print_over(slot, printed_.text(e.number));
      } else {
        value_.clear();
        append_value(e, value_);
        print_over(slot, value_);
      }
      moved += static_cast<std::ptrdiff_t>(places_[slot].length) - static_cast<std::ptrdiff_t>(old_length);
    }
    place_up_to(distinct_);
  }
  out += text_;
}

}  // namespace zb
