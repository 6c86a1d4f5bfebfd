/*
 * Passes the window's key presses, releases and characters on to script as signals, trying a named
 * form before the generic one. The window calls the three on... methods; each first asks
 * listensTo, then stores the latest key text, then signals. The object registers with the window
 * in setUp and keeps the window pointer for leaving again, in done and in the destructor.
 */
#include "objects/interactive/CMC_Keyboard.h"

#include "script/CMC_ObjectsContainer.h"
#include "shell/CWindow.h"

namespace {

const char* const kName = "KEYBOARD";

// Pairs a key code with the text used after "^" in a signal. Names may repeat: 0x02 and 0x4F are
// both "1", so a script cannot tell the two keys apart by name.
struct KeyName {
    int code;
    const char* name;
};

// Keys with a name; every other code has none.
constexpr KeyName kKeyNames[] = {
    {0x01, "ESC"},    {0x02, "1"},      {0x03, "2"},     {0x04, "3"},      {0x05, "4"},      {0x06, "5"},
    {0x07, "6"},      {0x08, "7"},      {0x09, "8"},     {0x0A, "9"},      {0x0B, "0"},      {0x0F, "TAB"},
    {0x10, "Q"},      {0x11, "W"},      {0x12, "E"},     {0x13, "R"},      {0x14, "T"},      {0x15, "Y"},
    {0x16, "U"},      {0x17, "I"},      {0x18, "O"},     {0x19, "P"},      {0x1C, "ENTER"},  {0x1D, "LCTRL"},
    {0x1E, "A"},      {0x1F, "S"},      {0x20, "D"},     {0x21, "F"},      {0x22, "G"},      {0x23, "H"},
    {0x24, "J"},      {0x25, "K"},      {0x26, "L"},     {0x2A, "LSHIFT"}, {0x2C, "Z"},      {0x2D, "X"},
    {0x2E, "C"},      {0x2F, "V"},      {0x30, "B"},     {0x31, "N"},      {0x32, "M"},      {0x36, "RSHIFT"},
    {0x38, "LALT"},   {0x39, "SPACE"},  {0x3A, "CAPSLOCK"}, {0x3B, "F1"},  {0x3C, "F2"},     {0x3D, "F3"},
    {0x3E, "F4"},     {0x3F, "F5"},     {0x40, "F6"},    {0x41, "F7"},     {0x42, "F8"},     {0x43, "F9"},
    {0x44, "F10"},    {0x47, "7"},      {0x48, "8"},     {0x49, "9"},      {0x4B, "4"},      {0x4C, "5"},
    {0x4D, "6"},      {0x4F, "1"},      {0x50, "2"},     {0x51, "3"},      {0x52, "0"},      {0x57, "F11"},
    {0x58, "F12"},    {0x9D, "RCTRL"},  {0xB8, "RALT"},  {0xC7, "HOME"},   {0xC8, "UP"},     {0xC9, "PGUP"},
    {0xCB, "LEFT"},   {0xCD, "RIGHT"},  {0xCF, "END"},   {0xD0, "DOWN"},   {0xD1, "PGDN"},   {0xD2, "INSERT"},
    {0xD3, "DELETE"},
};

} // namespace

CMC_Keyboard::CMC_Keyboard(CMC_ObjectsContainer* container) : CMC_Object(CXString(kName), TYPE) { setUp(container); }

CMC_Keyboard::CMC_Keyboard(CMC_ObjectsContainer* container, CMElement* element) : CMC_Object(CXString(kName), TYPE) {
    // Joins the window and the scene first; the element's events are bound last.
    setUp(container);
    initializeBehaviours(container, element);
}

void CMC_Keyboard::setUp(CMC_ObjectsContainer* container) {
    overideSignals(false);
    setScene(container);
    m_window = container != nullptr ? container->getWindow() : nullptr;
    if (m_window != nullptr) m_window->registerKeyListener(this);
}

CMC_Keyboard::~CMC_Keyboard() {
    releaseHandles();
    // m_window stays set after done, so this call is also made for an object that was already
    // finished.
    if (m_window != nullptr) m_window->removeKeyListener(this);
}

bool CMC_Keyboard::done(bool flag) {
    if (m_window != nullptr) m_window->forgetKeyListener(this);
    return CMC_Object::done(flag);
}

CXString** CMC_Keyboard::getBehavioursList() {
    return newEventList({"ONINIT", "ONDONE", "ONSIGNAL", "ONCHAR", "ONKEYDOWN", "ONKEYUP"});
}

CXString CMC_Keyboard::getLatestKey() { return m_latestKey; }

// Hands out the queue itself, not a copy, so that a caller can empty it in place, as GETLATESTKEYS
// does with a swap.
std::deque<CXString>& CMC_Keyboard::getLatestKeys() { return m_latestKeys; }

// Searches the table from the front; a code that is not listed gives the empty text, which makes
// keyEvent send the generic signal alone.
CXString CMC_Keyboard::getKeySignal(int key) {
    for (const KeyName& entry : kKeyNames) {
        if (entry.code == key) return CXString(entry.name);
    }
    return CXString();
}

// The enabled flag is tested first, so a disabled object looks up no signal. Because callers ask
// this before storing anything, a filtered event leaves the latest key as it was.
bool CMC_Keyboard::listensTo(const char* event) {
    return m_enabled && getEventFlag(getSignalIndex(CXString(event)));
}

void CMC_Keyboard::keyEvent(const char* event, int key) {
    if (!listensTo(event)) return;
    const CXString name = getKeySignal(key);
    // Stored before any signal is sent, so a behaviour that asks for the latest key gets this one.
    // A key without a name replaces the previous text with the empty one.
    m_latestKey = name;
    const CXString generic(event);
    if (name.IsString()) {
        CXString named = generic;
        named += CXString("^");
        named += name;
        // For code 0x1E going down, "ONKEYDOWN^A" is tried first; "ONKEYDOWN" follows if onSignal
        // returns false.
        if (onSignal(named)) return;
    }
    onSignal(generic);
}

void CMC_Keyboard::onKeyDown(int key) { keyEvent("ONKEYDOWN", key); }

void CMC_Keyboard::onKeyUp(int key) { keyEvent("ONKEYUP", key); }

void CMC_Keyboard::onChar(unsigned char character) {
    if (!listensTo("ONCHAR")) return;
    // The second element ends the text, as the string is built from a plain char pointer. The cast
    // keeps the byte's bits, so codes above 0x7F pass through as single code-page bytes.
    const char text[2] = {static_cast<char>(character), '\0'};
    m_latestKey = CXString(text);
    CXString named("ONCHAR^");
    named += m_latestKey;
    if (!onSignal(named)) onSignal(CXString("ONCHAR"));
}
