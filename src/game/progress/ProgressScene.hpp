#pragma once
// "Progress": what the learning record knows of the child now playing, reached from the title
// screen. Object names the replay tool and the browser tests rely on:
//   Progress/Back, Progress/Title, Progress/Profile Name;
//   Progress/Counts/<Fluent|Slow|Learning|Unseen>/Count;
//   Progress/Tabs/<Addition|Subtraction|Multiplication> (toggles, one on);
//   Progress/<Addition|Subtraction|Multiplication> Grid/<"7 x 8", "7 - 8", "7 + 8"> (a button whose
//   image takes the state's colour, with "State", what a screen reader says, and "Mark", shown for a
//   recent miss); on the whole grid a press goes to the grid's "Magnifier" over the cells, which shows
//   the fact under the finger and magnifies the cells around it (the others hidden meanwhile), and
//   the grid's "Whole Grid" button brings them all back;
//   Progress/Details/Heading and Progress/Details/Answers 1..3;
//   Progress/Chart/Bar 1..30 (30 is today), Dot 1..30, Share Line, Chart Summary, Max Cards;
//   Progress/Path View (a toggle: the path view in the place of the grid, the details and the chart;
//   its objects are made when it is first shown);
//   Progress/Path Steps/Right First Time, On Their Way, Step 1..14/<Name|Count|Star 1..3|Says>;
//   Progress/Fluent Chart/Title, Estimate 1..2, Bar 1..30 and Track 1..30 (a day played each,
//   oldest first), Now, Top, From, To, Says.
#include "host/Scene.hpp"

namespace scenes {

void BuildProgress(host::Scene& scene);

}  // namespace scenes
