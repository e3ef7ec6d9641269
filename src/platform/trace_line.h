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
// is the costliest part of a line. The line's fixed text around it goes with it in one piece.
class printed_number {
 public:
  printed_number() = default;
  printed_number(std::string_view before, std::string_view after) : before_(before), after_(after) {}
  void append(std::string& out, double value);

 private:
  bool printed_ = false;
  double value_ = 0;
  std::string_view before_, after_;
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
  static constexpr std::size_t unplaced = static_cast<std::size_t>(-1);
  struct entry {
    std::string name;
    std::string key;  // the name as JSON text and its colon
    kind type = kind::number;
    double number = 0;
    std::int64_t integer = 0;
    std::string text;
    const std::string_view* from = nullptr;  // the table entry that last named it, if any
    std::size_t slot = unplaced;  // its place in the sorted text; none for a key given again later
  };
  // A table's places as it last gave them. While no place of the object has been renamed or
  // taken by another call since, they hold these values, and a new frame compares only values.
  struct table_run {
    const std::string_view* names = nullptr;
    std::size_t first = 0;
    std::uint64_t takeovers = 0;
    std::vector<double> values;
  };
  struct placed {
    std::size_t at = 0, length = 0;  // where a sorted slot's value is printed in the object's text
  };
  entry& next(std::string_view name);
  entry& next_from(const std::string_view& name);
  void set(entry& e, double value);
  void set(entry& e, std::string_view value);
  void mark_changed(entry& e);
  [[gnu::noinline]] entry& rename(std::string_view name);  // the next place, given this name
  void append_value(const entry& e, std::string& out);
  void print_over(std::size_t slot, std::string_view value);
  void rebuild();

  std::vector<entry> entries_;
  std::size_t used_ = 0;
  std::vector<table_run> runs_;
  std::uint64_t takeovers_ = 0;  // places renamed, or given by another call than the table before
  // The sorted order holds while each place gets the same name as the time before, which is
  // every frame for one object's fields.
  std::vector<std::size_t> order_;  // its first distinct_ hold each name once, sorted
  std::size_t distinct_ = 0;
  bool order_stale_ = true;
  std::vector<placed> places_;        // by slot
  std::vector<unsigned char> changed_;  // by slot: its value changed since the text was written
  std::string text_;  // the object as written last, with each value at its slot's place
  std::string value_;
  number_texts printed_;
};

}  // namespace zb
