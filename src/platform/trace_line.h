// One line of the trace, written field by field into a reused buffer: no document is built per
// frame. The text is what a JSON library prints for the same values: keys of an object in
// sorted order (a repeated key keeps its last value), numbers in their shortest round-trip form
// ("50.0", "1e-05"), NaN and infinities as null, strings escaped.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/trace_writer.h"

namespace zb {

// Appends JSON text to a string; the caller puts the commas and braces.
void json_append_number(std::string& out, double value);
void json_append_integer(std::string& out, std::int64_t value);
void json_append_string(std::string& out, std::string_view text);

// A number written every frame, printed again only when it changes: the shortest-digits printer
// is the costliest part of a line.
class printed_number {
 public:
  void append(std::string& out, double value);

 private:
  bool printed_ = false;
  double value_ = 0;
  std::string text_;
};

// Numbers printed lately and their text, found by their bits: most of the numbers of an object
// that change come back (a speed steps between a few values, a target between a few places), and
// copying a text costs a small part of printing it.
class number_texts {
 public:
  // The value's text, valid until the next call.
  std::string_view text(double value);

 private:
  struct slot {
    std::uint64_t bits;
    std::uint8_t length;  // 0: empty
    char text[23];
  };
  std::vector<slot> slots_;  // made when first needed
  char long_text_[32];       // one too long to keep
};

// Collects one object's fields as a kind or the game state reports them, then writes them as
// that object in sorted key order. Reused from frame to frame, so a steady frame allocates
// nothing; the object's text is kept, and only the values that changed are printed into it again.
class sorted_fields : public trace_writer {
 public:
  void clear() { used_ = 0; }
  void field(std::string_view name, double value) override;
  void field(std::string_view name, std::string_view value) override;
  void field_integer(std::string_view name, std::int64_t value);
  void numbers(std::span<const std::string_view> names, const double* values) override;
  void texts(std::span<const std::string_view> names, const std::string_view* values) override;
  using trace_writer::field;
  void append_object(std::string& out);

 private:
  enum class kind { number, integer, text };
  struct entry {
    std::string name;
    std::string key;  // the name as JSON text and its colon
    kind type = kind::number;
    double number = 0;
    std::int64_t integer = 0;
    std::string text;
    bool changed = true;  // its value is not the one printed in the object's text
    const std::string_view* from = nullptr;  // the table entry that last named it, if any
    std::size_t at = 0, length = 0;  // where its value is printed in the object's text
  };
  entry& next(std::string_view name);
  entry& next_from(const std::string_view& name);
  void set(entry& e, double value);
  void set(entry& e, std::string_view value);
  [[gnu::noinline]] entry& rename(std::string_view name);  // the next place, given this name
  void append_value(const entry& e, std::string& out);
  void print_over(entry& e, std::string_view value);
  void rebuild();

  std::vector<entry> entries_;
  std::size_t used_ = 0;
  // The sorted order holds while each place gets the same name as the time before, which is
  // every frame for one object's fields.
  std::vector<std::size_t> order_;  // its first distinct_ hold each name once, sorted
  std::size_t distinct_ = 0;
  bool order_stale_ = true;
  std::string text_;  // the object as written last, with each value at its entry's place
  std::string value_;
  number_texts printed_;
};

}  // namespace zb
