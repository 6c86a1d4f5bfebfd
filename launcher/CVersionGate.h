#pragma once
#include "core/CXString.h"

class CXVersion;

// Whether this engine may run a game: the engine's version must satisfy the
// platform version the game's script application asks for. When it does
// not, the player is told which edition is needed.
class CVersionGate {
public:
    /// Whether the engine's version satisfies the required one: a required type 0 always passes; otherwise
    /// the engine's type must be 1 or the required type, and its major version higher, or equal with a minor
    /// version at least as high. A missing requirement passes.
    static bool passes(const CXVersion& engine, const CXVersion* required);
    /// The edition a required version names: "Tandrel", or "Tandrel WEB" for the web edition's type (3).
    static CXString editionName(const CXVersion* required);
    /// The text telling that a newer platform is needed: "Aby uruchomic ten program wymagana jest nowsza
    /// wersja platformy " and the edition name.
    static CXString message(const CXVersion* required);
};
