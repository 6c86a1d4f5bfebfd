#pragma once

// Which edition of the engine runs: the web edition (the default), or the
// development edition, which the debugger switches on when it installs
// itself (the program tandrel-dev). The few places where the two differ ask
// here; everything else behaves the same in both.
class CEdition {
public:
    /// Whether the development edition runs.
    static bool isDevelopment() { return s_development; }
    /// Switches the development edition on or off; the engine's own version follows (1.0.4 / 1.0.5).
    static void setDevelopment(bool on);

private:
    static bool s_development;
};
