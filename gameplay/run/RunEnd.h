// RunEnd: how a run ended: a landing on the wrong color, or no platform under the character.
// None until it ends. Pure.
#pragma once

enum class RunEnd { None, WrongColor, Miss };
