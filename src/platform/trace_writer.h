// A kind's own fields in the trace (--trace-kinds): "name": value pairs of one JSON object.
#pragma once
#include <span>
#include <string>
#include <string_view>

namespace zb {

class trace_writer {
 public:
  virtual ~trace_writer() = default;
  virtual void field(std::string_view name, double value) = 0;
  virtual void field(std::string_view name, std::string_view value) = 0;
  void field(std::string_view name, int value) { field(name, static_cast<double>(value)); }
  void field(std::string_view name, bool value) { field(name, value ? 1.0 : 0.0); }

  // Many fields in one call, under a table of names that lives as long as the program (a static
  // array, never changed): values[i] is names[i]'s. A writer that keeps the fields from call to
  // call knows a place given the same table entry as before has its name, and reads no name again.
  virtual void numbers(std::span<const std::string_view> names, const double* values) {
    for (std::size_t i = 0; i < names.size(); ++i) field(names[i], values[i]);
  }
  virtual void texts(std::span<const std::string_view> names, const std::string_view* values) {
    for (std::size_t i = 0; i < names.size(); ++i) field(names[i], values[i]);
  }
};

}  // namespace zb
