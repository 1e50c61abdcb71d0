// RunEnd: how a run ended: a landing on the wrong color, or no platform under the character.
// None until it ends. Pure.
#pragma once

enum class RunEnd { None, WrongColor, Miss };

// The end's name, as the server's answer and the built-in player's lines give it. A run that has
// not ended is never reported.
const char* runEndName(RunEnd end);
