// Loading and saving the settings and character files, and the records controller.
#pragma once

namespace zb {

void init_datamap_characters();  // sets up the character tables and loads the character file
void init_datamap();             // loads the settings file over the starting values
void change_datamap();           // saves the settings file
void change_datamap_characters();  // saves the character file
void create_records_controller();

}  // namespace zb
