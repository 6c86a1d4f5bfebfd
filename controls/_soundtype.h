#pragma once

/// Which sound of a button CButton::SetSound sets.
enum _soundtype : int { SOUND_ONMOVE = 0, SOUND_ONCLICK = 1 };
