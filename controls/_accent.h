#pragma once

/// Which face of a button becomes its hot spot's shape (CButton::Accent).
enum _accent : int { ACCENT_STANDARD = 0, ACCENT_ONMOVE = 1, ACCENT_ONCLICK = 2 };
