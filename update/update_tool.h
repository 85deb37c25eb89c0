#pragma once
// Linked as a choice with the data tables: the shipped launcher on this system
// has no upgrade-script interpreter; the test installation names a stand-in.
namespace setup::update_tool {
extern const char* const interpreter;
}
