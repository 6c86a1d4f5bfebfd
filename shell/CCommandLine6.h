#pragma once
#include "core/CXSize.h"
#include "core/CXString.h"

#include <string>
#include <string_view>
#include <vector>

// The launcher's command line split into words, with every switch the engine
// knows evaluated once, in the constructor. Only blanks separate words (tabs
// and quotes mean nothing); the word list ends at the first word equal to
// the one before it. A switch is a word "-name" or "/name" (letter case
// counting); its value is the word after it, taken as it stands. Numbers are
// read the atoi way. Other words are kept for isParameter/getParameter. The
// launcher owns the object and hands it around by pointer.
//
// A "res" width or height outside MIN_SIDE..MAX_SIDE (a missing number reads
// as 0) keeps its default of 800 or 600, so a damaged command line can
// never ask for an empty or a huge screen.
class CCommandLine6 {
public:
    /// The screen size without "res".
    static constexpr int DEFAULT_WIDTH = 800;
    static constexpr int DEFAULT_HEIGHT = 600;
    /// The sides "res" may set; a side outside keeps its default.
    static constexpr int MIN_SIDE = 320;
    static constexpr int MAX_SIDE = 8192;

    /// Splits the text (not modified; null counts as empty) and evaluates the switches.
    explicit CCommandLine6(const char* text);
    /// Frees the words and the strings.
    ~CCommandLine6();
    CCommandLine6(const CCommandLine6&) = delete;
    CCommandLine6& operator=(const CCommandLine6&) = delete;

    /// The number of words kept.
    int getNoArgs() const { return static_cast<int>(m_tokens.size()); }
    /// The screen size: "res" width and height, else 800 x 600.
    CXSize getResolution() const { return CXSize(m_width, m_height); }
    /// False when "nomusic" was given.
    bool isMusicEnabled() const { return m_music; }
    /// False when "nosound" was given.
    bool isSoundEnabled() const { return m_sound; }
    /// Whether the game runs in a window ("window", or set by runInWindow).
    bool isWindowMode() const { return m_window; }
    /// Whether "params" was given.
    bool isRunWithParams() const { return m_params; }
    /// Whether "nogfx" was given (the switch's presence, as the name has always reported it).
    bool isGFXEnabled() const { return m_graphics; }
    /// Whether "server" was given.
    bool isServer() const { return m_server; }
    /// Whether "client" was given.
    bool isClient() const { return m_client; }
    /// Whether "code" was given: definition files get a coded copy when loaded.
    bool isToCode() const { return m_code; }
    /// Whether "decode" was given: coded definition files get a plain copy when loaded.
    bool isToDecode() const { return m_decode; }
    /// Whether "remove" was given.
    bool isToRemove() const { return m_remove; }
    /// Whether "pf" (page flipping) was given.
    bool isPageFlippingEnabled() const { return m_pageFlipping; }
    /// Whether "vmem" (surfaces in video memory) was given.
    bool isVMem() const { return m_videoMemory; }
    /// Whether "cheat" or "wombflaxer" was given.
    bool isCheatMode() const { return m_cheat; }
    /// Whether "2bin" was given: the script application is stored in binary form instead of run.
    bool is2Bin() const { return m_binary; }
    /// Whether "forceCNV" was given: the script application is built from "application.def" even when
    /// "application.bin" exists.
    bool isForceCNV() const { return m_forceCnv; }
    /// Whether "debug" was given (or set by setAsShowDbg).
    bool isDebugMode() const { return m_debug; }
    /// Whether "bigfile" was given.
    bool isCreateBigFile() const { return m_bigFile; }
    /// Whether "log" was given.
    bool isLogEnabled() const { return m_log; }
    /// Whether "noframe" was given.
    bool isNoFrame() const { return m_noFrame; }
    /// The number after "delay" (0 without it).
    int getDelay() const { return m_delay; }
    /// Whether the delay is above 0.
    bool isSecondaryDisplayEnabled() const { return m_delay > 0; }
    /// Whether "game" gave a game name.
    bool isGame() const { return m_game.IsString(); }
    /// Whether "pack" gave a folder to pack (the game path).
    bool isToPack() const { return m_packDir.IsString(); }
    /// The game path: the value of "game" when given, else of "path"; empty when neither was given.
    CXString getPath() const { return m_path; }
    /// The folder to pack: the game path when "pack" was given, else empty.
    CXString getPackDir() const { return m_packDir; }
    /// The archive to pack into: the value of "file" when given with "pack", else the game path and ".qar".
    CXString getPackFile() const { return m_packFile; }
    /// The player's name given after "player"; empty when the switch was not given.
    CXString getPlayer() const { return m_player; }
    /// The server address given after "server"; empty without one (the launcher then takes the configured
    /// server of the web edition's settings).
    CXString getServer() const { return m_serverAddress; }

    /// Whether "-word" or "/word" is one of the words (exact comparison).
    bool isParameter(const CXString& word) const;
    /// When the switch is given, the word after the first word equal to "-word", "/word" or "word"
    /// (empty when that is the last word); otherwise empty.
    CXString getParameter(const CXString& word) const;
    /// The word after the first "-word" or "/word"; without either, after the first bare "word". Empty when
    /// no word follows or the word is not there. (A bare word that is another switch's value cannot hide
    /// the switch form given later.)
    CXString getValue(const CXString& word) const;
    /// The value of "fullname" with every "_" made a blank.
    CXString getFullName() const;
    /// The value of "version".
    CXString getVersion() const;

    /// Sets window mode.
    void runInWindow(bool window) { m_window = window; }
    /// Sets window mode (the same as runInWindow).
    void setAsWindow(bool window) { runInWindow(window); }
    /// Sets the debug flag.
    void setAsShowDbg(bool debug) { m_debug = debug; }
    /// Replaces the game path.
    void setPath(const CXString& path) { m_path = path; }

private:
    // Whether "-word" or "/word" is one of the words.
    bool findToken(std::string_view word) const;
    // The word after the first word equal to "-word", "/word" or "word"; empty when none follows.
    CXString getNextToken(std::string_view word) const;
    // Evaluates the switches into the flags.
    void parse();
    // "res": the width from its value, the height from the word after the width's word.
    void parseResolution();

    std::vector<std::string> m_tokens;
    int m_width = DEFAULT_WIDTH;
    int m_height = DEFAULT_HEIGHT;
    bool m_music = true;
    bool m_sound = true;
    bool m_window = false;
    bool m_params = false;
    bool m_graphics = false;
    bool m_server = false;
    bool m_client = false;
    bool m_code = false;
    bool m_decode = false;
    bool m_remove = false;
    bool m_pageFlipping = false;
    bool m_videoMemory = false;
    bool m_cheat = false;
    bool m_binary = false;
    bool m_forceCnv = false;
    bool m_debug = false;
    bool m_bigFile = false;
    bool m_log = false;
    CXString m_path;
    int m_delay = 0;
    bool m_noFrame = false;
    CXString m_packDir;
    CXString m_packFile;
    CXString m_player;
    CXString m_game;
    CXString m_serverAddress;
};
