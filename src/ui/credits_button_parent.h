// A credit entry on the credits screen: a caption above a labelled plate. It swells under the
// finger; a tap gives that feedback and nothing more.
#pragma once
#include <string>
#include <string_view>

#include "platform/runtime.h"

namespace zb {

class credits_button_parent : public instance {
  ZB_KIND(credits_button_parent, instance)
 public:
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  double caption_y() const;  // the caption's vertical centre

  std::string up_txt;  // caption, 48 pixels above the centre
  std::string txt;     // label on the plate
  std::string link;    // the web page the entry credits
};

credits_button_parent& credits_button_create(double x, double y, std::string_view caption,
                                             std::string_view label, std::string_view link);

}  // namespace zb
