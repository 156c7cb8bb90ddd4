#pragma once
// "Path": the child's steps through each operation's strategy families, reached from the title
// screen. Object names the replay tool and the tests rely on:
//   Path/Back, Path/Title, Path/Profile Name, Path/Days, Path/Days/Day 1..7 (Monday first);
//   Path/Tabs/<Addition|Subtraction|Multiplication|Division> (toggles, one on);
//   Path/Steps/Step 1..14 with "Name", "Count", "Star 1..3" and "Says" (what a screen reader says);
//   Path/Celebration (shown for a moment when a family became all fluent today) with "Text";
//   Path/Certificate (shown when the operation is all fluent) with "Text" and "Save".
#include "host/Scene.hpp"

namespace scenes {

void BuildPath(host::Scene& scene);

}  // namespace scenes
