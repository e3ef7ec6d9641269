// A kind's own fields in the trace (--trace-kinds): "name": value pairs of one JSON object.
#pragma once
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
};

}  // namespace zb
