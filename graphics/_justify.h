#pragma once

/// Where a text stands in its layout rectangle. LEFT, RIGHT and CENTER place it
/// horizontally; TOP, BOTTOM and CENTER vertically; a value of the other axis
/// leaves that coordinate as it is.
enum _justify : int { JUSTIFY_LEFT = 0, JUSTIFY_RIGHT = 1, JUSTIFY_CENTER = 2, JUSTIFY_TOP = 3, JUSTIFY_BOTTOM = 4 };
